// ROM patching in the launcher model: fills the preparation's input from the model and keeps its result.
#include "launcher/launcher_model_patch.h"

#include "launcher/launcher_model_media.h"
#include "launcher/launcher_text.h"
#include "launcher/stores/patch_prepare.h"

#include <cstdio>

namespace tovaquarn {
namespace {

void forget_prepared(LauncherModel* m) {
    m->patched_rom_path[0] = '\0';
    m->patched_rom_sha1[0] = '\0';
}

} // namespace

void launcher_model_set_rom_patch(LauncherModel* model, const char* path) {
    if (model == nullptr || !model->rom_patch_offered) return;
    launcher_copy_text(model->settings.rom_patch_path, path);
    forget_prepared(model);
    model->patch_status[0] = '\0';
    model->settings.rom_patch_enabled = model->settings.rom_patch_path[0] != '\0' ? 1 : 0;
}

void launcher_model_clear_rom_patch(LauncherModel* model) {
    if (model == nullptr) return;
    QuarnLauncherCSettings& s = model->settings;
    s.rom_patch_enabled = 0;
    s.rom_patch_path[0] = '\0';
    s.patch_source_path[0] = '\0';
    s.patch_sha1[0] = '\0';
    s.patch_crc32[0] = '\0';
    forget_prepared(model);
    model->patch_status[0] = '\0';
}

void launcher_model_toggle_rom_patch(LauncherModel* model) {
    if (model == nullptr || !model->rom_patch_offered) return;
    QuarnLauncherCSettings& s = model->settings;
    if (s.rom_patch_path[0] != '\0') {
        s.rom_patch_enabled = s.rom_patch_enabled ? 0 : 1;
        forget_prepared(model);
    } else {
        s.rom_patch_enabled = 0;
        launcher_copy_text(model->patch_status, kPatchStatusSelectFirst);
    }
}

int launcher_model_prepare_rom_patch(LauncherModel* model) {
    if (model == nullptr) return 1;
    LauncherModel& m = *model;
    QuarnLauncherCSettings& s = m.settings;
    if (!m.rom_patch_offered || !s.rom_patch_enabled) {
        forget_prepared(&m);
        launcher_copy_text(s.patch_source_path, m.rom_path);
        s.patch_sha1[0] = '\0';
        s.patch_crc32[0] = '\0';
        return 1;
    }
    PatchPrepareInput input;
    input.source_verified = launcher_model_rom_verified(&m) && m.rom_sha1_hex[0] != '\0';
    input.rom_path = m.rom_path;
    input.rom_sha1_hex = m.rom_sha1_hex;
    input.patch_path = s.rom_patch_path;
    input.cache_dir = m.patch_cache_dir != nullptr ? m.patch_cache_dir : "";
    input.expected_patched_sha1 = m.expected_patched_sha1 != nullptr ? m.expected_patched_sha1 : "";
    const PatchPrepareResult result = prepare_patched_rom(input);
    launcher_copy_text(m.patch_status, result.status.c_str());
    if (!result.patched_crc32.empty()) launcher_copy_text(s.patch_crc32, result.patched_crc32.c_str());
    if (!result.ok) {
        if (!result.detail.empty()) std::fprintf(stderr, "launcher: %s (%s)\n", result.status.c_str(), result.detail.c_str());
        return 0;
    }
    launcher_copy_text(m.patched_rom_path, result.patched_path.c_str());
    launcher_copy_text(m.patched_rom_sha1, result.patched_sha1.c_str());
    launcher_copy_text(s.patch_sha1, result.patched_sha1.c_str());
    launcher_copy_text(s.patch_source_path, m.rom_path);
    return 1;
}

} // namespace tovaquarn
