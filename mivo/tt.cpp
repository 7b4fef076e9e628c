#include "tt.h"

#include <cstdlib>

namespace mivo {

namespace {
constexpr size_t kMinEntries = 1024;
}

TranspositionTable::~TranspositionTable() {
    std::free(entries_);
}

bool TranspositionTable::resize(size_t bytes) {
    size_t count = kMinEntries;
    while (count * 2 * sizeof(TTEntry) <= bytes) count *= 2;
    if (count == count_) return true;
    std::free(entries_);
    entries_ = nullptr;
    count_ = 0;
    // Zeroed pages come from the system untouched, so a large table costs no time here.
    for (; count >= kMinEntries; count /= 2) {
        entries_ = static_cast<TTEntry*>(std::calloc(count, sizeof(TTEntry)));
        if (entries_) break;
    }
    if (!entries_) return false;
    count_ = count;
    return true;
}

// Fresh zeroed pages rather than a memset, so a large idle table stays untouched.
void TranspositionTable::clear() {
    std::free(entries_);
    entries_ = count_ ? static_cast<TTEntry*>(std::calloc(count_, sizeof(TTEntry))) : nullptr;
    if (!entries_) count_ = 0;
    age_ = 0;
}

const TTEntry* TranspositionTable::probe(uint64_t key) const {
    if (!entries_) return nullptr;
    const TTEntry& e = entries_[key & (count_ - 1)];
    return e.bound != B_NONE && e.check == static_cast<uint32_t>(key >> 32) ? &e : nullptr;
}

void TranspositionTable::store(uint64_t key, int value, int move, int depth, Bound bound) {
    if (!entries_) return;
    TTEntry& e = entries_[key & (count_ - 1)];
    auto check = static_cast<uint32_t>(key >> 32);
    if (e.bound != B_NONE && e.check == check && e.age == age_ && e.depth > depth &&
        bound != B_EXACT)
        return;
    if (move < 0 && e.check == check) move = e.move;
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
