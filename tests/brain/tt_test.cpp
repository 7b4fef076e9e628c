// The hash table across clears: a clear keeps the pages, so what was stored
// before one must read as never stored, also when the generations wrap around.
#include "tt.h"

#include <gtest/gtest.h>

#include <vector>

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

// The principal-line mark shares a byte with the bound: neither may spill into the
// other, and later stores off the line keep the mark, kept entry or replaced.
struct PvStore {
    uint64_t key;
    int depth;
    mivo::Bound bound;
    bool pv;
    bool markAfter;
};

struct PvCase {
    const char* name;
    std::vector<PvStore> stores;
};

constexpr uint64_t kOtherKey = kKey ^ (uint64_t{1} << 40); // the same slot

const PvCase kPvCases[] = {
    {"off_the_line", {{kKey, 4, mivo::B_EXACT, false, false}}},
    {"on_the_line", {{kKey, 4, mivo::B_EXACT, true, true}}},
    {"kept_by_a_deeper_store",
     {{kKey, 4, mivo::B_LOWER, true, true}, {kKey, 9, mivo::B_UPPER, false, true}}},
    {"kept_by_a_shallower_store_left_out",
     {{kKey, 9, mivo::B_LOWER, true, true}, {kKey, 4, mivo::B_UPPER, false, true}}},
    {"given_to_an_entry_kept",
     {{kKey, 9, mivo::B_LOWER, false, false}, {kKey, 4, mivo::B_UPPER, true, true}}},
    {"lost_to_another_key",
     {{kKey, 4, mivo::B_EXACT, true, true}, {kOtherKey, 4, mivo::B_UPPER, false, false}}},
};

TEST(PvMark, StaysWithItsKey) {
    for (const PvCase& c : kPvCases) {
        SCOPED_TRACE(c.name);
        mivo::TranspositionTable tt;
        ASSERT_TRUE(tt.resize(size_t{1} << 16));
        for (const PvStore& s : c.stores) {
            tt.store(s.key, -7, 3, s.depth, s.bound, s.pv);
            const mivo::TTEntry* e = tt.probe(s.key);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(static_cast<bool>(e->wasPv), s.markAfter);
            EXPECT_EQ(e->value, -7);
        }
    }
    static_assert(sizeof(mivo::TTEntry) == 12);
}

TEST(PvMark, LeavesTheBoundAsStored) {
    for (mivo::Bound b : {mivo::B_UPPER, mivo::B_LOWER, mivo::B_EXACT})
        for (bool pv : {false, true}) {
            mivo::TranspositionTable tt;
            ASSERT_TRUE(tt.resize(size_t{1} << 16));
            tt.store(kKey, 1, 3, 4, b, pv);
            const mivo::TTEntry* e = tt.probe(kKey);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->bound, b);
            EXPECT_EQ(static_cast<bool>(e->wasPv), pv);
        }
}

} // namespace
