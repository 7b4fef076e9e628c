// Principal-variation search with iterative deepening over the candidate points,
// a transposition table, killer and history ordering, late-move reductions,
// futility and null-move pruning, and a quiescence search of fours at the leaves.
#pragma once

#include "board.h"
#include "control.h"
#include "correction.h"
#include "history.h"
#include "movegen.h"
#include "settings.h"
#include "splitmix.h"
#include "tt.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mivo {

inline constexpr int kWin = 30000;
// Scores beyond this are proven wins or losses.
inline constexpr int kMate = 29000;
inline constexpr int kMaxPly = 120;
// The main search counts depth in fractions of a ply, so that a reduction or an
// extension need not be a whole ply.
inline constexpr int kPly = 4;
// Whole plies of a depth, a started ply counted as one.
constexpr int plies(int depth) {
    return depth > 0 ? (depth + kPly - 1) / kPly : depth / kPly;
}

// The move at each ply of the line being searched, -1 for a pass. Before the root
// the game's own stones stand in, and those never pass.
class PlayedLine {
  public:
    void set(int ply, int move) { moves_[ply] = move; }
    // The move played back plies before the one to be played at ply; -1 for a pass
    // or before the game's first stone.
    int earlier(const Board& board, int ply, int back) const {
        if (ply >= back) return moves_[ply - back];
        // The board holds the line's ply moves on top of the game's.
        int i = board.stones() - back;
        return i >= 0 ? board.moveAt(i) : -1;
    }

  private:
    int moves_[kMaxPly + 2] = {};
};

// One finished root iteration.
struct Iteration {
    int depth = 0;
    int selDepth = 0; // the deepest ply reached
    int score = 0;
    uint64_t nodes = 0;
    int64_t ms = 0;
    std::vector<int> pv; // from the best move on
};

struct SearchRequest {
    Stone us = WHITE; // to move
    int maxDepth = 64;
    // When not negative, no new iteration starts once this much time is spent.
    int64_t softMs = -1;
    // The same when the last iteration changed the best move or lost ground.
    int64_t unstableMs = -1;
    // Left out at the root, the avoided first and then the doubtful, as long as
    // anything is left.
    std::vector<int> avoid;
    std::vector<int> doubtful;
    std::function<void(const Iteration&)> onIteration;
};

// How often the singular test of a hash move ran, extended it, and cut the node;
// how many nodes off the principal line expected to fail high, or low, searched
// their moves, and how many of each failed high.
struct SearchCounts {
    uint64_t singularTests = 0;
    uint64_t extensions = 0;
    uint64_t multiCuts = 0;
    uint64_t cutNodes = 0;
    uint64_t cutNodesHigh = 0;
    uint64_t allNodes = 0;
    uint64_t allNodesHigh = 0;
};

struct SearchOutcome {
    int move = -1;
    int score = 0;
    int depth = 0; // of the last finished iteration; 0 when none finished
    int selDepth = 0;
    std::vector<int> pv;
};

class Search {
  public:
    Search(Board& board, TranspositionTable& tt, Budget& budget);

    SearchOutcome run(const SearchRequest& request);

    // Candidate points in search order, for the root and for a move in a hurry.
    std::vector<int> orderedCandidates(Stone me, int ttMove, int ply);

    int evaluate(Stone me) const;

    void configure(const SearchSettings& settings);
    const SearchSettings& settings() const { return set_; }
    // The histories back to none, as a new search has them.
    void forget();
    // Since the search was made.
    const SearchCounts& counts() const { return counts_; }

  private:
    using Scored = ScoredMove;

    // depth is in fractions of a ply (kPly to the ply). With excluded a move, the
    // node's other moves alone, under a key of their own. cut: off the principal
    // line, a node expected to fail high (a later move's child at a principal node,
    // alternating below).
    int negamax(int alpha, int beta, int depth, int ply, bool pv, int excluded = -1,
                bool cut = false);
    void countNodeType(bool cut, bool high);
    // The extension of the hash move in fractions of a ply when the other moves stay
    // below singularBeta without it, kCut when they reach it and it is beta or more.
    int singular(int singularBeta, int beta, int depth, int ply, int ttMove, int staticEval);
    int quiesce(int alpha, int beta, int ply, int qdepth);
    // True when letting the opponent move twice still leaves us at beta or above.
    bool nullMoveCuts(int beta, int depth, int ply, int staticEval, bool childCut);
    int rootIteration(std::vector<int>& moves, int depth, int alpha, int beta, int& best,
                      std::vector<int>& bestPv);
    // The root iteration in a window around the last score, widened until the score
    // falls inside it; alpha is left at the window's last lower end.
    int aspirationSearch(std::vector<int>& moves, int depth, int last, int& best,
                         std::vector<int>& pv, int& alpha);
    // The line below ply after a move m that raised alpha there.
    void extendPv(int ply, int m);
    // Forced-move rules shared by every node; true when they settle the score.
    bool settled(Stone me, int ply, int& score) const;
    // A quiet move m cut the node off after the quiet moves tried.
    void reward(Stone me, int move, int depth, int ply, const std::vector<int>& tried);
    // The same for the tables by the earlier moves of the line.
    void rewardPairs(Stone me, int move, int depth, int ply, const std::vector<int>& tried);
    int earlier(int ply, int back) const { return line_.earlier(board_, ply, back); }
    // The earlier moves the reply and follow-up tables are read by, -1 where off.
    struct PairKeys {
        int before, ours;
    };
    PairKeys pairKeys(int ply) const {
        return {set_.replies ? earlier(ply, 1) : -1, set_.followUps ? earlier(ply, 2) : -1};
    }
    // The reply and follow-up tables' rows that a node at ply reads, by point.
    struct PairRows {
        const int16_t* replies;
        const int16_t* followUps;
        // What the two say of move m, together.
        int sum(int m) const {
            size_t at = PairHistory::point(m);
            return replies[at] + followUps[at];
        }
    };
    PairRows pairRows(Stone me, int ply) const {
        const PairKeys keys = pairKeys(ply);
        return {replies_.row(me, keys.before), followUps_.row(me, keys.ours)};
    }
    void generate(Stone me, int ply, int ttMove, PairRows pairs, std::vector<Scored>& out);
    // In fractions of a ply, like the depths below.
    int reduction(int depth, size_t i) const;
    // Moves but our fours that a calm node of this depth keeps.
    int moveCount(int depth, bool improving) const;
    // How far above beta the static evaluation must lie for a calm node to be cut;
    // unknownCut: expected to fail high, with no hash entry.
    int futilityMargin(int depth, bool unknownCut) const;

    void play(int move) {
        // The child's slot is a cache miss; it loads while the board is updated.
        tt_.prefetch(board_.hash() ^ zobrist(move, side_) ^ sideKey(other(side_)));
        board_.place(move, side_);
        side_ = other(side_);
    }
    void unplay() {
        board_.undo();
        side_ = other(side_);
    }
    static uint64_t sideKey(Stone side) { return side == WHITE ? 0x9D2C5680u : 0; }
    uint64_t nodeKey() const { return board_.hash() ^ sideKey(side_); }
    static uint64_t exclusionKey(int move) {
        uint64_t state = 0x5EC0DE00u + static_cast<uint64_t>(move);
        return splitmix(state);
    }

    Board& board_;
    MoveGen gen_;
    TranspositionTable& tt_;
    Budget& budget_;
    SearchSettings set_;
    static constexpr int kCut = -1;
    static constexpr int kReductionSpan = 64;
    int8_t reductions_[kReductionSpan][kReductionSpan] = {};
    // The policy's order by point key, for our stone there and then for theirs
    // (kPointKeys each), and the threat below which, for both sides, a point is
    // ordered by it.
    std::shared_ptr<const std::vector<int16_t>> policyOrder_;
    Threat policyBelow_ = T_NONE;
    Stone side_ = WHITE;
    int killers_[kMaxPly + 2][2] = {};
    // The bonus of the hash move and the killers by point, while a node's list is
    // scored; zero elsewhere and between lists.
    int bonus_[kCells] = {};
    int history_[2][kCells] = {};
    // By the opponent's move just before, and by our own move before that.
    PairHistory replies_;
    PairHistory followUps_;
    Correction correction_;
    PlayedLine line_;
    std::vector<std::vector<Scored>> lists_;
    std::vector<std::vector<int>> quietsTried_;
    std::vector<std::vector<int>> movesTried_; // of every kind
    std::vector<int> points_;
    // Triangular table of principal lines: row ply holds the line from ply on.
    int16_t pv_[kMaxPly + 2][kMaxPly + 2] = {};
    int pvLength_[kMaxPly + 2] = {};
    // The static evaluation at each ply, to tell whether a side's prospects improve.
    int evals_[kMaxPly + 2] = {};
    int selDepth_ = 0;
    SearchCounts counts_;
    // Set at the ply that passed, so that the next ply does not pass again.
    bool passed_[kMaxPly + 2] = {};
};

} // namespace mivo
