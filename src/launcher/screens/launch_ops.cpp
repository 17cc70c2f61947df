// Choosing, checking and launching the game file from the launcher model.
#include "launcher/screens/launch_ops.h"

#include "launcher/launcher_model_media.h"
#include "launcher/launcher_text.h"
#include "launcher/stores/patch_prepare.h"
#include "launcher/stores/rom_hashes.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace tovaquarn {
namespace {

constexpr long kMaxHashedBytes = 64L << 20;

bool read_small_file(const char* path, std::vector<unsigned char>* out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxHashedBytes) return false;
    out->resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out->data()), size);
    return static_cast<bool>(in);
}

} // namespace

void launcher_model_check_rom(LauncherModel* model) {
    if (model == nullptr) return;
    model->crc_ok = model->sha1_ok = model->sha256_ok = 0;
    model->rom_sha1_hex[0] = '\0';
    std::vector<unsigned char> bytes;
    if (!model->media_chosen || !read_small_file(model->rom_path, &bytes)) return;
    uint8_t digest[20];
    quarnui_sha1_compute(bytes.data(), bytes.size(), digest);
    quarnui_sha1_hex(digest, model->rom_sha1_hex);
    for (int i = 0; i < model->rom_sha1_count && model->rom_sha1_list != nullptr; ++i) {
        if (launcher_text_equal_ci(model->rom_sha1_list[i], model->rom_sha1_hex)) model->sha1_ok = 1;
    }
    if (model->rom_crc32_set) model->crc_ok = quarnui_crc32_compute(bytes.data(), bytes.size()) == model->rom_crc32;
}

void launcher_model_choose_rom(LauncherModel* model, const char* path) {
    if (model == nullptr) return;
    launcher_model_set_rom(model, path);
    model->media_error[0] = '\0';
    launcher_model_check_rom(model);
}

bool launcher_model_rom_verified(const LauncherModel* model) {
    if (model == nullptr || !model->media_chosen) return false;
    const bool sha1 = model->rom_sha1_count > 0 && model->rom_sha1_list != nullptr;
    const bool crc = model->rom_crc32_set != 0;
    const bool sha256 = model->rom_sha256_count > 0 && model->rom_sha256_list != nullptr;
    if (!sha1 && !crc && !sha256) return false;
    // SHA-256 lists cannot be checked by this build's hash set, so they never verify.
    return (!sha1 || model->sha1_ok) && (!crc || model->crc_ok) && !sha256;
}

bool launcher_model_can_launch(const LauncherModel* model) {
    return model != nullptr && model->media_chosen && model->rom_path[0] != '\0' &&
           std::strcmp(model->rom_size_text, "--") != 0 && lm_file_readable(model->rom_path);
}

const char* launcher_model_effective_rom_path(const LauncherModel* model) {
    if (model == nullptr) return "";
    return model->patched_rom_path[0] != '\0' ? model->patched_rom_path : model->rom_path;
}

bool launcher_model_prepare_rom_patch(LauncherModel* model) {
    if (model == nullptr) return false;
    model->patched_rom_path[0] = '\0';
    if (!model->rom_patch_offered || !model->settings.rom_patch_enabled) return true;
    PatchPrepareInput input;
    input.source_verified = launcher_model_rom_verified(model);
    input.rom_path = model->rom_path;
    input.rom_sha1_hex = model->rom_sha1_hex;
    input.patch_path = model->settings.rom_patch_path;
    input.cache_dir = model->patch_cache_dir != nullptr ? model->patch_cache_dir : "";
    input.expected_patched_sha1 = model->expected_patched_sha1 != nullptr ? model->expected_patched_sha1 : "";
    const PatchPrepareResult result = prepare_patched_rom(input);
    launcher_copy_text(model->patch_status, result.status.c_str());
    if (!result.ok) return false;
    launcher_copy_text(model->patched_rom_path, result.patched_path.c_str());
    launcher_copy_text(model->patched_rom_sha1, result.patched_sha1.c_str());
    launcher_copy_text(model->settings.patch_source_path, model->rom_path);
    launcher_copy_text(model->settings.patch_sha1, result.patched_sha1.c_str());
    launcher_copy_text(model->settings.patch_crc32, result.patched_crc32.c_str());
    return true;
}

void launcher_model_request_skip_toggle(LauncherModel* model) {
    if (model == nullptr) return;
    if (model->settings.skip_launcher) {
        model->settings.skip_launcher = 0;
    } else {
        model->skip_prompt_open = 1;
    }
}

void launcher_model_skip_confirm(LauncherModel* model) {
    if (model == nullptr) return;
    model->settings.skip_launcher = 1;
    model->skip_prompt_open = 0;
}

void launcher_model_skip_cancel(LauncherModel* model) {
    if (model != nullptr) model->skip_prompt_open = 0;
}

} // namespace tovaquarn
