/*
 * Tests the board's line classes, its incrementally kept state, its winner and its keys. The line
 * cases each ask about one empty point of a drawn row. The state test places and undoes stones at
 * random and now and then compares the board with one built afresh from the surviving stones, with
 * the cross sum also recounted point by point. Short fixed games cover the winner and the order of
 * stones.
 */
#include "board.h"
#include "movegen.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namespace mivo;

struct LineCase {
    const char* row; // y = 7 of a 15x15 board: O white, X black
    int x;           // the empty point asked about, for white, along the row
    Line expected;
};

class LineClass : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineClass, OfWhiteAlongTheRow) {
    const LineCase& c = GetParam();
    Board b = brain_test::rowBoard(c.row);
    EXPECT_EQ(b.line(pointIndex(c.x, 7), 0, WHITE), c.expected) << c.row << " at " << c.x;
}

// A five must fit for a class other than L_NONE: in "...XOOO.X......" only points 4 to 7 lie
// between the X's, four in all, so point 7 gives L_NONE. The board's edge closes a row as an X
// does: "OOO" from the edge and "XOOO" both give L_B4.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineClass,
    ::testing::Values(LineCase{"....OOOO.......", 8, L_F5}, LineCase{"....OOOO.......", 3, L_F5},
                      LineCase{"...OO.OO.......", 5, L_F5}, LineCase{"....OOO........", 7, L_F4},
                      LineCase{"....OO.O.......", 6, L_F4}, LineCase{"...XOOO........", 7, L_B4},
                      LineCase{"....O.O.O......", 5, L_B4}, LineCase{"OOO............", 3, L_B4},
                      LineCase{"...XOOO.X......", 7, L_NONE}, LineCase{"....OO.........", 6, L_F3},
                      LineCase{"....OO.........", 7, L_F3}, LineCase{"...XOO.........", 6, L_B3},
                      LineCase{"X.OO.X.........", 1, L_NONE}, LineCase{"...............", 7, L_F1},
                      LineCase{".............OO", 12, L_B3}, LineCase{"....O..........", 5, L_F2}));

// The cross sum with c to move, counted from the shapes of every empty point.
long crossRecount(const Board& b, Stone c) {
    // The strongest shape over the four directions, compared by number, so this relies on the
    // shapes being numbered from weak to strong.
    auto strongest = [&](int p, Stone s) {
        int top = 0;
        for (int d = 0; d < 4; ++d) top = std::max<int>(top, b.shape(p, d, s));
        return top;
    };
    long sum = 0;
    for (int p : b.points())
        if (b.empty(p)) sum += eval::kWeights.cross[strongest(p, c)][strongest(p, other(c))];
    return sum;
}

// Every incremental count, sum, threat and key against a board built afresh.
void expectSameState(const Board& a, const Board& fresh) {
    // Differing keys end this helper at once, before the longer comparison; ASSERT returns from
    // the helper only, not from the calling test.
    ASSERT_EQ(a.hash(), fresh.hash());
    for (Stone c : {BLACK, WHITE}) {
        EXPECT_EQ(a.crossSum(c), fresh.crossSum(c));
        // The fresh board uses the same update code, so a mistake in it could show on both sides;
        // the recount sums without it.
        EXPECT_EQ(a.crossSum(c), crossRecount(a, c));
        for (eval::Role r : {eval::MOVER, eval::WAITER})
            EXPECT_EQ(a.valueSum(c, r), fresh.valueSum(c, r));
        for (int t = 0; t < T_COUNT; ++t)
            EXPECT_EQ(a.threatCount(c, static_cast<Threat>(t)),
                      fresh.threatCount(c, static_cast<Threat>(t)));
        for (int p : a.points()) {
            if (!a.empty(p)) continue;
            ASSERT_EQ(a.threat(p, c), fresh.threat(p, c)) << p;
            ASSERT_EQ(a.value(p, c), fresh.value(p, c)) << p;
        }
    }
}

TEST(BoardState, StaysExactThroughPlacesAndUndos) {
    for (int size : {5, 15, 20}) {
        // Seeded by the size, so each size replays the same moves in every run.
        std::mt19937 rng(static_cast<unsigned>(size));
        Board b(size);
        std::vector<std::pair<int, Stone>> placed;
        for (int step = 0; step < 600; ++step) {
            // About one step in three undoes. A full board, within reach at 5x5 with its 25
            // points, has to undo, or the search for an empty point below would never end.
            bool undo = !placed.empty() && (rng() % 3 == 0 || b.full());
            if (undo) {
                b.undo();
                placed.pop_back();
            } else {
                int p;
                do p = b.points()[rng() % b.points().size()];
                while (!b.empty(p));
                // The colour follows the number of stones left, so turns still alternate after an
                // undo.
                Stone c = placed.size() % 2 ? WHITE : BLACK;
                b.place(p, c);
                placed.push_back({p, c});
            }
            // Of 600 steps, those at 0, 37 and so on up to 592 are compared, 17 per size.
            if (step % 37 != 0) continue;
            Board fresh(size);
            for (auto [p, c] : placed) fresh.place(p, c);
            expectSameState(b, fresh);
        }
    }
}

TEST(BoardState, KnowsTheWinnerAndForgetsItOnUndo) {
    Board b(15);
    // White closes the left end of the black four at 3 to 6, which leaves 7 as the only point that
    // makes five.
    b.place(pointIndex(2, 5), WHITE);
    for (int x = 3; x < 7; ++x) b.place(pointIndex(x, 5), BLACK);
    EXPECT_EQ(b.winner(), EMPTY);
    EXPECT_EQ(MoveGen(b).fivePoint(BLACK), pointIndex(7, 5));
    b.place(pointIndex(7, 5), BLACK);
    EXPECT_EQ(b.winner(), BLACK);
    b.undo();
    EXPECT_EQ(b.winner(), EMPTY);
}

TEST(BoardState, KeysDependOnStonesNotOnOrder) {
    Board a(15), b(15);
    a.place(pointIndex(1, 1), BLACK);
    a.place(pointIndex(2, 2), WHITE);
    b.place(pointIndex(2, 2), WHITE);
    b.place(pointIndex(1, 1), BLACK);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(sizeKey(15), sizeKey(20));
}

} // namespace
