// The history update: however long a run of bonuses or maluses, of whatever size up
// to the limit, a value stays within the limit, and a run of one sign drives it
// close to that side's limit. The same for the table of moves by the move before.
#include "history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kLimit = 8192;

struct Updates {
    const char* name;
    int start;
    int bonus; // each step; the sign flips every flipEvery steps (0: never)
    int flipEvery;
    int steps;
    int near; // where the value ends, within kLimit / 8; any value when flipping
};

void PrintTo(const Updates& u, std::ostream* os) {
    *os << u.name;
}

class Gravity : public ::testing::TestWithParam<Updates> {};

TEST_P(Gravity, StaysWithinTheLimit) {
    const Updates& u = GetParam();
    int value = u.start, bonus = u.bonus;
    for (int i = 1; i <= u.steps; ++i) {
        mivo::gravity(value, bonus, kLimit);
        ASSERT_LE(std::abs(value), kLimit) << "step " << i;
        if (u.flipEvery > 0 && i % u.flipEvery == 0) bonus = -bonus;
    }
    if (u.flipEvery == 0) {
        EXPECT_NEAR(value, u.near, kLimit / 8);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Gravity,
    ::testing::Values(Updates{"small_bonuses", 0, 4, 0, 100000, kLimit},
                      Updates{"full_bonuses", 0, kLimit, 0, 50, kLimit},
                      Updates{"maluses_from_the_top", kLimit, -1200, 0, 1000, -kLimit},
                      Updates{"one_below_the_limit", kLimit - 1, 1, 0, 100000, kLimit},
                      Updates{"flipping_full_size", 0, kLimit, 1, 1001, 0},
                      Updates{"flipping_in_runs", -kLimit, 1199, 37, 10000, 0}),
    [](const auto& run) { return std::string(run.param.name); });

using mivo::BLACK;
using mivo::pointIndex;
using mivo::WHITE;

// The pair table in 16 bits: a setting's limit or bonus beyond what 16 bits hold,
// or a bonus beyond the limit, must neither wrap a value nor let it pass the limit.
struct PairRun {
    const char* name;
    int limit;
    int bonus;
    int steps;
    int bound; // what no value may pass
};

void PrintTo(const PairRun& r, std::ostream* os) {
    *os << r.name;
}

class PairBound : public ::testing::TestWithParam<PairRun> {};

TEST_P(PairBound, NoValuePassesTheBound) {
    const PairRun& r = GetParam();
    mivo::PairHistory h;
    int a = pointIndex(7, 7), b = pointIndex(8, 8);
    for (int sign : {1, -1}) {
        for (int i = 1; i <= r.steps; ++i) {
            h.update(BLACK, a, b, sign * r.bonus, r.limit);
            ASSERT_LE(std::abs(h.at(BLACK, a, b)), r.bound) << "step " << i;
        }
        EXPECT_GT(sign * h.at(BLACK, a, b), r.bound / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PairBound,
    ::testing::Values(PairRun{"the_default", 8192, 1200, 1000, 8192},
                      PairRun{"the_widest_limit", INT16_MAX, INT16_MAX, 100, INT16_MAX},
                      PairRun{"a_limit_past_16_bits", 1 << 20, 1 << 20, 100, INT16_MAX},
                      PairRun{"a_bonus_past_the_limit", 1000, 5000, 100, 1000}),
    [](const auto& run) { return std::string(run.param.name); });

// Each value belongs to one side, one earlier point and one answer, on the whole
// of the largest board; a pass (no earlier move) reads as nothing and is not kept,
// whether read alone or by row.
TEST(PairHistory, EachPairIsItsOwn) {
    const int corner = pointIndex(0, 0), far = pointIndex(19, 19), mid = pointIndex(9, 10);
    mivo::PairHistory h;
    h.update(BLACK, corner, far, 500, 8192);
    h.update(WHITE, far, corner, -300, 8192);
    h.update(BLACK, -1, mid, 700, 8192);
    struct Read {
        mivo::Stone side;
        int before, move, value;
    };
    const Read reads[] = {
        {BLACK, corner, far, 500}, {WHITE, far, corner, -300}, {WHITE, corner, far, 0},
        {BLACK, far, corner, 0},   {BLACK, -1, mid, 0},        {BLACK, -1, far, 0},
        {BLACK, mid, mid, 0},      {BLACK, corner, corner, 0},
    };
    // The search reads a node's values a row at a time; the row must say the same.
    for (const Read& r : reads) {
        EXPECT_EQ(h.at(r.side, r.before, r.move), r.value)
            << r.side << " " << r.before << " " << r.move;
        EXPECT_EQ(h.row(r.side, r.before)[mivo::PairHistory::point(r.move)], r.value)
            << r.side << " " << r.before << " " << r.move;
    }
    h.halve();
    EXPECT_EQ(h.at(BLACK, corner, far), 250);
    EXPECT_EQ(h.at(WHITE, far, corner), -150);
}

} // namespace
