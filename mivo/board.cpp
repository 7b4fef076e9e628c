#include "board.h"

#include "splitmix.h"

namespace mivo {

namespace {

struct Keys {
    uint64_t stone[2][kCells];
    uint64_t size[kMaxSize + 1];
    Keys() {
        uint64_t state = 0x6D69766F2D6B6579ull;
        for (auto& colour : stone)
            for (auto& k : colour) k = splitmix(state);
        for (auto& k : size) k = splitmix(state);
    }
};

const Keys& keys() {
    static const Keys k;
    return k;
}

} // namespace

uint64_t zobrist(int index, Stone c) {
    return keys().stone[c - 1][index];
}

uint64_t sizeKey(int size) {
    return keys().size[size >= 0 && size <= kMaxSize ? size : 0];
}

Board::Board(int size) {
    patterns::init();
    keys();
    reset(size);
}

void Board::reset(int size) {
    size_ = size < kMinSize ? kMinSize : size > kMaxSize ? kMaxSize : size;
    moveCount_ = 0;
    hash_ = 0;
    winner_ = EMPTY;
    points_.clear();
    for (auto& cell : cells_) cell = Cell{{0, 0, 0, 0}, {}, {}, WALL, 0};
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            cells_[pointIndex(x, y)].stone = EMPTY;
            points_.push_back(static_cast<int16_t>(pointIndex(x, y)));
        }
    for (int p : points_)
        for (int d = 0; d < 4; ++d) {
            uint16_t key = 0;
            for (int k = -4; k <= 4; ++k)
                if (k != 0)
                    key = static_cast<uint16_t>(key | cells_[p + k * kDirs[d]].stone
                                                          << (2 * keySlot(k)));
            cells_[p].key[d] = key;
        }
    for (auto& row : threatCount_)
        for (int& n : row) n = 0;
    for (auto& role : valueSum_) role[0] = role[1] = 0;
    for (int p : points_) {
        Cell& cell = cells_[p];
        for (int c = 0; c < 2; ++c) {
            for (int d = 0; d < 4; ++d) cell.shape[c][d] = patterns::shapeTable[cell.key[d]][c];
            classify(cell, c);
            tally(cell, c, 1);
        }
    }
}

bool Board::hasThreat(Stone c, Threat atLeast) const {
    for (int t = atLeast; t < T_COUNT; ++t)
        if (threatCount_[c - 1][t]) return true;
    return false;
}

// Adds (sign 1) or removes (sign -1) colour c's share of an empty point in the
// counts and sums.
void Board::tally(const Cell& cell, int c, int sign) {
    threatCount_[c][cell.value[c].threat] += sign;
    valueSum_[eval::MOVER][c] += sign * cell.value[c].move;
    valueSum_[eval::WAITER][c] += sign * cell.value[c].wait;
}

// Looks up colour c's threat and values from the point's four shapes.
void Board::classify(Cell& cell, int c) {
    cell.value[c] = eval::point(pointKey(cell.shape[c]));
}

// An empty point's key along dir changed: only a colour whose shape there changed
// needs its threat and values looked up again.
void Board::refresh(int index, int dir) {
    Cell& cell = cells_[index];
    for (int c = 0; c < 2; ++c) {
        auto shape = patterns::shapeTable[cell.key[dir]][c];
        if (shape == cell.shape[c][dir]) continue;
        tally(cell, c, -1);
        cell.shape[c][dir] = shape;
        classify(cell, c);
        tally(cell, c, 1);
    }
}

// Toggles colour c at index in the keys of the points that see it.
void Board::flip(int index, Stone c) {
    for (int d = 0; d < 4; ++d) {
        for (int k = -4; k <= 4; ++k) {
            if (k == 0) continue;
            int q = index + k * kDirs[d];
            Cell& cell = cells_[q];
            cell.key[d] = static_cast<uint16_t>(cell.key[d] ^ (c << (2 * keySlot(-k))));
            if (cell.stone == EMPTY) refresh(q, d);
        }
    }
}

void Board::place(int index, Stone c) {
    Cell& cell = cells_[index];
    history_[static_cast<size_t>(moveCount_++)] = {static_cast<int16_t>(index), winner_};
    if (winner_ == EMPTY && threat(index, c) == T_FIVE) winner_ = c;
    for (int k = 0; k < 2; ++k) tally(cell, k, -1);
    cell.stone = c;
    hash_ ^= zobrist(index, c);
    flip(index, c);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) ++cells_[index + dy * kStride + dx].near;
}

void Board::undo() {
    const Done& done = history_[static_cast<size_t>(--moveCount_)];
    int index = done.index;
    Cell& cell = cells_[index];
    Stone c = cell.stone;
    winner_ = done.winnerBefore;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) --cells_[index + dy * kStride + dx].near;
    flip(index, c);
    hash_ ^= zobrist(index, c);
    cell.stone = EMPTY;
    // The lines are back as they were when the stone came, and so are the point's
    // threats and values, kept while it was taken.
    for (int k = 0; k < 2; ++k) tally(cell, k, 1);
}

} // namespace mivo
