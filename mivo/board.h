// The board with its incremental pattern state: per point and line the
// neighbourhood key, the line shape and the point's threat and values for each
// colour, with counts and sums kept up to date on every stone placed or taken back.
#pragma once

#include "eval.h"
#include "patterns.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mivo {

inline constexpr int kMinSize = 5;
inline constexpr int kMaxSize = 20;
// Four points of wall around the board let a key read its neighbours unchecked.
inline constexpr int kPad = 4;
inline constexpr int kStride = 32;
inline constexpr int kCells = kStride * kStride;
inline constexpr int kDirs[4] = {1, kStride, kStride + 1, kStride - 1};
inline constexpr int kMaxMoves = kMaxSize * kMaxSize;

constexpr int pointIndex(int x, int y) {
    return (y + kPad) * kStride + x + kPad;
}
constexpr int pointX(int index) {
    return index % kStride - kPad;
}
constexpr int pointY(int index) {
    return index / kStride - kPad;
}

class Board {
  public:
    explicit Board(int size = 15);

    void reset(int size);
    int size() const { return size_; }
    int stones() const { return moveCount_; }
    bool full() const { return moveCount_ == size_ * size_; }
    uint64_t hash() const { return hash_; }
    // The colour with five in a row, or EMPTY.
    Stone winner() const { return winner_; }

    Stone at(int index) const { return stones_[index]; }
    bool empty(int index) const { return stones_[index] == EMPTY; }
    // Stones within two points, the candidate neighbourhood.
    bool near(int index) const { return (near_[index] & kNearCount) != 0; }
    // The eight points from index on along the row, as a mask with bit 7 of byte
    // i set when point index + i is empty and near the stones.
    uint64_t nearEmpty8(int index) const {
        constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Full, kHigh = ~kLow;
        uint64_t near;
        std::memcpy(&near, &near_[static_cast<size_t>(index)], sizeof near);
        // Per byte, bit 7 of (b & 0x7F) + 0x7F is set when the count is not zero;
        // ~b clears it where kTaken is set.
        return ((near & kLow) + kLow) & ~near & kHigh;
    }
    Threat threat(int index, Stone c) const { return cells_[index].side[c - 1].threat; }
    // The point's weight in move ordering, for c.
    int value(int index, Stone c) const { return cells_[index].side[c - 1].value.order; }
    // The point table's key of c's shapes there.
    int shapeKey(int index, Stone c) const { return cells_[index].side[c - 1].pointKey; }
    Shape shape(int index, int dir, Stone c) const {
        return static_cast<Shape>(cells_[index].side[c - 1].shape[dir]);
    }
    Line line(int index, int dir, Stone c) const { return kLineOf[shape(index, dir, c)]; }
    // The neighbourhood key of a point along dir: for a taken point, as it was when
    // its stone was placed, since a taken point's cell is left alone.
    uint16_t lineKey(int index, int dir) const { return cells_[index].key[dir]; }

    // Empty points whose threat for c is exactly t.
    int threatCount(Stone c, Threat t) const { return threatCount_[c - 1][t]; }
    bool hasThreat(Stone c, Threat atLeast) const {
        for (int t = atLeast; t < T_COUNT; ++t)
            if (threatCount_[c - 1][t]) return true;
        return false;
    }
    // The sum of c's point values as the side to move or the side waiting would see them.
    long valueSum(Stone c, eval::Role r) const {
        return r == eval::MOVER ? eval::mover(valueSum_[c - 1]) : eval::waiter(valueSum_[c - 1]);
    }

    // All points of the board, row by row.
    const std::vector<int16_t>& points() const { return points_; }
    int moveAt(int i) const { return history_[static_cast<size_t>(i)].index; }

    // The point must be empty and on the board.
    void place(int index, Stone c);
    void undo();

  private:
    // What an empty point is for one colour: the shapes of its four lines, their
    // index into the point table, the entry there, and its set's threat.
    struct Side {
        uint8_t shape[4];
        uint16_t pointKey;
        eval::PointEntry value;
        Threat threat;
    };
    // Two to a cache line: a place reads and writes 32 of them.
    struct alignas(32) Cell {
        uint16_t key[4];
        Side side[2];
    };
    // What a place changed, for its undo to put back rather than work out again.
    struct Done {
        int16_t index;
        Stone winnerBefore;
        uint16_t threatCount[2][T_COUNT];
        eval::Packed valueSum[2];
    };
    // The cells of the empty points on the four lines through a placed stone, as
    // they were: an undo copies them back instead of working the keys and shapes
    // out again. The slots of taken points are left unused.
    static constexpr int kLineCells = 32;
    using Saved = std::array<Cell, kLineCells>;

    // Adds colour c at index to the keys of the empty points that see it, their
    // shapes and values following, after saving each cell to saved.
    void flip(int index, Stone c, Saved& saved);
    // One line of flip's, the direction fixed so that its steps and weights are constants.
    template <int D> void flipLine(int index, Stone c, Cell* saved, eval::Packed (&sum)[2]);
    template <int D> void refresh(Cell& cell, eval::Packed (&sum)[2]);
    // Puts back the empty points' cells of one line from saved, as flipLine left them.
    template <int D> void restoreLine(int index, const Cell* saved);
    void tally(const Cell& cell, int c, int sign);
    // Adds step to the stones-near count of the 5x5 square around index.
    void nearBy(int index, uint64_t step);
    static void classify(Cell& cell, int c);

    int size_ = 0;
    int moveCount_ = 0;
    uint64_t hash_ = 0;
    Stone winner_ = EMPTY;
    std::array<Cell, kCells> cells_;
    // Apart from the cells, so that a scan of the board reads a few lines.
    std::array<Stone, kCells> stones_;
    // The count of stones within two points in the low bits, and kTaken set where
    // a stone or the wall is: a scan for empty points near the stones reads this alone.
    static constexpr uint8_t kTaken = 0x80, kNearCount = 0x7F;
    std::array<uint8_t, kCells> near_;
    std::array<Done, kMaxMoves> history_;
    std::vector<Saved> saved_; // one a move, apart from history_ to keep the board small
    std::vector<int16_t> points_;
    // At most the 400 points of a board: 16 bits keep a place's copy of them short.
    uint16_t threatCount_[2][T_COUNT] = {};
    eval::Packed valueSum_[2] = {};
};

// Fixed keys, the same in every run and on every machine.
struct ZobristKeys {
    uint64_t stone[2][kCells];
    uint64_t size[kMaxSize + 1];
};
extern const ZobristKeys kZobristKeys;
inline uint64_t zobrist(int index, Stone c) {
    return kZobristKeys.stone[c - 1][index];
}
uint64_t sizeKey(int size);

} // namespace mivo
