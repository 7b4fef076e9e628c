// The learned-data file from arbitrary bytes: the replay hands the brain every
// whole record, field for field, and never fails; the next save cuts a torn tail
// and appends exactly one record after the whole ones.
#include "dna.h"
#include "failure.h"
#include "fake_brain.h"
#include "scratch_file.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

static_assert(std::endian::native == std::endian::little, "records are read by memcpy");

namespace {

using vexil::dna::DNARecord;
using vexil::dna::kRecordSize;

template <typename T> T field(const char* record, size_t offset) {
    T v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

DNARecord decoded(const char* r) {
    return {field<int32_t>(r, 0),   field<int64_t>(r, 4),  field<uint16_t>(r, 12),
            field<uint16_t>(r, 14), field<int64_t>(r, 16), field<uint8_t>(r, 24)};
}

std::string fileBytes() {
    std::ifstream in(fuzzfile::path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(std::string_view bytes) {
    std::ofstream out(fuzzfile::path(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void replayMustMatch(std::string_view bytes) {
    auto& brain = fakebrain::state();
    brain.replayed.clear();
    brain.clears = 0;
    try {
        vexil::dna::loadDNA(fuzzfile::path());
    } catch (const vexil::Failure&) {
        std::abort();
    }
    size_t whole = bytes.size() / kRecordSize;
    if (brain.clears != 1 || brain.indexChanged || brain.replayed.size() != whole) std::abort();
    for (size_t i = 0; i < whole; ++i)
        if (brain.replayed[i] != decoded(bytes.data() + i * kRecordSize)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fakebrain::reset();
    writeBytes(bytes);
    replayMustMatch(bytes);

    // The pending entry is the first record's worth of the input, shifted by one.
    std::string entry(kRecordSize + 1, '\x5A');
    std::memcpy(entry.data(), bytes.data(), std::min(size, entry.size()));
    auto& brain = fakebrain::state();
    brain.entry = decoded(entry.data() + 1);
    brain.pending = brain.entry.index;
    try {
        vexil::dna::saveDNA(fuzzfile::path());
    } catch (const vexil::Failure&) {
        std::abort();
    }
    if (brain.pending != -1) std::abort();

    std::string want(bytes.substr(0, size - size % kRecordSize));
    want.append(entry, 1, kRecordSize);
    if (fileBytes() != want) std::abort();
    replayMustMatch(want);
    return 0;
}
