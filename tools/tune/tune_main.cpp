// The fitting tool: a logistic fit of the evaluation to self-play positions,
// written out as the engine's weights.
//
//   tune --data FILE [--data FILE ...] [--played-with FILE ...] [--seed S]
//        [--ridge R] [--out PATH] [--note TEXT]
//
// Prints the log loss of the hand-set and the fitted values, on the positions fitted
// and on the held-out ones (one game in ten, chosen by the seed), and with
// --played-with that of the values fitted to those earlier games, which played
// these, and last that of the values built into the tool, those the fit would
// replace; --out writes the fitted values as C++ source, whole or not at all.
#include "fit.h"
#include "source.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fputs("usage: tune --data FILE [--data FILE ...] [--played-with FILE ...] [--seed S]\n"
               "            [--ridge R] [--out PATH] [--note TEXT]\n",
               stderr);
    return 2;
}

void writeWhole(const std::string& path, const std::string& text) {
    std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + temp);
    }
    std::filesystem::rename(temp, path);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> data, earlier;
    uint64_t seed = 1;
    std::string out, note;
    double ridge = tune::kRidge;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--data")
            data.push_back(v);
        else if (a == "--played-with")
            earlier.push_back(v);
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
        } else if (a == "--note")
            note = v;
        else
            return usage();
    }
    if (data.empty()) return usage();
    try {
        tune::DataSet d = tune::samplesOf(tune::readGameFiles(data), seed, tune::kHeldOutOneIn);
        using mivo::eval::Weights;
        tune::Params handP = mivo::eval::params(mivo::eval::kHandWeights);
        double handScale = tune::bestScale(d.train, handP);
        Weights w = tune::fitWeights(d, ridge);
        tune::Params fitted = mivo::eval::params(w);
        std::ostringstream report;
        char line[200];
        std::snprintf(line, sizeof line, "%zu games, %zu positions fitted, %zu held out\n", d.games,
                      d.train.size(), d.heldOut.size());
        report << line;
        std::snprintf(line, sizeof line,
                      "log loss held out: hand-set %.4f (%.4f at its best scale, 1/%.1f), "
                      "fitted %.4f\n",
                      tune::logLoss(d.heldOut, handP), tune::logLoss(d.heldOut, handP, handScale),
                      1 / handScale, tune::logLoss(d.heldOut, fitted));
        report << line;
        if (!earlier.empty()) {
            tune::DataSet e =
                tune::samplesOf(tune::readGameFiles(earlier), seed, tune::kHeldOutOneIn);
            tune::Params before = mivo::eval::params(tune::fitWeights(e, ridge));
            std::snprintf(line, sizeof line, "log loss held out: the games' own values %.4f\n",
                          tune::logLoss(d.heldOut, before));
            report << line;
        }
        std::snprintf(line, sizeof line, "log loss fitted positions: hand-set %.4f, fitted %.4f\n",
                      tune::logLoss(d.train, handP, handScale), tune::logLoss(d.train, fitted));
        report << line;
        std::fputs(report.str().c_str(), stdout);
        // Not in the written header, so that a run over the same games writes the same file.
        std::printf("log loss held out: the values built into this tool %.4f\n",
                    tune::logLoss(d.heldOut, mivo::eval::params(mivo::eval::kWeights)));
        if (!out.empty()) {
            std::string header = "The evaluation's values, in 64ths of a score point, written by "
                                 "tools/tune\n(seed " +
                                 std::to_string(seed) + "); do not edit.\n" +
                                 (note.empty() ? "" : note + "\n") + report.str();
            writeWhole(out, tune::weightsSource(w, header));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tune: %s\n", e.what());
        return 1;
    }
    return 0;
}
