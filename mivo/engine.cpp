/*
 * Plays one side of a game: it keeps the board, the position keys and the record of its own moves
 * in step, picks moves, and files a lesson when the game is decided. choose restarts the budget
 * shared by the threat solver and the search, and leaves the board as it found it. The place that
 * follows, with own set, compares the stone with last_ to tell whether the engine picked it. What
 * judgeGame files in learned_ steers later choices through avoided, wonBefore and lineMoves, all
 * looked up by canonical position key.
 */
#include "engine.h"

#include <algorithm>

namespace mivo {

Engine::Engine() : threats_(board_, budget_), search_(board_, tt_, budget_) {}

const char* howName(How how) {
    static constexpr const char* kNames[] = {"none",      "centre",   "five",   "block",
                                             "open four", "vcf",      "vct",    "search",
                                             "hurry",     "fallback", "learned"};
    // The value of how is the index, so the names must keep the order of the enumeration; a value
    // past the end gives a question mark.
    auto i = static_cast<size_t>(how);
    return i < std::size(kNames) ? kNames[i] : "?";
}

void Engine::setDimension(int dimension) {
    // The dimension counts a border on both sides, so a 15x15 board comes as 17 and 7 to 22 are
    // accepted. A refused dimension leaves the board's old size in place, but hasBoard_ then
    // blocks choosing and judging.
    hasBoard_ = dimension >= kMinSize + 2 && dimension <= kMaxSize + 2;
    if (hasBoard_) board_.reset(dimension - 2);
    clear();
}

void Engine::clear() {
    if (hasBoard_) board_.reset(board_.size());
    tt_.clear();
    keys_.reset(board_.size());
    learned_.setPending(kNoEntry);
    judged_ = false;
    lastColour_ = EMPTY;
    last_ = {};
    record_.clear();
}

void Engine::forget() {
    clear();
    search_.forget();
}

bool Engine::place(int x, int y, bool own) {
    int n = size();
    if (x < 0 || y < 0 || x >= n || y >= n) return false;
    int p = pointIndex(x, y);
    if (!board_.empty(p)) return false;
    if (own) {
        // Compared before the stone goes down, because remember stored the hash of the position
        // without it. The same point in another position, or a move given from outside, counts as
        // not chosen, and the flags taken from last_ stay false.
        bool chosen = last_.point == p && last_.hash == board_.hash();
        Square folded = transform(keys_.firstCanonical(), {x, y}, n);
        // The record needs the key and stone count from before the move, so this must precede
        // board_.place and keys_.toggle. The point is stored folded as y * n + x: on a 15x15
        // board, folded x 3 and y 2 give 33.
        record_.add({keys_.canonical(), static_cast<uint16_t>(folded.y * n + folded.x),
                     board_.stones(), last_.score, chosen, chosen && last_.informed,
                     chosen && last_.forced, chosen && last_.cornered,
                     static_cast<uint8_t>(keys_.firstCanonical()), chosen && last_.replayed,
                     chosen && last_.fragile});
    }
    Stone c = own ? kOwn : kOpponent;
    board_.place(p, c);
    keys_.toggle(x, y, c);
    lastColour_ = c;
    return true;
}

Choice Engine::choose() {
    Limits limits;
    limits.timeMs = moveBudgetMs(time_, size() * size() - board_.stones());
    limits.wholeTurn = !matchLimited(time_);
    // A load of the learned data comes within the same move request.
    if (loadStarted_) {
        auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - *loadStarted_)
                         .count();
        // A 4870 ms budget after a 300 ms load leaves 4570. The floor of 1 also matters because
        // Budget::start reads a negative time as no limit at all. The reset below charges a load
        // to one move only.
        limits.timeMs = std::max<int64_t>(1, limits.timeMs - spent);
        loadStarted_.reset();
    }
    return choose(limits);
}

void Engine::beginLoad() {
    loadStarted_ = std::chrono::steady_clock::now();
    learned_.clear();
}

Choice Engine::choose(const Limits& limits) {
    Choice c;
    if (!hasBoard_ || board_.full()) return c;
    prepareTable();
    // Must come before decide, which reads budget_.stopped(): a flag left over from the last move
    // would skip the vct solver and the check against fours.
    budget_.start(limits.timeMs, limits.maxNodes);
    int stones = board_.stones();
    int move;
    std::vector<int> avoid;
    bool fragile = false;
    try {
        move = decide(limits, c, avoid, fragile);
    } catch (...) {
        // The search's own stones come off again before the failure goes on.
        while (board_.stones() > stones) board_.undo();
        throw;
    }
    c.x = pointX(move);
    c.y = pointY(move);
    // Moves found without a search bring no line of their own, so the line is given the move
    // itself and is never empty.
    if (c.pv.empty()) c.pv.push_back(move);
    c.selDepth = std::max(c.selDepth, c.depth);
    c.nodes = budget_.nodes();
    c.ms = budget_.elapsedMs();
    remember(c, move, avoid, fragile);
    return c;
}

void Engine::remember(const Choice& c, int move, const std::vector<int>& avoid, bool fragile) {
    // True when the move was played although it stood on the avoid list, which the choices made
    // before the search and the won moves rule out but the search's own result may not.
    bool cornered = std::find(avoid.begin(), avoid.end(), move) != avoid.end();
    last_ = {board_.hash(),         move,   c.score, c.how == How::Block, learnedLoaded, cornered,
             c.how == How::Learned, fragile};
}

Choice Engine::anyEmpty() const {
    Choice c;
    if (!hasBoard_) return c;
    // No search or budget is involved and last_ is not updated, so place does not take this point
    // for a chosen move unless it matches the previous choice.
    int p = MoveGen(board_).firstEmpty();
    if (p >= 0) {
        c.x = pointX(p);
        c.y = pointY(p);
        c.how = How::Fallback;
    }
    return c;
}

void Engine::prepareTable() {
    size_t others = processVirtualBytes();
    // The table's own bytes are taken out, or each resize would count the present table against
    // the next one. A process of 200 MiB with a 128 MiB table holds 72 besides it; under a 256 MiB
    // limit, with 20 in reserve, the table gets 164. An unknown size of 0 stays 0 instead of
    // wrapping.
    others = others > tt_.bytes() ? others - tt_.bytes() : 0;
    tt_.resize(hashBytesFor(memoryLimit_, others));
}

void Engine::prepare() {
    prepareTable();
    tt_.touch();
}

std::vector<int> Engine::avoided() {
    std::vector<int> points;
    if (!hasBoard_ || learned_.empty()) return points;
    int n = board_.size();
    uint8_t symmetries = keys_.canonicalSymmetries();
    for (const auto& [index, e] : learned_.lessons(keys_.canonical())) {
        if (!teaches(e, n)) continue;
        learned_.touch(index);
        // One stored point can stand for several on a symmetrical board: with a lone stone in the
        // centre, a lesson about a corner bars all four corners. Different symmetries can reach
        // the same point, so repeats are dropped below.
        for (int s = 0; s < kSymmetries; ++s) {
            if (!(symmetries >> s & 1)) continue;
            Square at = untransform(s, {e.kam % n, e.kam / n}, n);
            int p = pointIndex(at.x, at.y);
            if (board_.empty(p) && std::find(points.begin(), points.end(), p) == points.end())
                points.push_back(p);
        }
    }
    return points;
}

// The move that won most often from this position, or -1.
int Engine::wonBefore() {
    if (!hasBoard_ || learned_.empty()) return -1;
    int n = board_.size(), best = -1, bestWins = 0;
    for (const auto& [index, e] : learned_.lessons(keys_.canonical())) {
        // Only a strictly higher win count replaces the best, so the first of equals stays and an
        // entry with no wins is passed over. One symmetry is enough here, since one point to play
        // is wanted, not every equivalent.
        if (!wonWith(e, n) || e.hod <= bestWins) continue;
        Square at = untransform(keys_.firstCanonical(), {e.kam % n, e.kam / n}, n);
        int p = pointIndex(at.x, at.y);
        if (!board_.empty(p)) continue;
        learned_.touch(index);
        best = p;
        bestWins = e.hod;
    }
    return best;
}

// Our next moves of the lines kept with the entries of our recent moves, as far
// as this game has followed them, newest move first: of the won lines only the
// first, the move to play; of the lost lines all, the moves to avoid.
std::vector<int> Engine::lineMoves(bool won) {
    std::vector<int> points;
    if (!hasBoard_ || learned_.empty()) return points;
    int n = board_.size();
    int span = won ? kLineMoves : kLostLineMoves;
    const auto& moves = record_.moves();
    for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
        // Moves run from newest to oldest, so once one lies further back than the span, the rest
        // do too.
        if (board_.stones() - m->stones > span) break;
        for (const auto& [index, e] : learned_.lessons(m->key)) {
            // The lesson must be about the move really played from that position, not just about
            // the position.
            if (e.kam != m->kam || !(won ? wonWith(e, n) : teaches(e, n))) continue;
            int p = lineNext(board_, *m, won ? lineOf(e.w) : lostLineOf(e.w));
            if (p < 0) continue;
            learned_.touch(index);
            points.push_back(p);
            if (won) return points;
        }
    }
    return points;
}

// Wins and blocks that need no search.
int Engine::threatMove(Stone me, Choice& c) {
    // The order is the rule: completing our five ends the game, blocking theirs comes before an
    // open four, which would be too slow against it. The scores count plies to the win, 1 for the
    // five and 3 for the open four.
    Stone opp = other(me);
    MoveGen gen(board_);
    int p = gen.fivePoint(me);
    if (p >= 0) return c.how = How::Five, c.score = kWin - 1, p;
    p = gen.fivePoint(opp);
    if (p >= 0) return c.how = How::Block, p;
    p = gen.first(me, T_FLEX4);
    if (p >= 0) return c.how = How::OpenFour, c.score = kWin - 3, p;
    return -1;
}

int Engine::decide(const Limits& limits, Choice& c, std::vector<int>& avoid, bool& fragile) {
    if (board_.stones() == 0) {
        c.how = How::Centre;
        return pointIndex(board_.size() / 2, board_.size() / 2);
    }
    // Forced moves are returned before the avoid list is built, so no lesson can hold back a win
    // or a needed block.
    int p = threatMove(kOwn, c);
    if (p >= 0) return p;
    avoid = avoided();
    for (int m : lineMoves(false))
        if (std::find(avoid.begin(), avoid.end(), m) == avoid.end()) avoid.push_back(m);
    auto allowed = [&](int m) {
        return m >= 0 && std::find(avoid.begin(), avoid.end(), m) == avoid.end();
    };
    const SearchSettings& set = search_.settings();
    threats_.clearCache();
    // A node limit of 80000 gives each solver call 10000. Otherwise it is 100 nodes a millisecond,
    // 487000 for 4870 ms, with at least 2000 and a million when time is unlimited.
    uint64_t solverNodes = limits.maxNodes
                               ? limits.maxNodes / 8
                               : static_cast<uint64_t>(std::max<int64_t>(
                                     2000, limits.timeMs < 0 ? 1000000 : limits.timeMs * 100));
    p = threats_.vcf(kOwn, set.solverFours, solverNodes);
    if (allowed(p)) return c.how = How::Vcf, c.score = kMate, p;
    if (!budget_.stopped()) {
        p = threats_.vct(kOwn, set.solverThreats, solverNodes);
        if (allowed(p)) return c.how = How::Vct, c.score = kMate, p;
    }
    std::vector<int> doubtful;
    if (!budget_.stopped()) avoidLosingToFours(solverNodes, doubtful);
    int won = -1;
    std::vector<int> line = lineMoves(true);
    // A move that won from this very position goes before the next move of a won line; -1 fails
    // allowed, so a missing one drops out.
    for (int m : {wonBefore(), line.empty() ? -1 : line.front()})
        if (won < 0 && allowed(m) &&
            std::find(doubtful.begin(), doubtful.end(), m) == doubtful.end())
            won = m;
    auto share = [&](int num) {
        if (limits.timeMs < 0 || (limits.wholeTurn && set.wholeTurn)) return int64_t{-1};
        return limits.timeMs * num / set.softTimeDen;
    };
    // The depth from which the best move held, for the won line's rule.
    int held = -1, heldFrom = 0;
    auto watch = [&](const Iteration& it) {
        int best = it.pv.empty() ? -1 : it.pv.front();
        // A best move held from depth 8 to a last depth of 10 counts 10 - 8 + 1 = 3 iterations;
        // fewer than settledIterations makes the choice fragile.
        if (best != held) held = best, heldFrom = it.depth;
        if (limits.onIteration) limits.onIteration(it);
    };
    SearchRequest request{
        kOwn, limits.maxDepth, share(set.softTimeNum), share(set.unstableTimeNum), avoid, doubtful,
        watch};
    SearchOutcome out = search_.run(request);
    // A lone candidate is no choice that timing could change.
    fragile = out.depth > 0 &&
              (out.move != held || out.depth - heldFrom + 1 < kLessonTuning.settledIterations);
    // A move that won is still searched as it was when it won, so that the search
    // that follows the line meets the same hash table as then.
    if (won >= 0) return c.how = How::Learned, won;
    c.how = out.depth > 0 ? How::Search : How::Hurry;
    c.score = out.score;
    c.depth = out.depth;
    c.selDepth = out.selDepth;
    c.pv = out.pv;
    return out.move;
}

// When the opponent threatens a win by fours, the moves after which the threat
// still stands are left to the search only as a last resort.
void Engine::avoidLosingToFours(uint64_t solverNodes, std::vector<int>& avoid) {
    const SearchSettings& set = search_.settings();
    if (threats_.vcf(kOpponent, set.solverFours, solverNodes / 4) < 0) return;
    for (int m : search_.orderedCandidates(kOwn, -1, 0)) {
        board_.place(m, kOwn);
        bool stands = threats_.vcf(kOpponent, set.solverFours, set.defenceCheckNodes) >= 0;
        // Taken back before the budget is checked, so an early return leaves no trial stone. A
        // result cut short by the budget is dropped, while moves already listed stay.
        board_.undo();
        if (budget_.stopped()) return;
        if (stands) avoid.push_back(m);
    }
}

bool Engine::lost() const {
    if (board_.winner() == kOpponent) return true;
    // With our stone the last one down, the opponent is to move and has a point that makes five,
    // so the game counts as lost before that stone is seen.
    return board_.winner() == EMPTY && lastColour_ == kOwn && board_.hasThreat(kOpponent, T_FIVE);
}

void Engine::judgeGame() {
    if (judged_ || !hasBoard_) return;
    // Set even if neither side has won yet, so call this only once the game is over: later calls
    // do nothing until clear.
    judged_ = true;
    int n = board_.size();
    if (board_.winner() == kOwn) {
        int i = record_.nextOfLine(learned_, n);
        if (i < 0) return;
        const OwnMove& m = record_.moves()[static_cast<size_t>(i)];
        // Wins go through recordLoss too; the flag in the last byte, which also carries the board
        // size, tells them apart.
        learned_.recordLoss(m.key, m.kam, lineWord(m.stones, lineAfter(board_, m)),
                            static_cast<uint8_t>(kWonFlag | kFoldedFlag | n));
        return;
    }
    if (!lost()) return;
    Verdict v = record_.judge(board_, threats_, budget_, learned_);
    if (v.move < 0) return;
    const auto& moves = record_.moves();
    const OwnMove& m = moves[static_cast<size_t>(v.move)];
    // Our moves played after the blamed one: with 12 recorded and index 8 blamed, 3.
    int after = static_cast<int>(moves.size()) - 1 - v.move;
    learned_.recordLoss(m.key, m.kam, blameWord(m, v.blame, after, lineAfter(board_, m)),
                        static_cast<uint8_t>(kLostFlag | kFoldedFlag | n));
}

} // namespace mivo
