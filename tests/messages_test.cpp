// --messages through the real program beside the brain we ship: a MESSAGE line about
// the search comes just before every reply that carries the brain's own move, in
// both reply styles, and never before anything else.
#include "sandbox.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

using blackbox::RunOptions;
using blackbox::Sandbox;

namespace {

const std::string kMessage =
    R"(MESSAGE depth \d+-\d+ \| eval (0|[+-]\d+|[+-]W\d*) \| nodes \d+(\.\d+)?[KMG]?)"
    R"( \| speed \d+(\.\d+)?[KMG]?/s \| time \d+ ms \| pv( \d+,\d+)+)";

std::vector<std::string> lines(const std::string& out) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
        if (!line.empty()) line.pop_back();
        found.push_back(line);
    }
    return found;
}

// Every line matches its pattern, and the expected line of each MESSAGE begins with
// the move of the reply after it.
void expectLines(const std::string& out, const std::vector<std::string>& patterns) {
    auto got = lines(out);
    ASSERT_EQ(got.size(), patterns.size()) << out;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(std::regex_match(got[i], std::regex(patterns[i]))) << i << ": " << got[i];
        if (patterns[i] != kMessage || i + 1 == got.size()) continue;
        std::string move = got[i + 1].substr(got[i + 1].rfind(' ') + 1);
        EXPECT_NE(got[i].find("| pv " + move), std::string::npos) << got[i] << " / " << move;
    }
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> patterns;
};

const std::string kSession = "START 15\nINFO timeout_turn 100\nBEGIN\nPLAY 7,7\nTURN 8,8\n"
                             "ABOUT\nRESTART\nBOARD\n7,7,2\n8,8,1\nDONE\nTURN 20,20\nEND\n";
const std::string kSuggest = R"(SUGGEST \d+,\d+)";
const std::string kMove = R"(\d+,\d+)";
const std::string kAbout = "Vexil .*";
const std::string kOffBoard = "ERROR move outside the board";

TEST(Messages, OneLineBeforeEachMoveOfTheBrain) {
    const Case cases[] = {
        {"SUGGEST replies",
         {"--messages"},
         {"OK", kMessage, kSuggest, "7,7", kMessage, kSuggest, kAbout, "OK", kMessage, kSuggest,
          kOffBoard}},
        {"plain replies",
         {"--no-suggest", "--messages"},
         {"OK", kMessage, kMove, "7,7", kMessage, kMove, kAbout, "OK", kMessage, kMove, kOffBoard}},
        {"SUGGEST replies, no option",
         {},
         {"OK", kSuggest, "7,7", kSuggest, kAbout, "OK", kSuggest, kOffBoard}},
        {"plain replies, no option",
         {"--no-suggest"},
         {"OK", kMove, "7,7", kMove, kAbout, "OK", kMove, kOffBoard}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box(blackbox::shippedBrain());
        RunOptions options;
        options.args = c.args;
        auto r = box.run(kSession, options);
        EXPECT_EQ(r.exitCode, 0);
        expectLines(r.out, c.patterns);
    }
}

} // namespace
