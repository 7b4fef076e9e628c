// Move ordering's policy, in hundredths of a nat, written by tools/tune/tune-policy
// (seed 1); do not edit.
// From 4 x 16000 self-play games: tools/tune/reproduce 1 16000, then tune-policy on r1.txt to
//   r4.txt
// 64000 games, 1060840 positions fitted, 115017 held out (75.5 candidates a position held out)
// held out, uniform: cross-entropy 4.2672, top-1 2.9%, top-3 3.6%
// held out, the order by the point's value (4 x own + 3 x theirs, 341.9 order units a nat):
//   cross-entropy 3.2306, top-1 26.4%, top-3 49.2%
// held out, the fitted policy (ridge 0.0001): cross-entropy 2.3623, top-1 33.7%, top-3 61.8%
// held out, half the policy and half the value: cross-entropy 2.5825, top-1 33.1%, top-3 61.0%
// the policy's candidates spread as the value's at 143.4 order units a nat
// held out, played a four (21.7%): top-1 44.8% by the value, 39.5% by the policy; top-3 77.3%,
//   67.4%
// held out, played a defence (10.8%): top-1 43.7% by the value, 37.1% by the policy; top-3
//   74.2%, 66.1%
// held out, played a build (49.2%): top-1 18.0% by the value, 35.2% by the policy; top-3 41.2%,
//   67.2%
// held out, played a quiet move (18.3%): top-1 16.9% by the value, 20.7% by the policy; top-3
//   22.7%, 37.8%
// fitted positions: the value 3.2354, the policy 2.3673
#include "eval.h"

namespace mivo::eval {

// clang-format off
const Policy kPolicy = {
    // line shapes: none, B1, F1, B2, B2X, F2, F2X, B3, B3X, F3, F3X, B4, B4X, F4, F5
    {{-137, -110, -112, -97, -89, 14, 14, -3, 14, 132, 93, 140, 141, 0, 0},  // a stone of the side to move there
     {-58, -58, -59, -67, -53, -13, -10, 2, 14, 75, 36, 87, 105, 0, 0}}, // one of the opponent's
    // threats: none, F3, F3B3, F3X2, B4, B4PLUS, B4F3, FLEX4, FIVE
    {{-188, -85, -34, 26, -70, 26, 325, 0, 0},
     {-161, -52, -22, 43, -48, 39, 201, 0, 0}},
    // pairs: [the strongest line shape][the second], as above
    {{{9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {26, -16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {17, -11, -69, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {43, 21, -32, -27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {69, 24, -87, -43, -72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {7, 9, 27, -12, -32, 44, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-3, -28, -71, -60, -99, -4, -72, 0, 0, 0, 0, 0, 0, 0, 0},
      {40, 31, 30, 18, -1, 39, -16, 47, 0, 0, 0, 0, 0, 0, 0},
      {23, 19, -37, -2, -21, 25, -15, 49, 25, 0, 0, 0, 0, 0, 0},
      {47, -14, 37, 12, 34, 11, 12, 0, 18, -41, 0, 0, 0, 0, 0},
      {23, -56, -79, -46, -45, -33, -35, -11, 2, 9, 58, 0, 0, 0, 0},
      {-31, -14, 13, -50, 23, -19, 1, 2, 33, 61, 121, 0, 0, 0, 0},
      {6, -11, -32, 18, 8, -18, -22, 14, 35, 16, 127, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
     {{-173, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-49, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-6, 27, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-19, 31, 22, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-51, 1, 8, -13, -10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-7, 18, 15, -8, -17, -44, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-7, 7, -7, -5, -17, -16, -32, 0, 0, 0, 0, 0, 0, 0, 0},
      {24, 12, 29, 3, 6, -3, 7, 4, 0, 0, 0, 0, 0, 0, 0},
      {-5, -1, 22, 15, 14, 7, 2, 9, 22, 0, 0, 0, 0, 0, 0},
      {2, -43, 65, 16, 9, 14, 32, -3, 26, -14, 0, 0, 0, 0, 0},
      {-2, -61, 2, -17, -23, -33, -30, -22, -5, 24, 33, 0, 0, 0, 0},
      {-37, -42, 10, -23, 2, 9, 29, -31, 24, 57, 90, 0, 0, 0, 0},
      {-15, -26, 21, 30, 34, -17, 10, -9, 25, 6, 47, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
    342, // order units a nat
};
// clang-format on

} // namespace mivo::eval
