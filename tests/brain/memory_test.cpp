// The hash table sized to the memory limit, the whole process counted as its
// virtual size. A program of its own, so that no other engine shares the process.
#include "support.h"

#include <gtest/gtest.h>

namespace {

using namespace brain_test;

constexpr const char* kMiddleGame = "X 7,7 8,8 6,8 8,6 O 7,8 6,7 9,7 7,6";

TEST(Memory, HashTableFitsTheLimitWithTheProcess) {
    constexpr int32_t limit = 96 << 20;
    size_t before = mivo::processVirtualBytes();
    ASSERT_GT(before, 0u);
    ASSERT_LT(before, size_t{limit} / 2);
    mivo::Engine e;
    setUp(e, 15, kMiddleGame);
    e.setMemoryLimit(limit);
    mivo::Limits limits;
    limits.maxNodes = 20000;
    e.choose(limits);
    EXPECT_LE(mivo::processVirtualBytes(), size_t{limit});
    EXPECT_GT(e.hashBytes(), size_t{limit} / 8);
    e.setMemoryLimit(0);
    e.choose(limits);
    EXPECT_LE(e.hashBytes(), mivo::kDefaultHashBytes);
    EXPECT_GT(e.hashBytes(), mivo::kDefaultHashBytes / 2);
}

TEST(Memory, LimitSmallerThanTheProcessLeavesTheSmallestTable) {
    EXPECT_EQ(mivo::hashBytesFor(1 << 20, 8 << 20), 0u);
    EXPECT_EQ(mivo::hashBytesFor(0, 8 << 20), mivo::kDefaultHashBytes);
    EXPECT_EQ(mivo::hashBytesFor(-1, 8 << 20), mivo::kDefaultHashBytes);
    mivo::Engine e;
    setUp(e, 15, kMiddleGame);
    e.setMemoryLimit(1 << 20);
    mivo::Limits limits;
    limits.maxNodes = 5000;
    EXPECT_GE(e.choose(limits).x, 0);
    EXPECT_LE(e.hashBytes(), size_t{64} << 10);
}

} // namespace
