// The moves of a position in named stages: the block of a five, fours, defences
// against a threat of an open four, moves that build, quiet moves near the stones.
// The search, the solvers and the engine take their points from here, so the
// board is scanned in one place with one set of filters.
#pragma once

#include "board.h"

#include <bit>
#include <climits>
#include <utility>
#include <vector>

namespace mivo {

enum Stage : uint8_t {
    S_BLOCK_FIVE, // the point that stops the opponent's five
    S_FOUR,       // a four of ours, or better
    S_DEFENCE,    // a point where the opponent would make a four
    S_BUILD,      // an open three of either side
    S_QUIET,      // any other point near the stones
};

// A point's stage is from on when neither side's threat there reaches this (past
// the last stage, no point's is): builds have neither side's four, quiet moves
// neither side's open three.
constexpr Threat stageBelow(int from) {
    return from <= S_BUILD ? T_B4 : from == S_QUIET ? T_F3 : T_NONE;
}

struct ScoredMove {
    int move;
    int order;
};

// Highest order first, ties by point. The generator gives its points in board
// order, so this is the stable order, had without a stable sort's buffer.
void sortByOrder(std::vector<ScoredMove>& moves);
// Brings to i the move that sortByOrder would put there, the moves before i being
// in place already; called for i = 0, 1, 2 … in turn. Most nodes are cut off by
// their first move, so it is found by a scan and the rest sorted only if needed.
// The work is all in the first two picks: inline, a later one costs no call.
void pickFirstOrSort(std::vector<ScoredMove>& moves, size_t i);
inline void pickByOrder(std::vector<ScoredMove>& moves, size_t i) {
    if (i < 2) pickFirstOrSort(moves, i);
}

class MoveGen {
  public:
    explicit MoveGen(const Board& board) : board_(board) {}

    // What a move on the empty point p is for me.
    Stage stageOf(int p, Stone me) const;

    // The point where c makes five, looked for first on the last stone's lines; -1.
    int fivePoint(Stone c) const;
    // The point where c makes five on the lines through index; -1.
    int fivePointNear(int index, Stone c) const;
    // The first point in board order where c has a threat of at least t; -1.
    int first(Stone c, Threat atLeast) const;
    int firstEmpty() const;
    // Every point where c has a threat of at least t, in board order.
    void threats(Stone c, Threat atLeast, std::vector<int>& out) const;
    // The same, the strongest threat first, then by c's value.
    void strongest(Stone c, Threat atLeast, std::vector<int>& out) const;
    // Puts points in strongest()'s order.
    void sortStrongest(Stone c, std::vector<int>& points) const;

    // A node's moves for me, each with score(p): against a five only the block;
    // against a threat of an open four our fours and the defences (every defence
    // lies among them); otherwise every point near the stones, or every empty point
    // when none is near. The first is the one pickByOrder(out, 0) would bring there
    // (found as they are scored, it costs no scan of its own); the rest unsorted.
    template <class Score> void node(Stone me, std::vector<ScoredMove>& out, Score score) const;

  private:
    // Empty points where c has a threat of at least t.
    int atLeast(Stone c, Threat t) const {
        int n = 0;
        for (int u = t; u < T_COUNT; ++u) n += board_.threatCount(c, static_cast<Threat>(u));
        return n;
    }
    // Calls found(p) for each point in board order where c has a threat of at
    // least t, while it returns true.
    template <class Found> void scan(Stone c, Threat atLeast, Found found) const;
    // Calls visit(p) for each empty point near a stone, in board order, while it
    // returns true; false when it stopped. Eight points of a row at a time: past
    // the row's end lies the wall, never empty.
    template <class Visit> bool eachNear(Visit visit) const;

    const Board& board_;
};

inline Stage MoveGen::stageOf(int p, Stone me) const {
    Stone opp = other(me);
    Threat mine = board_.threat(p, me), theirs = board_.threat(p, opp);
    if (theirs == T_FIVE) return S_BLOCK_FIVE;
    if (mine >= T_B4) return S_FOUR;
    if (theirs >= T_B4) return S_DEFENCE;
    if (mine >= T_F3 || theirs >= T_F3) return S_BUILD;
    return S_QUIET;
}

template <class Found> void MoveGen::scan(Stone c, Threat atLeast, Found found) const {
    if (atLeast < T_F3) {
        for (int p : board_.points())
            if (board_.empty(p) && board_.threat(p, c) >= atLeast && !found(p)) return;
        return;
    }
    // A point of an open three or more lies near a stone, so only those are read.
    eachNear([&](int p) { return board_.threat(p, c) < atLeast || found(p); });
}

template <class Visit> bool MoveGen::eachNear(Visit visit) const {
    int n = board_.size();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; x += 8) {
            int row = pointIndex(x, y);
            for (uint64_t m = board_.nearEmpty8(row); m; m &= m - 1)
                if (!visit(row + std::countr_zero(m) / 8)) return false;
        }
    return true;
}

template <class Score>
void MoveGen::node(Stone me, std::vector<ScoredMove>& out, Score score) const {
    out.clear();
    Stone opp = other(me);
    if (board_.threatCount(opp, T_FIVE) > 0) {
        out.push_back({fivePoint(opp), 0});
        return;
    }
    // In board order, the first of the highest order is the first by sortByOrder.
    int highest = INT_MIN;
    size_t first = 0;
    auto add = [&](int p) {
        int order = score(p);
        if (order > highest) highest = order, first = out.size();
        out.push_back({p, order});
    };
    // Two loops, so that the common one has no test of the threat for each point.
    // The counts tell how many points of fours there are, so that the scan for them
    // stops at the last.
    if (board_.hasThreat(opp, T_FLEX4)) {
        int left = atLeast(me, T_B4) + atLeast(opp, T_B4);
        eachNear([&](int p) {
            bool mine = board_.threat(p, me) >= T_B4;
            if (!mine && board_.threat(p, opp) < T_B4) return true;
            add(p);
            left -= mine + (board_.threat(p, opp) >= T_B4);
            return left > 0;
        });
    } else
        eachNear([&](int p) { return add(p), true; });
    if (out.empty()) {
        for (int p : board_.points())
            if (board_.empty(p)) out.push_back({p, 0});
        return;
    }
    std::swap(out.front(), out[first]);
}

} // namespace mivo
