// The line reader against a plain statement of the framing: lines end at LF, CRs
// vanish, 50 characters count, ASCII letters are upper-cased, a last line without
// LF still counts. The source hands the bytes over in chunks of varying size, so
// lines cross the reader's refills at every point.
#include "protocol.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> expectedLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (char c : bytes) {
        open = true;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
        } else if (c != '\r' && line.size() < vexil::kShortString) {
            line.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint32_t chunkSeed = data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    size_t at = 0;
    vexil::LineReader reader([&](char* buffer, size_t n) -> size_t {
        chunkSeed = chunkSeed * 1103515245u + 12345u;
        size_t chunk = 1 + (chunkSeed >> 16) % 97;
        size_t take = std::min({n, chunk, bytes.size() - at});
        std::memcpy(buffer, bytes.data() + at, take);
        at += take;
        return take;
    });

    std::vector<std::string> got;
    while (auto line = reader.next()) got.push_back(*line);
    if (got != expectedLines(bytes)) std::abort();
    if (reader.next()) std::abort(); // the end of input stays the end
    return 0;
}
