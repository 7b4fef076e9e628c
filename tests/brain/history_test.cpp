// The history update: however long a run of bonuses or maluses, of whatever size up
// to the limit, a value stays within the limit, and a run of one sign drives it
// close to that side's limit.
#include "history.h"

#include <gtest/gtest.h>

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

} // namespace
