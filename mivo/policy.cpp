// Move ordering's policy, in hundredths of a nat, written by tools/tune/tune-policy
// (seed 1); do not edit.
// From 3 x 16000 self-play games: tools/tune/reproduce 1 16000, then tune-labels of 766569a on
//   r1.txt to r3.txt (one position in 7, 100000 nodes) and tune-policy on its labels
// 48000 games, 782071 positions with played moves, 86173 held out (75.4 candidates a position
//   held out)
// 111400 of them labelled by a deeper search and fitted, 12333 held out; the label is the move
//   played at 49.0% of them
// held out, uniform: cross-entropy 4.2639, top-1 3.2%, top-3 3.9%
// held out, the order by the point's value (4 x own + 3 x theirs, 337.1 order units a nat):
//   cross-entropy 3.2159, top-1 26.9%, top-3 49.7%
// held out, the fitted policy (ridge 0.0001): cross-entropy 2.3815, top-1 33.9%, top-3 61.6%
// held out, half the policy and half the value: cross-entropy 2.5973, top-1 33.5%, top-3 61.1%
// the policy's candidates spread as the value's at 151.3 order units a nat
// held out, deep labels: the order by the point's value: cross-entropy 3.3467, top-1 25.1%,
//   top-3 46.8%
// held out, deep labels: the fitted policy: cross-entropy 2.4959, top-1 31.5%, top-3 58.7%
// held out, the fitted policy, split from stage 3 at 143 units a nat (offset 1583 units):
//   cross-entropy 3.0039, top-1 31.0%, top-3 58.5%
// held out, deep labels, the fitted policy, the same split: cross-entropy 3.1207, top-1 28.9%,
//   top-3 55.3%
// held out, played a four (21.6%): top-1 44.7% by the value, 36.5% by the policy; top-3 77.0%,
//   62.9%
// held out, played a defence (11.5%): top-1 42.8% by the value, 37.3% by the policy; top-3
//   74.1%, 68.1%
// held out, played a build (48.6%): top-1 18.2% by the value, 36.4% by the policy; top-3 41.5%,
//   68.2%
// held out, played a quiet move (18.4%): top-1 18.8% by the value, 22.0% by the policy; top-3
//   24.1%, 38.5%
// held out, deep label a four (18.5%): top-1 45.6% by the value, 37.3% by the policy; top-3
//   78.6%, 63.6%
// held out, deep label a defence (11.7%): top-1 39.0% by the value, 35.0% by the policy; top-3
//   69.6%, 63.5%
// held out, deep label a build (48.3%): top-1 17.9% by the value, 34.1% by the policy; top-3
//   40.2%, 66.4%
// held out, deep label a quiet move (21.4%): top-1 16.1% by the value, 19.0% by the policy;
//   top-3 21.6%, 34.7%
// fitted positions: the value 3.3382, the policy 2.4834
#include "eval.h"

namespace mivo::eval {

// clang-format off
const Policy kPolicy = {
    // line shapes: none, B1, F1, B2, B2X, F2, F2X, B3, B3X, F3, F3X, B4, B4X, F4, F5
    {{-142, -112, -113, -84, -78, 7, 15, 5, 20, 124, 96, 127, 135, 0, 0},  // a stone of the side to move there
     {-69, -65, -64, -65, -53, 2, -9, 18, 30, 63, 20, 91, 103, 0, 0}}, // one of the opponent's
    // threats: none, F3, F3B3, F3X2, B4, B4PLUS, B4F3, FLEX4, FIVE
    {{-176, -74, -38, 26, -85, 13, 334, 0, 0},
     {-159, -53, -17, 37, -26, 43, 177, 0, 0}},
    // pairs: [the strongest line shape][the second], as above
    {{{-20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {24, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {35, 18, -56, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {85, 60, -12, -28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {54, 25, -69, -30, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-16, 27, 22, -22, -39, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-60, -19, -78, -64, -92, -20, -90, 0, 0, 0, 0, 0, 0, 0, 0},
      {15, 14, 33, -5, -11, 22, -21, 62, 0, 0, 0, 0, 0, 0, 0},
      {11, 15, -37, -9, -15, 26, -19, 70, 71, 0, 0, 0, 0, 0, 0},
      {84, -37, 36, 4, 26, 20, 19, -2, 28, -51, 0, 0, 0, 0, 0},
      {50, -49, -81, -56, -50, -23, -45, -32, -3, 18, 59, 0, 0, 0, 0},
      {-2, -18, 3, -59, 2, -12, -7, 26, 38, 27, 130, 0, 0, 0, 0},
      {55, -32, -36, 0, 2, -29, -47, 23, 21, 45, 133, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
     {{-87, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-28, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {2, 27, 26, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {19, 48, 36, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-47, 11, 10, 1, -19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-28, 14, 15, -31, -24, -64, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-17, 4, -7, -10, -24, -21, -43, 0, 0, 0, 0, 0, 0, 0, 0},
      {45, 18, 36, 2, 3, -37, 1, 11, 0, 0, 0, 0, 0, 0, 0},
      {-35, -8, 8, 4, 5, -26, -9, 6, 30, 0, 0, 0, 0, 0, 0},
      {-13, -29, 64, 24, 10, 18, 39, 9, 16, -16, 0, 0, 0, 0, 0},
      {-54, -44, 7, -1, -16, -33, -27, -37, -3, 18, 34, 0, 0, 0, 0},
      {-46, -32, 19, -25, 5, 0, 22, -15, 42, 43, 78, 0, 0, 0, 0},
      {-7, -29, 4, 39, 45, -7, -16, 1, 16, 6, 51, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
    337, // order units a nat
};
// clang-format on

} // namespace mivo::eval
