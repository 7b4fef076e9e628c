/*
 * Learns which candidate move gets played from the shapes at the candidate points, as a softmax
 * over one score a candidate. Games are replayed into choices, each a list of key pairs (the side
 * to move's key and the opponent's) with the index of the chosen move, which is either the one
 * played or the one a deeper search picked. The fit turns choices into parameters, and these
 * become integer tables that are written out as C++ source and can be read back. Between the two
 * stand per-key score tables, the common form in which fitted scores, the engine's own ordering
 * and mixtures of them are measured on the same choices.
 */
#include "policy.h"

#include "board.h"
#include "engine.h"
#include "fit.h"
#include "movegen.h"
#include "source.h"
#include "splitmix.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <istream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tune {

namespace {

using mivo::kPointKeys;
using mivo::S_COUNT;
using mivo::T_COUNT;
using mivo::eval::PointClasses;

// The parameter vector is two blocks of kPolicySide, side 0 for the side to move and side 1 for
// the opponent. Within a block come the line shapes, then the threats, then the shape pairs row by
// row. These three functions are the one place that knows this layout, so fitting and conversion
// must go through them.
size_t lineParam(int side, int shape) {
    return static_cast<size_t>(side * kPolicySide + shape);
}
size_t threatParam(int side, int threat) {
    return static_cast<size_t>(side * kPolicySide + S_COUNT + threat);
}
// The strongest shape picks the row and the second the column, so the two arguments can't be
// swapped.
size_t pairParam(int side, int strongest, int second) {
    return static_cast<size_t>(side * kPolicySide + S_COUNT + T_COUNT + strongest * S_COUNT +
                               second);
}

// Built on the first call and shared from then on. The initialisation of a local static is
// thread-safe, and the table is only read afterwards.
const std::vector<PointClasses>& allClasses() {
    static const std::vector<PointClasses> classes = [] {
        std::vector<PointClasses> c(kPointKeys);
        for (int k = 0; k < kPointKeys; ++k) c[static_cast<size_t>(k)] = mivo::eval::classesOf(k);
        return c;
    }();
    return classes;
}

// Folds the shapes that colour c has at p in the four directions into one key. Asked once for each
// colour, it gives the two keys that describe a candidate.
uint16_t keyOf(const mivo::Board& b, int p, mivo::Stone c) {
    uint8_t s[4];
    for (int d = 0; d < 4; ++d) s[d] = static_cast<uint8_t>(b.shape(p, d, c));
    return static_cast<uint16_t>(mivo::pointKey(s));
}

// True where the side to move has a real decision: nobody has won, and neither side has a five or
// a flex four at hand. Positions decided by such a threat would teach the fit nothing about
// preferring one quiet move to another.
bool chooses(const mivo::Board& b, mivo::Stone me) {
    using namespace mivo;
    Stone opp = other(me);
    return b.winner() == EMPTY && !b.hasThreat(me, T_FIVE) && !b.hasThreat(opp, T_FIVE) &&
           !b.hasThreat(opp, T_FLEX4) && !b.hasThreat(me, T_FLEX4);
}

// Position i's scores, into z; returns the largest.
double scoresOf(const Choices& c, const KeyScores& k, size_t i, std::vector<double>& z) {
    // z is the caller's buffer, cleared and refilled, so that a loop over positions allocates
    // little. Candidate j of position i sits at start[i] + j in own and theirs, and at j in z.
    z.clear();
    double top = -1e300;
    for (uint32_t j = c.start[i]; j < c.start[i + 1]; ++j) {
        z.push_back(k.own[c.own[j]] + k.theirs[c.theirs[j]]);
        top = std::max(top, z.back());
    }
    return top;
}

// The positions in fixed chunks, so that a sum over them is the same however
// many threads share the work.
constexpr size_t kChunks = 64;

// Worker w takes chunks w, w + t, w + 2t and so on, and the call returns once the workers are
// joined. The bounds depend on n alone: for n = 100, chunk 0 is [0, 1) and chunk 1 is [1, 3). With
// n below 64 some chunks are empty. Calls of work run at the same time, so each may write only to
// what belongs to its chunk, and none may let an exception out of its thread.
template <class Work> void eachChunk(size_t n, int threads, Work work) {
    std::vector<std::thread> pool;
    int t = std::max(1, threads);
    for (int w = 0; w < t; ++w)
        pool.emplace_back([&, w] {
            for (size_t chunk = static_cast<size_t>(w); chunk < kChunks;
                 chunk += static_cast<size_t>(t))
                work(chunk, n * chunk / kChunks, n * (chunk + 1) / kChunks);
        });
    for (auto& th : pool) th.join();
}

// One chunk's sums. They are kept by key because a candidate then touches just two entries; the
// spreading over parameters is done once, after the chunks are added up.
struct Gradient {
    std::vector<double> own, theirs; // by key
    double loss = 0;
    Gradient() : own(kPointKeys), theirs(kPointKeys) {}
};

// The mean cross-entropy and its gradient by parameter.
double lossAndGradient(const Choices& c, const PolicyParams& p, int threads, PolicyParams& grad) {
    KeyScores k = keyScores(p);
    std::vector<Gradient> parts(kChunks);
    // Each chunk writes to its own entry of parts, so no lock is needed. The entries are added in
    // chunk order below, which keeps the floating-point result the same for any thread count.
    eachChunk(c.size(), threads, [&](size_t chunk, size_t from, size_t to) {
        Gradient& g = parts[chunk];
        std::vector<double> z;
        for (size_t i = from; i < to; ++i) {
            double top = scoresOf(c, k, i, z);
            // Must be read before the next loop, which overwrites the scores in z with their
            // exponentials.
            double mine = z[c.played[i]] - top;
            double sum = 0;
            // With the largest score subtracted, the largest exponential is 1: nothing overflows,
            // and sum is at least 1.
            for (double& v : z) sum += (v = std::exp(v - top));
            uint32_t base = c.start[i];
            // Minus the log of the played move's softmax probability. For scores 2 and 0 with the
            // second played, mine is -2 and sum is 1 + 0.135, so the loss is 0.127 + 2 = 2.127.
            g.loss += std::log(sum) - mine;
            for (size_t j = 0; j < z.size(); ++j) {
                // The derivative of the loss by this candidate's score: its probability, less 1
                // for the move played. In the example above that is 0.881 and -0.881; over a
                // position these add up to zero.
                double q = z[j] / sum - (j == c.played[i] ? 1 : 0);
                g.own[c.own[base + j]] += q;
                g.theirs[c.theirs[base + j]] += q;
            }
        }
    });
    // At least 1, so that an empty set gives a loss and gradient of zero instead of a division by
    // zero.
    const double n = static_cast<double>(std::max<size_t>(1, c.size()));
    double loss = 0;
    std::vector<double> own(kPointKeys), theirs(kPointKeys);
    for (const Gradient& g : parts) {
        loss += g.loss;
        for (size_t key = 0; key < own.size(); ++key) {
            own[key] += g.own[key];
            theirs[key] += g.theirs[key];
        }
    }
    grad.fill(0);
    const auto& classes = allClasses();
    // The chain rule from key scores to parameters, the mirror of keyScores: whatever parameter
    // that sum includes must receive the key's gradient here, or the fit would descend along a
    // wrong slope.
    for (size_t key = 0; key < own.size(); ++key) {
        const PointClasses& cl = classes[key];
        for (int side = 0; side < 2; ++side) {
            double g = (side == 0 ? own[key] : theirs[key]) / n;
            if (g == 0) continue;
            // A shape present in several directions gets the gradient once for each of them, just
            // as its weight is counted that often in the score.
            for (uint8_t s : cl.shape) grad[lineParam(side, s)] += g;
            grad[threatParam(side, cl.threat)] += g;
            grad[pairParam(side, cl.strongest, cl.second)] += g;
        }
    }
    return loss / n;
}

double dot(const PolicyParams& a, const PolicyParams& b) {
    double s = 0;
    for (size_t j = 0; j < a.size(); ++j) s += a[j] * b[j];
    return s;
}

} // namespace

// Appends one position to the flat arrays. The new entry of start is where its candidates end and
// the next position's begin, so positions can only be added whole. playedAt counts within keys,
// not within the flat arrays.
void Choices::add(const std::vector<std::pair<uint16_t, uint16_t>>& keys, size_t playedAt,
                  uint8_t playedStage) {
    for (auto [o, t] : keys) {
        own.push_back(o);
        theirs.push_back(t);
    }
    start.push_back(static_cast<uint32_t>(own.size()));
    played.push_back(static_cast<uint32_t>(playedAt));
    stage.push_back(playedStage);
}

// Replays the games and calls visit before the chosen move is placed, so the visitor sees the
// board the mover saw. Visits come in rising order of game and, within a game, of ply;
// labelledChoices depends on that. The board, generator and move list are reused from visit to
// visit, so a visitor must copy what it wants to keep.
void eachChoice(const std::vector<Game>& games, const ChoiceVisit& visit) {
    std::vector<mivo::ScoredMove> moves;
    for (size_t i = 0; i < games.size(); ++i) {
        const Game& g = games[i];
        mivo::Board b(g.size);
        mivo::MoveGen gen(b);
        for (size_t ply = 0; ply < g.moves.size(); ++ply) {
            mivo::Stone me = ply % 2 ? mivo::WHITE : mivo::BLACK;
            int p = mivo::pointIndex(g.moves[ply].x, g.moves[ply].y);
            // A move onto an occupied point ends the replay of this game; the positions before it
            // have been visited already.
            if (!b.empty(p)) break;
            if (static_cast<int>(ply) >= kFirstChosenPly && chooses(b, me)) {
                gen.node(me, moves, [](int) { return 0; });
                // moves.size() stands for "not found". A position whose played move isn't among
                // the candidates has no target to learn, and one with a single candidate has zero
                // loss whatever the weights; both are passed over.
                size_t played = moves.size();
                for (size_t j = 0; j < moves.size(); ++j)
                    if (moves[j].move == p) played = j;
                if (played < moves.size() && moves.size() > 1)
                    visit(i, static_cast<int>(ply), b, me, gen, moves, played);
            }
            b.place(p, me);
        }
    }
}

namespace {
// Stores a position as key pairs, the mover's key first. The stage recorded is that of the chosen
// move, so gen must still be at this position when this is called.
void addChoice(Choices& into, const mivo::Board& b, mivo::Stone me, const mivo::MoveGen& gen,
               const std::vector<mivo::ScoredMove>& moves, size_t played) {
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    keys.reserve(moves.size());
    for (const mivo::ScoredMove& m : moves)
        keys.emplace_back(keyOf(b, m.move, me), keyOf(b, m.move, mivo::other(me)));
    into.add(keys, played, gen.stageOf(moves[played].move, me));
}
} // namespace

// Whole games go to one side of the split. Neighbouring positions of a game are much alike, and
// dividing them between training and held-out data would make the held-out figures look better
// than they are.
ChoiceSet choicesOf(const std::vector<Game>& games, uint64_t seed, unsigned heldOutOneIn) {
    ChoiceSet set;
    set.games = games.size();
    eachChoice(games,
               [&](size_t game, int, const mivo::Board& b, mivo::Stone me, const mivo::MoveGen& gen,
                   const std::vector<mivo::ScoredMove>& moves, size_t played) {
                   addChoice(heldOutGame(seed, game, heldOutOneIn) ? set.heldOut : set.train, b, me,
                             gen, moves, played);
               });
    return set;
}

// Gives the form parseLabel reads, such as "12 30 7,8" for game 12, ply 30 and the point 7,8.
std::string labelLine(const Label& l) {
    return std::to_string(l.game) + ' ' + std::to_string(l.ply) + ' ' + std::to_string(l.move.x) +
           ',' + std::to_string(l.move.y);
}

namespace {
// A whole field of decimal digits, within limit.
bool number(const std::string& field, uint64_t limit, uint64_t& v) {
    // Twelve digits can't overflow 64 bits, so the limit can be checked after the loop. Leading
    // zeros count towards the twelve. On false, v may hold a partial value.
    if (field.empty() || field.size() > 12) return false;
    v = 0;
    for (char ch : field) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
        v = v * 10 + static_cast<uint64_t>(ch - '0');
    }
    return v <= limit;
}
} // namespace

// Text from a '#' on is dropped before the fields are read. l is written only on success. The
// point is checked against the largest board alone, since the game's own size isn't known here;
// labelledChoices checks it against the game.
bool parseLabel(const std::string& line, Label& l, std::string& error) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::string game, ply, move, rest;
    // The attempt to read a fourth field has to fail, or the line has too much on it.
    if (!(in >> game >> ply >> move) || (in >> rest))
        return error = "not three fields (game, ply, x,y)", false;
    uint64_t g = 0, p = 0, x = 0, y = 0;
    if (!number(game, UINT32_MAX, g)) return error = "a game that is no number: " + game, false;
    if (!number(ply, mivo::kMaxSize * mivo::kMaxSize, p))
        return error = "a ply that is no stone count: " + ply, false;
    size_t comma = move.find(',');
    if (comma == std::string::npos || !number(move.substr(0, comma), mivo::kMaxSize - 1, x) ||
        !number(move.substr(comma + 1), mivo::kMaxSize - 1, y))
        return error = "a move that is no point: " + move, false;
    l = Label{g, static_cast<int>(p), {static_cast<int>(x), static_cast<int>(y)}};
    return true;
}

// Blank and comment lines are skipped but still counted, so that the number in an error is the
// line's place in the file.
std::vector<Label> readLabels(std::istream& in) {
    std::vector<Label> labels;
    std::string line, error;
    for (int n = 1; std::getline(in, line); ++n) {
        size_t text = line.find_first_not_of(" \t\r");
        if (text == std::string::npos || line[text] == '#') continue;
        Label l;
        if (!parseLabel(line, l, error))
            throw std::runtime_error("line " + std::to_string(n) + ": " + error);
        labels.push_back(l);
    }
    return labels;
}

// Labels are joined in the order of the paths and their game numbers are left as they are: they
// must already count over the whole list of games, not start again with each file.
std::vector<Label> readLabelFiles(const std::vector<std::string>& paths) {
    std::vector<Label> labels;
    for (const std::string& path : paths) {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read " + path);
        try {
            for (const Label& l : readLabels(in)) labels.push_back(l);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(path + ": " + e.what());
        }
    }
    return labels;
}

// Draws from the positions eachChoice visits, because labelledChoices accepts labels at no others.
// The draw looks at seed, game and ply but not at part, so the parts together give just what a
// single run would. every and parts must not be zero, as both are divisors.
std::vector<Label> labelTargets(const std::vector<Game>& games, uint64_t seed, unsigned every,
                                unsigned part, unsigned parts) {
    std::vector<Label> out;
    eachChoice(games, [&](size_t game, int ply, const mivo::Board&, mivo::Stone,
                          const mivo::MoveGen&, const std::vector<mivo::ScoredMove>&, size_t) {
        if (game % parts != part) return;
        // The ply takes the low ten bits and the game those above, so plies below 1024 give each
        // position its own number: game 3 at ply 5 is 3 * 1024 + 5 = 3077.
        uint64_t state = seed * 0xD6E8FEB86659FD93ull ^ (game << 10 | static_cast<uint64_t>(ply));
        if (mivo::splitmix(state) % every != 0) return;
        // The move filled in here is the one played in the game; deepLabel puts the search's move
        // in its place.
        out.push_back({game, ply, games[game].moves[static_cast<size_t>(ply)]});
    });
    return out;
}

namespace {

// Sets up the position after the first stones moves of g and searches it. The caller must see to
// it that stones is no more than the game's length, since the moves are indexed unchecked.
mivo::Choice searchAt(mivo::Engine& engine, const Game& g, int stones, uint64_t nodes) {
    // One engine for all: a fresh one a position would pay for its hash table's
    // pages again each time.
    engine.setDimension(g.size + 2);
    // Comes before each replay, so that a position is searched afresh and not helped by what was
    // found at the one before.
    engine.forget();
    bool whiteToMove = stones % 2 != 0;
    for (int ply = 0; ply < stones; ++ply) {
        Point p = g.moves[static_cast<size_t>(ply)];
        // The last argument is true for stones of the side to move. With 3 stones white is to
        // move, so it is false for plies 0 and 2 and true for ply 1.
        if (!engine.place(p.x, p.y, (ply % 2 != 0) == whiteToMove))
            throw std::runtime_error("a game repeats a point");
    }
    mivo::Limits limits;
    limits.maxNodes = nodes;
    return engine.choose(limits);
}

} // namespace

// Keeps the target's game and ply and replaces only the move. Without a move there is no label to
// write, so that is an error here, whereas rescored records it as a missing score.
Label deepLabel(mivo::Engine& engine, const Game& g, const Label& target, uint64_t nodes) {
    mivo::Choice c = searchAt(engine, g, target.ply, nodes);
    if (c.x < 0) throw std::runtime_error("the engine gave no move");
    Label out = target;
    out.move = {c.x, c.y};
    return out;
}

// Leaves g alone and returns a copy whose old scores are replaced, one for each entry of sampled
// and in the same order. A count equal to the game's length is allowed: it is the position after
// the last move.
Game rescored(mivo::Engine& engine, const Game& g, uint64_t nodes) {
    Game out = g;
    out.scores.clear();
    for (int stones : g.sampled) {
        if (stones > static_cast<int>(g.moves.size()))
            throw std::runtime_error("a sampled position past the game's end");
        mivo::Choice c = searchAt(engine, g, stones, nodes);
        out.scores.push_back(c.x < 0 ? kNoScore : c.score);
    }
    return out;
}

// Like choicesOf, but with the labels' moves as the targets and only at the labelled positions.
// The labels are sorted into the order of eachChoice's visits, and one pass matches the two lists;
// a label that can't be used throws instead of being dropped.
ChoiceSet labelledChoices(const std::vector<Game>& games, const std::vector<Label>& labels,
                          uint64_t seed, unsigned heldOutOneIn) {
    std::vector<Label> sorted = labels;
    std::sort(sorted.begin(), sorted.end(), [](const Label& a, const Label& b) {
        return a.game != b.game ? a.game < b.game : a.ply < b.ply;
    });
    auto where = [](const Label& l) {
        return "the label of game " + std::to_string(l.game) + " at ply " + std::to_string(l.ply);
    };
    // These checks run before the replay. Sorting has put labels of the same position next to each
    // other, so comparing neighbours finds a duplicate.
    for (size_t i = 0; i < sorted.size(); ++i) {
        const Label& l = sorted[i];
        if (l.game >= games.size())
            throw std::runtime_error(where(l) + ": there are " + std::to_string(games.size()) +
                                     " games");
        if (l.ply >= static_cast<int>(games[l.game].moves.size()))
            throw std::runtime_error(where(l) + ": the game ends before it");
        if (i && sorted[i - 1].game == l.game && sorted[i - 1].ply == l.ply)
            throw std::runtime_error(where(l) + ": a second label there");
    }
    ChoiceSet set;
    set.games = games.size();
    size_t next = 0;
    eachChoice(games, [&](size_t game, int ply, const mivo::Board& b, mivo::Stone me,
                          const mivo::MoveGen& gen, const std::vector<mivo::ScoredMove>& moves,
                          size_t) {
        if (next >= sorted.size()) return;
        const Label& l = sorted[next];
        // The visits have gone past the label without stopping at it, so its position was filtered
        // out. A label at ply 7, where the visits go from ply 5 to ply 9, is reported at ply 9.
        if (l.game < game || (l.game == game && l.ply < ply))
            throw std::runtime_error(where(l) + ": not a position where the side to move chose");
        if (l.game != game || l.ply != ply) return;
        ++next;
        int p = mivo::pointIndex(l.move.x, l.move.y);
        size_t at = moves.size();
        // The label may name a point that exists only on a larger board; such a point is not
        // looked up and counts as no candidate.
        if (l.move.x < b.size() && l.move.y < b.size())
            for (size_t j = 0; j < moves.size(); ++j)
                if (moves[j].move == p) at = j;
        if (at == moves.size())
            throw std::runtime_error(where(l) + ": " + std::to_string(l.move.x) + "," +
                                     std::to_string(l.move.y) + " is not one of its candidates");
        // The split depends on seed and game as in choicesOf, so with the same arguments a game
        // held out there is held out here too.
        addChoice(heldOutGame(seed, game, heldOutOneIn) ? set.heldOut : set.train, b, me, gen,
                  moves, at);
    });
    // Labels after the last visited position never meet the check inside the visit, so they are
    // caught here.
    if (next < sorted.size())
        throw std::runtime_error(where(sorted[next]) +
                                 ": not a position where the side to move chose");
    return set;
}

// Sums the parameters once for each key: its threat, its pair and its four line shapes. Scoring a
// candidate then takes two look-ups. A change to this sum needs the same change in
// lossAndGradient.
KeyScores keyScores(const PolicyParams& p) {
    KeyScores k{std::vector<double>(kPointKeys), std::vector<double>(kPointKeys)};
    const auto& classes = allClasses();
    for (size_t key = 0; key < classes.size(); ++key) {
        const PointClasses& cl = classes[key];
        for (int side = 0; side < 2; ++side) {
            double v =
                p[threatParam(side, cl.threat)] + p[pairParam(side, cl.strongest, cl.second)];
            for (uint8_t s : cl.shape) v += p[lineParam(side, s)];
            (side == 0 ? k.own : k.theirs)[key] = v;
        }
    }
    return k;
}

// Turns the engine's ordering values into softmax scores, so that they can be measured like a
// fitted policy. A higher temperature brings the scores closer together and the probabilities
// nearer to equal; it must not be zero.
KeyScores orderScores(const mivo::eval::Weights& w, const mivo::SearchSettings& s,
                      double temperature) {
    KeyScores k{std::vector<double>(kPointKeys), std::vector<double>(kPointKeys)};
    for (int key = 0; key < kPointKeys; ++key) {
        int order = std::clamp(mivo::eval::valueOrder(w, key), -32000, 32000);
        k.own[static_cast<size_t>(key)] = order * s.orderOwn / temperature;
        k.theirs[static_cast<size_t>(key)] = order * s.orderTheirs / temperature;
    }
    return k;
}

// Mixes scores, not probabilities: a quarter share of a score 4 with a score 0 gives 1. A share of
// 1 gives a back and 0 gives b. Both must be on the same scale for the share to mean anything.
KeyScores blend(const KeyScores& a, const KeyScores& b, double shareOfA) {
    KeyScores k = a;
    for (size_t key = 0; key < k.own.size(); ++key) {
        k.own[key] = shareOfA * a.own[key] + (1 - shareOfA) * b.own[key];
        k.theirs[key] = shareOfA * a.theirs[key] + (1 - shareOfA) * b.theirs[key];
    }
    return k;
}

namespace {
// One position's candidates' scores z, their largest top, the move played.
void addChoice(PolicyStats& s, const std::vector<double>& z, double top, size_t played) {
    // z still holds plain scores here, so the loss is log(sum) + top - mine, the same quantity
    // that lossAndGradient adds up.
    double sum = 0;
    for (double v : z) sum += std::exp(v - top);
    double mine = z[played];
    s.crossEntropy += std::log(sum) + top - mine;
    // The rank is the number of candidates ahead of the chosen one, with ties going to the earlier
    // in the list. For scores 3, 5, 3 and the last one chosen the rank is 2: within the top three
    // but not first.
    size_t rank = 0;
    for (size_t j = 0; j < z.size(); ++j)
        if (z[j] > mine || (z[j] == mine && j < played)) ++rank;
    s.top1 += rank < 1;
    s.top3 += rank < 3;
    s.candidates += static_cast<double>(z.size());
}

// Turns the sums into means and leaves positions as the count. With no positions the means stay
// zero.
PolicyStats averaged(PolicyStats s) {
    double n = static_cast<double>(std::max<size_t>(1, s.positions));
    s.crossEntropy /= n;
    s.top1 /= n;
    s.top3 /= n;
    s.candidates /= n;
    return s;
}
} // namespace

// With a stage given, only positions whose chosen move has that stage are counted, and the means
// are over those alone.
PolicyStats evaluate(const Choices& c, const KeyScores& k, int stage) {
    PolicyStats s;
    std::vector<double> z;
    for (size_t i = 0; i < c.size(); ++i) {
        if (stage != kEveryStage && c.stage[i] != stage) continue;
        ++s.positions;
        double top = scoresOf(c, k, i, z);
        addChoice(s, z, top, c.played[i]);
    }
    return averaged(s);
}

// Decides which table scores a candidate: the policy only when the threats of both sides lie
// strictly below the bound for from. One strong threat, whoever's it is, leaves the candidate to
// the value ordering.
bool splitByPolicy(uint16_t own, uint16_t theirs, int from) {
    const auto& classes = allClasses();
    mivo::Threat below = mivo::stageBelow(from);
    return classes[own].threat < below && classes[theirs].threat < below;
}

namespace {
// Position i's split scores into z, and which candidates the policy scored.
double splitScoresOf(const Choices& c, const KeyScores& value, const KeyScores& policy, Split split,
                     size_t i, std::vector<double>& z, std::vector<char>& byPolicy) {
    z.clear();
    byPolicy.clear();
    double top = -1e300;
    for (uint32_t j = c.start[i]; j < c.start[i + 1]; ++j) {
        bool p = splitByPolicy(c.own[j], c.theirs[j], split.from);
        byPolicy.push_back(p);
        // Both kinds of candidate compete in one softmax, so scale and offset bring the policy's
        // sum onto the value's footing. With scale 2 and offset 1, a policy sum of 0.5 becomes 2.
        z.push_back(p ? split.scale * (policy.own[c.own[j]] + policy.theirs[c.theirs[j]]) +
                            split.offset
                      : value.own[c.own[j]] + value.theirs[c.theirs[j]]);
        top = std::max(top, z.back());
    }
    return top;
}
} // namespace

// Gives the same figures as evaluate, so a split can be compared directly with either table used
// alone. Both tables should be in softmax units, such as orderScores gives after its division by
// the temperature.
PolicyStats evaluateSplit(const Choices& c, const KeyScores& value, const KeyScores& policy,
                          Split split, int stage) {
    PolicyStats s;
    std::vector<double> z;
    std::vector<char> byPolicy;
    for (size_t i = 0; i < c.size(); ++i) {
        if (stage != kEveryStage && c.stage[i] != stage) continue;
        ++s.positions;
        double top = splitScoresOf(c, value, policy, split, i, z, byPolicy);
        addChoice(s, z, top, c.played[i]);
    }
    return averaged(s);
}

// The offset that gives the policy-scored candidates the same mean score as the value table gives
// them, which is also the least-squares choice at this scale. Differences of 4 and 2 give 3. The
// mean is over candidates, so positions with many of them weigh more. If the policy scores none,
// the offset is 0.
double splitOffset(const Choices& c, const KeyScores& value, const KeyScores& policy, double scale,
                   int from) {
    double sum = 0;
    size_t n = 0;
    for (size_t j = 0; j < c.own.size(); ++j)
        if (splitByPolicy(c.own[j], c.theirs[j], from)) {
            sum += value.own[c.own[j]] + value.theirs[c.theirs[j]] -
                   scale * (policy.own[c.own[j]] + policy.theirs[c.theirs[j]]);
            ++n;
        }
    return n ? sum / static_cast<double>(n) : 0;
}

// Measures how often the split lets a policy-scored candidate overtake a value-scored one that the
// value table had ahead of it. pairs becomes the share of such pairs that changed order, positions
// the share of positions with such a pair in which at least one did.
Jumps splitJumps(const Choices& c, const KeyScores& value, const KeyScores& policy, Split split) {
    Jumps out;
    double pairs = 0, positions = 0;
    std::vector<double> z, was;
    std::vector<char> byPolicy;
    for (size_t i = 0; i < c.size(); ++i) {
        splitScoresOf(c, value, policy, split, i, z, byPolicy);
        was.clear();
        for (uint32_t j = c.start[i]; j < c.start[i + 1]; ++j)
            was.push_back(value.own[c.own[j]] + value.theirs[c.theirs[j]]);
        bool any = false, anyJump = false;
        for (size_t a = 0; a < z.size(); ++a) {
            if (byPolicy[a]) continue;
            for (size_t b = 0; b < z.size(); ++b) {
                // Candidate a keeps its value score under the split, so only b can move. With a at
                // 4 and b at 3, b jumps if its split score is 4.5, but not at exactly 4.
                if (!byPolicy[b] || was[b] >= was[a]) continue;
                any = true;
                pairs += 1;
                if (z[b] > z[a]) out.pairs += 1, anyJump = true;
            }
        }
        positions += any;
        out.positions += anyJump;
    }
    // Where no pair qualified both counts are zero, and dividing by at least 1 keeps the shares at
    // zero.
    out.pairs /= std::max(1.0, pairs);
    out.positions /= std::max(1.0, positions);
    return out;
}

// The standard deviation of the scores within a position, averaged over positions; scores 1 and 3
// give 1. A constant added to a whole position changes nothing, just as it changes nothing in the
// softmax, so this compares the scales of two tables. Each position needs at least one candidate,
// and eachChoice visits only those with two or more.
double spread(const Choices& c, const KeyScores& k) {
    double total = 0;
    std::vector<double> z;
    for (size_t i = 0; i < c.size(); ++i) {
        scoresOf(c, k, i, z);
        double mean = 0, square = 0;
        for (double v : z) mean += v;
        mean /= static_cast<double>(z.size());
        for (double v : z) square += (v - mean) * (v - mean);
        total += std::sqrt(square / static_cast<double>(z.size()));
    }
    return c.size() ? total / static_cast<double>(c.size()) : 0;
}

// Golden-section search on the logarithm of the temperature, from 1 to 100000. The cross-entropy
// is convex in 1/temperature, so it has a single valley and comparing two inner points tells which
// end to drop. Forty steps shrink the interval from 11.5 to about 5e-8. A best value outside the
// range comes out next to its edge.
double bestTemperature(const Choices& c, const mivo::eval::Weights& w,
                       const mivo::SearchSettings& s) {
    double lo = std::log(1.0), hi = std::log(1e5);
    const double g = (std::sqrt(5.0) - 1) / 2;
    auto loss = [&](double logT) {
        return evaluate(c, orderScores(w, s, std::exp(logT))).crossEntropy;
    };
    for (int i = 0; i < 40; ++i) {
        double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (loss(a) < loss(b))
            hi = b;
        else
            lo = a;
    }
    return std::exp((lo + hi) / 2);
}

// Minimises the mean cross-entropy plus ridge * |x|^2 / 2 by L-BFGS, starting from zero. The
// parameters overlap, since a key's pair is made of its line shapes, so the data alone leaves some
// directions undetermined; the ridge settles them by pulling towards zero.
PolicyParams fitPolicy(const Choices& c, double ridge, int threads, int iterations) {
    PolicyParams x{}, g{};
    auto objective = [&](const PolicyParams& at, PolicyParams& grad) {
        double f = lossAndGradient(c, at, threads, grad) + ridge * dot(at, at) / 2;
        for (size_t j = 0; j < at.size(); ++j) grad[j] += ridge * at[j];
        return f;
    };
    // From here on f and g are the value and gradient at x. The three are replaced together after
    // an accepted step.
    double f = objective(x, g);
    constexpr size_t kMemory = 10;
    std::deque<std::pair<PolicyParams, PolicyParams>> history; // (step, change of gradient)
    for (int it = 0; it < iterations; ++it) {
        // The two-loop recursion: d = -H g.
        PolicyParams d = g;
        std::vector<double> alpha(history.size());
        // Newest pair to oldest here, oldest to newest in the loop after the scaling; the
        // recursion gives the right product only in that order. The divisions are sound because a
        // pair is stored only when dot(s, y) is positive.
        for (size_t m = history.size(); m-- > 0;) {
            const auto& [s, y] = history[m];
            alpha[m] = dot(s, d) / dot(y, s);
            for (size_t j = 0; j < d.size(); ++j) d[j] -= alpha[m] * y[j];
        }
        // The first guess at the inverse curvature. Without history it makes the first trial step
        // one unit long, so a gradient of length 4 is scaled by 1/4; later the newest pair
        // supplies it. The 1e-300 covers a gradient of zero.
        double gamma = history.empty() ? 1 / std::sqrt(std::max(dot(g, g), 1e-300))
                                       : dot(history.back().first, history.back().second) /
                                             dot(history.back().second, history.back().second);
        for (double& v : d) v *= gamma;
        for (size_t m = 0; m < history.size(); ++m) {
            const auto& [s, y] = history[m];
            double beta = dot(y, d) / dot(y, s);
            for (size_t j = 0; j < d.size(); ++j) d[j] += s[j] * (alpha[m] - beta);
        }
        for (double& v : d) v = -v;
        double slope = dot(g, d);
        // Written as a negation so that a NaN stops the loop as well. A zero gradient also ends
        // here, with a slope of 0.
        if (!(slope < 0)) break;
        // Backtracking to the Armijo condition.
        double t = 1, fNext = f;
        PolicyParams xNext{}, gNext{};
        bool fell = false;
        for (int tries = 0; tries < 40; ++tries, t /= 2) {
            for (size_t j = 0; j < x.size(); ++j) xNext[j] = x[j] + t * d[j];
            fNext = objective(xNext, gNext);
            // The fall must be at least a ten-thousandth of what the slope promises for this step.
            // On success gNext already is the gradient at xNext, so no further evaluation is
            // needed.
            if (fNext <= f + 1e-4 * t * slope) {
                fell = true;
                break;
            }
        }
        // Forty halvings found no sufficient fall; x is still the last accepted point and is
        // returned.
        if (!fell) break;
        PolicyParams s, y;
        for (size_t j = 0; j < x.size(); ++j) {
            s[j] = xNext[j] - x[j];
            y[j] = gNext[j] - g[j];
        }
        // Pairs without positive curvature are left out. Each stored pair then keeps the
        // approximate inverse Hessian positive definite, which is what makes d point downhill.
        if (dot(s, y) > 1e-20) {
            history.emplace_back(s, y);
            if (history.size() > kMemory) history.pop_front();
        }
        // Has to be worked out before f is overwritten below.
        bool settled = f - fNext < 1e-10;
        x = xNext;
        g = gNext;
        f = fNext;
        if (settled) break;
    }
    return x;
}

// Converts the fitted scores to the engine's integers, kPolicyUnit to a nat. orderPerNat isn't
// fitted here and is passed through.
mivo::eval::Policy policyOf(const PolicyParams& p, int32_t orderPerNat) {
    using mivo::eval::kPolicyUnit;
    mivo::eval::Policy out{};
    auto rounded = [](double v) {
        // Clamped before the narrowing to 32 bits: a scaled value of 2500000 is stored as 1000000.
        return static_cast<int32_t>(std::clamp(std::lround(v * kPolicyUnit), -1000000L, 1000000L));
    };
    for (int side = 0; side < 2; ++side) {
        for (int s = 0; s < S_COUNT; ++s) out.line[side][s] = rounded(p[lineParam(side, s)]);
        for (int t = 0; t < T_COUNT; ++t) out.threat[side][t] = rounded(p[threatParam(side, t)]);
        for (int a = 0; a < S_COUNT; ++a)
            for (int b = 0; b < S_COUNT; ++b)
                out.pair[side][a][b] = rounded(p[pairParam(side, a, b)]);
    }
    out.orderPerNat = orderPerNat;
    return out;
}

// The inverse of policyOf up to rounding and clamping. orderPerNat has no parameter and is left
// out, so a caller going there and back must carry it along.
PolicyParams paramsOf(const mivo::eval::Policy& p) {
    using mivo::eval::kPolicyUnit;
    PolicyParams out{};
    for (int side = 0; side < 2; ++side) {
        for (int s = 0; s < S_COUNT; ++s)
            out[lineParam(side, s)] = p.line[side][s] / double{kPolicyUnit};
        for (int t = 0; t < T_COUNT; ++t)
            out[threatParam(side, t)] = p.threat[side][t] / double{kPolicyUnit};
        for (int a = 0; a < S_COUNT; ++a)
            for (int b = 0; b < S_COUNT; ++b)
                out[pairParam(side, a, b)] = p.pair[side][a][b] / double{kPolicyUnit};
    }
    return out;
}

namespace {

std::string row(const int32_t* v, int n) {
    return sourceRow(v, n);
}

} // namespace

// The numbers are written in the order lines, threats, pairs, orderPerNat, side 0 before side 1 in
// each, and readPolicySource takes them back by position alone. A change of order or of the text
// "kPolicy = {" must be made in both.
std::string policySource(const mivo::eval::Policy& p, const std::string& header) {
    std::ostringstream out;
    std::istringstream lines(header);
    std::string line;
    // Long report lines wrapped within the column limit, the rest indented.
    constexpr size_t kWidth = 96;
    while (std::getline(lines, line)) {
        std::string prefix = "// ";
        while (prefix.size() + line.size() > kWidth) {
            // Cuts at the last space that keeps the output within kWidth: after "// " a cut at
            // index 93 gives exactly 96 characters. A stretch with no usable space is left long
            // rather than broken inside a word.
            size_t cut = line.rfind(' ', kWidth - prefix.size());
            if (cut == std::string::npos || cut == 0) break;
            out << prefix << line.substr(0, cut) << '\n';
            line = line.substr(cut + 1);
            prefix = "//   ";
        }
        out << prefix << line << '\n';
    }
    out << "#include \"eval.h\"\n\nnamespace mivo::eval {\n\n// clang-format off\n"
        << "const Policy kPolicy = {\n"
        << "    // line shapes: none, B1, F1, B2, B2X, F2, F2X, B3, B3X, F3, F3X, B4, B4X, F4, F5\n"
        << "    {" << row(p.line[0], S_COUNT) << ",  // a stone of the side to move there\n"
        << "     " << row(p.line[1], S_COUNT) << "}, // one of the opponent's\n"
        << "    // threats: none, F3, F3B3, F3X2, B4, B4PLUS, B4F3, FLEX4, FIVE\n"
        << "    {" << row(p.threat[0], T_COUNT) << ",\n"
        << "     " << row(p.threat[1], T_COUNT) << "},\n"
        << "    // pairs: [the strongest line shape][the second], as above\n"
        << "    {";
    for (int side = 0; side < 2; ++side) {
        out << (side ? "\n     {" : "{");
        for (int a = 0; a < S_COUNT; ++a)
            out << (a ? ",\n      " : "") << row(p.pair[side][a], S_COUNT);
        out << "}" << (side ? "}," : ",");
    }
    out << "\n    " << p.orderPerNat << ", // order units a nat\n"
        << "};\n// clang-format on\n\n} // namespace mivo::eval\n";
    return out.str();
}

// Collects the integers between "kPolicy = {" and the closing semicolon, paying no heed to braces
// and commas. p is untouched when the result is false.
bool readPolicySource(const std::string& text, mivo::eval::Policy& p) {
    size_t at = text.find("kPolicy = {");
    if (at == std::string::npos) return false;
    std::vector<long> numbers;
    for (size_t i = at; i < text.size();) {
        // Comments have to be skipped, because labels in them such as B1 and F3 contain digits
        // that would be taken for values.
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
        } else if (std::isdigit(static_cast<unsigned char>(text[i])) ||
                   (text[i] == '-' && i + 1 < text.size() &&
                    std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            // The branch is entered only at a digit or at a minus sign before one, so strtol
            // consumes at least one character and the loop moves on.
            char* end = nullptr;
            numbers.push_back(std::strtol(text.c_str() + i, &end, 10));
            i = static_cast<size_t>(end - text.c_str());
        } else if (text[i] == ';') {
            break;
        } else {
            ++i;
        }
    }
    constexpr size_t kCount = 2 * kPolicySide + 1;
    // The exact count is required before anything is stored. A table written for other numbers of
    // shapes or threats is refused here instead of being read into the wrong places.
    if (numbers.size() != kCount) return false;
    size_t n = 0;
    // Hands out the numbers in file order, so the loops below must keep the order in which
    // policySource writes.
    auto next = [&] { return static_cast<int32_t>(numbers[n++]); };
    for (auto& side : p.line)
        for (int32_t& v : side) v = next();
    for (auto& side : p.threat)
        for (int32_t& v : side) v = next();
    for (auto& side : p.pair)
        for (auto& r : side)
            for (int32_t& v : r) v = next();
    p.orderPerNat = next();
    return true;
}

} // namespace tune
