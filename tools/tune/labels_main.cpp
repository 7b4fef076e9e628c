// The labelling tool: a deeper search's move at positions of self-play games, for
// tune-policy's --labels.
//
//   tune-labels --data FILE [--data FILE ...] [--seed S] [--every K] [--nodes N]
//               [--part I/N]
//
// Takes about one in K (default 8) of the positions tune-policy learns from, chosen
// by the seed, searches each with a fresh engine to N nodes (default 60000) and
// writes one label a line on stdout, "GAME PLY X,Y", the game counted over the
// files in the order given. --part I/N labels the games whose index is I modulo N,
// so that N processes share the work; the labels depend on neither.
#include "fit.h"
#include "policy.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fputs("usage: tune-labels --data FILE [--data FILE ...] [--seed S] [--every K]\n"
               "                   [--nodes N] [--part I/N]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> data;
    uint64_t seed = 1, nodes = 60000;
    unsigned every = 8, part = 0, parts = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        uint64_t n = 0;
        if (a == "--data") {
            data.push_back(v);
        } else if (a == "--seed") {
            if (!tune::parseCount(v, seed)) return usage();
        } else if (a == "--every") {
            if (!tune::parseCount(v, n) || n > UINT_MAX) return usage();
            every = static_cast<unsigned>(n);
        } else if (a == "--nodes") {
            if (!tune::parseCount(v, nodes)) return usage();
        } else if (a == "--part") {
            if (!tune::parsePart(v, part, parts)) return usage();
        } else {
            return usage();
        }
    }
    if (data.empty() || every < 1 || nodes < 1 || parts < 1 || part >= parts) return usage();
    try {
        auto began = std::chrono::steady_clock::now();
        std::vector<tune::Game> games = tune::readGameFiles(data);
        std::vector<tune::Label> targets = tune::labelTargets(games, seed, every, part, parts);
        auto engine = std::make_unique<mivo::Engine>();
        for (const tune::Label& t : targets)
            std::cout << tune::labelLine(tune::deepLabel(*engine, games[t.game], t, nodes)) << '\n'
                      << std::flush;
        std::fprintf(
            stderr, "tune-labels: %zu positions of %zu games at %llu nodes, %.0f s\n",
            targets.size(), games.size(), static_cast<unsigned long long>(nodes),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tune-labels: %s\n", e.what());
        return 1;
    }
    return 0;
}
