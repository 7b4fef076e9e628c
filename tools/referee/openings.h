// Openings: positions a game starts from, one a line. A line is a list of moves
// "x,y" separated by blanks, alternating colours, black (the first player) first;
// "#" starts a comment, and a line with no moves is skipped.
#pragma once

#include "board.h"

#include <string>
#include <string_view>
#include <vector>

namespace referee {

using Opening = std::vector<Move>;

// Every opening must fit the board, repeat no point, and leave the game open: no
// five, no full board. A fault throws std::runtime_error naming the line.
std::vector<Opening> parseOpenings(std::string_view text, int boardSize);
std::vector<Opening> loadOpenings(const std::string& path, int boardSize);

std::string openingText(const Opening& opening);

} // namespace referee
