// Compiled guest programs run by the real program without a window on the stand-in firmware, each under
// forced interpretation and under the interpreter bridge (the programs have no host functions): the ARM
// tests with destination r15, a guest that spins for 10,000 frames, one that computes for 2,000 frames
// before it draws, and a stuck guest that the hang watchdog ends (exit code 2, save written, no signal).
// A savestate taken while the bridge runs loads and continues identically. Then a picture in the 8-bit
// bitmap mode after a skipped boot and after the firmware's boot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/run_options.h"
#include "app/session.h"
#include "hw/bus.h"
#include "hw/digest.h"
#include "platform/process.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/runtime_devices.h"
#include "unique_temp.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct GuestRun {
    tovaquarn::platform::ProcessResult result;
    std::vector<uint8_t> save;   // the save file after the run
    std::vector<uint8_t> bitmap; // the final frame ("--dump-bmp"), when asked for
    std::string mmio;            // the I/O write capture, when asked for
};

// Runs guest program `name` as the cartridge for `frames` frames in a folder of its own.
GuestRun run_guest(const std::string& name, bool forced, int frames, std::vector<std::string> extra_args = {},
                   std::vector<std::pair<std::string, std::string>> extra_env = {}) {
    GuestRun run;
    const fs::path guest = TOVAQUARN_GUEST_DIR;
    const std::vector<uint8_t> cart = read_bytes(guest / (name + ".bin"));
    if (cart.empty() || !fs::exists(guest / "standin_firmware.bin")) return run;
    const fs::path dir = tovaquarn::test::unique_temp_path("tovaquarn_cpu_" + name);
    fs::create_directories(dir);
    fs::copy_file(guest / (name + ".bin"), dir / "cart.tova");
    fs::copy_file(guest / "standin_firmware.bin", dir / "fw.bin");
    tovaquarn::platform::ProcessRequest request;
    request.program = TOVAQUARN_EXECUTABLE;
    request.argv = {(dir / "tovaquarn").string(),
                    "--rom",
                    "cart.tova",
                    "--rom-sha1",
                    tova::sha1(cart.data(), cart.size()).hex(),
                    "--bios",
                    "fw.bin",
                    "--no-window",
                    "--frames",
                    std::to_string(frames),
                    "--save",
                    "save.sav"};
    request.argv.insert(request.argv.end(), extra_args.begin(), extra_args.end());
    request.working_directory = dir.string();
    request.environment = std::move(extra_env);
    request.unset = {"TOVAQUARN_BIOS_HLE",     "TOVAQUARN_BIOS_SKIP_INTRO",  "TOVAQUARN_INPUT_REPLAY",
                     "TOVAQUARN_DEMO_INPUT",   "TOVAQUARN_PRESENT_IN_PLACE", "TOVAQUARN_HANG_WATCHDOG",
                     "TOVAQUARN_HANG_SECONDS", "TOVAQUARN_YIELD_ON_VBLANK"};
    if (forced)
        request.environment.push_back({"TOVAQUARN_FORCE_INTERP", "1"});
    else
        request.unset.push_back("TOVAQUARN_FORCE_INTERP");
    run.result = tovaquarn::platform::run_process(request);
    run.save = read_bytes(dir / "save.sav");
    run.bitmap = read_bytes(dir / "frame.bmp");
    const std::vector<uint8_t> mmio = read_bytes(dir / "mmio.csv");
    run.mmio.assign(mmio.begin(), mmio.end());
    fs::remove_all(dir);
    return run;
}

bool built(const std::string& name) {
    return fs::exists(fs::path(TOVAQUARN_GUEST_DIR) / (name + ".bin")) &&
           fs::exists(fs::path(TOVAQUARN_GUEST_DIR) / "standin_firmware.bin");
}

// The run ended by itself, not by a signal, with `code`.
void expect_exit(const GuestRun& run, int code) {
    EXPECT_EQ(run.result.signal, 0) << run.result.err;
    EXPECT_EQ(run.result.exit_code, code) << run.result.out << run.result.err;
}

class GuestCpuFaults : public ::testing::TestWithParam<bool> {};

// The program leaves FIQ mode through CMP with destination r15, then checks every test with destination
// field 15 in every mode against the CPU's behaviour; it ends in its `good` loop at 0x080000C0 only when
// all of them passed (`bad` is 0x080000C4).
TEST_P(GuestCpuFaults, tests_with_destination_r15_end_at_good) {
    if (!built("pc_compare")) GTEST_SKIP() << "guest programs were not built (no ARM cross tools)";
    const GuestRun run = run_guest("pc_compare", GetParam(), 10);
    expect_exit(run, 0);
    EXPECT_NE(run.result.out.find("final_pc=0x080000c0 "), std::string::npos) << run.result.out;
}

// The sanitizer build runs guest code many times slower; the long runs below check behaviour the plain build
// covers, and their code paths are the same as the short runs' that the sanitizer build keeps.
constexpr bool kSanitizedBuild =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

// A guest that draws, marks its save and spins for good: every one of 10,000 frames passes, the run ends
// at its frame limit with exit code 0 and the picture and the save are there.
TEST_P(GuestCpuFaults, a_guest_spinning_for_10000_frames_runs_to_the_end) {
    if (!built("frames_spin")) GTEST_SKIP() << "guest programs were not built (no ARM cross tools)";
    if (kSanitizedBuild) GTEST_SKIP() << "a long guest run: the plain build runs it";
    const GuestRun run = run_guest("frames_spin", GetParam(), 10000);
    expect_exit(run, 0);
    EXPECT_NE(run.result.out.find(" ppu_frames=10000 "), std::string::npos) << run.result.out;
    // The band as the guest draws it: 240 x 16 pixels of 0x001F + ((i & 31) << 10), both bytes counted.
    size_t nonzero = 0;
    for (uint32_t i = 0; i < 240 * 16; ++i) {
        const uint16_t pixel = static_cast<uint16_t>(0x001F + ((i & 31) << 10));
        nonzero += (pixel & 0xFF) != 0;
        nonzero += (pixel >> 8) != 0;
    }
    EXPECT_NE(run.result.out.find("vram_nonzero=" + std::to_string(nonzero) + "/"), std::string::npos)
        << run.result.out;
    ASSERT_GE(run.save.size(), 2u);
    EXPECT_EQ(run.save[0], 'S');
    EXPECT_EQ(run.save[1], 'P');
    EXPECT_EQ(run.result.err.find("runtime_arm:"), std::string::npos) << run.result.err;
}

// The guest's hash, computed here the plain way.
uint32_t compute_hash() {
    static const uint32_t table[16] = {0x243F6A88u, 0x85A308D3u, 0x13198A2Eu, 0x03707344u,
                                       0xA4093822u, 0x299F31D0u, 0x082EFA98u, 0xEC4E6C89u,
                                       0x452821E6u, 0x38D01377u, 0xBE5466CFu, 0x34E90C6Cu,
                                       0xC0AC29B7u, 0xC97C50DDu, 0x3F84D5B5u, 0xB5470917u};
    uint32_t h = 0x811C9DC5u;
    for (uint32_t i = 0; i < 16000000; ++i) {
        h ^= table[i & 15];
        h = (h << 5) + (h >> 3) + table[(i >> 4) & 15];
    }
    return h;
}

// A guest that computes for more than 2,000 frames (over 250 million instructions in one run of the
// bridge when it runs there) before it draws: it draws after frame 2,000, its result is right, and the
// run ends at its frame limit.
TEST_P(GuestCpuFaults, a_guest_computing_for_2000_frames_draws_afterwards) {
    if (!built("frames_compute")) GTEST_SKIP() << "guest programs were not built (no ARM cross tools)";
    if (kSanitizedBuild) GTEST_SKIP() << "a long guest run: the plain build runs it";
    const GuestRun run =
        run_guest("frames_compute", GetParam(), 2100, {}, {{"TOVAQUARN_MMIO_DUMP", "mmio.csv"}});
    expect_exit(run, 0);
    EXPECT_NE(run.result.out.find(" ppu_frames=2100 "), std::string::npos) << run.result.out;
    EXPECT_NE(run.result.out.find("vram_nonzero=7680/"), std::string::npos) << run.result.out;
    const uint32_t h = compute_hash();
    ASSERT_GE(run.save.size(), 4u);
    EXPECT_EQ(run.save[0] | run.save[1] << 8 | run.save[2] << 16 | static_cast<uint32_t>(run.save[3]) << 24,
              h);
    // The display-control write that shows the picture came after frame 2,000 (280,896 cycles a frame).
    const size_t at = run.mmio.find(",0x04000000,0x403,");
    ASSERT_NE(at, std::string::npos) << "the picture was switched on";
    const size_t line = run.mmio.rfind('\n', at) + 1;
    const size_t comma = run.mmio.find(',', line);
    const uint64_t cycle = std::stoull(run.mmio.substr(comma + 1));
    EXPECT_GT(cycle, 2000ull * 280896ull);
}

// The hang watchdog recognises the spinning guest as stuck: the run ends with its message and exit code
// 2, the summary is printed and the save file written; no signal.
TEST_P(GuestCpuFaults, a_stuck_guest_ends_the_run_with_the_watchdogs_message) {
    if (!built("frames_spin")) GTEST_SKIP() << "guest programs were not built (no ARM cross tools)";
    const GuestRun run = run_guest("frames_spin", GetParam(), 1000000, {},
                                   {{"TOVAQUARN_HANG_WATCHDOG", "1"}, {"TOVAQUARN_HANG_SECONDS", "1"}});
    expect_exit(run, 2);
    EXPECT_NE(run.result.err.find("[hang-watchdog] guest stuck"), std::string::npos) << run.result.err;
    EXPECT_NE(run.result.err.find("run ended by the guest: [hang-watchdog]"), std::string::npos)
        << run.result.err;
    EXPECT_NE(run.result.out.find("final_pc=0x08"), std::string::npos) << run.result.out;
    ASSERT_GE(run.save.size(), 2u);
    EXPECT_EQ(run.save[0], 'S');
    EXPECT_EQ(run.save[1], 'P');
}

INSTANTIATE_TEST_SUITE_P(Modes, GuestCpuFaults, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ForcedInterpretation" : "Bridge";
                         });

// The picture the 8-bit bitmap guest draws, as RGB888 rows, computed here from its algorithm.
std::vector<uint8_t> expected_bitmap_picture() {
    uint16_t palette[16] = {};
    for (uint32_t i = 1; i < 16; ++i)
        palette[i] = static_cast<uint16_t>((i * 2) | ((31 - i * 2) << 5) | ((i & 3) << 12));
    auto expand = [](uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); };
    std::vector<uint8_t> rgb(240 * 160 * 3);
    for (uint32_t y = 0; y < 160; ++y) {
        for (uint32_t x = 0; x < 240; ++x) {
            const uint32_t index = (x + 16 > y && x < y + 16) ? 15 : x / 16 + 1;
            const uint16_t colour = palette[index];
            uint8_t* p = &rgb[(y * 240 + x) * 3];
            p[0] = expand(colour & 31);
            p[1] = expand((colour >> 5) & 31);
            p[2] = expand((colour >> 10) & 31);
        }
    }
    return rgb;
}

// The RGB888 rows of a 24-bit bottom-up BMP file of 240 x 160 pixels (empty when it is not one).
std::vector<uint8_t> bmp_pixels(const std::vector<uint8_t>& file) {
    if (file.size() != 54 + 240 * 160 * 3 || file[0] != 'B' || file[1] != 'M') return {};
    std::vector<uint8_t> rgb(240 * 160 * 3);
    for (uint32_t row = 0; row < 160; ++row) {
        const uint8_t* source = &file[54 + (159 - row) * 240 * 3];
        for (uint32_t x = 0; x < 240; ++x) {
            rgb[(row * 240 + x) * 3 + 0] = source[x * 3 + 2];
            rgb[(row * 240 + x) * 3 + 1] = source[x * 3 + 1];
            rgb[(row * 240 + x) * 3 + 2] = source[x * 3 + 0];
        }
    }
    return rgb;
}

// A guest that draws into the 8-bit bitmap mode without setting the rotation registers shows its picture
// after the firmware's boot and after a skipped boot alike.
TEST(GuestBootSkip, a_bitmap_picture_shows_after_a_skipped_boot_and_after_the_firmwares_boot) {
    if (!built("bitmap8")) GTEST_SKIP() << "guest programs were not built (no ARM cross tools)";
    const std::vector<uint8_t> expected = expected_bitmap_picture();
    const struct {
        const char* what;
        std::vector<std::string> args;
    } boots[] = {{"firmware boot", {}}, {"skipped boot", {"--bios-hle", "--bios-skip-intro"}}};
    for (const auto& boot : boots) {
        SCOPED_TRACE(boot.what);
        std::vector<std::string> args = boot.args;
        args.insert(args.end(), {"--dump-bmp", "frame.bmp"});
        const GuestRun run = run_guest("bitmap8", false, 5, args);
        expect_exit(run, 0);
        const std::vector<uint8_t> pixels = bmp_pixels(run.bitmap);
        ASSERT_FALSE(pixels.empty()) << "a 240 x 160 frame was written";
        size_t differing = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            differing += pixels[i] != expected[i];
        EXPECT_EQ(differing, 0u) << "the picture as drawn";
    }
}

// The machine's state as the frame-start hook sees it: CPU registers, work RAM and save memory.
std::string machine_hash() {
    auto* bus = dynamic_cast<tova::TovaBus*>(&tovaquarn::active_devices()->memory());
    std::vector<uint8_t> bytes(bus->ewram.begin(), bus->ewram.end());
    bytes.insert(bytes.end(), bus->iwram.begin(), bus->iwram.end());
    bytes.insert(bytes.end(), bus->save.sram.begin(), bus->save.sram.end());
    const auto* regs = reinterpret_cast<const uint8_t*>(g_cpu.R);
    bytes.insert(bytes.end(), regs, regs + sizeof g_cpu.R);
    return tova::sha1(bytes.data(), bytes.size()).hex();
}

// The computing guest runs in one long stretch of the bridge; in a window (SDL's dummy drivers, paced),
// the assist script saves slot 1 at the 10th pump and loads it at the 60th: every frame is presented,
// and the frames after the load repeat the machine states seen going forward.
TEST(GuestBridgeSavestate, a_savestate_taken_while_the_bridge_runs_loads_and_continues_identically) {
    if (!built("frames_compute")) GTEST_SKIP() << "guest programs were not built (no ARM cross tools)";
    const fs::path guest = TOVAQUARN_GUEST_DIR;
    const std::vector<uint8_t> cart = read_bytes(guest / "frames_compute.bin");
    const fs::path dir = tovaquarn::test::unique_temp_path("tovaquarn_cpu_bridge_state");
    fs::create_directories(dir);
    fs::copy_file(guest / "frames_compute.bin", dir / "cart.tova");
    fs::copy_file(guest / "standin_firmware.bin", dir / "fw.bin");
    const std::vector<std::pair<const char*, const char*>> env = {
        {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"TOVAQUARN_ASSIST_SCRIPT", "10:save1;60:load1;"}};
    for (const auto& [name, value] : env)
        setenv(name, value, 1);
    unsetenv("TOVAQUARN_FORCE_INTERP");
    const std::vector<std::string> list = {(dir / "tovaquarn").string(),
                                           "--rom",
                                           "cart.tova",
                                           "--rom-sha1",
                                           tova::sha1(cart.data(), cart.size()).hex(),
                                           "--bios",
                                           "fw.bin",
                                           "--window",
                                           "--frames",
                                           "120",
                                           "--save",
                                           "save.sav"};
    std::vector<const char*> argv;
    for (const std::string& arg : list)
        argv.push_back(arg.c_str());
    std::map<uint64_t, std::string> forward;
    std::vector<std::pair<uint64_t, std::string>> all;
    tovaquarn::RunOptions options = tovaquarn::make_run_options();
    options.frame_start_hook = [&](const tovaquarn::FrameStartRecord* record) {
        if (tovaquarn::active_devices() == nullptr) return;
        const std::string hash = machine_hash();
        all.emplace_back(record->frame, hash);
        forward.emplace(record->frame, hash);
    };
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    testing::internal::CaptureStdout();
    const int code = tovaquarn::run_game(static_cast<int>(argv.size()), argv.data(), options);
    const std::string out = testing::internal::GetCapturedStdout();
    fs::current_path(previous);
    for (const auto& [name, value] : env)
        unsetenv(name);
    fs::remove_all(dir);

    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("savestate_saved slot=1"), std::string::npos) << out;
    EXPECT_NE(out.find("savestate_loaded slot=1"), std::string::npos) << out;
    EXPECT_NE(out.find("frames_presented=120\n"), std::string::npos) << out;
    EXPECT_NE(out.find("vram_nonzero=0/"), std::string::npos) << "still computing: " << out;
    size_t backwards = 0, repeated = 0;
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i].first < all[i - 1].first) ++backwards;
    }
    bool after_load = false;
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i].first < all[i - 1].first) after_load = true;
        if (!after_load) continue;
        ++repeated;
        EXPECT_EQ(all[i].second, forward.at(all[i].first)) << "frame " << all[i].first;
    }
    EXPECT_EQ(backwards, 1u);
    EXPECT_GT(repeated, 40u);
    std::map<std::string, int> distinct;
    for (const auto& [frame, hash] : forward)
        ++distinct[hash];
    EXPECT_GT(distinct.size(), 50u) << "the machine state changes from frame to frame";
}

} // namespace
