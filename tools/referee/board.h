// The referee's own board: freestyle gomoku, where five or more in a row win.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace referee {

struct Move {
    int x = 0;
    int y = 0;
    friend bool operator==(const Move&, const Move&) = default;
};

std::string moveText(Move m);

enum class Stone : uint8_t { None, Black, White };

class Board {
  public:
    explicit Board(int size);
    int size() const { return size_; }
    bool inside(Move m) const;
    Stone at(Move m) const;
    bool empty(Move m) const { return inside(m) && at(m) == Stone::None; }
    // Only a legal move is placed; false for one off the board or on a stone.
    bool place(Move m, Stone s);
    // Whether the stone at m is part of five or more of its colour in a line.
    bool fiveThrough(Move m) const;
    bool full() const { return count_ == size_ * size_; }
    int count() const { return count_; }

  private:
    int run(Move from, int dx, int dy, Stone s) const;
    int size_;
    int count_ = 0;
    std::vector<Stone> cells_;
};

} // namespace referee
