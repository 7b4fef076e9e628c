// The referee's command line.
#pragma once

#include "engine.h"
#include "sprt.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace referee {

struct SideSetup {
    std::string command;
    std::string name;
    std::vector<std::string> infos; // "KEY VALUE", sent after the referee's own
    Millis writeDelay{0};
    Millis firstSlack{0}; // extra time for the side's first move of a game
};

struct Config {
    int boardSize = 15;
    int games = 2;
    bool gamesGiven = false; // -n given: with --sprt the cap is kSprtGameCap otherwise
    Millis turnTime{1000};
    Millis matchTime{0}; // 0: none
    Millis tolerance{100};
    Millis startTimeout{10000};
    Millis endGrace{500};
    std::optional<long long> maxMemory;
    bool lfOnly = false;     // lines sent end in LF instead of CR LF
    bool closeInput = false; // end a game by closing the brain's input instead of END
    int jobs = 1;
    std::string openingsFile;
    std::string logDir;
    std::string movesFile;
    std::array<SideSetup, 2> sides;
    std::optional<SprtSettings> sprt; // play pairs until the test decides
};

constexpr int kSprtGameCap = 20000;

// Throws std::invalid_argument with a message for the user; nothing for --help.
std::optional<Config> parseArguments(const std::vector<std::string>& args);
const char* usageText();

} // namespace referee
