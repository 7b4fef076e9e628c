#include "patterns.h"

#include <array>
#include <cstddef>

namespace mivo::patterns {

uint8_t lineTable[3][1 << 16];
PointInfo pointTable[L_COUNT * L_COUNT * L_COUNT * L_COUNT];

namespace {

// A line of nine points, the centre at 4: 0 empty, 1 own, 2 blocked.
using Cells = std::array<uint8_t, 9>;

bool fiveThroughCentre(const Cells& c) {
    int lo = 4, hi = 4;
    while (lo > 0 && c[lo - 1] == 1) --lo;
    while (hi < 8 && c[hi + 1] == 1) ++hi;
    return hi - lo >= 4;
}

int ternaryIndex(const Cells& c) {
    int index = 0;
    for (int i = 0; i < 9; ++i)
        if (i != 4) index = index * 3 + c[i];
    return index;
}

// Classes, weakest first, that a line drops to when it needs one more stone.
constexpr Line kWeaker[L_COUNT] = {L_NONE, L_NONE, L_NONE, L_B1, L_F1,
                                   L_B2,   L_F2,   L_B3,   L_F3, L_NONE};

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

// The value of making each class on a line, for the evaluation and move order.
constexpr int16_t kLineValue[L_COUNT] = {0, 1, 4, 6, 14, 16, 90, 80, 400, 4000};

PointInfo combine(const uint8_t l[4]) {
    int count[L_COUNT] = {};
    int value = 0;
    for (int d = 0; d < 4; ++d) ++count[l[d]], value += kLineValue[l[d]];
    int fours = count[L_B4], threes = count[L_F3], halfThrees = count[L_B3];
    Threat t = T_NONE;
    if (count[L_F5])
        t = T_FIVE;
    else if (count[L_F4] || fours >= 2)
        t = T_FLEX4;
    else if (fours && threes)
        t = T_B4F3;
    else if (fours && (halfThrees || count[L_F2]))
        t = T_B4PLUS;
    else if (fours)
        t = T_B4;
    else if (threes >= 2)
        t = T_F3X2;
    else if (threes && (halfThrees || count[L_F2] >= 1))
        t = T_F3B3;
    else if (threes)
        t = T_F3;
    constexpr int16_t kBonus[T_COUNT] = {0, 0, 60, 300, 0, 60, 300, 300, 0};
    value += kBonus[t];
    return {t, static_cast<int16_t>(value)};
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
                c[static_cast<size_t>(offset + 4)] = code == 0 ? 0 : code == colour ? 1 : 2;
            }
            c[4] = 1;
            lineTable[colour][key] = classify(c, memo);
        }
    }
    for (uint8_t a = 0; a < L_COUNT; ++a)
        for (uint8_t b = 0; b < L_COUNT; ++b)
            for (uint8_t e = 0; e < L_COUNT; ++e)
                for (uint8_t f = 0; f < L_COUNT; ++f) {
                    const uint8_t l[4] = {a, b, e, f};
                    pointTable[a + L_COUNT * (b + L_COUNT * (e + L_COUNT * f))] = combine(l);
                }
}

} // namespace

void init() {
    static const bool built = (build(), true);
    (void)built;
}

} // namespace mivo::patterns
