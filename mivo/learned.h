// The learned table: moves that lost a game, keyed by the position they were
// played in. The front end stores each entry's five fields without reading them;
// what they mean is told in README.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mivo {

struct LearnedEntry {
    int64_t key = 0;  // the position, folded over its symmetries, board size included
    uint16_t hod = 0; // games lost (or won) with this move there
    uint16_t kam = 0; // the move in the folded orientation, as y * size + x
    int64_t w = 0;    // how the blame fell (see Blame in lesson.h), or the stones
    uint8_t fg = 0;   // kLostFlag or kWonFlag | kFoldedFlag | board size
};

inline constexpr uint8_t kLostFlag = 0x80;
// A move that won a game from its position: the line is played again.
inline constexpr uint8_t kWonFlag = 0x20;
// The key is the least of the position's eight symmetric keys, and kam is in that
// orientation. Entries without it come from older builds and teach nothing.
inline constexpr uint8_t kFoldedFlag = 0x40;
inline constexpr uint8_t kSizeMask = 0x1F;
inline constexpr size_t kMaxEntries = 200000;
// What an entry costs in memory, its indexes included, rounded up; a memory limit
// gives the table at most an eighth of itself.
inline constexpr size_t kEntryBytes = 128;
inline constexpr size_t kMinEntries = 1000;

inline constexpr int32_t kNoEntry = -1;

class LearnedTable {
  public:
    // Empties the table but for the pending entry, which a save still needs.
    void clear();
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    // kMaxEntries, or less under a small memory limit in bytes (0: none).
    void limitMemory(int64_t bytes);
    size_t capacity() const { return capacity_; }

    // A missing index reads as zeros and is not created.
    LearnedEntry get(int32_t index) const;
    // Creates the entry when missing. A full table first lets go of the entry
    // least recently learned, replayed or met in play; never the pending one.
    LearnedEntry& at(int32_t index);

    // The entries of one position, whatever their flags.
    std::vector<std::pair<int32_t, LearnedEntry>> lessons(int64_t key) const;
    // A lesson met in play counts as fresh for the rule that makes room.
    void touch(int32_t index);

    // Records one more game lost (or won, by fg) with move kam from the position
    // key; the entry's index, which becomes the pending one.
    int32_t recordLoss(int64_t key, uint16_t kam, int64_t w, uint8_t fg);

    int32_t pending() const { return pending_; }
    void setPending(int32_t index) { pending_ = index; }

  private:
    struct Slot {
        LearnedEntry entry;
        uint64_t stamp;
    };

    Slot& freshen(int32_t index, Slot& slot);
    void makeRoom();
    void compactOrder();
    void indexByKey() const;
    static uint32_t slotFor(int64_t key, uint16_t kam);

    std::unordered_map<int32_t, Slot> entries_;
    // (stamp, index) as entries were freshened, oldest first; a pair whose stamp
    // the entry no longer carries is stale.
    std::deque<std::pair<uint64_t, int32_t>> order_;
    uint64_t clock_ = 0;
    size_t capacity_ = kMaxEntries;
    int32_t pending_ = kNoEntry;
    // The five setters of one record come one after another.
    int32_t lastIndex_ = kNoEntry;
    Slot* last_ = nullptr;
    // (key, index), sorted; rebuilt after any change it cannot follow.
    mutable std::vector<std::pair<int64_t, int32_t>> byKey_;
    mutable bool byKeyStale_ = false;
};

} // namespace mivo
