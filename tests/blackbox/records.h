// The learned-data record as the tests expect it on disk, written out by hand so
// the product's own codec is checked rather than trusted.
#pragma once

#include <cstdint>
#include <string>

namespace blackbox {

template <typename T> void putLittleEndian(std::string& out, T value) {
    auto bits = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>(bits >> (8 * i)));
}

inline std::string recordBytes(int32_t index, int64_t key, uint16_t hod, uint16_t kam, int64_t w,
                               uint8_t fg) {
    std::string out;
    putLittleEndian(out, index), putLittleEndian(out, key), putLittleEndian(out, hod);
    putLittleEndian(out, kam), putLittleEndian(out, w), putLittleEndian(out, fg);
    return out;
}

} // namespace blackbox
