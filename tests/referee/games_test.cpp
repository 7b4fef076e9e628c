// Whole games between two copies of our own program through the referee, in both
// ways a manager may talk to it: every game must end with a five or a full board.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct Run {
    std::vector<std::string> games;
    int exitCode = -1;
};

Run referee(const std::string& args) {
    std::string command = std::string("'") + REFEREE + "' " + args;
    Run run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("game=", 0) == 0) run.games.push_back(line);
    return run;
}

struct Flow {
    int size;
    const char* options; // what the program is run with
};

namespace fs = std::filesystem;

// The program and its brain copied to a folder of their own, so that the learned
// data they keep beside themselves starts empty and stays out of the build.
class RefereeGames : public ::testing::TestWithParam<Flow> {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "referee-games-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        for (fs::path file : {VEXIL, BRAIN}) fs::copy_file(file, dir_ / file.filename());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(RefereeGames, VexilAgainstVexilPlaysWholeGames) {
    const Flow& f = GetParam();
    const std::string program = (dir_ / fs::path(VEXIL).filename()).string();
    const std::string vexil = "\"'" + program + "'" + f.options + "\"";
    std::string size = std::to_string(f.size);
    std::string openings = std::string(OPENINGS_DIR) + "/openings-" + size + ".txt";
    // One opening with each side on each colour. The tolerance is wide because a
    // small CI machine runs other tests beside this one.
    auto run = referee("-s " + size + " -n 2 -j 2 -t 100 --tolerance-ms 1000 -o '" + openings +
                       "' " + vexil + " " + vexil);
    EXPECT_EQ(run.games.size(), 2u);
    for (const auto& game : run.games) {
        bool clean = game.find(" reason=five ") != std::string::npos ||
                     game.find(" reason=full-board ") != std::string::npos;
        EXPECT_TRUE(clean) << game;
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
