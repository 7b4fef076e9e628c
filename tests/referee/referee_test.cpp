// The referee as a user runs it, against brains with faults made to order: every
// fault loses for the side at fault, clean games end with a five or a full board,
// and the brains see the protocol a manager speaks.
#include "runner.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using refereetest::Run;

Run referee(const std::vector<std::string>& args) {
    return refereetest::runReferee(args);
}

// Builds one string, not a list of arguments, because the referee takes each side's brain as a
// single argument with its options inside.
std::string fake(const std::string& args = "") {
    return std::string(FAKEBRAIN) + (args.empty() ? "" : " " + args);
}

// Splits at blanks and knows no quotes, so an option value with a blank in it cannot be given
// through a case's extra field. An empty text gives an empty list, so a case with "" adds no
// arguments.
std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Opened as binary, and getline removes only the "\n" that is put back here, so a "\r" stays in
// the text and the tests can tell CRLF from a bare LF. A file that cannot be opened gives an empty
// list.
std::vector<std::string> lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line + "\n");
    return out;
}

// Gives each test a fresh folder for openings, recordings, logs and move lists. The fake brain
// appends to its recording, so a folder shared between tests would mix their lines.
class RefereeRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = refereetest::makeTempDir("referee-test");
        // A fatal failure in SetUp keeps the test body from running; with an empty dir_ the paths
        // built from it would be relative to the working directory.
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path reaches the referee, which reads it from another process.
    std::string file(const std::string& name, const std::string& text = "") {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

// A base command line: one game on 15x15, named sides, short times.
std::vector<std::string> match(const std::string& one, const std::string& two,
                               std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-s",
                                     "15",
                                     "-n",
                                     "1",
                                     "-t",
                                     "200",
                                     "--name-1",
                                     "one",
                                     "--name-2",
                                     "two",
                                     "--tolerance-ms",
                                     "100",
                                     "--end-grace-ms",
                                     "200"};
    // The extras follow the base options because some tests give -n or -s a second time and count
    // on the later value taking effect. The two commands come last, first side one and then side
    // two.
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(one);
    args.push_back(two);
    return args;
}

TEST_F(RefereeRun, AFaultLosesForTheSideAtFault) {
    // The test looks for detail anywhere in the referee's text, so a case can name just the part
    // that matters, while faulty must be the word that text begins with.
    struct Case {
        const char* name;
        std::string one, two; // one plays black
        const char* extra;    // options, split at blanks
        const char* reason;
        const char* faulty;
        const char* detail;
    };
    // The points follow from both fakes scanning row 0 from the left. With "garbage --after 2",
    // black plays 0,0, 2,0 and 4,0 and white answers 1,0 and 3,0; white has then made two moves,
    // so TURN 4,0 is the first request it spoils. The wrong echo comes at PLAY 2,0 because the
    // fake counts a move when it suggests it: one at PLAY 0,0, two at PLAY 2,0. The slow first
    // move takes 400 ms, more than the 200 ms turn and 100 ms tolerance together.
    const Case cases[] = {
        {"garbage", fake(), fake("--fault garbage --after 2"), "", "garbage", "white",
         "answered TURN 4,0 with \"I resign\""},
        {"ERROR to a move request", fake("--fault error"), fake(), "", "garbage", "black",
         "answered BEGIN with \"ERROR cannot move\""},
        {"exit", fake(), fake("--fault exit --after 1"), "", "crash", "white", "exited"},
        {"no such program", "/nonexistent/brain", fake(), "", "crash", "black", "START 15"},
        {"too slow", fake("--fault sleep --after 1"), fake(), "", "timeout", "black",
         "no answer in time to TURN 1,0"},
        {"a taken point", fake(), fake("--fault taken --after 1"), "", "illegal", "white",
         "0,0 on a stone"},
        {"off the board", fake("--fault off"), fake(), "", "illegal", "black",
         "15,0 off the board"},
        {"SUGGEST of a taken point", fake(), fake("--suggest --fault taken --after 1"), "",
         "illegal", "white", "SUGGEST 0,0 on a stone"},
        {"a wrong echo to PLAY", fake("--suggest --fault echo --after 1"), fake(), "", "garbage",
         "black", "answered PLAY 2,0 with \"0,0\""},
        {"no answer to START", fake(), fake("--fault quiet-start"), "--start-timeout-ms 300",
         "timeout", "white", "START 15"},
        {"ERROR to START", "echo ERROR busy; sleep 5", fake(), "", "garbage", "black",
         "answered START 15 with \"ERROR busy\""},
        {"commands dropped while finishing", fake(), fake("--deaf-ms 60"), "", "timeout", "white",
         "no answer in time"},
        {"a slow first move", fake(), fake("--slow-first 400"), "", "timeout", "white",
         "no answer in time to TURN 0,0"},
    };
    for (const auto& c : cases) {
        auto run = referee(match(c.one, c.two, split(c.extra)));
        // Fatal, since games[0] is read next; it ends the whole test, so the cases after this one
        // do not run.
        ASSERT_EQ(run.games.size(), 1u) << c.name;
        const auto& g = run.games[0];
        EXPECT_EQ(g.fields.at("reason"), c.reason) << c.name;
        // With a single game side one is always black, so a fault by black makes "two" the winner
        // and the result "0-1".
        EXPECT_EQ(g.fields.at("winner"), std::string(c.faulty) == "black" ? "two" : "one")
            << c.name;
        EXPECT_EQ(g.fields.at("result"), std::string(c.faulty) == "black" ? "0-1" : "1-0")
            << c.name;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The same idiom is used throughout these tests.
        EXPECT_EQ(g.detail.rfind(c.faulty, 0), 0u) << c.name << ": " << g.detail;
        EXPECT_NE(g.detail.find(c.detail), std::string::npos) << c.name << ": " << g.detail;
        // A fault makes the run exit with 1 even though the game has a proper winner; clean games
        // exit with 0.
        EXPECT_EQ(run.exitCode, 1) << c.name;
        // A brain that hangs is killed, not waited for.
        EXPECT_LT(run.seconds, 10) << c.name;
    }
}

TEST_F(RefereeRun, CleanGamesEndWithAFiveOrAFullBoard) {
    // 13 black and 12 white stones in turn that fill 5x5 with no five of either.
    const std::string draw = "0,0 1,0 0,1 2,0 0,2 3,0 1,2 4,0 2,2 1,1 0,3 2,1 1,3 3,1 2,3 4,1 "
                             "3,3 3,2 1,4 4,2 2,4 4,3 3,4 0,4 4,4";
    // Each case is played twice with the colours swapped, so reason and moves must hold whichever
    // side is black.
    struct Case {
        const char* name;
        std::string one, two;
        const char* extra;
        const char* reason;
        const char* moves;
    };
    // Black's list makes five on row 5 with the 9th stone, whoever plays black.
    const std::string quick = "0,5 1,5 2,5 3,5 4,5";
    // Both scan the board in order, so black completes 4,0 .. 0,4 with the 61st stone.
    const Case cases[] = {
        {"plain replies", fake(), fake(), "", "five", "61"},
        {"SUGGEST and PLAY", fake("--suggest"), fake("--suggest"), "", "five", "61"},
        {"one of each", fake("--suggest"), fake(), "--lf", "five", "61"},
        {"logs and blank lines between", fake("--chatter"), fake("--suggest --chatter"), "", "five",
         "61"},
        {"a full board", fake(draw), fake(draw), "-s 5", "full-board", "25"},
        {"quiet time for a brain that drops early lines", fake(quick), fake("--deaf-ms 30"),
         "--write-delay-ms-2 60", "five", "9"},
        {"slack for the first move", fake(quick), fake("--slow-first 400"),
         "--first-slack-ms-2 1000", "five", "9"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> extra = split(c.extra);
        // Added after the case's own options so that this -n replaces the single game of the base
        // command line.
        extra.insert(extra.end(), {"-n", "2"});
        auto run = referee(match(c.one, c.two, extra));
        ASSERT_EQ(run.games.size(), 2u) << c.name;
        for (const auto& g : run.games) {
            EXPECT_EQ(g.fields.at("reason"), c.reason) << c.name << ": " << g.detail;
            // Two scanning fakes fill 15x15 in order, black taking the even places 15*y+x. The
            // diagonal 4,0 3,1 2,2 1,3 0,4 lies on places 4, 18, 32, 46 and 60, all even, and
            // place 60 is the 61st stone. In the cases with the short list, black has five after 9
            // stones either way: on row 5 when it follows the list, on row 0 when it scans.
            EXPECT_EQ(g.fields.at("moves"), c.moves) << c.name;
            EXPECT_EQ(g.detail, "") << c.name;
        }
        EXPECT_EQ(run.exitCode, 0) << c.name;
    }
}

TEST_F(RefereeRun, ColoursSwapAndTheScoreCountsHalfDraws) {
    // Two games run side by side, so the checks below work out the colours from the game number
    // and not from the place in the list.
    auto run = referee(match(fake(), fake("--suggest"), {"-n", "4", "-j", "2"}));
    ASSERT_EQ(run.games.size(), 4u);
    for (const auto& g : run.games) {
        bool oddGame = std::stoi(g.fields.at("game")) % 2 == 1;
        EXPECT_EQ(g.fields.at("black"), oddGame ? "one" : "two");
        // Both sides scan the board, so black wins each game. Each side has black twice in four
        // games, which gives the two wins, two losses and 50.0% expected below.
        EXPECT_EQ(g.fields.at("winner"), g.fields.at("black"));
        EXPECT_EQ(g.fields.at("result"), "1-0");
    }
    ASSERT_EQ(run.scores.size(), 2u);
    EXPECT_EQ(run.scores[0].rfind("score one: 50.0% (wins 2, draws 0, losses 2 of 4;", 0), 0u)
        << run.scores[0];
    EXPECT_EQ(run.scores[1].rfind("score two: 50.0% (wins 2, draws 0, losses 2 of 4;", 0), 0u)
        << run.scores[1];
}

TEST_F(RefereeRun, BrainsSeeWhatAManagerSends) {
    std::string openings = file("openings.txt", "# one\n7,7 8,8 9,9\n");
    std::string black = (dir_ / "black.rec").string(), white = (dir_ / "white.rec").string();
    // The opening has three stones, so white moves first and both brains get their first position
    // as a BOARD. The extra INFO goes to side two alone, which makes white's start one line longer
    // than black's.
    auto run = referee(match(fake("--record " + black), fake("--suggest --record " + white),
                             {"-o", openings, "--match-ms", "5000", "--info-2", "strength 20"}));
    ASSERT_EQ(run.games.size(), 1u);
    EXPECT_EQ(run.games[0].fields.at("opening"), "1");
    auto b = lines(black), w = lines(white);
    const std::vector<std::string> whiteStart = {
        "START 15\r\n",
        "INFO timeout_turn 200\r\n",
        "INFO timeout_match 5000\r\n",
        "INFO rule 0\r\n",
        "INFO strength 20\r\n",
        "INFO time_left 5000\r\n",
        "BOARD\r\n",
        "7,7,2\r\n",
        "8,8,1\r\n",
        "9,9,2\r\n",
        "DONE\r\n",
    };
    ASSERT_GT(w.size(), whiteStart.size() + 1);
    // Stones are marked from the reader's view: black's opening stones 7,7 and 9,9 are 2 for
    // white, and its own 8,8 is 1. PLAY follows at once because white answers with SUGGEST.
    EXPECT_EQ(std::vector<std::string>(w.begin(), w.begin() + 11), whiteStart);
    EXPECT_EQ(w[11].rfind("PLAY 0,0\r\n", 0), 0u) << w[11];
    // Black's first request shows white's answer too, with its own stones as 1.
    ASSERT_GT(b.size(), 11u);
    EXPECT_EQ(b[0], "START 15\r\n");
    EXPECT_EQ(b[4].rfind("INFO time_left ", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(b.begin() + 5, b.begin() + 11),
              (std::vector<std::string>{"BOARD\r\n", "7,7,1\r\n", "8,8,2\r\n", "9,9,1\r\n",
                                        "0,0,2\r\n", "DONE\r\n"}));
    EXPECT_EQ(b[12], "TURN 2,0\r\n");
    EXPECT_EQ(b.back(), "END\r\n");
    // The fake records a line before acting on it, so the END that stops it is still in the file.
    EXPECT_EQ(w.back(), "END\r\n");
    // Time left falls, and only by what the brain used.
    long last = 5000;
    for (const auto& line : b) {
        if (line.rfind("INFO time_left ", 0) != 0) continue;
        // "INFO time_left " is 15 characters long, and stol stops at the "\r" after the number.
        long left = std::stol(line.substr(15));
        EXPECT_LE(left, last);
        // Black may use less than one of its 5000 ms over the whole game, so a clock that also
        // charged it for much of the opponent's or the referee's time would show up here.
        EXPECT_GT(left, 4000);
        last = left;
    }
}

TEST_F(RefereeRun, ClosingTheInputInsteadOfEnd) {
    std::string rec = (dir_ / "one.rec").string();
    auto run = referee(match(fake("--record " + rec), fake(), {"--close-input", "--lf"}));
    ASSERT_EQ(run.games.size(), 1u);
    auto r = lines(rec);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0], "START 15\n");
    // Side one answers with plain moves and so gets no PLAY; its last request is the last line it
    // sees when no END is sent.
    EXPECT_EQ(r.back().rfind("TURN ", 0), 0u) << r.back();
}

TEST_F(RefereeRun, LogsAndMoveListsPerGame) {
    std::string logs = (dir_ / "logs").string(), moves = (dir_ / "moves.txt").string();
    auto run = referee(match(fake(), fake(), {"-n", "2", "--log-dir", logs, "--moves", moves}));
    ASSERT_EQ(run.games.size(), 2u);
    auto log = lines(fs::path(logs) / "game-0002.log");
    ASSERT_GT(log.size(), 4u);
    // Game 2 is the one with the colours swapped, so the log must name side two as black.
    EXPECT_NE(log[0].find(" ms black two > START 15"), std::string::npos) << log[0];
    EXPECT_EQ(log.back().rfind("result: game=2 ", 0), 0u) << log.back();
    auto m = lines(moves);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].rfind("game=1 1-0 0,0 1,0 2,0 ", 0), 0u) << m[0];
}

TEST_F(RefereeRun, AnSprtPlaysPairsUntilItDecides) {
    // This list wins with either colour against a brain that scans the board.
    const std::string winner = fake("2,0 0,5 1,5 3,5 4,5 2,5");
    struct Case {
        const char* name;
        std::string one, two;
        const char* games;
        const char* verdict;
        int exitCode;
        bool capped;
    };
    // The verdict is about side one. The winner list takes 2,0 first, which breaks the scanner's
    // row 0. As white it completes row 5 with the 12th stone, when the scanner has 3,0 to 6,0 and
    // would make five with the 13th; as black it is done with the 11th. Two equal fakes split each
    // pair, so nothing is decided before the cap of 40.
    const Case cases[] = {
        {"each side wins with black", fake(), fake(), "40", ": inconclusive", 4, true},
        {"the change loses every pair", fake(), winner, "1000", ": H0 accepted", 3, false},
        {"the change wins every pair", winner, fake(), "1000", ": H1 accepted", 0, false},
        {"faults lose, and fail the run", fake(), fake("--fault garbage"), "1000", ": H1 accepted",
         1, false},
    };
    for (const auto& c : cases) {
        auto run = referee(match(c.one, c.two, {"--sprt", "elo1=10", "-n", c.games, "-j", "3"}));
        // A fault outranks the verdict: the garbage case accepts H1, which alone would exit with
        // 0, yet the run must exit with 1.
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        // It stops once decided, but for the games already under way.
        if (c.capped)
            EXPECT_EQ(run.games.size(), 40u) << c.name;
        else
            EXPECT_LT(run.games.size(), 300u) << c.name;
        const auto& sprt = run.sprt;
        // At least one pair line and the verdict are needed. The pair lines must count 2, 4, 6 and
        // so on without a gap, even with three games running at once.
        ASSERT_GE(sprt.size(), 2u) << c.name;
        // One line a pair, then the verdict.
        for (size_t i = 0; i + 1 < sprt.size(); ++i)
            EXPECT_EQ(sprt[i].rfind("sprt games=" + std::to_string(2 * i + 2) + " W/D/L=", 0), 0u)
                << sprt[i];
        EXPECT_NE(sprt.back().find(c.verdict), std::string::npos) << c.name << ": " << sprt.back();
    }
}

// Exit code 2 is kept apart from the 1 of a faulty game, so a script can tell a run that never
// started from one that was lost.
TEST_F(RefereeRun, BadUsageAndBadOpeningsStopBeforeAnyGame) {
    // The second stone repeats the first, so the file can be read but its opening cannot be set
    // up.
    std::string bad = file("bad.txt", "7,7 7,7\n");
    EXPECT_EQ(referee({"only-one"}).exitCode, 2);
    EXPECT_EQ(referee({"--size", "99", fake(), fake()}).exitCode, 2);
    auto run = referee(match(fake(), fake(), {"-o", bad}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.games.empty());
    EXPECT_EQ(referee(match(fake(), fake(), {"-o", (dir_ / "missing.txt").string()})).exitCode, 2);
}

} // namespace
