// Move-ordering statistics. Each update pulls a value toward +limit or -limit by a
// share of the distance left, so old lessons fade as new ones come and no value
// ever passes the limit, however long the game.
#pragma once

#include "board.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace mivo {

// A bonus (or, negative, a malus) of at most limit in size.
inline void gravity(int& value, int bonus, int limit) {
    value += bonus - value * std::abs(bonus) / limit;
}

// The same statistics for a move after a given earlier one, for each side: the
// answer to a stone lies near it, so the pair says more than the point alone.
// Indexed by board point rather than cell and kept in 16 bits: 2 sides x 400 x 400
// points x 2 bytes = 640 KiB, of which a node reads only its earlier move's row.
class PairHistory {
  public:
    static constexpr int kLimit = INT16_MAX;

    PairHistory() : values_(size_t{2} * kPoints * kPoints) {}

    // before is -1 when there is no earlier move: the game's first stone, or a pass.
    int at(Stone side, int before, int move) const {
        return before < 0 ? 0 : values_[slot(side, before, move)];
    }
    // The values after before, by point(move), for a node to read many of: a row of
    // zeros when before is -1.
    const int16_t* row(Stone side, int before) const {
        static constexpr int16_t kNone[kPoints] = {};
        return before < 0 ? kNone : &values_[slot(side, before, pointIndex(0, 0))];
    }
    // A cell's point, read from a table: a node asks it of each of its moves.
    static size_t point(int cell) { return kPointOf[static_cast<size_t>(cell)]; }
    // The bonus and the limit are held to what 16 bits keep, whatever a setting asks.
    void update(Stone side, int before, int move, int bonus, int limit) {
        if (before < 0) return;
        limit = std::clamp(limit, 1, kLimit);
        int16_t& stored = values_[slot(side, before, move)];
        int value = stored;
        gravity(value, std::clamp(bonus, -limit, limit), limit);
        stored = static_cast<int16_t>(value);
    }
    void halve() {
        for (int16_t& v : values_) v = static_cast<int16_t>(v / 2);
    }
    void forget() { std::fill(values_.begin(), values_.end(), int16_t{0}); }

  private:
    static constexpr int kPoints = kMaxSize * kMaxSize;
    static constexpr auto kPointOf = [] {
        std::array<uint16_t, kCells> points{};
        for (int y = 0; y < kMaxSize; ++y)
            for (int x = 0; x < kMaxSize; ++x)
                points[static_cast<size_t>(pointIndex(x, y))] =
                    static_cast<uint16_t>(y * kMaxSize + x);
        return points;
    }();
    static size_t slot(Stone side, int before, int move) {
        return (static_cast<size_t>(side - 1) * kPoints + point(before)) * kPoints + point(move);
    }

    std::vector<int16_t> values_;
};

} // namespace mivo
