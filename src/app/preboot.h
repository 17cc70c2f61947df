// The launcher pre-boot step between the program entry and start-up, and its seam to the launcher window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/launcher_seam.h"
#include "app/run_options.h"

namespace tovaquarn {

// The persisted options the pre-boot hands to the launcher and reads back after Play (the launcher's
// settings record, the fields the pre-boot touches; texts without their fixed capacities).
struct LauncherChoices {
    int32_t output_method = 0;
    int32_t window_scale = 0;
    int32_t fullscreen = 0;
    int32_t linear_filtering = 0;
    int32_t widescreen = 0;
    int32_t enable_audio = 0;
    int32_t audio_freq = 0; // Hz
    int32_t volume = 0;     // percent
    int32_t source_p1 = 0;
    int32_t skip_launcher = 0;
    int32_t display_aspect = 0;
    int32_t screen_kind = 0;
    std::string bios_path; // at most 511 characters
    int32_t adaptive_view = 0;
    float gyro_sensitivity = 0.0f;
    int32_t sharp_filter = 0;
    int32_t affine_filter = 0;
    std::string solar_zip;     // at most 15 characters
    std::string solar_country; // at most 7 characters
    int32_t solar_manual = 0;
    int32_t solar_manual_step = 0;
    int32_t solar_full_sun = 0;
    int32_t assist_tools = 0;
    int32_t fast_forward_multiplier = 0;
    std::array<int32_t, 8> assist_keys{};
    std::array<int32_t, 8> assist_pads{};
    int32_t rom_patch_enabled = 0;
    std::string rom_patch_path;    // at most 511 characters
    std::string rom_source_path;   // the unpatched image the user chose (the launcher's)
    std::string patched_rom_sha1;  // 40 hexadecimal digits with a patch, else empty
    std::string patched_rom_crc32; // 8 lower-case hexadecimal digits with a patch, else empty
};

// What the launcher is told of the game and the host (the launcher's config record, the fields set here).
struct LauncherOffer {
    std::string title;
    std::string region;
    std::vector<std::string> accepted_rom_sha1; // empty or one digest
    int32_t widescreen_offered = 0;
    int32_t players = 1;
    std::string save_path;
    std::string system_name = "TOVA";
    std::string system_id = "tova";
    std::string config_ini_path;
    std::string keybinds_ini_path;
    int32_t screen_kind_offered = 1;
    int32_t bios_panel_offered = 1;
    std::string media_label = "ROM";
    std::string boxart_path;
    std::vector<std::string> aspect_labels;
    int32_t aspect_offered = 0;
    int32_t solar_present = 0;
    int32_t adaptive_view_offered = 0;
    int (*bios_verify)(const char* path, tovaquarn_seam::SeamBiosVerify* result) = nullptr;
    int32_t gyro_offered = 0, sharp_filter_offered = 0, affine_filter_offered = 0;
    int32_t assist_offered = 0;
    std::string assist_help;
    std::vector<std::string> assist_labels;
    int32_t assist_count = 0;
    std::array<int32_t, 8> assist_default_keys{};
    std::array<int32_t, 8> assist_default_pads{};
    int32_t fast_forward_min = 2, fast_forward_max = 10;
    int32_t rom_patch_available = 0;
    std::string rom_patch_note;
    std::string rom_patch_cache_dir;
    std::string patched_rom_sha1_expected;
};

// The launcher window: (title, settings in/out, offer, program folder, initial cartridge path, chosen
// cartridge out) -> 0 Play, 1 quit, 2 unavailable, 3 restart requested.
using LauncherEntry = std::function<int(const std::string& title, LauncherChoices& settings,
                                        const LauncherOffer& offer, const std::string& program_dir,
                                        const std::string& initial_rom, std::string& chosen_rom)>;

// Installs the launcher window the pre-boot calls; an empty entry restores the default, which reports the
// launcher unavailable (this build has no launcher window of its own).
void set_launcher_entry(LauncherEntry entry);

// The pre-boot step: removes "--launcher" and "--no-launcher" from `args` (element 0 kept), decides whether
// the launcher runs, runs it and, after Play, rewrites config.ini, rom.cfg and bios.cfg and appends the
// chosen cartridge, firmware and settings as options; a saved skip appends the settings only. Returns 1
// when the user quit (the process ends with exit code 0), else 0.
int tovaquarn_launcher_preboot(std::vector<std::string>& args, const RunOptions& options);
// The game's pre-boot hook: forwards to tovaquarn_launcher_preboot.
int game_launcher_preboot(std::vector<std::string>& args, const RunOptions& options);

} // namespace tovaquarn
