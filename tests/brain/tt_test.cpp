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

INSTANTIATE_TEST_SUITE_P(Clears, ClearedTable, ::testing::Values(1, 255, 256, 257, 511, 512));

} // namespace
