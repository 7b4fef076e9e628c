#include "learned.h"

namespace mivo {

LearnedEntry LearnedTable::get(int32_t index) const {
    auto it = entries_.find(index);
    return it == entries_.end() ? LearnedEntry{} : it->second;
}

LearnedEntry& LearnedTable::at(int32_t index) {
    auto it = entries_.find(index);
    if (it != entries_.end()) return it->second;
    if (entries_.size() >= kMaxEntries) return scratch_ = LearnedEntry{};
    return entries_[index];
}

std::vector<uint16_t> LearnedTable::losing(int64_t key) const {
    std::vector<uint16_t> moves;
    for (const auto& [index, e] : entries_)
        if (e.key == key && (e.fg & kLostFlag) && e.hod > 0) moves.push_back(e.kam);
    return moves;
}

// The same position and move always land on the same index, so a file holding
// several records of one entry replays into one entry, the newest winning.
int32_t LearnedTable::indexFor(int64_t key, uint16_t kam) {
    auto h = static_cast<uint64_t>(key) ^ (uint64_t{kam} * 0x9E3779B97F4A7C15ull);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<int32_t>(h & 0x7FFFFFFF);
}

int32_t LearnedTable::recordLoss(int64_t key, uint16_t kam, int64_t stones, uint8_t size) {
    int32_t index = indexFor(key, kam);
    LearnedEntry& e = at(index);
    if (e.key != key || e.kam != kam) e = LearnedEntry{key, 0, kam, stones, 0};
    if (e.hod < 0xFFFF) ++e.hod;
    e.w = stones;
    e.fg = static_cast<uint8_t>(kLostFlag | size);
    return index;
}

} // namespace mivo
