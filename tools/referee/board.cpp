/*
 * Keeps the stones of a square board row by row in one vector and finds a win by counting outwards
 * from a single stone, so a caller tests the move just placed instead of scanning the board.
 */
#include "board.h"

namespace referee {

std::string moveText(Move m) {
    return std::to_string(m.x) + "," + std::to_string(m.y);
}

Board::Board(int size) : size_(size), cells_(static_cast<size_t>(size * size), Stone::None) {}

bool Board::inside(Move m) const {
    return m.x >= 0 && m.y >= 0 && m.x < size_ && m.y < size_;
}

Stone Board::at(Move m) const {
    return cells_[static_cast<size_t>(m.y * size_ + m.x)];
}

bool Board::place(Move m, Stone s) {
    if (!empty(m) || s == Stone::None) return false;
    cells_[static_cast<size_t>(m.y * size_ + m.x)] = s;
    ++count_;
    return true;
}

// Stones of colour s in a row from m, not counting m itself.
int Board::run(Move from, int dx, int dy, Stone s) const {
    int n = 0;
    for (Move m{from.x + dx, from.y + dy}; inside(m) && at(m) == s; m = {m.x + dx, m.y + dy}) ++n;
    return n;
}

bool Board::fiveThrough(Move m) const {
    if (!inside(m) || at(m) == Stone::None) return false;
    static constexpr int kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    Stone s = at(m);
    for (const auto& d : kDirections)
        if (1 + run(m, d[0], d[1], s) + run(m, -d[0], -d[1], s) >= 5) return true;
    return false;
}

} // namespace referee
