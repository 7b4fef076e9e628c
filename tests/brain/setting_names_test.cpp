// The settings list a tuning brain reads: good lists change exactly what they name,
// in the search's settings or the evaluation's scales, bad ones are refused whole
// with a message that says what is wrong.
#include "setting_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using mivo::SearchSettings;
using mivo::eval::Scales;

// Untouched fields are compared with these two objects rather than with literals, so a retuned
// default needs no change in the checks.
const SearchSettings kDefaults;
const Scales kDefaultScales;

struct Good {
    const char* list;
    void (*expect)(const SearchSettings&);
    // A row that gives no third member gets this check, so lists that name only search settings
    // also show that the first line scale and the tempo stayed put.
    void (*expectScales)(const Scales&) = [](const Scales& e) {
        EXPECT_EQ(e.line[0], kDefaultScales.line[0]);
        EXPECT_EQ(e.tempo, kDefaultScales.tempo);
    };
};

const Good kGood[] = {
    {"", [](const SearchSettings& s) { EXPECT_EQ(s.futility[1], kDefaults.futility[1]); }},
    {"  ", [](const SearchSettings& s) { EXPECT_EQ(s.nullThreshold, kDefaults.nullThreshold); }},
    {"futility1=40",
     [](const SearchSettings& s) {
         // The digit in the name is the array index itself: futility1 sets futility[1]. The
         // neighbour is read to catch a write one place off.
         EXPECT_EQ(s.futility[1], 40);
         EXPECT_EQ(s.futility[2], kDefaults.futility[2]);
     }},
    {" futility3 = 200 ,nullThreshold=250",
     [](const SearchSettings& s) {
         // Spaces around the name, the equals sign and the value are dropped, so " futility3 = 200
         // " still sets 200.
         EXPECT_EQ(s.futility[3], 200);
         EXPECT_EQ(s.nullThreshold, 250);
     }},
    {"lmrDivisor=1.45,lmrBase=-0.25",
     [](const SearchSettings& s) {
         EXPECT_DOUBLE_EQ(s.lmrDivisor, 1.45);
         EXPECT_DOUBLE_EQ(s.lmrBase, -0.25);
     }},
    {"lmrDivisor=2", [](const SearchSettings& s) { EXPECT_DOUBLE_EQ(s.lmrDivisor, 2.0); }},
    {"lateMoves4=33,lateMoves1=5,killerBonus1=100",
     [](const SearchSettings& s) {
         EXPECT_EQ(s.lateMoves[4], 33);
         EXPECT_EQ(s.lateMoves[1], 5);
         EXPECT_EQ(s.lateMoves[2], kDefaults.lateMoves[2]);
         EXPECT_EQ(s.killerBonus[1], 100);
         EXPECT_EQ(s.killerBonus[0], kDefaults.killerBonus[0]);
     }},
    {"defenceCheckNodes=5000000000",
     [](const SearchSettings& s) { EXPECT_EQ(s.defenceCheckNodes, 5000000000u); }},
    {"futilityDepth=0,lateMoveDepth=4",
     [](const SearchSettings& s) {
         // Both ends of a range are accepted: 0 is the lowest futilityDepth and 4 the highest
         // lateMoveDepth, while kBad has 5 refused.
         EXPECT_EQ(s.futilityDepth, 0);
         EXPECT_EQ(s.lateMoveDepth, 4);
     }},
    {"scaleLineWaiter=80,futility1=40,scaleThreatMover=0,scaleTempo=400",
     [](const SearchSettings& s) { EXPECT_EQ(s.futility[1], 40); },
     [](const Scales& e) {
         // Each side has its own scale, so naming the waiter's must leave the mover's alone. The 0
         // and the 400 are the inclusive ends of the scales' range; 401 is refused in kBad.
         EXPECT_EQ(e.line[mivo::eval::WAITER], 80);
         EXPECT_EQ(e.line[mivo::eval::MOVER], kDefaultScales.line[mivo::eval::MOVER]);
         EXPECT_EQ(e.threat[mivo::eval::MOVER], 0);
         EXPECT_EQ(e.threat[mivo::eval::WAITER], kDefaultScales.threat[mivo::eval::WAITER]);
         EXPECT_EQ(e.tempo, 400);
     }},
    {"scalePairMover=150,scalePairWaiter=50,scaleInitiative=120",
     [](const SearchSettings& s) { EXPECT_EQ(s.futility[1], kDefaults.futility[1]); },
     [](const Scales& e) {
         // The two sides get different values, so that a swap of mover and waiter would show.
         EXPECT_EQ(e.pair[mivo::eval::MOVER], 150);
         EXPECT_EQ(e.pair[mivo::eval::WAITER], 50);
         EXPECT_EQ(e.initiative, 120);
     }},
};

TEST(SettingNames, GoodListsSetWhatTheyName) {
    for (const Good& c : kGood) {
        SCOPED_TRACE(c.list);
        SearchSettings s;
        Scales e;
        EXPECT_EQ(mivo::applySettings(c.list, s, e), "");
        c.expect(s);
        c.expectScales(e);
    }
}

struct Bad {
    const char* list;
    const char* message;
};

// Text that does not parse gets another message than a value out of range: 99999999999 is "not an
// integer", while nan parses and is then outside 0.5 to 100. Likewise -1 is no integer for
// defenceCheckNodes, yet -3 for nullMargin is one out of range. Names are trimmed before they are
// compared, so "futility1 " counts as a repeat.
constexpr Bad kBad[] = {
    {"futility4=1", "unknown setting \"futility4\""},
    {"Futility1=1", "unknown setting \"Futility1\""},
    {"futility1", "\"futility1\" is no name=value"},
    {"=5", "unknown setting \"\""},
    {"futility1=", "futility1=: not an integer"},
    {"futility1=4x", "futility1=4x: not an integer"},
    {"futility1=4.5", "futility1=4.5: not an integer"},
    {"futility1=+4", "futility1=+4: not an integer"},
    {"futility1=99999999999", "futility1=99999999999: not an integer"},
    {"defenceCheckNodes=-1", "defenceCheckNodes=-1: not an integer"},
    {"lmrDivisor=abc", "lmrDivisor=abc: not a number"},
    {"lmrDivisor=1.5.2", "lmrDivisor=1.5.2: not a number"},
    {"lmrDivisor=nan", "lmrDivisor=nan: outside 0.5 to 100"},
    {"lmrDivisor=0", "lmrDivisor=0: outside 0.5 to 100"},
    {"historyScale=0", "historyScale=0: outside 1 to 1048576"},
    // The reply history is kept in 16 bits.
    {"pairHistoryLimit=32768", "pairHistoryLimit=32768: outside 1 to 32767"},
    {"nullMargin=-3", "nullMargin=-3: outside 1 to 1048576"},
    {"lateMoveDepth=5", "lateMoveDepth=5: outside 0 to 4"},
    {"futilityDepth=4", "futilityDepth=4: outside 0 to 3"},
    {"futility1=40,,scoreDrop=3", "an empty item in the list"},
    {"futility1=40,", "an empty item in the list"},
    {",futility1=40", "an empty item in the list"},
    {"futility1=40, futility1 =41", "\"futility1\" given twice"},
    {"scaleTempo=401", "scaleTempo=401: outside 0 to 400"},
    {"scaleLineMover=-1", "scaleLineMover=-1: outside 0 to 400"},
    {"scaleInitiative=1.5", "scaleInitiative=1.5: not an integer"},
    {"scaleLine=100", "unknown setting \"scaleLine\""},
    // The good item before the bad one is not kept either.
    {"futility1=40,bogus=1", "unknown setting \"bogus\""},
    {"scaleTempo=50,futility1=-1", "futility1=-1: outside 0 to 1048576"},
};

TEST(SettingNames, BadListsAreRefusedWhole) {
    for (const Bad& c : kBad) {
        SCOPED_TRACE(c.list);
        SearchSettings s;
        Scales e;
        EXPECT_EQ(mivo::applySettings(c.list, s, e), c.message);
        // Several lists open with a valid futility1=40, so this fails if items are written into
        // the settings as they are read instead of after the whole list has passed.
        EXPECT_EQ(s.futility[1], kDefaults.futility[1]);
        EXPECT_DOUBLE_EQ(s.lmrDivisor, kDefaults.lmrDivisor);
        // The list "scaleTempo=50,futility1=-1" has its good item in the scales and its bad one in
        // the search settings, so a refusal must hold back both objects.
        EXPECT_EQ(e.tempo, kDefaultScales.tempo);
    }
}

// Every row of the table is reachable by its own name and takes a plain value.
TEST(SettingNames, EveryNameIsDistinctAndSettable) {
    std::set<std::string> seen;
    for (std::string_view name : mivo::settingNames()) {
        EXPECT_TRUE(seen.insert(std::string(name)).second) << name;
        SearchSettings s;
        Scales e;
        // The value 1 has to lie in every setting's range; a new setting whose range leaves it out
        // would fail here.
        EXPECT_EQ(mivo::applySettings(std::string(name) + "=1", s, e), "") << name;
    }
    // The loop alone would pass on an empty list, so the count is pinned as well; adding or
    // removing a name means changing it.
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace
