// Move ordering's policy, in hundredths of a nat, written by tools/tune/tune-policy
// (seed 1); do not edit.
// From 3 x 16000 self-play games: tools/tune/reproduce 1 16000, then tune-policy on r1.txt to
//   r3.txt
// 48000 games, 782071 positions fitted, 86173 held out (75.4 candidates a position held out)
// held out, uniform: cross-entropy 4.2639, top-1 3.2%, top-3 3.9%
// held out, the order by the point's value (4 x own + 3 x theirs, 294.7 order units a nat):
//   cross-entropy 3.2212, top-1 26.2%, top-3 50.0%
// held out, the fitted policy (ridge 0.0001): cross-entropy 2.3588, top-1 34.2%, top-3 62.0%
// held out, half the policy and half the value: cross-entropy 2.5825, top-1 33.7%, top-3 61.5%
// the policy's candidates spread as the value's at 129.7 order units a nat
// held out, played a four (21.6%): top-1 39.7% by the value, 39.1% by the policy; top-3 72.0%,
//   67.0%
// held out, played a defence (11.5%): top-1 43.0% by the value, 37.4% by the policy; top-3
//   73.3%, 66.3%
// held out, played a build (48.6%): top-1 18.9% by the value, 36.0% by the policy; top-3 44.5%,
//   67.8%
// held out, played a quiet move (18.4%): top-1 19.0% by the value, 21.9% by the policy; top-3
//   24.4%, 38.1%
// fitted positions: the value 3.2209, the policy 2.3564
#include "eval.h"

namespace mivo::eval {

// clang-format off
const Policy kPolicy = {
    // line shapes: none, B1, F1, B2, B2X, F2, F2X, B3, B3X, F3, F3X, B4, B4X, F4, F5
    {{-135, -109, -111, -94, -87, 5, 9, 1, 17, 129, 91, 138, 147, 0, 0},  // a stone of the side to move there
     {-60, -59, -61, -67, -53, -15, -11, 4, 13, 71, 34, 95, 109, 0, 0}}, // one of the opponent's
    // threats: none, F3, F3B3, F3X2, B4, B4PLUS, B4F3, FLEX4, FIVE
    {{-195, -85, -32, 27, -73, 23, 335, 0, 0},
     {-157, -57, -25, 35, -43, 46, 201, 0, 0}},
    // pairs: [the strongest line shape][the second], as above
    {{{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {23, -29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {17, -11, -76, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {46, 21, -35, -36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {72, 29, -86, -39, -67, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-3, 7, 29, -11, -27, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-7, -30, -74, -59, -99, 0, -66, 0, 0, 0, 0, 0, 0, 0, 0},
      {34, 32, 32, 22, 5, 41, -13, 56, 0, 0, 0, 0, 0, 0, 0},
      {13, 15, -36, -3, -17, 23, -16, 55, 20, 0, 0, 0, 0, 0, 0},
      {47, -12, 37, 14, 36, 16, 16, -1, 13, -42, 0, 0, 0, 0, 0},
      {25, -54, -83, -48, -46, -31, -33, -10, -1, 12, 57, 0, 0, 0, 0},
      {-18, -8, 2, -52, 21, -19, -3, 11, 33, 47, 123, 0, 0, 0, 0},
      {21, -10, -43, 10, 4, -21, -27, 18, 30, 40, 124, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
     {{-163, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-51, -5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-3, 23, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-15, 31, 23, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-42, 1, 4, -13, -12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-6, 19, 13, -11, -19, -41, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-6, 11, -11, -6, -23, -20, -38, 0, 0, 0, 0, 0, 0, 0, 0},
      {28, 7, 30, 7, 10, -1, 9, 6, 0, 0, 0, 0, 0, 0, 0},
      {0, -9, 20, 19, 14, 5, 0, 7, 23, 0, 0, 0, 0, 0, 0},
      {-9, -42, 68, 18, 3, 17, 32, 0, 26, -13, 0, 0, 0, 0, 0},
      {-3, -57, 3, -17, -21, -34, -30, -31, -4, 24, 24, 0, 0, 0, 0},
      {-43, -43, 9, -25, 7, 16, 32, -35, 29, 53, 94, 0, 0, 0, 0},
      {-13, -26, 25, 30, 35, -10, 3, -14, 25, 0, 53, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
    295, // order units a nat
};
// clang-format on

} // namespace mivo::eval
