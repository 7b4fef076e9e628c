// What a broken or hostile manager can send: odd bytes, huge lines, endless
// blocks, numbers past every range, input cut off mid-line. Each gets its usual
// reply or a clear error, and the program never hangs, crashes or writes to
// standard error.
#include "sandbox.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using blackbox::Result;
using blackbox::RunOptions;
using blackbox::Sandbox;
using Calls = std::vector<std::string>;

namespace {

const std::string kAbout = "Vexil 2026, the Vexil team, Prague, CZ\r\n";
// \x9E is one raw byte in the reply, and the space after it ends the escape.
const std::string kSizeRefused = "ERROR plocha neni 5x5 a\x9E 20x20\r\n";
const std::string kOffBoard = "ERROR move outside the board\r\n";
const std::string kStoneOffBoard = "ERROR stone outside the board\r\n";
constexpr size_t kMegabyte = 1 << 20;

// The field number as it appears in the call log; dim is the board size plus 2. Point 1,2 at size
// 15 gives 2 + 3 * 17 = 53.
std::string field(int x, int y, int dim) {
    return std::to_string((x + 1) + (y + 1) * dim);
}

std::string repeat(std::string_view text, size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

// A run that hangs, ends with the wrong code or writes to standard error fails here, with the case
// name in the message.
void expectSound(const Result& r, int exitCode, const std::string& name) {
    EXPECT_FALSE(r.timedOut) << name;
    EXPECT_EQ(r.exitCode, exitCode) << name;
    EXPECT_EQ(r.err, "") << name;
}

struct Case {
    std::string name;
    std::string input;
    std::string output;
    Calls calls; // before the dejhidx0 that the end of input asks
    // Field 24 answers as 6,0 on a board 17 wide (24 = 7 + 1 * 17) and as 1,0 on one 22 wide (24 =
    // 2 + 1 * 22), which is why the expected SUGGEST differs with the size.
    std::string script = "dejtah 24\n";
};

void expectCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        // A new sandbox for each case keeps call logs and learned data from passing between them.
        Sandbox box;
        box.script(c.script);
        auto r = box.run(c.input);
        expectSound(r, 0, c.name);
        EXPECT_EQ(r.out, c.output) << c.name;
        Calls expected = c.calls;
        // The scripts used here give no answer for dejhidx0, so the save at the end stops after
        // this one question.
        expected.push_back("dejhidx0");
        EXPECT_EQ(box.calls(), expected) << c.name;
    }
}

TEST(HostileInput, NulAndHighBytes) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after a NUL, which a plain literal would lose. In the BOARD
    // case the literal is split after \xFF so that the 3 is not taken into the escape. There
    // "DONE" with a NUL does not end the block: it reads as stone 0,0 with owner 0, and an owner
    // other than 1 goes to hrejX.
    expectCases({
        {"NUL inside the word", "AB\0OUT\nABOUT\n"s, "UNKNOWN\r\n" + kAbout, {}},
        {"NUL after the word", "ABOUT\0\n"s, "UNKNOWN\r\n", {}},
        {"NUL line", "\0\n"s, "UNKNOWN\r\n", {}},
        {"byte FF is no end of input", "AB\xFFOUT\nABOUT\n", "UNKNOWN\r\n" + kAbout, {}},
        {"Ctrl-Z is no end of input", "\x1A\nABOUT\n", "UNKNOWN\r\n" + kAbout, {}},
        {"high bytes in the word", "\xC1\xE9OUT\nabout\xE9\n", "UNKNOWN\r\nUNKNOWN\r\n", {}},
        {"bytes after a move are echoed unchanged",
         "START 15\nPLAY 1,1\0\xFF\xE9\x9E\n"s,
         "OK\r\n1,1\0\xFF\xE9\x9E\r\n"s,
         {"bersr 17", "deska", "hrejO " + field(1, 1, 17)}},
        {"a move of high bytes reads as 0,0",
         "START 15\nTURN \xC1,\xC2\n",
         "OK\r\nSUGGEST 6,0\r\n",
         {"bersr 17", "deska", "hrejX " + field(0, 0, 17), "dejOFF", "dejtah"}},
        {"BOARD lines with NUL and high bytes",
         "START 15\nBOARD\n1\0,2,1\n\xFF"
         "3,4,2\n5,6\xE9,1\nDONE\0\nDONE\n"s,
         "OK\r\nSUGGEST 6,0\r\n",
         {"bersr 17", "deska", "hrejO " + field(1, 2, 17), "hrejX " + field(0, 4, 17),
          "hrejO " + field(5, 6, 17), "hrejX " + field(0, 0, 17), "dejtah"}},
    });
}

TEST(HostileInput, HugeLines) {
    // A line is cut at 50 characters: "PLAY 1,1" takes 8, so 42 of the letters are echoed. The
    // rest of the line is thrown away and not read as a new command, which the reply to ABOUT
    // shows. CR does not count towards the 50, or a megabyte of it would push ABOUT out.
    const std::string junk(kMegabyte, 'A');
    expectCases({
        {"1 MB line",
         "START 15\nPLAY 1,1" + junk + "\nABOUT\n",
         "OK\r\n1,1" + std::string(42, 'A') + "\r\n" + kAbout,
         {"bersr 17", "deska", "hrejO " + field(1, 1, 17)}},
        {"1 MB of NUL", std::string(kMegabyte, '\0') + "\nABOUT\n", "UNKNOWN\r\n" + kAbout, {}},
        {"1 MB of CR vanishes", std::string(kMegabyte, '\r') + "ABOUT\n", kAbout, {}},
        {"1 MB of LF", std::string(kMegabyte, '\n'), repeat("UNKNOWN\r\n", kMegabyte), {}},
        {"1 MB line at the end of input without LF",
         "START 15\nPLAY 2,2" + junk,
         "OK\r\n2,2" + std::string(42, 'A') + "\r\n",
         {"bersr 17", "deska", "hrejO " + field(2, 2, 17)}},
        {"1 MB line in a block",
         "START 15\nBOARD\n3,3,2" + std::string(kMegabyte, '9') + "\nDONE\n",
         "OK\r\nSUGGEST 6,0\r\n",
         {"bersr 17", "deska", "hrejX " + field(3, 3, 17), "dejtah"}},
    });
}

TEST(HostileInput, HundredThousandCommands) {
    constexpr size_t n = 100000;
    std::string lines = repeat("ABOUT\n", n);
    // Takes off the last LF, so the final command is ended by the end of input alone.
    lines.pop_back();
    expectCases({
        {"last without LF", lines, repeat(kAbout, n), {}},
        {"none with LF", repeat("ABOUT", n), "UNKNOWN\r\n", {}},
        {"moves", "START 15\n" + repeat("PLAY 7,7\r\n", n - 1) + "PLAY 7,7",
         "OK\r\n" + repeat("7,7\r\n", n - 1) + "7,7\r\n",
         [] {
             // The same field is played every time and each move reaches the brain: PLAY does not
             // refuse an occupied field.
             Calls calls{"bersr 17", "deska"};
             calls.insert(calls.end(), n, "hrejO " + field(7, 7, 17));
             return calls;
         }()},
    });
}

TEST(HostileInput, FortyDigitNumbers) {
    // Both are 40 digits long. A START, a single padded coordinate or the padded INFO value still
    // fits in the 50 characters of a line; "INFO TIME_LEFT " and 35 digits fill it exactly. The
    // TURN with two such numbers is cut inside the second, and what is left is still off the
    // board.
    const std::string nines(40, '9'), fifteen = std::string(38, '0') + "15";
    expectCases({
        {"leading zeros read as the number",
         "START " + fifteen + "\n",
         "OK\r\n",
         {"bersr 17", "deska"}},
        {"too large a size", "START " + nines + "\n", kSizeRefused, {}},
        {"too large a size with a sign", "START -" + nines + "\n", kSizeRefused, {}},
        {"too large a move",
         "START 15\nTURN " + nines + "," + nines + "\n",
         "OK\r\n" + kOffBoard,
         {"bersr 17", "deska"}},
        {"move with leading zeros",
         "START 15\nTURN 1," + std::string(38, '0') + "12\n",
         "OK\r\nSUGGEST 6,0\r\n",
         {"bersr 17", "deska", "hrejX " + field(1, 12, 17), "dejOFF", "dejtah"}},
        {"too large a stone",
         "START 15\nBOARD\n" + nines + ",1,1\nDONE\n",
         "OK\r\n" + kStoneOffBoard,
         {"bersr 17", "deska"}},
        {"INFO with leading zeros",
         "INFO TIME_LEFT " + std::string(31, '0') + "5000\n",
         "",
         {"bercaszby 5000"}},
    });
}

// A refused INFO value ends the process with the conversion report, and nothing
// after it is acted upon.
TEST(HostileInput, InfoAtTheLimitsOfThirtyTwoBits) {
    struct Limit {
        std::string value;
        std::optional<std::string> passed; // what the brain gets, or nothing: refused
        std::string sent = "";             // when more than the value is sent
    };
    // Decimal values must fit a signed 32-bit number, while hex may use all 32 bits and then reads
    // as negative. Leading zeros do not count towards the hex limit. In the last row 15 characters
    // of command leave room for 35 of the 40 nines, and the report quotes only those.
    const Limit limits[] = {
        {"2147483647", "2147483647"},
        {"+2147483647", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"$FFFFFFFF", "-1"},
        {"0XFFFFFFFF", "-1"},
        {"XFFFFFFFF", "-1"},
        {"$0000000000FFFFFFFF", "-1"},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
        {"0X100000000", std::nullopt},
        {"4294967296", std::nullopt},
        {std::string(35, '9'), std::nullopt, std::string(40, '9')}, // the line is cut
    };
    for (const auto& [value, passed, sent] : limits) {
        Sandbox box;
        auto r = box.run("INFO TIME_LEFT " + (sent.empty() ? value : sent) + "\nABOUT\n");
        if (passed) {
            expectSound(r, 0, value);
            EXPECT_EQ(r.out, kAbout) << value;
            // The converted number is passed on, not the text: "+2147483647" arrives without its
            // sign and $FFFFFFFF as -1.
            EXPECT_EQ(box.calls(), (Calls{"bercaszby " + *passed, "dejhidx0"})) << value;
        } else {
            expectSound(r, 1, value);
            // Only the start of the first line is fixed, as the module and address after it vary.
            // The assertion stops the test before the message is cut out of a reply of another
            // shape.
            ASSERT_EQ(r.out.rfind("Exception EConvertError in module ", 0), 0u) << value;
            EXPECT_EQ(r.out.substr(r.out.find('\n') + 1),
                      "'" + value + "' is not a valid integer value.\r\n")
                << value;
            // Not even dejhidx0 is asked: a refused value ends the process without the save that
            // the end of input brings.
            EXPECT_TRUE(box.calls().empty()) << value;
        }
    }
}

TEST(HostileInput, TenThousandLineBoard) {
    constexpr int n = 10000;
    std::string block;
    Calls stones;
    for (int i = 0; i < n; ++i) {
        int x = i % 20, y = i / 20 % 20, who = 1 + i % 2;
        block += std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(who) + "\r\n";
        stones.push_back((who == 1 ? "hrejO " : "hrejX ") + field(x, y, 22));
    }
    Calls placed{"bersr 22", "deska"};
    placed.insert(placed.end(), stones.begin(), stones.end());
    placed.push_back("dejtah");
    // Stones reach the brain only after DONE and only if all are on the board. That is why a bad
    // last line, or an end of input before DONE, leaves just the two calls of START.
    expectCases({
        {"all stones, then the move", "START 20\nBOARD\n" + block + "DONE\nABOUT\n",
         "OK\r\nSUGGEST 1,0\r\n" + kAbout, placed},
        {"one stone off the board places none",
         "START 20\nBOARD\n" + block + "20,0,1\nDONE\nABOUT\n",
         "OK\r\n" + kStoneOffBoard + kAbout,
         {"bersr 22", "deska"}},
        {"input ends inside the block",
         "START 20\nBOARD\n" + block,
         "OK\r\n",
         {"bersr 22", "deska"}},
    });
}

TEST(HostileInput, EndlessBoardIsRefusedWhole) {
    // 65536 stones are the most a block may hold.
    std::string block = repeat("1,1,1\n", 65536);
    // In the refused block the surplus lines up to DONE must be swallowed. Read as commands, they
    // would fill the output with UNKNOWN before the reply to ABOUT.
    expectCases({
        {"the largest block is placed", "START 20\nBOARD\n" + block + "DONE\n",
         "OK\r\nSUGGEST 1,0\r\n",
         [] {
             Calls calls{"bersr 22", "deska"};
             // Field 46 is point 1,1 on a board 22 wide: 2 + 2 * 22.
             calls.insert(calls.end(), 65536, "hrejO 46");
             calls.push_back("dejtah");
             return calls;
         }()},
        {"one more line places none",
         "START 20\nBOARD\n" + block + repeat("2,2,2\n", 300000) + "DONE\nABOUT\n",
         "OK\r\nERROR too many stones in the block\r\n" + kAbout,
         {"bersr 22", "deska"}},
    });
}

TEST(HostileInput, InputEndsMidLine) {
    // A last line without LF still counts as a command, so "PLAY 3,4" is played and "RESTA" is
    // answered. Inside a block it does not help: without DONE no stone is placed.
    expectCases({
        {"a move",
         "START 15\nPLAY 3,4",
         "OK\r\n3,4\r\n",
         {"bersr 17", "deska", "hrejO " + field(3, 4, 17)}},
        {"a word", "START 15\nRESTA", "OK\r\nUNKNOWN\r\n", {"bersr 17", "deska"}},
        {"between CR and LF", "ABOUT\r", kAbout, {}},
        {"a stone line", "START 15\nBOARD\n1,1,1\n2,", "OK\r\n", {"bersr 17", "deska"}},
    });
}

// The manager's end of the pipe closes while the program waits mid-line; the game's
// pending entry is still saved.
TEST(HostileInput, InputClosedMidLineByALiveManager) {
    Sandbox box;
    box.script("dejhidx0 5\ndejkey 9\n");
    auto p = box.start();
    p.send("START 15\r\n");
    // Waiting for the reply proves that START is done before the block begins. It also takes the
    // OK out of the output, so nothing is left for the check after the end.
    EXPECT_EQ(p.readLine(), "OK\r\n");
    p.send("BOARD\r\n1,1,1\r\n2,");
    // Gives the program time to read the half line and wait for more before the pipe closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto r = p.finish();
    expectSound(r, 0, "live");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(box.dna().size(), 25u);
    Calls calls = box.calls();
    ASSERT_GE(calls.size(), 3u);
    // dejhidx0 comes straight after START's calls, so the stone of the unfinished block was
    // dropped while the save went ahead.
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 3), (Calls{"bersr 17", "deska", "dejhidx0"}));
    EXPECT_EQ(calls.back(), "berhidx0 -1");
}

// Something that is no file in the learned-data file's place: the replay finds
// nothing, a save fails with a clear report, and nothing waits for ever.
TEST(HostileInput, LearnedDataFileOfAnotherKind) {
    struct StandIn {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string saveFailure;
    };
    // Opening a FIFO can wait for a partner that never comes, and /dev/full accepts an open but
    // fails each write with no space left. Each kind therefore fails at a different step and has
    // its own message.
    const StandIn standIns[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "I/O error 29"},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, "File access denied"},
        {"full device", [](const fs::path& p) { fs::create_symlink("/dev/full", p); }, "Disk full"},
    };
    for (const auto& s : standIns) {
        Sandbox box;
        s.make(box.dnaPath());
        box.script("dejOFF 1\ndejtah 24\ndejhidx0 5\n");
        RunOptions options;
        // Turns a program that waits on the FIFO for ever into a failed case.
        options.timeout = std::chrono::seconds(20);
        auto r = box.run("START 15\nBEGIN\nRESTART\nABOUT\n", options);
        expectSound(r, 1, s.name);
        EXPECT_EQ(r.out.rfind("OK\r\nSUGGEST 6,0\r\nException EInOutError in module ", 0), 0u)
            << s.name << ": " << r.out;
        EXPECT_TRUE(r.out.ends_with("\n" + s.saveFailure + ".\r\n")) << s.name << ": " << r.out;
        Calls calls = box.calls();
        // The replay was tried and found nothing, yet BEGIN still got its move. The failed save
        // then ends the process before the new game starts.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "clearDNA"), 1) << s.name;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "restart"), 0) << s.name;
    }
}

} // namespace
