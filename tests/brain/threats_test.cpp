// The root's threat solver on small positions: the wins it must find and the
// ones it must not claim.
#include "support.h"
#include "threats.h"

#include <gtest/gtest.h>

namespace {

using namespace brain_test;

constexpr int kThreats = 8;
constexpr uint64_t kNodes = 200000;

struct VctCase {
    const char* name;
    const char* stones; // O, the side to move, attacks
    const char* win;    // the first move of the win, or "" for none
};

void PrintTo(const VctCase& c, std::ostream* os) {
    *os << c.name;
}

class Vct : public ::testing::TestWithParam<VctCase> {};

TEST_P(Vct, FindsTheWinAndClaimsNoOther) {
    const VctCase& c = GetParam();
    mivo::Board board(15);
    Stones s = parseStones(c.stones);
    for (Point p : s.own) board.place(mivo::pointIndex(p.x, p.y), mivo::WHITE);
    for (Point p : s.opponent) board.place(mivo::pointIndex(p.x, p.y), mivo::BLACK);
    mivo::Budget budget;
    budget.start(-1, 0);
    mivo::Threats threats(board, budget);
    int move = threats.vct(mivo::WHITE, kThreats, kNodes);
    auto want = parseStones(c.win).own;
    std::string got = move < 0 ? "none" : text({mivo::pointX(move), mivo::pointY(move)});
    EXPECT_EQ(got, want.empty() ? "none" : text(want.front())) << c.name;
}

// A double three at 7,7 in each. The defender's fours only delay it when our block
// of each four leaves the threes standing, even if the block threatens nothing;
// against a double four in waiting every threat of ours comes too late (the win
// there starts by taking that point, a quiet move).
INSTANTIATE_TEST_SUITE_P(
    CounterFours, Vct,
    ::testing::Values(VctCase{"far_four_blocked_quietly",
                              "O 5,7 6,7 7,5 7,6 9,0 X 10,0 11,0 12,0 14,14 0,14", "O 7,7"},
                      VctCase{"four_through_a_three_end",
                              "O 5,7 6,7 7,5 7,6 4,11 X 4,8 4,9 4,10 14,14 0,14", "O 7,7"},
                      VctCase{"double_four_point_to_take_first",
                              "O 5,7 6,7 7,5 7,6 9,0 0,14 X 10,0 11,0 12,0 13,1 13,2 13,3", ""}));

} // namespace
