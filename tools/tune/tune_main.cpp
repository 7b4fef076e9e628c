// The fitting tool: a logistic fit of the evaluation to self-play positions,
// written out as the engine's weights.
//
//   tune --data FILE [--data FILE ...] [--base-data FILE ...] [--played-with FILE ...]
//        [--seed S] [--ridge R] [--lambda L] [--score-scale K] [--out PATH] [--note TEXT]
//
// Every value but the cross table is fitted to the --base-data games (the --data
// games when none are given), then the cross table alone to the --data games with
// the rest held, so that the values move ordering reads can stay those of an
// earlier fit.
//
// Each position is fitted to lambda * its game's result + (1 - lambda) *
// sigmoid(the search's score there), where the games recorded one (lambda 1: the
// result alone); the score of K points is a 90% chance, K fitted to the results
// unless given.
//
// Prints the log loss of the hand-set and the fitted values, on the positions fitted
// and on the held-out ones (one game in ten, chosen by the seed), and with
// --played-with that of the values fitted to those earlier games, which played
// these, and last that of the values built into the tool, those the fit would
// replace; --out writes the fitted values as C++ source, whole or not at all.
#include "fit.h"
#include "source.h"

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
    std::fputs("usage: tune --data FILE [--data FILE ...] [--base-data FILE ...]\n"
               "            [--played-with FILE ...] [--seed S] [--ridge R] [--lambda L]\n"
               "            [--score-scale K] [--out PATH] [--note TEXT]\n",
               stderr);
    return 2;
}

bool number(const std::string& v, double& into) {
    try {
        size_t used = 0;
        into = std::stod(v, &used);
        return used == v.size();
    } catch (const std::exception&) {
        return false;
    }
}

// The per-point factor of a score of k points for a 90% chance.
double perPoint(double k) {
    return std::log(9.0) / k;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> data, earlier, baseData;
    uint64_t seed = 1;
    std::string out, note;
    double ridge = tune::kRidge, lambda = 1, scoreK = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--data")
            data.push_back(v);
        else if (a == "--played-with")
            earlier.push_back(v);
        else if (a == "--base-data")
            baseData.push_back(v);
        else if (a == "--seed") {
            try {
                seed = std::stoull(v);
            } catch (const std::exception&) {
                return usage();
            }
        } else if (a == "--out")
            out = v;
        else if (a == "--ridge") {
            try {
                ridge = std::stod(v);
            } catch (const std::exception&) {
                return usage();
            }
            if (!(ridge >= 0)) return usage();
        } else if (a == "--lambda") {
            if (!number(v, lambda) || !(lambda >= 0 && lambda <= 1)) return usage();
        } else if (a == "--score-scale") {
            if (!number(v, scoreK) || !(scoreK > 0)) return usage();
        } else if (a == "--note")
            note = v;
        else
            return usage();
    }
    if (data.empty()) return usage();
    try {
        tune::DataSet d = tune::samplesOf(tune::readGameFiles(data), seed, tune::kHeldOutOneIn);
        std::ostringstream report;
        char line[200];
        // The held-out labels stay the results, the old measure.
        double c = scoreK > 0 ? perPoint(scoreK) : tune::scoreScale(d.train);
        // The held-out positions with a score, labelled by it alone.
        tune::Samples byScore = tune::scored(d.heldOut);
        tune::blend(byScore, 0, c);
        if (lambda < 1) {
            if (c == 0) throw std::runtime_error("no scores in the games to blend with");
            std::snprintf(line, sizeof line,
                          "labels: %.2f x result + %.2f x sigmoid(score), a score of %.0f points "
                          "90%%%s\n",
                          lambda, 1 - lambda, std::log(9.0) / c,
                          scoreK > 0 ? "" : " (fitted to the results)");
            report << line;
            tune::blend(d.train, lambda, c);
        }
        using mivo::eval::Weights;
        tune::Params handP = mivo::eval::params(mivo::eval::kHandWeights);
        double handScale = tune::bestScale(d.train, handP);
        // The values but the cross table from the base games, then the cross table on
        // top of them from these.
        Weights w = tune::fitCross(
            d,
            baseData.empty() ? tune::fitWeights(d, ridge)
                             : tune::fitWeights(tune::samplesOf(tune::readGameFiles(baseData), seed,
                                                                tune::kHeldOutOneIn),
                                                ridge),
            ridge);
        tune::Params fitted = mivo::eval::params(w);
        std::snprintf(line, sizeof line, "%zu games, %zu positions fitted, %zu held out\n", d.games,
                      d.train.size(), d.heldOut.size());
        report << line;
        std::snprintf(line, sizeof line,
                      "log loss held out: hand-set %.4f (%.4f at its best scale, 1/%.1f), "
                      "fitted %.4f\n",
                      tune::logLoss(d.heldOut, handP), tune::logLoss(d.heldOut, handP, handScale),
                      1 / handScale, tune::logLoss(d.heldOut, fitted));
        report << line;
        if (byScore.size() > 0) {
            std::snprintf(line, sizeof line,
                          "log loss held out on the scores (%zu positions, %.0f points 90%%): "
                          "hand-set %.4f at its best scale, fitted %.4f\n",
                          byScore.size(), std::log(9.0) / c,
                          tune::logLoss(byScore, handP, handScale), tune::logLoss(byScore, fitted));
            report << line;
        }
        if (!earlier.empty()) {
            tune::DataSet e =
                tune::samplesOf(tune::readGameFiles(earlier), seed, tune::kHeldOutOneIn);
            tune::Params before = mivo::eval::params(tune::fitWeights(e, ridge));
            std::snprintf(line, sizeof line, "log loss held out: the games' own values %.4f\n",
                          tune::logLoss(d.heldOut, before));
            report << line;
            if (byScore.size() > 0) {
                std::snprintf(line, sizeof line,
                              "log loss held out on the scores: the games' own values %.4f\n",
                              tune::logLoss(byScore, before));
                report << line;
            }
        }
        std::snprintf(line, sizeof line, "log loss fitted positions: hand-set %.4f, fitted %.4f\n",
                      tune::logLoss(d.train, handP, handScale), tune::logLoss(d.train, fitted));
        report << line;
        std::fputs(report.str().c_str(), stdout);
        // Not in the written header, so that a run over the same games writes the same file.
        std::printf("log loss held out: the values built into this tool %.4f\n",
                    tune::logLoss(d.heldOut, mivo::eval::params(mivo::eval::kWeights)));
        if (byScore.size() > 0)
            std::printf("log loss held out on the scores: the values built into this tool %.4f\n",
                        tune::logLoss(byScore, mivo::eval::params(mivo::eval::kWeights)));
        if (!out.empty()) {
            std::string header =
                tune::generatedHeader("The evaluation's values, in 64ths of a score point",
                                      "tools/tune", seed, note, report.str());
            tune::writeWhole(out, tune::weightsSource(w, header));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tune: %s\n", e.what());
        return 1;
    }
    return 0;
}
