// Self-play games for the tuner, and the file they are kept in: one game a line,
//
//   SIZE BLACK_SCORE PLIES MOVES [| SCORES]
//
// BLACK_SCORE 1, 0.5 or 0; PLIES the comma-separated stone counts of the sampled
// positions (or "-"); MOVES the game as "x,y" from black's first stone on; SCORES,
// one a sampled position, the playing engine's score of the move it played there,
// for the side to move ("-" where it gave none). Older files have no scores; a
// reader without them stops at the "|" rather than misread it.
#pragma once

#include "settings.h"

#include <climits>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace tune {

struct Point {
    int x;
    int y;
};

inline constexpr int kNoScore = INT_MIN;

struct Game {
    int size = 15;
    double blackScore = 0.5;
    std::vector<int> sampled;
    std::vector<Point> moves;
    // Empty, or one for each sampled position (kNoScore where the engine gave none).
    std::vector<int> scores;
};

// A command line's count: digits only, below 2^64. std::stoull would take "-1"
// as the largest count there is.
bool parseCount(const std::string& text, uint64_t& into);
// "I/N" of --part: the share I of N, I below N.
bool parsePart(const std::string& text, unsigned& part, unsigned& parts);

std::string gameLine(const Game& g);
// False, with the reason in error, when the line is no game.
bool parseGame(const std::string& line, Game& g, std::string& error);
// Every game of the stream; throws std::runtime_error naming a bad line.
std::vector<Game> readGames(std::istream& in);

// The bound on a random opening's score with the hand-set values, and the same
// with fitted ones, whose scores are about four times smaller.
inline constexpr int kBalancedHand = 150;
inline constexpr int kBalancedFitted = 40;
// The futility margins the hand-set values played with, on their scale.
inline constexpr int kHandFutility[4] = {0, 150, 350, 700};

struct SelfPlay {
    uint64_t seed = 1;
    uint64_t minNodes = 3000;
    uint64_t maxNodes = 9000;
    // Of the positions that may be sampled, about one in this many is.
    unsigned sampleOneIn = 4;
    // A random opening is kept when a short search scores it within this.
    int balanced = kBalancedHand;
    std::vector<std::vector<Point>> openings15, openings20;
    mivo::SearchSettings search;
};

// Game number index of the set: every second one starts from a committed opening,
// the others from a random balanced one; one in four is on 20x20. The same
// settings and index always give the same game.
Game playGame(const SelfPlay& s, uint64_t index);

} // namespace tune
