// The transposition table: buckets of a cache line's entries, sized in bytes by the
// memory control.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mivo {

enum Bound : uint8_t { B_NONE = 0, B_UPPER = 1, B_LOWER = 2, B_EXACT = 3 };

struct TTEntry {
    uint32_t check;
    int16_t value;
    int16_t move;
    int8_t depth;
    uint8_t bound;
    uint8_t age;
    uint8_t spare;
};
static_assert(sizeof(TTEntry) == 12);

inline constexpr int kBucketEntries = 5;

// One cache line, so that a probe costs one miss.
struct alignas(64) TTBucket {
    TTEntry entries[kBucketEntries];
};
static_assert(sizeof(TTBucket) == 64);

class TranspositionTable {
  public:
    TranspositionTable() = default;
    ~TranspositionTable();
    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;

    // Keeps the largest power-of-two count of buckets that fits; false when even
    // the smallest table could not be had.
    bool resize(size_t bytes);
    size_t bytes() const { return count_ * sizeof(TTBucket); }
    void clear();
    // Entries of earlier moves give way first once the bucket is full.
    void newSearch() { ++age_; }

    const TTEntry* probe(uint64_t key) const;
    void store(uint64_t key, int value, int move, int depth, Bound bound);

  private:
    bool allocate(size_t count);
    TTEntry* slotFor(TTBucket& bucket, uint32_t check);

    void* block_ = nullptr; // as calloc gave it, for free
    TTBucket* buckets_ = nullptr;
    size_t count_ = 0;
    uint8_t age_ = 0;
};

} // namespace mivo
