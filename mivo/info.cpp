/*
 * Builds the text line for a search's choice. searchInfo joins the fields in order, taking the
 * score from scoreText and both the node count and the speed from shortCount; no state is kept
 * between calls.
 */
#include "info.h"

#include "board.h"
#include "search.h"

#include <algorithm>
#include <cstdio>

namespace mivo {

std::string scoreText(int score) {
    // kMate itself marks a win the threat solvers proved without counting its plies.
    if (score == kMate) return "+W";
    if (score == -kMate) return "-W";
    // A counted win scores kWin less its plies, so kWin - 5 prints as +W5.
    if (score >= kMate) return "+W" + std::to_string(kWin - score);
    if (score <= -kMate) return "-W" + std::to_string(kWin + score);
    return (score > 0 ? "+" : "") + std::to_string(score);
}

std::string shortCount(uint64_t count) {
    if (count < 1000) return std::to_string(count);
    static constexpr const char* kUnits[] = {"K", "M", "G", "T", "P", "E"};
    double scaled = static_cast<double>(count);
    char text[32];
    // Steps up a unit until the value is below 1000: 1150000 passes K as 1150 and prints as 1.15M.
    for (const char* unit : kUnits) {
        scaled /= 1000;
        bool last = unit == kUnits[std::size(kUnits) - 1];
        if (scaled >= 1000 && !last) continue;
        int decimals = scaled < 10 ? 2 : scaled < 100 ? 1 : 0;
        std::snprintf(text, sizeof text, "%.*f", decimals, scaled);
        // 999.7 rounds up to 1000, which belongs to the next unit.
        if (std::string_view(text) == "1000" && !last) continue;
        std::string digits = text;
        // Zeros go only after a decimal point: 1.10 becomes 1.1, but 120 keeps its zero.
        if (digits.find('.') != std::string::npos) {
            while (digits.back() == '0') digits.pop_back();
            if (digits.back() == '.') digits.pop_back();
        }
        return digits + unit;
    }
    return text;
}

std::string searchInfo(const Choice& c) {
    // A search of 0 ms counts as 1 ms, which avoids a division by zero.
    uint64_t speed = c.nodes * 1000 / static_cast<uint64_t>(std::max<int64_t>(c.ms, 1));
    std::string line = "depth " + std::to_string(c.depth) + "-" + std::to_string(c.selDepth) +
                       " | eval " + scoreText(c.score) + " | nodes " + shortCount(c.nodes) +
                       " | speed " + shortCount(speed) + "/s | time " + std::to_string(c.ms) +
                       " ms";
    if (!c.pv.empty()) {
        line += " | pv";
        for (int point : c.pv)
            line += " " + std::to_string(pointX(point)) + "," + std::to_string(pointY(point));
    }
    return line;
}

} // namespace mivo
