// The policy tool: move ordering fitted to the moves played in self-play, written
// out as a policy table (mivo/policy.cpp).
//
//   tune-policy --data FILE [--data FILE ...] [--labels FILE ...] [--seed S] [--ridge R]
//               [--threads N] [--out PATH] [--note TEXT]
//
// With --labels (tune-labels' files, made from the same --data in the same order)
// the policy is fitted to those positions' labels instead of the moves played, held
// out by game as before, and the figures are given for both.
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
    std::fputs("usage: tune-policy --data FILE [--data FILE ...] [--labels FILE ...] [--seed S]\n"
               "                   [--ridge R] [--threads N] [--out PATH] [--note TEXT]\n",
               stderr);
    return 2;
}

// The share of the labels that are the move played there.
double agreement(const std::vector<tune::Game>& games, const std::vector<tune::Label>& labels) {
    size_t same = 0;
    for (const tune::Label& l : labels) {
        tune::Point p = games[l.game].moves[static_cast<size_t>(l.ply)];
        same += p.x == l.move.x && p.y == l.move.y;
    }
    return labels.empty() ? 0 : static_cast<double>(same) / static_cast<double>(labels.size());
}

std::string stats(const tune::PolicyStats& s) {
    char line[120];
    std::snprintf(line, sizeof line, "cross-entropy %.4f, top-1 %.1f%%, top-3 %.1f%%",
                  s.crossEntropy, 100 * s.top1, 100 * s.top3);
    return line;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> data, labelFiles;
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
            else if (a == "--labels")
                labelFiles.push_back(v);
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
        std::vector<tune::Game> games = tune::readGameFiles(data);
        tune::ChoiceSet d = tune::choicesOf(games, seed, tune::kHeldOutOneIn);
        const bool labelled = !labelFiles.empty();
        tune::ChoiceSet deep;
        std::vector<tune::Label> labels = tune::readLabelFiles(labelFiles);
        if (labelled) deep = tune::labelledChoices(games, labels, seed, tune::kHeldOutOneIn);
        std::ostringstream report;
        char line[480];
        std::snprintf(line, sizeof line,
                      "%zu games, %zu positions %s, %zu held out (%.1f candidates a position "
                      "held out)\n",
                      d.games, d.train.size(), labelled ? "with played moves" : "fitted",
                      d.heldOut.size(), tune::evaluate(d.heldOut, tune::keyScores({})).candidates);
        report << line;
        if (labelled) {
            std::snprintf(line, sizeof line,
                          "%zu of them labelled by a deeper search and fitted, %zu held out; the "
                          "label is the move played at %.1f%% of them\n",
                          deep.train.size(), deep.heldOut.size(), 100 * agreement(games, labels));
            report << line;
        }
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
        mivo::eval::Policy policy =
            tune::policyOf(tune::fitPolicy(labelled ? deep.train : d.train, ridge, threads),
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
        if (labelled) {
            std::snprintf(line, sizeof line,
                          "held out, deep labels: the order by the point's value: %s\n"
                          "held out, deep labels: the fitted policy: %s\n",
                          stats(tune::evaluate(deep.heldOut, byValue)).c_str(),
                          stats(tune::evaluate(deep.heldOut, fitted)).c_str());
            report << line;
        }
        // The search's split order at the scale the engine uses, with the offset that
        // goes with a table (SearchSettings::policyOffset): where its builds and quiet
        // moves average on the positions what the value gives them.
        const mivo::SearchSettings engine;
        auto engineSplit = [&](const tune::KeyScores& table) {
            double scale = engine.policyPerNat / t;
            return tune::Split{
                scale, tune::splitOffset(d.train, byValue, table, scale, engine.policyStage),
                engine.policyStage};
        };
        auto splitLines = [&](const char* what, const tune::KeyScores& table) {
            tune::Split split = engineSplit(table);
            std::string text;
            std::snprintf(line, sizeof line,
                          "held out, %s, split from stage %d at %d units a nat (offset %.0f "
                          "units): %s\n",
                          what, split.from, engine.policyPerNat, split.offset * t,
                          stats(tune::evaluateSplit(d.heldOut, byValue, table, split)).c_str());
            text += line;
            if (labelled) {
                std::snprintf(
                    line, sizeof line, "held out, deep labels, %s, the same split: %s\n", what,
                    stats(tune::evaluateSplit(deep.heldOut, byValue, table, split)).c_str());
                text += line;
            }
            return text;
        };
        report << splitLines("the fitted policy", fitted);
        // The policy learns the moves played, most of them builds and quiet moves; the
        // search leans on its order most at fours and defences.
        const char* stages[] = {"the block of a five", "a four", "a defence", "a build",
                                "a quiet move"};
        for (const tune::ChoiceSet* set : {&d, &deep}) {
            if (set == &deep && !labelled) break;
            for (int st = mivo::S_FOUR; st <= mivo::S_QUIET; ++st) {
                tune::PolicyStats v = tune::evaluate(set->heldOut, byValue, st);
                tune::PolicyStats f = tune::evaluate(set->heldOut, fitted, st);
                std::snprintf(line, sizeof line,
                              "held out, %s %s (%.1f%%): top-1 %.1f%% by the value, %.1f%% by "
                              "the policy; top-3 %.1f%%, %.1f%%\n",
                              set == &d ? "played" : "deep label", stages[st],
                              100.0 * static_cast<double>(v.positions) /
                                  static_cast<double>(std::max<size_t>(1, set->heldOut.size())),
                              100 * v.top1, 100 * f.top1, 100 * v.top3, 100 * f.top3);
                report << line;
            }
        }
        const tune::Choices& fittedTo = labelled ? deep.train : d.train;
        std::snprintf(line, sizeof line, "fitted positions: the value %.4f, the policy %.4f\n",
                      tune::evaluate(fittedTo, byValue).crossEntropy,
                      tune::evaluate(fittedTo, fitted).crossEntropy);
        report << line;
        std::fputs(report.str().c_str(), stdout);
        // Not in the written header, so that a run over the same games writes the same file.
        tune::KeyScores built = tune::keyScores(tune::paramsOf(mivo::eval::kPolicy));
        std::printf("held out, the table built into this tool: %s\n",
                    stats(tune::evaluate(d.heldOut, built)).c_str());
        if (labelled)
            std::printf("held out, deep labels, the table built into this tool: %s\n",
                        stats(tune::evaluate(deep.heldOut, built)).c_str());
        std::fputs(splitLines("the table built into this tool", built).c_str(), stdout);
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
