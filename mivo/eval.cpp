#include "eval.h"

#include "board.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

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
    scaleAll(out.build, s.initiative);
    scaleAll(out.race, s.initiative);
    scaleAll(out.buildThreat, s.initiative);
    out.tempo = percent(w.tempo, s.tempo);
    return out;
}

void load(const Weights& fitted, const Scales& scales) {
    const Weights w = scaled(fitted, scales);
    for (int key = 0; key < kPointKeys; ++key) {
        uint8_t s[4];
        Line l[4];
        for (int d = 0, k = key; d < 4; ++d, k /= S_COUNT) {
            s[d] = static_cast<uint8_t>(k % S_COUNT);
            l[d] = kLineOf[s[d]];
        }
        Threat t = patterns::threatOf(l);
        auto [a, b] = strongestTwo(s);
        int value[2];
        for (int r = 0; r < 2; ++r) {
            value[r] = w.threat[r][t] + w.pair[r][a][b];
            for (uint8_t shape : s) value[r] += w.line[r][shape];
        }
        // Ordering leaves the pairs out: with them the search took twice the
        // nodes to the same depth, and played worse.
        int order = (value[MOVER] + value[WAITER] - w.pair[MOVER][a][b] - w.pair[WAITER][a][b]) /
                    std::max<int>(1, w.orderDivisor);
        tables.point[key] = {static_cast<int16_t>(std::clamp(order, -32000, 32000)),
                             static_cast<uint8_t>(a * S_COUNT + b), t};
    }
    for (int s = 0; s < S_COUNT; ++s) tables.line[s] = pack(w.line[MOVER][s], w.line[WAITER][s]);
    for (int t = 0; t < T_COUNT; ++t)
        for (int a = 0; a < S_COUNT; ++a)
            for (int b = 0; b < S_COUNT; ++b)
                tables.threatPair[t * kPairs + a * S_COUNT + b] =
                    pack(w.threat[MOVER][t] + w.pair[MOVER][a][b],
                         w.threat[WAITER][t] + w.pair[WAITER][a][b]);
    for (int a = 0; a < kThreatLevels; ++a)
        for (int b = 0; b < kThreatLevels; ++b) tables.initiative[a][b] = w.initiative[a][b];
    std::memcpy(tables.crowd, w.crowd, sizeof tables.crowd);
    std::memcpy(tables.build, w.build, sizeof tables.build);
    std::memcpy(tables.race, w.race, sizeof tables.race);
    std::memcpy(tables.buildThreat, w.buildThreat, sizeof tables.buildThreat);
    for (int t = 0; t < T_COUNT; ++t)
        for (int a = 0; a < S_COUNT; ++a)
            for (int b = 0; b < S_COUNT; ++b)
                tables.buildOf[t * kPairs + a * S_COUNT + b] =
                    buildOf(static_cast<Threat>(t), a, b);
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

int builds(const Board& board, Stone c) {
    int n = 0;
    for (int k = B_NONE + 1; k < B_COUNT; ++k) n += board.buildCount(c, static_cast<Build>(k));
    return n;
}

int32_t crowdValue(const Board& board, Stone c, Role r) {
    int32_t v = 0;
    for (int t = T_NONE + 1; t < T_COUNT; ++t)
        if (int n = board.threatCount(c, static_cast<Threat>(t)))
            v += tables.crowd[r][t][crowdLevel(n) - 1];
    for (int k = B_NONE + 1; k < B_COUNT; ++k)
        if (int n = board.buildCount(c, static_cast<Build>(k)))
            v += tables.build[r][k][buildLevel(n) - 1];
    return v;
}
} // namespace

int evaluate(const Board& board, Stone me) {
    const int threatMe = threatLevel(board, me), threatThem = threatLevel(board, other(me));
    const int raceMe = raceLevel(builds(board, me)), raceThem = raceLevel(builds(board, other(me)));
    long v = (board.valueSum(me, MOVER) - board.valueSum(other(me), WAITER) + tables.tempo +
              tables.initiative[threatMe][threatThem] + crowdValue(board, me, MOVER) -
              crowdValue(board, other(me), WAITER) + tables.race[raceMe][raceThem] +
              tables.buildThreat[MOVER][raceMe][threatThem] +
              tables.buildThreat[WAITER][raceThem][threatMe]) /
             kUnit;
    return static_cast<int>(std::clamp<long>(v, -tables.limit, tables.limit));
}

Features features(const Board& board, Stone me) {
    Features f{};
    const Stone sides[2] = {me, other(me)};
    int builds[2][B_COUNT] = {};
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
            ++builds[r][buildOf(board.threat(p, sides[r]), a, b)];
        }
    }
    f[2 * kRoleFeatures + threatLevel(board, me) * kThreatLevels + threatLevel(board, other(me))] =
        1;
    for (int r = 0; r < 2; ++r)
        for (int t = T_NONE + 1; t < T_COUNT; ++t)
            if (int n = board.threatCount(sides[r], static_cast<Threat>(t)))
                f[crowdFeature(r, t, crowdLevel(n))] = r == MOVER ? 1 : -1;
    for (int r = 0; r < 2; ++r)
        for (int k = B_NONE + 1; k < B_COUNT; ++k)
            if (int n = builds[r][k]) f[buildFeature(r, k, buildLevel(n))] = r == MOVER ? 1 : -1;
    int total[2] = {};
    for (int r = 0; r < 2; ++r)
        for (int k = B_NONE + 1; k < B_COUNT; ++k) total[r] += builds[r][k];
    f[raceFeature(raceLevel(total[MOVER]), raceLevel(total[WAITER]))] = 1;
    f[buildThreatFeature(MOVER, raceLevel(total[MOVER]), threatLevel(board, other(me)))] = 1;
    f[buildThreatFeature(WAITER, raceLevel(total[WAITER]), threatLevel(board, me))] = 1;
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
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < B_COUNT; ++k)
            for (int l = 1; l <= kBuildLevels; ++l) p[buildFeature(r, k, l)] = w.build[r][k][l - 1];
    for (int a = 0; a < kRaceLevels; ++a)
        for (int b = 0; b < kRaceLevels; ++b) p[raceFeature(a, b)] = w.race[a][b];
    for (int r = 0; r < 2; ++r)
        for (int a = 0; a < kRaceLevels; ++a)
            for (int t = 0; t < kThreatLevels; ++t)
                p[buildThreatFeature(r, a, t)] = w.buildThreat[r][a][t];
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
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < B_COUNT; ++k)
            for (int l = 1; l <= kBuildLevels; ++l)
                w.build[r][k][l - 1] = roundValue(p[buildFeature(r, k, l)]);
    for (int a = 0; a < kRaceLevels; ++a)
        for (int b = 0; b < kRaceLevels; ++b) w.race[a][b] = roundValue(p[raceFeature(a, b)]);
    for (int r = 0; r < 2; ++r)
        for (int a = 0; a < kRaceLevels; ++a)
            for (int t = 0; t < kThreatLevels; ++t)
                w.buildThreat[r][a][t] = roundValue(p[buildThreatFeature(r, a, t)]);
    w.tempo = roundValue(p[kFeatures - 1]);
    return w;
}

} // namespace mivo::eval
