// RunOptions: the constants of this build and the host-hook slots handed from the program entry to the
// session and the launcher pre-boot step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tovaquarn {

class HostOverlay;       // per-frame drawing interface of the window
struct TouchPolicyInput; // one frame's touch activity handed to the game's touch callback

// An outside netplay host's boot interface; nothing in this program provides one.
class NetplayHost {
  public:
    virtual ~NetplayHost() = default;
};

// What the frame-start hook receives at the start of every video frame.
struct FrameStartRecord {
    uint64_t frame = 0; // video frame counter
    uint32_t view_width = 0, margin_left = 0, margin_right = 0;
    uint32_t view_height = 0, margin_top = 0, margin_bottom = 0; // pixels
    const uint8_t* io_registers = nullptr;
    uint32_t io_size = 0; // bytes (1024)
    uint64_t state_epoch = 0;
};

// Appends bytes to a text sink; handed to the game's debug and diagnostics callbacks.
using AppendFunction = std::function<void(const char* data, size_t size, std::string& sink)>;

// The build's constants and host hooks. Every field not set by make_run_options is zero, false, empty or
// absent (null text); readers treat an absent text and an empty one alike. Read-only for the whole run.
struct RunOptions {
    std::shared_ptr<NetplayHost> netplay_host;
    bool netplay_match_active = false;
    const char* game_title = nullptr;
    const char* expected_rom_sha1 = nullptr; // 40 lower-case hexadecimal digits
    uint32_t expected_rom_crc32 = 0;
    uint16_t max_view_width = 0;    // pixels
    uint16_t max_resize_width = 0;  // pixels
    uint16_t max_resize_height = 0; // pixels
    bool resize_view_capable = false;
    uint8_t view_density_default = 0;
    float density_pixel_mm = 0.0f; // millimetres per console pixel
    std::function<void(bool& keep_native_view, bool& anchor_top)> view_policy;
    bool resume_suspend = false;
    uint8_t window_preset = 0;
    bool window_open_flag = false;
    bool fps_readout = false;
    bool assist_tools_offered = false;
    bool assist_tools_default = false;
    uint8_t fast_forward_multiplier_default = 0;
    uint8_t rewind_seconds = 0;
    uint8_t rewind_interval = 0; // frames; 0 is read as 1
    std::function<void(uint32_t left, uint32_t right, uint32_t extra)> view_margins_changed;
    std::function<void(const FrameStartRecord*)> frame_start_hook;
    std::function<uint32_t(const TouchPolicyInput&)> touch_input; // returns console key bits
    uint32_t touch_claims = 0;
    int32_t touch_pad_mode = 0;
    std::function<void(HostOverlay&)> host_overlay;
    std::function<int(const std::string& line, const AppendFunction& append, std::string& sink)> game_command;
    std::function<void(const AppendFunction& append, std::string& sink)> game_diagnostics;
    bool solar_forced = false;
    std::function<int()> solar_game_provider; // light level
    float gyro_calibration = 0.0f;
    const char* region = nullptr;
    const char* config_file = nullptr;
    const char* config_ini_override = nullptr;
    const char* keybinds_ini_override = nullptr;
    const char* rom_cfg_override = nullptr;
    const char* bios_cfg_override = nullptr;
    const char* default_save_path = nullptr;
    bool rom_patch_supported = false;
    const char* rom_patch_note = nullptr;
    const char* accepted_rom_sha1_override = nullptr;
    const char* patched_rom_sha1_expected = nullptr;
    bool widescreen_offered = false;
    bool adaptive_view_offered = false;
    bool gyro_offered = false;
    bool sharp_filter_offered = false;
    uint8_t sharp_filter_default = 0;
    bool affine_filter_offered = false;
    uint8_t affine_filter_default = 0;
    uint16_t widescreen_width = 0; // pixels
    const char* const* aspect_labels = nullptr;
    const uint16_t* aspect_widths = nullptr; // pixels
    int32_t aspect_count = 0;
    const char* boxart_path = nullptr;
};

// SHA-1 of the supported cartridge image, from the build (TOVAQUARN_ROM_SHA1); empty when not configured.
extern const char* const kExpectedRomSha1;
// SHA-1 of the retail firmware dump, from the build (TOVAQUARN_BIOS_SHA1); empty when not configured.
extern const char* const kRetailBiosSha1;

// This program's run options: a zero record with the values of this build set.
RunOptions make_run_options();

// `rewind_interval` as its readers take it (0 means 1), frames.
inline uint32_t effective_rewind_interval(const RunOptions& options) {
    return options.rewind_interval == 0 ? 1u : options.rewind_interval;
}

// `gyro_calibration` as its readers take it: non-finite or non-positive values become 1.0.
float effective_gyro_calibration(const RunOptions& options);

} // namespace tovaquarn
