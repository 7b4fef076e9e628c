// The move-ordering policy fitted to self-play: at each position where the side to
// move has a choice, the move it played is the label among the generator's
// candidates, and a softmax of a linear score per candidate is fitted to it. A
// candidate is its two point keys (the mover's shapes there and the opponent's), so
// a score is two table reads, and the fit works on tables by key.
#pragma once

#include "engine.h"
#include "eval.h"
#include "games.h"
#include "movegen.h"
#include "settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tune {

// The policy's parameters in nats: for each side (OWN, THEIRS), the line shapes,
// the threats, then the pairs as [strongest * S_COUNT + second].
inline constexpr int kPolicySide =
    int{mivo::S_COUNT} + int{mivo::T_COUNT} + int{mivo::S_COUNT} * mivo::S_COUNT;
inline constexpr int kPolicyParams = 2 * kPolicySide;
using PolicyParams = std::array<double, kPolicyParams>;

struct Choices {
    // The candidates of every position, one after another: the mover's key and the
    // opponent's at the point.
    std::vector<uint16_t> own, theirs;
    std::vector<uint32_t> start;  // position i's candidates are [start[i], start[i + 1])
    std::vector<uint32_t> played; // the played candidate's place among them
    std::vector<uint8_t> stage;   // the played move's (mivo::Stage)
    Choices() : start{0} {}
    size_t size() const { return played.size(); }
    // The candidates in board order, as the generator gives them.
    void add(const std::vector<std::pair<uint16_t, uint16_t>>& keys, size_t played, uint8_t stage);
};

struct ChoiceSet {
    Choices train, heldOut;
    size_t games = 0;
};

// Plies before this are opening stones, not the engine's choice.
inline constexpr int kFirstChosenPly = 5;

// The positions of the games where the side to move chose: none of five to make or
// block, the opponent with no open four to make, and the side to move with none to
// make either (the search settles those before it orders). One game in
// heldOutOneIn, chosen by the seed as the evaluation's fit does, is held out.
ChoiceSet choicesOf(const std::vector<Game>& games, uint64_t seed, unsigned heldOutOneIn);

// Each position choicesOf takes, in game and ply order: the board before the
// stone, the side to move, the generator's candidates and the played move's place
// among them.
using ChoiceVisit = std::function<void(size_t game, int ply, const mivo::Board& b, mivo::Stone me,
                                       const mivo::MoveGen& gen,
                                       const std::vector<mivo::ScoredMove>& moves, size_t played)>;
void eachChoice(const std::vector<Game>& games, const ChoiceVisit& visit);

// A deeper search's move at a position of the games: game is the place in the list
// of game files as read, ply the stones on the board. A file of them holds one a
// line, "GAME PLY X,Y"; lines from '#' on are comments.
struct Label {
    size_t game = 0;
    int ply = 0;
    Point move{-1, -1};
};
std::string labelLine(const Label& l);
// False, with the reason in error, when the line is no label.
bool parseLabel(const std::string& line, Label& l, std::string& error);
// Every label of the stream, comments skipped; throws std::runtime_error naming a bad line.
std::vector<Label> readLabels(std::istream& in);
std::vector<Label> readLabelFiles(const std::vector<std::string>& paths);

// The positions to label, with their played moves: of those choicesOf takes, about
// one in every by the seed, in the games whose index is part modulo parts.
std::vector<Label> labelTargets(const std::vector<Game>& games, uint64_t seed, unsigned every,
                                unsigned part = 0, unsigned parts = 1);
// The engine's move at the target's position, searched to the node budget from
// nothing learned before (Engine::forget): it depends on nothing but the position,
// the budget and the engine's settings.
Label deepLabel(mivo::Engine& engine, const Game& g, const Label& target, uint64_t nodes);
// The game with each sampled position's score, for the side to move, from such a
// search in place of the one it recorded (kNoScore where the engine gave no move).
Game rescored(mivo::Engine& engine, const Game& g, uint64_t nodes);

// The labelled positions as choices, the label in place of the played move, held
// out by game as choicesOf holds out. Throws std::runtime_error when a label does
// not fit its game: no such game or ply, a position choicesOf would not take, or a
// move that is not one of its candidates.
ChoiceSet labelledChoices(const std::vector<Game>& games, const std::vector<Label>& labels,
                          uint64_t seed, unsigned heldOutOneIn);

// A score for each point key, one table per side.
struct KeyScores {
    std::vector<double> own, theirs;
};
KeyScores keyScores(const PolicyParams& p);
// The search's order without its histories as key scores: eval::valueOrder, for our
// stone orderOwn times and for theirs orderTheirs times, over temperature (order
// units a nat).
KeyScores orderScores(const mivo::eval::Weights& w, const mivo::SearchSettings& s,
                      double temperature);
// shareOfA of a's scores and the rest of b's, key by key.
KeyScores blend(const KeyScores& a, const KeyScores& b, double shareOfA);

struct PolicyStats {
    double crossEntropy = 0; // mean, in nats
    double top1 = 0, top3 = 0;
    double candidates = 0; // mean a position
    size_t positions = 0;
};
// Ties are broken as the search breaks them, by the lower point, i.e. the earlier
// candidate. With a stage, only the positions whose played move is of that stage.
inline constexpr int kEveryStage = -1;
PolicyStats evaluate(const Choices& c, const KeyScores& k, int stage = kEveryStage);

// The search's order split by the candidate's stage: by `value` at a four, a
// defence or the block of a five, by `policy` times scale plus offset (in
// value's units) from the stage `from` on (movegen.h).
struct Split {
    double scale = 1, offset = 0;
    int from = mivo::S_BUILD; // the first stage the policy orders
};
// Whether the candidate's stage is from on.
bool splitByPolicy(uint16_t own, uint16_t theirs, int from);
PolicyStats evaluateSplit(const Choices& c, const KeyScores& value, const KeyScores& policy,
                          Split split, int stage = kEveryStage);
// The offset at which the split's points from `from` on average what the value
// gives them on c.
double splitOffset(const Choices& c, const KeyScores& value, const KeyScores& policy, double scale,
                   int from = mivo::S_BUILD);
// How often a build or quiet move that the value put below a four, a defence or
// a block goes above it by the split: the share of such pairs, and of the
// positions with one.
struct Jumps {
    double pairs = 0, positions = 0;
};
Jumps splitJumps(const Choices& c, const KeyScores& value, const KeyScores& policy, Split split);

// The mean over positions of the standard deviation of their candidates' scores.
double spread(const Choices& c, const KeyScores& k);

// The temperature that fits the search's order best on c.
double bestTemperature(const Choices& c, const mivo::eval::Weights& w,
                       const mivo::SearchSettings& s);

// L-BFGS on the mean cross-entropy plus ridge * |p|^2 / 2, from zero.
PolicyParams fitPolicy(const Choices& c, double ridge, int threads, int iterations = 400);

inline constexpr double kPolicyRidge = 1e-4;

// Rounded to the table's hundredths of a nat; orderPerNat set apart.
mivo::eval::Policy policyOf(const PolicyParams& p, int32_t orderPerNat);
PolicyParams paramsOf(const mivo::eval::Policy& p);

// The table as C++ source, the file mivo/policy.cpp; header: comment lines,
// without the leading "// ".
std::string policySource(const mivo::eval::Policy& p, const std::string& header);
// The numbers of a table so written, back; false if the text is no such table.
bool readPolicySource(const std::string& text, mivo::eval::Policy& p);

} // namespace tune
