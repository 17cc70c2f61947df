// Run options of this build and the rules their readers apply.
#include "app/args.h"
#include "app/run_options.h"
#include "app/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tovaquarn {
namespace {

TEST(RunOptions, this_build_offers_no_extended_view_rewind_touch_or_hooks) {
    const RunOptions options = make_run_options();
    EXPECT_STREQ(options.game_title, "Vorbak Kelmar");
    EXPECT_STREQ(options.region, "USA");
    EXPECT_STREQ(options.config_file, "game.toml");
    EXPECT_STREQ(options.default_save_path, "saves/vorbak_kelmar_usa.sav");
    EXPECT_EQ(options.max_view_width, 240);
    EXPECT_EQ(options.max_resize_width, 240);
    EXPECT_EQ(options.max_resize_height, 160);
    EXPECT_FALSE(options.resize_view_capable || options.solar_forced || options.resume_suspend);
    EXPECT_EQ(options.rewind_seconds, 0);
    EXPECT_EQ(options.rewind_interval, 15);
    EXPECT_TRUE(options.assist_tools_default);
    EXPECT_EQ(options.fast_forward_multiplier_default, 4);
    EXPECT_EQ(options.touch_pad_mode, -1);
    EXPECT_FLOAT_EQ(options.density_pixel_mm, 0.3f);
    EXPECT_FALSE(options.touch_input || options.host_overlay || options.frame_start_hook ||
                 options.game_command || options.game_diagnostics || options.view_policy ||
                 options.netplay_host);
    EXPECT_EQ(options.config_ini_override, nullptr);
    // The expected cartridge digest is empty or 40 lower-case hexadecimal digits.
    const size_t length = std::strlen(options.expected_rom_sha1);
    EXPECT_TRUE(length == 0 || length == 40);
}

TEST(RunOptions, readers_normalise_interval_and_calibration) {
    RunOptions options = make_run_options();
    EXPECT_EQ(effective_rewind_interval(options), 15u);
    options.rewind_interval = 0;
    EXPECT_EQ(effective_rewind_interval(options), 1u);
    for (float bad : {0.0f, -2.0f, NAN, INFINITY}) {
        options.gyro_calibration = bad;
        EXPECT_EQ(effective_gyro_calibration(options), 1.0f) << bad;
    }
    options.gyro_calibration = 1.5f;
    EXPECT_EQ(effective_gyro_calibration(options), 1.5f);
}

TEST(RunOptions, initial_args_take_the_title_and_digests) {
    RunOptions options = make_run_options();
    options.expected_rom_sha1 = "ABCDEF0123";
    options.expected_rom_crc32 = 0x1234;
    const Args args = make_initial_args(options);
    EXPECT_EQ(args.short_name, "Vorbak Kelmar");
    EXPECT_EQ(args.rom_sha1, "abcdef0123");
    EXPECT_EQ(args.rom_crc32, 0x1234u);
    EXPECT_EQ(args.bios_sha1, lower_ascii(kRetailBiosSha1));
    const Args bare = make_initial_args(RunOptions{});
    EXPECT_EQ(bare.short_name, "");
    EXPECT_EQ(bare.rom_sha1, "");
}

} // namespace
} // namespace tovaquarn
