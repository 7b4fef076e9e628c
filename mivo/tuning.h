// Built only with MIVO_TUNING: the brain takes changed search settings and
// evaluation scales from its environment, so that the tuner plays them without a
// build for each.
#pragma once

#include "engine.h"

namespace mivo {

// Applies MIVO_SETTINGS (name=value,...; see setting_names.h) when it is set. A bad
// list is reported on standard error and ends the process with exit code 2: a
// tuning run must never play the defaults in place of what it asked for.
void applyTuningSettings(Engine& engine);

} // namespace mivo
