/*
 * Turns the time settings into one move's milliseconds and a memory limit into a hash table size,
 * and runs the clock and node count a search polls. Budget::start must come before each search,
 * since it alone clears the stop flag and the node count.
 */
#include "control.h"

#include <algorithm>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdio>
#include <unistd.h>
#endif

namespace mivo {

namespace {

// Covers the manager's round trip through the pipes and our own way out; a small
// share of the match keeps most of itself.
int64_t marginFor(int64_t turnMs) {
    // The two shares meet near 96 ms: a turn of 5000 gives up 130, one of 60 gives up 20.
    return std::min<int64_t>(30 + turnMs / 50, turnMs / 3);
}

constexpr int64_t kFastMs = 20;

} // namespace

bool matchLimited(const TimeSettings& t) {
    return t.matchMs != 0 && t.leftMs != kUnlimited;
}

int64_t moveBudgetMs(const TimeSettings& t, int emptyPoints) {
    int64_t turn = t.turnMs < 0 ? kDefaultTurnMs : t.turnMs;
    int64_t budget = turn == 0 ? kFastMs : turn - marginFor(turn);
    if (matchLimited(t)) {
        if (t.leftMs <= 0) return 1;
        // With 60000 ms left and 200 empty points, 30 moves share the time: 2000 each, 1930 after
        // the margin.
        int64_t movesToGo = std::clamp<int64_t>(emptyPoints / 2, 10, 30);
        int64_t left = t.leftMs;
        budget = std::min(budget, left / movesToGo - marginFor(left / movesToGo));
    }
    return std::max<int64_t>(budget, 1);
}

size_t processVirtualBytes() {
#if defined(_WIN32)
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return static_cast<size_t>(status.ullTotalVirtual - status.ullAvailVirtual);
#else
    unsigned long pages = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
    return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

size_t hashBytesFor(int32_t limitBytes, size_t otherBytes) {
    if (limitBytes <= 0) return kDefaultHashBytes;
    auto limit = static_cast<size_t>(limitBytes);
    // Room for the heap and stack the rest of the move needs.
    size_t reserve = (size_t{4} << 20) + limit / 16;
    // The sizes are unsigned, so a limit already used up must return here before the subtraction
    // wraps.
    if (limit <= otherBytes + reserve) return 0;
    return limit - otherBytes - reserve;
}

void Budget::start(int64_t timeMs, uint64_t maxNodes) {
    start_ = std::chrono::steady_clock::now();
    hasDeadline_ = timeMs >= 0;
    limitMs_ = timeMs;
    // Without a limit the deadline is the start itself, already past, so checkClock may run only
    // when hasDeadline_ is set, as tick ensures.
    deadline_ = start_ + std::chrono::milliseconds(hasDeadline_ ? timeMs : 0);
    maxNodes_ = maxNodes == 0 ? ~uint64_t{0} : maxNodes;
    nodes_ = 0;
    stopped_ = false;
}

int64_t Budget::elapsedMs() const {
    auto d = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

void Budget::checkClock() {
    if (std::chrono::steady_clock::now() >= deadline_) stopped_ = true;
}

} // namespace mivo
