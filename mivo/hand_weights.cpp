// The evaluation's hand-set values: the self-play games that the fitted values
// (weights.cpp) are learned from are played with these, so they stay as they are.
// Six eighths of a line's value for the side to move, five for the other.
#include "eval.h"

namespace mivo::eval {

const Weights kHandWeights = {
    {{0, 6, 24, 36, 36, 84, 84, 96, 96, 540, 540, 480, 480, 2400, 24000},
     {0, 5, 20, 30, 30, 70, 70, 80, 80, 450, 450, 400, 400, 2000, 20000}},
    {{0, 0, 360, 1800, 0, 360, 1800, 1800, 0}, {0, 0, 300, 1500, 0, 300, 1500, 1500, 0}},
    0,
    11,
    20000,
};

} // namespace mivo::eval
