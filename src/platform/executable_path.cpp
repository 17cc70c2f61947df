// The running executable's folder through the process's own link in /proc.
#include "platform/executable_path.h"

#include <filesystem>
#include <system_error>

namespace tovaquarn::platform {

std::string executable_directory() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !exe.has_parent_path()) return {};
    return exe.parent_path().string();
}

} // namespace tovaquarn::platform
