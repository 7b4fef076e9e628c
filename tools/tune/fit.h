// The fit: positions sampled from self-play as features with a label (the side to
// move's result), and a logistic regression of the evaluation's parameters on
// them, the score on the engine's scale (400 about a 90% chance to win).
#pragma once

#include "eval.h"
#include "games.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tune {

using Params = std::array<double, mivo::eval::kFeatures>;

struct Samples {
    std::vector<int16_t> x;   // kFeatures a sample
    std::vector<float> y;     // the label fitted to, 0 to 1
    std::vector<float> won;   // the side to move's result, 0 to 1
    std::vector<float> score; // the search's score there, in points; NaN if none
    size_t size() const { return y.size(); }
    // The label is the result until blend changes it.
    void add(const mivo::eval::Features& f, double result, double searched = kNone);
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
};

struct DataSet {
    Samples train, heldOut;
    size_t games = 0;
};

// Whether game i of a set goes to the held-out positions: about one in oneIn, by the seed.
bool heldOutGame(uint64_t seed, size_t i, unsigned oneIn);

// Every sampled position of the games; about one game in heldOutOneIn, chosen
// by the seed, goes to the held-out set.
DataSet samplesOf(const std::vector<Game>& games, uint64_t seed, unsigned heldOutOneIn);

// The win probability of a score in the tables' units (kUnit a point).
double winProbability(double units);
// The mean log loss of params on s; scale multiplies every score.
double logLoss(const Samples& s, const Params& p, double scale = 1);
// The scale that fits params best on s, as with a hand-set evaluation.
double bestScale(const Samples& s, const Params& p);

// The factor c that fits the results best as sigmoid(c * score), score in points,
// over the samples with a score (0 when there are none).
double scoreScale(const Samples& s);
// The samples with a score, their labels lambda * result + (1 - lambda) *
// sigmoid(c * score); the others keep their result.
void blend(Samples& s, double lambda, double c);
// Only the samples with a score.
Samples scored(const Samples& s);

// Which parameters a fit may move; the others stay at the prior.
using Free = std::array<bool, mivo::eval::kFeatures>;
// Every parameter, every one but the cross table's, or the cross table's alone.
Free everyParameter();
Free allButCross();
Free crossOnly();

// Newton's method on the log loss with a ridge towards prior, scaled to each
// feature, so that what the data leaves open stays as the prior has it.
Params fit(const Samples& s, const Params& prior, double ridge, int iterations = 30,
           const Free& free = everyParameter());

inline constexpr unsigned kHeldOutOneIn = 10;
inline constexpr double kRidge = 3e-3;
// The score's bound in the fitted weights.
inline constexpr int32_t kLimit = 20000;

// The games of every file; throws std::runtime_error naming a file or line.
std::vector<Game> readGameFiles(const std::vector<std::string>& paths);

// The engine's weights fitted to d's training positions: the prior is the
// hand-set values at their best scale on them. The cross table stays 0.
mivo::eval::Weights fitWeights(const DataSet& d, double ridge = kRidge);
// base with its cross table alone fitted to d's training positions, from 0, every
// other value held: the values move ordering reads stay those of base.
mivo::eval::Weights fitCross(const DataSet& d, const mivo::eval::Weights& base,
                             double ridge = kRidge);

} // namespace tune
