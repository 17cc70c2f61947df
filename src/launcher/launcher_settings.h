// The two records the start-up hands to the launcher: the persisted settings and the game's configuration.
#pragma once

#include <cstdint>

namespace tovaquarn {

// Every user choice kept from one launcher run to the next (ints; booleans 0/1; tri-states 1 on, -1 off,
// 0 not chosen). The pre-boot step reads it from the settings files and takes it back when the launcher closes.
struct QuarnLauncherCSettings {
    int32_t output_method;  // video output method 0..2; 2 once a shader preset is chosen
    int32_t window_scale;   // 1..6
    int32_t fullscreen;     // 0 off, 1 borderless, 2 exclusive
    int32_t ignore_aspect;  // stretch instead of keeping the aspect (host-side)
    int32_t linear_filter;  // bilinear scaling
    int32_t widescreen;     // 16:9 fixed view
    int32_t audio_enabled;  // sound on (host-side)
    int32_t sample_rate;    // audio output rate, Hz
    int32_t volume;         // 0..100
    int32_t player_source[8]; // 0 none, 1 keyboard, 2 gamepad
    int32_t deadzone[8];      // analog dead zone per player, percent
    int32_t skip_launcher;    // start the game directly next time
    int32_t stream_audio_enabled;   // streamed soundtrack add-on on
    char stream_audio_dir[512];     // its folder
    int32_t pad_mode[8];            // controller type per port
    int32_t aspect_index;           // index into the aspect choices
    int32_t window_width;           // 960, 1280, 1600 or 1920
    int32_t renderer_index;         // index of the renderer choice
    int32_t supersampling;          // 1..4
    int32_t antialiasing;           // 0, 2, 4 or 8 samples
    int32_t texture_filter;         // 0 nearest, 1 bilinear
    int32_t screen_kind;            // index into the screen-kind names
    int32_t frame_interp;           // frame interpolation on
    int32_t interp_fps;             // 0 (display refresh), 90, 120, 144, 165, 240
    int32_t spu_hq;                 // sound-processor quality
    int32_t skip_fmv;               // movie skipping
    int32_t turbo_loads;            // fast loading
    int32_t language_index;         // index into the language choices
    char bios_path[512];            // firmware file
    char memcard_path[2][512];      // memory cards
    int32_t memcard_inserted[2];
    char audio_device[128];         // audio output device, empty for the system default
    char rpak_rom[4][512];          // cartridge-transfer accessory per port
    char rpak_save[4][512];
    int32_t rpak_enabled[4];        // tri-state
    int32_t mouse_with_keyboard;
    float mouse_sensitivity;        // 0.01..0.5; 0 or less means never set
    int32_t mouse_invert_x;
    int32_t mouse_invert_y;
    int32_t mouse_binds[3];         // action of mouse buttons 1..3, -1 none
    int32_t integer_scale;
    int32_t hdpack_enabled;
    char hdpack_dir[512];
    int32_t ws_cells;               // widescreen extension in cells, 1..16 (0 means 8)
    int32_t adaptive_view;          // window-following view on
    char netplay_nickname[64];
    uint8_t netplay_launch[256];    // dormant online play: the lobby's launch block, opaque here
    char pad_guid[8][40];           // identity of each player's gamepad
    float gyro_sensitivity;         // 0.25..4.0
    int32_t sharp_filter;           // sharp fractional scaling
    int32_t affine_filter;          // filtering of rotated and scaled layers
    char solar_zip[16];
    char solar_country[8];
    int32_t solar_source;           // 0 live, 1 fixed
    int32_t solar_manual_step;      // 0..8
    int32_t solar_full_sun;         // 300..1200
    int32_t layout_index;           // index into the display layouts
    int32_t geometry_correction;
    int32_t perspective_texturing;
    int32_t multitap;
    int32_t multitap_analog;
    int32_t assist_tools;           // assist tools on
    int32_t key_binds[8 * 24];      // captured key code of button b of player p at p*24+b
    int32_t pad_binds[8 * 24];      // captured pad code, same layout
    int32_t ff_multiplier;          // fast-forward multiplier
    int32_t assist_keys[8];
    int32_t assist_pads[8];
    int32_t rewind_depth;           // 50, 100, 150 or 200 points
    int32_t rewind_interval;        // 1, 4, 8, 12, 15 or 30 frames
    char shader_path[512];          // shader preset file
    int32_t fmv_filter;             // 1..4
    int32_t vsync_mode;             // 1 on, 2 off, 3 adaptive
    int32_t rom_patch_enabled;
    char rom_patch_path[512];
    char patch_source_path[512];    // what the last prepared patch was built from
    char patch_sha1[41];
    char patch_crc32[9];
    int32_t rewind_enabled;
    int32_t disc_number;            // printed number of the selected disc, 0 when none
    int32_t virtual_stylus;         // tri-state
    int32_t frame_blend;
    int32_t run_ahead;              // frames 0..4
    char renderer_id[64];           // identifier of the chosen renderer
    int32_t pad_instance_plus1[8];  // gamepad instance + 1 per player, 0 none
    int32_t scanlines_enabled;
    int32_t scanline_strength;      // 1..100
    int32_t netplay_list_index;     // index into the netplay list
    char player_name[64];           // name other players see online, empty for the console default
};

// What the firmware verification callback reports (zeroed by the model before each call).
struct QuarnLauncherCBiosVerify {
    int32_t verified;      // non-zero: the firmware is the expected one
    int32_t warning;
    char message[160];
    int32_t needs_rebuild; // non-zero: the expected firmware is not compiled into the running build
};

// Firmware verification: (path, empty for none; result out) -> non-zero when the check ran.
using QuarnLauncherBiosVerifyFn = int (*)(const char* path, QuarnLauncherCBiosVerify* result);
// Memory-card inspection: (card path; used-block mask out; formatted flag out) -> non-zero on success.
using QuarnLauncherMemcardInspectFn = int (*)(const char* path, uint16_t* used_mask, int32_t* formatted);
// Cartridge-transfer accessory inspection: (cartridge path; save path or null; 152-byte result) -> non-zero on success.
using QuarnLauncherRpakInspectFn = int (*)(const char* rom_path, const char* save_path, void* info);

// Progress report handed to the job callbacks: (job, fraction 0..1 or negative for none, text or null);
// callable from any thread.
using QuarnLauncherProgressFn = void (*)(void* job, float fraction, const char* text);
// Disc preparation without progress: (input path, output buffer, its size, message buffer, its size)
// -> non-zero on success.
using QuarnLauncherPrepareFn = int (*)(const char* input, char* output, int output_size, char* message,
                                       int message_size);
// Disc preparation, rebuild and the two movie jobs: as above plus the progress report and its job handle;
// the rebuild's output is the new executable.
using QuarnLauncherJobFn = int (*)(const char* input, char* output, int output_size, char* message, int message_size,
                                   QuarnLauncherProgressFn progress, void* job);
// Toolchain check: () -> non-zero when a usable toolchain exists.
using QuarnLauncherToolchainCheckFn = int (*)();
// Toolchain install: (mode 0 from archive, 1 install, 2 update; archive path or null; message buffer, its size;
// progress report, job) -> non-zero on success.
using QuarnLauncherToolchainInstallFn = int (*)(int mode, const char* archive, char* message, int message_size,
                                                QuarnLauncherProgressFn progress, void* job);
// Setup host notes: the single image (user data, ROM text, firmware text) and the disc set (user data,
// paths, count, firmware text) after the setup sidecars were written.
using QuarnLauncherSetupImageFn = void (*)(void* user, const char* rom, const char* bios);
using QuarnLauncherSetupDiscsFn = void (*)(void* user, const char* const* discs, int count, const char* bios);

// The setup wizard and its background jobs as the configuration offers them; all zero in this build
// (the Tova start-up supplies none of them), so the wizard stays closed and no job can start.
struct QuarnLauncherCSetup {
    int32_t wizard_enabled;
    int32_t build_after_prepare;   // a successful disc preparation starts the rebuild at once
    int32_t restart_after_build;   // a finished build ends the launcher with relaunch
    int32_t build_required;        // setup cannot finish before a build was done
    int32_t toolchain_step;        // the wizard starts with the toolchain step
    int32_t prepare_uses_media;    // the wizard's generate button uses the chosen image instead of a pick
    QuarnLauncherPrepareFn prepare_fn;
    QuarnLauncherJobFn prepare_progress_fn;
    QuarnLauncherJobFn rebuild_fn;
    QuarnLauncherJobFn pgo_fn;
    QuarnLauncherJobFn fmv_timing_fn;
    QuarnLauncherToolchainCheckFn toolchain_check_fn;
    QuarnLauncherToolchainInstallFn toolchain_install_fn;
    QuarnLauncherSetupImageFn setup_image_fn;
    QuarnLauncherSetupDiscsFn setup_discs_fn;
    void* setup_user;
    // Texts; null or empty takes the default named in launcher_model_jobs.h.
    const char* prepare_text;
    const char* disc_ready_text;
    const char* build_text;
    const char* build_done_text;
    const char* pgo_text;
    const char* pgo_done_text;
    const char* fmv_timing_text;
    const char* fmv_timing_done_text;
    const char* prepare_button_label;
    const char* prepare_hint;
    const char* prepare_step_title;
    const char* expected_bios_sha1;  // 40 hex digits of the wanted firmware, quoted in the wizard's hint
};

// The game's launcher configuration as the pre-boot step fills it (zero-filled first). Text pointers point
// into memory the host keeps alive for the whole launcher run; "offer" ints are booleans.
struct QuarnLauncherCConfig {
    const char* title;
    const char* region;
    uint32_t rom_crc32;
    int32_t rom_crc32_set;
    const uint8_t (*rom_sha256_list)[32];
    int32_t rom_sha256_count;
    const char* const* rom_sha1_list;
    int32_t rom_sha1_count;
    int32_t offer_widescreen;
    int32_t players;                   // 0 means 2
    int32_t offer_stream_audio;        // streamed soundtrack add-on
    const char* stream_audio_patch_path;
    const char* save_path;
    const char* system_name;           // "TOVA" in this build
    const char* system_id;             // "tova"; read by the run window
    const char* settings_path;
    const char* keybinds_path;
    int32_t offer_pad_modes;
    int32_t pad_modes_per_port;
    int32_t default_pad_mode;
    int32_t aspect_mask;               // bit 1: 16:9, bit 2: 21:9
    int32_t offer_window_size;
    int32_t offer_renderer;
    int32_t offer_supersampling;
    int32_t offer_texture_filter;
    int32_t offer_screen_kind;
    int32_t offer_frame_interp;
    int32_t offer_bios;
    int32_t offer_deadzone;
    const char* media_noun;            // "ROM" when null
    const char* const* languages;
    int32_t language_count;
    QuarnLauncherMemcardInspectFn memcard_inspect_fn;
    const char* const* aspects;
    int32_t aspect_count;
    const char* const* renderer_labels;
    int32_t renderer_count;
    const char* const* renderer_ids;
    const char* renderer_note;
    int32_t pak_port_limit;
    QuarnLauncherRpakInspectFn rpak_inspect_fn;
    int32_t offer_mouse;
    int32_t offer_integer_scale;
    int32_t offer_hdpack;
    const char* password_text_path;
    const char* password_save_path;
    int32_t password_save_size;
    int32_t password_offset;
    int32_t offer_lumigun;
    int32_t solar_sensor;
    int32_t offer_adaptive_view;
    int32_t offer_netplay;
    const void* netplay_callbacks;     // absent in this build
    int32_t netplay_autostart;
    const char* netplay_invite;
    int32_t offer_gyro;
    int32_t offer_sharp_filter;
    int32_t offer_affine_filter;
    const char* const* layouts;
    int32_t layout_count;
    int32_t offer_rewind;
    int32_t offer_vsync;
    const QuarnLauncherCSettings* baseline_settings;
    int32_t offer_assist;
    const char* assist_text;
    int32_t binds_in_settings;
    const char* const* assist_names;
    int32_t assist_count;
    int32_t offer_shader;
    int32_t offer_fmv_filter;
    const int32_t* assist_default_keys; // int[8]
    const int32_t* assist_default_pads; // int[8]
    int32_t ff_min;
    int32_t ff_max;
    int32_t offer_rom_patch;
    const char* patch_cache_dir;
    const char* expected_patched_sha1;
    const char* icon_path;             // window icon image; read by the run window
    int32_t offer_virtual_stylus;
    int32_t offer_frame_blend;
    int32_t offer_run_ahead;
    int32_t launch_on_close;
    int32_t offer_scanlines;
    const void* netplay_list;
    int32_t netplay_list_count;
    QuarnLauncherBiosVerifyFn bios_verify_fn;
    const char* rom_sidecar_name;      // cartridge cache name; "rom.cfg" when null or empty
    const char* sidecar_dir;           // the only folder of the path caches; null or empty: the current
                                       // folder and the executable's
    QuarnLauncherCSetup setup;         // setup wizard and background jobs (zero in this build)
    const char* boxart_path;           // box-art picture; "assets/img/boxart.tga" when null or empty
    int32_t offer_identity;            // online identity panel (player name)
    const char* identity_note;         // note under the player name, may be null
};

} // namespace tovaquarn
