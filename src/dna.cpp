/*
 * Carries the brain's learned entries between its exported accessors and a file of fixed-size
 * records. Saving takes one entry through askBrain and encodeRecord to the end of the file;
 * loading passes each whole record through decodeRecord to tellBrain.
 */
#include "dna.h"

#include "brain.h"
#include "platform.h"

#include <type_traits>
#include <vector>

namespace vexil::dna {
namespace {

// Shifts, not memory order, pick the bytes: a uint16_t 0x1234 goes out as 34 12 on every machine.
template <typename T> char* put(char* at, T value) {
    auto bits = static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
    for (size_t i = 0; i < sizeof(T); ++i) *at++ = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return at;
}

template <typename T> const char* get(const char* at, T& value) {
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits |= uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    value = static_cast<T>(bits);
    return at + sizeof(T);
}

DNARecord askBrain() {
    DNARecord r;
    r.index = dejhidx0();
    r.key = dejkey(r.index);
    r.hod = dejhod(r.index);
    r.kam = dejkam(r.index);
    r.w = dejw(r.index);
    r.fg = dejfg(r.index);
    return r;
}

void tellBrain(const DNARecord& r) {
    berkey(r.index, r.key);
    berhod(r.index, r.hod);
    berkam(r.index, r.kam);
    berw(r.index, r.w);
    berfg(r.index, r.fg);
}

// Whole records per read: large enough that the system calls vanish from the cost.
constexpr size_t kBlockRecords = 4096;

} // namespace

// The fields take 4 + 8 + 2 + 2 + 8 + 1 = 25 bytes, which must stay equal to kRecordSize.
RecordBytes encodeRecord(const DNARecord& r) {
    RecordBytes bytes{};
    char* at = put(bytes.data(), r.index);
    at = put(at, r.key);
    at = put(at, r.hod);
    at = put(at, r.kam);
    at = put(at, r.w);
    put(at, r.fg);
    return bytes;
}

DNARecord decodeRecord(const char* bytes) {
    DNARecord r;
    const char* at = get(bytes, r.index);
    at = get(at, r.key);
    at = get(at, r.hod);
    at = get(at, r.kam);
    at = get(at, r.w);
    get(at, r.fg);
    return r;
}

std::string dnaPathBeside(std::string_view executablePath, std::string_view separators) {
    size_t cut = executablePath.find_last_of(separators);
    std::string_view dir = cut == std::string_view::npos ? "" : executablePath.substr(0, cut + 1);
    return std::string(dir) + std::string(kFileName);
}

void saveDNA(const std::string& path) {
    auto file = platform::File::openForUpdate(path);
    // Locked before the size is read, or two processes could choose the same end.
    file.lockExclusive();
    // A torn tail left by something else is cut, so the new record stays aligned.
    uint64_t length = file.size();
    // With 60 bytes in the file, 60 % 25 = 10 are cut and the record goes to offset 50.
    uint64_t end = length - length % kRecordSize;
    if (end != length) file.truncate(end);
    RecordBytes bytes = encodeRecord(askBrain());
    try {
        file.writeAt(end, bytes.data(), bytes.size());
        file.sync();
    } catch (...) {
        file.truncateQuietly(end);
        throw;
    }
    file.close();
    // Reached only once write, sync and close have all succeeded.
    berhidx0(-1);
}

void loadDNA(const std::string& path) {
    // Cleared before the open, so a missing file leaves an empty table.
    clearDNA();
    auto file = platform::File::openForReading(path);
    if (!file) return;
    file->lockShared();
    // 4096 * 25 = 102400 bytes, a multiple of the record size, so no record straddles two blocks.
    std::vector<char> block(kBlockRecords * kRecordSize);
    for (;;) {
        size_t got = file->read(block.data(), block.size());
        for (size_t at = 0; at + kRecordSize <= got; at += kRecordSize)
            tellBrain(decodeRecord(block.data() + at));
        if (got < block.size()) break;
    }
    file->close();
}

} // namespace vexil::dna
