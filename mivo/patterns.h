// Pattern classes of one line through a point and of the point as a whole, looked
// up in tables built once from every possible neighbourhood.
#pragma once

#include <cstdint>

namespace mivo {

// What a stone of one colour on an empty point would make along one line.
enum Line : uint8_t { L_NONE, L_B1, L_F1, L_B2, L_F2, L_B3, L_F3, L_B4, L_F4, L_F5, L_COUNT };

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

// A key holds the eight neighbours, four on each side, two bits each; the nearest
// on the lower side sits in bits 6-7, on the upper side in bits 8-9.
constexpr int keySlot(int offset) {
    return offset < 0 ? offset + 4 : offset + 3;
}

struct PointInfo {
    Threat threat;
    int16_t value;
};

namespace patterns {

extern uint8_t lineTable[3][1 << 16];
extern PointInfo pointTable[L_COUNT * L_COUNT * L_COUNT * L_COUNT];

// Builds the tables; cheap after the first call.
void init();

// Colour 1 or 2.
inline Line line(Stone colour, uint16_t key) {
    return static_cast<Line>(lineTable[colour][key]);
}
inline const PointInfo& point(uint8_t l0, uint8_t l1, uint8_t l2, uint8_t l3) {
    return pointTable[l0 + L_COUNT * (l1 + L_COUNT * (l2 + L_COUNT * l3))];
}

} // namespace patterns
} // namespace mivo
