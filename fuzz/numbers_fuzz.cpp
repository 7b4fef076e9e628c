// The lenient and strict number readers against a statement of the rules written
// apart from them: after blanks, a signed decimal or a "$", "X" or "0X" hex number;
// the strict reader wants that and nothing more, in range; the lenient one takes
// the digits before the first fault, unsigned when it stopped early.
#include "geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct Parsed {
    std::string digits; // as written, leading zeros included
    bool negative = false;
    bool hex = false;
    size_t end = 0; // where the digits stop
};

bool isDigit(char c, bool hex) {
    return (c >= '0' && c <= '9') || (hex && c >= 'A' && c <= 'F');
}

Parsed parse(std::string_view text) {
    Parsed p;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string_view rest = text.substr(i);
    if (rest.starts_with('-') || rest.starts_with('+')) {
        p.negative = rest[0] == '-';
        ++i;
    } else if (rest.starts_with('$') || rest.starts_with('X')) {
        p.hex = true;
        ++i;
    } else if (rest.starts_with("0X")) {
        p.hex = true;
        i += 2;
    }
    while (i < text.size() && isDigit(text[i], p.hex)) p.digits += text[i++];
    p.end = i;
    return p;
}

uint64_t valueOf(std::string_view digits, bool hex) {
    uint64_t v = 0;
    for (char c : digits)
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    return v;
}

// How many leading digits keep the value in range, and that value. Leading zeros
// cost nothing; eleven significant digits are past every limit.
std::pair<size_t, uint64_t> inRange(const Parsed& p) {
    uint64_t limit = p.hex ? 0xFFFFFFFFu : p.negative ? 0x80000000u : 0x7FFFFFFFu;
    size_t zeros = p.digits.find_first_not_of('0');
    if (zeros == std::string::npos) return {p.digits.size(), 0};
    std::string_view significant = std::string_view(p.digits).substr(zeros);
    size_t n = zeros;
    uint64_t v = 0;
    for (size_t k = 1; k <= std::min<size_t>(significant.size(), 11); ++k) {
        uint64_t next = valueOf(significant.substr(0, k), p.hex);
        if (next > limit) break;
        v = next;
        n = zeros + k;
    }
    return {n, v};
}

int32_t asInt32(uint64_t v, bool negative) {
    auto bits = static_cast<uint32_t>(v);
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
}

std::optional<int32_t> expectedStrict(std::string_view text) {
    Parsed p = parse(text);
    auto [n, v] = inRange(p);
    if (p.digits.empty() || p.end != text.size() || n != p.digits.size()) return std::nullopt;
    return asInt32(v, p.negative);
}

int32_t expectedLenient(std::string_view text) {
    Parsed p = parse(text);
    auto [n, v] = inRange(p);
    bool whole = !p.digits.empty() && p.end == text.size() && n == p.digits.size();
    return asInt32(v, p.negative && whole);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace vexil::geometry;

    if (readStrict(text) != expectedStrict(text)) std::abort();
    if (readLenient(text) != expectedLenient(text)) std::abort();

    // A move and a stone are lenient numbers between commas.
    size_t comma = text.find(',');
    Move move = readMove(text);
    Move want = comma == std::string_view::npos
                    ? Move{0, readLenient(text)}
                    : Move{readLenient(text.substr(0, comma)), readLenient(text.substr(comma + 1))};
    if (move != want) std::abort();
    Stone stone = readStone(text);
    if (comma == std::string_view::npos && stone != Stone{{0, 0}, readLenient(text)}) std::abort();
    return 0;
}
