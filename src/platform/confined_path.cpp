// Confinement of client-named files to one folder: lexical checks first, then every existing part resolved.
#include "platform/confined_path.h"

#include <algorithm>
#include <system_error>

namespace tovaquarn::platform {
namespace fs = std::filesystem;
namespace {

// True when `path` is `root` itself or lies below it (both canonical).
bool inside(const fs::path& path, const fs::path& root) {
    const auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return mismatch.first == root.end();
}

bool refuse(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

} // namespace

bool resolve_confined_path(const fs::path& root, std::string_view name, PathUse use, fs::path* out,
                           std::string* error) {
    if (name.empty()) return refuse(error, "empty path");
    if (name.find('\0') != std::string_view::npos) return refuse(error, "path holds a NUL byte");
    const fs::path relative{std::string(name)};
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return refuse(error, "absolute paths are refused");
    for (const fs::path& part : relative)
        if (part == "..") return refuse(error, "\"..\" is refused in paths");

    std::error_code ec;
    fs::create_directories(root, ec);
    const fs::path base = fs::canonical(root, ec);
    if (ec) return refuse(error, "file folder unavailable: " + root.string());

    const fs::path candidate = (base / relative).lexically_normal();
    const fs::path file_name = candidate.filename();
    if (file_name.empty() || file_name == "." || candidate == base)
        return refuse(error, "path names no file");
    const fs::path parent = fs::canonical(candidate.parent_path(), ec);
    if (ec) return refuse(error, "folder does not exist");
    if (!inside(parent, base)) return refuse(error, "path leads out of the file folder");
    if (!fs::is_directory(parent, ec)) return refuse(error, "folder does not exist");

    fs::path resolved = parent / file_name;
    const fs::file_status link_status = fs::symlink_status(resolved, ec);
    if (ec || !fs::exists(link_status)) {
        if (use == PathUse::Read) return refuse(error, "no such file");
        *out = resolved;
        return true;
    }
    if (fs::is_symlink(link_status)) {
        const fs::path target = fs::canonical(resolved, ec);
        if (ec) return refuse(error, "path is a dangling symbolic link");
        if (!inside(target, base)) return refuse(error, "path leads out of the file folder");
        resolved = target;
    }
    if (!fs::is_regular_file(fs::status(resolved, ec)) || ec) return refuse(error, "not a regular file");
    *out = resolved;
    return true;
}

bool clear_temporary_name(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return true;
    if (!fs::is_symlink(status) && !fs::is_regular_file(status)) return false;
    return fs::remove(path, ec) && !ec;
}

} // namespace tovaquarn::platform
