#include "fit.h"
#include "games.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace {

using namespace tune;
using mivo::eval::kFeatures;

// Labels that are the true model's probabilities: the fit must find the model.
TEST(Fit, RecoversTheParametersOfSoftLabels) {
    std::mt19937 rng(5);
    Params truth;
    for (double& v : truth) v = static_cast<double>(static_cast<int>(rng() % 61) - 30);
    Samples s;
    for (int i = 0; i < 3000; ++i) {
        mivo::eval::Features f;
        for (int& v : f) v = static_cast<int>(rng() % 41) - 20;
        double dot = 0;
        for (size_t j = 0; j < f.size(); ++j) dot += f[j] * truth[j];
        s.add(f, winProbability(dot));
    }
    Params found = fit(s, Params{}, 1e-9);
    for (size_t j = 0; j < truth.size(); ++j) EXPECT_NEAR(found[j], truth[j], 0.5) << j;
    EXPECT_LT(logLoss(s, found), logLoss(s, Params{}));
    EXPECT_NEAR(bestScale(s, found), 1.0, 0.01);
}

// A feature the data never shows keeps the prior's value.
TEST(Fit, LeavesWhatTheDataDoesNotShowAtThePrior) {
    Samples s;
    for (int i = 0; i < 200; ++i) {
        mivo::eval::Features f{};
        f[0] = i % 7 - 3;
        s.add(f, i % 2 ? 0.7 : 0.4);
    }
    Params prior{};
    prior[5] = 123;
    EXPECT_NEAR(fit(s, prior, 1e-3)[5], 123, 1e-6);
}

TEST(Games, LineRoundTrip) {
    Game g;
    g.size = 15;
    g.blackScore = 0.5;
    g.sampled = {1, 3};
    g.moves = {{7, 7}, {8, 8}, {6, 7}, {0, 14}};
    Game back;
    std::string error;
    ASSERT_TRUE(parseGame(gameLine(g), back, error)) << error;
    EXPECT_EQ(gameLine(back), "15 0.5 1,3 7,7 8,8 6,7 0,14");
}

// Lines without scores (every file before them) read and write as they always did;
// with them, each sampled position gets its own, "-" where the engine gave none.
TEST(Games, ScoresAreAnOptionalLastField) {
    struct Case {
        const char* line;
        std::vector<int> sampled, scores;
        size_t moves;
    };
    for (const Case& c : std::vector<Case>{
             {"15 1 1,3,4 7,7 9,9 9,10 10,8", {1, 3, 4}, {}, 4},
             {"15 1 - 7,7 9,9", {}, {}, 2},
             {"20 0 1,2 7,7 9,9 | -35,29000", {1, 2}, {-35, 29000}, 2},
             {"15 0.5 0,2,2 7,7 9,9 | 12,-,-40", {0, 2, 2}, {12, kNoScore, -40}, 2},
         }) {
        Game g;
        std::string error;
        ASSERT_TRUE(parseGame(c.line, g, error)) << c.line << ": " << error;
        EXPECT_EQ(g.sampled, c.sampled) << c.line;
        EXPECT_EQ(g.scores, c.scores) << c.line;
        EXPECT_EQ(g.moves.size(), c.moves) << c.line;
        EXPECT_EQ(gameLine(g), c.line);
    }
}

TEST(Games, BadLinesAreRefusedByLine) {
    for (const char* line :
         {"15 2 - 7,7", "4 1 - 1,1", "15 1 - 7,15", "15 1 3 7,7", "15 1 - 7;7", "x", "15 1 1 7,7 |",
          "15 1 1 7,7 | 5,6", "15 1 0,1 7,7 | 5", "15 1 1 7,7 | x", "15 1 1 7,7 | 5x",
          "15 1 1 7,7 | 5 8,8", "15 1 - 7,7 | 5"}) {
        Game g;
        std::string error;
        EXPECT_FALSE(parseGame(line, g, error)) << line;
        EXPECT_FALSE(error.empty());
    }
    std::istringstream in("15 1 - 7,7\n15 1 - 7,\n");
    EXPECT_THROW(readGames(in), std::runtime_error);
}

// Labels are the result of the side to move; every sampled ply gives one sample.
// The tools' counts: a sign or a count past 64 bits is refused, not wrapped.
TEST(Games, CountsAndPartsOfTheCommandLine) {
    const struct {
        const char* text;
        bool ok;
        uint64_t value;
    } counts[] = {
        {"0", true, 0},
        {"100000", true, 100000},
        {"18446744073709551615", true, UINT64_MAX},
        {"18446744073709551616", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {"1e5", false, 0},
        {" 1", false, 0},
        {"", false, 0},
    };
    for (const auto& c : counts) {
        uint64_t v = 7;
        EXPECT_EQ(parseCount(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 7u) << c.text;
    }
    const struct {
        const char* text;
        bool ok;
        unsigned part, parts;
    } parts[] = {
        {"0/1", true, 0, 1},           {"6/7", true, 6, 7},    {"7/7", false, 0, 0},
        {"0/0", false, 0, 0},          {"1", false, 0, 0},     {"-1/7", false, 0, 0},
        {"0/4294967296", false, 0, 0}, {"1/2/3", false, 0, 0},
    };
    for (const auto& c : parts) {
        unsigned part = 0, of = 0;
        EXPECT_EQ(parsePart(c.text, part, of), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(part * 100 + of, c.part * 100 + c.parts) << c.text;
        }
    }
}

TEST(Games, SamplesCarryTheMoversResult) {
    std::istringstream in("15 1 0,1,2 7,7 8,8\n15 0 2 7,7 8,8 9,9\n");
    std::vector<Game> games = readGames(in);
    DataSet d = samplesOf(games, 1, 1000000);
    const Samples& s = d.train;
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(d.heldOut.size(), 0u);
    EXPECT_EQ(s.y, (std::vector<float>{1, 0, 1, 0}));
    // The tempo feature is 1 in every sample.
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s.x[i * kFeatures + kFeatures - 1], 1);
    // Held out by whole games.
    EXPECT_EQ(samplesOf(games, 1, 1).heldOut.size(), 4u);
}

// A position's search score goes with it; blending mixes it into the label only
// where there is one, and the held-out measure can keep to those positions.
TEST(Games, SamplesCarryTheSearchScore) {
    std::istringstream in("15 1 0,1 7,7 8,8 | 400,-\n15 1 1 7,7 8,8\n");
    DataSet d = samplesOf(readGames(in), 1, 1000000);
    Samples& s = d.train;
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s.score[0], 400);
    EXPECT_TRUE(std::isnan(s.score[1]) && std::isnan(s.score[2]));
    const double c = std::log(9.0) / 400; // 400 points a 90% chance
    blend(s, 0.25, c);
    EXPECT_NEAR(s.y[0], 0.25 * 1 + 0.75 * 0.9, 1e-6);
    EXPECT_EQ(s.y[1], 0); // white's result in a game black won: no score, so the result
    EXPECT_EQ(s.y[2], 0);
    EXPECT_EQ(s.won, (std::vector<float>{1, 0, 0}));
    Samples only = scored(s);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only.y[0], s.y[0]);
    EXPECT_TRUE(std::equal(only.x.begin(), only.x.end(), s.x.begin()));
}

// Results drawn from sigmoid(c * score): the scale found is c, whatever the
// positions without a score say.
TEST(Fit, ScoreScaleFitsTheResults) {
    std::mt19937 rng(7);
    const double c = 0.004;
    Samples s;
    mivo::eval::Features f{};
    for (int i = 0; i < 40000; ++i) {
        double score = static_cast<double>(static_cast<int>(rng() % 2001) - 1000);
        double p = 1 / (1 + std::exp(-c * score));
        s.add(f, std::uniform_real_distribution<double>(0, 1)(rng) < p ? 1 : 0, score);
        s.add(f, 1); // no score: left out
    }
    EXPECT_NEAR(scoreScale(s), c, 0.0003);
    EXPECT_EQ(scoreScale(Samples{}), 0);
}

} // namespace
