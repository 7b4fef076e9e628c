// A brain for the black-box tests, with the 25 exports of the list and no more, as a
// brain of the classic interface has them. Every call is appended, with its arguments, as one
// line of recbrain.log in the working directory. The answers come from
// recbrain.script there: lines "name value value ...", given out call by call, the
// last one repeating; a name without a line answers 0, and dejhidx0 -1.
#include "brain.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

struct Answers {
    std::vector<long long> values;
    size_t next = 0;
};

std::map<std::string, Answers>& script() {
    static std::map<std::string, Answers> answers = [] {
        std::map<std::string, Answers> loaded;
        std::ifstream in("recbrain.script");
        std::string line, name;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            if (!(words >> name)) continue;
            long long v;
            while (words >> v) loaded[name].values.push_back(v);
        }
        return loaded;
    }();
    return answers;
}

long long answer(const char* name, long long fallback) {
    auto it = script().find(name);
    if (it == script().end() || it->second.values.empty()) return fallback;
    Answers& a = it->second;
    long long v = a.values[a.next < a.values.size() ? a.next : a.values.size() - 1];
    ++a.next;
    return v;
}

void record(const std::string& line) {
    // Opened per call, so the log is complete whenever the process stops.
    if (std::FILE* log = std::fopen("recbrain.log", "ab")) {
        std::fputs((line + "\n").c_str(), log);
        std::fclose(log);
    }
}

// One export: records its name and arguments and, unless it returns nothing, gives
// the script's next answer.
template <typename Result> struct Recorded {
    const char* name;
    template <typename... Args> Result operator()(Args... args) const {
        std::string line = name;
        ((line.append(" ").append(std::to_string(args))), ...);
        record(line);
        if constexpr (!std::is_void_v<Result>)
            return static_cast<Result>(answer(name, std::string_view(name) == "dejhidx0" ? -1 : 0));
    }
};

} // namespace

#define RECBRAIN_DEFINE(result, name, parameters, arguments)                                       \
    result name parameters {                                                                       \
        return Recorded<result>{#name} arguments;                                                  \
    }

extern "C" {
MIVO_EXPORTS(RECBRAIN_DEFINE)
}
