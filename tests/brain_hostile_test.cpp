// The brain library, as built and shipped, under calls that no sane front end
// makes: fields outside the bordered board, taken fields, dimensions out of
// range, entries under any index, a full board, limits at the ends of 32 bits.
// The sanitizer build proves that each call stays within the brain's memory; the
// tests here add what any brain must still honour: a move on an empty point of
// the board whenever there is one.
#include "brain.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

struct Board {
    int dim; // bordered
    std::set<int> taken;

    // A new game on a new board, or only our view of one the brain already has.
    explicit Board(int d, bool setUp = true) : dim(d) {
        if (!setUp) return;
        bersr(static_cast<uint16_t>(d));
        deska();
        bercastah(30);
    }
    int size() const { return dim - 2; }
    uint16_t field(int x, int y) const { return static_cast<uint16_t>((y + 1) * dim + x + 1); }
    bool interior(int f) const {
        int x = f % dim, y = f / dim;
        return f < dim * dim && x > 0 && y > 0 && x < dim - 1 && y < dim - 1;
    }
    void play(int x, int y, bool own) {
        own ? hrejO(field(x, y)) : hrejX(field(x, y));
        taken.insert(field(x, y));
    }
    // Two columns of one colour, then two of the other, shifted each row: no five
    // anywhere, however large the board.
    void fillExcept(const std::set<std::pair<int, int>>& empty) {
        for (int y = 0; y < size(); ++y)
            for (int x = 0; x < size(); ++x)
                if (!empty.count({x, y})) play(x, y, (x / 2 + y) % 2 == 0);
    }
    // What every move must be while the board has an empty point.
    void expectMoveOnEmptyPoint(const std::string& what) const {
        uint16_t f = dejtah();
        EXPECT_TRUE(interior(f)) << what << ": field " << f << " on dimension " << dim;
        EXPECT_EQ(taken.count(f), 0u) << what << ": field " << f << " is taken";
    }
};

// First in the file, for a run of the whole binary in one process.
TEST(BrainHostile, CallsBeforeAnyBoard) {
    dejtah();
    hrejX(0);
    hrejO(65535);
    deska();
    restart();
    dejtah();
    EXPECT_EQ(dejhidx0(), -1);
}

TEST(BrainHostile, FieldsOutsideTheBorderedBoardAreIgnored) {
    for (int dim : {7, 8, 17, 22}) {
        Board board(dim);
        for (int f = 0; f <= 65535; ++f) {
            if (board.interior(f)) continue;
            hrejX(static_cast<uint16_t>(f));
            hrejO(static_cast<uint16_t>(f));
        }
        int centre = board.size() / 2;
        EXPECT_EQ(dejtah(), board.field(centre, centre)) << "dimension " << dim;
    }
}

TEST(BrainHostile, TakenFieldsTakeNoSecondStone) {
    Board board(17);
    board.play(7, 7, false);
    board.play(8, 8, true);
    // Every colour again on both taken points.
    for (int f : {board.field(7, 7), board.field(8, 8)}) {
        hrejX(static_cast<uint16_t>(f));
        hrejO(static_cast<uint16_t>(f));
    }
    board.expectMoveOnEmptyPoint("after stones on taken points");
}

TEST(BrainHostile, LastEmptyPointThenAFullBoardOnEverySize) {
    for (int size = 5; size <= 20; ++size) {
        Board board(size + 2);
        std::pair<int, int> last{size - 1 - size / 3, size / 4};
        board.fillExcept({last});
        // Stones on taken points, of either colour, change nothing.
        for (int f : board.taken) hrejX(static_cast<uint16_t>(f)), hrejO(static_cast<uint16_t>(f));
        EXPECT_EQ(dejtah(), board.field(last.first, last.second)) << "size " << size;
        hrejO(board.field(last.first, last.second));
        dejtah(); // no empty point: any answer, within the brain's memory
        dejtah();
        restart();
        board.taken.clear();
        board.expectMoveOnEmptyPoint("after a full board, size " + std::to_string(size));
    }
}

TEST(BrainHostile, DimensionsOutOfRange) {
    for (int dim : {0, 1, 2, 6, 23, 24, 255, 256, 32768, 65535}) {
        bersr(static_cast<uint16_t>(dim));
        deska();
        for (int f = 0; f <= 65535; f += 97) {
            hrejX(static_cast<uint16_t>(f));
            hrejO(static_cast<uint16_t>(65535 - f));
        }
        dejtah();
        restart();
        dejtah();
        EXPECT_EQ(dejhidx0(), -1) << dim;
    }
    Board board(7);
    board.expectMoveOnEmptyPoint("a good dimension after bad ones");
}

// A new dimension without deska must not leave stones of the old board behind.
TEST(BrainHostile, DimensionChangedMidGame) {
    Board large(22);
    large.fillExcept({{0, 0}, {19, 19}});
    bersr(7);
    Board small(7, false);
    hrejX(large.field(19, 18)); // inside the old board, far outside the new one
    small.expectMoveOnEmptyPoint("shrunk");
    bersr(22);
    Board again(22, false);
    again.expectMoveOnEmptyPoint("grown again");
}

TEST(BrainHostile, LearnedEntriesUnderAnyIndex) {
    std::vector<int32_t> indices = {INT32_MIN, INT32_MIN + 1, -2,       -1, 0, 1, 65535,
                                    65536,     INT32_MAX - 1, INT32_MAX};
    for (int32_t i = 0; i < 20000; ++i) indices.push_back(i * 104729 + 7);
    for (int32_t i : indices) {
        berkey(i, INT64_MIN);
        berhod(i, 65535);
        berkam(i, 65535);
        berw(i, INT64_MAX);
        berfg(i, 0xFF);
        dejkey(i), dejhod(i), dejkam(i), dejw(i), dejfg(i);
    }
    berhidx0(INT32_MIN);
    berhidx0(-1);
    clearDNA();
    for (int32_t i : indices) {
        EXPECT_EQ(dejkey(i), 0) << i;
        EXPECT_EQ(dejfg(i), 0) << i;
    }
    Board board(17);
    board.play(3, 3, false);
    board.expectMoveOnEmptyPoint("after hostile entries");
}

// Entries the brain learned itself, then handed back with fields of any value, and
// a position in which every point is marked as a losing move.
TEST(BrainHostile, LearnedEntryWithAnyFields) {
    clearDNA();
    Board board(17);
    board.play(0, 0, false);
    board.play(8, 8, true);
    for (int x = 1; x < 5; ++x) board.play(x, 0, false);
    int32_t index = dejhidx0();
    ASSERT_NE(index, -1) << "the brain lost and learned nothing";
    int64_t key = dejkey(index);

    struct Fields {
        uint16_t hod, kam;
        int64_t w;
        uint8_t fg;
    };
    const Fields hostile[] = {
        {1, 0, 0, 0x80},          {1, 224, 1, 0x8F},        {1, 225, 1, 0x8F},
        {65535, 65535, -1, 0xFF}, {0, 65535, INT64_MIN, 0}, {65535, 8 * 15 + 8, INT64_MAX, 0x8F},
    };
    for (const auto& f : hostile) {
        clearDNA();
        berkey(index, key), berhod(index, f.hod), berkam(index, f.kam), berw(index, f.w),
            berfg(index, f.fg);
        berhidx0(-1);
        restart();
        Board replay(17);
        replay.play(0, 0, false);
        replay.expectMoveOnEmptyPoint("kam " + std::to_string(f.kam));
    }

    clearDNA();
    for (int kam = 0; kam < 15 * 15; ++kam) {
        auto i = static_cast<int32_t>(1000 + kam);
        berkey(i, key), berhod(i, 1), berkam(i, static_cast<uint16_t>(kam)), berw(i, 1),
            berfg(i, 0x8F);
    }
    restart();
    Board cornered(17);
    cornered.play(0, 0, false);
    cornered.expectMoveOnEmptyPoint("every move marked as losing");
    clearDNA();
}

TEST(BrainHostile, LimitsAtTheEndsOfThirtyTwoBits) {
    struct Limits {
        int32_t memory, turn, match, left;
    };
    const Limits limits[] = {
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
        {-1, -1, -1, -1},
        {0, 0, 0, 0},
        {1, 1, 1, 1},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {1, INT32_MAX, 0, INT32_MIN},
        {INT32_MAX, 0, INT32_MAX, 1},
    };
    // Three empty points, so that even an unlimited search ends at once.
    Board board(7);
    board.fillExcept({{1, 1}, {2, 3}, {4, 4}});
    for (const auto& l : limits) {
        bermaxpam(l.memory);
        bercastah(l.turn);
        bercashra(l.match);
        bercaszby(l.left);
        board.expectMoveOnEmptyPoint("memory " + std::to_string(l.memory) + ", turn " +
                                     std::to_string(l.turn));
    }
    bermaxpam(0);
    bercastah(30);
    bercashra(0);
    bercaszby(INT32_MAX);
}

} // namespace
