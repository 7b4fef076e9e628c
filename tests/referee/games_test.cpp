// Whole games between two copies of our own program through the referee, in both
// ways a manager may talk to it: every game must end with a five or a full board.
#include "runner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Flow {
    int size;
    const char* options; // what the program is run with
};

// The program and its brain copied to a folder of their own, so that the learned
// data they keep beside themselves starts empty and stays out of the build.
class RefereeGames : public ::testing::TestWithParam<Flow> {
  protected:
    void SetUp() override {
        dir_ = refereetest::makeTempDir("referee-games");
        ASSERT_FALSE(dir_.empty());
        for (fs::path file : {VEXIL, BRAIN}) fs::copy_file(file, dir_ / file.filename());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(RefereeGames, VexilAgainstVexilPlaysWholeGames) {
    const Flow& f = GetParam();
    std::string vexil = refereetest::quote((dir_ / fs::path(VEXIL).filename()).string());
    std::string size = std::to_string(f.size);
    std::string openings = std::string(OPENINGS_DIR) + "/openings-" + size + ".txt";
    // One opening with each side on each colour. The tolerance is wide because a
    // small CI machine runs other tests beside this one.
    auto run =
        refereetest::runReferee({"-s", size, "-n", "2", "-j", "2", "-t", "100", "--tolerance-ms",
                                 "1000", "-o", openings, vexil + f.options, vexil + f.options});
    EXPECT_EQ(run.games.size(), 2u);
    for (const auto& game : run.games) {
        const std::string& reason = game.fields.at("reason");
        EXPECT_TRUE(reason == "five" || reason == "full-board") << reason << ": " << game.detail;
    }
    EXPECT_EQ(run.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Flows, RefereeGames,
                         ::testing::Values(Flow{15, ""}, Flow{15, " --no-suggest"}, Flow{20, ""},
                                           Flow{20, " --no-suggest"}),
                         [](const ::testing::TestParamInfo<Flow>& p) {
                             return std::to_string(p.param.size) +
                                    (*p.param.options ? "_plain" : "_suggest");
                         });

} // namespace
