#include "geometry.h"

namespace vexil::geometry {
namespace {

struct Scan {
    uint64_t value = 0;
    bool negative = false;
    bool hex = false;
    bool complete = false; // reached the end of the text with at least one digit
};

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads from the first non-blank; stops at the first character that does not
// belong, or at the digit that would leave the 32-bit range.
Scan scanNumber(std::string_view text) {
    Scan s;
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return s;
    if (text[i] == '-' || text[i] == '+') {
        s.negative = text[i++] == '-';
    } else if (text[i] == '$' || text[i] == 'X') {
        s.hex = true;
        ++i;
    } else if (text.substr(i, 2) == "0X") {
        s.hex = true;
        i += 2;
    }
    uint64_t limit = s.hex ? 0xFFFFFFFFu : s.negative ? 0x80000000u : 0x7FFFFFFFu;
    size_t first = i;
    for (; i < text.size(); ++i) {
        int d = digitValue(text[i], s.hex);
        if (d < 0) return s;
        uint64_t next = s.value * (s.hex ? 16 : 10) + static_cast<uint64_t>(d);
        if (next > limit) return s;
        s.value = next;
    }
    s.complete = i > first;
    return s;
}

int32_t signedValue(const Scan& s) {
    auto bits = static_cast<uint32_t>(s.value);
    if (s.negative && s.complete) bits = 0u - bits;
    return static_cast<int32_t>(bits);
}

// The number before the first comma; the text after that comma is what is left.
// Without a comma the number is read from nothing and the text stays whole.
int32_t takeField(std::string_view& text) {
    size_t comma = text.find(',');
    if (comma == std::string_view::npos) return 0;
    int32_t value = readLenient(text.substr(0, comma));
    text.remove_prefix(comma + 1);
    return value;
}

} // namespace

std::string moveText(Point p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

int32_t readLenient(std::string_view text) {
    return signedValue(scanNumber(text));
}

std::optional<int32_t> readStrict(std::string_view text) {
    Scan s = scanNumber(text);
    if (!s.complete) return std::nullopt;
    return signedValue(s);
}

Move readMove(std::string_view text) {
    size_t comma = text.find(',');
    if (comma == std::string_view::npos) return {0, readLenient(text)};
    return {readLenient(text.substr(0, comma)), readLenient(text.substr(comma + 1))};
}

Stone readStone(std::string_view text) {
    Stone stone;
    stone.move.x = takeField(text);
    stone.move.y = takeField(text);
    stone.who = readLenient(text);
    return stone;
}

} // namespace vexil::geometry
