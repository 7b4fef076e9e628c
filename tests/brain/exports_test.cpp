// The C exports as the front end calls them, fed what a careless caller might send.
#include "brain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fields run row by row over a square that is the board plus a border one cell wide, so
// `dimension` is the board's size plus 2: (0, 0) at 17 is 18. Nothing is checked here; x and y
// must lie in 0 to dimension - 3.
uint16_t field(int x, int y, int dimension) {
    return static_cast<uint16_t>((y + 1) * dimension + x + 1);
}

// The exports take no handle, so their state outlives a test; each test starts from here.
void newBoard(uint16_t dimension) {
    bersr(dimension);
    deska();
    bercastah(50);
}

TEST(Exports, NoBoardForADimensionOutOfRange) {
    for (int bad : {0, 6, 23, 100, 65535}) {
        newBoard(static_cast<uint16_t>(bad));
        hrejX(8);
        hrejO(9);
        EXPECT_EQ(dejtah(), 0) << bad;
    }
}

TEST(Exports, IgnoresFieldsOffTheBoard) {
    for (uint16_t dimension : {uint16_t{7}, uint16_t{17}, uint16_t{22}}) {
        newBoard(dimension);
        // Border cells and numbers past the square: at 17 these are 0, 16, 17, 33, 272, 288, 289
        // and 65535.
        std::vector<uint16_t> off = {0,
                                     static_cast<uint16_t>(dimension - 1),
                                     dimension,
                                     static_cast<uint16_t>(2 * dimension - 1),
                                     static_cast<uint16_t>(dimension * (dimension - 1)),
                                     static_cast<uint16_t>(dimension * dimension - 1),
                                     static_cast<uint16_t>(dimension * dimension),
                                     65535};
        for (uint16_t f : off) hrejX(f), hrejO(f);
        // The centre is the reply to an empty board, so a stray stone kept from above would show.
        int centre = (dimension - 2) / 2;
        EXPECT_EQ(dejtah(), field(centre, centre, dimension)) << dimension;
    }
}

TEST(Exports, LastEmptyPointThenZeroOnAFullBoard) {
    newBoard(7);
    // Colours in pairs of columns, so no five arises; a stone on a taken point is
    // ignored and must not count.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            if (x == 4 && y == 4) continue;
            uint16_t f = field(x, y, 7);
            ((x / 2) + y) % 2 ? hrejX(f) : hrejO(f);
            // Were repeats counted, 24 stones would pass for 48 and the board of 25 would seem
            // full too early.
            hrejX(f);
        }
    EXPECT_EQ(dejtah(), field(4, 4, 7));
    hrejO(field(4, 4, 7));
    EXPECT_EQ(dejtah(), 0);
    // The dimension survives the restart: the reply is the centre of the same 5x5 board.
    restart();
    EXPECT_EQ(dejtah(), field(2, 2, 7));
}

TEST(Exports, BlocksAndTakesFivesWhateverTheOrder) {
    newBoard(17);
    // The four starts at the edge, so a single point completes it.
    for (int x = 0; x < 4; ++x) hrejX(field(x, 14, 17));
    EXPECT_EQ(dejtah(), field(4, 14, 17));
    for (int y = 0; y < 4; ++y) hrejO(field(14, y, 17));
    EXPECT_EQ(dejtah(), field(14, 4, 17));
}

TEST(Exports, LearnedDataFlagsAndEntries) {
    newBoard(17);
    berOFF(1);
    EXPECT_NE(dejOFF(), 0);
    clearDNA();
    berkey(7, -5);
    berhod(7, 3);
    berkam(7, 65535);
    // Past 32 bits, so a narrowed entry would not read back the same.
    berw(7, int64_t{1} << 40);
    berfg(7, 0x85);
    berOFF(0);
    EXPECT_EQ(dejOFF(), 0);
    EXPECT_EQ(dejkey(7), -5);
    EXPECT_EQ(dejhod(7), 3);
    EXPECT_EQ(dejkam(7), 65535);
    EXPECT_EQ(dejw(7), int64_t{1} << 40);
    EXPECT_EQ(dejfg(7), 0x85);
    EXPECT_EQ(dejkey(8), 0);
    EXPECT_EQ(dejhidx0(), -1);
    clearDNA();
    EXPECT_EQ(dejhod(7), 0);
}

} // namespace
