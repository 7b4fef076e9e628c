// The data tool: self-play games at a short node budget, one line each on stdout.
//
//   tune-games [--seed S] [--first I] [--games N] [--nodes MIN-MAX] [--openings DIR]
//              [--played-with FILE ...]
//
// Games I to I + N - 1 of the set the seed defines (default seed 1, games 0 to
// 99, 3000-9000 nodes a move, the committed openings). The games are played with
// the hand-set evaluation, or with the values fitted (as tune fits them, same
// seed) to the games of the --played-with files, so that the set stays the same
// whatever the engine has built in.
#include "eval.h"
#include "fit.h"
#include "games.h"
#include "openings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>

namespace {

std::vector<std::vector<tune::Point>> openings(const std::string& path, int size) {
    std::vector<std::vector<tune::Point>> out;
    for (const referee::Opening& o : referee::loadOpenings(path, size)) {
        out.emplace_back();
        for (referee::Move m : o) out.back().push_back({m.x, m.y});
    }
    return out;
}

int usage() {
    std::fputs("usage: tune-games [--seed S] [--first I] [--games N] [--nodes MIN-MAX] "
               "[--openings DIR]\n                  [--played-with FILE ...]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    tune::SelfPlay s;
    uint64_t first = 0, games = 100;
    std::string dir = TUNE_OPENINGS_DIR;
    std::vector<std::string> earlier;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        try {
            if (a == "--seed")
                s.seed = std::stoull(v);
            else if (a == "--first")
                first = std::stoull(v);
            else if (a == "--games")
                games = std::stoull(v);
            else if (a == "--nodes") {
                size_t dash = v.find('-');
                if (dash == std::string::npos) return usage();
                s.minNodes = std::stoull(v.substr(0, dash));
                s.maxNodes = std::stoull(v.substr(dash + 1));
                if (s.minNodes == 0 || s.maxNodes < s.minNodes) return usage();
            } else if (a == "--openings")
                dir = v;
            else if (a == "--played-with")
                earlier.push_back(v);
            else
                return usage();
        } catch (const std::exception&) {
            return usage();
        }
    }
    try {
        s.openings15 = openings(dir + "/openings-15.txt", 15);
        s.openings20 = openings(dir + "/openings-20.txt", 20);
        if (earlier.empty()) {
            mivo::eval::load(mivo::eval::kHandWeights, mivo::eval::kAsFitted);
            std::copy(std::begin(tune::kHandFutility), std::end(tune::kHandFutility),
                      s.search.futility);
        } else {
            mivo::eval::load(tune::fitWeights(tune::samplesOf(tune::readGameFiles(earlier), s.seed,
                                                              tune::kHeldOutOneIn)),
                             mivo::eval::kAsFitted);
            s.balanced = tune::kBalancedFitted;
        }
        for (uint64_t n = first; n < first + games; ++n)
            std::cout << tune::gameLine(tune::playGame(s, n)) << '\n' << std::flush;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tune-games: %s\n", e.what());
        return 1;
    }
    return 0;
}
