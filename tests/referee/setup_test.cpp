// What the referee reads before any game: openings, options, and the schedule that
// gives every opening to both colours.
#include "match.h"
#include "openings.h"
#include "options.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using referee::Move;
using referee::Opening;

namespace {

// Feeds text and argument lists to the referee's parsers and checks either the values that come
// out or the exact message of the exception. Bad openings are reported as runtime_error and bad
// arguments as invalid_argument. The last two tests take the steps around the games themselves:
// which side and opening a game number stands for, and how finished results add up to a score for
// each side. The tests share no state, only the helper that turns literals into an argument list.
TEST(RefereeOpenings, ReadsOneOpeningALine) {
    // Six lines of text give three openings: lines that are blank or hold only a comment count for
    // nothing, a carriage return before the newline is dropped, and a comment may follow the
    // moves. A single stone is enough for the parser.
    auto openings = referee::parseOpenings("# two stones\n"
                                           "7,7 8,8\r\n"
                                           "\n"
                                           "   \t\n"
                                           "7,7  6,8 9,9   # black's second stone away\n"
                                           "0,0\n",
                                           15);
    // ASSERT, because the lines below index the result and must not run on a shorter one.
    ASSERT_EQ(openings.size(), 3u);
    EXPECT_EQ(openings[0], (Opening{{7, 7}, {8, 8}}));
    EXPECT_EQ(openings[1], (Opening{{7, 7}, {6, 8}, {9, 9}}));
    EXPECT_EQ(openings[2], (Opening{{0, 0}}));
}

TEST(RefereeOpenings, RefusesOpeningsThatCannotBePlayed) {
    struct Case {
        const char* text;
        int size;
        const char* message;
    };
    const Case cases[] = {
        {"7,7 8,8\n7,7 x\n", 15, "line 2: \"x\" is not a move x,y"},
        {"7,7 8;8\n", 15, "line 1: \"8;8\" is not a move x,y"},
        {"7,7 15,3\n", 15, "line 1: 15,3 is off the board"},
        {"7,7 -1,3\n", 20, "line 1: -1,3 is off the board"},
        {"\n\n7,7 8,8 7,7\n", 15, "line 3: 7,7 is taken twice"},
        {"0,0 0,1 1,0 1,1 2,0 2,1 3,0 3,1 4,0\n", 15, "line 1: it already has five in a row"},
        // 13 black and 12 white stones in turn fill 5x5 with no five of either.
        {"0,0 1,0 0,1 2,0 0,2 3,0 1,2 4,0 2,2 1,1 0,3 2,1 1,3 3,1 2,3 4,1 3,3 3,2 1,4 "
         "4,2 2,4 4,3 3,4 0,4 4,4",
         5, "line 1: it fills the board"},
    };
    for (const auto& c : cases) {
        try {
            referee::parseOpenings(c.text, c.size);
            // Reached only when nothing was thrown. An exception of another type passes the
            // handler below, and gtest reports it as a failure of the whole test.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            // Made a std::string so that the texts are compared and not two pointers.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(RefereeOpenings, TheCommittedSetsFitTheirBoards) {
    for (int size : {15, 20}) {
        std::string path =
            std::string(REFEREE_OPENINGS_DIR) + "/openings-" + std::to_string(size) + ".txt";
        auto openings = referee::loadOpenings(path, size);
        EXPECT_GE(openings.size(), 20u) << path;
        for (const auto& o : openings) {
            // Two to four stones is a rule for these files only; the parser itself takes other
            // lengths, as the one-stone opening above shows.
            EXPECT_GE(o.size(), 2u) << path;
            EXPECT_LE(o.size(), 4u) << path;
        }
    }
}

std::vector<std::string> words(std::initializer_list<const char*> list) {
    // The iterators point to const char* and cannot become strings themselves, so the braces
    // choose the vector's range constructor and make one string from each literal.
    return {list.begin(), list.end()};
}

TEST(RefereeOptions, ReadsTheCommandLine) {
    // Options may stand before or after the two commands, as --name-1 does here. A suffix of -1 or
    // -2 aims an option at one side; --info and --first-slack-ms without one reach both.
    auto c = referee::parseArguments(words({"-s",
                                            "20",
                                            "-n",
                                            "100",
                                            "-t",
                                            "1000",
                                            "--match-ms",
                                            "60000",
                                            "-j",
                                            "7",
                                            "--lf",
                                            "--info-2",
                                            "strength 20",
                                            "--info",
                                            "thread_num 1",
                                            "--write-delay-ms-2",
                                            "50",
                                            "--first-slack-ms",
                                            "3000",
                                            "--max-memory",
                                            "268435456",
                                            "./vexil --no-suggest",
                                            "wine /opt/x/pbrain-rapfi.exe",
                                            "--name-1",
                                            "vexil"}));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->boardSize, 20);
    EXPECT_EQ(c->games, 100);
    EXPECT_EQ(c->turnTime.count(), 1000);
    EXPECT_EQ(c->matchTime.count(), 60000);
    EXPECT_EQ(c->jobs, 7);
    EXPECT_TRUE(c->lfOnly);
    EXPECT_EQ(c->maxMemory, 268435456);
    EXPECT_EQ(c->sides[0].command, "./vexil --no-suggest");
    EXPECT_EQ(c->sides[1].command, "wine /opt/x/pbrain-rapfi.exe");
    EXPECT_EQ(c->sides[0].name, "vexil");
    // With no name given, the first word of the command serves, so the program that wine starts
    // does not show in it.
    EXPECT_EQ(c->sides[1].name, "wine");
    EXPECT_EQ(c->sides[0].infos, words({"thread_num 1"}));
    // Infos keep the order of the command line, whether they were meant for one side or both: side
    // 2 has its own first because --info-2 came before --info.
    EXPECT_EQ(c->sides[1].infos, words({"strength 20", "thread_num 1"}));
    EXPECT_EQ(c->sides[0].writeDelay.count(), 0);
    EXPECT_EQ(c->sides[1].writeDelay.count(), 50);
    EXPECT_EQ(c->sides[0].firstSlack.count(), 3000);
    EXPECT_EQ(c->sides[1].firstSlack.count(), 3000);
}

TEST(RefereeOptions, TwoSidesOfOneProgramGetTwoNames) {
    auto c = referee::parseArguments(words({"/build/bin/vexil", "/build/bin/vexil --no-suggest"}));
    ASSERT_TRUE(c);
    // The folder and the arguments are left out of a name, so both sides would be called vexil;
    // the number tells them apart.
    EXPECT_EQ(c->sides[0].name, "vexil-1");
    EXPECT_EQ(c->sides[1].name, "vexil-2");
    // Asking for help gives an empty result and no exception, even with both commands present.
    EXPECT_FALSE(referee::parseArguments(words({"a", "b", "--help"})));
}

TEST(RefereeOptions, ReadsTheSprtSettings) {
    struct Case {
        std::vector<std::string> args;
        double elo0, elo1, alpha, beta;
        int games;
    };
    // Settings left out keep the defaults of the first row. The key=value words after --sprt
    // belong to it, and the first word of another form ends them, so a must still arrive as the
    // first command. -n overrides the cap on games from either side of --sprt.
    const Case cases[] = {
        {words({"--sprt", "a", "b"}), 0, 5, 0.05, 0.05, referee::kSprtGameCap},
        {words({"--sprt", "elo1=2.5", "beta=0.1", "-n", "600", "a", "b"}), 0, 2.5, 0.05, 0.1, 600},
        {words({"-n", "8", "--sprt", "elo0=-3", "elo1=1", "alpha=0.01", "a", "b"}), -3, 1, 0.01,
         0.05, 8},
    };
    for (const auto& c : cases) {
        auto config = referee::parseArguments(c.args);
        ASSERT_TRUE(config && config->sprt) << c.args[1];
        EXPECT_DOUBLE_EQ(config->sprt->elo0, c.elo0);
        EXPECT_DOUBLE_EQ(config->sprt->elo1, c.elo1);
        EXPECT_DOUBLE_EQ(config->sprt->alpha, c.alpha);
        EXPECT_DOUBLE_EQ(config->sprt->beta, c.beta);
        EXPECT_EQ(config->games, c.games);
        EXPECT_EQ(config->sides[0].command, "a");
    }
    EXPECT_FALSE(referee::parseArguments(words({"a", "b"}))->sprt);
}

TEST(RefereeOptions, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The word after an option is its value even when it begins with a dash, so -t -5 fails on the
    // range and not as an unknown option. The limits for alpha and beta are exclusive, and elo1
    // equal to elo0 is refused as well. An odd -n would leave the last pair half played.
    const Case cases[] = {
        {words({"a"}), "give the two brains' commands"},
        {words({"a", "b", "c"}), "give the two brains' commands"},
        {words({"a", "b", "--games"}), "--games wants a value"},
        {words({"a", "b", "--frobnicate"}), "unknown option --frobnicate"},
        {words({"a", "b", "-s", "4"}), "-s wants a whole number from 5 to 32, not \"4\""},
        {words({"a", "b", "-n", "3x"}), "-n wants a whole number from 1 to 1000000, not \"3x\""},
        {words({"a", "b", "-t", "-5"}), "-t wants a whole number from 0 to 1073741824, not \"-5\""},
        {words({"a", "b", "--write-delay-ms-3", "5"}), "unknown option --write-delay-ms-3"},
        {words({"a", "b", "--sprt", "-n", "7"}),
         "--sprt plays games in pairs: -n wants an even number"},
        {words({"a", "b", "--sprt", "elo0=5", "elo1=5"}), "--sprt wants elo1 above elo0"},
        {words({"a", "b", "--sprt", "alpha=0.5"}),
         "--sprt alpha wants a number above 0 and below 0.5, not \"0.5\""},
        {words({"a", "b", "--sprt", "beta=x"}),
         "--sprt beta wants a number above 0 and below 0.5, not \"x\""},
        {words({"a", "b", "--sprt", "elo1=5e3"}),
         "--sprt elo1 wants a number above -1000 and below 1000, not \"5e3\""},
    };
    for (const auto& c : cases) {
        try {
            referee::parseArguments(c.args);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(RefereeSchedule, EachOpeningIsPlayedWithBothColours) {
    const std::vector<Opening> openings = {{{7, 7}}, {{7, 7}, {8, 8}}, {{1, 1}, {2, 2}, {3, 3}}};
    struct Case {
        int game, blackSide, openingNumber;
    };
    // Two games in a row share an opening and swap colours, and the list starts again at its end.
    // Game 7 is in the fourth pair; with three openings that is opening 1 again, with side 0 as
    // black.
    const Case cases[] = {{1, 0, 1}, {2, 1, 1}, {3, 0, 2}, {4, 1, 2},
                          {5, 0, 3}, {6, 1, 3}, {7, 0, 1}, {8, 1, 1}};
    for (const auto& c : cases) {
        auto plan = referee::scheduledGame(c.game, openings);
        EXPECT_EQ(plan.blackSide, c.blackSide) << c.game;
        EXPECT_EQ(plan.openingNumber, c.openingNumber) << c.game;
        // Opening numbers start at 1 and the vector at 0.
        EXPECT_EQ(plan.opening, openings[static_cast<size_t>(c.openingNumber - 1)]) << c.game;
    }
    // Without openings the colours still alternate, and number 0 marks that none was used.
    auto plain = referee::scheduledGame(2, {});
    EXPECT_EQ(plain.blackSide, 1);
    EXPECT_EQ(plain.openingNumber, 0);
    EXPECT_TRUE(plain.opening.empty());
}

TEST(RefereeScore, WinsAndHalfTheDrawsOverTheGames) {
    // A winner of -1 is a draw and a fault side of -1 means nobody was at fault.
    auto game = [](int winner, referee::Reason reason, int fault) {
        referee::GameResult r;
        r.winnerSide = winner;
        r.reason = reason;
        r.faultSide = fault;
        return r;
    };
    using referee::Reason;
    // Side 0 wins three games and draws one, 3 + 0.5 = 3.5 of 5; side 1 has 1 + 0.5 = 1.5. The
    // timeout counts for side 1 both as a loss and as a fault.
    std::vector<referee::GameResult> results = {
        game(0, Reason::Five, -1),  game(0, Reason::Five, -1),   game(1, Reason::Five, -1),
        game(-1, Reason::Full, -1), game(0, Reason::Timeout, 1),
    };
    // Only the third game is given move times, so the tally must look beyond the first and last
    // results and keep the sides apart.
    results[2].longestMove = {referee::Millis(120), referee::Millis(950)};
    auto scores = referee::tally(results);
    EXPECT_DOUBLE_EQ(scores[0].ratio(), 3.5 / 5);
    EXPECT_DOUBLE_EQ(scores[1].ratio(), 1.5 / 5);
    EXPECT_EQ(scores[0].wins, 3);
    EXPECT_EQ(scores[1].losses, 3);
    EXPECT_EQ(scores[1].draws, 1);
    EXPECT_EQ(scores[0].faults, 0);
    EXPECT_EQ(scores[1].faults, 1);
    EXPECT_EQ(scores[0].longestMove.count(), 120);
    EXPECT_EQ(scores[1].longestMove.count(), 950);
}

} // namespace
