// The evaluation's values, in 64ths of a score point, written by tools/tune
// (seed 1); do not edit.
// From 16000 self-play games: tools/tune/reproduce 1 16000
// 16000 games, 101457 positions fitted, 11631 held out
// log loss held out: hand-set 0.8804 (0.6510 at its best scale, 1/4.1), fitted 0.5834
// log loss fitted positions: hand-set 0.6484, fitted 0.5849
#include "eval.h"

namespace mivo::eval {

// clang-format off
const Weights kWeights = {
    // line shapes: none, B1, F1, B2, B2X, F2, F2X, B3, B3X, F3, F3X, B4, B4X, F4, F5
    {{26, 17, 42, 149, 127, 134, 256, 628, 467, 1181, 1034, 1984, 2017, 4642, 46418},  // the side to move
     {27, 15, 40, 169, 79, 105, 190, 612, 448, 858, 577, 1571, 1530, 5334, 38682}}, // the side waiting
    // threats: none, F3, F3B3, F3X2, B4, B4PLUS, B4F3, FLEX4, FIVE
    {{-5, -251, 1303, 1796, 214, 3568, 39177, 3481, 0},
     {4, -365, 655, -959, 625, 3449, 8827, 3152, 0}},
    854, // tempo
    16, // order divisor
    20000, // limit
};
// clang-format on

} // namespace mivo::eval
