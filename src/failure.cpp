/*
 * Turns error codes and bad values into thrown Failures, and a Failure into its report text. The
 * message is looked up at the throw, so a Failure carries finished text and no code.
 */
#include "failure.h"

#include <cstdio>

namespace vexil {

std::string inOutMessage(int code) {
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case kReadBeyondEnd: return "Read beyond end of file";
    case kDiskFull: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

void failInOut(int code) {
    throw Failure{FailureKind::InOut, inOutMessage(code)};
}

void failConvert(std::string_view valueText) {
    throw Failure{FailureKind::Convert,
                  "'" + std::string(valueText) + "' is not a valid integer value"};
}

std::string failureReport(const Failure& failure, std::string_view module, uint32_t address) {
    // Room for the eight hexadecimal digits and the NUL: 0x1A2B prints as 00001A2B.
    char at[16];
    std::snprintf(at, sizeof at, "%08X", static_cast<unsigned>(address));
    std::string kind = failure.kind == FailureKind::InOut ? "EInOutError" : "EConvertError";
    std::string report = "Exception " + kind + " in module " + std::string(module) + " at " + at +
                         ".\n" + failure.message;
    // A message that brings its own full stop gets no second one, and an empty message gets none.
    if (!failure.message.empty() && failure.message.back() != '.') report += '.';
    return report + "\r\n";
}

} // namespace vexil
