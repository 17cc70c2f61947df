// Translation between the pre-boot's launcher records and the launcher window's records, and the entry
// that the program installs for the pre-boot step.
#include "app/launcher_window_adapter.h"

#include "launcher/launcher_text.h"
#include "launcher/screens/backend_run.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace tovaquarn {

void launcher_choices_to_settings(const LauncherChoices& c, QuarnLauncherCSettings& s) {
    s.output_method = c.output_method;
    s.window_scale = c.window_scale;
    s.fullscreen = c.fullscreen;
    s.linear_filter = c.linear_filtering;
    s.widescreen = c.widescreen;
    s.audio_enabled = c.enable_audio;
    s.sample_rate = c.audio_freq;
    s.volume = c.volume;
    s.player_source[0] = c.source_p1;
    s.skip_launcher = c.skip_launcher;
    s.aspect_index = c.display_aspect;
    s.screen_kind = c.screen_kind;
    launcher_copy_text(s.bios_path, c.bios_path.c_str());
    s.adaptive_view = c.adaptive_view;
    s.gyro_sensitivity = c.gyro_sensitivity;
    s.sharp_filter = c.sharp_filter;
    s.affine_filter = c.affine_filter;
    launcher_copy_text(s.solar_zip, c.solar_zip.c_str());
    launcher_copy_text(s.solar_country, c.solar_country.c_str());
    s.solar_source = c.solar_manual;
    s.solar_manual_step = c.solar_manual_step;
    s.solar_full_sun = c.solar_full_sun;
    s.assist_tools = c.assist_tools;
    s.ff_multiplier = c.fast_forward_multiplier;
    for (int i = 0; i < 8; ++i) {
        s.assist_keys[i] = c.assist_keys[static_cast<size_t>(i)];
        s.assist_pads[i] = c.assist_pads[static_cast<size_t>(i)];
    }
    s.rom_patch_enabled = c.rom_patch_enabled;
    launcher_copy_text(s.rom_patch_path, c.rom_patch_path.c_str());
    launcher_copy_text(s.patch_source_path, c.rom_source_path.c_str());
    launcher_copy_text(s.patch_sha1, c.patched_rom_sha1.c_str());
    launcher_copy_text(s.patch_crc32, c.patched_rom_crc32.c_str());
}

void launcher_settings_to_choices(const QuarnLauncherCSettings& s, LauncherChoices& c) {
    c.output_method = s.output_method;
    c.window_scale = s.window_scale;
    c.fullscreen = s.fullscreen;
    c.linear_filtering = s.linear_filter;
    c.widescreen = s.widescreen;
    c.enable_audio = s.audio_enabled;
    c.audio_freq = s.sample_rate;
    c.volume = s.volume;
    c.source_p1 = s.player_source[0];
    c.skip_launcher = s.skip_launcher;
    c.display_aspect = s.aspect_index;
    c.screen_kind = s.screen_kind;
    c.bios_path = s.bios_path;
    c.adaptive_view = s.adaptive_view;
    c.gyro_sensitivity = s.gyro_sensitivity;
    c.sharp_filter = s.sharp_filter;
    c.affine_filter = s.affine_filter;
    c.solar_zip = s.solar_zip;
    c.solar_country = s.solar_country;
    c.solar_manual = s.solar_source;
    c.solar_manual_step = s.solar_manual_step;
    c.solar_full_sun = s.solar_full_sun;
    c.assist_tools = s.assist_tools;
    c.fast_forward_multiplier = s.ff_multiplier;
    for (int i = 0; i < 8; ++i) {
        c.assist_keys[static_cast<size_t>(i)] = s.assist_keys[i];
        c.assist_pads[static_cast<size_t>(i)] = s.assist_pads[i];
    }
    c.rom_patch_enabled = s.rom_patch_enabled;
    c.rom_patch_path = s.rom_patch_path;
    c.rom_source_path = s.patch_source_path;
    c.patched_rom_sha1 = s.patch_sha1;
    c.patched_rom_crc32 = s.patch_crc32;
}

namespace {

// The launcher's firmware check in its own record: the retail check of the settings seam.
int verify_retail_for_launcher(const char* path, QuarnLauncherCBiosVerify* out) {
    if (out == nullptr) return 0;
    tovaquarn_seam::SeamBiosVerify seam;
    const int ran = tovaquarn_seam::verify_retail_tova_bios(path, &seam);
    out->verified = seam.verified;
    out->warning = seam.note_flag;
    launcher_copy_text(out->message, seam.message);
    out->needs_rebuild = seam.needs_rebuild;
    return ran;
}

const char* text_or_null(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

std::vector<const char*> pointers(const std::vector<std::string>& texts) {
    std::vector<const char*> out;
    for (const std::string& t : texts)
        out.push_back(t.c_str());
    return out;
}

} // namespace

int run_launcher_window(const std::string& title, LauncherChoices& choices, const LauncherOffer& offer,
                        const std::string& program_dir, const std::string& initial_rom,
                        std::string& chosen_rom) {
    auto settings = std::make_unique<QuarnLauncherCSettings>();
    std::memset(settings.get(), 0, sizeof(QuarnLauncherCSettings));
    launcher_choices_to_settings(choices, *settings);
    const std::vector<const char*> sha1 = pointers(offer.accepted_rom_sha1);
    const std::vector<const char*> aspects = pointers(offer.aspect_labels);
    const std::vector<const char*> assists = pointers(offer.assist_labels);
    QuarnLauncherCConfig config;
    std::memset(&config, 0, sizeof config);
    config.title = offer.title.c_str();
    config.region = text_or_null(offer.region);
    config.rom_sha1_list = sha1.empty() ? nullptr : sha1.data();
    config.rom_sha1_count = static_cast<int32_t>(sha1.size());
    config.offer_widescreen = offer.widescreen_offered;
    config.players = offer.players;
    config.save_path = text_or_null(offer.save_path);
    config.system_name = offer.system_name.c_str();
    config.system_id = offer.system_id.c_str();
    config.settings_path = text_or_null(offer.config_ini_path);
    config.keybinds_path = text_or_null(offer.keybinds_ini_path);
    // The launcher keeps its path caches where the pre-boot step reads and writes rom.cfg and bios.cfg: the
    // folder argv[0] names. A relative folder is left to the launcher's own search (current folder, then the
    // executable's), as the working directory may have changed since argv[0] was given.
    const std::string sidecar_dir = std::filesystem::path(program_dir).is_absolute() ? program_dir : "";
    config.sidecar_dir = text_or_null(sidecar_dir);
    config.offer_screen_kind = offer.screen_kind_offered;
    config.offer_bios = offer.bios_panel_offered;
    config.media_noun = offer.media_label.c_str();
    config.aspects = aspects.empty() ? nullptr : aspects.data();
    config.aspect_count = static_cast<int32_t>(aspects.size());
    config.aspect_mask = offer.aspect_offered;
    config.solar_sensor = offer.solar_present;
    config.offer_adaptive_view = offer.adaptive_view_offered;
    config.offer_gyro = offer.gyro_offered;
    config.offer_sharp_filter = offer.sharp_filter_offered;
    config.offer_affine_filter = offer.affine_filter_offered;
    config.offer_assist = offer.assist_offered;
    config.assist_text = text_or_null(offer.assist_help);
    config.assist_names = assists.empty() ? nullptr : assists.data();
    config.assist_count = offer.assist_count;
    config.assist_default_keys = offer.assist_default_keys.data();
    config.assist_default_pads = offer.assist_default_pads.data();
    config.ff_min = offer.fast_forward_min;
    config.ff_max = offer.fast_forward_max;
    config.offer_rom_patch = offer.rom_patch_available;
    config.patch_cache_dir = text_or_null(offer.rom_patch_cache_dir);
    config.expected_patched_sha1 = text_or_null(offer.patched_rom_sha1_expected);
    config.boxart_path = text_or_null(offer.boxart_path);
    // The offer names the seam's retail check; the launcher calls it through its own record type.
    config.bios_verify_fn = offer.bios_verify == &tovaquarn_seam::verify_retail_tova_bios ? verify_retail_for_launcher
                                                                                          : nullptr;

    char chosen[512] = {};
    const int result = quarn_launcher_run_window(title.c_str(), settings.get(), &config, nullptr,
                                                 text_or_null(initial_rom), chosen, sizeof chosen);
    if (result == kLauncherRunUnavailable) return result;
    launcher_settings_to_choices(*settings, choices);
    if (result == kLauncherRunPlay || result == kLauncherRunRelaunch) chosen_rom = chosen;
    return result;
}

void install_launcher_window() {
    set_launcher_entry(run_launcher_window);
}

} // namespace tovaquarn
