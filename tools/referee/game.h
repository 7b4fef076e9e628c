// One game between the two brains, from START to END.
#pragma once

#include "board.h"
#include "openings.h"
#include "options.h"

#include <array>
#include <string>
#include <vector>

namespace referee {

enum class Reason { Five, Full, Illegal, Timeout, Crash, Garbage };
const char* reasonText(Reason r);
inline bool isFault(Reason r) {
    return r != Reason::Five && r != Reason::Full;
}

struct GamePlan {
    int number = 1;
    int openingNumber = 0; // 0: no opening
    Opening opening;
    int blackSide = 0; // which of the two commands plays first
};

struct GameResult {
    GamePlan plan;
    int winnerSide = -1; // -1: a draw
    Reason reason = Reason::Full;
    int faultSide = -1;
    std::string detail;
    std::vector<Move> moves; // the opening's included
    std::array<Millis, 2> longestMove{};
    std::string log;
};

// Throws std::runtime_error when a brain cannot be started at all.
GameResult playGame(const Config& config, const GamePlan& plan);

} // namespace referee
