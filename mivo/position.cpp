/*
 * Turns a line of text into stones on an engine's board, and a board back into text. parseStones()
 * files each spot under the last O or X read, own until one is met, and setUp() places them, the
 * opponent's first.
 */
#include "position.h"

#include <sstream>

namespace mivo {

Stones parseStones(const std::string& text) {
    Stones s;
    std::istringstream words(text);
    std::string word;
    std::vector<Spot>* into = &s.own;
    while (words >> word) {
        if (word == "O")
            into = &s.own;
        else if (word == "X")
            into = &s.opponent;
        else {
            Spot p{-1, -1};
            char comma = 0;
            std::istringstream(word) >> p.x >> comma >> p.y;
            into->push_back(p);
        }
    }
    return s;
}

void setUp(Engine& engine, int size, const std::string& stones) {
    // setDimension() is given two more than the playable size, 17 for 15 x 15.
    engine.setDimension(size + 2);
    Stones s = parseStones(stones);
    for (Spot p : s.opponent) engine.place(p.x, p.y, false);
    for (Spot p : s.own) engine.place(p.x, p.y, true);
}

std::string diagram(const Engine& engine) {
    std::string out;
    for (int y = 0; y < engine.size(); ++y) {
        for (int x = 0; x < engine.size(); ++x) {
            Stone s = engine.board().at(pointIndex(x, y));
            out += s == kOwn ? 'O' : s == kOpponent ? 'X' : '.';
        }
        out += '\n';
    }
    return out;
}

} // namespace mivo
