// A match: the games, their schedule, the result lines and the final score.
#pragma once

#include "game.h"

#include <ostream>
#include <vector>

namespace referee {

// Game n (from 1) plays opening (n - 1) / 2, cycling, with the colours swapped
// between the two games of each pair.
GamePlan scheduledGame(int number, const std::vector<Opening>& openings);

std::string resultLine(const Config& config, const GameResult& result);

struct Score {
    int games = 0, wins = 0, draws = 0, losses = 0, faults = 0;
    Millis longestMove{0};
    double ratio() const { return games ? (wins + 0.5 * draws) / games : 0.0; }
};
std::array<Score, 2> tally(const std::vector<GameResult>& results);
void printScore(std::ostream& out, const Config& config, const std::vector<GameResult>& results);

// Plays all games, config.jobs at a time; returns the process's exit code.
int runMatch(const Config& config, std::ostream& out);

} // namespace referee
