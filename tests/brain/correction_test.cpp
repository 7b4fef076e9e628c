// The evaluation's correction: a position shares the local entry with every other
// whose last stone met the same neighbourhood, wherever on the board; a long run
// of errors of one sign leaves it bounded and pointing their way, for that side
// alone; forget() empties it.
#include "correction.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using mivo::BLACK;
using mivo::Board;
using mivo::Correction;
using mivo::pointIndex;
using mivo::WHITE;

struct Stones {
    std::initializer_list<std::pair<int, int>> black, white;
    std::pair<int, int> last; // black's, placed after the others
};

Correction::Slots slotsAfter(Board& board, const Stones& s) {
    board.reset(15);
    for (auto [x, y] : s.black) board.place(pointIndex(x, y), BLACK);
    for (auto [x, y] : s.white) board.place(pointIndex(x, y), WHITE);
    int last = pointIndex(s.last.first, s.last.second);
    board.place(last, BLACK);
    return Correction::slotsOf(board, WHITE, last);
}

TEST(Correction, TheLastStonesNeighbourhoodPicksTheLocalEntry) {
    Board a, b, c;
    // The same white stone beside the last; the far stones differ.
    auto here = slotsAfter(a, {{{1, 13}}, {{8, 7}}, {7, 7}});
    auto there = slotsAfter(b, {{{13, 1}}, {{8, 7}}, {7, 7}});
    // The white stone on the other side.
    auto other = slotsAfter(c, {{{1, 13}}, {{6, 7}}, {7, 7}});
    EXPECT_EQ(here.local, there.local);
    EXPECT_NE(here.local, other.local);
    // Still after more stones: a taken point keeps the neighbourhood it was placed in.
    a.place(pointIndex(7, 8), WHITE);
    a.place(pointIndex(6, 6), BLACK);
    EXPECT_EQ(Correction::slotsOf(a, WHITE, pointIndex(7, 7)).local, here.local);
}

TEST(Correction, ErrorsOfOneSignStayBoundedAndForOneSide) {
    Board board;
    auto white = slotsAfter(board, {{{5, 5}, {6, 5}}, {{9, 9}}, {7, 5}});
    auto black = Correction::slotsOf(board, BLACK, pointIndex(7, 5));
    Correction corr;
    for (int error : {4000, -4000}) {
        for (int i = 0; i < 1000; ++i) corr.update(white, error, 20, 8);
        int v = corr.at(white, 100, 100);
        EXPECT_GT(v * error, 0);
        // Each table holds at most 256 points.
        EXPECT_LE(std::abs(v), 512);
        EXPECT_GE(std::abs(v), 400);
        EXPECT_EQ(corr.at(black, 100, 100), 0);
        EXPECT_EQ(corr.at(white, 0, 0), 0);
    }
    corr.forget();
    EXPECT_EQ(corr.at(white, 100, 100), 0);
}

} // namespace
