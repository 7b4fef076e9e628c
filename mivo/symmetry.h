// The eight symmetries of the square board (rotations and reflections), and a
// position's Zobrist key under each of them, so that a position and its images
// share one key: the least of the eight.
#pragma once

#include "board.h"

#include <array>
#include <cstdint>

namespace mivo {

inline constexpr int kSymmetries = 8;

struct Square {
    int x;
    int y;
};

// Bit 2 swaps x and y; then bit 0 mirrors x and bit 1 mirrors y.
Square transform(int symmetry, Square p, int size);
Square untransform(int symmetry, Square p, int size);

class PositionKeys {
  public:
    void reset(int size);
    // Keeps step with the board: every stone placed, in or out, goes through here.
    void toggle(int x, int y, Stone c);

    // The least of the eight keys, xor a key of the board size.
    int64_t canonical() const;
    // The symmetries that map the position onto its canonical image: more than
    // one when the position is itself symmetric.
    uint8_t canonicalSymmetries() const;
    // The first of them, for mapping a move into the canonical orientation.
    int firstCanonical() const;

  private:
    std::array<uint64_t, kSymmetries> keys_{};
    int size_ = 0;
};

} // namespace mivo
