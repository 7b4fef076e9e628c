// The brain's bench: fixed positions searched to a fixed depth, printing nodes,
// nodes per second and a node-count signature that changes whenever the search
// does. With --time it instead gives every position that many milliseconds and
// prints the depth reached, stopping early as under a match clock; --whole-turn
// searches to the time's end, as a game without a match clock does.
// --iterations adds a line per finished iteration.
// With --learned N the learned table is first filled with N records of lessons
// for positions that never come up, as a file of N records would load, to show
// what a full table costs in memory and speed.
//
//   brain_bench [--depth N] [--time MS [--whole-turn]] [--iterations] [--learned N]
#include "position.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct BenchPosition {
    int size;
    const char* stones; // the engine (O) to move
};

constexpr BenchPosition kPositions[] = {
    {15, "X 8,6 7,5 6,4 10,7 O 7,7 6,5 8,4 9,7"},
    {15, "X 8,8 9,7 10,6 7,10 5,9 5,7 O 7,7 9,6 10,8 7,9 6,8 10,9"},
    {15, "X 6,8 7,9 8,10 4,7 5,5 O 7,7 8,9 6,10 5,7 6,6"},
    {15, "X 6,6 6,5 4,6 7,5 4,5 4,7 5,4 3,5 5,9 9,7 O 7,7 9,9 6,4 5,6 8,5 5,7 4,4 3,6 5,5 8,7"},
    {15, "X 6,7 5,8 5,10 6,10 8,8 4,10 O 7,7 9,4 4,9 6,6 5,9 6,8"},
    {15,
     "X 8,6 8,5 10,6 7,5 10,5 10,7 9,4 11,5 9,9 5,7 O 7,7 5,9 8,4 9,6 6,5 9,7 10,4 11,6 9,5 6,7"},
    {15, "X 7,8 10,4 6,7 7,4 5,6 8,3 O 7,7 9,5 8,5 9,6 8,4 8,9"},
    {15, "X 9,7 10,6 9,6 8,8 10,5 6,7 O 7,7 6,4 6,6 9,8 11,5 6,5"},
    {15, "X 7,7 8,8 6,8 8,6 O 7,8 6,7 9,7 7,6"},
    {20, "X 10,10 11,11 9,11 11,9 O 10,11 9,10 12,10 10,9"},
};

bool flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return true;
    return false;
}

void printIteration(const mivo::Iteration& it) {
    std::printf("  depth %2d  seldepth %3d  score %6d  nodes %9llu  %6lld ms  pv", it.depth,
                it.selDepth, it.score, static_cast<unsigned long long>(it.nodes),
                static_cast<long long>(it.ms));
    for (int p : it.pv) std::printf(" %d,%d", mivo::pointX(p), mivo::pointY(p));
    std::printf("\n");
}

int argument(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

// A line of /proc/self/status in KiB, such as VmSize or VmHWM; 0 elsewhere.
long statusKiB(const char* name) {
    long kib = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        size_t n = std::strlen(name);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, name, n) == 0 && line[n] == ':') kib = std::atol(line + n + 1);
        std::fclose(f);
    }
    return kib;
}

mivo::LearnedTable learnedTable(int records) {
    mivo::LearnedTable table;
    if (records == 0) return table;
    long size0 = statusKiB("VmSize"), peak0 = statusKiB("VmHWM");
    auto start = std::chrono::steady_clock::now();
    uint64_t state = 12345;
    for (int i = 0; i < records; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        auto index = static_cast<int32_t>(state >> 33);
        mivo::LearnedEntry& e = table.at(index);
        e.key = static_cast<int64_t>(state);
        e.hod = 1;
        e.kam = static_cast<uint16_t>(state % 225);
        e.w = 20;
        e.fg = mivo::kLostFlag | mivo::kFoldedFlag | 15;
    }
    table.lessons(0); // the index by position, as the first move after a load builds it
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    std::printf("learned %d records in %lld ms: %zu entries kept; virtual +%ld KiB, peak "
                "resident +%ld KiB\n",
                records, static_cast<long long>(ms), table.size(), statusKiB("VmSize") - size0,
                statusKiB("VmHWM") - peak0);
    return table;
}

} // namespace

int main(int argc, char** argv) {
    int depth = argument(argc, argv, "--depth", 8);
    int timeMs = argument(argc, argv, "--time", -1);
    bool iterations = flag(argc, argv, "--iterations");
    bool wholeTurn = flag(argc, argv, "--whole-turn");
    int records = argument(argc, argv, "--learned", 0);
    mivo::LearnedTable learned = learnedTable(records);
    uint64_t totalNodes = 0, signature = 0;
    int64_t totalMs = 0;
    int n = 0;
    for (const BenchPosition& p : kPositions) {
        mivo::Engine engine;
        if (records > 0) engine.learned() = learned;
        mivo::setUp(engine, p.size, p.stones);
        engine.prepare(); // as START does, off the clock
        mivo::Limits limits;
        limits.maxDepth = timeMs < 0 ? depth : 64;
        limits.timeMs = timeMs;
        limits.wholeTurn = wholeTurn;
        if (iterations) limits.onIteration = printIteration;
        mivo::Choice c = engine.choose(limits);
        totalNodes += c.nodes;
        totalMs += c.ms;
        signature = signature * 31 + c.nodes;
        std::printf("position %d  %dx%d  move %d,%d  %-8s depth %2d  score %6d  nodes %9llu  "
                    "%6lld ms  %8.0f nps\n",
                    ++n, p.size, p.size, c.x, c.y, mivo::howName(c.how), c.depth, c.score,
                    static_cast<unsigned long long>(c.nodes), static_cast<long long>(c.ms),
                    c.ms > 0 ? 1000.0 * static_cast<double>(c.nodes) / static_cast<double>(c.ms)
                             : 0.0);
    }
    std::printf(
        "total nodes %llu  time %lld ms  %.0f nps  signature %llu\n",
        static_cast<unsigned long long>(totalNodes), static_cast<long long>(totalMs),
        totalMs > 0 ? 1000.0 * static_cast<double>(totalNodes) / static_cast<double>(totalMs) : 0.0,
        static_cast<unsigned long long>(signature % 1000000007ull));
    return 0;
}
