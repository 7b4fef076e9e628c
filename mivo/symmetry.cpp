/*
 * Keeps eight running hashes of a position, one per symmetry; the least is the key its images
 * share, and the symmetries reaching it tell how to turn a move to match.
 */
#include "symmetry.h"

#include <algorithm>
#include <bit>

namespace mivo {

Square transform(int s, Square p, int size) {
    if (s & 4) std::swap(p.x, p.y);
    if (s & 1) p.x = size - 1 - p.x;
    if (s & 2) p.y = size - 1 - p.y;
    return p;
}

Square untransform(int s, Square p, int size) {
    // Mirrors come off before the swap, the reverse of transform: with s = 5 on size 15, (2,3)
    // went to (11,2) and returns through (3,2).
    if (s & 1) p.x = size - 1 - p.x;
    if (s & 2) p.y = size - 1 - p.y;
    if (s & 4) std::swap(p.x, p.y);
    return p;
}

void PositionKeys::reset(int size) {
    keys_.fill(0);
    size_ = size;
}

void PositionKeys::toggle(int x, int y, Stone c) {
    for (int s = 0; s < kSymmetries; ++s) {
        // Xor undoes itself, so a second identical call removes the stone.
        Square t = transform(s, {x, y}, size_);
        keys_[static_cast<size_t>(s)] ^= zobrist(pointIndex(t.x, t.y), c);
    }
}

int64_t PositionKeys::canonical() const {
    return static_cast<int64_t>(*std::min_element(keys_.begin(), keys_.end()) ^ sizeKey(size_));
}

uint8_t PositionKeys::canonicalSymmetries() const {
    uint64_t least = *std::min_element(keys_.begin(), keys_.end());
    uint8_t mask = 0;
    for (int s = 0; s < kSymmetries; ++s)
        if (keys_[static_cast<size_t>(s)] == least) mask = static_cast<uint8_t>(mask | 1 << s);
    return mask;
}

int PositionKeys::firstCanonical() const {
    // The mask is never zero, as the least is one of the eight; after reset it is 255, giving 0.
    return std::countr_zero(static_cast<unsigned>(canonicalSymmetries()));
}

} // namespace mivo
