/*
 * Finds a move by iterative deepening over a principal variation search. run() orders the root
 * moves, aspirationSearch() repeats rootIteration() with wider windows until the score falls
 * inside, negamax() searches below the root, and quiesce() plays out fours at the horizon. Nodes
 * share the board, side_ and arrays indexed by ply, so each play() is undone before the score is
 * used. Once the budget has stopped, a returned score means nothing: callers test stopped() before
 * they use or store it.
 */
#include "search.h"

#include "history.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace mivo {

namespace {

// A win loses a point for each ply it takes, so the quicker win scores higher and the slower loss
// is preferred.
int winIn(int ply) {
    return kWin - ply;
}
// Mate scores count from the root in the search but from the node in the table, where one position
// is met at several plies. A win at ply 7 seen from ply 4 is kWin - 7, stored as kWin - 3; read
// back at ply 6 it becomes kWin - 9.
int toTable(int v, int ply) {
    return v >= kMate ? v + ply : v <= -kMate ? v - ply : v;
}
int fromTable(int v, int ply) {
    return v >= kMate ? v - ply : v <= -kMate ? v + ply : v;
}

// The quiescence search's entries lie below every depth of the main search, so
// that only the quiescence search takes its cuts from them.
constexpr int kQuiesceDepth = -100;

// n / d rounded half away from zero, as lround would give it of the quotient in
// doubles, at a fraction of the cost: a search's setup rounds 100k of them.
constexpr int64_t roundedRatio(int64_t n, int64_t d) {
    // Needs a positive d. Division truncates toward zero, so a negative n is turned over first: -7
    // / 2 gives -((1 + 7) / 2) = -4.
    return n >= 0 ? (n + d / 2) / d : -((d / 2 - n) / d);
}

} // namespace

// The lists are one a ply, so that a child cannot overwrite the moves its parent is still going
// through.
Search::Search(Board& board, TranspositionTable& tt, Budget& budget)
    : board_(board), gen_(board), tt_(tt), budget_(budget), lists_(kMaxPly + 2),
      quietsTried_(kMaxPly + 2), movesTried_(kMaxPly + 2) {
    configure(SearchSettings{});
}

// Leaves the transposition table and the killers alone; run() resets the killers itself.
void Search::forget() {
    for (auto& side : history_) std::fill(std::begin(side), std::end(side), 0);
    replies_.forget();
    followUps_.forget();
    correction_.forget();
}

namespace {

// The policy's order by point key for a scale and offset: the same for every
// search with the two settings, so that a new engine shares the last one's.
std::shared_ptr<const std::vector<int16_t>> policyOrderFor(int perNat, int offset) {
    // The side to move's half comes first, the opponent's after kPointKeys; generate() adds one
    // entry of each.
    static const std::vector<int16_t> kRaw = [] {
        std::vector<int16_t> raw(2 * kPointKeys);
        for (int side = 0; side < 2; ++side)
            for (int key = 0; key < kPointKeys; ++key)
                raw[static_cast<size_t>(side * kPointKeys + key)] = static_cast<int16_t>(
                    eval::policyValue(eval::kPolicy, static_cast<eval::PolicySide>(side), key));
        return raw;
    }();
    // The last table is shared between searches, so making and replacing it is locked. A search
    // that holds an older one keeps it alive through its own pointer.
    static std::mutex lock;
    static std::shared_ptr<const std::vector<int16_t>> last;
    static int lastPerNat = 0, lastOffset = 0;
    std::lock_guard<std::mutex> held(lock);
    if (last && lastPerNat == perNat && lastOffset == offset) return last;
    static_assert(eval::kPolicyUnit % 2 == 0, "the half a unit is whole");
    std::vector<int16_t> order(kRaw.size());
    for (size_t i = 0; i < kRaw.size(); ++i) {
        int64_t v = roundedRatio(int64_t{kRaw[i]} * perNat, eval::kPolicyUnit);
        // The offset goes into the first half alone, so a point's sum contains it once.
        if (i < static_cast<size_t>(kPointKeys)) v += offset;
        order[i] = static_cast<int16_t>(std::clamp<int64_t>(v, -32000, 32000));
    }
    last = std::make_shared<const std::vector<int16_t>>(std::move(order));
    lastPerNat = perNat;
    lastOffset = offset;
    return last;
}

} // namespace

// Has to run before a search, which reads policyOrder_ and reductions_. Reductions grow with the
// logarithms of depth and move number, are cut to whole plies (2.7 becomes 2) and then stored in
// units of kPly; below 2 in either there is none.
void Search::configure(const SearchSettings& settings) {
    set_ = settings;
    policyBelow_ = stageBelow(set_.policyStage);
    policyOrder_ = policyOrderFor(set_.policyPerNat, set_.policyOffset);
    static const auto kLogs = [] {
        std::array<double, kReductionSpan> logs{};
        for (int i = 1; i < kReductionSpan; ++i) logs[static_cast<size_t>(i)] = std::log(i);
        return logs;
    }();
    for (int d = 0; d < kReductionSpan; ++d)
        for (int i = 0; i < kReductionSpan; ++i) {
            double logs = kLogs[static_cast<size_t>(d)] * kLogs[static_cast<size_t>(i)];
            double r = d < 2 || i < 2 ? 0 : set_.lmrBase + logs / set_.lmrDivisor;
            // The tuner's far settings would overflow the table's bytes.
            reductions_[d][i] = static_cast<int8_t>(kPly * std::clamp(static_cast<int>(r), 0, 31));
        }
}

// Past the table's end the last row or column stands in.
int Search::reduction(int depth, size_t i) const {
    return reductions_[std::min(plies(depth), kReductionSpan - 1)]
                      [std::min<size_t>(i, kReductionSpan - 1)];
}

int Search::evaluate(Stone me) const {
    return eval::evaluate(board_, me);
}

// Sets score only when it returns true. The order is the order of play: our five comes at ply + 1;
// two fives of the opponent cannot both be blocked and lose at ply + 2; an open four of ours wins
// at ply + 3, but only if no five must be stopped first. A single five of the opponent is left to
// the caller, who plays the block.
inline bool Search::settled(Stone me, int ply, int& score) const {
    Stone opp = other(me);
    if (board_.hasThreat(me, T_FIVE)) return score = winIn(ply + 1), true;
    int oppFives = board_.threatCount(opp, T_FIVE);
    if (oppFives >= 2) return score = -winIn(ply + 2), true;
    if (oppFives == 0 && board_.hasThreat(me, T_FLEX4)) return score = winIn(ply + 3), true;
    if (board_.full()) return score = 0, true;
    return false;
}

// Fills out with the node's moves, the first in place and the rest unsorted. bonus_ must be all
// zero on entry and is so again on return.
void Search::generate(Stone me, int ply, int ttMove, PairRows pairs, std::vector<Scored>& out) {
    Stone opp = other(me);
    // Read once: the list's stores might otherwise alias any of these, and reload them.
    const Board& board = board_;
    const int16_t* policy = policyOrder_->data();
    const int* history = history_[me - 1];
    const int16_t* replies = pairs.replies;
    const int16_t* followUps = pairs.followUps;
    const Threat below = policyBelow_;
    const int own = set_.orderOwn, theirs = set_.orderTheirs;
    const int historyScale = set_.historyScale, replyScale = set_.replyHistoryScale,
              followUpScale = set_.followUpScale;
    // Set in reverse of their precedence: the hash move's bonus replaces a
    // killer's on the same point.
    const int marked[3] = {killers_[ply][1], killers_[ply][0], ttMove};
    const int bonuses[3] = {set_.killerBonus[1], set_.killerBonus[0], 1 << 28};
    for (int k = 0; k < 3; ++k)
        if (marked[k] >= 0) bonus_[marked[k]] = bonuses[k];
    const int* bonus = bonus_;
    gen_.node(me, out, [&](int p) {
        // A point where either side's threat reaches the limit is ordered by its weighted value,
        // the others by the policy; the offset in the policy table sets the two scales against
        // each other.
        int order =
            board.threat(p, me) < below && board.threat(p, opp) < below
                ? policy[board.shapeKey(p, me)] + policy[kPointKeys + board.shapeKey(p, opp)]
                : board.value(p, me) * own + board.value(p, opp) * theirs;
        size_t at = PairHistory::point(p);
        order +=
            history[p] / historyScale + replies[at] / replyScale + followUps[at] / followUpScale;
        return order + bonus[p];
    });
    // Clearing just the marked points is enough, and cheaper than the whole board; a mark left
    // behind would lift that point in the next node.
    for (int m : marked)
        if (m >= 0) bonus_[m] = 0;
}

// Sorted in full, unlike a node's list, because the root goes through the same list at each depth.
std::vector<int> Search::orderedCandidates(Stone me, int ttMove, int ply) {
    std::vector<Scored> scored;
    generate(me, ply, ttMove, pairRows(me, ply), scored);
    sortByOrder(scored);
    std::vector<int> moves;
    for (const Scored& s : scored) moves.push_back(s.move);
    return moves;
}

// The bonus grows with the square of the depth up to a limit, and the quiet moves tried before the
// cut lose as much. move is not among them, as negamax() calls this before adding it.
void Search::reward(Stone me, int move, int depth, int ply, const std::vector<int>& tried) {
    int d = plies(depth);
    int bonus = std::min(set_.historyPerDepth * d * d, set_.historyBonusLimit);
    int* history = history_[me - 1];
    gravity(history[move], bonus, set_.historyLimit);
    for (int q : tried) gravity(history[q], -bonus, set_.historyLimit);
    // A move already in the first slot is not shifted down, so the two killers stay different.
    if (killers_[ply][0] != move) {
        killers_[ply][1] = killers_[ply][0];
        killers_[ply][0] = move;
    }
}

// Credits the move in two tables, as a reply after keys.before and as a follow-up after keys.ours,
// and takes the same amount from the moves tried before it.
void Search::rewardPairs(Stone me, int move, int depth, int ply, const std::vector<int>& tried) {
    int d = plies(depth);
    int bonus = std::min(set_.pairHistoryPerDepth * d * d, set_.pairHistoryBonusLimit);
    int limit = set_.pairHistoryLimit;
    const PairKeys keys = pairKeys(ply);
    replies_.update(me, keys.before, move, bonus, limit);
    followUps_.update(me, keys.ours, move, bonus, limit);
    for (int q : tried) {
        replies_.update(me, keys.before, q, -bonus, limit);
        followUps_.update(me, keys.ours, q, -bonus, limit);
    }
}

// Returns a score for the side to move. The side may stand on the evaluation or play its fours; a
// five of the opponent has to be answered. qdepth counts the plies from 0 at the horizon and
// narrows the choice of fours.
int Search::quiesce(int alpha, int beta, int ply, int qdepth) {
    Stone me = side_, opp = other(me);
    pvLength_[ply] = ply;
    selDepth_ = std::max(selDepth_, ply);
    int score;
    if (settled(me, ply, score)) return score;
    if (budget_.tick() || ply >= kMaxPly) return evaluate(me);
    // settled() has dealt with two fives, so one is the most left here. Any move but the block
    // loses, so there is no standing pat.
    if (board_.threatCount(opp, T_FIVE) == 1) {
        play(gen_.fivePoint(opp));
        int v = -quiesce(-beta, -alpha, ply + 1, qdepth + 1);
        unplay();
        return v;
    }
    int stand = evaluate(me);
    // The correction is left out under a threat of an open four, as negamax() does not learn from
    // such nodes either.
    if (set_.corrQuiesce && !board_.hasThreat(opp, T_FLEX4))
        stand += correction_.at(Correction::slotsOf(board_, me, earlier(ply, 1)), set_.corrLocal,
                                set_.corrThreat);
    if (stand >= beta || qdepth >= set_.quiesceFours || !board_.hasThreat(me, T_B4)) return stand;
    uint64_t key = nodeKey();
    if (const TTEntry* e = tt_.probe(key)) {
        int v = fromTable(e->value, ply);
        if (e->depth >= kQuiesceDepth &&
            (e->bound == B_EXACT || (e->bound == B_LOWER && v >= beta) ||
             (e->bound == B_UPPER && v <= alpha)))
            return v;
    }
    // Kept from before the evaluation raises alpha: the stored bound must say whether the score
    // beats the caller's alpha, not the raised one.
    int startAlpha = alpha;
    alpha = std::max(alpha, stand);
    auto& moves = lists_[static_cast<size_t>(ply)];
    moves.clear();
    // Deep in the leaves only fours that make more than a four.
    Threat least = qdepth < set_.plainFours ? T_B4 : T_B4PLUS;
    // points_ is shared by all plies, so the points are copied into this ply's list before a child
    // overwrites them.
    gen_.threats(me, least, points_);
    for (int p : points_) moves.push_back({p, board_.value(p, me)});
    int best = stand, bestMove = -1;
    for (size_t i = 0; i < moves.size() && static_cast<int>(i) < set_.quiesceWidth; ++i) {
        pickByOrder(moves, i);
        play(moves[i].move);
        int v = -quiesce(-beta, -alpha, ply + 1, qdepth + 1);
        unplay();
        // The score just returned came from a stopped search, so it is dropped and nothing is
        // stored.
        if (budget_.stopped()) return best;
        if (v > best) {
            best = v;
            bestMove = moves[i].move;
        }
        if (v > alpha) alpha = v;
        if (alpha >= beta) break;
    }
    Bound bound = best >= beta ? B_LOWER : best > startAlpha ? B_EXACT : B_UPPER;
    tt_.store(key, toTable(best, ply), bestMove, kQuiesceDepth, bound);
    return best;
}

// Returns a score for the side to move, which may lie outside the window. depth is in units of
// kPly; excluded is a move left out for singular(), or -1; cut says that the node is expected to
// fail high.
int Search::negamax(int alpha, int beta, int depth, int ply, bool pv, int excluded, bool cut) {
    Stone me = side_, opp = other(me);
    pvLength_[ply] = ply;
    selDepth_ = std::max(selDepth_, ply);
    int score;
    if (settled(me, ply, score)) return score;
    if (budget_.tick()) return 0;
    if (ply >= kMaxPly) return evaluate(me);
    // No line from here can lose sooner than now or win sooner than the next move. If a quicker
    // win is already secured elsewhere, the window closes and the node is done.
    alpha = std::max(alpha, -winIn(ply));
    beta = std::min(beta, winIn(ply + 1));
    if (alpha >= beta) return alpha;
    bool forced = board_.threatCount(opp, T_FIVE) == 1;
    bool threatened = !forced && board_.hasThreat(opp, T_FLEX4);
    // A node with a five or an open four to answer is searched on past the horizon, so depth can
    // be zero or negative below this line.
    if (depth <= 0 && !forced && !threatened) return quiesce(alpha, beta, ply, 0);

    // A search without one move is another node than the position's own: its
    // bounds hold for the other moves only.
    uint64_t key = nodeKey() ^ (excluded >= 0 ? exclusionKey(excluded) : 0);
    int ttMove = -1, ttValue = 0, ttDepth = 0;
    Bound ttBound = B_NONE;
    bool ttPv = pv;
    if (const TTEntry* e = tt_.probe(key)) {
        ttMove = e->move;
        ttPv = ttPv || e->wasPv;
        int v = fromTable(e->value, ply);
        // Principal nodes take no cut from the table, since it would leave their line without its
        // continuation.
        if (!pv && e->depth >= depth &&
            (e->bound == B_EXACT || (e->bound == B_LOWER && v >= beta) ||
             (e->bound == B_UPPER && v <= alpha)))
            return v;
        ttValue = v;
        ttDepth = e->depth;
        ttBound = static_cast<Bound>(e->bound);
    }
    // Without a hash move the ordering is a guess; a shallower look is cheaper.
    if (ttMove < 0 && depth >= set_.noHashMoveDepth * kPly && !forced && excluded < 0)
        depth -= pv ? set_.noHashReductionPv : set_.noHashReduction;
    // Null window and nothing to answer: the condition for most of the pruning below.
    bool calm = !pv && !forced && !threatened;
    const bool corrects = !forced && !threatened && excluded < 0;
    const Correction::Slots corrSlots =
        corrects ? Correction::slotsOf(board_, me, earlier(ply, 1)) : Correction::Slots{};
    int staticEval = evaluate(me);
    if (corrects) staticEval += correction_.at(corrSlots, set_.corrLocal, set_.corrThreat);
    // The correction is learned against the evaluation itself, so it is kept before a table value
    // may replace it.
    const int nodeEval = staticEval;
    // A bound from an earlier search says more than the static evaluation does.
    if (std::abs(ttValue) < kMate &&
        ((ttBound == B_LOWER && ttValue > staticEval) ||
         (ttBound == B_UPPER && ttValue < staticEval) || ttBound == B_EXACT))
        staticEval = ttValue;
    evals_[ply] = staticEval;
    // Two plies up the same side was to move, so the two evaluations compare directly.
    bool improving = ply >= 2 && staticEval > evals_[ply - 2];
    if (calm && depth <= set_.futilityDeepDepth * kPly && std::abs(beta) < kMate &&
        staticEval - futilityMargin(depth, cut && ttBound == B_NONE) >= beta)
        return staticEval;
    // Far below alpha only a run of fours can make up the deficit; our quiescence
    // stands pat, so this holds only where the opponent has no open three. Nor does
    // it leave out an excluded move.
    if (calm && excluded < 0 && depth <= set_.razorDepth * kPly && std::abs(alpha) < kMate &&
        staticEval + set_.razorMargin[plies(depth)] < alpha) {
        // The evaluation alone does not settle it: a null window search of the fours must also
        // stay below alpha.
        int v = quiesce(alpha - 1, alpha, ply, 0);
        if (v < alpha) return v;
    }
    // A free move is worth much to the opponent, so a pass is tried only well above beta.
    if (calm && excluded < 0 && depth >= set_.nullMinDepth * kPly && std::abs(beta) < kMate &&
        staticEval - set_.nullThreshold >= beta && !passed_[ply - 1] &&
        nullMoveCuts(beta, depth, ply, staticEval, !cut)) {
        tt_.store(key, beta, -1, depth, B_LOWER, ttPv);
        return beta;
    }

    // The hash move is extended if no other move comes near its score. With a table value of 100,
    // a margin of 2 a ply and a depth of 8 plies, the others are tested against 100 - 16 = 84.
    int extension = 0;
    if (excluded < 0 && !forced && ttMove >= 0 && depth >= set_.seMinDepth * kPly &&
        (ttBound & B_LOWER) && std::abs(ttValue) < kMate &&
        ttDepth >= depth - set_.seTtDepth * kPly) {
        int singularBeta = ttValue - set_.seMarginPerDepth * depth / kPly;
        extension = singular(singularBeta, beta, depth, ply, ttMove, staticEval);
        if (budget_.stopped()) return 0;
        if (extension == kCut) return singularBeta;
    }

    // Filled only now, because singular() searches at this same ply and uses the same lists.
    auto& moves = lists_[static_cast<size_t>(ply)];
    const PairRows pairs = pairRows(me, ply);
    generate(me, ply, ttMove, pairs, moves);
    if (excluded >= 0) {
        std::erase_if(moves, [&](const Scored& s) { return s.move == excluded; });
        if (!moves.empty()) pickByOrder(moves, 0); // the first may have gone
    }
    auto& tried = quietsTried_[static_cast<size_t>(ply)];
    tried.clear();
    auto& all = movesTried_[static_cast<size_t>(ply)];
    all.clear();
    int pvCount = board_.size() >= set_.largeBoard ? set_.pvMoveCountLarge : set_.pvMoveCount;
    bool quietPv = pv && pvCount > 0 && !forced && !threatened;
    // A forced block costs no depth.
    int nextDepth = forced ? depth : depth - kPly;
    const int kept = calm || quietPv ? moveCount(depth, improving) * (calm ? 1 : pvCount) : 0;
    const bool pairsKeep = board_.size() <= set_.pairKeepMaxSize;
    // Below any real score, so the first move searched becomes the best. The pruning in the loop
    // waits for best > -kMate: no move is skipped while those searched all lose.
    int best = -kWin - 1, bestMove = -1, startAlpha = alpha;
    for (size_t i = 0; i < moves.size(); ++i) {
        if (i > 0) pickByOrder(moves, i); // generate put the first in place
        int m = moves[i].move;
        // Has to be read before play(), which changes the threats.
        Stage stage = gen_.stageOf(m, me);
        // A block of a closed three meets no threat of an open four; it seldom cuts off.
        bool quiet =
            stage == S_QUIET || (set_.closedBlockQuiet && stage == S_DEFENCE &&
                                 board_.threat(m, opp) == T_B4 && board_.threat(m, me) < T_F3);
        // At the horizon only the likeliest defences of a threat are tried.
        if (depth <= 0 && static_cast<int>(i) >= set_.horizonDefences && best > -kMate) break;
        // Late in a calm node's list only our fours still cut it off often enough,
        // and moves that cut nodes off after this very line before; a quiet node of
        // the principal line goes pvCount times as far.
        if ((calm || quietPv) && stage != S_FOUR && i > 0 && best > -kMate &&
            static_cast<int>(i) >= kept && (!pairsKeep || pairs.sum(m) < set_.moveCountPairKeep))
            continue;
        if (calm && quiet && i > 0 && best > -kMate) {
            int d = plies(depth);
            int width = d <= set_.lateMoveDepth ? set_.lateMoves[d]
                                                : set_.lateMoveBase + set_.lateMovePerPly * d;
            // Skips instead of ending the loop, as a four or another move that is not quiet may
            // still follow.
            if (static_cast<int>(i) >= width) continue;
            if (d <= set_.futilityMoveDepth && staticEval + set_.futility[d] <= alpha) continue;
        }
        // A three near the horizon seldom makes up a large deficit: its answer is forced.
        if (calm && stage == S_BUILD && i > 0 && best > -kMate &&
            depth <= set_.buildFutilityDepth * kPly && staticEval + set_.buildFutility <= alpha)
            continue;
        // Taking away the point of the opponent's open three is a slow defence.
        bool slowBlock = calm && stage == S_BUILD && board_.threat(m, me) < T_F3;
        line_.set(ply, m);
        play(m);
        int v;
        if (i == 0) {
            // The first move gets the full window. Expected cut nodes alternate: below one the
            // child is expected to fail low, and the other way round.
            v = -negamax(-beta, -alpha, nextDepth + (m == ttMove ? extension : 0), ply + 1, pv, -1,
                         !pv && !cut);
        } else {
            int r = 0;
            // A reduced move keeps at least a ply.
            if (quiet && !forced && !threatened && depth >= set_.lmrMinDepth * kPly) {
                r = reduction(depth, i) + (pv ? 0 : kPly);
                // lmrMinDepth must be at least 2, or the upper limit could fall below 0, which
                // std::clamp does not allow.
                r = std::clamp(r - set_.lmrOffset * kPly, 0, nextDepth - kPly);
            } else if (slowBlock && depth >= set_.lmrMinDepth * kPly) {
                r = std::clamp(set_.blockReduction * kPly, 0, nextDepth - kPly);
            }
            // A node once on the principal line may come back to it.
            if (!pv && ttPv) r = std::max(r - set_.formerPvRelief, 0);
            // Later moves only have to be shown no better than alpha, so they get a null window.
            // One that beats alpha after a reduction is repeated at full depth, and in a principal
            // node one that lands inside the window is searched again with all of it for an exact
            // score.
            v = -negamax(-alpha - 1, -alpha, nextDepth - r, ply + 1, false, -1, !cut);
            if (v > alpha && r > 0)
                v = -negamax(-alpha - 1, -alpha, nextDepth, ply + 1, false, -1, !cut);
            if (v > alpha && v < beta && pv) v = -negamax(-beta, -alpha, nextDepth, ply + 1, true);
        }
        unplay();
        if (budget_.stopped()) return 0;
        if (v > best) {
            best = v;
            bestMove = m;
        }
        if (v > alpha) {
            alpha = v;
            if (pv) extendPv(ply, m);
        }
        if (alpha >= beta) {
            // Past the horizon depth is negative, and the bonus squares it: -2 plies would earn as
            // much as 2.
            if (quiet) reward(me, m, std::max(depth, 0), ply, tried);
            if (!forced && (quiet || set_.pairAllMoves) && (set_.replies || set_.followUps))
                rewardPairs(me, m, std::max(depth, 0), ply, set_.pairAllMoves ? all : tried);
            break;
        }
        if (quiet) tried.push_back(m);
        all.push_back(m);
    }
    // With no other move tried, the excluded one stands alone.
    if (bestMove < 0) return excluded >= 0 ? alpha : staticEval;
    // Tests without a move are not counted, as they are not nodes of their own.
    if (!pv && excluded < 0) countNodeType(cut, best >= beta);
    Bound bound = best >= beta ? B_LOWER : best > startAlpha ? B_EXACT : B_UPPER;
    // A four's result says little of the evaluation; nor does a bound on the
    // evaluation's own side of it.
    if (corrects && std::abs(best) < kMate && gen_.stageOf(bestMove, me) != S_FOUR &&
        !(bound == B_LOWER && best <= nodeEval) && !(bound == B_UPPER && best >= nodeEval))
        correction_.update(corrSlots, best - nodeEval, plies(std::max(depth, kPly)),
                           set_.corrDepthDiv);
    tt_.store(key, toTable(best, ply), bestMove, depth, bound, ttPv);
    return best;
}

// Searches the node without ttMove to about half the depth. If the rest stay below singularBeta,
// ttMove is extended. If they reach it and it is at least beta, two moves seem to cut, so kCut
// tells the caller to return at once. Otherwise 0.
int Search::singular(int singularBeta, int beta, int depth, int ply, int ttMove, int staticEval) {
    // Not below a ply: the quiescence search would not leave the move out.
    int v = negamax(singularBeta - 1, singularBeta, std::max((depth - kPly) / 2, kPly), ply, false,
                    ttMove);
    evals_[ply] = staticEval; // the search without the move kept its own there
    ++counts_.singularTests;
    if (v < singularBeta) {
        ++counts_.extensions;
        // Kept under a ply, so that even an extended move leaves its child less depth than the
        // node has.
        return std::clamp(set_.seExtension, 0, kPly - 1);
    }
    if (singularBeta < beta) return 0;
    ++counts_.multiCuts;
    return kCut;
}

// Statistics alone: how often nodes expected to cut, and those not, did fail high.
void Search::countNodeType(bool cut, bool high) {
    if (cut) {
        ++counts_.cutNodes;
        counts_.cutNodesHigh += high;
    } else {
        ++counts_.allNodes;
        counts_.allNodesHigh += high;
    }
}

// Counts come from a table for small depths and grow by a fixed step beyond it. When not
// improving, a percentage is kept: 10 moves at 60 give 6, and at least one remains.
int Search::moveCount(int depth, bool improving) const {
    int d = plies(depth);
    int n = d <= set_.moveCountDepth ? set_.moveCounts[d]
                                     : set_.moveCountBase + set_.moveCountPerPly * d;
    return improving ? n : std::max(1, n * set_.moveCountWorse / 100);
}

int Search::futilityMargin(int depth, bool unknownCut) const {
    int margin = depth <= set_.futilityDepth * kPly
                     ? set_.futility[plies(depth)]
                     : set_.futility[set_.futilityDepth] +
                           set_.futilityPerPly * (depth - set_.futilityDepth * kPly) / kPly;
    return unknownCut ? margin * set_.cutFutility / 100 : margin;
}

// Lets the opponent move twice. With a base of 2, a depth of 12 plies, a divisor of 4 and one ply
// for the margin, r is 2 + 3 + 1 = 6 and the reply is searched to 5 plies. The caller has checked
// that the evaluation clears beta by the threshold, so the margin's share is not negative.
bool Search::nullMoveCuts(int beta, int depth, int ply, int staticEval, bool childCut) {
    int r =
        set_.nullBase + depth / (set_.nullDivisor * kPly) +
        std::min((staticEval - beta - set_.nullThreshold) / set_.nullMargin, set_.nullMarginPlies);
    // Keeps the child from passing in turn, and must be cleared again for the moves searched after
    // this.
    passed_[ply] = true;
    line_.set(ply, -1);
    // No stone is placed, so the side is changed by hand, and changed back even if the search was
    // stopped.
    side_ = other(side_);
    int v = -negamax(-beta, -beta + 1, depth - (1 + r) * kPly, ply + 1, false, -1, childCut);
    side_ = other(side_);
    passed_[ply] = false;
    return !budget_.stopped() && v >= beta;
}

// Row ply holds the best line from ply on: the move, then a copy of the child's row. At ply 2 with
// a child length of 5, m goes to column 2 and columns 3 and 4 are copied. Call it before another
// child overwrites that row.
void Search::extendPv(int ply, int m) {
    auto next = static_cast<size_t>(ply + 1);
    auto row = static_cast<size_t>(ply);
    pv_[row][row] = static_cast<int16_t>(m);
    int end = std::max(pvLength_[next], ply + 1);
    for (int i = ply + 1; i < end; ++i) pv_[row][i] = pv_[next][i];
    pvLength_[row] = end;
}

// best and bestPv change only when a finished move beats the earlier ones; stopped before the
// first, best keeps the caller's value and the score is -kWin - 1. A score at or below alpha is
// just a bound, and its best move means little.
int Search::rootIteration(std::vector<int>& moves, int depth, int alpha, int beta, int& best,
                          std::vector<int>& bestPv) {
    int bestScore = -kWin - 1;
    for (size_t i = 0; i < moves.size(); ++i) {
        line_.set(0, moves[i]);
        play(moves[i]);
        int child = (depth - 1) * kPly, v;
        if (i == 0) {
            v = -negamax(-beta, -alpha, child, 1, true);
        } else {
            v = -negamax(-alpha - 1, -alpha, child, 1, false, -1, true);
            if (v > alpha && v < beta) v = -negamax(-beta, -alpha, child, 1, true);
        }
        unplay();
        if (budget_.stopped()) break;
        if (v > bestScore) {
            bestScore = v;
            best = moves[i];
            extendPv(0, best);
            bestPv.assign(pv_[0], pv_[0] + pvLength_[0]);
        }
        if (v > alpha) alpha = v;
        if (alpha >= beta) break;
    }
    return bestScore;
}

// alpha hands the last window's lower bound back, by which run() tells a real score from a fail
// low.
int Search::aspirationSearch(std::vector<int>& moves, int depth, int last, int& best,
                             std::vector<int>& pv, int& alpha) {
    int delta = set_.aspirationDelta, beta = kWin;
    alpha = -kWin;
    if (depth >= set_.aspirationDepth && std::abs(last) < kMate) {
        alpha = std::max(last - delta, -kWin);
        beta = std::min(last + delta, kWin);
    }
    for (;;) {
        // Reset for each try, so a stopped repeat does not pass off the last try's move as its
        // own.
        best = -1;
        int score = rootIteration(moves, depth, alpha, beta, best, pv);
        if (budget_.stopped() || (score > alpha && score < beta)) return score;
        // With last 40 and a delta of 20 the window is 20 to 60. A score of 70 and a widening
        // factor of 2 move beta to 110 and leave alpha at 20. A bound that would reach the mate
        // scores opens fully.
        delta = std::min(delta * set_.aspirationWiden, kWin);
        if (score <= alpha) {
            alpha = score - delta <= -kMate ? -kWin : score - delta;
        } else {
            beta = score + delta >= kMate ? kWin : score + delta;
            // The move that failed high goes first for the repeat; the others keep their order.
            auto at = std::find(moves.begin(), moves.end(), best);
            std::rotate(moves.begin(), at, at + 1);
        }
    }
}

namespace {

void leaveOut(std::vector<int>& moves, const std::vector<int>& out) {
    std::vector<int> kept;
    for (int m : moves)
        if (std::find(out.begin(), out.end(), m) == out.end()) kept.push_back(m);
    // If nothing would be left the list stays as it was, so it is not emptied here.
    if (!kept.empty()) moves = kept;
}

} // namespace

// Needs a position with at least one candidate, as the first in order is the answer until an
// iteration gives a better one.
SearchOutcome Search::run(const SearchRequest& request) {
    side_ = request.us;
    selDepth_ = 0;
    // Killers are kept by ply, and a ply now means another position. The histories are halved
    // instead: still of use, but outweighed sooner by new results.
    for (auto& k : killers_) k[0] = k[1] = -1;
    for (auto& side : history_)
        for (int& h : side) h /= 2;
    replies_.halve();
    followUps_.halve();
    std::vector<int> moves = orderedCandidates(request.us, -1, 0);
    evals_[0] = evaluate(request.us);
    // The order matters: with A to avoid and B doubtful and no other move, A goes first and B is
    // then kept.
    leaveOut(moves, request.avoid);
    leaveOut(moves, request.doubtful);
    SearchOutcome out{moves.front(), evaluate(request.us), 0, 0, {moves.front()}};
    // A lone move is returned unsearched, with the static evaluation and depth 0.
    if (moves.size() == 1) return out;
    int lastBest = -1, lastScore = 0;
    for (int depth = 1; depth <= request.maxDepth; ++depth) {
        int best = -1, alpha = -kWin;
        std::vector<int> pv;
        int score = aspirationSearch(moves, depth, out.score, best, pv, alpha);
        // A partial fail low knows no move; it leaves the last iteration's choice.
        if (best >= 0 && score > alpha && (!budget_.stopped() || score > -kWin - 1)) {
            // A stopped iteration may still improve the move, but the depth reported stays that of
            // the last complete one.
            out = {best, score, budget_.stopped() ? out.depth : depth, selDepth_, pv};
            auto at = std::find(moves.begin(), moves.end(), best);
            std::rotate(moves.begin(), at, at + 1);
        }
        if (!budget_.stopped() && request.onIteration)
            request.onIteration(
                {depth, selDepth_, score, budget_.nodes(), budget_.elapsedMs(), pv});
        // A proven win or loss ends the deepening.
        if (budget_.stopped() || std::abs(score) >= kMate) break;
        // A new best move or a clear drop in score makes the choice doubtful, and the other time
        // limit applies. A negative limit means none.
        bool unstable = depth > 1 && (best != lastBest || score < lastScore - set_.scoreDrop);
        int64_t soft = unstable ? request.unstableMs : request.softMs;
        if (soft >= 0 && budget_.elapsedMs() > soft) break;
        lastBest = best;
        lastScore = score;
    }
    return out;
}

} // namespace mivo
