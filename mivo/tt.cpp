#include "tt.h"

#include <algorithm>
#include <cstdlib>

#if defined(__linux__)
#include <cstdint>
#include <sys/mman.h>
#endif

namespace mivo {

namespace {

constexpr size_t kMinEntries = 1024;

#if defined(__linux__)
constexpr size_t kHugePage = size_t{2} << 20;

// Zeroed pages, untouched until used, aligned to a huge page when large.
void* allocate(size_t bytes) {
    if (bytes < kHugePage) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }
    size_t span = bytes + kHugePage;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<uintptr_t>(p);
    uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    // The slack goes back at once, so the virtual size counts only the table.
    if (aligned > start) munmap(p, aligned - start);
    size_t tail = start + span - (aligned + bytes);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}

// A probe lands anywhere in the table: in pages of 4 KiB nearly every one misses
// the TLB. Huge pages are asked for only where the table is touched ahead of the
// moves, as the first touch of one clears 2 MiB at once.
void preferHugePages(void* p, size_t bytes) {
    if (bytes >= kHugePage) madvise(p, bytes, MADV_HUGEPAGE);
}

void release(void* p, size_t bytes) {
    if (p) munmap(p, bytes);
}
#else
void* allocate(size_t bytes) {
    return std::calloc(bytes, 1);
}

void release(void* p, size_t) {
    std::free(p);
}

void preferHugePages(void*, size_t) {}
#endif

} // namespace

TranspositionTable::~TranspositionTable() {
    release(entries_, bytes());
}

bool TranspositionTable::resize(size_t bytes) {
    size_t count = kMinEntries;
    while (count * 2 * sizeof(TTEntry) <= bytes) count *= 2;
    if (count == count_) return true;
    release(entries_, this->bytes());
    entries_ = nullptr;
    count_ = 0;
    // Zeroed pages come from the system untouched, so a large table costs no time here.
    for (; count >= kMinEntries; count /= 2) {
        entries_ = static_cast<TTEntry*>(allocate(count * sizeof(TTEntry)));
        if (entries_) break;
    }
    if (!entries_) return false;
    count_ = count;
    return true;
}

void TranspositionTable::clear() {
    age_ = 0;
    if (++generation_ != 0) return;
    // Once in 256 clears the old generations would come back: fresh zeroed pages.
    release(entries_, bytes());
    entries_ = count_ ? static_cast<TTEntry*>(allocate(bytes())) : nullptr;
    if (!entries_) count_ = 0;
}

void TranspositionTable::touch() {
    if (!entries_) return;
    preferHugePages(entries_, this->bytes());
    // A write takes a page; writing back what is there keeps a live table intact.
    auto* bytes = reinterpret_cast<volatile unsigned char*>(entries_);
    for (size_t i = 0; i < this->bytes(); i += 4096) bytes[i] = bytes[i];
}

const TTEntry* TranspositionTable::probe(uint64_t key) const {
    if (!entries_) return nullptr;
    const TTEntry& e = entries_[key & (count_ - 1)];
    return e.bound != B_NONE && e.generation == generation_ &&
                   e.check == static_cast<uint32_t>(key >> 32)
               ? &e
               : nullptr;
}

void TranspositionTable::store(uint64_t key, int value, int move, int depth, Bound bound, bool pv) {
    if (!entries_) return;
    TTEntry& e = entries_[key & (count_ - 1)];
    if (e.generation != generation_) e = TTEntry{};
    auto check = static_cast<uint32_t>(key >> 32);
    bool same = e.bound != B_NONE && e.check == check;
    pv = pv || (same && e.wasPv);
    if (same && e.age == age_ && e.depth > depth && bound != B_EXACT) {
        e.wasPv = pv;
        return;
    }
    if (move < 0 && e.check == check) move = e.move;
    e = {check,
         static_cast<int16_t>(value),
         static_cast<int16_t>(move),
         static_cast<int8_t>(std::clamp(depth, -100, 127)),
         static_cast<uint8_t>(bound & 3),
         pv,
         age_,
         generation_};
}

} // namespace mivo
