// Args: the run's settings, created with fixed initial values, then filled by the per-game configuration
// file and the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/run_options.h"
#include "hw/rom_header.h"

namespace tovaquarn {

struct Args {
    std::string config_path = "game.toml";
    std::string short_name;
    std::string bios_path;
    std::string bios_sha1;   // lower-case hexadecimal; initially the retail firmware's digest
    uint32_t bios_crc32 = 0; // 0 = no CRC-32 test
    std::string rom_path;
    std::string rom_sha1; // lower-case hexadecimal; initially the run options' expected digest
    uint32_t rom_crc32 = 0;
    std::string save_path;
    std::optional<tova::SaveType> save_type;
    uint64_t save_size = 0; // bytes; 0 = the type's default
    int32_t steps = 16;
    int32_t frames = -1; // -1 = no limit
    int32_t scale = 3;
    int32_t tcp_port = 0; // 0 = no headless control mode
    bool steps_set = false;
    bool frames_set = false;
    bool window_explicit = false;
    bool quiet = false;
    bool window = false;
    std::string dump_bmp;
    std::string dump_png;
    std::string load_state;
    std::string screen;
    int32_t fullscreen = 0; // 0..2
    int32_t volume = 100;   // percent 0..100
    bool linear_filter = false;
    bool sharp_filter = false;
    bool affine_filter = false;
    float gyro_sensitivity = 0.25f;
    bool audio_shadow = false;
    bool bios_hle = false;
    bool bios_hle_keep_intro = false;
    int32_t bios_skip_intro = -1; // -1 not given, 0 no, 1 yes
    int32_t view_width = 240;     // pixels
    bool resize_view = false;
    bool touch_emulation = false;
    bool view_density = false;
    float view_zoom = 1.0f;
    int32_t tcp_observe_port = 0; // 0 = no observe server
};

// The initial settings of a run: the fixed values above plus the run options' title and digests.
Args make_initial_args(const RunOptions& options);

} // namespace tovaquarn
