#include "tt.h"

#include <cstdlib>

namespace mivo {

namespace {

constexpr size_t kMinBuckets = 256;
// An entry of this many moves ago weighs as one this many plies shallower.
constexpr int kAgePlies = 8;

} // namespace

TranspositionTable::~TranspositionTable() {
    std::free(block_);
}

// Zeroed pages come from the system untouched, so a large table costs no time here;
// calloc gives no cache-line alignment, so the block has a line to spare (the
// memory control's reserve covers it).
bool TranspositionTable::allocate(size_t count) {
    std::free(block_);
    block_ = std::calloc(count + 1, sizeof(TTBucket));
    if (!block_) {
        buckets_ = nullptr;
        count_ = 0;
        return false;
    }
    auto at = reinterpret_cast<uintptr_t>(block_);
    at = (at + alignof(TTBucket) - 1) & ~uintptr_t{alignof(TTBucket) - 1};
    buckets_ = reinterpret_cast<TTBucket*>(at);
    count_ = count;
    return true;
}

bool TranspositionTable::resize(size_t bytes) {
    size_t count = kMinBuckets;
    while (count * 2 * sizeof(TTBucket) <= bytes) count *= 2;
    if (count == count_) return true;
    for (; count >= kMinBuckets; count /= 2)
        if (allocate(count)) return true;
    return false;
}

// Fresh zeroed pages rather than a memset, so a large idle table stays untouched.
void TranspositionTable::clear() {
    if (count_ && !allocate(count_)) count_ = 0;
    age_ = 0;
}

const TTEntry* TranspositionTable::probe(uint64_t key) const {
    if (!buckets_) return nullptr;
    const TTBucket& b = buckets_[key & (count_ - 1)];
    auto check = static_cast<uint32_t>(key >> 32);
    for (const TTEntry& e : b.entries)
        if (e.bound != B_NONE && e.check == check) return &e;
    return nullptr;
}

// The key's own entry, else an empty one, else the one worth least: the oldest
// and shallowest.
TTEntry* TranspositionTable::slotFor(TTBucket& bucket, uint32_t check) {
    TTEntry* worst = nullptr;
    int worstWorth = 0;
    for (TTEntry& e : bucket.entries) {
        if (e.bound == B_NONE || e.check == check) return &e;
        int worth = e.depth - kAgePlies * static_cast<uint8_t>(age_ - e.age);
        if (!worst || worth < worstWorth) worst = &e, worstWorth = worth;
    }
    return worst;
}

void TranspositionTable::store(uint64_t key, int value, int move, int depth, Bound bound) {
    if (!buckets_) return;
    auto check = static_cast<uint32_t>(key >> 32);
    TTEntry& e = *slotFor(buckets_[key & (count_ - 1)], check);
    bool same = e.bound != B_NONE && e.check == check;
    if (same && e.age == age_ && e.depth > depth && bound != B_EXACT) return;
    if (move < 0 && same) move = e.move;
    e = {check,
         static_cast<int16_t>(value),
         static_cast<int16_t>(move),
         static_cast<int8_t>(depth < -100  ? -100
                             : depth > 100 ? 100
                                           : depth),
         static_cast<uint8_t>(bound),
         age_,
         0};
}

} // namespace mivo
