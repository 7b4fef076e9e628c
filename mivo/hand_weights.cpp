// The evaluation's hand-set values: the self-play games that the fitted values
// (weights.cpp) are learned from are played with these, so they stay as they are.
// Six eighths of a line's value for the side to move, five for the other.
#include "eval.h"

namespace mivo::eval {

const Weights kHandWeights = {
    {{0, 48, 192, 288, 288, 672, 672, 768, 768, 4320, 4320, 3840, 3840, 19200, 192000},
     {0, 40, 160, 240, 240, 560, 560, 640, 640, 3600, 3600, 3200, 3200, 16000, 160000}},
    {{0, 0, 2880, 14400, 0, 2880, 14400, 14400, 0}, {0, 0, 2400, 12000, 0, 2400, 12000, 12000, 0}},
    0,
    88,
    20000,
    {}, // no pairs
    {}, // no initiative
    {}, // no crowds
    {}, // no cross values
};

} // namespace mivo::eval
