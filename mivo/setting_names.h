// The search's settings and the evaluation's scales by name, for the tuner:
// "futility1=40,nullThreshold=250,scaleTempo=80". Only a tuning build
// (MIVO_TUNING) reads them when the brain starts; the shipped brain always plays
// its defaults.
#pragma once

#include "eval.h"
#include "settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace mivo {

// Sets the fields named in a comma-separated list of name=value (blanks around
// either are allowed; an empty list changes nothing). Returns what is wrong, or an
// empty string: an unknown name, a value that is no number of the field's kind or
// lies outside the range the search can take. On an error nothing is changed.
std::string applySettings(std::string_view list, SearchSettings& settings, eval::Scales& scales);

// Every name known, in the order of the table; an array's element is its name with
// the index: futility1, lateMoves4.
std::vector<std::string_view> settingNames();

} // namespace mivo
