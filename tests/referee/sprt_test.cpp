// The SPRT's figures against values worked out apart from this code, with 40-digit
// arithmetic and another root finder for the distributions of greatest likelihood.
#include "pairs.h"
#include "sprt.h"

#include <gtest/gtest.h>

namespace {

using referee::Pentanomial;

// Checks the path from finished games to a verdict, first its arithmetic and then the tally that
// uses it. Counts of game pairs give a likelihood ratio and an Elo estimate, and the ratio is held
// against two bounds made from the error rates. PairTally takes results one by one, matches them
// into pairs by game number, and stops counting once a bound is reached.
TEST(RefereeSprt, LikelihoodRatioAndEloOfPairCounts) {
    struct Case {
        Pentanomial pairs;
        double elo0, elo1;
        double llr, elo, margin;
    };
    // The five counts run from pairs lost twice to pairs won twice. In 5, 30, 100, 40, 8 the mean
    // score is 95.5 / 183 = 0.5219, which is 15.2 Elo. The mirrored counts negate the Elo and keep
    // the margin, but not the ratio's size, as 0 and 5 do not lie evenly about zero. No pairs at
    // all must still give finite figures.
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, 0, 5, -0.000001035, 0.0, 3599.999999826},
        // Two won pairs: a few one-sided pairs must not decide anything.
        {{0, 0, 0, 0, 2}, 0, 5, 0.028603520, 1161.366234308, 1531.690270767},
        {{1, 0, 0, 0, 0}, 0, 10, -0.029255446, -1041.084377983, 1595.678837250},
        {{10, 20, 40, 20, 10}, 0, 5, -0.034506851, 0.0, 37.442060033},
        {{5, 30, 100, 40, 8}, 0, 5, 0.577898948, 15.198127425, 20.495283680},
        {{8, 40, 100, 30, 5}, 0, 5, -0.797401930, -15.198127425, 20.495283680},
        // Ten times the pairs: ten times the ratio, a third of the margin.
        {{50, 300, 1000, 400, 80}, 0, 5, 5.778989482, 15.198127425, 6.474380912},
        {{3, 1, 0, 1, 3}, -5, 5, 0.0, 0.0, 254.466892749},
        {{100, 600, 2000, 700, 120}, 0, 5, 4.153648444, 6.910141402, 4.512517119},
        {{0, 12, 30, 9, 1}, 0, 5, -0.102588633, -3.347447441, 32.828280636},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pairs));
        EXPECT_NEAR(referee::logLikelihoodRatio(c.pairs, c.elo0, c.elo1), c.llr, 1e-7);
        auto estimate = referee::eloEstimate(c.pairs);
        EXPECT_NEAR(estimate.elo, c.elo, 1e-6);
        EXPECT_NEAR(estimate.margin, c.margin, 1e-5);
    }
}

TEST(RefereeSprt, BoundsAndVerdicts) {
    // The lower bound is ln(beta / (1 - alpha)) and the upper ln((1 - beta) / alpha). For 0.05 and
    // 0.1 below that is ln(0.1 / 0.95) = -2.251 and ln(0.9 / 0.05) = 2.890.
    auto even = referee::sprtBounds({0, 5, 0.05, 0.05});
    EXPECT_NEAR(even.lower, -2.944438979, 1e-8);
    EXPECT_NEAR(even.upper, 2.944438979, 1e-8);
    auto uneven = referee::sprtBounds({0, 5, 0.05, 0.1});
    EXPECT_NEAR(uneven.lower, -2.251291799, 1e-8);
    EXPECT_NEAR(uneven.upper, 2.890371758, 1e-8);
    using referee::SprtVerdict;
    EXPECT_EQ(referee::sprtVerdict(2.95, even), SprtVerdict::AcceptH1);
    // A ratio exactly on the bound already decides.
    EXPECT_EQ(referee::sprtVerdict(even.upper, even), SprtVerdict::AcceptH1);
    EXPECT_EQ(referee::sprtVerdict(2.9, even), SprtVerdict::Continue);
    EXPECT_EQ(referee::sprtVerdict(-2.9, even), SprtVerdict::Continue);
    EXPECT_EQ(referee::sprtVerdict(-2.95, even), SprtVerdict::AcceptH0);
}

TEST(RefereeSprt, EloAndScoreAreInverse) {
    EXPECT_DOUBLE_EQ(referee::scoreOfElo(0), 0.5);
    // 1 / (1 + 10^(-400/400)) = 10/11.
    EXPECT_NEAR(referee::scoreOfElo(400), 10.0 / 11, 1e-12);
    for (double elo : {-600.0, -5.0, 0.0, 5.0, 35.0, 800.0})
        EXPECT_NEAR(referee::eloOfScore(referee::scoreOfElo(elo)), elo, 1e-9);
}

referee::GameResult game(int number, int winnerSide) {
    referee::GameResult r;
    r.plan.number = number;
    // Odd games give side 0 black, as the schedule does. A winnerSide of -1 is a draw.
    r.plan.blackSide = (number - 1) % 2;
    r.winnerSide = winnerSide;
    return r;
}

TEST(RefereePairs, GamesCountInTheirPairsInAnyOrder) {
    referee::PairTally tally({0, 5, 0.05, 0.05});
    // Pair 2 (games 3, 4) ends first; game 5 waits for game 6. The side under test
    // wins pair 1, draws one game of pair 2 and loses the other, and loses pair 3.
    const std::pair<int, int> order[] = {{3, -1}, {1, 0}, {5, 1}, {4, 1}, {2, 0}, {6, 1}};
    // Only the game that completes a pair returns a line: game 4 for pair 2, game 2 for pair 1 and
    // game 6 for pair 3.
    const bool completes[] = {false, false, false, true, true, true};
    for (size_t i = 0; i < 6; ++i) {
        std::string line = tally.add(game(order[i].first, order[i].second));
        EXPECT_EQ(!line.empty(), completes[i]) << i;
    }
    // A pair's place is its points in halves: pair 3 has none, pair 2 one half, pair 1 four.
    EXPECT_EQ(tally.pairs(), (Pentanomial{1, 1, 0, 0, 1}));
    EXPECT_FALSE(tally.decided());
    EXPECT_EQ(tally.exitCode(), 4);
    // C++ does not fix which add runs first, but either way one returns an empty string and the
    // other the line. Two draws make one point, the middle count.
    std::string line = tally.add(game(7, -1)) + tally.add(game(8, -1));
    EXPECT_EQ(line.rfind("sprt games=8 W/D/L=2/3/3 penta=[1,1,1,0,1] elo=", 0), 0u) << line;
    EXPECT_NE(line.find(" bounds=[-2.94,2.94]"), std::string::npos) << line;
}

TEST(RefereePairs, TheVerdictStandsOnceReached) {
    struct Case {
        int winner; // of every game: 0 the side under test, 1 the other
        const char* verdict;
        int exitCode;
    };
    const Case cases[] = {{0, ": H1 accepted, the change passes, after ", 0},
                          {1, ": H0 accepted, the change does not pass, after ", 3}};
    for (const auto& c : cases) {
        referee::PairTally tally({0, 10, 0.05, 0.05});
        // The limit of 1000 ends the loop if no verdict ever comes; the ASSERT then reports it.
        int number = 1;
        while (!tally.decided() && number < 1000) tally.add(game(number++, c.winner));
        ASSERT_TRUE(tally.decided()) << c.verdict;
        // auto makes a copy, so later games cannot change the counts compared below.
        auto decidedAt = tally.pairs();
        // These two games would make a whole further pair, yet neither may return a line or alter
        // the counts.
        EXPECT_EQ(tally.add(game(number, c.winner)), "");
        EXPECT_EQ(tally.add(game(number + 1, c.winner)), "");
        EXPECT_EQ(tally.pairs(), decidedAt);
        EXPECT_NE(tally.verdictLine().find(c.verdict), std::string::npos) << tally.verdictLine();
        EXPECT_EQ(tally.exitCode(), c.exitCode);
    }
}

} // namespace
