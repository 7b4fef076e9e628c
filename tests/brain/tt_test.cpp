// The hash table across clears: a clear keeps the pages, so what was stored
// before one must read as never stored, also when the generations wrap around.
#include "tt.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kKey = 0x123456789ABCDEF0ull;

class ClearedTable : public ::testing::TestWithParam<int> {};

TEST_P(ClearedTable, ForgetsEntriesAndTheirMoves) {
    mivo::TranspositionTable tt;
    ASSERT_TRUE(tt.resize(size_t{1} << 16));
    tt.touch();
    tt.store(kKey, 50, 7, 4, mivo::B_EXACT);
    ASSERT_NE(tt.probe(kKey), nullptr);
    for (int i = 0; i < GetParam(); ++i) tt.clear();
    EXPECT_EQ(tt.probe(kKey), nullptr);
    // A store without a move takes the slot's old move only from a live entry.
    tt.store(kKey, 10, -1, 1, mivo::B_UPPER);
    const mivo::TTEntry* e = tt.probe(kKey);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->move, -1);
    // A deeper entry of an earlier generation does not keep a shallower one out.
    EXPECT_EQ(e->depth, 1);
}

// The memory limit may come again in the middle of a game, with the table full.
TEST(TouchedTable, KeepsWhatWasStored) {
    mivo::TranspositionTable tt;
    ASSERT_TRUE(tt.resize(size_t{1} << 16));
    size_t slots = tt.bytes() / sizeof(mivo::TTEntry);
    auto key = [](size_t i) { return (uint64_t{0xABCD0000u + i} << 32) | i; };
    for (size_t i = 0; i < slots; ++i)
        tt.store(key(i), 1000 + static_cast<int>(i % 1000), static_cast<int>(i % 400), 5,
                 mivo::B_EXACT);
    tt.touch();
    for (size_t i = 0; i < slots; ++i) {
        const mivo::TTEntry* e = tt.probe(key(i));
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->value, 1000 + static_cast<int>(i % 1000)) << i;
        EXPECT_EQ(e->move, static_cast<int>(i % 400)) << i;
        EXPECT_EQ(e->depth, 5) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Clears, ClearedTable, ::testing::Values(1, 255, 256, 257, 511, 512));

} // namespace
