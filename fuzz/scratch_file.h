// A file of the fuzz process's own for the learned data, in memory where the
// system offers it, since every save syncs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzfile {

inline void remove();

// Removed again when the process exits: registered once the name exists, so the
// removal runs before the name is destroyed.
inline const std::string& path() {
    static const std::string p = [] {
        std::filesystem::path dir = "/dev/shm";
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) dir = std::filesystem::temp_directory_path();
        return (dir / ("vexil-fuzz-" + std::to_string(::getpid()) + ".dna")).string();
    }();
    [[maybe_unused]] static const bool removedAtExit = std::atexit(remove) == 0;
    return p;
}

inline void remove() {
    std::error_code ignored;
    std::filesystem::remove(path(), ignored);
}

} // namespace fuzzfile
