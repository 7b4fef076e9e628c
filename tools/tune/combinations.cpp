/*
 * Fits integer corrections for combinations of line shapes on top of a fixed linear evaluation.
 * Each sampled position is reduced once to its linear score, its result and a sparse list of
 * combination counts, so the descent never touches a board again. Adam then lowers the log loss of
 * the training positions, while the held-out ones serve only to measure the outcome. The same
 * Numbering must serve the counting, the weights and the final decoding, because a feature's
 * number is its index into the weights.
 */
#include "combinations.h"

#include "board.h"
#include "fit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace tune {

namespace {

using mivo::eval::Combination;

// Positions as their score under the base values and, sparsely, the count of each
// (role, combination) among their empty points, the waiter's counted negative.
struct Sparse {
    // Position i owns the slice of feature and count from start[i] up to start[i + 1], so start
    // holds one entry more than y.
    std::vector<double> base, y;
    std::vector<uint32_t> start{0};
    std::vector<uint32_t> feature;
    std::vector<int16_t> count;
    size_t size() const { return y.size(); }
};

// The combinations in one dense numbering, by their key.
struct Numbering {
    std::vector<int> byKey = std::vector<int>(mivo::kPointKeys, -1);
    std::vector<int> keys;
    Numbering() {
        // Walks the raw keys as four digits in base S_COUNT and numbers each result of
        // combinationKey when it first turns up. Raw key 0 comes first, so the combination of four
        // 0 shapes gets number 0, which addPosition skips.
        for (int key = 0; key < mivo::kPointKeys; ++key) {
            int k = key;
            uint8_t s[4];
            for (int d = 0; d < 4; ++d, k /= mivo::S_COUNT)
                s[d] = static_cast<uint8_t>(k % mivo::S_COUNT);
            int c = mivo::eval::combinationKey(s);
            if (byKey[static_cast<size_t>(c)] < 0) {
                byKey[static_cast<size_t>(c)] = static_cast<int>(keys.size());
                keys.push_back(c);
            }
        }
    }
    int size() const { return static_cast<int>(keys.size()); }
};

void addPosition(Sparse& s, const Numbering& n, const mivo::Board& b, mivo::Stone me, double base,
                 double result) {
    s.base.push_back(base);
    s.y.push_back(result);
    std::map<uint32_t, int> counts;
    const mivo::Stone sides[2] = {me, mivo::other(me)};
    for (int p : b.points()) {
        if (!b.empty(p)) continue;
        for (int r = 0; r < 2; ++r) {
            uint8_t shapes[4];
            for (int d = 0; d < 4; ++d) shapes[d] = b.shape(p, d, sides[r]);
            int c = n.byKey[static_cast<size_t>(mivo::eval::combinationKey(shapes))];
            if (c == 0) continue; // no shape on any line: the linear values say it all
            // The mover's features take the numbers below n.size(), the waiter's the next
            // n.size(). As the waiter's counts are negative, a positive weight favours the owner
            // of the shapes in both halves.
            counts[static_cast<uint32_t>(r * n.size() + c)] += r == 0 ? 1 : -1;
        }
    }
    for (auto [f, k] : counts) {
        s.feature.push_back(f);
        s.count.push_back(static_cast<int16_t>(std::clamp(k, -32000, 32000)));
    }
    s.start.push_back(static_cast<uint32_t>(s.feature.size()));
}

// The mean log loss of s with corrections w; adds its gradient to grad when given.
double lossOf(const Sparse& s, const std::vector<double>& w, std::vector<double>* grad) {
    double sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double units = s.base[i];
        for (uint32_t k = s.start[i]; k < s.start[i + 1]; ++k)
            units += s.count[k] * w[s.feature[k]];
        double q = std::clamp(winProbability(units), 1e-12, 1 - 1e-12);
        sum -= s.y[i] * std::log(q) + (1 - s.y[i]) * std::log(1 - q);
        if (grad) {
            // The derivative of this position's loss by its score in units. The gradient is left
            // as a sum, although the returned loss is a mean; the caller divides.
            double d = (q - s.y[i]) * kPerUnit;
            for (uint32_t k = s.start[i]; k < s.start[i + 1]; ++k)
                (*grad)[s.feature[k]] += d * s.count[k];
        }
    }
    return s.size() ? sum / static_cast<double>(s.size()) : 0;
}

} // namespace

CombinationFit fitCombinations(const std::vector<Game>& games, const mivo::eval::Weights& base,
                               uint64_t seed, const CombinationSettings& set) {
    if (base.combinationCount != 0)
        throw std::runtime_error("combinations are fitted over values that have none");
    Numbering n;
    Params p = mivo::eval::params(base);
    Sparse train, held;
    forEachSample(games, seed, kHeldOutOneIn,
                  [&](const mivo::Board& b, mivo::Stone me, double result, int, bool heldOut) {
                      auto f = mivo::eval::features(b, me);
                      double units = 0;
                      for (size_t j = 0; j < f.size(); ++j) units += f[j] * p[j];
                      addPosition(heldOut ? held : train, n, b, me, units, result);
                  });
    size_t features = static_cast<size_t>(2 * n.size());
    std::vector<double> seen(features, 0);
    // Counts positions, not points: addPosition stores a feature once per position, whatever its
    // count.
    for (uint32_t f : train.feature) seen[f] += 1;
    std::vector<double> w(features, 0), m(features, 0), v(features, 0), grad(features);
    CombinationFit out;
    out.train = train.size();
    out.heldOut = held.size();
    out.trainBefore = lossOf(train, w, nullptr);
    out.heldOutBefore = lossOf(held, w, nullptr);
    const double b1 = 0.9, b2 = 0.999;
    for (int it = 1; it <= set.iterations; ++it) {
        std::fill(grad.begin(), grad.end(), 0);
        lossOf(train, w, &grad);
        double c1 = 1 - std::pow(b1, it), c2 = 1 - std::pow(b2, it);
        for (size_t j = 0; j < features; ++j) {
            // A rare feature is skipped before its first update, so its weight stays exactly 0 and
            // yields no correction.
            if (seen[j] < set.minimumCount) continue;
            double g = grad[j] / static_cast<double>(train.size()) + 2 * set.ridge * w[j];
            m[j] = b1 * m[j] + (1 - b1) * g;
            v[j] = b2 * v[j] + (1 - b2) * g * g;
            // Dividing by c1 and c2 undoes the start of m and v at 0. In the first iteration the
            // quotient is g / |g|, so a weight moves by about set.step whatever the size of its
            // gradient.
            w[j] -= set.step * (m[j] / c1) / (std::sqrt(v[j] / c2) + 1e-12);
        }
    }
    // Rounded before the closing losses are taken, so that these describe the integers returned.
    for (double& x : w) x = std::round(x);
    out.trainAfter = lossOf(train, w, nullptr);
    out.heldOutAfter = lossOf(held, w, nullptr);
    for (int c = 0; c < n.size(); ++c) {
        auto mover = static_cast<int32_t>(w[static_cast<size_t>(c)]);
        auto waiter = static_cast<int32_t>(w[static_cast<size_t>(n.size() + c)]);
        if (mover == 0 && waiter == 0) continue;
        Combination e{};
        for (int d = 0, k = n.keys[static_cast<size_t>(c)]; d < 4; ++d, k /= mivo::S_COUNT)
            e.shapes[d] = static_cast<uint8_t>(k % mivo::S_COUNT);
        e.value[0] = mover;
        e.value[1] = waiter;
        out.values.push_back(e);
    }
    return out;
}

} // namespace tune
