// Board geometry: protocol coordinates against the brain's bordered field numbers,
// and the lenient and strict number readers of the protocol's texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexil::geometry {

inline constexpr uint16_t kMinSize = 5;
inline constexpr uint16_t kMaxSize = 20;

constexpr bool sizeAccepted(uint16_t size) {
    return size >= kMinSize && size <= kMaxSize;
}
// The brain's board has a one-point border on every side.
constexpr uint16_t boardDimFor(uint16_t size) {
    return static_cast<uint16_t>(size + 2);
}

struct Move {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Move&) const = default;
};

struct Point {
    uint16_t x = 0;
    uint16_t y = 0;
    bool operator==(const Point&) const = default;
};

struct Stone {
    Move move;
    int32_t who = 0;
    bool operator==(const Stone&) const = default;
};

// Taken modulo 65536, as the brain's 16-bit field numbers are.
constexpr uint16_t fieldIndex(Move m, uint16_t boardDim) {
    auto x = static_cast<uint32_t>(m.x) + 1u, y = static_cast<uint32_t>(m.y) + 1u;
    return static_cast<uint16_t>(x + y * boardDim);
}

// A border field comes back as 65535 in that coordinate. boardDim must not be 0.
constexpr Point fieldPoint(uint16_t field, uint16_t boardDim) {
    return {static_cast<uint16_t>(field % boardDim - 1),
            static_cast<uint16_t>(field / boardDim - 1)};
}

constexpr bool onBoard(Move m, uint16_t boardDim) {
    int32_t size = boardDim - 2;
    return m.x >= 0 && m.y >= 0 && m.x < size && m.y < size;
}

std::string moveText(Point p);

// Never fails: a malformed number reads as the digits before the fault, or 0.
int32_t readLenient(std::string_view text);
// Blanks before, a sign or a hexadecimal prefix, digits, and nothing after.
std::optional<int32_t> readStrict(std::string_view text);

// "x,y" of TURN and PLAY.
Move readMove(std::string_view text);
// "x,y,who" of a BOARD line.
Stone readStone(std::string_view text);

} // namespace vexil::geometry
