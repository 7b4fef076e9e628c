// Positions as text, for tests, benchmarks and debugging: "O 7,7 8,7 X 6,7" puts
// the engine's stones after O and the opponent's after X.
#pragma once

#include "engine.h"

#include <string>
#include <vector>

namespace mivo {

struct Spot {
    int x;
    int y;
    bool operator==(const Spot&) const = default;
};

struct Stones {
    std::vector<Spot> own;
    std::vector<Spot> opponent;
};

Stones parseStones(const std::string& text);

// A new game on a size x size board with the stones placed.
void setUp(Engine& engine, int size, const std::string& stones);

// The board as rows of '.', 'O' and 'X'.
std::string diagram(const Engine& engine);

} // namespace mivo
