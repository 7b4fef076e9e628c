// The second stage of the fit: a correction for each combination of a point's
// four line shapes, on top of the linear values, where the data shows the four
// lines to be worth more or less together than their sum says.
#pragma once

#include "eval.h"
#include "games.h"

#include <cstdint>
#include <vector>

namespace tune {

struct CombinationFit {
    std::vector<mivo::eval::Combination> values; // the corrections that are not 0
    double heldOutBefore = 0, heldOutAfter = 0;  // log loss, without and with them
    double trainBefore = 0, trainAfter = 0;
    size_t train = 0, heldOut = 0; // positions
};

struct CombinationSettings {
    int iterations = 800;
    double step = 20;       // Adam's step, in the tables' units
    double ridge = 0;       // on the corrections' squares, per unit²
    int minimumCount = 200; // combinations seen at fewer points keep no correction
};

// Fitted to the games' results over base, which must carry no combinations; the
// held-out games are those samplesOf holds out for the seed.
CombinationFit fitCombinations(const std::vector<Game>& games, const mivo::eval::Weights& base,
                               uint64_t seed, const CombinationSettings& settings = {});

} // namespace tune
