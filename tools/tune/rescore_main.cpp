// The rescoring tool: each sampled position of self-play games searched again,
// deeper, its score written in place of the one the game recorded, so that tune
// can label positions by a deeper search (--lambda).
//
//   tune-rescore --data FILE [--nodes N] [--part I/N]
//
// Writes "INDEX LINE" for each game whose index is I modulo N, so that N processes
// share the work and `sort -n | cut -d' ' -f2-` puts their lines back in order.
#include "fit.h"
#include "games.h"
#include "policy.h"

#include "engine.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fputs("usage: tune-rescore --data FILE [--nodes N] [--part I/N]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string data;
    uint64_t nodes = 50000;
    unsigned part = 0, parts = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--data") {
            data = v;
        } else if (a == "--nodes") {
            if (!tune::parseCount(v, nodes)) return usage();
        } else if (a == "--part") {
            if (!tune::parsePart(v, part, parts)) return usage();
        } else {
            return usage();
        }
    }
    if (data.empty() || nodes < 1 || parts < 1 || part >= parts) return usage();
    try {
        auto began = std::chrono::steady_clock::now();
        std::vector<tune::Game> games = tune::readGameFiles({data});
        auto engine = std::make_unique<mivo::Engine>();
        size_t done = 0;
        for (size_t i = part; i < games.size(); i += parts) {
            std::cout << i << ' ' << tune::gameLine(tune::rescored(*engine, games[i], nodes))
                      << '\n'
                      << std::flush;
            done += games[i].sampled.size();
        }
        std::fprintf(
            stderr, "tune-rescore: %zu positions at %llu nodes, %.0f s\n", done,
            static_cast<unsigned long long>(nodes),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tune-rescore: %s\n", e.what());
        return 1;
    }
    return 0;
}
