#include "fit.h"
#include "games.h"

#include <gtest/gtest.h>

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

TEST(Games, BadLinesAreRefusedByLine) {
    for (const char* line :
         {"15 2 - 7,7", "4 1 - 1,1", "15 1 - 7,15", "15 1 3 7,7", "15 1 - 7;7", "x"}) {
        Game g;
        std::string error;
        EXPECT_FALSE(parseGame(line, g, error)) << line;
        EXPECT_FALSE(error.empty());
    }
    std::istringstream in("15 1 - 7,7\n15 1 - 7,\n");
    EXPECT_THROW(readGames(in), std::runtime_error);
}

// Labels are the result of the side to move; every sampled ply gives one sample.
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

} // namespace
