// A small seeded generator: the board's fixed keys and the tuner's games both draw
// from it, so every run and every machine sees the same numbers.
#pragma once

#include <cstdint>

namespace mivo {

constexpr uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace mivo
