// The learned table: moves that lost a game, keyed by the position they were
// played in. The front end stores each entry's five fields without reading them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace mivo {

struct LearnedEntry {
    int64_t key = 0;  // the position, board size included
    uint16_t hod = 0; // games lost with this move there
    uint16_t kam = 0; // the move, as a point of the board without border: y * size + x
    int64_t w = 0;    // stones on the board in that position
    uint8_t fg = 0;   // kLostFlag | board size
};

inline constexpr uint8_t kLostFlag = 0x80;
inline constexpr size_t kMaxEntries = 200000;

class LearnedTable {
  public:
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    // A missing index reads as zeros and is not created.
    LearnedEntry get(int32_t index) const;
    // Past kMaxEntries a new index gets a scratch entry that is not kept, so an
    // oversized file cannot crowd out the hash table.
    LearnedEntry& at(int32_t index);

    // Moves that lost from this position, as kam values.
    std::vector<uint16_t> losing(int64_t key) const;
    // Records one more loss with move kam; the entry's index, never -1.
    int32_t recordLoss(int64_t key, uint16_t kam, int64_t stones, uint8_t size);

    static int32_t indexFor(int64_t key, uint16_t kam);

  private:
    std::map<int32_t, LearnedEntry> entries_;
    LearnedEntry scratch_;
};

} // namespace mivo
