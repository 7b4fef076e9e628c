// The referee's judgement without any brain: fives, full boards and what a line
// from a brain means.
#include "board.h"
#include "reply.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using referee::Board;
using referee::Move;
using referee::ReplyKind;
using referee::Stone;

namespace {

// Builds positions from runs of stones and asks the board about them, then hands single lines of
// text to the reply parser. A Position travels from line and join through setUp into a fresh
// Board, so no case sees another's stones. The parser's cases need no board, since a reply is
// judged by its text alone.
struct Position {
    int size;
    std::vector<Move> black;
    std::vector<Move> white;
};

// All black stones go down before the white ones, so place must not insist on alternate turns.
// EXPECT is used because gtest's ASSERT needs a function that returns void; after a refused stone
// the building goes on and the test is already marked failed.
Board setUp(const Position& p) {
    Board board(p.size);
    for (Move m : p.black) EXPECT_TRUE(board.place(m, Stone::Black));
    for (Move m : p.white) EXPECT_TRUE(board.place(m, Stone::White));
    return board;
}

// n stones from (x, y) in steps of (dx, dy).
std::vector<Move> line(int x, int y, int dx, int dy, int n) {
    std::vector<Move> out;
    // line(2, 12, 1, -1, 5) gives 2,12 3,11 4,10 5,9 6,8. Nothing is clipped to a board; setUp
    // notices a stone outside it.
    for (int i = 0; i < n; ++i) out.push_back({x + i * dx, y + i * dy});
    return out;
}

std::vector<Move> join(std::vector<Move> a, const std::vector<Move>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(RefereeRules, FiveOrMoreInALineWins) {
    struct Case {
        const char* name;
        Position position;
        Move last;
        bool five;
    };
    // The point asked about need not be the stone placed last: in the nine, 5,9 has four stones on
    // each side, so the count must run both ways. The bent line has five touching stones but only
    // three in the column of 5,5. In the wrap case the stones would be numbers 72 to 76 if points
    // were counted as y * 15 + x, and following the numbers alone would find a five.
    const Case cases[] = {
        {"row", {15, line(3, 7, 1, 0, 5), {}}, {5, 7}, true},
        {"column", {15, line(7, 3, 0, 1, 5), {}}, {7, 3}, true},
        {"diagonal", {15, line(2, 2, 1, 1, 5), {}}, {6, 6}, true},
        {"anti-diagonal", {15, line(2, 12, 1, -1, 5), {}}, {4, 10}, true},
        {"six is an overline and still wins", {15, line(1, 1, 1, 0, 6), {}}, {3, 1}, true},
        {"nine joined in the middle", {20, line(5, 5, 0, 1, 9), {}}, {5, 9}, true},
        {"four", {15, line(3, 7, 1, 0, 4), {}}, {6, 7}, false},
        {"four and one after a gap", {15, join(line(3, 7, 1, 0, 4), {{8, 7}}), {}}, {8, 7}, false},
        {"four and a stone of the other colour",
         {15, line(3, 7, 1, 0, 4), {{7, 7}}},
         {7, 7},
         false},
        {"a bent line", {15, join(line(3, 3, 1, 0, 3), line(5, 4, 0, 1, 2)), {}}, {5, 5}, false},
        {"top left corner, row", {15, line(0, 0, 1, 0, 5), {}}, {0, 0}, true},
        {"bottom right corner, diagonal", {15, line(10, 10, 1, 1, 5), {}}, {14, 14}, true},
        {"right edge of 20, column", {20, line(19, 15, 0, 1, 5), {}}, {19, 19}, true},
        {"corner to corner of 5", {5, line(4, 0, -1, 1, 5), {}}, {0, 4}, true},
        {"whole row of 5", {5, line(0, 2, 1, 0, 5), {}}, {2, 2}, true},
        {"no wrap from one row to the next",
         {15, join(line(12, 4, 1, 0, 3), line(0, 5, 1, 0, 2)), {}},
         {0, 5},
         false},
        {"white's five", {15, {{0, 0}}, line(9, 1, 1, 1, 5)}, {11, 3}, true},
        {"an empty point is part of nothing", {15, line(3, 7, 1, 0, 5), {}}, {9, 7}, false},
    };
    for (const auto& c : cases) {
        Board board = setUp(c.position);
        EXPECT_EQ(board.fiveThrough(c.last), c.five) << c.name;
    }
}

TEST(RefereeRules, OnlyEmptyPointsOnTheBoardCanBePlayed) {
    Board board(15);
    ASSERT_TRUE(board.place({7, 7}, Stone::Black));
    // Each coordinate needs its own check: counted as y * 15 + x, the point 15,0 would pass for
    // 0,1, which is empty.
    const Move refused[] = {{7, 7}, {-1, 0}, {0, -1}, {15, 0}, {0, 15}, {15, 15}};
    for (Move m : refused) {
        EXPECT_FALSE(board.empty(m)) << referee::moveText(m);
        EXPECT_FALSE(board.place(m, Stone::White)) << referee::moveText(m);
    }
    EXPECT_EQ(board.at({7, 7}), Stone::Black);
    EXPECT_EQ(board.count(), 1);
    EXPECT_TRUE(board.place({14, 14}, Stone::White));
}

TEST(RefereeRules, TheBoardIsFullWithTheLastPoint) {
    for (int size : {5, 15, 20}) {
        Board board(size);
        for (int i = 0; i < size * size; ++i) {
            EXPECT_FALSE(board.full()) << size;
            // Stone 7 on size 5 is white and goes to 2,1. Fives arise on the way, such as 0,0 to
            // 4,4, and place must still take the rest; a refusal would show in the count below.
            board.place({i % size, i / size}, i % 2 ? Stone::White : Stone::Black);
        }
        EXPECT_TRUE(board.full()) << size;
        EXPECT_EQ(board.count(), size * size);
    }
}

TEST(RefereeReplies, EachLineHasOneMeaning) {
    struct Case {
        const char* line;
        ReplyKind kind;
        Move move;
    };
    // Keywords match in either case but only as whole words. OK takes nothing after it, while
    // MESSAGE swallows its text even when that holds a point. -1,5 is still a Move: whether it
    // lies on the board is not the parser's concern.
    const Case cases[] = {
        {"7,8", ReplyKind::Move, {7, 8}},
        {" 7 , 8 ", ReplyKind::Move, {7, 8}},
        {"0,19", ReplyKind::Move, {0, 19}},
        {"-1,5", ReplyKind::Move, {-1, 5}},
        {"7,8\r", ReplyKind::Move, {7, 8}},
        {"SUGGEST 7,8", ReplyKind::Suggest, {7, 8}},
        {"suggest 10,3", ReplyKind::Suggest, {10, 3}},
        {"Suggest\t 4 ,5", ReplyKind::Suggest, {4, 5}},
        {"OK", ReplyKind::Ok, {}},
        {"ok", ReplyKind::Ok, {}},
        {"MESSAGE depth 7, 7,7 looks good", ReplyKind::Log, {}},
        {"message", ReplyKind::Log, {}},
        {"DEBUG 1,1", ReplyKind::Log, {}},
        {"ERROR no such board", ReplyKind::Refusal, {}},
        {"error", ReplyKind::Refusal, {}},
        {"UNKNOWN", ReplyKind::Refusal, {}},
        {"", ReplyKind::Blank, {}},
        {" \t ", ReplyKind::Blank, {}},
        {"SUGGEST", ReplyKind::Garbage, {}},
        {"SUGGEST x,y", ReplyKind::Garbage, {}},
        {"SUGGESTED 7,8", ReplyKind::Garbage, {}},
        {"MESSAGES", ReplyKind::Garbage, {}},
        {"OK 7,8", ReplyKind::Garbage, {}},
        {"7,8,1", ReplyKind::Garbage, {}},
        {"7;8", ReplyKind::Garbage, {}},
        {"7 8", ReplyKind::Garbage, {}},
        {"7,", ReplyKind::Garbage, {}},
        {",8", ReplyKind::Garbage, {}},
        {"7,8 please", ReplyKind::Garbage, {}},
        {"+7,8", ReplyKind::Garbage, {}},
        {"1234567890,1", ReplyKind::Garbage, {}},
        {"I resign", ReplyKind::Garbage, {}},
    };
    for (const auto& c : cases) {
        auto reply = referee::parseReply(c.line);
        EXPECT_EQ(reply.kind, c.kind) << '"' << c.line << '"';
        if (c.kind == ReplyKind::Move || c.kind == ReplyKind::Suggest) {
            EXPECT_EQ(reply.move, c.move) << '"' << c.line << '"';
        }
    }
}

} // namespace
