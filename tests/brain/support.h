// Positions for the brain's tests: stones given as text, an engine set up from
// them, and a plain solver of wins by fours that shares no code with the engine.
#pragma once

#include "engine.h"
#include "position.h"

#include <string>
#include <vector>

namespace brain_test {

using Point = mivo::Spot;
using mivo::parseStones;
using mivo::setUp;
using mivo::Stones;

std::string text(Point p);

// A 15x15 board whose row y = 7 is given as text: O white, X black, . empty.
mivo::Board rowBoard(const char* row);

// Whether the engine's side, to move with the move m, wins by at most `fours`
// continuous fours; found by trying every point, without pattern tables.
bool winsByFours(int size, const std::string& stones, Point m, int fours);

} // namespace brain_test
