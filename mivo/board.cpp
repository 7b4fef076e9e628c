#include "board.h"

#include "splitmix.h"

#include <bit>
#include <cstring>

namespace mivo {

namespace {

constexpr ZobristKeys makeKeys() {
    ZobristKeys keys{};
    uint64_t state = 0x6D69766F2D6B6579ull;
    for (auto& colour : keys.stone)
        for (auto& k : colour) k = splitmix(state);
    for (auto& k : keys.size) k = splitmix(state);
    return keys;
}

} // namespace

constinit const ZobristKeys kZobristKeys = makeKeys();

uint64_t sizeKey(int size) {
    return kZobristKeys.size[size >= 0 && size <= kMaxSize ? size : 0];
}

Board::Board(int size) {
    patterns::init();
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
    near_.fill(kTaken);
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            stones_[pointIndex(x, y)] = EMPTY;
            near_[pointIndex(x, y)] = 0;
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
        for (uint16_t& n : row) n = 0;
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

// Adds (sign 1) or removes (sign -1) colour c's share of an empty point in the
// counts and sums.
void Board::tally(const Cell& cell, int c, int sign) {
    const Side& side = cell.side[c];
    threatCount_[c][side.threat] = static_cast<uint16_t>(threatCount_[c][side.threat] + sign);
    valueSum_[c] += sign * eval::value(side.value);
}

// Looks up colour c's threat and values from the point's four shapes.
void Board::classify(Cell& cell, int c) {
    Side& side = cell.side[c];
    side.pointKey = static_cast<uint16_t>(pointKey(side.shape));
    side.value = eval::point(side.pointKey);
    side.threat = eval::threat(side.value);
}

// An empty point's key along dir changed: only a colour whose shape there changed
// needs its threat and values looked up again, by its point key moved by that
// one shape. Inlined into flipLine, where a call cost a good share of its body.
// The sums gather in sum, a local the compiler keeps in registers where the
// members, under the cells' byte stores, went back to memory each time.
template <int D>
[[gnu::always_inline]] inline void Board::refresh(Cell& cell, eval::Packed (&sum)[2]) {
    const uint8_t* now = patterns::shapeTable[cell.key[D]];
    for (int c = 0; c < 2; ++c) {
        Side& side = cell.side[c];
        // Wide, so that indexes need no widening; the key's sum wraps back in range.
        const size_t shape = now[c], before = side.shape[D];
        if (shape == before) continue;
        // Each store as soon as its value is known keeps fewer registers live.
        const unsigned key =
            side.pointKey + static_cast<unsigned>(shape - before) * unsigned{kLineWeight[D]};
        side.pointKey = static_cast<uint16_t>(key);
        side.shape[D] = static_cast<uint8_t>(shape);
        const size_t was = side.value.set;
        const eval::PointEntry entry = eval::point(key);
        side.value = entry;
        sum[c] += eval::tables.value[entry.set] - eval::tables.value[was];
        const Threat threat = eval::threat(entry);
        if (threat != side.threat) {
            --threatCount_[c][side.threat];
            ++threatCount_[c][threat];
            side.threat = threat;
        }
    }
}

namespace {
// One in each of five bytes: a row of the square in one add. A count stays
// within 0 … 25, so no byte carries into the next.
constexpr uint64_t kNearStep = 0x0101010101ull;
static_assert(std::endian::native == std::endian::little);
} // namespace

void Board::nearBy(int index, uint64_t step) {
    for (int dy = -2; dy <= 2; ++dy) {
        uint8_t* row = &near_[static_cast<size_t>(index + dy * kStride - 2)];
        uint64_t counts;
        std::memcpy(&counts, row, sizeof counts);
        counts += step;
        std::memcpy(row, &counts, sizeof counts);
    }
}

template <int D>
[[gnu::always_inline]] inline void Board::flipLine(int index, Stone c, Cell* saved,
                                                   eval::Packed (&sum)[2]) {
    // From the point itself, so that each step is a fixed offset.
    Cell* centre = &cells_[static_cast<size_t>(index)];
    const Stone* stone = &stones_[static_cast<size_t>(index)];
#pragma GCC unroll 9
    for (int k = -4; k <= 4; ++k) {
        if (k == 0) continue;
        // A taken point's cell is read again only once it is empty, and by then
        // every stone placed after it is gone: it is left as it was.
        if (stone[k * kDirs[D]] != EMPTY) continue;
        Cell& cell = centre[k * kDirs[D]];
        saved[keySlot(k)] = cell;
        cell.key[D] = static_cast<uint16_t>(cell.key[D] ^ (c << (2 * keySlot(-k))));
        refresh<D>(cell, sum);
    }
}

template <int D>
[[gnu::always_inline]] inline void Board::restoreLine(int index, const Cell* saved) {
    Cell* centre = &cells_[static_cast<size_t>(index)];
    const Stone* stone = &stones_[static_cast<size_t>(index)];
#pragma GCC unroll 9
    for (int k = -4; k <= 4; ++k)
        if (k != 0 && stone[k * kDirs[D]] == EMPTY) centre[k * kDirs[D]] = saved[keySlot(k)];
}

[[gnu::always_inline]] inline void Board::flip(int index, Stone c, Saved& saved) {
    eval::Packed sum[2] = {valueSum_[0], valueSum_[1]};
    flipLine<0>(index, c, &saved[0], sum);
    flipLine<1>(index, c, &saved[8], sum);
    flipLine<2>(index, c, &saved[16], sum);
    flipLine<3>(index, c, &saved[24], sum);
    valueSum_[0] = sum[0];
    valueSum_[1] = sum[1];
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
    nearBy(index, kNearStep);
    near_[index] |= kTaken;
}

void Board::undo() {
    const Done& done = history_[static_cast<size_t>(--moveCount_)];
    int index = done.index;
    Stone c = stones_[index];
    winner_ = done.winnerBefore;
    nearBy(index, ~kNearStep + 1);
    near_[index] &= kNearCount;
    const Saved& saved = saved_[static_cast<size_t>(moveCount_)];
    restoreLine<0>(index, &saved[0]);
    restoreLine<1>(index, &saved[8]);
    restoreLine<2>(index, &saved[16]);
    restoreLine<3>(index, &saved[24]);
    std::memcpy(threatCount_, done.threatCount, sizeof threatCount_);
    std::memcpy(valueSum_, done.valueSum, sizeof valueSum_);
    hash_ ^= zobrist(index, c);
    // The point's own shapes and values were kept while it was taken.
    stones_[index] = EMPTY;
}

} // namespace mivo
