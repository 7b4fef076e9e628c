#include "board.h"
#include "fit.h"
#include "movegen.h"
#include "policy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace tune;
using mivo::eval::OWN;
using mivo::eval::THEIRS;

int key(std::vector<int> shapes) {
    shapes.resize(4, mivo::S_NONE);
    uint8_t s[4];
    for (int d = 0; d < 4; ++d) s[d] = static_cast<uint8_t>(shapes[static_cast<size_t>(d)]);
    return mivo::pointKey(s);
}

// Positions whose played moves come in the true policy's proportions: the fit must
// find the differences of the scores within each candidate set, which is all the
// choices can tell.
TEST(Policy, FitRecoversTheScoresOfChosenMoves) {
    using mivo::S_B1, mivo::S_B2, mivo::S_F2, mivo::S_B3, mivo::S_F3, mivo::S_B4;
    const std::vector<std::vector<std::pair<int, int>>> sets = {
        {{key({S_F3}), key({})},
         {key({S_B2, S_B1}), key({S_F3})},
         {key({}), key({S_B4})},
         {key({S_F2, S_F2}), key({S_B1})}},
        {{key({S_B3, S_F2}), key({S_F2})},
         {key({S_B1}), key({S_B3, S_B3})},
         {key({S_F3}), key({S_B4})}},
        {{key({S_B4, S_F2}), key({})},
         {key({S_F2, S_F2}), key({S_F2, S_F2})},
         {key({S_B2, S_B1}), key({S_B2})},
         {key({}), key({S_F3})},
         {key({S_B1}), key({})}},
    };
    mivo::eval::Policy truth{};
    truth.line[OWN][S_F3] = 150;
    truth.line[OWN][S_B4] = 90;
    truth.line[THEIRS][S_F3] = 120;
    truth.line[THEIRS][S_B4] = 210;
    truth.line[THEIRS][S_B3] = -40;
    truth.threat[OWN][mivo::T_F3] = 60;
    truth.pair[OWN][S_F2][S_F2] = 80;
    truth.pair[THEIRS][S_F2][S_F2] = -70;
    KeyScores real = keyScores(paramsOf(truth));
    auto score = [](const KeyScores& k, std::pair<int, int> c) {
        return k.own[static_cast<size_t>(c.first)] + k.theirs[static_cast<size_t>(c.second)];
    };
    Choices c;
    for (const auto& set : sets) {
        std::vector<std::pair<uint16_t, uint16_t>> keys;
        double sum = 0;
        for (auto k : set) {
            keys.emplace_back(k.first, k.second);
            sum += std::exp(score(real, k));
        }
        for (size_t j = 0; j < set.size(); ++j)
            for (long n = std::lround(2000 * std::exp(score(real, set[j])) / sum); n > 0; --n)
                c.add(keys, j, mivo::S_QUIET);
    }
    KeyScores found = keyScores(fitPolicy(c, 1e-9, 2));
    for (const auto& set : sets)
        for (size_t j = 1; j < set.size(); ++j)
            EXPECT_NEAR(score(found, set[j]) - score(found, set[0]),
                        score(real, set[j]) - score(real, set[0]), 0.02)
                << j;
    EXPECT_LT(evaluate(c, found).crossEntropy, evaluate(c, keyScores({})).crossEntropy);
}

TEST(Policy, WrittenTableReadsBack) {
    std::mt19937 rng(3);
    PolicyParams p;
    for (double& v : p) v = static_cast<int>(rng() % 2001) / 100.0 - 10;
    mivo::eval::Policy written = policyOf(p, 337), back{};
    std::string source = policySource(written, "a header line\nand another");
    ASSERT_TRUE(readPolicySource(source, back));
    EXPECT_EQ(paramsOf(back), paramsOf(written));
    EXPECT_EQ(back.orderPerNat, 337);
    for (size_t j = 0; j < p.size(); ++j) EXPECT_NEAR(paramsOf(back)[j], p[j], 0.005) << j;
    EXPECT_FALSE(readPolicySource(source.substr(0, source.size() / 2), back));
}

// Only positions where the side to move chose: a ply where the opponent has an
// open four to make, or a five to block, is left out, and the label is the played
// point's place among the candidates.
TEST(Policy, ChoicesAreTheUnforcedMovesAfterTheOpening) {
    Game g;
    g.size = 15;
    // Black builds an open three on row 7; white blocks; black makes a four there.
    g.moves = {{7, 7}, {0, 0}, {8, 7}, {0, 14}, {14, 0}, {6, 6}, {9, 7}, {10, 7}, {6, 7}};
    ChoiceSet set = choicesOf({g}, 1, 1000000);
    const Choices& c = set.train.size() ? set.train : set.heldOut;
    // Plies 5 (white, before black's three), 6 (black) and 7 (white, facing the open
    // three, which threatens an open four: forced) and 8 (black): 7 is left out.
    ASSERT_EQ(c.size(), 3u);
    mivo::Board b(15);
    for (size_t ply = 0; ply < 8; ++ply)
        b.place(mivo::pointIndex(g.moves[ply].x, g.moves[ply].y),
                ply % 2 ? mivo::WHITE : mivo::BLACK);
    // The last: black to play 6,7 among its candidates in board order.
    size_t last = c.size() - 1, place = 0, candidates = 0;
    for (int p : b.points())
        if (b.empty(p) && b.near(p)) {
            if (p == mivo::pointIndex(6, 7)) place = candidates;
            ++candidates;
        }
    EXPECT_EQ(c.played[last], place);
    EXPECT_EQ(c.stage[last], mivo::S_FOUR);
    EXPECT_EQ(c.stage[0], mivo::S_QUIET);
    EXPECT_EQ(c.start[last + 1] - c.start[last], candidates);
}

} // namespace
