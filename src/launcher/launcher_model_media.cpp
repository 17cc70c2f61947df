// Game image selection with its size text and hash checks, the (empty) disc-set queries, and the sidecar
// files "rom.cfg", "disc.cfg", "bios.cfg" and the cartridge cache.
#include "launcher/launcher_model_media.h"

#include "launcher/launcher_text.h"
#include "launcher/stores/replace_file.h"
#include "launcher/stores/rom_hashes.h"
#include "platform/executable_path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tovaquarn {
namespace {

// Signature of the cartridge-image container of the Kesto family, whose 16-byte header is not hashed.
constexpr uint8_t kKestoImageSignature[4] = {'K', 'S', 'T', 0x1A};
constexpr size_t kMaxSidecarPath = 1100;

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

const char* file_name_part(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

bool ends_with_ci(const char* text, const char* suffix) {
    const size_t n = std::strlen(text), k = std::strlen(suffix);
    return n >= k && launcher_text_equal_ci(text + (n - k), suffix);
}

bool has_sha1_list(const LauncherModel& m) {
    return m.rom_sha1_count > 0 && m.rom_sha1_list != nullptr;
}
bool has_sha256_list(const LauncherModel& m) {
    return m.rom_sha256_count > 0 && m.rom_sha256_list != nullptr;
}

// Bytes of the image header that the checks skip (a Kesto container header or a 512-byte copier header).
size_t hashed_header_size(const std::vector<uint8_t>& image) {
    const size_t size = image.size();
    const bool kesto = size >= 4 && std::memcmp(image.data(), kKestoImageSignature, 4) == 0;
    if (kesto && (size >= 17 || size % 1024 == 512)) return 16;
    if (size % 1024 == 512) return 512;
    return 0;
}

// Step 5 of selecting an image: reads it whole and sets the three check results (and the SHA-1 text).
void check_image(LauncherModel* m) {
    std::vector<uint8_t> image;
    std::error_code ec;
    const auto size = std::filesystem::file_size(m->rom_path, ec);
    if (ec || size > static_cast<uintmax_t>(kMaxHashedImageBytes) || !lm_read_whole_file(m->rom_path, &image)) return;
    const size_t skip = std::min(hashed_header_size(image), image.size());
    const uint8_t* data = image.data() + skip;
    const size_t n = image.size() - skip;
    m->crc_ok = m->rom_crc32_set && quarnui_crc32_compute(data, n) == m->rom_crc32 ? 1 : 0;
    if (has_sha256_list(*m)) {
        uint8_t digest[32];
        quarnui_sha256_compute(data, n, digest);
        for (int i = 0; i < m->rom_sha256_count; ++i)
            if (std::memcmp(m->rom_sha256_list[i], digest, 32) == 0) m->sha256_ok = 1;
    }
    if (has_sha1_list(*m)) {
        uint8_t digest[20];
        quarnui_sha1_compute(data, n, digest);
        quarnui_sha1_hex(digest, m->rom_sha1_hex);
        for (int i = 0; i < m->rom_sha1_count; ++i) {
            const char* want = m->rom_sha1_list[i];
            if (want != nullptr && strnlen(want, 41) == 40 && launcher_text_equal_ci(want, m->rom_sha1_hex))
                m->sha1_ok = 1;
        }
    }
}

void refuse(LauncherModel* m, const char* text) {
    launcher_copy_text(m->job_error_text, text);
    launcher_copy_text(m->media_error, text);
}

// The folders sidecars go to: the override alone, or the current folder (empty text), the executable's
// folder and the built executable's folder.
std::vector<std::string> sidecar_dirs(const LauncherModel& m) {
    if (m.sidecar_dir_override[0] != '\0') return {m.sidecar_dir_override};
    std::vector<std::string> dirs = {""};
    const std::string exe = platform::executable_directory();
    if (!exe.empty()) dirs.push_back(exe);
    const char* built = m.built_exe_path;
    const char* name = file_name_part(built);
    const size_t dir_len = static_cast<size_t>(name - built);
    if (built[0] != '\0' && dir_len > 0 && dir_len < 1024) dirs.emplace_back(built, dir_len);
    return dirs;
}

} // namespace

bool lm_file_readable(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

std::string lm_absolute_path(const char* path) {
    if (path == nullptr || path[0] == '\0') return {};
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(path, ec);
    if (ec) return {};
    return abs.lexically_normal().string();
}

bool lm_same_file(const char* a, const char* b) {
    if (a == nullptr || b == nullptr || a[0] == '\0' || b[0] == '\0') return false;
    if (std::strcmp(a, b) == 0) return true;
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool lm_read_whole_file(const char* path, std::vector<uint8_t>* out) {
    if (path == nullptr || out == nullptr) return false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out->assign(static_cast<size_t>(size), 0);
    in.seekg(0);
    if (size > 0) in.read(reinterpret_cast<char*>(out->data()), size);
    return static_cast<bool>(in) && in.gcount() == size;
}

std::string lm_path_stem(const char* path) {
    if (path == nullptr) return {};
    std::string name = file_name_part(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) name.resize(dot);
    if (name.size() > 127) name.resize(127);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

bool lm_same_cache_name(const char* a, const char* b) {
    if (a == nullptr || b == nullptr || a[0] == '\0' || b[0] == '\0') return false;
    return launcher_text_equal_ci(file_name_part(a), file_name_part(b));
}

void launcher_model_set_rom(LauncherModel* model, const char* path) {
    if (model == nullptr) return;
    LauncherModel* m = model;
    if (path != nullptr && std::strlen(path) >= 4 && ends_with_ci(path, ".sbi")) {
        // No SBI resolver is configured in this build, so an SBI file is never an image.
        refuse(m, kMediaTextSbiFirst);
        return;
    }
    m->job_error_text[0] = '\0';
    m->media_error[0] = '\0';
    const bool chosen = path != nullptr && path[0] != '\0';
    m->media_chosen = chosen ? 1 : 0;
    launcher_copy_text(m->rom_path, chosen ? path : "");
    m->rom_sha1_hex[0] = '\0';
    m->patched_rom_path[0] = '\0';
    m->patched_rom_sha1[0] = '\0';
    launcher_copy_text(m->rom_display_name, chosen ? file_name_part(m->rom_path) : "(none)");
    m->rom_size_text[0] = '\0';
    m->crc_ok = m->sha256_ok = m->sha1_ok = 0;
    const bool disc = m->profile != nullptr && m->profile->media_is_disc;
    if (chosen && lm_file_readable(m->rom_path)) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(m->rom_path, ec);
        if (!ec && size > 0) {
            const long bytes = static_cast<long>(size);
            std::snprintf(m->rom_size_text, sizeof m->rom_size_text, "%.2f MB (%ld Mbit)",
                          static_cast<double>(bytes) / 1048576.0, bytes >> 17);
        }
        if (!disc) check_image(m);
    }
    if (m->rom_size_text[0] == '\0') launcher_copy_text(m->rom_size_text, "--");
    // Disc set: this build has none, so there is no selected disc and no printed disc number.
    m->disc_selected = -1;
    m->settings.disc_number = 0;
    // Disc identity: without a host inspection the fallback accepts any chosen image.
    m->disc_verdict = disc && chosen ? 1 : 0;
    m->disc_compatible = 0;
    m->stream_audio_patch_offer = m->stream_audio_offered && m->stream_audio_patch_path != nullptr &&
                                          m->stream_audio_patch_path[0] != '\0' && chosen && m->crc_ok &&
                                          !m->stream_audio_patch_answered
                                      ? 1
                                      : 0;
}

const char* launcher_model_rom_path(const LauncherModel* model) {
    return model != nullptr ? model->rom_path : "";
}

const char* launcher_model_effective_rom_path(const LauncherModel* model) {
    if (model == nullptr) return "";
    return model->patched_rom_path[0] != '\0' ? model->patched_rom_path : model->rom_path;
}

bool lm_configured_checks_pass(const LauncherModel* model) {
    if (model == nullptr) return false;
    const LauncherModel& m = *model;
    if (m.rom_crc32_set && !m.crc_ok) return false;
    if (has_sha256_list(m) && !m.sha256_ok) return false;
    if (has_sha1_list(m) && !m.sha1_ok) return false;
    return true;
}

bool launcher_model_rom_verified(const LauncherModel* model) {
    if (model == nullptr || !model->media_chosen) return false;
    const bool any = model->rom_crc32_set || has_sha256_list(*model) || has_sha1_list(*model);
    return any && lm_configured_checks_pass(model);
}

void launcher_model_commit(LauncherModel* model, QuarnLauncherCSettings* settings) {
    if (model == nullptr) return;
    if (settings != nullptr) *settings = model->settings;
    lm_persist_cart_rom(model);
}

int launcher_model_disc_count(const LauncherModel* model) {
    return model != nullptr ? model->disc_count : 0;
}

int launcher_model_disc_selected(const LauncherModel* model) {
    if (model == nullptr || model->disc_count <= 0) return -1;
    return std::clamp(model->disc_selected, 0, model->disc_count - 1);
}

const char* launcher_model_disc_path(const LauncherModel* /*model*/, int /*index*/) {
    return "";
}

const char* launcher_model_disc_label(const LauncherModel* /*model*/, int /*index*/) {
    return "";
}

const char* launcher_model_disc_suggested_name(const LauncherModel* /*model*/, int /*index*/) {
    return "";
}

bool launcher_model_disc_ready(const LauncherModel* model, int index) {
    return model != nullptr && index >= 0 && index < model->disc_count &&
           lm_file_readable(launcher_model_disc_path(model, index));
}

int launcher_model_discs_ready_count(const LauncherModel* model) {
    int ready = 0;
    for (int i = 0; i < launcher_model_disc_count(model); ++i) ready += launcher_model_disc_ready(model, i) ? 1 : 0;
    return ready;
}

void launcher_model_select_disc(LauncherModel* model, int index) {
    if (model == nullptr || index < 0 || index >= model->disc_count || index == model->disc_selected) return;
    model->disc_selected = index;
    launcher_model_set_rom(model, launcher_model_disc_path(model, index));
}

void launcher_model_set_disc_path(LauncherModel* model, int index, const char* /*path*/) {
    // Without a disc list no index is in range; a disc list would store the path here and reselect it.
    if (model == nullptr || index < 0 || index >= model->disc_count) return;
}

int launcher_model_autofill_sibling_discs(LauncherModel* /*model*/) {
    return 0;
}

bool lm_write_sidecar_in_dir(const char* dir, const char* name, const char* text) {
    if (name == nullptr || name[0] == '\0') return false;
    std::string path;
    if (dir != nullptr && dir[0] != '\0') {
        path = dir;
        if (path.back() != '/' && path.back() != '\\') path += '/';
    }
    path += name;
    if (path.size() >= kMaxSidecarPath) return false;
    if (text == nullptr || text[0] == '\0') {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return !ec;
    }
    return replace_file(path, std::string(text) + "\n", nullptr);
}

void lm_persist_setup_sidecars(LauncherModel* model) {
    if (model == nullptr) return;
    LauncherModel& m = *model;
    const char* rom = m.rom_path[0] != '\0' ? m.rom_path : nullptr;
    const char* bios = m.bios_in_use && m.settings.bios_path[0] != '\0' ? m.settings.bios_path : nullptr;
    const char* disc = rom; // a set of fewer than two discs: the same text as "rom.cfg"
    for (const std::string& dir : sidecar_dirs(m)) {
        lm_write_sidecar_in_dir(dir.c_str(), "rom.cfg", rom);
        lm_write_sidecar_in_dir(dir.c_str(), "disc.cfg", disc);
        lm_write_sidecar_in_dir(dir.c_str(), "bios.cfg", bios);
    }
    if (m.setup.setup_image_fn != nullptr) m.setup.setup_image_fn(m.setup.setup_user, rom ? rom : "", bios ? bios : "");
}

bool lm_cache_candidate_path(const char* dir, const char* name, char* out, size_t out_size) {
    if (name == nullptr || name[0] == '\0' || out == nullptr || out_size == 0) return false;
    const bool separator = std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr;
    const bool drive = std::strlen(name) > 2 && name[1] == ':';
    std::string path = name;
    if (!separator && !drive && dir != nullptr && dir[0] != '\0') path = std::string(dir) + "/" + name;
    if (path.size() >= out_size) return false;
    launcher_copy_text(out, out_size, path.c_str());
    return true;
}

void lm_persist_cart_rom(LauncherModel* model) {
    if (model == nullptr) return;
    LauncherModel& m = *model;
    if (m.setup_wizard_offered || m.disc_count > 1) return;
    if (m.profile != nullptr && m.profile->media_is_disc) return;
    if (!lm_file_readable(m.rom_path) || !lm_configured_checks_pass(&m)) return;
    const std::string abs = lm_absolute_path(m.rom_path);
    if (abs.empty() || abs.size() >= 1024) return;
    const char* name = m.rom_sidecar_name != nullptr && m.rom_sidecar_name[0] != '\0' ? m.rom_sidecar_name : "rom.cfg";
    const std::vector<std::string> dirs = m.sidecar_dir_override[0] != '\0'
                                              ? std::vector<std::string>{m.sidecar_dir_override}
                                              : std::vector<std::string>{"", platform::executable_directory()};
    std::string previous;
    for (const std::string& dir : dirs) {
        char path[1100];
        if (!lm_cache_candidate_path(dir.c_str(), name, path, sizeof path) || previous == path) continue;
        replace_file(path, abs + "\n", nullptr);
        previous = path;
    }
}

bool lm_try_cached_rom_name(const char* sidecar_dir, const char* name, char* out, size_t out_size) {
    if (name == nullptr || name[0] == '\0' || out == nullptr || out_size == 0) return false;
    const std::vector<std::string> dirs =
        sidecar_dir != nullptr && sidecar_dir[0] != '\0'
            ? std::vector<std::string>{sidecar_dir}
            : std::vector<std::string>{"", platform::executable_directory()};
    for (const std::string& dir : dirs) {
        char candidate[1100];
        if (!lm_cache_candidate_path(dir.c_str(), name, candidate, sizeof candidate)) continue;
        const std::string cached = first_line(candidate);
        if (!cached.empty() && lm_file_readable(cached.c_str())) {
            launcher_copy_text(out, out_size, cached.c_str());
            return true;
        }
    }
    return false;
}

} // namespace tovaquarn
