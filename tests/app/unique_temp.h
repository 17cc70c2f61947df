// Temporary paths that no other test process uses at the same time (several builds may run the suite
// side by side on one machine, all under the same temporary folder).
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace tovaquarn::test {

// "<temp>/<stem>_<random>": a fresh name per call.
inline std::filesystem::path unique_temp_path(const std::string& stem) {
    std::random_device source;
    const unsigned long long bits = (static_cast<unsigned long long>(source()) << 32) | source();
    return std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(bits));
}

} // namespace tovaquarn::test
