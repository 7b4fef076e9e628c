/*
 * Classifies one line from a brain and reads moves written as "x,y". parseReply trims the line,
 * looks at its first word, and only then tries the text as a move; parseMove also serves the
 * openings file. Nothing here throws: text that cannot be read gives nullopt or Garbage.
 */
#include "reply.h"

#include <cctype>

namespace referee {
namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Nine digits at most, so that no value overflows.
std::optional<int> parseNumber(std::string_view s) {
    // Blanks may surround the number but not follow the sign: " -7 " gives -7, while "- 7" and
    // "+7" are refused.
    s = trim(s);
    bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    if (s.empty() || s.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// Only a is put in upper case, so b must already be.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

} // namespace

std::optional<Move> parseMove(std::string_view text) {
    // Splits at the first comma; a second one lands in the y part and fails there, so "1,2,3" is
    // no move.
    size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto x = parseNumber(text.substr(0, comma));
    auto y = parseNumber(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Move{*x, *y};
}

Reply parseReply(std::string_view line) {
    std::string_view text = trim(line);
    if (text.empty()) return {ReplyKind::Blank, {}};
    size_t end = 0;
    while (end < text.size() && !blank(text[end])) ++end;
    std::string_view word = text.substr(0, end), rest = text.substr(end);
    if (sameWord(word, "MESSAGE") || sameWord(word, "DEBUG")) return {ReplyKind::Log, {}};
    if (sameWord(word, "ERROR") || sameWord(word, "UNKNOWN")) return {ReplyKind::Refusal, {}};
    // Compares the whole text, not the first word, so "OK 1" ends as Garbage.
    if (sameWord(text, "OK")) return {ReplyKind::Ok, {}};
    if (sameWord(word, "SUGGEST")) {
        if (auto m = parseMove(rest)) return {ReplyKind::Suggest, *m};
        return {ReplyKind::Garbage, {}};
    }
    // Uses the whole text because blanks may stand around the comma: "3, 4" is a move although its
    // first word is "3,".
    if (auto m = parseMove(text)) return {ReplyKind::Move, *m};
    return {ReplyKind::Garbage, {}};
}

} // namespace referee
