/*
 * Grades a nine-cell line by playing it out, and fills shapeTable with the results for both
 * colours. init() runs build() once; build() unpacks each key into cells, classify() grades them
 * over a shared memo, and shapeOf() picks the split variant. shape() reads the table, so init()
 * has to come first; threatOf() needs no table.
 */
#include "patterns.h"

#include <array>
#include <cstddef>

namespace mivo::patterns {

uint8_t shapeTable[1 << 16];

namespace {

// A line of nine points, the centre at 4: 0 empty, 1 own, 2 blocked.
using Cells = std::array<uint8_t, 9>;

int runThroughCentre(const Cells& c) {
    int lo = 4, hi = 4;
    while (lo > 0 && c[lo - 1] == 1) --lo;
    while (hi < 8 && c[hi + 1] == 1) ++hi;
    return hi - lo + 1;
}

bool fiveThroughCentre(const Cells& c) {
    return runThroughCentre(c) >= 5;
}

// The centre is left out, being an own stone in each line graded: eight cells in base 3 give 6561
// indices, the memo's size.
int ternaryIndex(const Cells& c) {
    int index = 0;
    for (int i = 0; i < 9; ++i)
        if (i != 4) index = index * 3 + c[i];
    return index;
}

// Classes, weakest first, that a line drops to when it needs one more stone.
constexpr Line kWeaker[L_COUNT] = {L_NONE, L_NONE, L_NONE, L_B1, L_F1,
                                   L_B2,   L_F2,   L_B3,   L_F3, L_NONE};

// Tries an own stone on each empty cell. Two cells that complete five make L_F4, one makes L_B4;
// otherwise the best class reached is stepped down by kWeaker, so a line that can become L_F4 is
// L_F3. c is changed on the way and restored.
Line classify(Cells& c, std::array<int8_t, 6561>& memo) {
    int index = ternaryIndex(c);
    if (memo[index] >= 0) return static_cast<Line>(memo[index]);
    Line result = L_NONE;
    if (fiveThroughCentre(c)) {
        result = L_F5;
    } else {
        int fives = 0;
        Line best = L_NONE;
        for (int i = 0; i < 9; ++i) {
            if (c[i] != 0) continue;
            c[i] = 1;
            if (fiveThroughCentre(c))
                ++fives;
            else {
                Line next = classify(c, memo);
                if (kWeaker[next] > best) best = kWeaker[next];
            }
            c[i] = 0;
        }
        result = fives >= 2 ? L_F4 : fives == 1 ? L_B4 : best;
    }
    memo[index] = static_cast<int8_t>(result);
    return result;
}

// The stones a class counts, and its split variant, where it has one.
constexpr int kStones[L_COUNT] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
constexpr Shape kStraight[L_COUNT] = {S_NONE, S_B1, S_F1, S_B2, S_F2, S_B3, S_F3, S_B4, S_F4, S_F5};
constexpr Shape kSplit[L_COUNT] = {S_NONE, S_B1,  S_F1,  S_B2X, S_F2X,
                                   S_B3X,  S_F3X, S_B4X, S_F4,  S_F5};

Shape shapeOf(Cells& c, std::array<int8_t, 6561>& memo) {
    Line l = classify(c, memo);
    // With cells 3, 4, 6 and 7 own and 5 empty the class is L_B4, but the run is 2, short of 4,
    // hence S_B4X.
    return runThroughCentre(c) < kStones[l] ? kSplit[l] : kStraight[l];
}

void build() {
    std::array<int8_t, 6561> memo;
    memo.fill(-1);
    for (int colour = 1; colour <= 2; ++colour) {
        for (int key = 0; key < (1 << 16); ++key) {
            Cells c{};
            for (int offset = -4; offset <= 4; ++offset) {
                if (offset == 0) continue;
                int code = (key >> (2 * keySlot(offset))) & 3;
                // The other colour and the wall both become 2, so the two passes can share one
                // memo.
                c[static_cast<size_t>(offset + 4)] = code == 0 ? 0 : code == colour ? 1 : 2;
            }
            c[4] = 1;
            auto shape = static_cast<unsigned>(shapeOf(c, memo));
            shapeTable[key] = static_cast<uint8_t>(shapeTable[key] | shape << (4 * (colour - 1)));
        }
    }
}

} // namespace

// The tests go from the strongest down and lean on the earlier ones having failed: past T_FLEX4, a
// four is a single one.
Threat threatOf(const Line l[4]) {
    int count[L_COUNT] = {};
    for (int d = 0; d < 4; ++d) ++count[l[d]];
    int fours = count[L_B4], threes = count[L_F3], halfThrees = count[L_B3];
    if (count[L_F5]) return T_FIVE;
    if (count[L_F4] || fours >= 2) return T_FLEX4;
    if (fours && threes) return T_B4F3;
    if (fours && (halfThrees || count[L_F2])) return T_B4PLUS;
    if (fours) return T_B4;
    if (threes >= 2) return T_F3X2;
    if (threes && (halfThrees || count[L_F2] >= 1)) return T_F3B3;
    if (threes) return T_F3;
    return T_NONE;
}

void init() {
    static const bool built = (build(), true);
    (void)built;
}

} // namespace mivo::patterns
