// The pre-boot step: the launcher decision, the launcher's records from the settings files, and after Play
// the rewritten settings files and the options appended to the argument list.
#include "app/preboot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace tovaquarn {
namespace fs = std::filesystem;
namespace {

// Arguments that mark an automated run, which never shows the launcher.
constexpr std::array<std::string_view, 10> kAutomatedRunArgs = {
    "--tcp",       "--steps",      "--frames", "--dump-bmp", "--dump-png",
    "--no-window", "--load-state", "--rom",    "--help",     "-h"};

constexpr std::array<int32_t, 8> kAssistDefaultKeys = {30, 31, 0, 0, 0, 0, 0, 0};
constexpr std::array<int32_t, 8> kAssistDefaultPads = {109, 111, 0, 0, 0, 0, 0, 0};
constexpr const char* kAssistHelp = "Rewind returns to a recent point kept in memory. Fast-forward runs without "
                                    "the normal frame limiter. Keyboard and controller controls can be changed "
                                    "below.";

LauncherEntry& launcher_entry() {
    static LauncherEntry entry;
    return entry;
}

std::string text_of(const char* text) {
    return text != nullptr ? text : "";
}

bool is_absolute(const fs::path& path) {
    return path.is_absolute() || (path.has_root_name() && path.has_root_directory());
}

std::string resolve_config_file(const fs::path& program_dir, const char* override_name, const char* name) {
    const fs::path chosen = override_name != nullptr && override_name[0] != '\0' ? override_name : name;
    return is_absolute(chosen) ? chosen.string() : (program_dir / chosen).string();
}

std::string resolve_cache_entry(const std::string& entry, const std::string& cache_file) {
    if (entry.empty()) return {};
    const fs::path path = is_absolute(entry) ? fs::path(entry) : fs::path(cache_file).parent_path() / entry;
    std::error_code ec;
    if (!fs::exists(path, ec) || ec) return {};
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal().string() : canonical.string();
}

std::string resolve_toml_entry(const std::string& value, const fs::path& toml_file) {
    if (value.empty()) return {};
    const fs::path path = value;
    return (is_absolute(path) ? path : toml_file.parent_path() / path).lexically_normal().string();
}

// The first line of a path cache, trailing blanks and line ends removed; empty when missing.
std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    const size_t last = line.find_last_not_of("\t\n\r ");
    return last == std::string::npos ? std::string() : line.substr(0, last + 1);
}

bool exists_any(const fs::path& path) {
    std::error_code ec;
    const bool found = fs::exists(path, ec);
    return found && !ec;
}

std::string cut(const std::string& text, size_t capacity) {
    return text.size() < capacity ? text : text.substr(0, capacity - 1);
}

} // namespace

void set_launcher_entry(LauncherEntry entry) {
    launcher_entry() = std::move(entry);
}

int tovaquarn_launcher_preboot(std::vector<std::string>& args, const RunOptions& options) {
    using namespace tovaquarn_seam;
    // 1-3: the decision.
    bool forced = false, refused = false, automated = false;
    std::vector<std::string> kept;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0 && args[i] == "--launcher") {
            forced = true;
            continue;
        }
        if (i > 0 && args[i] == "--no-launcher") {
            refused = true;
            continue;
        }
        if (i > 0 && std::find(kAutomatedRunArgs.begin(), kAutomatedRunArgs.end(), args[i]) != kAutomatedRunArgs.end())
            automated = true;
        kept.push_back(args[i]);
    }
    args = std::move(kept);
    const char* refusal = std::getenv("TOVAQUARN_NO_LAUNCHER");
    if (refusal != nullptr && refusal[0] != '\0' && refusal[0] != '0') refused = true;
    if (automated || (refused && !forced)) return 0;
    if (options.netplay_host && options.netplay_match_active) return 0;

    // 4-7: the settings files and the saved skip.
    fs::path program_dir = ".";
    if (!args.empty() && !args[0].empty() && fs::path(args[0]).has_parent_path())
        program_dir = fs::path(args[0]).parent_path();
    const std::string config_ini = resolve_config_file(program_dir, options.config_ini_override, "config.ini");
    const std::string keybinds_ini = resolve_config_file(program_dir, options.keybinds_ini_override, "keybinds.ini");
    SeamConfig config;
    seam_config_load(config_ini, config);
    if (config.sharp_filter < 0) config.sharp_filter = options.sharp_filter_default;
    if (config.affine_filter < 0) config.affine_filter = options.affine_filter_default;
    if (config.assist_tools < 0) config.assist_tools = options.assist_tools_default ? 1 : 0;
    if (config.assist_fast_forward_multiplier < 2 || config.assist_fast_forward_multiplier > 10)
        config.assist_fast_forward_multiplier = std::clamp<int32_t>(options.fast_forward_multiplier_default, 2, 10);
    SeamSolar solar;
    if (options.solar_forced) seam_solar_load(config_ini, solar);
    if (config.skip_launcher != 0 && !forced && !(options.rom_patch_supported && config.rom_patch_enabled != 0)) {
        seam_append_setting_args(args, config, options);
        return 0;
    }

    // 8-9: the initial cartridge and firmware paths.
    const std::string rom_cfg = resolve_config_file(program_dir, options.rom_cfg_override, "rom.cfg");
    const std::string bios_cfg = resolve_config_file(program_dir, options.bios_cfg_override, "bios.cfg");
    std::string initial_rom = resolve_cache_entry(first_line(rom_cfg), rom_cfg);
    std::string initial_bios = resolve_cache_entry(first_line(bios_cfg), bios_cfg);
    const std::string toml_name = text_of(options.config_file);
    // A build without its own expected digest checks the cartridge against the game file's [rom] sha1,
    // the digest the game itself will demand, so the launcher's verdict agrees with the start-up check.
    std::string toml_rom_sha1;
    if (!toml_name.empty()) {
        for (const fs::path& candidate : {fs::path(toml_name), fs::path(program_dir.string() + "/" + toml_name),
                                          program_dir.parent_path() / toml_name}) {
            if (!exists_any(candidate)) continue;
            if (initial_rom.empty())
                initial_rom = resolve_toml_entry(toml_path_value(candidate.string(), "rom", "path"), candidate);
            if (initial_bios.empty())
                initial_bios = resolve_toml_entry(toml_path_value(candidate.string(), "bios", "path"), candidate);
            toml_rom_sha1 = toml_path_value(candidate.string(), "rom", "sha1");
            break;
        }
    }

    // 10: the settings record.
    LauncherChoices choices;
    choices.output_method = 2;
    choices.window_scale = config.scale;
    choices.fullscreen = config.fullscreen;
    choices.linear_filtering = config.linear_filter;
    choices.widescreen = config.widescreen;
    choices.enable_audio = 1;
    choices.audio_freq = 32768;
    choices.volume = config.volume;
    choices.source_p1 = 1;
    choices.skip_launcher = config.skip_launcher;
    choices.display_aspect = config.aspect_index;
    choices.screen_kind = config.screen;
    choices.bios_path = cut(initial_bios, 512);
    choices.adaptive_view = config.adaptive_view;
    choices.gyro_sensitivity = config.gyro_sensitivity;
    choices.sharp_filter = config.sharp_filter != 0 ? 1 : 0;
    choices.affine_filter = config.affine_filter != 0 ? 1 : 0;
    if (options.solar_forced) {
        choices.solar_zip = cut(solar.zip, 16);
        choices.solar_country = cut(solar.country, 8);
        choices.solar_manual = solar.manual;
        choices.solar_manual_step = solar.manual_step;
        choices.solar_full_sun = solar.full_sun;
    }
    choices.assist_tools = config.assist_tools;
    choices.fast_forward_multiplier = config.assist_fast_forward_multiplier;
    choices.assist_keys[0] = config.assist_rewind_key;
    choices.assist_keys[1] = config.assist_fast_key;
    choices.assist_pads[0] = config.assist_rewind_pad;
    choices.assist_pads[1] = config.assist_fast_pad;
    choices.rom_patch_enabled = config.rom_patch_enabled;
    choices.rom_patch_path = cut(config.rom_patch_path, 512);

    // 11-12: the patch cache and the offer.
    std::string patch_dir;
    if (options.rom_patch_supported) {
        const fs::path dir = program_dir / "mods" / "rom-patches";
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec)
            std::fprintf(stderr, "[tovaquarn:launcher] patch cache unavailable: %s\n", ec.message().c_str());
        else
            patch_dir = dir.string();
    }
    LauncherOffer offer;
    offer.title = options.game_title != nullptr ? options.game_title : "Tova cartridge";
    offer.region = text_of(options.region);
    std::string accepted = options.accepted_rom_sha1_override != nullptr ? options.accepted_rom_sha1_override
                                                                         : text_of(options.expected_rom_sha1);
    if (accepted.empty()) accepted = toml_rom_sha1;
    if (!accepted.empty()) offer.accepted_rom_sha1 = {accepted};
    offer.widescreen_offered = options.widescreen_offered && options.widescreen_width > 240 ? 1 : 0;
    if (options.default_save_path != nullptr && options.default_save_path[0] != '\0') {
        offer.save_path = options.default_save_path;
    } else if (!initial_rom.empty()) {
        offer.save_path = fs::path(initial_rom).replace_extension(".sav").string();
    }
    offer.config_ini_path = config_ini;
    offer.keybinds_ini_path = keybinds_ini;
    offer.boxart_path = text_of(options.boxart_path);
    if (options.widescreen_offered && options.aspect_count > 0 && options.aspect_labels != nullptr) {
        offer.aspect_labels.assign(options.aspect_labels, options.aspect_labels + options.aspect_count);
        offer.aspect_offered = 1;
        offer.widescreen_offered = 0;
    }
    offer.solar_present = options.solar_forced ? 1 : 0;
    offer.adaptive_view_offered =
        options.adaptive_view_offered && options.resize_view_capable && options.max_resize_width > 240 ? 1 : 0;
    offer.bios_verify = &verify_retail_tova_bios;
    offer.gyro_offered = options.gyro_offered ? 1 : 0;
    offer.sharp_filter_offered = options.sharp_filter_offered ? 1 : 0;
    offer.affine_filter_offered = options.affine_filter_offered ? 1 : 0;
    offer.assist_offered = options.assist_tools_offered ? 1 : 0;
    offer.assist_help = kAssistHelp;
    offer.assist_labels = {"Rewind", "Fast-forward"};
    offer.assist_count = options.assist_tools_offered ? 2 : 0;
    offer.assist_default_keys = kAssistDefaultKeys;
    offer.assist_default_pads = kAssistDefaultPads;
    offer.rom_patch_available = options.rom_patch_supported && !patch_dir.empty() ? 1 : 0;
    offer.rom_patch_note = text_of(options.rom_patch_note);
    offer.rom_patch_cache_dir = patch_dir;
    offer.patched_rom_sha1_expected = text_of(options.patched_rom_sha1_expected);

    // 13-14: the launcher.
    const std::string title = offer.title + " \xE2\x80\x94 Launcher";
    std::string chosen_rom;
    int result = 2;
    if (launcher_entry()) {
        result = launcher_entry()(title, choices, offer, program_dir.string(), initial_rom, chosen_rom);
    } else {
        std::fprintf(stderr,
                     "[tovaquarn:launcher] launcher unavailable in this build; starting with the given arguments\n");
    }
    if (result == 1) return 1;
    if (result != 0) return 0;
    chosen_rom = cut(chosen_rom, 1024);

    // 15-17: the choices back into the settings files.
    if (choices.window_scale >= 1) config.scale = choices.window_scale;
    config.fullscreen = static_cast<uint32_t>(choices.fullscreen) <= 2 ? choices.fullscreen : 0;
    config.linear_filter = choices.linear_filtering != 0 ? 1 : 0;
    config.sharp_filter = choices.sharp_filter != 0 ? 1 : 0;
    config.affine_filter = choices.affine_filter != 0 ? 1 : 0;
    config.skip_launcher = choices.skip_launcher != 0 ? 1 : 0;
    config.widescreen = choices.widescreen != 0 ? 1 : 0;
    config.adaptive_view = choices.adaptive_view != 0 ? 1 : 0;
    config.assist_tools = choices.assist_tools != 0 ? 1 : 0;
    config.rom_patch_enabled = choices.rom_patch_enabled != 0 ? 1 : 0;
    config.screen = static_cast<uint32_t>(choices.screen_kind) < 5 ? choices.screen_kind : 0;
    config.volume = choices.volume;
    config.aspect_index = options.aspect_count > 0 && choices.display_aspect >= 0 &&
                                  choices.display_aspect < options.aspect_count
                              ? choices.display_aspect
                              : 0;
    // A value that is not a number keeps the saved one.
    if (std::isfinite(choices.gyro_sensitivity))
        config.gyro_sensitivity = std::clamp(choices.gyro_sensitivity, 0.25f, 4.0f);
    config.assist_fast_forward_multiplier = std::clamp(choices.fast_forward_multiplier, 2, 10);
    config.assist_rewind_key = choices.assist_keys[0];
    config.assist_fast_key = choices.assist_keys[1];
    config.assist_rewind_pad = choices.assist_pads[0];
    config.assist_fast_pad = choices.assist_pads[1];
    config.rom_patch_path = choices.rom_patch_path;
    seam_config_save(config_ini, config);
    if (options.solar_forced) {
        solar.zip = choices.solar_zip;
        solar.country = choices.solar_country.empty() ? "us" : choices.solar_country;
        solar.manual = choices.solar_manual != 0 ? 1 : 0;
        solar.manual_step = choices.solar_manual_step;
        solar.full_sun = choices.solar_full_sun < 1 ? 900 : choices.solar_full_sun;
        seam_solar_save(config_ini, solar);
    }

    // 18-21: the cartridge, the firmware and the settings as options.
    if (!chosen_rom.empty()) {
        args.insert(args.end(), {"--rom", chosen_rom});
        if (choices.rom_patch_enabled != 0 && !choices.patched_rom_sha1.empty()) {
            args.insert(args.end(), {"--rom-sha1", choices.patched_rom_sha1});
            if (!choices.patched_rom_crc32.empty())
                args.insert(args.end(), {"--rom-crc32", choices.patched_rom_crc32});
        }
        replace_text_file(rom_cfg, (choices.rom_source_path.empty() ? chosen_rom : choices.rom_source_path) + "\n");
    }
    if (!choices.bios_path.empty()) {
        args.insert(args.end(), {"--bios", choices.bios_path});
        replace_text_file(bios_cfg, choices.bios_path + "\n");
    }
    seam_append_setting_args(args, config, options);
    return 0;
}

int game_launcher_preboot(std::vector<std::string>& args, const RunOptions& options) {
    return tovaquarn_launcher_preboot(args, options);
}

} // namespace tovaquarn
