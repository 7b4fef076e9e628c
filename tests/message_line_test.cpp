// The MESSAGE line as the program builds it from whatever the brain's dejinfo hands
// back: one line of printable text, however careless the brain.
#include "protocol.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// What the brain under test writes into the buffer, and the length it claims.
std::string said;
int claimed = 0;

int fakeInfo(char* text, int size) {
    std::memcpy(text, said.data(), std::min(said.size(), static_cast<size_t>(size)));
    return claimed;
}

TEST(MessageLine, FromTheBrainsText) {
    const std::string longText(2000, 'a');
    struct Case {
        const char* name;
        std::string text;
        int length;
        std::string line;
    } cases[] = {
        {"a plain line", std::string("depth 3-5", 10), 9, "MESSAGE depth 3-5\r\n"},
        {"nothing to say", std::string("depth", 6), 0, ""},
        {"a negative length", std::string("depth", 6), -4, ""},
        {"line breaks become blanks", std::string("a\r\nb\tc\x7f", 8), 7, "MESSAGE a  b c \r\n"},
        {"the length claimed, not the whole text", "abcdef", 3, "MESSAGE abc\r\n"},
        {"up to the NUL", std::string("ab\0cd", 5), 5, "MESSAGE ab\r\n"},
        {"an empty text", std::string("\0ab", 3), 3, ""},
        {"at most the buffer", longText, 5000, "MESSAGE " + std::string(511, 'a') + "\r\n"},
    };
    for (const auto& c : cases) {
        said = c.text;
        claimed = c.length;
        EXPECT_EQ(vexil::messageLine(fakeInfo), c.line) << c.name;
    }
    EXPECT_EQ(vexil::messageLine(nullptr), "");
}

} // namespace
