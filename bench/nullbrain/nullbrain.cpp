// A brain that does nothing, so the benchmarks measure the program around it. Its
// line about the search is fixed, of the length the real brain's usually has.
#include "brain.h"

#include <cstring>
#include <string_view>
#include <type_traits>

namespace {

template <typename Result> struct Idle {
    std::string_view name;
    template <typename... Args> Result operator()(Args...) const {
        if constexpr (!std::is_void_v<Result>) {
            if (name == "dejtah") return 24;
            if (name == "dejhidx0") return static_cast<Result>(-1);
            return 0;
        }
    }
};

constexpr std::string_view kInfo =
    "depth 12-31 | eval +83 | nodes 1.1M | speed 1.15M/s | time 955 ms | pv 7,7 8,8 6,9";

} // namespace

#define NULLBRAIN_DEFINE(result, name, parameters, arguments)                                      \
    result name parameters {                                                                       \
        return Idle<result>{#name} arguments;                                                      \
    }

extern "C" {
MIVO_EXPORTS(NULLBRAIN_DEFINE)

int dejinfo(char* text, int size) {
    if (text == nullptr || size <= static_cast<int>(kInfo.size())) return 0;
    std::memcpy(text, kInfo.data(), kInfo.size());
    text[kInfo.size()] = '\0';
    return static_cast<int>(kInfo.size());
}
}
