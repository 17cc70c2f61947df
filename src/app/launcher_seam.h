// The launcher settings seam: config.ini's [Launcher] and [Solar] sections, a path from the per-game TOML
// file, the firmware check for the launcher, and the saved settings turned into command-line options.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_options.h"

namespace tovaquarn_seam {

// Screen-kind tokens indexed by `SeamConfig::screen`.
inline constexpr std::array<std::string_view, 5> kScreenTokens = {"raw", "unlit", "frontlit", "backlit",
                                                                  "classic"};
// The [Solar] keys the seam writes itself.
inline constexpr std::array<std::string_view, 5> kOwned = {"zip", "country", "source", "manual_step",
                                                           "full_sun"};

// config.ini's [Launcher] section; the initial values are what a missing key means.
struct SeamConfig {
    int32_t scale = 3;         // window scale, 1..8
    int32_t fullscreen = 0;    // 0 windowed, 1 borderless, 2 exclusive
    int32_t linear_filter = 0;
    int32_t sharp_filter = -1;  // -1: not set (the build's default applies)
    int32_t affine_filter = -1; // -1: not set
    int32_t screen = 0;         // index into kScreenTokens
    int32_t volume = 100;       // percent
    int32_t skip_launcher = 0;
    int32_t widescreen = 0;
    int32_t aspect_index = 0;
    int32_t adaptive_view = 0;
    int32_t netplay_view = 0;
    float gyro_sensitivity = 1.0f; // 0.25..4.0
    int32_t assist_tools = -1;     // -1: not set
    int32_t assist_fast_forward_multiplier = 0;
    int32_t assist_rewind_key = 30;
    int32_t assist_fast_key = 31;
    int32_t assist_rewind_pad = 109;
    int32_t assist_fast_pad = 111;
    int32_t rom_patch_enabled = 0;
    std::string rom_patch_path;
};

// config.ini's [Solar] section.
struct SeamSolar {
    std::string zip;
    std::string country = "us";
    int32_t manual = 0; // "source = manual"
    int32_t manual_step = 0;
    int32_t full_sun = 900;
};

// The result of one firmware check, laid out as the launcher's verification record.
struct SeamBiosVerify {
    int32_t verified = 0;
    int32_t note_flag = 0;
    char message[160] = {};
    int32_t needs_rebuild = 0;
};

// Reads [Launcher] over `config`, then enforces the ranges; an unopenable file leaves it exactly as it was.
void seam_config_load(const std::string& path, SeamConfig& config);
// Rewrites the file with a new [Launcher] section at its end (other sections kept in order). The file is
// replaced through "<path>.tmp" and a rename; false when it could not be written (the old file stays).
bool seam_config_save(const std::string& path, const SeamConfig& config);
// Reads [Solar] over `solar`; a missing file leaves it unchanged. Nothing is clamped.
void seam_solar_load(const std::string& path, SeamSolar& solar);
// Rewrites the file with a new [Solar] section at its end, keeping the section's keys not in kOwned.
bool seam_solar_save(const std::string& path, const SeamSolar& solar);
// The double-quoted value of `key` in [section] of a TOML file as a path (relative values taken from the
// file's folder); empty when any of them is missing.
std::string toml_path_value(const std::string& toml_file, const std::string& section, const std::string& key);
// Checks the firmware dump at `path` against the retail digest and fills *result; 0 only for a null result.
int verify_retail_tova_bios(const char* path, SeamBiosVerify* result);
// Appends the saved settings as command-line options.
void seam_append_setting_args(std::vector<std::string>& args, const SeamConfig& config,
                              const tovaquarn::RunOptions& options);

// Writes `text` to "<path>.tmp", syncs it and renames it over `path`; the temporary file is removed on a
// failure and the old file stays. Used for config.ini, rom.cfg and bios.cfg.
bool replace_text_file(const std::string& path, const std::string& text);

} // namespace tovaquarn_seam
