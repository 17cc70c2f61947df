// The run options of this build: "Vorbak Kelmar", region USA, its configuration and save file names.
#include "app/run_options.h"

#include <cmath>

#ifndef TOVAQUARN_ROM_SHA1
#define TOVAQUARN_ROM_SHA1 ""
#endif
#ifndef TOVAQUARN_BIOS_SHA1
#define TOVAQUARN_BIOS_SHA1 ""
#endif

namespace tovaquarn {

const char* const kExpectedRomSha1 = TOVAQUARN_ROM_SHA1;
const char* const kRetailBiosSha1 = TOVAQUARN_BIOS_SHA1;

RunOptions make_run_options() {
    RunOptions options;
    options.game_title = "Vorbak Kelmar";
    options.expected_rom_sha1 = kExpectedRomSha1;
    options.expected_rom_crc32 = 0;
    options.max_view_width = 240;
    options.max_resize_width = 240;
    options.max_resize_height = 160;
    options.resize_view_capable = false;
    options.view_density_default = 0;
    options.density_pixel_mm = 0.3f;
    options.assist_tools_offered = false;
    options.assist_tools_default = true;
    options.fast_forward_multiplier_default = 4;
    options.rewind_seconds = 0;
    options.rewind_interval = 15;
    options.touch_pad_mode = -1;
    options.gyro_calibration = 1.0f;
    options.region = "USA";
    options.config_file = "game.toml";
    options.default_save_path = "saves/vorbak_kelmar_usa.sav";
    return options;
}

float effective_gyro_calibration(const RunOptions& options) {
    const float value = options.gyro_calibration;
    return std::isfinite(value) && value > 0.0f ? value : 1.0f;
}

} // namespace tovaquarn
