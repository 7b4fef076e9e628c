#include "eval.h"

#include "board.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace mivo::eval {

Tables tables;

namespace {

// The two strongest of a point's four shapes, strongest first.
std::pair<uint8_t, uint8_t> strongestTwo(const uint8_t s[4]) {
    uint8_t a = 0, b = 0;
    for (int d = 0; d < 4; ++d) {
        if (s[d] > a)
            b = a, a = s[d];
        else if (s[d] > b)
            b = s[d];
    }
    return {a, b};
}

int32_t percent(int32_t v, int scale) {
    return static_cast<int32_t>(std::lround(static_cast<double>(v) * scale / 100));
}

template <size_t N> void scaleAll(int32_t (&values)[N], int scale) {
    for (int32_t& v : values) v = percent(v, scale);
}

template <size_t N, size_t M> void scaleAll(int32_t (&values)[N][M], int scale) {
    for (auto& row : values) scaleAll(row, scale);
}

template <size_t N, size_t M, size_t K> void scaleAll(int32_t (&values)[N][M][K], int scale) {
    for (auto& table : values) scaleAll(table, scale);
}

} // namespace

Weights scaled(const Weights& w, const Scales& s) {
    Weights out = w;
    for (int r = 0; r < 2; ++r) {
        scaleAll(out.line[r], s.line[r]);
        scaleAll(out.threat[r], s.threat[r]);
        scaleAll(out.pair[r], s.pair[r]);
    }
    scaleAll(out.initiative, s.initiative);
    scaleAll(out.crowd, s.initiative);
    out.tempo = percent(w.tempo, s.tempo);
    return out;
}

PointClasses classesOf(int key) {
    PointClasses c{};
    Line l[4];
    for (int d = 0, k = key; d < 4; ++d, k /= S_COUNT) {
        c.shape[d] = static_cast<uint8_t>(k % S_COUNT);
        l[d] = kLineOf[c.shape[d]];
    }
    c.threat = patterns::threatOf(l);
    std::tie(c.strongest, c.second) = strongestTwo(c.shape);
    return c;
}

int32_t policyValue(const Policy& p, PolicySide side, int key) {
    PointClasses c = classesOf(key);
    int32_t v = p.threat[side][c.threat] + p.pair[side][c.strongest][c.second];
    for (uint8_t shape : c.shape) v += p.line[side][shape];
    return v;
}

namespace {

int32_t orderOf(const Weights& w, const PointClasses& c) {
    int32_t value = 0;
    for (int r = 0; r < 2; ++r) {
        value += w.threat[r][c.threat];
        for (uint8_t shape : c.shape) value += w.line[r][shape];
    }
    return value / std::max<int32_t>(1, w.orderDivisor);
}

// The key of the same shapes in rising order: one for all keys of a set.
int setKey(const uint8_t s[4]) {
    uint8_t a = std::min(s[0], s[1]), b = std::max(s[0], s[1]);
    uint8_t c = std::min(s[2], s[3]), d = std::max(s[2], s[3]);
    const uint8_t lowest = std::min(a, c), highest = std::max(b, d);
    a = std::max(a, c), d = std::min(b, d);
    const uint8_t sorted[4] = {lowest, std::min(a, d), std::max(a, d), highest};
    return pointKey(sorted);
}

} // namespace

int32_t valueOrder(const Weights& w, int key) {
    return orderOf(w, classesOf(key));
}

void load(const Weights& fitted, const Scales& scales) {
    const Weights w = scaled(fitted, scales);
    // Sets numbered in the order the keys first reach them, the same on every load.
    std::vector<int> setOf(kPointKeys, -1); // by the key of the set's shapes in order
    int sets = 0;
    for (int key = 0; key < kPointKeys; ++key) {
        const PointClasses c = classesOf(key);
        int& found = setOf[static_cast<size_t>(setKey(c.shape))];
        if (found < 0) found = sets++;
        const auto set = static_cast<uint16_t>(found);
        tables.point[key] = {set, static_cast<int16_t>(std::clamp(orderOf(w, c), -32000, 32000))};
        int32_t v[2];
        for (int r = 0; r < 2; ++r) {
            v[r] = w.threat[r][c.threat] + w.pair[r][c.strongest][c.second];
            for (uint8_t shape : c.shape) v[r] += w.line[r][shape];
        }
        tables.value[set] = pack(v[MOVER], v[WAITER]);
        tables.threat[set] = c.threat;
    }
    for (int a = 0; a < kThreatLevels; ++a)
        for (int b = 0; b < kThreatLevels; ++b) tables.initiative[a][b] = w.initiative[a][b];
    std::memcpy(tables.crowd, w.crowd, sizeof tables.crowd);
    tables.tempo = w.tempo;
    tables.limit = w.limit;
}

int threatLevel(const Board& board, Stone c) {
    for (int t = T_COUNT - 1; t > T_NONE; --t)
        if (board.threatCount(c, static_cast<Threat>(t))) return t;
    return 0;
}

namespace {
// The built-in values are there before any board is made.
const bool kLoaded = (load(kWeights), true);

// A side's crowd value and, in level, its threat level: one pass over its counts.
int32_t crowdValue(const Board& board, Stone c, Role r, int& level) {
    int32_t v = 0;
    level = 0;
    for (int t = T_NONE + 1; t < T_COUNT; ++t)
        if (int n = board.threatCount(c, static_cast<Threat>(t))) {
            level = t;
            v += tables.crowd[r][t][crowdLevel(n) - 1];
        }
    return v;
}
} // namespace

int evaluate(const Board& board, Stone me) {
    int mine = 0, theirs = 0;
    long crowd =
        long{crowdValue(board, me, MOVER, mine)} - crowdValue(board, other(me), WAITER, theirs);
    long v = (board.valueSum(me, MOVER) - board.valueSum(other(me), WAITER) + tables.tempo +
              tables.initiative[mine][theirs] + crowd) /
             kUnit;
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
            uint8_t shapes[4];
            for (int d = 0; d < 4; ++d) {
                shapes[d] = board.shape(p, d, sides[r]);
                counts[shapes[d]] += sign;
            }
            counts[int{S_COUNT} + board.threat(p, sides[r])] += sign;
            auto [a, b] = strongestTwo(shapes);
            counts[int{S_COUNT} + int{T_COUNT} + a * S_COUNT + b] += sign;
        }
    }
    f[2 * kRoleFeatures + threatLevel(board, me) * kThreatLevels + threatLevel(board, other(me))] =
        1;
    for (int r = 0; r < 2; ++r)
        for (int t = T_NONE + 1; t < T_COUNT; ++t)
            if (int n = board.threatCount(sides[r], static_cast<Threat>(t)))
                f[crowdFeature(r, t, crowdLevel(n))] = r == MOVER ? 1 : -1;
    f[kFeatures - 1] = 1;
    return f;
}

std::array<double, kFeatures> params(const Weights& w) {
    std::array<double, kFeatures> p{};
    for (int r = 0; r < 2; ++r) {
        for (int s = 0; s < S_COUNT; ++s) p[r * kRoleFeatures + s] = w.line[r][s];
        for (int t = 0; t < T_COUNT; ++t) p[r * kRoleFeatures + S_COUNT + t] = w.threat[r][t];
        for (int a = 0; a < S_COUNT; ++a)
            for (int b = 0; b < S_COUNT; ++b)
                p[r * kRoleFeatures + S_COUNT + T_COUNT + a * S_COUNT + b] = w.pair[r][a][b];
    }
    for (int a = 0; a < kThreatLevels; ++a)
        for (int b = 0; b < kThreatLevels; ++b)
            p[2 * kRoleFeatures + a * kThreatLevels + b] = w.initiative[a][b];
    for (int r = 0; r < 2; ++r)
        for (int t = 0; t < T_COUNT; ++t)
            for (int l = 1; l <= kCrowdLevels; ++l) p[crowdFeature(r, t, l)] = w.crowd[r][t][l - 1];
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
        for (int a = 0; a < S_COUNT; ++a)
            for (int b = 0; b < S_COUNT; ++b)
                w.pair[r][a][b] =
                    roundValue(p[r * kRoleFeatures + S_COUNT + T_COUNT + a * S_COUNT + b]);
    }
    for (int a = 0; a < kThreatLevels; ++a)
        for (int b = 0; b < kThreatLevels; ++b)
            w.initiative[a][b] = roundValue(p[2 * kRoleFeatures + a * kThreatLevels + b]);
    for (int r = 0; r < 2; ++r)
        for (int t = 0; t < T_COUNT; ++t)
            for (int l = 1; l <= kCrowdLevels; ++l)
                w.crowd[r][t][l - 1] = roundValue(p[crowdFeature(r, t, l)]);
    w.tempo = roundValue(p[kFeatures - 1]);
    return w;
}

} // namespace mivo::eval
