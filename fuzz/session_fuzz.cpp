// Whole sessions, in process: the first bytes set up the brain and the options,
// the rest is what the manager sends. The session must end (libFuzzer's timeout
// catches a hang), each reply is one short line, a MESSAGE line (with --messages,
// its text the input's first bytes) is one line just before a reply, a failure
// ends the output with the two-line report, and the learned-data file holds whole
// records.
#include "fake_brain.h"
#include "protocol.h"
#include "scratch_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

namespace {

constexpr size_t kSetup = 4;

// A reply longer than a short string can only be a MESSAGE line, and another
// line follows it.
void checkReplies(std::string_view out) {
    bool message = false;
    while (!out.empty()) {
        size_t end = out.find("\r\n");
        if (end == std::string_view::npos) std::abort();
        std::string_view line = out.substr(0, end);
        if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
        message = line.size() > vexil::kShortString;
        if (message && line.substr(0, 8) != "MESSAGE ") std::abort();
        out.remove_prefix(end + 2);
    }
    if (message) std::abort();
}

// "Exception <kind> in module fuzz at XXXXXXXX.\n<message>.\r\n" closes the output.
void checkReport(std::string_view out) {
    static const std::regex report("Exception (EInOutError|EConvertError) in module fuzz at "
                                   "[0-9A-F]{8}\\.\n[^\r\n]*\\.\r\n$");
    size_t start = out.rfind("Exception ");
    if (start == std::string_view::npos) std::abort();
    std::string tail(out.substr(start));
    if (!std::regex_match(tail, report)) std::abort();
    checkReplies(out.substr(0, start));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kSetup) return 0;
    fakebrain::reset();
    auto& brain = fakebrain::state();
    brain.nextMove = static_cast<uint16_t>(data[0] | data[1] << 8);
    brain.moveStep = static_cast<uint16_t>(data[2] | 1);
    brain.off = data[3] & 1;
    brain.entry = {7, -1, 2, 3, INT64_MIN, 0xFF};
    fuzzfile::remove();

    std::string_view input(reinterpret_cast<const char*>(data) + kSetup, size - kSetup);
    brain.info = std::string(input.substr(0, 600));
    brain.infoLength = (data[3] & 0x80) ? 0x7FFFFFFF : data[2] * 3;
    size_t at = 0;
    vexil::LineReader reader([&](char* buffer, size_t n) -> size_t {
        size_t take = std::min(n, input.size() - at);
        std::memcpy(buffer, input.data() + at, take);
        at += take;
        return take;
    });
    std::string out;
    vexil::Session session{
        {(data[3] & 2) == 0}, fuzzfile::path(), 0, reader, [&](std::string_view text) {
            out.append(text);
        }};
    if (data[3] & 4) session.info = dejinfo;
    int code = vexil::runCommands(session, "fuzz", 0x1234);

    if (code == 0)
        checkReplies(out);
    else if (code == 1)
        checkReport(out);
    else
        std::abort();

    std::error_code ec;
    auto length = std::filesystem::file_size(fuzzfile::path(), ec);
    if (!ec && length % vexil::dna::kRecordSize != 0) std::abort();
    return 0;
}
