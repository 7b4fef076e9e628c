// The fitted weights as C++ source, the file mivo/weights.cpp.
#pragma once

#include "eval.h"

#include <string>

namespace tune {

// header: comment lines, without the leading "// ".
std::string weightsSource(const mivo::eval::Weights& w, const std::string& header);

// The move-ordering divisor that gives a point of an open three the weight it has
// with the hand-set values, so that ordering keeps its balance with the history
// and killer bonuses.
int32_t orderDivisorFor(const mivo::eval::Weights& w);

} // namespace tune
