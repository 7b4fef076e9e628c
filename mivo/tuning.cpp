#include "tuning.h"

#include "setting_names.h"

#include <cstdio>
#include <cstdlib>

namespace mivo {

void applyTuningSettings(Engine& engine) {
    const char* list = std::getenv("MIVO_SETTINGS");
    if (!list) return;
    SearchSettings settings = engine.settings();
    std::string error = applySettings(list, settings);
    if (!error.empty()) {
        std::fprintf(stderr, "mivo: MIVO_SETTINGS: %s\n", error.c_str());
        std::exit(2);
    }
    engine.configure(settings);
}

} // namespace mivo
