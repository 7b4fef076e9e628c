// The transposition table: one slot per key, sized in bytes by the memory control.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mivo {

enum Bound : uint8_t { B_NONE = 0, B_UPPER = 1, B_LOWER = 2, B_EXACT = 3 };

struct TTEntry {
    uint32_t check;
    int16_t value;
    int16_t move;
    int8_t depth; // as the caller counts it, within [-100, 127]
    uint8_t bound : 2;
    // Searched on the principal line at some time since the table's clear().
    uint8_t wasPv : 1;
    uint8_t age;
    uint8_t generation; // of the table's clear() it was stored after
};
static_assert(sizeof(TTEntry) == 12);

class TranspositionTable {
  public:
    TranspositionTable() = default;
    ~TranspositionTable();
    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;

    // Keeps the largest power-of-two count of entries that fits; false when even
    // the smallest table could not be had.
    bool resize(size_t bytes);
    size_t bytes() const { return count_ * sizeof(TTEntry); }
    // Empties the table. Its pages are kept: a stored entry of an earlier
    // generation reads as an empty one.
    void clear();
    // Takes the table's pages from the system now, so that no move pays for them.
    void touch();
    void newSearch() { ++age_; }

    const TTEntry* probe(uint64_t key) const;
    // Starts the load of key's slot, for a probe a little later.
    void prefetch(uint64_t key) const {
#if defined(__GNUC__)
        if (entries_) __builtin_prefetch(&entries_[key & (count_ - 1)]);
#endif
    }
    // A key's principal-line mark, once stored, stays with its slot until another
    // key takes it.
    void store(uint64_t key, int value, int move, int depth, Bound bound, bool pv = false);

  private:
    TTEntry* entries_ = nullptr;
    size_t count_ = 0;
    uint8_t age_ = 0;
    uint8_t generation_ = 0;
};

} // namespace mivo
