// Learning from lost games: the entry a loss leaves, carried only through its five
// fields as the learned-data file carries it, keeps the same game from being
// lost the same way again.
#include "brain.h"
#include "support.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace brain_test;

struct Game {
    std::vector<Point> moves;
    bool learnerLost = false;
};

// The teacher opens; each engine sees the other's stones as the opponent's.
Game play(mivo::Engine& learner, mivo::Engine& teacher, uint64_t learnerNodes) {
    mivo::Limits weak, strong;
    weak.maxNodes = learnerNodes;
    strong.maxNodes = 60000;
    Game g;
    for (int turn = 0; turn < 15 * 15; ++turn) {
        bool teachersTurn = turn % 2 == 0;
        mivo::Engine& mover = teachersTurn ? teacher : learner;
        mivo::Engine& waiter = teachersTurn ? learner : teacher;
        mivo::Choice c = mover.choose(teachersTurn ? strong : weak);
        if (c.x < 0) break;
        mover.place(c.x, c.y, true);
        waiter.place(c.x, c.y, false);
        g.moves.push_back({c.x, c.y});
        if (learner.board().winner() != mivo::EMPTY) break;
    }
    g.learnerLost = learner.board().winner() == mivo::kOpponent;
    return g;
}

TEST(Learning, ALostGameIsNotLostTheSameWayAgain) {
    std::map<int32_t, mivo::LearnedEntry> saved;
    std::vector<std::vector<Point>> lost;
    for (int round = 0; round < 4; ++round) {
        mivo::Engine learner, teacher;
        learner.setDimension(17);
        teacher.setDimension(17);
        for (const auto& [index, entry] : saved) learner.learned().at(index) = entry;
        Game g = play(learner, teacher, 800);
        if (round == 0) {
            ASSERT_TRUE(g.learnerLost) << "the weak side must lose the first game";
        }
        if (!g.learnerLost) break;
        for (const auto& earlier : lost) EXPECT_NE(g.moves, earlier) << "round " << round;
        lost.push_back(g.moves);
        int32_t index = learner.pending();
        ASSERT_GE(index, 0);
        EXPECT_EQ(learner.pending(), index);
        mivo::LearnedEntry e = learner.learned().get(index);
        EXPECT_EQ(e.fg, mivo::kLostFlag | 15);
        EXPECT_GE(e.hod, 1);
        saved[index] = e;
    }
    EXPECT_GE(lost.size(), 2u) << "the learner should lose, differently, more than once";
}

struct Ending {
    const char* name;
    const char* stones; // placed in this order: X first, then O, alternating
    bool lost;
};

class GameEnd : public ::testing::TestWithParam<Ending> {};

TEST_P(GameEnd, LeavesAnEntryOnlyForALoss) {
    const Ending& c = GetParam();
    bersr(17);
    deska();
    Stones s = parseStones(c.stones);
    auto at = [](Point p) { return static_cast<uint16_t>((p.y + 1) * 17 + p.x + 1); };
    for (size_t i = 0; i < std::max(s.own.size(), s.opponent.size()); ++i) {
        if (i < s.opponent.size()) hrejX(at(s.opponent[i]));
        if (i < s.own.size()) hrejO(at(s.own[i]));
    }
    int32_t index = dejhidx0();
    EXPECT_EQ(index >= 0, c.lost) << c.name;
    EXPECT_EQ(dejhidx0(), index);
    if (index < 0) return;
    EXPECT_EQ(dejfg(index), mivo::kLostFlag | 15);
    berhidx0(-1);
    EXPECT_EQ(dejhidx0(), -1) << "a saved entry is not pending again";
    restart();
    EXPECT_EQ(dejhidx0(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, GameEnd,
    ::testing::Values(Ending{"five_on_the_board", "X 3,3 4,3 5,3 6,3 7,3 O 9,9 9,10 10,9 12,12",
                             true},
                      Ending{"five_left_to_play", "X 3,3 4,3 5,3 6,3 O 9,9 9,10 10,9 3,4", true},
                      Ending{"our_five", "X 3,3 4,3 5,3 12,1 O 9,9 9,10 9,11 9,12 9,13", false},
                      Ending{"undecided", "X 3,3 4,3 O 9,9 9,10", false}));

} // namespace

namespace {

TEST(LearnedTable, StopsGrowingAtItsCapAndKeepsWhatItHas) {
    mivo::LearnedTable t;
    for (int32_t i = 0; i < static_cast<int32_t>(mivo::kMaxEntries) + 50; ++i) t.at(i).hod = 1;
    EXPECT_EQ(t.size(), mivo::kMaxEntries);
    t.at(5).hod = 9;
    EXPECT_EQ(t.get(5).hod, 9);
    EXPECT_EQ(t.get(static_cast<int32_t>(mivo::kMaxEntries) + 10).hod, 0);
}

} // namespace
