// Cartridge selection (path, name and size) and the sidecar lookup of the last chosen image.
#include "launcher/launcher_model_media.h"

#include "launcher/launcher_text.h"
#include "platform/executable_path.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace tovaquarn {
namespace {

// The first line of a file (at most 1,024 bytes) with trailing line ends removed; empty when it does not open.
std::string first_line(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    char line[1025] = {};
    in.read(line, 1024);
    std::string text(line, static_cast<size_t>(in.gcount()));
    const size_t end = text.find('\n');
    if (end != std::string::npos) text.resize(end);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

} // namespace

bool lm_file_readable(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

void launcher_model_set_rom(LauncherModel* model, const char* path) {
    if (model == nullptr) return;
    model->job_error_text[0] = '\0';
    const bool chosen = path != nullptr && path[0] != '\0';
    model->media_chosen = chosen ? 1 : 0;
    launcher_copy_text(model->rom_path, chosen ? path : "");
    model->rom_sha1_hex[0] = '\0';
    model->patched_rom_path[0] = '\0';
    model->patched_rom_sha1[0] = '\0';
    const char* name = model->rom_path;
    for (const char* p = model->rom_path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    launcher_copy_text(model->rom_display_name, chosen ? name : "(none)");
    model->rom_size_text[0] = '\0';
    model->crc_ok = model->sha256_ok = model->sha1_ok = 0;
    if (chosen) {
        std::ifstream in(model->rom_path, std::ios::binary | std::ios::ate);
        const long size = in ? static_cast<long>(in.tellg()) : -1;
        if (size > 0) {
            std::snprintf(model->rom_size_text, sizeof model->rom_size_text, "%.2f MB (%ld Mbit)",
                          static_cast<double>(size) / 1048576.0, size >> 17);
        }
    }
    if (model->rom_size_text[0] == '\0') launcher_copy_text(model->rom_size_text, "--");
    if (model->disc_count <= 0) model->disc_selected = -1;
}

const char* launcher_model_rom_path(const LauncherModel* model) {
    return model != nullptr ? model->rom_path : "";
}

bool lm_try_cached_rom_name(const char* name, char* out, size_t out_size) {
    if (name == nullptr || name[0] == '\0' || out == nullptr || out_size == 0) return false;
    std::string candidates[2] = {name, {}};
    const std::string exe_dir = platform::executable_directory();
    const bool plain_name = std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr;
    if (!exe_dir.empty() && plain_name) candidates[1] = exe_dir + "/" + name;
    for (const std::string& candidate : candidates) {
        if (candidate.empty()) continue;
        const std::string cached = first_line(candidate);
        if (!cached.empty() && lm_file_readable(cached.c_str())) {
            launcher_copy_text(out, out_size, cached.c_str());
            return true;
        }
    }
    return false;
}

} // namespace tovaquarn
