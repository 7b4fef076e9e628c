// The policy tool: move ordering fitted to the moves played in self-play, written
// out as a policy table (mivo/policy.cpp).
//
//   tune-policy --data FILE [--data FILE ...] [--seed S] [--ridge R] [--threads N]
//               [--out PATH] [--note TEXT]
//
// Prints the held-out cross-entropy and top-1 and top-3 accuracy (one game in ten,
// chosen by the seed) of the search's order by the point's value (without its
// histories, at the temperature that fits it best), of the fitted policy, of the
// two half and half, and of the table built into the tool. The written table's
// order units a nat are that temperature, so that a nat of the policy would weigh
// against the histories what a nat of the value does. --out writes the table as C++ source, whole
// or not at all. Threads change only the time: the sums run over fixed chunks.
#include "fit.h"
#include "movegen.h"
#include "policy.h"
#include "source.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fputs("usage: tune-policy --data FILE [--data FILE ...] [--seed S] [--ridge R]\n"
               "                   [--threads N] [--out PATH] [--note TEXT]\n",
               stderr);
    return 2;
}

std::string stats(const tune::PolicyStats& s) {
    char line[120];
    std::snprintf(line, sizeof line, "cross-entropy %.4f, top-1 %.1f%%, top-3 %.1f%%",
                  s.crossEntropy, 100 * s.top1, 100 * s.top3);
    return line;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> data;
    uint64_t seed = 1;
    std::string out, note;
    double ridge = tune::kPolicyRidge;
    int threads = 4;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        try {
            if (a == "--data")
                data.push_back(v);
            else if (a == "--seed")
                seed = std::stoull(v);
            else if (a == "--ridge")
                ridge = std::stod(v);
            else if (a == "--threads")
                threads = std::stoi(v);
            else if (a == "--out")
                out = v;
            else if (a == "--note")
                note = v;
            else
                return usage();
        } catch (const std::exception&) {
            return usage();
        }
    }
    if (data.empty() || !(ridge >= 0) || threads < 1) return usage();
    try {
        auto began = std::chrono::steady_clock::now();
        tune::ChoiceSet d = tune::choicesOf(tune::readGameFiles(data), seed, tune::kHeldOutOneIn);
        std::ostringstream report;
        char line[480];
        std::snprintf(line, sizeof line,
                      "%zu games, %zu positions fitted, %zu held out (%.1f candidates a position "
                      "held out)\n",
                      d.games, d.train.size(), d.heldOut.size(),
                      tune::evaluate(d.heldOut, tune::keyScores({})).candidates);
        report << line;
        const mivo::SearchSettings order;
        double t = tune::bestTemperature(d.train, mivo::eval::kWeights, order);
        tune::KeyScores byValue = tune::orderScores(mivo::eval::kWeights, order, t);
        std::snprintf(line, sizeof line,
                      "held out, uniform: %s\n"
                      "held out, the order by the point's value (%d x own + %d x theirs, %.1f "
                      "order units a nat): %s\n",
                      stats(tune::evaluate(d.heldOut, tune::keyScores({}))).c_str(), order.orderOwn,
                      order.orderTheirs, t, stats(tune::evaluate(d.heldOut, byValue)).c_str());
        report << line;
        {
            // The split order with the table built into this tool: the value at fours,
            // defences and blocks, the policy at builds and quiet moves, at a few
            // scales in order units a nat, each at the offset where the builds and
            // quiet moves average what the value gives them.
            tune::KeyScores built = tune::keyScores(tune::paramsOf(mivo::eval::kPolicy));
            struct Trial {
                double perNat;
                int from;
            };
            for (Trial trial : {Trial{50, mivo::S_BUILD}, Trial{100, mivo::S_BUILD},
                                Trial{143, mivo::S_BUILD}, Trial{200, mivo::S_BUILD},
                                Trial{337, mivo::S_BUILD}, Trial{143, mivo::S_QUIET}}) {
                double perNat = trial.perNat, scale = perNat / t;
                tune::Split split{scale,
                                  tune::splitOffset(d.train, byValue, built, scale, trial.from),
                                  trial.from};
                tune::Jumps j = tune::splitJumps(d.heldOut, byValue, built, split);
                std::printf("held out, split from stage %d at %.0f units a nat (offset %.0f "
                            "units): %s; a build or "
                            "quiet move over a four, defence or block it sat below: %.2f%% of such "
                            "pairs, in %.1f%% of the positions with one\n",
                            trial.from, perNat, split.offset * t,
                            stats(tune::evaluateSplit(d.heldOut, byValue, built, split)).c_str(),
                            100 * j.pairs, 100 * j.positions);
                for (int st = mivo::S_FOUR; st <= mivo::S_QUIET; ++st) {
                    tune::PolicyStats s = tune::evaluateSplit(d.heldOut, byValue, built, split, st);
                    std::printf("  played stage %d: top-1 %.1f%%, top-3 %.1f%%\n", st, 100 * s.top1,
                                100 * s.top3);
                }
            }
            std::fflush(stdout);
        }
        mivo::eval::Policy policy = tune::policyOf(tune::fitPolicy(d.train, ridge, threads),
                                                   static_cast<int32_t>(std::lround(t)));
        tune::KeyScores fitted = tune::keyScores(tune::paramsOf(policy));
        tune::KeyScores half = tune::blend(fitted, byValue, 0.5);
        // Where the policy alone would stand against the histories by rank: the scale
        // at which its candidates spread as far in order units as the value's do.
        double spreadScale =
            tune::spread(d.train, tune::orderScores(mivo::eval::kWeights, order, 1)) /
            tune::spread(d.train, fitted);
        std::snprintf(line, sizeof line,
                      "held out, the fitted policy (ridge %g): %s\n"
                      "held out, half the policy and half the value: %s\n"
                      "the policy's candidates spread as the value's at %.1f order units a nat\n",
                      ridge, stats(tune::evaluate(d.heldOut, fitted)).c_str(),
                      stats(tune::evaluate(d.heldOut, half)).c_str(), spreadScale);
        report << line;
        // The policy learns the moves played, most of them builds and quiet moves; the
        // search leans on its order most at fours and defences.
        const char* stages[] = {"the block of a five", "a four", "a defence", "a build",
                                "a quiet move"};
        for (int st = mivo::S_FOUR; st <= mivo::S_QUIET; ++st) {
            tune::PolicyStats v = tune::evaluate(d.heldOut, byValue, st);
            tune::PolicyStats f = tune::evaluate(d.heldOut, fitted, st);
            std::snprintf(line, sizeof line,
                          "held out, played %s (%.1f%%): top-1 %.1f%% by the value, %.1f%% by the "
                          "policy; top-3 %.1f%%, %.1f%%\n",
                          stages[st],
                          100.0 * static_cast<double>(v.positions) /
                              static_cast<double>(std::max<size_t>(1, d.heldOut.size())),
                          100 * v.top1, 100 * f.top1, 100 * v.top3, 100 * f.top3);
            report << line;
        }
        std::snprintf(line, sizeof line, "fitted positions: the value %.4f, the policy %.4f\n",
                      tune::evaluate(d.train, byValue).crossEntropy,
                      tune::evaluate(d.train, fitted).crossEntropy);
        report << line;
        std::fputs(report.str().c_str(), stdout);
        // Not in the written header, so that a run over the same games writes the same file.
        std::printf(
            "held out, the table built into this tool: %s\n",
            stats(tune::evaluate(d.heldOut, tune::keyScores(tune::paramsOf(mivo::eval::kPolicy))))
                .c_str());
        std::printf(
            "%.0f s\n",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        if (!out.empty()) {
            std::string header =
                tune::generatedHeader("Move ordering's policy, in hundredths of a nat",
                                      "tools/tune/tune-policy", seed, note, report.str());
            tune::writeWhole(out, tune::policySource(policy, header));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tune-policy: %s\n", e.what());
        return 1;
    }
    return 0;
}
