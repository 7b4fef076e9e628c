/*
 * Turns recorded games into labelled feature vectors and fits the evaluation's weights to them by
 * logistic regression. samplesOf replays each game and sends its positions to the training or the
 * held-out set; fitWeights rescales the hand-set weights to the training set and uses them as the
 * prior of a ridge-regularised Newton fit. Labels can first be mixed with search scores:
 * scoreScale finds the factor that blend then needs. Samples keeps parallel arrays, with kN
 * consecutive values of x for each entry of the others.
 */
#include "fit.h"

#include "board.h"
#include "source.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <cstdlib>
#include <string>

namespace tune {

namespace {

using mivo::eval::kFeatures;
constexpr size_t kN = kFeatures;
// 400 points to 90%.
const double kPerUnit = std::log(9.0) / (400.0 * mivo::eval::kUnit);

// Each shift-and-xor and each multiplication by an odd constant can be undone, so distinct inputs
// give distinct outputs, while neighbouring game numbers end up far apart.
uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double dot(const int16_t* x, const Params& p) {
    double sum = 0;
    for (size_t j = 0; j < kN; ++j) sum += x[j] * p[j];
    return sum;
}

double sigmoid(double z) {
    return 1 / (1 + std::exp(-z));
}

// Solves a x = b for a symmetric positive definite, in place (Cholesky).
Params solve(std::vector<double> a, Params b) {
    // Builds the factor L, with a = L times its transpose, over the lower triangle; the upper one
    // is never read.
    for (size_t j = 0; j < kN; ++j) {
        double d = a[j * kN + j];
        for (size_t k = 0; k < j; ++k) d -= a[j * kN + k] * a[j * kN + k];
        // Rounding can push a pivot to 0 or below when features nearly depend on one another; the
        // floor keeps the root and the divisions by it defined.
        d = std::sqrt(std::max(d, 1e-300));
        a[j * kN + j] = d;
        for (size_t i = j + 1; i < kN; ++i) {
            double v = a[i * kN + j];
            for (size_t k = 0; k < j; ++k) v -= a[i * kN + k] * a[j * kN + k];
            a[i * kN + j] = v / d;
        }
    }
    // Forward substitution with L, then backward substitution with its transpose, both overwriting
    // b.
    for (size_t i = 0; i < kN; ++i) {
        for (size_t k = 0; k < i; ++k) b[i] -= a[i * kN + k] * b[k];
        b[i] /= a[i * kN + i];
    }
    for (size_t i = kN; i-- > 0;) {
        for (size_t k = i + 1; k < kN; ++k) b[i] -= a[k * kN + i] * b[k];
        b[i] /= a[i * kN + i];
    }
    return b;
}

} // namespace

// Depends only on the seed and the game's index, so a split can be repeated as long as the games
// keep their order. Whole games are assigned, which keeps related positions of one game out of
// both sets at once. oneIn must not be 0.
bool heldOutGame(uint64_t seed, size_t i, unsigned oneIn) {
    return mix(seed * 0x9E3779B97F4A7C15ull + i) % oneIn == 0;
}

void Samples::add(const mivo::eval::Features& f0, double result, double searched) {
    // Read once, at the first sample; later changes of the variable have no effect. Unset means
    // "none", which zeroes both cross ranges below. A feature that is 0 in each sample gets no
    // gradient from the data, so fit leaves its parameter at the prior.
    static const std::string mode = getenv("CROSS") ? getenv("CROSS") : "none";
    mivo::eval::Features f = f0;
    using namespace mivo::eval;
    if (mode != "shape" && mode != "both")
        for (int j = kCrossBase; j < kCrossThreatBase; ++j) f[static_cast<size_t>(j)] = 0;
    if (mode != "threat" && mode != "both")
        for (int j = kCrossThreatBase; j < kFeatures - 1; ++j) f[static_cast<size_t>(j)] = 0;
    for (int v : f) x.push_back(static_cast<int16_t>(std::clamp(v, -32000, 32000)));
    y.push_back(static_cast<float>(result));
    won.push_back(static_cast<float>(result));
    score.push_back(static_cast<float>(searched));
}

DataSet samplesOf(const std::vector<Game>& games, uint64_t seed, unsigned heldOutOneIn) {
    DataSet d;
    d.games = games.size();
    for (size_t i = 0; i < games.size(); ++i) {
        const Game& g = games[i];
        Samples& into = heldOutGame(seed, i, heldOutOneIn) ? d.heldOut : d.train;
        mivo::Board b(g.size);
        size_t next = 0;
        // Runs one past the last move, so that the final position can be sampled too.
        for (size_t ply = 0; ply <= g.moves.size(); ++ply) {
            mivo::Stone me = ply % 2 ? mivo::WHITE : mivo::BLACK;
            // next only moves forward, so the sampled plies must ascend: one that is out of order
            // would block those after it. A repeated ply adds its position again.
            while (next < g.sampled.size() && g.sampled[next] == static_cast<int>(ply)) {
                // Turns Black's result into the mover's: with blackScore 1 and White to move, the
                // label is 0.
                double result = me == mivo::BLACK ? g.blackScore : 1 - g.blackScore;
                int searched = next < g.scores.size() ? g.scores[next] : kNoScore;
                into.add(mivo::eval::features(b, me), result,
                         searched == kNoScore ? Samples::kNone : searched);
                ++next;
            }
            if (ply == g.moves.size()) break;
            int p = mivo::pointIndex(g.moves[ply].x, g.moves[ply].y);
            if (!b.empty(p)) break;
            b.place(p, me);
        }
    }
    return d;
}

// A score of 0 gives 0.5, 400 points give 0.9 and -400 points give 0.1.
double winProbability(double units) {
    return sigmoid(units * kPerUnit);
}

double logLoss(const Samples& s, const Params& p, double scale) {
    double sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double q = winProbability(scale * dot(&s.x[i * kN], p));
        // Keeps the logarithms finite: a wholly wrong prediction costs at most about 27.6 instead
        // of infinity.
        q = std::clamp(q, 1e-12, 1 - 1e-12);
        sum -= s.y[i] * std::log(q) + (1 - s.y[i]) * std::log(1 - q);
    }
    return s.size() ? sum / static_cast<double>(s.size()) : 0;
}

namespace {

// The minimum of a loss convex in its factor: a golden-section search between low
// and high, on a logarithmic axis.
template <class Loss> double minimiseOnLogAxis(double low, double high, Loss loss) {
    double lo = std::log(low), hi = std::log(high);
    // Each pass keeps about 0.618 of the interval, so 80 passes shrink it by a factor near 2e-17.
    // If the loss still falls at a bound, the result closes in on that bound. low must be above 0.
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 80; ++i) {
        double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (loss(std::exp(a)) < loss(std::exp(b)))
            hi = b;
        else
            lo = a;
    }
    return std::exp((lo + hi) / 2);
}

} // namespace

double bestScale(const Samples& s, const Params& p) {
    return minimiseOnLogAxis(1e-4, 1e2, [&](double c) { return logLoss(s, p, c); });
}

double scoreScale(const Samples& s) {
    // Measures against won, not y, so the factor is the same before and after blend. The sum is
    // not divided by the count, which does not move the minimum.
    auto loss = [&](double c) {
        double sum = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            if (std::isnan(s.score[i])) continue;
            double q = std::clamp(sigmoid(c * s.score[i]), 1e-12, 1 - 1e-12);
            sum -= s.won[i] * std::log(q) + (1 - s.won[i]) * std::log(1 - q);
        }
        return sum;
    };
    if (std::all_of(s.score.begin(), s.score.end(), [](float v) { return std::isnan(v); }))
        return 0;
    return minimiseOnLogAxis(1e-6, 1.0, loss);
}

// Starts from won each time, so it can be repeated with another lambda without piling up. With
// lambda 0.75, a won game and a score of 0, the label is 0.75 + 0.25 * 0.5 = 0.875.
void blend(Samples& s, double lambda, double c) {
    for (size_t i = 0; i < s.size(); ++i)
        s.y[i] =
            std::isnan(s.score[i])
                ? s.won[i]
                : static_cast<float>(lambda * s.won[i] + (1 - lambda) * sigmoid(c * s.score[i]));
}

Samples scored(const Samples& s) {
    Samples out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::isnan(s.score[i])) continue;
        out.x.insert(out.x.end(), s.x.begin() + static_cast<std::ptrdiff_t>(i * kN),
                     s.x.begin() + static_cast<std::ptrdiff_t>((i + 1) * kN));
        out.y.push_back(s.y[i]);
        out.won.push_back(s.won[i]);
        out.score.push_back(s.score[i]);
    }
    return out;
}

Params fit(const Samples& s, const Params& prior, double ridge, int iterations) {
    const double n = static_cast<double>(std::max<size_t>(1, s.size()));
    Params scale2{}; // the mean square of each feature on the score's scale
    for (size_t i = 0; i < s.size(); ++i)
        for (size_t j = 0; j < kN; ++j) scale2[j] += s.x[i * kN + j] * double(s.x[i * kN + j]);
    Params lambda;
    // Scaling by the feature's mean square makes the ridge equally strong for rare and frequent
    // features relative to their data. The 1e-15 keeps the Hessian positive definite for a feature
    // that never occurs.
    for (size_t j = 0; j < kN; ++j) lambda[j] = ridge * kPerUnit * kPerUnit * scale2[j] / n + 1e-15;
    Params w = prior;
    auto objective = [&](const Params& v) {
        double r = 0;
        for (size_t j = 0; j < kN; ++j) r += lambda[j] * (v[j] - prior[j]) * (v[j] - prior[j]) / 2;
        return logLoss(s, v) + r;
    };
    double current = objective(w);
    for (int it = 0; it < iterations; ++it) {
        Params grad{};
        std::vector<double> hess(kN * kN, 0.0);
        std::vector<size_t> nonzero;
        for (size_t i = 0; i < s.size(); ++i) {
            const int16_t* x = &s.x[i * kN];
            double q = winProbability(dot(x, w));
            double g1 = (q - s.y[i]) * kPerUnit / n;
            double h1 = q * (1 - q) * kPerUnit * kPerUnit / n;
            nonzero.clear();
            for (size_t j = 0; j < kN; ++j)
                if (x[j] != 0) nonzero.push_back(j);
            // nonzero ascends, so b <= a fills only the lower triangle; the upper one is mirrored
            // once the samples are summed. Skipping zeros spares most of the work when the
            // features are sparse.
            for (size_t a = 0; a < nonzero.size(); ++a) {
                size_t j = nonzero[a];
                grad[j] += g1 * x[j];
                double hj = h1 * x[j];
                for (size_t b = 0; b <= a; ++b) hess[j * kN + nonzero[b]] += hj * x[nonzero[b]];
            }
        }
        for (size_t j = 0; j < kN; ++j) {
            grad[j] += lambda[j] * (w[j] - prior[j]);
            hess[j * kN + j] += lambda[j];
            for (size_t k = 0; k < j; ++k) hess[k * kN + j] = hess[j * kN + k];
        }
        Params step = solve(hess, grad);
        // Halve the step until the objective falls.
        double t = 1;
        Params next;
        double value = current;
        for (int tries = 0; tries < 30; ++tries, t /= 2) {
            for (size_t j = 0; j < kN; ++j) next[j] = w[j] - t * step[j];
            value = objective(next);
            if (value < current) break;
        }
        // Written as a negation so that a NaN also ends the fit, with w still at the last point
        // that improved. Without samples the first step is 0, nothing falls and the prior comes
        // back.
        if (!(value < current)) break;
        bool settled = current - value < 1e-10;
        w = next;
        current = value;
        if (settled) break;
    }
    return w;
}

// Games are joined in the order of paths; since heldOutGame goes by index, reordering the files
// changes the split.
std::vector<Game> readGameFiles(const std::vector<std::string>& paths) {
    std::vector<Game> games;
    for (const std::string& path : paths) {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read " + path);
        try {
            for (Game& g : readGames(in)) games.push_back(std::move(g));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(path + ": " + e.what());
        }
    }
    return games;
}

mivo::eval::Weights fitWeights(const DataSet& d, double ridge) {
    using mivo::eval::Weights;
    const Weights& hand = mivo::eval::kHandWeights;
    Params prior = mivo::eval::params(hand);
    // The hand-set values may be right in proportion but not in size. Scaling them first keeps the
    // ridge from pulling the fit towards the wrong overall size.
    double scale = bestScale(d.train, prior);
    for (double& v : prior) v *= scale;
    Weights w = mivo::eval::withParams(hand, fit(d.train, prior, ridge));
    // Computed from the fitted values, so it has to follow withParams.
    w.orderDivisor = orderDivisorFor(w);
    w.limit = kLimit;
    return w;
}

} // namespace tune
