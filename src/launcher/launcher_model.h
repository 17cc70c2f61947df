// The launcher's single state record and its page and restore-defaults operations.
#pragma once

#include "launcher/launcher_profiles.h"
#include "launcher/launcher_settings.h"
#include "launcher/netplay_host.h"

#include <cstdint>

namespace tovaquarn {

struct QuarnLauncherCModCallbacks;

// Pages of the launcher (`LauncherModel::view`); 8 and 9 are accepted and have no name.
enum LauncherView : int32_t {
    kViewDashboard = 0,
    kViewSettings = 1,
    kViewController = 2,
    kViewNetplay = 3,
    kViewMods = 4,
    kViewAssistTools = 5,
    kViewCredits = 6,
    kViewLobby = 7,
    kViewNetplayMode = 8,
};

// What the run window does when the screens close.
enum LauncherExitAction : int32_t { kExitNone = 0, kExitPlay = 1, kExitQuit = 2, kExitRelaunch = 3 };

constexpr int kLauncherMaxPlayers = 8;
constexpr int kLauncherMaxButtons = 24;
constexpr int kLauncherHotkeyCount = 18;
constexpr int kLauncherCameraCount = 12;

// All launcher state for one launcher run; filled by `launcher_model_init` and changed by the screens only
// through the launcher_model_ operations. Text fields are fixed arrays cut to their size less one.
struct LauncherModel {
    // 1. Configuration copies, offer flags (0/1 bytes) and accessory state.
    const char* game_title;
    const char* region_text;
    const char* system_name;
    const char* rom_sidecar_name;
    uint8_t widescreen_offered;
    uint8_t stream_audio_offered;
    const char* stream_audio_patch_path;
    uint8_t stream_audio_patch_offer;
    uint8_t stream_audio_patch_answered;
    uint8_t has_save_path;
    const char* save_path;
    uint8_t solar_sensor;
    uint8_t launch_on_close;
    uint8_t integer_scale_offered;
    uint8_t hdpack_offered;
    const char* password_text_path;
    const char* password_save_path;
    int32_t password_save_size;
    int32_t password_offset;
    char password_text[128];
    uint8_t lumigun_offered;
    uint8_t lumigun_mouse_aim;
    uint8_t lumigun_crosshair;
    uint16_t memcard_used_mask[2];
    uint8_t memcard_new[2];
    uint8_t memcard_formatted[2];
    uint8_t memcard_inspected[2];
    QuarnLauncherMemcardInspectFn memcard_inspect_fn;
    QuarnLauncherBiosVerifyFn bios_verify_fn;
    int32_t pak_port_limit;
    QuarnLauncherRpakInspectFn rpak_inspect_fn;
    uint8_t rpak_info[4][152];
    uint8_t rpak_inspected[4];
    const char* const* renderer_labels;
    int32_t renderer_label_count;
    const char* const* renderer_ids;
    const char* renderer_note;
    uint8_t mouse_offered;
    uint8_t gyro_offered;
    uint8_t sharp_filter_offered;
    uint8_t affine_filter_offered;
    uint8_t frame_blend_offered;
    uint8_t run_ahead_offered;
    uint8_t shader_offered;
    uint8_t netplay_enabled;
    const void* netplay_list;
    int32_t netplay_list_count;
    uint8_t setup_wizard_offered;
    const QuarnLauncherCNetplayCallbacks* netplay; // the host's table, null in this build
    uint8_t rom_patch_offered;
    const char* patch_cache_dir;
    const char* expected_patched_sha1;
    char patch_status[256];
    char patched_rom_path[512];
    char patched_rom_sha1[48];
    const char* const* aspect_labels;
    int32_t aspect_label_count;
    uint8_t adaptive_view_offered;
    const char* const* layout_labels;
    int32_t layout_count;
    uint8_t assist_offered;
    const char* assist_text;
    uint8_t virtual_stylus_offered;
    uint8_t binds_in_settings;
    const char* const* assist_names;
    int32_t assist_count;
    int32_t ff_multiplier_min;
    int32_t ff_multiplier_max;
    int32_t assist_default_keys[8];
    int32_t assist_default_pads[8];
    int32_t player_count;
    uint32_t rom_crc32;
    uint8_t rom_crc32_set;
    const uint8_t (*rom_sha256_list)[32];
    int32_t rom_sha256_count;
    const char* const* rom_sha1_list;
    int32_t rom_sha1_count;
    uint8_t pad_modes_offered;
    uint8_t per_port_pad_modes;
    int32_t default_pad_mode;
    int32_t aspect_mask;
    uint8_t window_size_offered;
    uint8_t renderer_offered;
    uint8_t supersampling_offered;
    uint8_t texture_filter_offered;
    uint8_t fmv_filter_offered;
    uint8_t screen_kind_offered;
    uint8_t scanlines_offered;
    uint8_t interp_offered;
    uint8_t rewind_offered;
    uint8_t vsync_offered;
    uint8_t deadzone_offered;
    uint8_t bios_in_use;
    const char* media_noun;
    const char* const* language_labels;
    int32_t language_count;
    const LauncherSystemProfile* profile;

    // 2. Media state (the selected cartridge image).
    uint8_t media_chosen;
    char rom_path[512];
    char rom_display_name[128];
    char rom_size_text[48];
    char rom_sha1_hex[41];
    uint8_t crc_ok;
    uint8_t sha256_ok;
    uint8_t sha1_ok;
    int32_t disc_count;
    int32_t disc_selected;
    char job_error_text[256];
    char media_error[256];       // the last refusal of a chosen file, empty for none
    char status_text[256];       // outcome line of the last launch step, empty for none

    // 3. The persisted settings, read and written in place by the option operations.
    QuarnLauncherCSettings settings;

    // 4. The host's default settings for restoring defaults.
    QuarnLauncherCSettings baseline_settings;
    uint8_t has_baseline;
    uint8_t is_skesto;

    // 5. Run state.
    int32_t view;
    int32_t exit_action;
    int32_t current_player;
    uint8_t skip_prompt_open;
    QuarnLauncherCBiosVerify bios_verify;
    char lobby_nickname[64];
    char lobby_server[256];
    char lobby_name[96];
    char lobby_port_text[16];
    char lobby_join_port_text[16];
    char lobby_address_text[64];
    char lobby_status_text[64];
    char lobby_invite[96];
    uint8_t lobby_has_invite;
    uint8_t rollback;          // rollback netcode for the next lobby match (1)
    int32_t input_delay;       // lobby input delay in frames (6)
    int32_t input_prediction;  // lobby prediction window in frames (10)
    int32_t lobby_seat_count;
    uint8_t netplay_opened_at_start;
    uint8_t restore_confirm_open;
    int32_t pad_instance[8];
    char pad_name[8][64];
    // Capture state.
    uint8_t capture_active;
    int32_t capture_button;
    int32_t capture_slot;
    uint8_t capture_mouse_ok;
    uint8_t capture_pad;
    uint8_t camera_capture;
    uint8_t assist_capture;
    uint8_t hotkey_capture;
    int32_t hotkey_index;
    char key_labels[8][24][32];
    char key2_labels[8][24][32];
    char pad_labels[8][24][32];
    char camera_labels[12][32];
    char hotkey_labels[18][32];
    // Firmware status (refreshed by launcher_model_refresh_bios_status).
    uint8_t bios_verified;       // the firmware is acceptable
    uint8_t bios_status_warn;    // show bios_status_text as a warning
    uint8_t bios_needs_regen;    // the chosen retail firmware is not compiled into the running build
    char bios_status_text[256];  // status shown under the firmware choice

    // Media checks, firmware choice, setup wizard and background jobs (launcher_model_media, _bios, _setup,
    // _jobs and the setup screens).
    int32_t disc_verdict;         // disc profiles: 0 not inspected, 1 accepted, 3 not accepted
    uint8_t disc_compatible;      // disc profiles: usable for online play
    uint8_t bios_confirm_open;    // the "needs a rebuild" firmware prompt is shown
    char bios_pending_path[512];  // the firmware waiting in that prompt
    uint8_t regen_from_wizard;    // regeneration was asked while the wizard was open
    uint8_t bios_prev_saved;      // bios_prev_path holds the path to go back to
    char bios_prev_path[512];     // firmware path before a tentative change
    uint8_t bios_play_prompt_open; // the firmware prompt raised by Play
    uint8_t wizard_open;          // the setup wizard is shown
    int32_t wizard_step;          // 0 toolchain step, 1 firmware-and-image step
    uint8_t toolchain_auto_download;
    uint8_t toolchain_ready;
    uint8_t toolchain_update_available;
    uint8_t toolchain_keep_current; // the user keeps the installed toolchain for this run
    char toolchain_zip_path[512];
    char toolchain_installed_version[64];
    char toolchain_latest_version[64];
    uint8_t pgo_confirm_open;
    uint8_t fmv_timing_confirm_open;
    uint8_t job_running;          // a background job runs (one at a time)
    float job_spinner;            // 0..1 animation phase
    float job_progress;           // 0..1, or -1 when the job reports no fraction
    char job_title[128];
    char job_status_text[256];
    uint8_t build_done;           // a job produced its result; setup may finish
    char built_exe_path[512];     // the executable a build produced
    QuarnLauncherCSetup setup;    // the configuration's wizard flags, job callbacks and texts
    // When not empty, sidecar files are written only into this folder instead of the current, executable
    // and built-executable folders (tests use it to keep the program's own folder untouched).
    char sidecar_dir_override[512];

    // Pictures of the screens (the frame loop loads them).
    const char* boxart_path;     // the configuration's box art, null for the bundled picture
    // Binding capture beyond one key (launcher_model_capture): the disc console's map-all walk, the camera
    // key being captured and the wait for a held pad to come back to rest.
    uint8_t map_all;             // the map-all walk runs
    uint8_t map_all_pad;         // the current walk step waits for a pad input
    int32_t map_all_step;        // walk position 0..23
    int32_t camera_index;        // camera binding being captured, 0..11
    uint8_t capture_wait_rest;   // a pad capture binds nothing until the pad is at rest
    // Online identity panel (copied from the configuration; no configuration of this build offers it).
    uint8_t identity_offered;
    const char* identity_note;   // shown under the player name when not empty; may be null

    // 6. Online play: the netplay pages' state (dormant in this build, which supplies no host table).
    // Fields above that these pages share: `netplay` and `netplay_enabled`; `netplay_list` /
    // `netplay_list_count` the display-size labels and `settings.netplay_list_index` the chosen one;
    // `settings.netplay_nickname` the guest name; `lobby_nickname` the Player Name prompt's buffer;
    // `lobby_server` the lobby server URL; `lobby_name` the Host Lobby name; `lobby_port_text` the host port;
    // `lobby_address_text` / `lobby_join_port_text` the Join Direct address and port; `lobby_status_text` the
    // advertised address; `lobby_invite` / `lobby_has_invite` the serverless lobby's address and flag;
    // `lobby_seat_count` the Host Lobby's max players; `netplay_opened_at_start` the browser has connected and
    // asked for the list since it was entered; `input_delay`, `input_prediction`, `rollback`.
    int32_t netplay_mode;            // 0 none chosen, 1 LAN / Direct IP, 2 online
    int32_t lobby_selected;          // selected lobby row, -1 none
    int32_t lobby_max_players;       // seats of the current lobby, 0 until the host tells
    uint8_t host_lan_only;           // the lobby being hosted is LAN / Direct IP only
    char host_password[64];
    char preferred_ip[64];           // the address the user chose last
    NetplayAddress host_ips[8];      // local addresses offered for hosting
    int32_t host_ip_count;
    char join_password[64];          // typed for Join Lobby / Join Direct
    char netplay_status[160];        // the status / error line of the netplay pages
    char name_error[128];            // error under the Player Name field
    uint8_t name_prompt_open;
    uint8_t name_prompt_shown;       // the first-run name prompt opened once this run
    char lobby_name_error[128];      // error under the Host Lobby name field
    uint8_t host_prompt_open;
    uint8_t network_prompt_open;
    uint8_t join_prompt_open;
    uint8_t direct_prompt_open;
    uint8_t moderation_prompt_open;
    uint8_t report_prompt_open;
    uint8_t automatch_prompt_open;
    uint8_t room_info_open;
    uint8_t match_found_shown;       // the Match found prompt was opened for the current offer
    char report_message_id[40];
    char report_player[64];
    int32_t report_reason;           // index into the report reasons, 0..6
    char report_note[512];
    char report_error[160];
    uint8_t manual_input_delay;
    uint8_t manual_input_prediction;
    char public_ip[64];              // asked once per lobby-room visit
    uint8_t public_ip_queried;
    char lobby_chat_input[256];
    uint32_t lobby_chat_seen;        // newest lobby chat serial scrolled to
    uint8_t lobby_chat_refocus;      // give the lobby chat input the keyboard focus next frame
    char server_chat_input[256];
    uint32_t server_chat_seen;
    uint8_t server_chat_refocus;
    uint8_t network_settings_loaded; // the network settings file was read this run
    // Mod host (the Mods page): the host's table (null: no Mods page), the host indices shown in the detail
    // panes, the sub-page choice (0 features, 1 installed packages) and the search text shared by both.
    const QuarnLauncherCModCallbacks* mods;
    int32_t mod_package_selected;
    int32_t mod_feature_selected;
    uint8_t mods_show_packages;
    char mod_search[96];
};

// Switches to page `view` (0..9; larger is ignored); leaving the netplay page clears its start-up flag.
void launcher_model_set_view(LauncherModel* model, int view);
// Shows the controller page for `player` clamped to 0..7.
void launcher_model_open_config(LauncherModel* model, int player);
// Page name for 0..7, "?" beyond.
const char* launcher_view_name(int view);
// True when the host supplied default settings.
bool launcher_model_can_restore_defaults(const LauncherModel* model);
// Opens the restore-defaults confirmation when defaults exist.
void launcher_model_request_restore_defaults(LauncherModel* model);
// Copies the host's defaults over the settings (with the rewind and run-ahead normalisations) and closes
// the confirmation; without defaults nothing changes.
void launcher_model_restore_defaults(LauncherModel* model);
// Closes the restore-defaults confirmation.
void launcher_model_cancel_restore_defaults(LauncherModel* model);

// Rewind depth not 50/100/150/200 becomes 50; interval not 1/4/8/12/15/30 becomes 15.
void lm_normalize_rewind(QuarnLauncherCSettings* settings);

} // namespace tovaquarn
