// The fitted tables as C++ source: mivo/weights.cpp, and what the tools share to
// write such files.
#pragma once

#include "eval.h"

#include <cstdint>
#include <string>

namespace tune {

// {v[0], v[1], ...}, a row of a table as source.
std::string sourceRow(const int32_t* v, int n);
// Writes the file whole or not at all: a temporary beside it, renamed over it.
void writeWhole(const std::string& path, const std::string& text);
// The comment lines over a written table: what it holds, the tool and seed that
// wrote it, the run's note (if any) and the fit's report.
std::string generatedHeader(const std::string& what, const std::string& tool, uint64_t seed,
                            const std::string& note, const std::string& report);

// header: comment lines, without the leading "// ".
std::string weightsSource(const mivo::eval::Weights& w, const std::string& header);

// The move-ordering divisor that gives a point of an open three the weight it has
// with the hand-set values, so that ordering keeps its balance with the history
// and killer bonuses.
int32_t orderDivisorFor(const mivo::eval::Weights& w);

} // namespace tune
