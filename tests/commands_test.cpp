// Each command's reply and the brain calls it makes, through the real program and
// the recording brain. Every run ends at the end of input, which asks dejhidx0.
#include "sandbox.h"

#include <gtest/gtest.h>

using blackbox::RunOptions;
using blackbox::Sandbox;
using Calls = std::vector<std::string>;

namespace {

// The blank after \x9E also ends the hex escape, which would otherwise take in any hex digit that
// followed.
const std::string kSizeRefused = "ERROR plocha neni 5x5 a\x9E 20x20\r\n";
const std::string kNoBoard = "ERROR no board yet, START comes first\r\n";
const std::string kOffBoard = "ERROR move outside the board\r\n";
const std::string kStoneOffBoard = "ERROR stone outside the board\r\n";

// Rows are filled by position, so one that sets args must spell out script as well. The default
// answer 24 is the point 1,0 on size 20, where a row of the bordered board has 22 fields; on size
// 15 the same point is 19. The last answer of a script line repeats when the brain is asked again.
struct Case {
    const char* name;
    std::string input;
    std::string output;
    Calls calls;
    std::string script = "dejtah 24\n";
    std::vector<std::string> args = {};
};

// Each case also runs with --messages: the recording brain has only the 25 exports,
// so the option must change nothing, byte for byte and call for call.
void expectCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        for (bool messages : {false, true}) {
            // A fresh sandbox for each run, so that neither recorded calls nor the script carry
            // over from the run before.
            Sandbox box;
            box.script(c.script);
            RunOptions options;
            options.args = c.args;
            if (messages) options.args.push_back("--messages");
            std::string name = std::string(c.name) + (messages ? " with --messages" : "");
            auto r = box.run(c.input, options);
            EXPECT_EQ(r.out, c.output) << name;
            EXPECT_EQ(r.exitCode, 0) << name;
            EXPECT_EQ(r.err, "") << name;
            Calls expected = c.calls;
            // Rows leave out this closing call. A row that lists dejhidx0 itself, as RESTART does,
            // therefore expects it twice. Input that ends in a failure does not fit here, since
            // exit code 0 is required.
            expected.push_back("dejhidx0");
            EXPECT_EQ(box.calls(), expected) << name;
        }
    }
}

// The brain gets the size plus a border on both sides, so 20 becomes bersr 22. The size is cut to
// 16 bits before the range check: 65541 - 65536 = 5 passes as a 5x5 board, while -15 becomes 65521
// and is refused. After a refused size the old board must still be in use, which field 253 for
// 10,10 shows, as it is right only for rows of 22.
TEST(Commands, Start) {
    expectCases({
        {"size 20", "START 20\n", "OK\r\n", {"bersr 22", "deska"}},
        {"size 5", "start 5\n", "OK\r\n", {"bersr 7", "deska"}},
        {"size 15 in hex", "START $F\n", "OK\r\n", {"bersr 17", "deska"}},
        {"size 4", "START 4\n", kSizeRefused, {}},
        {"size 21", "START 21\n", kSizeRefused, {}},
        {"no size", "START\n", kSizeRefused, {}},
        {"negative size", "START -15\n", kSizeRefused, {}},
        {"low 16 bits count", "START 65541\n", "OK\r\n", {"bersr 7", "deska"}},
        {"a refused size keeps the board",
         "START 20\nSTART 4\nTURN 10,10\n",
         "OK\r\n" + kSizeRefused + "SUGGEST 1,0\r\n",
         {"bersr 22", "deska", "hrejX 253", "dejOFF", "dejtah"}},
    });
}

// A point x,y is field (y + 1) * 22 + x + 1 here: 10,10 gives 11 * 22 + 11 = 253 and 19,19 gives
// 460. TURN plays hrejX and then asks dejOFF before dejtah; BEGIN does the same without a stone.
// PLAY only plays hrejO and echoes its argument as text, so a second blank or a hex number comes
// back as it was sent, in upper case.
TEST(Commands, MovesOnTwentyByTwenty) {
    // Replies turn a field back into x = field % 22 - 1 and y = field / 22 - 1, with no check for
    // the border. Field 43 gives 20,0, one past the last column, and 44 gives x = -1, printed as
    // the unsigned 16-bit value 65535.
    expectCases({
        {"TURN",
         "START 20\nTURN 10,10\n",
         "OK\r\nSUGGEST 1,0\r\n",
         {"bersr 22", "deska", "hrejX 253", "dejOFF", "dejtah"}},
        {"PLAY echoes",
         "START 20\nPLAY 10,11\n",
         "OK\r\n10,11\r\n",
         {"bersr 22", "deska", "hrejO 275"}},
        {"PLAY echoes blanks",
         "START 20\nPLAY  7,8\n",
         "OK\r\n 7,8\r\n",
         {"bersr 22", "deska", "hrejO 206"}},
        {"PLAY echoes upper case",
         "START 20\nplay 0x3,$4 x\n",
         "OK\r\n0X3,$4 X\r\n",
         {"bersr 22", "deska", "hrejO 114"}},
        {"BEGIN",
         "START 20\nBEGIN\n",
         "OK\r\nSUGGEST 1,0\r\n",
         {"bersr 22", "deska", "dejOFF", "dejtah"}},
        {"corner moves",
         "START 20\nTURN 0,0\nTURN 19,19\n",
         "OK\r\nSUGGEST 1,0\r\nSUGGEST 20,0\r\n",
         {"bersr 22", "deska", "hrejX 23", "dejOFF", "dejtah", "hrejX 460", "dejOFF", "dejtah"},
         "dejtah 24 43\n"},
        {"a border field comes back as 65535",
         "START 20\nBEGIN\n",
         "OK\r\nSUGGEST 65535,1\r\n",
         {"bersr 22", "deska", "dejOFF", "dejtah"},
         "dejtah 44\n"},
    });
}

// Inside a block only the exact line DONE ends it; everything else is read as a stone. Text
// without numbers reads as 0,0, which is field 23, and a third number other than 1 plays hrejX, so
// "3,3,3" becomes hrejX 92. Unlike TURN and BEGIN, a block never asks dejOFF, even when the script
// has an answer of 1 ready for it.
TEST(Commands, Board) {
    expectCases({
        {"stones then the move",
         "START 20\nBOARD\n10,10,1\n10,11,2\ndone\n",
         "OK\r\nSUGGEST 1,0\r\n",
         {"bersr 22", "deska", "hrejO 253", "hrejX 275", "dejtah"}},
        {"text after BOARD is ignored",
         "START 20\nBOARD 1,1,1\n10,10,1\nDONE\n",
         "OK\r\nSUGGEST 1,0\r\n",
         {"bersr 22", "deska", "hrejO 253", "dejtah"}},
        {"no load in a block",
         "START 20\nBOARD\nDONE\n",
         "OK\r\nSUGGEST 1,0\r\n",
         {"bersr 22", "deska", "dejtah"},
         "dejtah 24\ndejOFF 1\n"},
        {"DONE with a blank and END are stones",
         "START 20\nBOARD\nDONE \nEND\nDONE\n",
         "OK\r\nSUGGEST 1,0\r\n",
         {"bersr 22", "deska", "hrejX 23", "hrejX 23", "dejtah"}},
        {"commands are stones inside",
         "START 20\nBOARD\nABOUT\n3,3,3\nDONE\nABOUT\n",
         "OK\r\nSUGGEST 1,0\r\nVexil 2026, the Vexil team, Prague, CZ\r\n",
         {"bersr 22", "deska", "hrejX 23", "hrejX 92", "dejtah"}},
        {"stones add to the board",
         "START 20\nTURN 1,1\nBOARD\n2,2,1\nDONE\n",
         "OK\r\nSUGGEST 1,0\r\nSUGGEST 1,0\r\n",
         {"bersr 22", "deska", "hrejX 46", "dejOFF", "dejtah", "hrejO 69", "dejtah"}},
    });
}

// Values are 32 bits wide and signed, so $FFFFFFFF arrives as -1. Blanks before a value are
// skipped, but a second blank before the key makes the key empty and the line is ignored. The
// value of an unknown key is not even converted, which is why "RULE X" does no harm. No board is
// needed for any of this.
TEST(Commands, Info) {
    expectCases({
        {"turn time", "INFO TIMEOUT_TURN 5000\n", "", {"bercastah 5000"}},
        {"hexadecimal", "INFO TIMEOUT_TURN $10\n", "", {"bercastah 16"}},
        {"all four keys",
         "info max_memory 83886080\nINFO TIMEOUT_MATCH -1\nINFO TIME_LEFT "
         " 2147483647\nINFO TIMEOUT_TURN 0x7FFFFFFF\n",
         "",
         {"bermaxpam 83886080", "bercashra -1", "bercaszby 2147483647", "bercastah 2147483647"}},
        {"all bits",
         "INFO MAX_MEMORY $FFFFFFFF\nINFO TIME_LEFT -2147483648\n",
         "",
         {"bermaxpam -1", "bercaszby -2147483648"}},
        {"unknown key", "INFO RULE 1\nINFO RULE X\n", "", {}},
        {"unknown key END",
         "INFO END 5\nABOUT\n",
         "Vexil 2026, the Vexil team, Prague, CZ\r\n",
         {}},
        {"no value", "INFO TIMEOUT_TURN\nINFO\n", "", {}},
        {"blank before the key", "INFO  TIMEOUT_TURN 5\n", "", {}},
    });
}

// A blank after the number is an error although one before it is not. "MAX_MEMORY " with its blank
// has an empty value and fails, whereas a key with nothing after it is ignored. In decimal,
// 2147483648 is one above the largest value.
TEST(Commands, InfoValueMustBeAWholeNumber) {
    const std::pair<std::string, std::string> cases[] = {
        {"INFO TIMEOUT_TURN 5000 \n", "'5000 ' is not a valid integer value."},
        {"INFO TIMEOUT_TURN ABC\n", "'ABC' is not a valid integer value."},
        {"INFO MAX_MEMORY \n", "'' is not a valid integer value."},
        {"INFO TIME_LEFT 2147483648\n", "'2147483648' is not a valid integer value."},
        {"INFO TIMEOUT_MATCH -$10\n", "'-$10' is not a valid integer value."},
    };
    for (const auto& [input, message] : cases) {
        Sandbox box;
        auto r = box.run("START 15\n" + input + "ABOUT\n");
        EXPECT_EQ(r.exitCode, 1) << input;
        EXPECT_EQ(r.err, "") << input;
        // An ASSERT, because the next check cuts the text by the position of its line ends.
        ASSERT_EQ(r.out.rfind("OK\r\nException EConvertError in module ", 0), 0u) << r.out;
        // "OK\r\n" fills positions 0 to 3, so the search from 4 finds the LF that ends the first
        // line of the report. What follows must be the message alone, without a reply to ABOUT.
        EXPECT_EQ(r.out.substr(r.out.find('\n', 4) + 1), message + "\r\n") << input;
        // A failure ends the program without the closing dejhidx0.
        EXPECT_EQ(box.calls(), (Calls{"bersr 17", "deska"})) << input;
    }
}

// RESTART must ask dejhidx0 before it calls restart, so that what was learned is fetched while the
// brain still has the finished game.
TEST(Commands, RestartEndAbout) {
    expectCases({
        {"RESTART",
         "START 15\nRESTART\n",
         "OK\r\nOK\r\n",
         {"bersr 17", "deska", "dejhidx0", "restart"}},
        {"ABOUT", "ABOUT\n", "Vexil 2026, the Vexil team, Prague, CZ\r\n", {}},
    });
    // END has no reply of its own, yet it asks dejhidx0 once, just as the end of input does.
    Sandbox box;
    auto r = box.run("START 15\nEND\n");
    EXPECT_EQ(r.out, "OK\r\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(box.calls(), (Calls{"bersr 17", "deska", "dejhidx0"}));
}

// A refused BOARD still reads its lines up to DONE and answers once. Otherwise "1,1,1" and DONE
// would each come back as UNKNOWN before the ABOUT reply.
TEST(Commands, MovesNeedABoard) {
    expectCases({
        {"BEGIN", "BEGIN\n", kNoBoard, {}},
        {"TURN", "TURN 1,1\n", kNoBoard, {}},
        {"PLAY", "PLAY 1,1\n", kNoBoard, {}},
        {"BOARD",
         "BOARD\n1,1,1\nDONE\nABOUT\n",
         kNoBoard + "Vexil 2026, the Vexil team, Prague, CZ\r\n",
         {}},
        {"after a refused START", "START 30\nBEGIN\n", kSizeRefused + kNoBoard, {}},
    });
}

// On size 15 coordinates run from 0 to 14, and they are checked before they are cut to 16 bits:
// 65536 would otherwise pass as 0. A block is all or nothing: one bad stone also keeps out the
// good ones before and after it, so the later TURN, field 4 * 17 + 4 = 72, is the first stone the
// brain sees.
TEST(Commands, MovesOutsideTheBoardAreRefused) {
    expectCases({
        {"TURN x too large", "START 15\nTURN 15,0\n", "OK\r\n" + kOffBoard, {"bersr 17", "deska"}},
        {"TURN y too large", "START 15\nTURN 0,15\n", "OK\r\n" + kOffBoard, {"bersr 17", "deska"}},
        {"TURN negative", "START 15\nTURN -1,5\n", "OK\r\n" + kOffBoard, {"bersr 17", "deska"}},
        {"PLAY wrapping", "START 15\nPLAY 65536,0\n", "OK\r\n" + kOffBoard, {"bersr 17", "deska"}},
        {"last point is inside",
         "START 15\nTURN 14,14\n",
         "OK\r\nSUGGEST 1,0\r\n",
         {"bersr 17", "deska", "hrejX 270", "dejOFF", "dejtah"},
         "dejtah 19\n"},
        {"BOARD places none",
         "START 15\nBOARD\n1,1,1\n15,1,2\n2,2,1\nDONE\nTURN 3,3\n",
         "OK\r\n" + kStoneOffBoard + "SUGGEST 1,0\r\n",
         {"bersr 17", "deska", "hrejX 72", "dejOFF", "dejtah"},
         "dejtah 19\n"},
    });
}

// With this option the reply is the bare point and the program plays the move itself, so hrejO
// follows dejtah with the same field, such as 230 for 9,9. Without it the brain's stone is placed
// only when a PLAY comes.
TEST(Commands, NoSuggestPlacesTheBrainsMove) {
    const std::vector<std::string> args = {"--no-suggest"};
    expectCases({
        {"TURN",
         "START 20\nTURN 10,10\n",
         "OK\r\n1,0\r\n",
         {"bersr 22", "deska", "hrejX 253", "dejOFF", "dejtah", "hrejO 24"},
         "dejtah 24\n",
         args},
        {"BEGIN",
         "START 20\nBEGIN\n",
         "OK\r\n9,9\r\n",
         {"bersr 22", "deska", "dejOFF", "dejtah", "hrejO 230"},
         "dejtah 230\n",
         args},
        {"BOARD",
         "START 20\nBOARD\n10,10,2\nDONE\n",
         "OK\r\n1,0\r\n",
         {"bersr 22", "deska", "hrejX 253", "dejtah", "hrejO 24"},
         "dejtah 24\n",
         args},
        {"PLAY still echoes",
         "START 20\nPLAY 1,1\n",
         "OK\r\n1,1\r\n",
         {"bersr 22", "deska", "hrejO 46"},
         "dejtah 24\n",
         args},
    });
}

TEST(Commands, UnknownOptionIsRefused) {
    // The first element spells out its type because the type of the list is deduced from it; bare
    // braces have none. Options are matched in exact case, and a valid one does not excuse a bad
    // one after it.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--fast"}, {"--messages", "--fast"}, {"--MESSAGES"}}) {
        Sandbox box;
        RunOptions options;
        options.args = args;
        auto r = box.run("START 15\n", options);
        EXPECT_EQ(r.out, "usage: vexil [--no-suggest] [--messages]\r\n") << args.back();
        EXPECT_EQ(r.exitCode, 1);
        // Not even dejhidx0 is asked, so the refusal comes before any input is acted on.
        EXPECT_TRUE(box.calls().empty());
    }
}

} // namespace
