// The static evaluation's bias where searches found it wrong, kept by what a
// position shares with others: the neighbourhood the last stone was placed in,
// and how many points of each threat class both sides hold. A node's evaluation
// takes both on; a node whose search says otherwise pulls them toward its result,
// as the move histories are pulled.
#pragma once

#include "board.h"
#include "history.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mivo {

class Correction {
  public:
    static constexpr int kSlotBits = 14;
    static constexpr int kSlots = 1 << kSlotBits;
    // Entries in sixteenths of a score point, within +-kLimit.
    static constexpr int kUnit = 16;
    static constexpr int kLimit = 256 * kUnit;

    Correction() : values_(size_t{4} * kSlots) {}

    struct Slots {
        size_t local, threats;
    };
    // me to move after the opponent's stone last (-1: a pass or none).
    static Slots slotsOf(const Board& board, Stone me, int last) {
        uint64_t local = 0;
        if (last >= 0)
            for (int d = 0; d < 4; ++d) local = local << 16 | board.lineKey(last, d);
        uint64_t threats = 0;
        for (Stone c : {me, other(me)})
            for (int t = T_F3; t <= T_FLEX4; ++t)
                threats = threats << 2 | static_cast<uint64_t>(std::min(
                                             board.threatCount(c, static_cast<Threat>(t)), 3));
        size_t side = static_cast<size_t>(me - 1) * kSlots;
        return {side + slot(local + 1), size_t{2} * kSlots + side + slot(threats)};
    }
    // The correction of a node's evaluation, in score points, each table weighted in per cent.
    int at(Slots s, int localWeight, int threatWeight) const {
        return (values_[s.local] * localWeight + values_[s.threats] * threatWeight) / (100 * kUnit);
    }
    // The search found the node worth error points more than its evaluation said.
    void update(Slots s, int error, int plies, int depthDivisor) {
        int bonus =
            std::clamp(error * kUnit * plies / std::max(depthDivisor, 1), -kLimit / 4, kLimit / 4);
        for (size_t i : {s.local, s.threats}) {
            int v = values_[i];
            gravity(v, bonus, kLimit);
            values_[i] = static_cast<int16_t>(v);
        }
    }
    void forget() { std::fill(values_.begin(), values_.end(), int16_t{0}); }

  private:
    static size_t slot(uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits); }

    std::vector<int16_t> values_;
};

} // namespace mivo
