// The learned-data file through the real program: the bytes it writes, the brain
// calls that save and replay them, and what happens when the disk says no.
#include "dna.h"
#include "records.h"
#include "sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using blackbox::RunOptions;
using blackbox::Sandbox;
using Calls = std::vector<std::string>;

namespace {

// One learned entry seen three ways: the stored bytes, the calls that replay it and the calls that
// save it. The fields fill 4+8+2+2+8+1 = 25 bytes, so the second record in a file starts at byte
// 25.
struct Entry {
    int32_t index;
    int64_t key;
    uint16_t hod;
    uint16_t kam;
    int64_t w;
    uint8_t fg;

    std::string bytes() const { return blackbox::recordBytes(index, key, hod, kam, w, fg); }
    // A replay hands over the fields in record order, one ber call for each, with the index
    // repeated as the first argument. The entry with index 7 and fg 0xEF ends with "berfg 7 239".
    Calls replayed() const {
        std::string i = std::to_string(index);
        return {"berkey " + i + " " + std::to_string(key),
                "berhod " + i + " " + std::to_string(hod),
                "berkam " + i + " " + std::to_string(kam), "berw " + i + " " + std::to_string(w),
                "berfg " + i + " " + std::to_string(fg)};
    }
    // This dejhidx0 is the second one of a save. The first, which finds out whether anything is
    // pending, is added by the tests themselves. The closing "berhidx0 -1" comes only after a
    // successful write, so the failure tests check that it is absent.
    Calls asked() const {
        std::string i = std::to_string(index);
        return {"dejhidx0",  "dejkey " + i, "dejhod " + i, "dejkam " + i,
                "dejw " + i, "dejfg " + i,  "berhidx0 -1"};
    }
};

// The first entry has distinct bytes in its wide fields, so a swapped byte order shows. The others
// sit at limits: index 0 is a real entry, unlike -1, which means nothing is pending, and kam 65535
// must not turn negative.
const Entry kEntries[] = {
    {7, 0x1122334455667788, 0xA1B2, 0xC3D4, -2, 0xEF},
    {0, -1, 0, 65535, INT64_MIN, 0},
    {2147483647, INT64_MAX, 1, 2, 3, 255},
};

// Answers that make each save in turn store the given entries.
std::string scriptSaving(const std::vector<Entry>& entries) {
    // Each script line is a call name followed by its answers, given out in turn.
    std::string idx = "dejhidx0", key = "dejkey", hod = "dejhod", kam = "dejkam", w = "dejw",
                fg = "dejfg";
    for (const auto& e : entries) {
        // The index goes in twice because a save asks dejhidx0 twice. For one entry with index 7
        // the line becomes "dejhidx0 7 7 -1", while the other fields are asked once and need one
        // answer.
        idx += " " + std::to_string(e.index) + " " + std::to_string(e.index);
        key += " " + std::to_string(e.key), hod += " " + std::to_string(e.hod);
        kam += " " + std::to_string(e.kam), w += " " + std::to_string(e.w);
        fg += " " + std::to_string(e.fg);
    }
    // The closing -1 is what later saves get once the entries are used up, so the end of input
    // finds nothing more to store.
    return idx + " -1\n" + key + "\n" + hod + "\n" + kam + "\n" + w + "\n" + fg + "\n";
}

Calls concat(std::initializer_list<Calls> parts) {
    Calls all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Builds a regular expression, not plain text, because the address is known only to be eight hex
// digits. The message goes in unescaped and must hold no special characters. The first line ends
// in a bare LF, the second in CR LF.
std::string inOutReport(const Sandbox& box, const std::string& message) {
    return "Exception EInOutError in module " + box.programPath().filename().string() +
           " at [0-9A-F]{8}\\.\n" + message + "\\.\r\n";
}

TEST(LearnedData, NoFileReplaysNothing) {
    Sandbox box;
    // dejOFF answers 1 and then 0, so only the first BEGIN goes through clearDNA and berOFF. Field
    // 18 on a board 17 wide is 1 + 1*17, the move 0,0, and that single answer serves both BEGINs.
    box.script("dejOFF 1 0\ndejtah 18\n");
    auto r = box.run("START 15\nBEGIN\nBEGIN\n");
    EXPECT_EQ(r.out, "OK\r\nSUGGEST 0,0\r\nSUGGEST 0,0\r\n");
    EXPECT_EQ(box.calls(), (Calls{"bersr 17", "deska", "dejOFF", "clearDNA", "berOFF 0", "dejtah",
                                  "dejOFF", "dejtah", "dejhidx0"}));
    EXPECT_FALSE(box.hasDna());
}

TEST(LearnedData, SaveCreatesOneRecord) {
    Sandbox box;
    box.script(scriptSaving({kEntries[0]}));
    auto r = box.run("START 15\nRESTART\n");
    EXPECT_EQ(r.out, "OK\r\nOK\r\n");
    EXPECT_EQ(r.exitCode, 0);
    // The length is given because the text holds NUL bytes and would otherwise end after the first
    // byte. Numbers are stored lowest byte first: the key starts with 88, and w = -2 is FE
    // followed by seven FF.
    EXPECT_EQ(box.dna(), std::string("\x07\0\0\0\x88\x77\x66\x55\x44\x33\x22\x11\xB2\xA1\xD4\xC3"
                                     "\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xEF",
                                     25));
    // The last dejhidx0 comes from the end of input. It gets -1, so no second record is written.
    EXPECT_EQ(
        box.calls(),
        concat({{"bersr 17", "deska", "dejhidx0"}, kEntries[0].asked(), {"restart", "dejhidx0"}}));
}

TEST(LearnedData, ThreeGamesAreReplayedInFileOrder) {
    Sandbox box;
    box.script(scriptSaving({kEntries[0], kEntries[1], kEntries[2]}));
    auto first = box.run("START 15\nRESTART\nRESTART\nRESTART\nEND\n");
    EXPECT_EQ(first.out, "OK\r\nOK\r\nOK\r\nOK\r\n");
    EXPECT_EQ(box.dna(), kEntries[0].bytes() + kEntries[1].bytes() + kEntries[2].bytes());

    // The second process can know the entries only from the file. A single clearDNA comes before
    // all three replays, and the three follow one another in the order they were saved.
    box.clearCalls();
    box.script("dejOFF 1 0\ndejtah 18\n");
    auto second = box.run("START 15\nBEGIN\nTURN 1,1\nEND\n");
    EXPECT_EQ(second.out, "OK\r\nSUGGEST 0,0\r\nSUGGEST 0,0\r\n");
    EXPECT_EQ(box.calls(),
              concat({{"bersr 17", "deska", "dejOFF", "clearDNA"},
                      kEntries[0].replayed(),
                      kEntries[1].replayed(),
                      kEntries[2].replayed(),
                      {"berOFF 0", "dejtah", "hrejX 36", "dejOFF", "dejtah", "dejhidx0"}}));
}

TEST(LearnedData, PendingEntryIsSavedWhenTheGameEnds) {
    // Three endings: END, after which RESTART gets no reply; a plain end of input; and an end
    // inside a BOARD block. In the last the stone is never placed, as DONE did not come, yet the
    // entry is still saved.
    for (std::string input :
         {"START 15\nEND\nRESTART\n", "START 15\n", "START 15\nBOARD\n1,1,1\n"}) {
        Sandbox box;
        box.script(scriptSaving({kEntries[0]}));
        auto r = box.run(input);
        EXPECT_EQ(r.out, "OK\r\n") << input;
        EXPECT_EQ(r.exitCode, 0) << input;
        EXPECT_EQ(box.dna(), kEntries[0].bytes()) << input;
        EXPECT_EQ(box.calls(), concat({{"bersr 17", "deska", "dejhidx0"}, kEntries[0].asked()}))
            << input;
    }
}

// Managers that play many games in one process send START for each game and END
// only after the last: a START after stones saves the game first, as RESTART does.
// The one entry is saved once, wherever that falls; the end of input finds it
// saved already or saves it then.
TEST(LearnedData, StartAfterAGameSavesItFirst) {
    const Calls start = {"bersr 17", "deska"};
    const Calls save = concat({{"dejhidx0"}, kEntries[0].asked()});
    struct Case {
        const char* name;
        std::string game;
        Calls calls; // between the first START and the second
        // True when stones were placed since the last START or RESTART. An empty BOARD gets a move
        // in reply but places no stone, and a TURN off the board is refused before it reaches the
        // brain.
        bool savedAtStart;
    };
    const Case cases[] = {
        {"no stones", "", {}, false},
        {"after TURN", "TURN 1,1\n", {"hrejX 36", "dejOFF", "dejtah"}, true},
        {"after PLAY", "PLAY 1,1\n", {"hrejO 36"}, true},
        {"after BOARD", "BOARD\n1,1,1\nDONE\n", {"hrejO 36", "dejtah"}, true},
        {"after an empty BOARD", "BOARD\nDONE\n", {"dejtah"}, false},
        {"after a TURN off the board", "TURN 15,0\n", {}, false},
        {"after RESTART", "PLAY 1,1\nRESTART\n", concat({{"hrejO 36"}, save, {"restart"}}), false},
    };
    for (const auto& c : cases) {
        Sandbox box;
        box.script(scriptSaving({kEntries[0]}) + "dejOFF 0\ndejtah 18\n");
        box.run("START 15\n" + c.game + "START 15\nSTART 15\n");
        // A save is 8 calls, and only the RESTART case is longer, with 1 + 8 + 1 = 10, so the
        // length tells that its calls already contain a save. A new case with more than 8 calls
        // and no save would break this test of length.
        bool savedBefore = c.savedAtStart || c.calls.size() > save.size();
        // The third START follows a game without stones, so it adds only its own two calls. At the
        // end of input a saved entry leaves one dejhidx0, answered -1; an unsaved one brings the
        // whole save.
        Calls expected = concat({start, c.calls, c.savedAtStart ? save : Calls{}, start, start,
                                 savedBefore ? Calls{"dejhidx0"} : save});
        EXPECT_EQ(box.calls(), expected) << c.name;
        EXPECT_EQ(box.dna(), kEntries[0].bytes()) << c.name;
    }
}

TEST(LearnedData, NothingPendingLeavesTheFileAlone) {
    Sandbox box;
    auto r = box.run("START 15\nRESTART\nEND\n");
    EXPECT_EQ(r.out, "OK\r\nOK\r\n");
    EXPECT_FALSE(box.hasDna());
    // RESTART and END ask dejhidx0 once each. With nothing pending the save stops there: no field
    // is asked and no file is created.
    EXPECT_EQ(box.calls(), (Calls{"bersr 17", "deska", "dejhidx0", "restart", "dejhidx0"}));
}

TEST(LearnedData, FileLivesBesideTheProgram) {
    Sandbox box;
    // The script goes into the folder the program will run in, while the data file must still
    // appear next to the executable.
    box.script(scriptSaving({kEntries[1]}), "elsewhere");
    RunOptions options;
    options.workDir = "elsewhere";
    box.run("START 15\nRESTART\n", options);
    EXPECT_EQ(box.dna(), kEntries[1].bytes());
    EXPECT_FALSE(std::filesystem::exists(box.dir() / "elsewhere" / "vexil.dna"));
}

TEST(LearnedData, FolderInItsPlaceIsReportedAndNothingIsAnswered) {
    Sandbox box;
    // The replay at BEGIN passes over the folder without a word; only the save at RESTART reports
    // it. The process then ends, so ABOUT gets no reply.
    std::filesystem::create_directory(box.dnaPath());
    box.script(scriptSaving({kEntries[0]}) + "dejOFF 1 0\ndejtah 18\n");
    auto r = box.run("START 15\nBEGIN\nRESTART\nABOUT\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "");
    std::regex expected("OK\r\nSUGGEST 0,0\r\n" + inOutReport(box, "File access denied"));
    EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
    Calls calls = box.calls();
    // The brain must not be told that the entry was stored, and the new game must not begin, since
    // the save comes before the restart.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "berhidx0 -1"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "restart"), 0);
}

TEST(LearnedData, TornTailIsSkippedAndCutBeforeTheNextRecord) {
    Sandbox box;
    // Two whole records and 5 stray bytes make 55. Appending after the strays would shift every
    // later record off its 25-byte step, so the file must be cut to 50 first and end at 75.
    box.writeDna(kEntries[0].bytes() + kEntries[1].bytes() + "\x01\x02\x03\x04\x05");
    box.script(scriptSaving({kEntries[2]}) + "dejOFF 1 0\ndejtah 18\n");
    auto r = box.run("START 15\nBEGIN\nRESTART\nBEGIN\n");
    EXPECT_EQ(r.out, "OK\r\nSUGGEST 0,0\r\nOK\r\nSUGGEST 0,0\r\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(box.dna(), kEntries[0].bytes() + kEntries[1].bytes() + kEntries[2].bytes());
    Calls calls = box.calls();
    // Stops the test before a short call log could be read past its end. Calls 3 to 13 are
    // clearDNA and two replays of five calls each.
    ASSERT_GE(calls.size(), 14u);
    Calls replay(calls.begin() + 3, calls.begin() + 14);
    EXPECT_EQ(replay, concat({{"clearDNA"}, kEntries[0].replayed(), kEntries[1].replayed()}));
}

TEST(LearnedData, ReadOnlyFileIsReplayedButNotWritten) {
    Sandbox box;
    std::string stored = kEntries[0].bytes();
    box.writeDna(stored);
    box.script(scriptSaving({kEntries[1]}) + "dejOFF 1 0\ndejtah 18\n", "w");
    ::chmod(box.dnaPath().c_str(), 0444);
    box.shareWithEveryone();
    RunOptions options;
    options.workDir = "w";
    // Root ignores the mode bits of a file, so the refusal can only be seen from an unprivileged
    // process.
    options.unprivileged = true;
    auto r = box.run("START 15\nBEGIN\nRESTART\n", options);
    std::regex expected("OK\r\nSUGGEST 0,0\r\n" + inOutReport(box, "File access denied"));
    EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(box.dna(), stored);
    Calls calls = box.calls("w");
    ASSERT_GE(calls.size(), 9u);
    Calls replay(calls.begin() + 3, calls.begin() + 9);
    EXPECT_EQ(replay, concat({{"clearDNA"}, kEntries[0].replayed()}));
}

TEST(LearnedData, FailedWriteLeavesTheFileAsItWas) {
    // A limit inside the new record gives a short write; one at its start, a refusal.
    for (long limit : {60L, 50L}) {
        Sandbox box;
        std::string stored = kEntries[0].bytes() + kEntries[1].bytes();
        box.writeDna(stored);
        box.script(scriptSaving({kEntries[2]}));
        RunOptions options;
        // With 50 bytes stored, a limit of 60 lets 10 of the new record's 25 bytes through, and a
        // limit of 50 lets none.
        options.fileSizeLimit = limit;
        auto r = box.run("START 15\nRESTART\nABOUT\n", options);
        std::regex expected("OK\r\n" + inOutReport(box, "Disk full"));
        EXPECT_TRUE(std::regex_match(r.out, expected)) << limit << ": " << r.out;
        EXPECT_EQ(r.exitCode, 1) << limit;
        // The 10 bytes of the short write must be gone again, not left as a torn tail.
        EXPECT_EQ(box.dna(), stored) << limit;
        Calls calls = box.calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "berhidx0 -1"), 0) << limit;
    }
}

// Two processes append 200 records each to the same file. Every record must arrive whole, and the
// records of one process must keep their order, though the two may mix freely.
TEST(LearnedData, ConcurrentSavesNeverInterleave) {
    constexpr int kGames = 200;
    Sandbox box;
    std::string games = "START 15\n";
    for (int i = 0; i < kGames; ++i) games += "RESTART\n";
    std::vector<blackbox::Process> runs;
    for (int side = 0; side < 2; ++side) {
        std::vector<Entry> entries;
        for (int i = 0; i < kGames; ++i)
            entries.push_back({side, side * 100000 + i, static_cast<uint16_t>(i), 7, -i, 1});
        // Separate folders keep the scripts and call logs apart; the data file beside the program
        // is shared.
        std::string dir = side == 0 ? "a" : "b";
        box.script(scriptSaving(entries), dir);
        RunOptions options;
        options.workDir = dir;
        runs.push_back(box.start(options));
    }
    // Both processes are already running before either gets its games, so that their saves
    // overlap.
    for (auto& p : runs) p.send(games);
    for (auto& p : runs) {
        auto result = p.finish();
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    }

    std::string file = box.dna();
    ASSERT_EQ(file.size(), 2u * kGames * 25);
    int next[2] = {0, 0};
    for (size_t at = 0; at < file.size(); at += 25) {
        auto record = vexil::dna::decodeRecord(file.data() + at);
        // The index names the process that wrote the record. It is checked before it is used to
        // pick a counter, since a torn record could hold any number.
        ASSERT_TRUE(record.index == 0 || record.index == 1) << at;
        int i = next[record.index]++;
        // Rebuilds the record this process must have written at this turn: for index 1 and i = 3,
        // key 100003, hod 3 and w -3.
        Entry e{record.index, record.index * 100000 + i, static_cast<uint16_t>(i), 7, -i, 1};
        EXPECT_EQ(file.substr(at, 25), e.bytes()) << at;
    }
    EXPECT_EQ(next[0], kGames);
    EXPECT_EQ(next[1], kGames);
}

// The second argument lists the characters that end the folder part. What follows the last of them
// is replaced by vexil.dna, whatever the program is called; with none of them present the bare
// name remains.
TEST(LearnedData, PathBesideTheExecutable) {
    using vexil::dna::dnaPathBeside;
    EXPECT_EQ(dnaPathBeside("/opt/vexil/bin/vexil", "/"), "/opt/vexil/bin/vexil.dna");
    EXPECT_EQ(dnaPathBeside("C:\\Games\\pbrain-vexil.exe", "\\:"), "C:\\Games\\vexil.dna");
    EXPECT_EQ(dnaPathBeside("C:vexil.exe", "\\:"), "C:vexil.dna");
    EXPECT_EQ(dnaPathBeside("vexil", "/"), "vexil.dna");
    // A folder name of 120 characters must come through uncut.
    std::string deep = "/" + std::string(120, 'd') + "/vexil";
    EXPECT_EQ(dnaPathBeside(deep, "/"), "/" + std::string(120, 'd') + "/vexil.dna");
}

TEST(LearnedData, RecordLayout) {
    // The encoder is compared with bytes built separately by the sandbox helper, since a round
    // trip alone would miss a mistake shared by encoder and decoder.
    for (const auto& e : kEntries) {
        vexil::dna::DNARecord r{e.index, e.key, e.hod, e.kam, e.w, e.fg};
        auto bytes = vexil::dna::encodeRecord(r);
        EXPECT_EQ(std::string(bytes.data(), bytes.size()), e.bytes());
        EXPECT_EQ(vexil::dna::decodeRecord(bytes.data()), r);
    }
}

} // namespace
