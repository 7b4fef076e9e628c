// The tactical suite: positions built by hand, each solved within kNodes.
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace brain_test;

constexpr uint64_t kNodes = 200000;

// Each position gets a new engine, so nothing kept from one can change the answer to the next.
// Only the node limit is set; the other limits keep their defaults.
mivo::Choice chooseWithinBudget(int size, const char* stones) {
    mivo::Engine engine;
    setUp(engine, size, stones);
    mivo::Limits limits;
    limits.maxNodes = kNodes;
    return engine.choose(limits);
}

struct Case {
    const char* name;
    int size;
    const char* stones;
    const char* accepted; // the moves that hold, as "x,y x,y"
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Case; failures then show the case's name rather than its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Tactic : public ::testing::TestWithParam<Case> {};

TEST_P(Tactic, PlaysAMoveThatHolds) {
    const Case& c = GetParam();
    mivo::Choice choice = chooseWithinBudget(c.size, c.stones);
    // Points written without a letter in front are read as own stones, so the accepted moves come
    // out of `own`.
    auto accepted = parseStones(c.accepted).own;
    Point got{choice.x, choice.y};
    // Only the move is judged, not the score, and any accepted one will do: for
    // open_three_two_saves either 5,7 or 9,7 passes.
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), got), accepted.end())
        << c.name << ": played " << text(got) << " (" << mivo::howName(choice.how) << ")";
}

// Fives to take and to block, at the edges and in the corners.
INSTANTIATE_TEST_SUITE_P(
    Fives, Tactic,
    ::testing::Values(
        Case{"small_take_top_row", 5, "O 0,0 1,0 2,0 3,0 X 0,1 1,1 2,1", "4,0"},
        Case{"small_block_right_column", 5, "X 4,0 4,1 4,2 4,3 O 0,0 1,1", "4,4"},
        Case{"small_block_antidiagonal", 5, "X 4,0 3,1 2,2 1,3 O 0,0 0,1 0,2", "0,4"},
        Case{"small_take_rather_than_block", 5, "O 0,4 1,4 2,4 3,4 X 0,0 1,0 2,0 3,0", "4,4"},
        Case{"mid_take_in_corner", 15, "O 14,10 14,11 14,12 14,13 X 14,9 0,0 7,7", "14,14"},
        Case{"mid_block_diagonal_at_corner", 15, "X 0,0 1,1 2,2 3,3 O 7,7 8,8 9,9", "4,4"},
        Case{"large_take_at_edge", 20, "O 19,5 19,6 19,7 19,8 X 19,4 10,10 11,10 12,10", "19,9"},
        Case{"large_block_in_corner", 20, "X 19,19 18,18 17,17 16,16 O 10,10 3,3", "15,15"},
        Case{"large_block_the_gap", 20, "X 0,10 0,11 0,13 0,14 O 5,5 6,6", "0,12"}));

// Defences where only one or two moves save the game.
INSTANTIATE_TEST_SUITE_P(
    Defences, Tactic,
    ::testing::Values(Case{"open_three_two_saves", 15, "X 6,7 7,7 8,7 O 7,9", "5,7 9,7"},
                      Case{"open_three_one_save", 15, "X 6,7 7,7 8,7 9,8 9,9 O 2,12 3,12 12,2 12,4",
                           "9,7"},
                      Case{"three_by_the_wall", 15, "X 1,7 2,7 3,7 O 9,9", "0,7 4,7 5,7"}));

// Wins by threes: double open threes, in the open and beside an edge.
INSTANTIATE_TEST_SUITE_P(Threes, Tactic,
                         ::testing::Values(Case{"double_three", 15,
                                                "O 5,7 6,7 7,5 7,6 X 2,2 12,12 3,12 12,3", "7,7"},
                                           Case{"double_three_near_edge", 20,
                                                "O 1,7 1,8 2,10 3,11 X 10,10 12,12 14,4", "1,9"}));

struct FoursCase {
    const char* name;
    int size;
    const char* stones;
    int fours; // the win the position was built around has this many fours
};

class Fours : public ::testing::TestWithParam<FoursCase> {};

void PrintTo(const FoursCase& c, std::ostream* os) {
    *os << c.name;
}

// The engine must both claim the win by its score and start it with a move that the plain solver
// confirms. The move itself is not fixed: any first move that wins within c.fours passes, and that
// move counts as the first of the fours.
TEST_P(Fours, WinsByFoursOfKnownLength) {
    const FoursCase& c = GetParam();
    mivo::Choice choice = chooseWithinBudget(c.size, c.stones);
    EXPECT_GE(choice.score, mivo::kMate) << mivo::howName(choice.how);
    EXPECT_TRUE(winsByFours(c.size, c.stones, {choice.x, choice.y}, c.fours))
        << c.name << ": " << text({choice.x, choice.y}) << " (" << mivo::howName(choice.how) << ")";
}

// In four_three O can play 10,7: the row 7,7 to 10,7 is a four closed at 6,7, so X must block at
// 11,7. O then adds 10,6 to 10,7, 10,8 and 10,9, which leaves a five at both 10,5 and 10,10. That
// makes two fours in all, hence the 2.
INSTANTIATE_TEST_SUITE_P(
    Wins, Fours,
    ::testing::Values(FoursCase{"four_three", 15, "O 7,7 8,7 9,7 10,8 10,9 X 6,7 3,3 12,12", 2},
                      FoursCase{"four_then_double_four", 15,
                                "O 3,5 4,5 5,5 6,6 6,7 3,8 4,8 5,8 X 2,5 6,4 6,10 2,8 11,11", 3}));

} // namespace
