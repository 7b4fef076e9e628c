#include "tuning.h"

#include "setting_names.h"

#include <cstdio>
#include <cstdlib>

namespace mivo {

void applyTuningSettings(Engine& engine) {
    const char* list = std::getenv("MIVO_SETTINGS");
    if (!list) return;
    SearchSettings settings = engine.settings();
    eval::Scales scales;
    std::string error = applySettings(list, settings, scales);
    if (!error.empty()) {
        std::fprintf(stderr, "mivo: MIVO_SETTINGS: %s\n", error.c_str());
        std::exit(2);
    }
    engine.configure(settings);
    // Before any game: a board sums its values from the tables when it is reset.
    eval::load(eval::kWeights, scales, &eval::kOrderWeights);
}

} // namespace mivo
