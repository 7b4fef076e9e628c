/*
 * Stores entries in a hash map of bounded size and drops the longest unused when it is full. Each
 * use gives an entry a new stamp and queues a (stamp, index) pair; eviction reads that queue from
 * the front and skips pairs whose stamp is out of date. Lookups by position go through a sorted
 * index, rebuilt on the next query after a change.
 */
#include "learned.h"

#include <algorithm>
#include <optional>

namespace mivo {

void LearnedTable::clear() {
    auto kept = pending_ == kNoEntry ? entries_.end() : entries_.find(pending_);
    std::optional<Slot> slot;
    if (kept != entries_.end()) slot = kept->second;
    entries_.clear();
    order_.clear();
    // The cached pointer leads into a node just destroyed; even the pending entry gets a new one
    // below.
    last_ = nullptr;
    lastIndex_ = kNoEntry;
    if (slot) {
        entries_.emplace(pending_, *slot);
        order_.emplace_back(slot->stamp, pending_);
    }
    byKeyStale_ = true;
}

void LearnedTable::limitMemory(int64_t bytes) {
    // 64 MiB gives 67108864 / 8 / 128 = 65536 entries.
    size_t share = bytes <= 0 ? kMaxEntries : static_cast<size_t>(bytes) / 8 / kEntryBytes;
    capacity_ = std::clamp(share, kMinEntries, kMaxEntries);
    if (entries_.size() >= capacity_) makeRoom();
}

LearnedEntry LearnedTable::get(int32_t index) const {
    auto it = entries_.find(index);
    return it == entries_.end() ? LearnedEntry{} : it->second.entry;
}

LearnedTable::Slot& LearnedTable::freshen(int32_t index, Slot& slot) {
    slot.stamp = ++clock_;
    order_.emplace_back(slot.stamp, index);
    // Superseded pairs pile up, so the queue is rebuilt once they outnumber the live ones by
    // enough: with 1000 entries, at 3025 pairs.
    if (order_.size() > 2 * entries_.size() + 1024) compactOrder();
    return slot;
}

LearnedEntry& LearnedTable::at(int32_t index) {
    // Any field may change through the reference, the key included.
    byKeyStale_ = true;
    // Repeated calls for one index skip the lookup and the new stamp. The pointer survives
    // insertions, since unordered_map does not move its elements.
    if (last_ && index == lastIndex_) return last_->entry;
    auto it = entries_.find(index);
    if (it == entries_.end()) {
        if (entries_.size() >= capacity_) makeRoom();
        it = entries_.emplace(index, Slot{}).first;
    }
    lastIndex_ = index;
    last_ = &freshen(index, it->second);
    return last_->entry;
}

// Oldest first: the entry whose last loss, replay or use lies furthest back.
void LearnedTable::makeRoom() {
    while (entries_.size() >= capacity_ && !order_.empty()) {
        auto [stamp, index] = order_.front();
        order_.pop_front();
        auto it = entries_.find(index);
        if (it == entries_.end() || it->second.stamp != stamp) continue;
        if (index == pending_ && pending_ != kNoEntry) {
            order_.emplace_back(stamp, index); // spared, and met again last
            continue;
        }
        if (index == lastIndex_) last_ = nullptr;
        entries_.erase(it);
    }
    byKeyStale_ = true;
}

void LearnedTable::compactOrder() {
    order_.clear();
    // One pair per entry remains; sorting by stamp restores oldest first, as the map has no order.
    for (const auto& [index, slot] : entries_) order_.emplace_back(slot.stamp, index);
    std::sort(order_.begin(), order_.end());
}

void LearnedTable::indexByKey() const {
    if (!byKeyStale_) return;
    byKey_.clear();
    byKey_.reserve(entries_.size());
    for (const auto& [index, slot] : entries_) byKey_.emplace_back(slot.entry.key, index);
    std::sort(byKey_.begin(), byKey_.end());
    byKeyStale_ = false;
}

std::vector<std::pair<int32_t, LearnedEntry>> LearnedTable::lessons(int64_t key) const {
    indexByKey();
    std::vector<std::pair<int32_t, LearnedEntry>> found;
    // INT32_MIN sorts before every index, so the search lands on the key's first pair.
    auto it = std::lower_bound(byKey_.begin(), byKey_.end(), std::make_pair(key, INT32_MIN));
    for (; it != byKey_.end() && it->first == key; ++it)
        found.emplace_back(it->second, entries_.at(it->second).entry);
    return found;
}

void LearnedTable::touch(int32_t index) {
    auto it = entries_.find(index);
    // Only the stamp changes, so the sorted index stays valid.
    if (it != entries_.end()) freshen(index, it->second);
}

uint32_t LearnedTable::slotFor(int64_t key, uint16_t kam) {
    auto h = static_cast<uint64_t>(key) ^ (uint64_t{kam} * 0x9E3779B97F4A7C15ull);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    // Keeping 31 bits makes the index non-negative, so it cannot equal kNoEntry.
    return static_cast<uint32_t>(h & 0x7FFFFFFF);
}

// The same position and move land on the same index, so a file holding several
// records of one entry replays into one entry, the newest winning. Another
// entry on that index moves the new one to the next free index.
int32_t LearnedTable::recordLoss(int64_t key, uint16_t kam, int64_t w, uint8_t fg) {
    uint32_t index = slotFor(key, kam);
    for (;; index = (index + 1) & 0x7FFFFFFF) {
        auto it = entries_.find(static_cast<int32_t>(index));
        if (it == entries_.end()) break;
        const LearnedEntry& e = it->second.entry;
        if (e.key == key && e.kam == kam) break;
    }
    auto i = static_cast<int32_t>(index);
    // Must be read before at(), which creates the entry.
    bool fresh = entries_.find(i) == entries_.end();
    LearnedEntry& e = at(i);
    if (fresh) e = LearnedEntry{key, 0, kam, 0, 0};
    // Stops at 65535; wrapping to 0 would make teaches() and wonWith() ignore the entry.
    if (e.hod < 0xFFFF) ++e.hod;
    e.w = w;
    e.fg = fg;
    pending_ = i;
    return i;
}

} // namespace mivo
