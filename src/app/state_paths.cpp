// Savestate slot and suspend file names beside the cartridge image, and the suspend marker file.
#include "app/state_paths.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tovaquarn {
namespace {

std::string with_extension(const std::string& rom_path, const std::string& extension) {
    std::filesystem::path path = rom_path;
    path.replace_extension(extension);
    return path.string();
}

} // namespace

std::string slot_state_path(const std::string& rom_path, int32_t slot) {
    return with_extension(rom_path, ".state" + std::to_string(slot));
}

std::string suspend_state_path(const std::string& rom_path) {
    return with_extension(rom_path, ".suspend.state");
}

std::string suspend_pending_path(const std::string& rom_path) {
    return with_extension(rom_path, ".suspend.pending");
}

bool write_suspend_pending(const std::string& rom_path, uint64_t frame) {
    std::FILE* file = std::fopen(suspend_pending_path(rom_path).c_str(), "w");
    if (file == nullptr) return false;
    const bool written = std::fprintf(file, "%llu\n", static_cast<unsigned long long>(frame)) > 0;
    return std::fclose(file) == 0 && written;
}

void clear_suspend_pending(const std::string& rom_path) {
    std::error_code ec;
    std::filesystem::remove(suspend_pending_path(rom_path), ec);
}

std::string set_aside_suspend_state(const std::string& rom_path) {
    const std::string from = suspend_state_path(rom_path);
    const std::string to = from + ".rejected";
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return ec ? std::string() : to;
}

} // namespace tovaquarn
