// The engine's contract: a legal move or none, repeatable under a node budget,
// within the turn time and within the memory limit.
#include "support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace brain_test;

// A middle game with threats on both sides.
constexpr const char* kMiddleGame = "X 7,7 8,8 6,8 8,6 O 7,8 6,7 9,7 7,6";

TEST(EngineMoves, NoneWithoutABoardOrOnAFullOne) {
    mivo::Engine e;
    EXPECT_EQ(e.choose(mivo::Limits{}).x, -1);
    for (int bad : {0, 6, 23, 65535}) {
        e.setDimension(bad);
        EXPECT_FALSE(e.hasBoard());
        EXPECT_FALSE(e.place(0, 0, true));
        EXPECT_EQ(e.choose(mivo::Limits{}).x, -1) << bad;
    }
    e.setDimension(7);
    // Columns in pairs of colours: no five anywhere on the full board.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_TRUE(e.place(x, y, ((x / 2) + y) % 2 == 0));
    EXPECT_EQ(e.choose(mivo::Limits{}).x, -1);
}

TEST(EngineMoves, CentreOnAnEmptyBoard) {
    for (int size : {5, 6, 15, 20}) {
        mivo::Engine e;
        e.setDimension(size + 2);
        mivo::Choice c = e.choose(mivo::Limits{});
        EXPECT_EQ(c.x, size / 2);
        EXPECT_EQ(c.y, size / 2);
    }
}

TEST(EngineMoves, RefusesPointsOffTheBoardOrTaken) {
    mivo::Engine e;
    e.setDimension(17);
    EXPECT_FALSE(e.place(-1, 0, false));
    EXPECT_FALSE(e.place(15, 0, false));
    EXPECT_FALSE(e.place(0, 15, true));
    EXPECT_TRUE(e.place(3, 3, false));
    EXPECT_FALSE(e.place(3, 3, true));
    EXPECT_EQ(e.board().stones(), 1);
}

TEST(EngineMoves, RepeatExactlyUnderANodeBudget) {
    mivo::Limits limits;
    limits.maxNodes = 300000;
    mivo::Engine a, b;
    setUp(a, 15, kMiddleGame);
    setUp(b, 15, kMiddleGame);
    mivo::Choice first = a.choose(limits), second = b.choose(limits);
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(first.y, second.y);
    EXPECT_EQ(first.score, second.score);
    EXPECT_EQ(first.nodes, second.nodes);
    EXPECT_EQ(first.how, mivo::How::Search);
}

// The opening of a game of self-play, stone by stone.
constexpr int kGame[][2] = {{7, 7}, {6, 6}, {9, 9}, {6, 4}, {9, 7}, {6, 5}, {6, 7},
                            {8, 7}, {9, 8}, {9, 6}, {8, 9}, {6, 3}, {6, 2}};

// The game's first stones, the side to move to play the next.
void playTo(mivo::Engine& e, int ply) {
    e.setDimension(17);
    for (int i = 0; i < ply; ++i) ASSERT_TRUE(e.place(kGame[i][0], kGame[i][1], i % 2 == ply % 2));
}

// tune-labels searches the positions of a game one after another on one engine,
// and a label must depend on its position alone; a new game keeps the search's
// histories.
TEST(EngineMoves, ForgetLeavesNothingOfTheSearchesBefore) {
    mivo::Limits limits;
    limits.maxNodes = 100000;
    auto found = [](const mivo::Choice& c) {
        std::string s = std::to_string(c.x) + "," + std::to_string(c.y) + " score " +
                        std::to_string(c.score) + " depth " + std::to_string(c.depth) + "/" +
                        std::to_string(c.selDepth) + " line";
        for (int p : c.pv) s += " " + std::to_string(p);
        return s;
    };
    mivo::Engine forgetting, newGames;
    int strayed = 0;
    for (int ply = 6; ply <= 13; ++ply) {
        mivo::Engine fresh;
        playTo(fresh, ply);
        std::string alone = found(fresh.choose(limits));
        forgetting.forget();
        playTo(forgetting, ply);
        EXPECT_EQ(found(forgetting.choose(limits)), alone) << "ply " << ply;
        playTo(newGames, ply);
        strayed += found(newGames.choose(limits)) != alone;
    }
    // Else the histories would not matter here, and the check above could not fail.
    EXPECT_GT(strayed, 0);
}

struct TimeCase {
    int32_t turn, match, left;
    int64_t withinMs;
};

class TurnTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TurnTime, IsNeverExceeded) {
    const TimeCase& t = GetParam();
    mivo::Engine e;
    setUp(e, 20, kMiddleGame);
    e.time() = {t.turn, t.match, t.left};
    auto start = std::chrono::steady_clock::now();
    mivo::Choice c = e.choose();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    EXPECT_GE(c.x, 0);
    EXPECT_LE(ms, t.withinMs) << mivo::howName(c.how) << " depth " << c.depth;
}

INSTANTIATE_TEST_SUITE_P(Limits, TurnTime,
                         ::testing::Values(TimeCase{300, 0, mivo::kUnlimited, 300},
                                           TimeCase{0, 0, mivo::kUnlimited, 100},
                                           TimeCase{10000, 100000, 900, 100},
                                           TimeCase{10000, 100000, -50, 50}));

struct BudgetCase {
    mivo::TimeSettings time;
    int empty;
    int64_t ms;
};

class MoveBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(MoveBudget, TakesTheSmallerOfTurnAndShare) {
    const BudgetCase& c = GetParam();
    EXPECT_EQ(mivo::moveBudgetMs(c.time, c.empty), c.ms);
}

INSTANTIATE_TEST_SUITE_P(Shares, MoveBudget,
                         ::testing::Values(BudgetCase{{1000, -1, mivo::kUnlimited}, 200, 950},
                                           BudgetCase{{-1, -1, mivo::kUnlimited}, 200, 4870},
                                           BudgetCase{{0, -1, mivo::kUnlimited}, 200, 20},
                                           BudgetCase{{1000, 100000, 9000}, 200, 264},
                                           BudgetCase{{1000, 100000, 9000}, 10, 852},
                                           BudgetCase{{1000, 0, 100}, 200, 950},
                                           BudgetCase{{1000, 100000, -5}, 200, 1},
                                           BudgetCase{{1000, 100000, 0}, 200, 1}));

} // namespace

namespace {

// Root windows: the default one, and one so narrow that every iteration from the
// second fails low or high and is searched again.
mivo::SearchSettings window(int depth, int delta) {
    mivo::SearchSettings s;
    s.aspirationDepth = depth;
    s.aspirationDelta = delta;
    return s;
}

class RootLine : public ::testing::TestWithParam<mivo::SearchSettings> {};

TEST_P(RootLine, EachIterationIsReportedAndTheLineIsPlayable) {
    mivo::Engine e;
    e.configure(GetParam());
    brain_test::setUp(e, 15, "X 7,7 8,8 6,8 8,6 O 7,8 6,7 9,7 7,6");
    std::vector<mivo::Iteration> seen;
    mivo::Limits limits;
    limits.maxDepth = 6;
    limits.onIteration = [&](const mivo::Iteration& it) { seen.push_back(it); };
    mivo::Choice c = e.choose(limits);
    ASSERT_EQ(c.how, mivo::How::Search);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(c.score, seen.back().score);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].depth, static_cast<int>(i) + 1);
        EXPECT_GE(seen[i].selDepth, seen[i].depth);
        ASSERT_FALSE(seen[i].pv.empty());
        if (i > 0) {
            EXPECT_GE(seen[i].nodes, seen[i - 1].nodes);
        }
    }
    EXPECT_EQ(c.pv, seen.back().pv);
    EXPECT_EQ(c.pv.front(), mivo::pointIndex(c.x, c.y));
    EXPECT_GE(c.selDepth, c.depth);
    EXPECT_GT(c.pv.size(), 1u);
    // The line alternates sides on empty points: a board copy takes every stone.
    mivo::Board b = e.board();
    mivo::Stone side = mivo::kOwn;
    for (int p : c.pv) {
        ASSERT_TRUE(b.empty(p)) << mivo::pointX(p) << "," << mivo::pointY(p);
        ASSERT_EQ(b.winner(), mivo::EMPTY);
        b.place(p, side);
        side = mivo::other(side);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, RootLine,
                         ::testing::Values(mivo::SearchSettings{}, window(2, 1)));

TEST(EngineLine, AMoveWithoutSearchIsItsOwnLine) {
    mivo::Engine e;
    brain_test::setUp(e, 15, "O 7,7 8,7 9,7 10,7 X 1,1 2,2 3,3");
    mivo::Choice c = e.choose(mivo::Limits{});
    EXPECT_EQ(c.how, mivo::How::Five);
    EXPECT_EQ(c.pv, std::vector<int>{mivo::pointIndex(c.x, c.y)});
}

} // namespace
