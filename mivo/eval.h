// The evaluation: what the pattern classes are worth. Every empty point has, for
// each colour, a value as the side to move would see it and one as the side
// waiting would, looked up by its four line shapes in a table built from a set of
// weights. The board sums them as stones come and go; a position's score is the
// mover's sum less the waiter's, plus a tempo term, on a logistic scale where 400
// means about a 90% chance to win.
#pragma once

#include "patterns.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace mivo {

class Board;

namespace eval {

enum Role : uint8_t { MOVER, WAITER };

// Table values and weights are in 64ths of a score point, so that the small
// weights of the commonest shapes keep their precision through the sums.
inline constexpr int kUnit = 64;

// A side's strongest threat anywhere on the board.
inline constexpr int kThreatLevels = T_COUNT;
int threatLevel(const Board& board, Stone c);

// How many points of a threat class a side has, as the crowd table reads it: one,
// two, or three and more (0 when it has none, which reads no cell).
inline constexpr int kCrowdLevels = 3;
inline int crowdLevel(int points) {
    return points < kCrowdLevels ? points : kCrowdLevels;
}

struct Weights {
    int32_t line[2][S_COUNT];   // [role][shape], for each line through an empty point
    int32_t threat[2][T_COUNT]; // [role][threat], for each empty point
    int32_t tempo;              // for the side to move
    // A point's value in move ordering is (mover's + waiter's value, without
    // the pair) / this: valueOrder.
    int32_t orderDivisor;
    int32_t limit; // the score's bound, below every proven result
    // [role][strongest shape][second strongest], for each empty point: what two
    // lines make together beyond their sum. Only [a][b] with a >= b is used.
    int32_t pair[2][S_COUNT][S_COUNT];
    // [the mover's strongest threat level][the waiter's], once per position: who
    // holds the initiative counts for more than the sum of the points says.
    int32_t initiative[kThreatLevels][kThreatLevels];
    // [role][threat class][crowd level - 1], once per position for each class a side
    // has: several points of a class are worth other than their sum (several open
    // threes make a double threat hard to stop).
    int32_t crowd[2][T_COUNT][kCrowdLevels];
};

// The values built into the engine (weights.cpp, written by tools/tune).
extern const Weights kWeights;

// Per-cent scales of the weights' groups, applied as the tables are built. The fit
// says what predicts a game's result at a few thousand nodes; these are tuned in
// games at real depths, so they live apart from the file the tool writes. The
// defaults are the engine as it plays. The initiative's scale takes the crowd
// table too: both are once-per-position threat terms.
struct Scales {
    int line[2] = {100, 100};   // [role]
    int threat[2] = {100, 100}; // [role]
    int pair[2] = {100, 100};   // [role]
    int initiative = 100;
    int tempo = 100;
};
// Every weight as the tool wrote it, as the tuner's self-play games are played.
inline constexpr Scales kAsFitted{{100, 100}, {100, 100}, {100, 100}, 100, 100};
// Scales run from 0 to this: four times the fit is far past anything worth playing.
inline constexpr int kMaxScale = 400;

// What the point table knows of a point key: its four shapes, its threat, and its
// two strongest shapes, strongest first.
struct PointClasses {
    uint8_t shape[4];
    Threat threat;
    uint8_t strongest, second;
};
PointClasses classesOf(int key);

// Move ordering's policy: a linear score of how likely the side to move is to play
// a point, from the point's classes for a stone of its own there (OWN) and for one
// of the opponent's (THEIRS), in hundredths of a nat. Fitted by tools/tune to the
// moves of self-play. The search orders only builds and quiet moves by it: at
// fours and defences it ranks worse than the point's value, and there the search
// leans on its order most.
enum PolicySide : uint8_t { OWN, THEIRS };
inline constexpr int kPolicyUnit = 100; // a nat
struct Policy {
    int32_t line[2][S_COUNT];
    int32_t threat[2][T_COUNT];
    int32_t pair[2][S_COUNT][S_COUNT]; // [strongest][second], strongest >= second
    // Order units a nat: the temperature at which the value's order fits the
    // played moves best, so that a nat weighs against the histories as there.
    int32_t orderPerNat;
};
extern const Policy kPolicy; // policy.cpp, written by tools/tune
// A point key's value in move ordering: the evaluation's weights of its lines and
// threat for both roles, without the pair (with it the search took twice the
// nodes to the same depth, and played worse), over orderDivisor.
int32_t valueOrder(const Weights& w, int key);
// A point key's value for one side, in hundredths of a nat.
int32_t policyValue(const Policy& p, PolicySide side, int key);

// The weights with each group scaled, rounded to the nearest 64th.
Weights scaled(const Weights& w, const Scales& s);
// The hand-set values the first round of the tuner's self-play games is played with.
extern const Weights kHandWeights;

// A colour's value as the side to move and as the side waiting in one number that
// sums as the two would: the mover's in the low 32 bits, the waiter's above. Each
// of the board's sums stays far inside 32 bits (eval_test checks the bound).
using Packed = int64_t;
constexpr Packed pack(int32_t move, int32_t wait) {
    return int64_t{wait} * (int64_t{1} << 32) + move;
}
constexpr int32_t mover(Packed p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p));
}
constexpr int32_t waiter(Packed p) {
    return static_cast<int32_t>((p - mover(p)) >> 32);
}

// A point's threat, pair and values depend on its four shapes only as a set, the
// order of its lines aside: there are this many sets of four of the shapes.
inline constexpr int kShapeSets = (S_COUNT + 3) * (S_COUNT + 2) * (S_COUNT + 1) * S_COUNT / 24;

// A point's entry, by its four shapes for one colour: what the board's update reads
// of a point. Its threat and value are not in it but in small tables by its set
// (threat(), value()), so that an entry is 4 bytes and the table 200 KB, where 12
// bytes made 600 KB; and a changed shape moves a sum by the two sets' values alone.
struct PointEntry {
    uint16_t set;  // the index of its shapes' set, below kShapeSets
    int16_t order; // valueOrder of the key
};

struct Tables {
    PointEntry point[kPointKeys];
    Packed value[kShapeSets]; // the lines', threat's and pair's weights, by set
    Threat threat[kShapeSets];
    int32_t initiative[kThreatLevels][kThreatLevels];
    int32_t crowd[2][T_COUNT][kCrowdLevels];
    int tempo;
    int limit;
};
extern Tables tables;

// Rebuilds the tables; boards keep the values they summed until they are reset.
void load(const Weights& w, const Scales& s = {});

inline const PointEntry& point(unsigned key) {
    return tables.point[key];
}
inline Threat threat(PointEntry e) {
    return tables.threat[e.set];
}
// The values of a point with this entry.
inline Packed value(PointEntry e) {
    return tables.value[e.set];
}

// The score of the board for me, to move.
int evaluate(const Board& board, Stone me);

// A position's features for a linear fit: the score before rounding and bounds is
// the dot product with the parameters (params), over kUnit. Waiter counts enter
// negated, the initiative's cell is 1 after them, then the crowd cells (the
// waiter's negated), and the last feature is 1, for the tempo.
inline constexpr int kPairFeatures = int{S_COUNT} * int{S_COUNT};
inline constexpr int kRoleFeatures = int{S_COUNT} + int{T_COUNT} + kPairFeatures;
inline constexpr int kInitiativeFeatures = kThreatLevels * kThreatLevels;
inline constexpr int kCrowdFeatures = 2 * int{T_COUNT} * kCrowdLevels;
inline constexpr int kCrowdBase = 2 * kRoleFeatures + kInitiativeFeatures;
inline constexpr int kFeatures = kCrowdBase + kCrowdFeatures + 1;
// The feature of a crowd cell: role, threat class, and level from 1.
constexpr size_t crowdFeature(int role, int threat, int level) {
    return static_cast<size_t>(kCrowdBase + (role * T_COUNT + threat) * kCrowdLevels + level - 1);
}
using Features = std::array<int, kFeatures>;
Features features(const Board& board, Stone me);

std::array<double, kFeatures> params(const Weights& w);
// The other fields are kept from base.
Weights withParams(const Weights& base, const std::array<double, kFeatures>& p);

} // namespace eval
} // namespace mivo
