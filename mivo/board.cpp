#include "board.h"

#include "splitmix.h"

#include <bit>
#include <cstring>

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
    saved_.resize(kMaxMoves);
    reset(size);
}

void Board::reset(int size) {
    size_ = size < kMinSize ? kMinSize : size > kMaxSize ? kMaxSize : size;
    moveCount_ = 0;
    hash_ = 0;
    winner_ = EMPTY;
    points_.clear();
    for (auto& cell : cells_) cell = Cell{{0, 0, 0, 0}, {}};
    stones_.fill(WALL);
    near_.fill(0);
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            stones_[pointIndex(x, y)] = EMPTY;
            points_.push_back(static_cast<int16_t>(pointIndex(x, y)));
        }
    for (int p : points_)
        for (int d = 0; d < 4; ++d) {
            uint16_t key = 0;
            for (int k = -4; k <= 4; ++k)
                if (k != 0)
                    key =
                        static_cast<uint16_t>(key | stones_[p + k * kDirs[d]] << (2 * keySlot(k)));
            cells_[p].key[d] = key;
        }
    for (auto& row : threatCount_)
        for (int& n : row) n = 0;
    for (eval::Packed& sum : valueSum_) sum = 0;
    for (int p : points_) {
        Cell& cell = cells_[p];
        for (int c = 0; c < 2; ++c) {
            for (int d = 0; d < 4; ++d)
                cell.side[c].shape[d] = patterns::shapeTable[cell.key[d]][c];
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
    const Side& side = cell.side[c];
    threatCount_[c][side.value.threat] += sign;
    valueSum_[c] += sign * eval::value(side.shape, side.value);
}

// Looks up colour c's threat and values from the point's four shapes.
void Board::classify(Cell& cell, int c) {
    Side& side = cell.side[c];
    side.pointKey = static_cast<uint16_t>(pointKey(side.shape));
    side.value = eval::point(side.pointKey);
}

// An empty point's key along dir changed: only a colour whose shape there changed
// needs its threat and values looked up again, by its point key moved by that
// one shape.
template <int D> void Board::refresh(Cell& cell) {
    for (int c = 0; c < 2; ++c) {
        Side& side = cell.side[c];
        auto shape = patterns::shapeTable[cell.key[D]][c];
        const uint8_t before = side.shape[D];
        if (shape == before) continue;
        const eval::PointEntry was = side.value;
        side.pointKey = static_cast<uint16_t>(side.pointKey + (shape - before) * kLineWeight[D]);
        side.shape[D] = shape;
        const eval::PointEntry now = eval::point(side.pointKey);
        if (now.threat != was.threat) {
            --threatCount_[c][was.threat];
            ++threatCount_[c][now.threat];
        }
        valueSum_[c] += eval::tables.line[shape] - eval::tables.line[before] +
                        eval::threatPair(now) - eval::threatPair(was);
        side.value = now;
    }
}

namespace {
// A row of the neighbourhood in one add, a byte a point, from two points left of
// the stone: the points next to it and those two out along its lines, where a
// stone shares a line with it (a knight's step shares none). A count stays within
// 0 … 16, so no byte carries into the next.
constexpr uint64_t kNearRows[5] = {0x0100010001ull, 0x0001010100ull, 0x0101010101ull,
                                   0x0001010100ull, 0x0100010001ull};
static_assert(std::endian::native == std::endian::little);
} // namespace

void Board::nearBy(int index, bool add) {
    for (int dy = -2; dy <= 2; ++dy) {
        uint8_t* row = &near_[static_cast<size_t>(index + dy * kStride - 2)];
        uint64_t counts;
        std::memcpy(&counts, row, sizeof counts);
        const uint64_t step = kNearRows[dy + 2];
        counts = add ? counts + step : counts - step;
        std::memcpy(row, &counts, sizeof counts);
    }
}

template <int D> void Board::flipLine(int index, Stone c, Cell* saved) {
#pragma GCC unroll 9
    for (int k = -4; k <= 4; ++k) {
        if (k == 0) continue;
        Cell& cell = cells_[index + k * kDirs[D]];
        saved[keySlot(k)] = cell;
        cell.key[D] = static_cast<uint16_t>(cell.key[D] ^ (c << (2 * keySlot(-k))));
        if (stones_[index + k * kDirs[D]] == EMPTY) refresh<D>(cell);
    }
}

void Board::flip(int index, Stone c, Saved& saved) {
    flipLine<0>(index, c, &saved[0]);
    flipLine<1>(index, c, &saved[8]);
    flipLine<2>(index, c, &saved[16]);
    flipLine<3>(index, c, &saved[24]);
}

void Board::place(int index, Stone c) {
    Cell& cell = cells_[index];
    Done& done = history_[static_cast<size_t>(moveCount_++)];
    done.index = static_cast<int16_t>(index);
    done.winnerBefore = winner_;
    std::memcpy(done.threatCount, threatCount_, sizeof threatCount_);
    std::memcpy(done.valueSum, valueSum_, sizeof valueSum_);
    if (winner_ == EMPTY && threat(index, c) == T_FIVE) winner_ = c;
    for (int k = 0; k < 2; ++k) tally(cell, k, -1);
    stones_[index] = c;
    hash_ ^= zobrist(index, c);
    flip(index, c, saved_[static_cast<size_t>(moveCount_ - 1)]);
    nearBy(index, true);
}

void Board::undo() {
    const Done& done = history_[static_cast<size_t>(--moveCount_)];
    int index = done.index;
    Stone c = stones_[index];
    winner_ = done.winnerBefore;
    nearBy(index, false);
    const Saved& saved = saved_[static_cast<size_t>(moveCount_)];
    for (int d = 0; d < 4; ++d)
        for (int k = -4; k <= 4; ++k)
            if (k != 0) cells_[index + k * kDirs[d]] = saved[d * 8 + keySlot(k)];
    std::memcpy(threatCount_, done.threatCount, sizeof threatCount_);
    std::memcpy(valueSum_, done.valueSum, sizeof valueSum_);
    hash_ ^= zobrist(index, c);
    // The point's own shapes and values were kept while it was taken.
    stones_[index] = EMPTY;
}

} // namespace mivo
