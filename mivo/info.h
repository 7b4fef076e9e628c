// The line about a choice that a manager may show its operator, for example
// "depth 12-31 | eval +83 | nodes 1.1M | speed 1.15M/s | time 955 ms | pv 7,7 8,8 6,9".
#pragma once

#include "engine.h"

#include <cstdint>
#include <string>

namespace mivo {

std::string searchInfo(const Choice& choice);

// From our side: "+83", "-83", "0"; a proven win in n plies "+Wn", a loss "-Wn";
// a win or loss of uncounted length "+W", "-W".
std::string scoreText(int score);
// Three significant digits at most: "950", "12.3K", "1.1M", "2.05G".
std::string shortCount(uint64_t count);

} // namespace mivo
