// The search's tunable numbers in one table, so that test matches and the tuner
// change data rather than code. The defaults are the engine as it plays.
#pragma once

#include <cstdint>

namespace mivo {

struct SearchSettings {
    // Move order: the point's value for each side and the history scaled down.
    int orderOwn = 4;
    int orderTheirs = 3;
    // From policyStage on (a build or a quiet move, movegen.h's Stage; past the
    // last, none), the order takes the fitted policy's value instead, policyPerNat
    // order units a nat, policyOffset added: the offset puts the policy's
    // candidates where the value's were on average. Spread much wider, builds
    // leap over the fours and defences above them, and the search loses.
    int policyStage = 3;
    int policyPerNat = 200;
    int policyOffset = 2150;
    int historyScale = 31;
    // History stays within +-historyLimit. A quiet move that cuts a node off gains
    // historyPerDepth * depth^2, at most historyBonusLimit, and the quiet moves
    // tried before it there lose as much.
    int historyLimit = 8192;
    int historyPerDepth = 4;
    int historyBonusLimit = 1200;
    int killerBonus[2] = {400, 300};
    // Histories of a move by an earlier move of the line, each a table of its own
    // switched on by its flag, its value over its scale added to the order score:
    // the reply by the opponent's move just before, the follow-up by our own move
    // two plies before. Both share a limit (at most 32767) and a bonus, updated as
    // the history is.
    int replies = 1;
    int replyHistoryScale = 16;
    int followUps = 1;
    int followUpScale = 16;
    int pairHistoryLimit = 8192;
    int pairHistoryPerDepth = 4;
    int pairHistoryBonusLimit = 1200;
    // Set: every kind of move that cuts a node off teaches the tables, not only quiet
    // ones (most cut-offs are threes and blocks), and every move tried before loses.
    int pairAllMoves = 1;

    // Quiescence search of fours: its depth, the depth after which only fours that
    // make more than a four are tried, and how many are tried at each node.
    int quiesceFours = 12;
    int plainFours = 2;
    int quiesceWidth = 4;

    // Futility margins by remaining depth up to futilityDepth, and the depth up to
    // which the quiet moves of a calm node are cut by them.
    int futility[4] = {0, 47, 83, 114};
    int futilityDepth = 3;
    int futilityMoveDepth = 2;
    // After the first move, a move that makes an open three, of either side, is cut
    // at a calm node up to buildFutilityDepth when the evaluation lies buildFutility
    // or more below alpha.
    int buildFutilityDepth = 2;
    int buildFutility = 200;
    // A calm node itself is cut up to futilityDeepDepth; beyond futilityDepth the
    // margin grows by futilityPerPly a ply.
    int futilityDeepDepth = 6;
    int futilityPerPly = 22;
    // The margin in per cent at a node expected to fail high that has no hash entry.
    int cutFutility = 80;
    // Razoring: a calm node up to razorDepth whose evaluation lies more than
    // razorMargin[depth] below alpha takes the quiescence search's value when that
    // stays below alpha too.
    int razorDepth = 2;
    int razorMargin[4] = {0, 50, 100, 150};
    // Null move at a calm node from nullMinDepth on, when the evaluation is
    // nullThreshold or more above beta: the opponent moves twice, searched
    // nullBase + depth / nullDivisor plies shallower, a ply more for each nullMargin
    // the evaluation is further above (at most nullMarginPlies).
    int nullMinDepth = 3;
    int nullThreshold = 279;
    int nullBase = 3;
    int nullDivisor = 4;
    int nullMargin = 104;
    int nullMarginPlies = 2;
    // Quiet moves kept at a calm node: by depth up to lateMoveDepth, then
    // lateMoveBase + lateMovePerPly * depth.
    int lateMoves[5] = {0, 10, 14, 17, 30};
    int lateMoveDepth = 4;
    int lateMoveBase = 10;
    int lateMovePerPly = 4;
    // Moves of any kind but our fours kept at a calm node, by depth up to
    // moveCountDepth, then moveCountBase + moveCountPerPly * depth: past the count,
    // few moves of a calm node cut it off. A node whose evaluation lies no higher
    // than two plies before keeps moveCountWorse per cent of them.
    int moveCounts[5] = {0, 11, 10, 10, 11};
    int moveCountDepth = 4;
    int moveCountBase = 3;
    int moveCountPerPly = 2;
    int moveCountWorse = 60;
    // A node on the principal line that meets no threat keeps pvMoveCount times the
    // count (0: all its moves), pvMoveCountLarge times on boards of largeBoard or
    // more: most of the tree lies under the first root move.
    int pvMoveCount = 3;
    int pvMoveCountLarge = 2;
    int largeBoard = 16;
    // A move past the count is kept all the same when the reply and follow-up tables
    // together give it moveCountPairKeep or more: it cut nodes off after this line
    // before. Above twice pairHistoryLimit, no move is kept. Only on boards up to
    // pairKeepMaxSize: on larger ones the moves kept cost more than they found.
    int moveCountPairKeep = 512;
    int pairKeepMaxSize = 15;

    // Late-move reductions: lmrBase + ln(depth) ln(index) / lmrDivisor, one more
    // off the principal line, then lmrOffset taken back.
    double lmrBase = 0.44;
    double lmrDivisor = 1.53;
    int lmrOffset = 1;
    int lmrMinDepth = 2;
    // Plies off a late move that only takes the point of the opponent's open three.
    int blockReduction = 1;
    // A block of the opponent's closed three where we make no three is reduced,
    // pruned and given history as a quiet move when this is set.
    int closedBlockQuiet = 1;
    // Quarters of a ply taken off each reduction of a late move at a node that was
    // once searched on the principal line (its hash entry says so).
    int formerPvRelief = 4;

    // Singular extension: from seMinDepth plies, a hash move whose lower bound (of a
    // search at most seTtDepth plies short of this one) stands seMarginPerDepth a ply
    // above what the other moves reach in a search of half the depth is searched
    // seExtension quarters of a ply deeper (less than a ply, so that a line of
    // extensions still loses depth at each node); when the other moves reach beta
    // all the same, the node is cut.
    int seMinDepth = 7;
    int seTtDepth = 2;
    int seMarginPerDepth = 3;
    int seExtension = 3;

    // A node without a hash move at this depth or more is searched shallower, by
    // quarters of a ply, on the principal line and off it.
    int noHashMoveDepth = 3;
    int noHashReductionPv = 4;
    int noHashReduction = 8;
    // Defences of a threat tried at the horizon.
    int horizonDefences = 1;
    // The evaluation's correction by the searches before (correction.h): each
    // table's weight in per cent (0: off), and the depth in plies at which a
    // node's error is taken in full.
    int corrLocal = 100;
    int corrThreat = 100;
    int corrDepthDiv = 8;
    // Set: the quiescence search's standing score is corrected too.
    int corrQuiesce = 1;

    // Root iterations from aspirationDepth are searched in a window of
    // +-aspirationDelta around the last score, the failed side widened by
    // aspirationWiden times the last widening until the score falls inside.
    int aspirationDepth = 5;
    int aspirationDelta = 50;
    int aspirationWiden = 2;

    // The root solvers before the search: fours and threats searched, and the
    // nodes for each of our replies when the opponent threatens a win by fours.
    int solverFours = 40;
    int solverThreats = 8;
    uint64_t defenceCheckNodes = 3000;
    // No new iteration starts once this share of the move's time is spent, or the
    // larger share when the last iteration changed the best move or its score fell
    // by more than scoreDrop.
    int softTimeNum = 11;
    int unstableTimeNum = 16;
    int softTimeDen = 20;
    int scoreDrop = 26;
    // Without a match clock, iterations go on to the turn's end when this is set.
    int wholeTurn = 1;
};

} // namespace mivo
