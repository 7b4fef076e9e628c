// The command loop seen from the manager's side: framing, upper-casing, the split
// of the command word, dispatch, replies and the way the program ends.
#include "sandbox.h"

#include <gtest/gtest.h>
#include <regex>

using blackbox::RunOptions;
using blackbox::Sandbox;

namespace {

const std::string kAbout = "Vexil 2026, the Vexil team, Prague, CZ\r\n";

// A line loses its CRs and is split at the first blank only, so "ABOUT\t" stays one unknown word
// and a leading blank leaves an empty word. An unknown word is answered and the loop goes on,
// hence exit code 0 in each case.
TEST(CommandLoop, LinesInRepliesOut) {
    struct Case {
        const char* name;
        std::string input;
        std::string output;
    };
    // 8 + 52 = 60 characters, of which 50 count: "PLAY 1,1" and 42 of the Zs, which the echo
    // shows. The other 10 must be dropped and not read as a line of their own, or an UNKNOWN would
    // come before the ABOUT reply.
    const std::string sixty = "PLAY 1,1" + std::string(52, 'Z');
    const Case cases[] = {
        {"upper case word", "ABOUT\n", kAbout},
        {"lower case word", "about\n", kAbout},
        {"mixed case word", "AbOuT\n", kAbout},
        {"text after the word", "ABOUT ME\n", kAbout},
        {"blank before the word", " BEGIN\n", "UNKNOWN\r\n"},
        {"tab before the word", "\tBEGIN\n", "UNKNOWN\r\n"},
        {"tab after the word", "ABOUT\t\n", "UNKNOWN\r\n"},
        {"empty line", "\n", "UNKNOWN\r\n"},
        {"unknown word", "HELLO\n", "UNKNOWN\r\n"},
        {"prefix of a word", "ABOU\n", "UNKNOWN\r\n"},
        {"word with more after it", "ABOUTX\n", "UNKNOWN\r\n"},
        {"CR LF", "ABOUT\r\nHELLO\r\n", kAbout + "UNKNOWN\r\n"},
        {"lone CR is dropped", "AB\rOUT\r\n", kAbout},
        {"A CR B CR LF reads AB", "A\rB\r\n", "UNKNOWN\r\n"},
        {"CRs only", "\r\r\n", "UNKNOWN\r\n"},
        {"last line without LF", "ABOUT", kAbout},
        {"END ends the loop", "END\nABOUT\n", ""},
        {"END NOW ends the loop", "END NOW\nABOUT\n", ""},
        {"end of input ends the loop", "ABOUT\nABOUT\n", kAbout + kAbout},
        {"arguments are upper-cased", "start 15\nplay 1,1 abc\n", "OK\r\n1,1 ABC\r\n"},
        {"only 50 characters of a line count", "START 15\n" + sixty + "\nABOUT\n",
         "OK\r\n1,1" + std::string(42, 'Z') + "\r\n" + kAbout},
    };
    for (const auto& c : cases) {
        Sandbox box;
        auto r = box.run(c.input);
        EXPECT_EQ(r.out, c.output) << c.name;
        EXPECT_EQ(r.exitCode, 0) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }
}

TEST(CommandLoop, WordLikeLinesDoNotReachTheBrain) {
    Sandbox box;
    auto r = box.run(" START 15\nSTART15\nstart\n");
    // The third line is a real START without a size, so it gets the size error and not UNKNOWN. No
    // bersr follows any of the three.
    EXPECT_EQ(r.out, "UNKNOWN\r\nUNKNOWN\r\nERROR plocha neni 5x5 a\x9E 20x20\r\n");
    EXPECT_EQ(box.calls(), (std::vector<std::string>{"dejhidx0"}));
}

// The test waits for each reply before it sends more, so a reply held back in a buffer until the
// end would leave readLine without its line.
TEST(CommandLoop, EachReplyLeavesBeforeTheNextLineIsRead) {
    Sandbox box;
    auto p = box.start();
    p.send("ABOUT\r\n");
    EXPECT_EQ(p.readLine(), kAbout);
    p.send("START 15\r\n");
    EXPECT_EQ(p.readLine(), "OK\r\n");
    p.send("BOGUS\r\n");
    EXPECT_EQ(p.readLine(), "UNKNOWN\r\n");
    p.send("END\r\n");
    auto r = p.finish();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(CommandLoop, EndOfInputStopsInsteadOfRunningOn) {
    Sandbox box;
    // With -1 as the answer nothing is fetched or saved at the end, so dejhidx0 stays the last
    // call. The open block is given up: its stone is never played and dejtah is not asked.
    box.script("dejhidx0 -1\n");
    auto r = box.run("START 15\nBOARD\n1,1,1\n");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "OK\r\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(box.calls(), (std::vector<std::string>{"bersr 17", "deska", "dejhidx0"}));
}

TEST(CommandLoop, FailedReplyWriteIsReportedBeforeTheNextLineIsActedOn) {
    Sandbox box;
    RunOptions options;
    // Every write to /dev/full fails for want of space. The ABOUT reply meets that first, so a
    // bersr call would show that START was still acted on.
    options.stdoutPath = "/dev/full";
    auto r = box.run("ABOUT\nSTART 15\n", options);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(box.calls().empty());
}

TEST(CommandLoop, ClosedOutputPipeIsAFailureNotASignal) {
    Sandbox box;
    auto p = box.start();
    // Closed before anything is sent, so the first reply already meets a broken pipe. Death by
    // SIGPIPE would give 128 + 13 = 141 instead of 1.
    p.closeOutput();
    p.send("ABOUT\nSTART 15\n");
    auto r = p.finish();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(box.calls().empty());
}

TEST(CommandLoop, FailureReportHasTwoLines) {
    Sandbox box;
    auto r = box.run("INFO TIMEOUT_TURN ABC\nABOUT\n");
    std::string module = box.programPath().filename().string();
    // The address may differ between builds, so only its form is checked. The first line ends in a
    // bare LF, the second in CR LF, and a match of the whole output also proves that ABOUT got no
    // answer.
    std::regex report("Exception EConvertError in module " + module +
                      " at [0-9A-F]{8}\\.\n'ABC' is not a valid integer value\\.\r\n");
    EXPECT_TRUE(std::regex_match(r.out, report)) << r.out;
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "");
}

} // namespace
