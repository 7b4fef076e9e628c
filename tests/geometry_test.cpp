/*
 * Checks the board arithmetic and the reading of numbers, moves and stones from text. A board is
 * stored with a border one field wide, so its width is the size plus 2, and moves are turned into
 * field numbers and back on that width. The text rows set a lenient reader, which makes some
 * number out of anything, against a strict one that refuses. The tests are tables of inputs and
 * results that share no state, so a row can be added without touching the others.
 */
#include "geometry.h"

#include <gtest/gtest.h>

using namespace vexil::geometry;

// The field is (x + 1) + (y + 1) * width. Move 10,11 at size 20 gives 11 + 12 * 22 = 275, and the
// way back must return the same move.
TEST(Geometry, FieldIndexAndBack) {
    struct Case {
        uint16_t size;
        Move move;
        uint16_t field;
    };
    const Case cases[] = {
        {20, {0, 0}, 23}, {20, {19, 19}, 460}, {20, {10, 10}, 253}, {20, {10, 11}, 275},
        {5, {0, 0}, 8},   {5, {4, 4}, 40},     {15, {7, 7}, 144},   {15, {14, 0}, 32},
    };
    for (const auto& c : cases) {
        uint16_t dim = boardDimFor(c.size);
        EXPECT_EQ(fieldIndex(c.move, dim), c.field) << c.size << ":" << c.move.x << "," << c.move.y;
        Point back = fieldPoint(c.field, dim);
        EXPECT_EQ(back, (Point{static_cast<uint16_t>(c.move.x), static_cast<uint16_t>(c.move.y)}));
    }
}

// Results keep only 16 bits: 1 + 3001 * 22 = 66023 becomes 487. An x of 65535 plus 1 wraps to 0
// and lands in the border column.
TEST(Geometry, FieldIndexWrapsInSixteenBits) {
    EXPECT_EQ(fieldIndex({-1, -1}, 22), 0);
    EXPECT_EQ(fieldIndex({65535, 0}, 22), 22);
    EXPECT_EQ(fieldIndex({0, 3000}, 22), static_cast<uint16_t>(1 + 3001 * 22));
}

// Column or row 0 minus 1 wraps to 65535 and is printed that way, not as -1.
TEST(Geometry, BorderFieldsComeBackAs65535) {
    EXPECT_EQ(fieldPoint(22, 22), (Point{65535, 0})); // border column 0
    EXPECT_EQ(fieldPoint(5, 22), (Point{4, 65535}));  // border row 0
    EXPECT_EQ(fieldPoint(0, 22), (Point{65535, 65535}));
    EXPECT_EQ(moveText(fieldPoint(0, 22)), "65535,65535");
}

// Sizes 5 to 20 pass, both ends included.
TEST(Geometry, SizesAccepted) {
    const std::pair<uint16_t, bool> cases[] = {{4, false},  {5, true},  {20, true},
                                               {21, false}, {0, false}, {65535, false}};
    for (auto [size, ok] : cases) EXPECT_EQ(sizeAccepted(size), ok) << size;
    EXPECT_EQ(boardDimFor(20), 22);
}

// The second argument is the width with its border, not the size: 17 allows 0 to 14.
TEST(Geometry, OnBoard) {
    const std::pair<Move, bool> cases[] = {
        {{0, 0}, true},   {{14, 14}, true}, {{15, 0}, false},
        {{0, 15}, false}, {{-1, 3}, false}, {{3, -1}, false},
    };
    for (auto [move, ok] : cases) EXPECT_EQ(onBoard(move, 17), ok) << move.x << "," << move.y;
}

// Reading stops at the first character that does not fit, and a digit that would overflow is
// dropped with the rest: "2147483648" gives 214748364. A minus counts only when the whole text is
// a number, so "-5X" gives 5.
TEST(Geometry, LenientNumbers) {
    const std::pair<std::string_view, int32_t> cases[] = {
        {"", 0},
        {"   ", 0},
        {"7", 7},
        {"  7", 7},
        {"-5", -5},
        {"+5", 5},
        {"-5X", 5},
        {"7X", 7},
        {"A", 0},
        {"-", 0},
        {"$10", 16},
        {"X10", 16},
        {"0X10", 16},
        {"$FFFFFFFF", -1},
        {"$7FFFFFFF", 2147483647},
        {"$1G", 1},
        {"-$10", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 214748364},
        {"1234567890123456789012345678901234567890", 1234567890},
        {"7 ", 7},
        {"0", 0},
        {"007", 7},
    };
    for (auto [text, value] : cases) EXPECT_EQ(readLenient(text), value) << "'" << text << "'";
}

// Leading spaces, a sign and hex prefixes pass, but trailing characters, even a space, and
// overflow give no value. Hex may fill all 32 bits, so $FFFFFFFF is -1.
TEST(Geometry, StrictNumbers) {
    const std::pair<std::string_view, std::optional<int32_t>> cases[] = {
        {"5000", 5000},
        {"  5000", 5000},
        {"-5000", -5000},
        {"+5", 5},
        {"$10", 16},
        {"X10", 16},
        {"0X10", 16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
        {"5000 ", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"ABC", std::nullopt},
        {"-$10", std::nullopt},
        {"$", std::nullopt},
        {"-", std::nullopt},
        {"12X", std::nullopt},
    };
    for (auto [text, value] : cases) EXPECT_EQ(readStrict(text), value) << "'" << text << "'";
}

// Without a comma the number becomes y and x is 0. Negative values come through unchanged, so the
// board check has to follow.
TEST(Geometry, ReadMove) {
    const std::pair<std::string_view, Move> cases[] = {
        {"7,8", {7, 8}},   {" 7,8", {7, 8}},       {"7, 8", {7, 8}}, {"7X,8", {7, 8}},
        {"A,B", {0, 0}},   {"0X10,$10", {16, 16}}, {"12", {0, 12}},  {"", {0, 0}},
        {"-1,5", {-1, 5}}, {"3,4,5", {3, 4}},
    };
    for (auto [text, move] : cases) EXPECT_EQ(readMove(text), move) << "'" << text << "'";
}

// With one comma the second number becomes the owner and y is 0: "10,10" reads as stone 10,0 of
// owner 10. The owner is not limited to 1 and 2 here.
TEST(Geometry, ReadStone) {
    const std::pair<std::string_view, Stone> cases[] = {
        {"10,10,1", {{10, 10}, 1}},  {"10,11,2", {{10, 11}, 2}}, {"DONE ", {{0, 0}, 0}},
        {"END", {{0, 0}, 0}},        {"10,10", {{10, 0}, 10}},   {"1,2,3,4", {{1, 2}, 3}},
        {" 3 , 4 , 1", {{3, 4}, 1}},
    };
    for (auto [text, stone] : cases) EXPECT_EQ(readStone(text), stone) << "'" << text << "'";
}
