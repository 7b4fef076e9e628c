// Positions for the brain's tests: stones given as text, an engine set up from
// them, and a plain solver of wins by fours that shares no code with the engine.
#pragma once

#include "engine.h"

#include <string>
#include <vector>

namespace brain_test {

struct Point {
    int x;
    int y;
    bool operator==(const Point&) const = default;
};

// "O 7,7 8,7 X 6,7": the points after O are the engine's, after X the opponent's.
struct Stones {
    std::vector<Point> own;
    std::vector<Point> opponent;
};
Stones parseStones(const std::string& text);

// A fresh engine on a size x size board with the stones placed.
void setUp(mivo::Engine& engine, int size, const std::string& stones);

std::string text(Point p);

// Whether the engine's side, to move with the move m, wins by at most `fours`
// continuous fours; found by trying every point, without pattern tables.
bool winsByFours(int size, const std::string& stones, Point m, int fours);

} // namespace brain_test
