// Every failure the program reports travels to the command loop as a Failure,
// which writes the two-line report and ends the process with exit code 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vexil {

enum class FailureKind { InOut, Convert };

struct Failure {
    FailureKind kind;
    std::string message;
};

// Codes of our own, beside the system's error numbers.
inline constexpr int kReadBeyondEnd = 100;
inline constexpr int kDiskFull = 101;

[[noreturn]] void failInOut(int code);
[[noreturn]] void failConvert(std::string_view valueText);

std::string inOutMessage(int code);
std::string failureReport(const Failure& failure, std::string_view module, uint32_t address);

} // namespace vexil
