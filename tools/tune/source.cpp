#include "source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tune {

std::string sourceRow(const int32_t* v, int n) {
    std::ostringstream out;
    out << '{';
    for (int i = 0; i < n; ++i) out << (i ? ", " : "") << v[i];
    out << '}';
    return out.str();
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

std::string generatedHeader(const std::string& what, const std::string& tool, uint64_t seed,
                            const std::string& note, const std::string& report) {
    return what + ", written by " + tool + "\n(seed " + std::to_string(seed) + "); do not edit.\n" +
           (note.empty() ? "" : note + "\n") + report;
}

namespace {

using mivo::eval::Weights;

std::string row(const int32_t* v, int n) {
    return sourceRow(v, n);
}

// A point with an open three on one line and single stones on the other three.
int openThreePoint(const Weights& w) {
    int sum = 0;
    for (int r = 0; r < 2; ++r)
        sum += w.line[r][mivo::S_F3] + 3 * w.line[r][mivo::S_F1] + w.threat[r][mivo::T_F3];
    return sum;
}

} // namespace

int32_t orderDivisorFor(const Weights& w) {
    const Weights& hand = mivo::eval::kHandWeights;
    double target = openThreePoint(hand) / static_cast<double>(hand.orderDivisor);
    double d = openThreePoint(w) / target;
    return std::clamp(static_cast<int32_t>(d + 0.5), 1, 100000);
}

std::string weightsSource(const Weights& w, const std::string& header) {
    std::ostringstream out;
    std::istringstream lines(header);
    std::string line;
    while (std::getline(lines, line)) out << "// " << line << '\n';
    out << "#include \"eval.h\"\n\nnamespace mivo::eval {\n\n// clang-format off\n"
        << "const Weights kWeights = {\n"
        << "    // line shapes: none, B1, F1, B2, B2X, F2, F2X, B3, B3X, F3, F3X, B4, B4X, F4, F5\n"
        << "    {" << row(w.line[0], mivo::S_COUNT) << ",  // the side to move\n"
        << "     " << row(w.line[1], mivo::S_COUNT) << "}, // the side waiting\n"
        << "    // threats: none, F3, F3B3, F3X2, B4, B4PLUS, B4F3, FLEX4, FIVE\n"
        << "    {" << row(w.threat[0], mivo::T_COUNT) << ",\n"
        << "     " << row(w.threat[1], mivo::T_COUNT) << "},\n"
        << "    " << w.tempo << ", // tempo\n"
        << "    " << w.orderDivisor << ", // order divisor\n"
        << "    " << w.limit << ", // limit\n"
        << "    // pairs: [the strongest line shape][the second], as above\n"
        << "    {";
    for (int r = 0; r < 2; ++r) {
        out << (r ? "\n     {" : "{");
        for (int a = 0; a < mivo::S_COUNT; ++a)
            out << (a ? ",\n      " : "") << row(w.pair[r][a], mivo::S_COUNT);
        out << "}" << (r ? "}," : ",");
    }
    out << "\n    // initiative: [the mover's strongest threat level][the waiter's]\n    {";
    for (int a = 0; a < mivo::eval::kThreatLevels; ++a)
        out << (a ? ",\n     " : "") << row(w.initiative[a], mivo::eval::kThreatLevels);
    out << "},\n    // crowds: [role][threat class][one point, two, three or more]\n    {";
    for (int r = 0; r < 2; ++r) {
        out << (r ? "\n     {" : "{");
        for (int t = 0; t < mivo::T_COUNT; ++t)
            out << (t ? ",\n      " : "") << row(w.crowd[r][t], mivo::eval::kCrowdLevels);
        out << "}" << (r ? "}," : ",");
    }
    out << "\n    // cross: [the mover's strongest line shape][the waiter's], as above\n    {";
    for (int a = 0; a < mivo::S_COUNT; ++a)
        out << (a ? ",\n     " : "") << row(w.cross[a], mivo::S_COUNT);
    out << "},\n};\n// clang-format on\n\n} // namespace mivo::eval\n";
    return out.str();
}

} // namespace tune
