// The fixed pattern classes: of one line through a point, looked up in a table
// built once from every possible neighbourhood, and of the point as a whole, from
// its four lines. What the classes are worth is the evaluation's business
// (eval.h), whose point table also carries each point's threat.
#pragma once

#include <cstdint>

namespace mivo {

// What a stone of one colour on an empty point would make along one line.
enum Line : uint8_t { L_NONE, L_B1, L_F1, L_B2, L_F2, L_B3, L_F3, L_B4, L_F4, L_F5, L_COUNT };

// The same, finer: a split shape (X) is one whose stones are not a single run
// through the point, as in a broken three.
enum Shape : uint8_t {
    S_NONE, // dead: no five fits through the point along this line
    S_B1,
    S_F1,
    S_B2,
    S_B2X,
    S_F2,
    S_F2X,
    S_B3,
    S_B3X,
    S_F3,
    S_F3X,
    S_B4,
    S_B4X,
    S_F4,
    S_F5,
    S_COUNT
};

inline constexpr Line kLineOf[S_COUNT] = {L_NONE, L_B1, L_F1, L_B2, L_B2, L_F2, L_F2, L_B3,
                                          L_B3,   L_F3, L_F3, L_B4, L_B4, L_F4, L_F5};

// The point's strongest threat over its four lines; the order is the threat order.
enum Threat : uint8_t {
    T_NONE,
    T_F3,     // makes an open three
    T_F3B3,   // open three and a three
    T_F3X2,   // two open threes
    T_B4,     // makes a four
    T_B4PLUS, // a four and a three
    T_B4F3,   // a four and an open three
    T_FLEX4,  // an open four or two fours: wins unless the other side has a five
    T_FIVE,
    T_COUNT
};

// Cell contents, also the two-bit codes of the neighbourhood keys.
enum Stone : uint8_t { EMPTY = 0, BLACK = 1, WHITE = 2, WALL = 3 };

constexpr Stone other(Stone c) {
    return c == BLACK ? WHITE : BLACK;
}

// A key holds the eight neighbours, four on each side, two bits each, the nearer
// in the lower bits: the lower side's nearest in bits 0-1, the upper side's in
// bits 2-3, and so on out. The far points are mostly empty, so the keys met
// most lie close together in the shape table and share its cache lines.
constexpr int keySlot(int offset) {
    return offset < 0 ? -2 * offset - 2 : 2 * offset - 1;
}

// The four shapes of a point's lines as one index into the point tables.
inline constexpr int kPointKeys = S_COUNT * S_COUNT * S_COUNT * S_COUNT;
// What one line's shape counts for in the index.
inline constexpr int kLineWeight[4] = {1, S_COUNT, S_COUNT* S_COUNT, S_COUNT* S_COUNT* S_COUNT};
inline int pointKey(const uint8_t s[4]) {
    return s[0] + S_COUNT * (s[1] + S_COUNT * (s[2] + S_COUNT * s[3]));
}

namespace patterns {

// By key, both colours' shapes in one byte, black's in the low four bits and
// white's in the high four: a point's update reads them together, and the table
// is half the size of one with a byte a shape, so more of it stays in the cache.
extern uint8_t shapeTable[1 << 16];
static_assert(S_COUNT <= 16);

// The shape of colour index c (0 black, 1 white) in an entry of shapeTable.
constexpr uint8_t shapeIn(uint8_t both, int c) {
    return static_cast<uint8_t>(c == 0 ? both & 15 : both >> 4);
}

// Builds the tables; cheap after the first call.
void init();

// The threat of a point whose lines make these classes.
Threat threatOf(const Line l[4]);

// Colour 1 or 2.
inline Shape shape(Stone colour, uint16_t key) {
    return static_cast<Shape>(shapeIn(shapeTable[key], colour - 1));
}

} // namespace patterns
} // namespace mivo
