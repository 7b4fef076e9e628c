// The brain's learned data, kept across runs as fixed 25-byte records in a file
// beside the executable. The program never interprets the fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexil::dna {

inline constexpr std::string_view kFileName = "vexil.dna";
inline constexpr size_t kRecordSize = 25;

struct DNARecord {
    int32_t index = 0;
    int64_t key = 0;
    uint16_t hod = 0;
    uint16_t kam = 0;
    int64_t w = 0;
    uint8_t fg = 0;
    bool operator==(const DNARecord&) const = default;
};

using RecordBytes = std::array<char, kRecordSize>;

// Little-endian, no padding, fields in the order index, key, hod, kam, w, fg.
RecordBytes encodeRecord(const DNARecord& record);
DNARecord decodeRecord(const char* bytes);

// The executable's directory, cut after its last separator, followed by the file name.
std::string dnaPathBeside(std::string_view executablePath, std::string_view separators);

// Appends the brain's pending entry as one record, then marks it saved in the brain.
void saveDNA(const std::string& path);
// Empties the brain's table and hands it every whole record of the file, oldest first.
void loadDNA(const std::string& path);

} // namespace vexil::dna
