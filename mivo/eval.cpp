#include "eval.h"

#include "board.h"

#include <algorithm>
#include <cmath>

namespace mivo::eval {

Tables tables;

void load(const Weights& w) {
    for (int key = 0; key < kPointKeys; ++key) {
        uint8_t s[4];
        Line l[4];
        for (int d = 0, k = key; d < 4; ++d, k /= S_COUNT) {
            s[d] = static_cast<uint8_t>(k % S_COUNT);
            l[d] = kLineOf[s[d]];
        }
        Threat t = patterns::threatOf(l);
        int value[2];
        for (int r = 0; r < 2; ++r) {
            value[r] = w.threat[r][t];
            for (uint8_t shape : s) value[r] += w.line[r][shape];
        }
        int order = (value[MOVER] + value[WAITER]) / std::max<int>(1, w.orderDivisor);
        tables.point[key] = {value[MOVER], value[WAITER],
                             static_cast<int16_t>(std::clamp(order, -32000, 32000))};
    }
    tables.tempo = w.tempo;
    tables.limit = w.limit;
}

namespace {
// The built-in values are there before any board is made.
const bool kLoaded = (load(kWeights), true);
} // namespace

int evaluate(const Board& board, Stone me) {
    long v = (board.valueSum(me, MOVER) - board.valueSum(other(me), WAITER) + tables.tempo) / kUnit;
    return static_cast<int>(std::clamp<long>(v, -tables.limit, tables.limit));
}

Features features(const Board& board, Stone me) {
    Features f{};
    const Stone sides[2] = {me, other(me)};
    for (int p : board.points()) {
        if (!board.empty(p)) continue;
        for (int r = 0; r < 2; ++r) {
            int sign = r == MOVER ? 1 : -1;
            int* counts = f.data() + r * kRoleFeatures;
            for (int d = 0; d < 4; ++d) counts[board.shape(p, d, sides[r])] += sign;
            counts[int{S_COUNT} + board.threat(p, sides[r])] += sign;
        }
    }
    f[kFeatures - 1] = 1;
    return f;
}

std::array<double, kFeatures> params(const Weights& w) {
    std::array<double, kFeatures> p{};
    for (int r = 0; r < 2; ++r) {
        for (int s = 0; s < S_COUNT; ++s) p[r * kRoleFeatures + s] = w.line[r][s];
        for (int t = 0; t < T_COUNT; ++t) p[r * kRoleFeatures + S_COUNT + t] = w.threat[r][t];
    }
    p[kFeatures - 1] = w.tempo;
    return p;
}

Weights withParams(const Weights& base, const std::array<double, kFeatures>& p) {
    auto roundValue = [](double v) {
        return static_cast<int32_t>(std::clamp(std::lround(v), -1000000000L, 1000000000L));
    };
    Weights w = base;
    for (int r = 0; r < 2; ++r) {
        for (int s = 0; s < S_COUNT; ++s) w.line[r][s] = roundValue(p[r * kRoleFeatures + s]);
        for (int t = 0; t < T_COUNT; ++t)
            w.threat[r][t] = roundValue(p[r * kRoleFeatures + S_COUNT + t]);
    }
    w.tempo = roundValue(p[kFeatures - 1]);
    return w;
}

} // namespace mivo::eval
