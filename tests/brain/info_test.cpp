// The line about a choice that dejinfo hands the front end.
#include "brain.h"
#include "info.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using mivo::Choice;

// Checks the text line that describes a choice, first through the formatting helpers and then
// through the exported call. Tables pair inputs with the exact strings expected from searchInfo,
// scoreText and shortCount, with searchInfo fed hand-built choices. The last test plays through
// the exported game functions, which share one game between calls, so their order matters: set up,
// place a stone, choose, read, restart.
Choice choice(int depth, int selDepth, int score, uint64_t nodes, int64_t ms, std::vector<int> pv) {
    Choice c;
    // The same point in every case: the expected lines take their moves from pv alone, as the case
    // ending in "pv 0,19" shows.
    c.x = 7;
    c.y = 7;
    c.depth = depth;
    c.selDepth = selDepth;
    c.score = score;
    c.nodes = nodes;
    c.ms = ms;
    c.pv = std::move(pv);
    return c;
}

// Speed is nodes over time: 1098250 nodes in 955 ms give 1.15M/s. Zero time must give 0/s instead
// of a division by zero, and an empty pv drops its whole section, separator included.
TEST(SearchInfo, Lines) {
    using mivo::pointIndex;
    struct Case {
        const char* name;
        Choice choice;
        std::string line;
    } cases[] = {
        {"a search",
         choice(12, 31, 83, 1098250, 955, {pointIndex(7, 7), pointIndex(8, 8), pointIndex(6, 9)}),
         "depth 12-31 | eval +83 | nodes 1.1M | speed 1.15M/s | time 955 ms | pv 7,7 8,8 6,9"},
        {"losing", choice(9, 14, -412, 52000, 40, {pointIndex(0, 19)}),
         "depth 9-14 | eval -412 | nodes 52K | speed 1.3M/s | time 40 ms | pv 0,19"},
        {"a win in 12 plies", choice(5, 12, mivo::kWin - 12, 900, 3, {pointIndex(3, 4)}),
         "depth 5-12 | eval +W12 | nodes 900 | speed 300K/s | time 3 ms | pv 3,4"},
        {"a loss in 12 plies", choice(5, 12, -(mivo::kWin - 12), 900, 3, {pointIndex(3, 4)}),
         "depth 5-12 | eval -W12 | nodes 900 | speed 300K/s | time 3 ms | pv 3,4"},
        {"no search, no time", choice(0, 0, 0, 0, 0, {pointIndex(7, 7)}),
         "depth 0-0 | eval 0 | nodes 0 | speed 0/s | time 0 ms | pv 7,7"},
        {"no expected line", choice(3, 3, 5, 10, 1, {}),
         "depth 3-3 | eval +5 | nodes 10 | speed 10K/s | time 1 ms"},
    };
    for (const auto& c : cases) EXPECT_EQ(mivo::searchInfo(c.choice), c.line) << c.name;
}

// From kMate up, the size of a score turns into W and its distance from kWin, so kWin - 1 reads
// +W1; kMate itself shows no distance.
TEST(SearchInfo, Scores) {
    struct Case {
        int score;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1, "+1"},
        {-1, "-1"},
        {mivo::kMate - 1, "+28999"},
        {-(mivo::kMate - 1), "-28999"},
        {mivo::kWin - 1, "+W1"},
        {-(mivo::kWin - 2), "-W2"},
        {mivo::kMate + 1, "+W999"},
        {mivo::kMate, "+W"},
        {-mivo::kMate, "-W"},
    };
    for (const auto& c : cases) EXPECT_EQ(mivo::scoreText(c.score), c.text) << c.score;
}

// Three significant digits, trailing zeros dropped. Rounding can carry into the next unit: 999499
// stays 999K, but 999500 becomes 1M.
TEST(SearchInfo, ShortCounts) {
    struct Case {
        uint64_t count;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {1234, "1.23K"},
        {12345, "12.3K"},
        {123456, "123K"},
        {999499, "999K"},
        {999500, "1M"},
        {1100000, "1.1M"},
        {1150000, "1.15M"},
        {20000000, "20M"},
        {999999999, "1G"},
        {2050000000, "2.05G"},
        {uint64_t{7} << 50, "7.88P"},
    };
    for (const auto& c : cases) EXPECT_EQ(mivo::shortCount(c.count), c.text) << c.count;
}

// Needs a size of at least 1, since the result is read up to its terminator.
std::string info(int size) {
    std::vector<char> text(static_cast<size_t>(size) + 1, 'x');
    int length = dejinfo(text.data(), size);
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(text.data())) << size;
    EXPECT_EQ(text[static_cast<size_t>(size)], 'x') << size; // nothing past the buffer
    return text.data();
}

TEST(SearchInfo, ExportTellsAboutTheLastMoveOfTheGame) {
    bersr(17);
    deska();
    bercastah(50);
    EXPECT_EQ(info(200), "") << "nothing chosen yet";
    // Fields count a border of one around the board, 17 to a row, so this is point 7,7.
    hrejX(static_cast<uint16_t>(8 * 17 + 8));
    dejtah();
    std::string line = info(200);
    EXPECT_EQ(line.rfind("depth ", 0), 0u) << line;
    EXPECT_NE(line.find(" | pv "), std::string::npos) << line;
    // Room for 29 characters and the terminator; the cut must be a prefix of the full line that
    // does not end in a separator.
    std::string cut = info(30);
    EXPECT_LE(cut.size(), 29u);
    EXPECT_EQ(line.rfind(cut, 0), 0u) << cut;
    EXPECT_NE(cut.back(), ' ');
    EXPECT_NE(cut.back(), '|');
    EXPECT_EQ(dejinfo(nullptr, 100), 0);
    char untouched = 'x';
    EXPECT_EQ(dejinfo(&untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
    restart();
    EXPECT_EQ(info(200), "") << "a new game";
}

} // namespace
