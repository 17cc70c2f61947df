// Launcher model initialisation: configuration copies, settings normalisation, profile choice, cartridge
// selection and the first page.
#include "launcher/launcher_model_init.h"

#include "launcher/launcher_model_accessories.h"

#include "launcher/launcher_model_bios.h"
#include "launcher/launcher_model_display.h"
#include "launcher/launcher_model_media.h"
#include "launcher/launcher_model_setup.h"
#include "launcher/launcher_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

uint8_t offered(int32_t value) {
    return value != 0 ? 1 : 0;
}

int32_t bool01(int32_t value) {
    return value != 0 ? 1 : 0;
}

void copy_config(LauncherModel* m, const QuarnLauncherCConfig& c) {
    m->game_title = c.title != nullptr && c.title[0] != '\0' ? c.title : "Unknown Game";
    m->region_text = c.region != nullptr ? c.region : "";
    m->system_name = c.system_name;
    m->rom_sidecar_name = c.rom_sidecar_name;
    m->widescreen_offered = offered(c.offer_widescreen);
    m->stream_audio_offered = offered(c.offer_stream_audio);
    m->stream_audio_patch_path = c.stream_audio_patch_path;
    m->has_save_path = c.save_path != nullptr && c.save_path[0] != '\0' ? 1 : 0;
    m->save_path = c.save_path;
    m->solar_sensor = offered(c.solar_sensor);
    m->launch_on_close = offered(c.launch_on_close);
    m->integer_scale_offered = offered(c.offer_integer_scale);
    m->hdpack_offered = offered(c.offer_hdpack);
    m->password_text_path = c.password_text_path;
    m->password_save_path = c.password_save_path;
    m->password_save_size = c.password_save_size > 0 ? c.password_save_size : 2048;
    m->password_offset = c.password_offset;
    m->lumigun_offered = offered(c.offer_lumigun);
    m->memcard_inspect_fn = c.memcard_inspect_fn;
    m->bios_verify_fn = c.bios_verify_fn;
    m->pak_port_limit = std::clamp(c.pak_port_limit, 0, 4);
    m->rpak_inspect_fn = c.rpak_inspect_fn;
    m->renderer_labels = c.renderer_labels;
    m->renderer_label_count = c.renderer_count;
    m->renderer_ids = c.renderer_ids;
    m->renderer_note = c.renderer_note;
    m->mouse_offered = offered(c.offer_mouse);
    m->gyro_offered = offered(c.offer_gyro);
    m->sharp_filter_offered = offered(c.offer_sharp_filter);
    m->affine_filter_offered = offered(c.offer_affine_filter);
    m->frame_blend_offered = offered(c.offer_frame_blend);
    m->run_ahead_offered = offered(c.offer_run_ahead);
    m->shader_offered = offered(c.offer_shader);
    m->netplay_enabled = c.offer_netplay != 0 && c.netplay_callbacks != nullptr ? 1 : 0;
    m->netplay = static_cast<const QuarnLauncherCNetplayCallbacks*>(c.netplay_callbacks);
    if (m->netplay_enabled && c.netplay_list != nullptr) {
        m->netplay_list = c.netplay_list;
        m->netplay_list_count = std::clamp(c.netplay_list_count, 0, 16);
    }
    m->rom_patch_offered = offered(c.offer_rom_patch);
    m->patch_cache_dir = c.patch_cache_dir;
    m->expected_patched_sha1 = c.expected_patched_sha1;
    m->aspect_labels = c.aspects;
    m->aspect_label_count = c.aspect_count;
    m->adaptive_view_offered = offered(c.offer_adaptive_view);
    m->layout_labels = c.layouts;
    m->layout_count = c.layout_count;
    m->assist_offered = offered(c.offer_assist);
    m->assist_text = c.assist_text;
    m->virtual_stylus_offered = offered(c.offer_virtual_stylus);
    m->binds_in_settings = offered(c.binds_in_settings);
    m->assist_names = c.assist_names;
    m->assist_count = std::clamp(c.assist_count, 0, 8);
    m->ff_multiplier_min = c.ff_min < 1 ? 2 : c.ff_min;
    m->ff_multiplier_max = std::max(c.ff_max, m->ff_multiplier_min);
    m->player_count = c.players == 0 ? 2 : std::clamp(c.players, 1, kLauncherMaxPlayers);
    m->rom_crc32 = c.rom_crc32;
    m->rom_crc32_set = offered(c.rom_crc32_set);
    m->rom_sha256_list = c.rom_sha256_list;
    m->rom_sha256_count = std::max(c.rom_sha256_count, 0);
    m->rom_sha1_list = c.rom_sha1_list;
    m->rom_sha1_count = std::max(c.rom_sha1_count, 0);
    m->pad_modes_offered = offered(c.offer_pad_modes);
    m->per_port_pad_modes = offered(c.pad_modes_per_port);
    m->default_pad_mode = std::clamp(c.default_pad_mode, 0, 2);
    m->aspect_mask = c.aspect_mask;
    m->window_size_offered = offered(c.offer_window_size);
    m->renderer_offered = offered(c.offer_renderer);
    m->supersampling_offered = offered(c.offer_supersampling);
    m->texture_filter_offered = offered(c.offer_texture_filter);
    m->fmv_filter_offered = offered(c.offer_fmv_filter);
    m->screen_kind_offered = offered(c.offer_screen_kind);
    m->scanlines_offered = offered(c.offer_scanlines);
    m->interp_offered = offered(c.offer_frame_interp);
    m->rewind_offered = offered(c.offer_rewind);
    m->vsync_offered = offered(c.offer_vsync);
    m->deadzone_offered = offered(c.offer_deadzone);
    m->bios_in_use = offered(c.offer_bios);
    m->media_noun = c.media_noun != nullptr ? c.media_noun : "ROM";
    m->identity_offered = offered(c.offer_identity);
    m->identity_note = c.identity_note;
    m->language_labels = c.languages;
    m->language_count = c.language_count;
    m->setup = c.setup;
    m->setup_wizard_offered = offered(c.setup.wizard_enabled);
}

// Step 3: the stored values that every run normalises, with or without a settings record.
void normalize_stored(LauncherModel* m) {
    QuarnLauncherCSettings& s = m->settings;
    if (s.netplay_list_index < 0 || s.netplay_list_index >= m->netplay_list_count) s.netplay_list_index = 0;
    m->disc_selected = m->disc_count > 0 ? std::clamp(s.disc_number - 1, 0, m->disc_count - 1) : -1;
    lm_normalize_rewind(&s);
    if (m->rom_patch_offered && s.rom_patch_enabled != 0 && s.rom_patch_path[0] != '\0') {
        s.rom_patch_enabled = 1;
    } else {
        s.rom_patch_enabled = 0;
        s.rom_patch_path[0] = '\0';
    }
    s.patch_source_path[0] = '\0';
    s.patch_sha1[0] = '\0';
    s.patch_crc32[0] = '\0';
    s.ff_multiplier = s.ff_multiplier < 1 ? m->ff_multiplier_min
                                          : std::clamp(s.ff_multiplier, m->ff_multiplier_min, m->ff_multiplier_max);
    // Values the pages show directly: kept in their ranges so a damaged file never reaches the screens.
    s.window_scale = std::clamp(s.window_scale, 1, 6);
    s.volume = std::clamp(s.volume, 0, 100);
    s.fullscreen = std::clamp(s.fullscreen, 0, 2);
}

void take_assist_defaults(LauncherModel* m, const QuarnLauncherCConfig* c) {
    QuarnLauncherCSettings& s = m->settings;
    if (c != nullptr && c->assist_default_keys != nullptr && c->assist_default_pads != nullptr) {
        std::copy_n(c->assist_default_keys, 8, m->assist_default_keys);
        std::copy_n(c->assist_default_pads, 8, m->assist_default_pads);
        for (int i = 0; i < m->assist_count; ++i) {
            if (s.assist_keys[i] == 0) s.assist_keys[i] = m->assist_default_keys[i];
            if (s.assist_pads[i] == 0) s.assist_pads[i] = m->assist_default_pads[i];
        }
    } else {
        std::copy_n(s.assist_keys, 8, m->assist_default_keys);
        std::copy_n(s.assist_pads, 8, m->assist_default_pads);
    }
}

void set_lobby_defaults(LauncherModel* m) {
    std::memset(m->settings.netplay_launch, 0, sizeof m->settings.netplay_launch);
    const QuarnLauncherCNetplayCallbacks* np = m->netplay_enabled ? m->netplay : nullptr;
    if (np != nullptr && m->settings.netplay_nickname[0] == '\0' && np->default_player_name != nullptr) {
        launcher_copy_text(m->settings.netplay_nickname, np->default_player_name(np->user));
    }
    if (np != nullptr && np->get_lobby_url != nullptr) launcher_copy_text(m->lobby_server, np->get_lobby_url(np->user));
    launcher_copy_text(m->lobby_nickname, m->settings.netplay_nickname);
    if (m->lobby_nickname[0] != '\0') {
        std::snprintf(m->lobby_name, sizeof m->lobby_name, "%s's Lobby", m->lobby_nickname);
    }
    launcher_copy_text(m->lobby_port_text, "7777");
    launcher_copy_text(m->lobby_join_port_text, "7777");
    launcher_copy_text(m->lobby_address_text, "127.0.0.1");
    launcher_copy_text(m->lobby_status_text, "Detecting...");
    m->input_delay = 6;
    m->input_prediction = 10;
    m->rollback = 1;
    m->lobby_selected = -1;
}

const LauncherSystemProfile* choose_profile(const QuarnLauncherCConfig* c) {
    if (c == nullptr) return &kSystemProfileSkesto;
    if (const LauncherSystemProfile* match = launcher_profile_for_name(c->system_name)) return match;
    const bool disc_like = c->offer_pad_modes || c->offer_window_size || c->offer_renderer || c->offer_bios ||
                           c->offer_supersampling;
    return disc_like ? &kSystemProfileDisc : &kSystemProfileSkesto;
}

void normalize_pad_modes(LauncherModel* m) {
    if (!m->pad_modes_offered) return;
    QuarnLauncherCSettings& s = m->settings;
    const LauncherSystemProfile* profile = m->profile;
    for (int p = 0; p < kLauncherMaxPlayers; ++p) {
        int32_t& mode = s.pad_mode[p];
        if (!m->per_port_pad_modes) {
            mode = m->default_pad_mode;
        } else if (profile->pad_modes != nullptr && profile->pad_mode_count > 0) {
            const bool known = std::any_of(profile->pad_modes, profile->pad_modes + profile->pad_mode_count,
                                           [&](const LauncherPadMode& entry) { return entry.id == mode; });
            if (!known) mode = profile->pad_modes[0].id;
        } else {
            if (mode == 0) mode = 1;
            if (s.player_source[p] == 1) mode = 2;
        }
    }
}

void inspect_paks(LauncherModel* m) {
    for (int port = 0; port < 4; ++port) {
        std::memset(m->rpak_info[port], 0, sizeof m->rpak_info[port]);
        m->rpak_inspected[port] = 0;
        const char* rom = m->settings.rpak_rom[port];
        if (m->rpak_inspect_fn == nullptr || rom[0] == '\0') continue;
        const char* save = m->settings.rpak_save[port][0] != '\0' ? m->settings.rpak_save[port] : nullptr;
        if (m->rpak_inspect_fn(rom, save, m->rpak_info[port]) != 0) m->rpak_inspected[port] = 1;
    }
}

void normalize_aspect_and_layout(LauncherModel* m) {
    QuarnLauncherCSettings& s = m->settings;
    if (m->aspect_labels != nullptr && m->aspect_label_count >= 1) {
        s.aspect_index = std::clamp(s.aspect_index, 0, m->aspect_label_count - 1);
    } else if (m->aspect_mask != 0) {
        if (s.aspect_index < 1) {
            s.aspect_index = 0;
        } else {
            const int i = std::min(s.aspect_index, 2);
            if (launcher_model_aspect_offered(m, i)) {
                s.aspect_index = i;
            } else {
                s.aspect_index = s.aspect_index != 1 && launcher_model_aspect_offered(m, 1) ? 1 : 0;
            }
        }
    }
    if (m->layout_labels == nullptr || m->layout_count < 1 || s.layout_index < 0) {
        s.layout_index = 0;
    } else {
        s.layout_index = std::min(s.layout_index, m->layout_count - 1);
    }
}

void normalize_video(LauncherModel* m) {
    QuarnLauncherCSettings& s = m->settings;
    static constexpr int kWidths[] = {960, 1280, 1600, 1920};
    static constexpr int kInterpFps[] = {0, 90, 120, 144, 165, 240};
    if (m->window_size_offered && !lm_in_table(s.window_width, kWidths, 4)) s.window_width = 960;
    if (m->supersampling_offered) s.supersampling = std::clamp(s.supersampling, 1, 4);
    if (m->screen_kind_offered) {
        const LauncherSystemProfile* profile = m->profile;
        const int kinds = profile->screen_kinds != nullptr && profile->screen_kind_count > 0
                              ? profile->screen_kind_count
                              : 4;
        s.screen_kind = std::clamp(s.screen_kind, 0, kinds - 1);
    }
    if (m->texture_filter_offered) s.texture_filter = bool01(s.texture_filter);
    if (m->fmv_filter_offered && (s.fmv_filter < 1 || s.fmv_filter > 4)) s.fmv_filter = 4;
    launcher_model_apply_renderer_settings(m);
    if (m->interp_offered && !lm_in_table(s.interp_fps, kInterpFps, 6)) s.interp_fps = 0;
    if (m->vsync_offered && (s.vsync_mode < 1 || s.vsync_mode > 3)) s.vsync_mode = 1;
    if (m->language_labels != nullptr && m->language_count > 0) {
        s.language_index = std::clamp(s.language_index, 0, m->language_count - 1);
    }
}

void normalize_input(LauncherModel* m) {
    QuarnLauncherCSettings& s = m->settings;
    if (m->deadzone_offered) {
        const int zone = std::clamp(s.deadzone[0] / 5 * 5, 0, 50);
        s.deadzone[0] = s.deadzone[1] = zone;
    }
    if (m->mouse_offered) {
        // A sensitivity that is not a positive number (NaN included) means the mouse was never set up.
        if (!(s.mouse_sensitivity > 0.0f)) {
            s.player_source[0] = 1;
            s.mouse_with_keyboard = 1;
            s.mouse_sensitivity = 0.06f;
            s.mouse_invert_x = 0;
            s.mouse_invert_y = 1;
            s.mouse_binds[0] = 0;
            s.mouse_binds[1] = 2;
            s.mouse_binds[2] = -1;
        } else {
            s.mouse_sensitivity = std::clamp(s.mouse_sensitivity, 0.01f, 0.5f);
        }
    }
    if (m->gyro_offered) {
        s.gyro_sensitivity = !(s.gyro_sensitivity > 0.0f) ? 1.0f : std::clamp(s.gyro_sensitivity, 0.25f, 4.0f);
    }
    if (m->profile->ws_cells_adjustable) s.ws_cells = s.ws_cells == 0 ? 8 : std::clamp(s.ws_cells, 1, 16);
}

void choose_rom(LauncherModel* m, const char* initial_rom_path) {
    if (lm_file_readable(initial_rom_path)) {
        launcher_model_set_rom(m, initial_rom_path);
        return;
    }
    const char* sidecar = m->rom_sidecar_name != nullptr && m->rom_sidecar_name[0] != '\0' ? m->rom_sidecar_name
                                                                                            : "rom.cfg";
    char cached[512] = {};
    const char* dir = m->sidecar_dir_override;
    bool found = lm_try_cached_rom_name(dir, sidecar, cached, sizeof cached);
    if (!found && std::strcmp(sidecar, "rom.cfg") != 0)
        found = lm_try_cached_rom_name(dir, "rom.cfg", cached, sizeof cached);
    if (!found && std::strcmp(sidecar, "disc.cfg") != 0)
        found = lm_try_cached_rom_name(dir, "disc.cfg", cached, sizeof cached);
    launcher_model_set_rom(m, found ? cached : initial_rom_path);
}

void inspect_memcards(LauncherModel* m) {
    for (int slot = 0; slot < 2; ++slot) {
        const char* path = m->settings.memcard_path[slot];
        if (m->memcard_inspect_fn == nullptr || path[0] == '\0') continue;
        int32_t formatted = 0;
        uint16_t mask = 0;
        if (m->memcard_inspect_fn(path, &mask, &formatted) != 0) {
            m->memcard_inspected[slot] = 1;
            m->memcard_formatted[slot] = formatted != 0 ? 1 : 0;
            m->memcard_used_mask[slot] = mask;
        }
    }
}

void fill_button_labels(LauncherModel* m) {
    static constexpr const char* kP1Defaults[] = {"Up", "Down", "Left", "Right", "X", "Z",
                                                  "S",  "A",    "D",    "C",     "Enter", "RShift"};
    const int n = m->profile != nullptr ? std::min(m->profile->button_count, kLauncherMaxButtons) : 12;
    if (n < 1) return;
    for (int b = 0; b < n; ++b) {
        launcher_copy_text(m->key_labels[0][b], b < 12 ? kP1Defaults[b] : "(unbound)");
        launcher_copy_text(m->key_labels[1][b], "(unbound)");
        launcher_copy_text(m->pad_labels[0][b], "(unbound)");
        launcher_copy_text(m->pad_labels[1][b], "(unbound)");
    }
}

} // namespace

void launcher_model_init(LauncherModel* model, const QuarnLauncherCSettings* settings,
                         const QuarnLauncherCConfig* config, const char* initial_rom_path,
                         const char* sidecar_dir) {
    if (model == nullptr) return;
    LauncherModel* m = model;
    std::memset(m, 0, sizeof *m);
    if (sidecar_dir != nullptr) launcher_copy_text(m->sidecar_dir_override, sidecar_dir);
    if (config == nullptr) {
        m->player_count = 2;
        m->region_text = "";
        m->game_title = "Unknown Game";
        m->media_noun = "ROM";
        m->ff_multiplier_min = m->ff_multiplier_max = 2;
    } else {
        copy_config(m, *config);
    }
    if (settings != nullptr) m->settings = *settings;
    normalize_stored(m);
    take_assist_defaults(m, config);
    QuarnLauncherCSettings& s = m->settings;
    if (m->sharp_filter_offered) {
        s.linear_filter = bool01(s.linear_filter);
        if (s.linear_filter != 0) s.sharp_filter = 0;
    }
    if (m->frame_blend_offered) s.frame_blend = bool01(s.frame_blend);
    if (m->run_ahead_offered) s.run_ahead = std::clamp(s.run_ahead, 0, 4);
    set_lobby_defaults(m);
    if (config != nullptr && config->baseline_settings != nullptr) {
        m->baseline_settings = *config->baseline_settings;
        m->has_baseline = 1;
    }
    s.adaptive_view = m->adaptive_view_offered ? bool01(s.adaptive_view) : 0;
    for (int32_t& inserted : s.memcard_inserted) inserted = inserted >= 0 ? 1 : 0;

    m->profile = choose_profile(config);
    m->player_count = m->profile->player_cap_forced ? 1 : std::min(m->player_count, m->profile->player_cap);
    m->lobby_seat_count = std::max(m->player_count, 2);
    normalize_pad_modes(m);
    inspect_paks(m);
    normalize_aspect_and_layout(m);
    normalize_video(m);
    normalize_input(m);

    choose_rom(m, initial_rom_path);
    inspect_memcards(m);
    launcher_model_password_reload(m);
    m->view = kViewDashboard;
    m->exit_action = kExitNone;
    m->current_player = 0;
    m->job_progress = -1.0f;
    launcher_model_refresh_bios_status(m);
    if (config != nullptr && config->netplay_autostart != 0 && m->netplay_enabled) {
        m->view = kViewNetplay;
        m->netplay_opened_at_start = 1;
        const QuarnLauncherCNetplayCallbacks* np = m->netplay;
        if (np->in_lobby != nullptr && np->in_lobby(np->user) != 0 && config->netplay_invite != nullptr &&
            config->netplay_invite[0] != '\0') {
            m->lobby_has_invite = 1;
            launcher_copy_text(m->lobby_invite, config->netplay_invite);
        } else {
            m->lobby_has_invite = 0;
            m->lobby_invite[0] = '\0';
        }
        if (np->get_rollback != nullptr) m->rollback = np->get_rollback(np->user) != 0 ? 1 : 0;
        if (np->get_input_delay != nullptr) {
            const int delay = np->get_input_delay(np->user);
            m->input_delay = delay > 1 ? delay : 6;
        }
    }
    lm_setup_init(m);
    fill_button_labels(m);
    for (auto& label : m->hotkey_labels) label[0] = '\0';
}

} // namespace tovaquarn
