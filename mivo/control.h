// Time and memory control: how long a move may take, how large the hash table may
// be, and the budget that the search polls to stop in time.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace mivo {

inline constexpr int32_t kUnlimited = 2147483647;
// Used when the manager sends no turn time.
inline constexpr int32_t kDefaultTurnMs = 5000;
// Used when the manager sends no memory limit, or 0.
inline constexpr size_t kDefaultHashBytes = size_t{128} << 20;

struct TimeSettings {
    int32_t turnMs = -1; // -1: not sent
    int32_t matchMs = -1;
    int32_t leftMs = kUnlimited;
};

// Milliseconds this move may take, the pipe round trip already taken off.
int64_t moveBudgetMs(const TimeSettings& t, int emptyPoints);
// Whether time not spent on this move can go to a later one.
bool matchLimited(const TimeSettings& t);

// Virtual address space the process uses now, or 0 when unknown.
size_t processVirtualBytes();
// The hash table's share of a memory limit, given what the process holds besides it.
size_t hashBytesFor(int32_t limitBytes, size_t otherBytes);

class Budget {
  public:
    // A negative time or a node count of 0 means no such limit.
    void start(int64_t timeMs, uint64_t maxNodes);
    // One node more; true once the search must stop.
    bool tick() {
        if (++nodes_ >= maxNodes_)
            stopped_ = true;
        else if ((nodes_ & 511) == 0 && hasDeadline_)
            checkClock();
        return stopped_;
    }
    bool stopped() const { return stopped_; }
    uint64_t nodes() const { return nodes_; }
    int64_t elapsedMs() const;
    int64_t limitMs() const { return hasDeadline_ ? limitMs_ : -1; }

  private:
    void checkClock();

    std::chrono::steady_clock::time_point start_{};
    std::chrono::steady_clock::time_point deadline_{};
    uint64_t nodes_ = 0;
    uint64_t maxNodes_ = ~uint64_t{0};
    int64_t limitMs_ = 0;
    bool hasDeadline_ = false;
    bool stopped_ = false;
};

} // namespace mivo
