// End-to-end runs of the program on synthetic cartridges: status lines, the dumped frame's pixels, the save
// file's bytes, the start-up failures with their exact texts, forced interpretation and the stop signal.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <thread>

#include "app/run_options.h"
#include "app/session.h"
#include "debug/mod_state.h"
#include "debug/savestate.h"
#include "debug/server/loopback_client.h"
#include "hw/bus.h"
#include "hw/digest.h"
#include "hw/ppu.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "runtime/cpu/cpu_state.h"
#include "synthetic_cartridge.h"
#include "unique_temp.h"

namespace fs = std::filesystem;
using tovaquarn::test::TestPicture;

namespace {

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string sha1_of(const std::vector<uint8_t>& bytes) {
    return tova::sha1(bytes.data(), bytes.size()).hex();
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
};

Pixels decode_png(const fs::path& path) {
    Pixels pixels;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &pixels.width, &pixels.height, &channels, 3);
    if (data == nullptr) return pixels;
    pixels.rgb.assign(data, data + 3 * pixels.width * pixels.height);
    stbi_image_free(data);
    return pixels;
}

// The exit summary's execution counts.
struct ExecCounts {
    uint64_t forced = 0, bridge = 0, generated = 0, host_calls = 0;
};

ExecCounts exec_counts_of(const std::string& out) {
    ExecCounts counts;
    const size_t at = out.find("\nexec_forced_interp=");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no execution counts in:\n" << out;
        return counts;
    }
    unsigned long long f = 0, b = 0, g = 0, h = 0;
    if (std::sscanf(out.c_str() + at + 1,
                    "exec_forced_interp=%llu exec_bridge=%llu exec_generated=%llu "
                    "exec_host_calls=%llu",
                    &f, &b, &g, &h) != 4)
        ADD_FAILURE() << "malformed execution counts";
    counts = ExecCounts{f, b, g, h};
    return counts;
}

// Variables of the caller's environment that would change a run.
const std::vector<std::string> kSessionVariables = {
    "TOVAQUARN_FORCE_INTERP", "TOVAQUARN_BIOS_HLE",         "TOVAQUARN_BIOS_SKIP_INTRO",
    "TOVAQUARN_INPUT_RECORD", "TOVAQUARN_INPUT_REPLAY",     "TOVAQUARN_ASSIST_SCRIPT",
    "TOVAQUARN_SAVE_TYPE",    "TOVAQUARN_DEMO_INPUT",       "TOVAQUARN_STRICT_STATIC",
    "TOVAQUARN_NO_LAUNCHER",  "TOVAQUARN_PRESENT_IN_PLACE", "TOVAQUARN_SELFHEAL_RECOMPILE"};

class SessionEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = tovaquarn::test::unique_temp_path(std::string("tovaquarn_e2e_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        cartridge_ = tovaquarn::test::make_test_cartridge(picture_);
        write_bytes(dir_ / "cart.tova", cartridge_);
        firmware_.assign(16384, 0);
        for (size_t i = 0; i < firmware_.size(); ++i)
            firmware_[i] = static_cast<uint8_t>(i * 7);
        write_bytes(dir_ / "fw.bin", firmware_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program in the test's folder; argv[0] names that folder, so the path caches land there too.
    tovaquarn::platform::ProcessResult run(std::vector<std::string> args,
                                           std::vector<std::pair<std::string, std::string>> env = {}) {
        tovaquarn::platform::ProcessRequest request;
        request.program = TOVAQUARN_EXECUTABLE;
        request.argv.push_back((dir_ / "tovaquarn").string());
        request.argv.insert(request.argv.end(), args.begin(), args.end());
        request.working_directory = dir_.string();
        request.environment = std::move(env);
        request.unset = kSessionVariables;
        return tovaquarn::platform::run_process(request);
    }
    std::vector<std::string> basic_args(int frames) const {
        return {"--rom",
                "cart.tova",
                "--rom-sha1",
                sha1_of(cartridge_),
                "--bios",
                "fw.bin",
                "--bios-skip-intro",
                "--no-window",
                "--frames",
                std::to_string(frames),
                "--save",
                "save.sav",
                "--dump-png",
                "out.png"};
    }

    fs::path dir_;
    TestPicture picture_;
    std::vector<uint8_t> cartridge_;
    std::vector<uint8_t> firmware_;
};

TEST_F(SessionEndToEnd, runs_a_cartridge_headless_with_status_lines_frame_and_save_file) {
    const auto result = run(basic_args(5));
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    const std::string rom_line = "rom_loaded sha1=" + sha1_of(cartridge_) +
                                 " size=" + std::to_string(cartridge_.size()) +
                                 " title=\"E2ETEST\" code=TEST entry=0x080000c0 save=SRAM signature=SRAM_V\n";
    for (const std::string& line :
         {"bios_loaded sha1=" + sha1_of(firmware_) + " size=16384\n", rom_line,
          std::string("bios_backend=LLE (recompiled BIOS)\n"), std::string("force_interp=DISABLED\n"),
          std::string("bios_boot=LLE (intro skipped)\n"),
          std::string("save_flushed path=\"save.sav\" size=32768\n"),
          std::string("ppu_frames=5 frames_presented=0\n"), std::string("unmapped=0 io_unhandled=0")})
        EXPECT_NE(result.out.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << result.out;
    EXPECT_NE(result.err.find("cpu_backend=static-recompiled\n"), std::string::npos) << result.err;

    const Pixels frame = decode_png(dir_ / "out.png");
    ASSERT_EQ(frame.width, 240);
    ASSERT_EQ(frame.height, 160);
    uint8_t top[3], bottom[3], dot[3];
    tovaquarn::test::expand_colour(picture_.top, top);
    tovaquarn::test::expand_colour(picture_.bottom, bottom);
    tovaquarn::test::expand_colour(picture_.dot, dot);
    int wrong = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x) {
            const uint8_t* want = (x == 10 && y == 10) ? dot : (y < 80 ? top : bottom);
            wrong += std::memcmp(frame.at(x, y), want, 3) != 0;
        }
    EXPECT_EQ(wrong, 0);

    std::vector<uint8_t> expected_save(32768, 0xFF);
    std::copy(picture_.sram_text.begin(), picture_.sram_text.end(), expected_save.begin());
    EXPECT_EQ(read_bytes(dir_ / "save.sav"), expected_save);
    EXPECT_FALSE(fs::exists(dir_ / "save.sav.tmp"));
}

TEST_F(SessionEndToEnd, an_existing_save_is_loaded_and_an_unchanged_one_is_not_rewritten) {
    std::vector<uint8_t> old_save(32768, 0xFF);
    std::copy(picture_.sram_text.begin(), picture_.sram_text.end(), old_save.begin());
    old_save[100] = 0x42;
    write_bytes(dir_ / "save.sav", old_save);
    const auto result = run(basic_args(3));
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("save_loaded path=\"save.sav\" size=32768/32768\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("save_flushed"), std::string::npos) << result.out;
    EXPECT_EQ(read_bytes(dir_ / "save.sav"), old_save);
}

// Image sizes: 192 bytes is the smallest accepted (a header only; the run goes on), 67,108,865 bytes one
// more than the largest.
TEST_F(SessionEndToEnd, image_size_limits) {
    std::vector<uint8_t> header_only(cartridge_.begin(), cartridge_.begin() + 192);
    write_bytes(dir_ / "c192.tova", header_only);
    auto args = basic_args(2);
    args[1] = "c192.tova";
    args[3] = sha1_of(header_only);
    const auto smallest = run(args);
    EXPECT_EQ(smallest.exit_code, 0) << smallest.err;
    EXPECT_EQ(smallest.err.find("invalid ROM size"), std::string::npos) << smallest.err;

    write_bytes(dir_ / "huge.tova", cartridge_);
    fs::resize_file(dir_ / "huge.tova", 67108865); // the rest reads as zero bytes
    args[1] = "huge.tova";
    args[3] = sha1_of(read_bytes(dir_ / "huge.tova"));
    const auto huge = run(args);
    EXPECT_EQ(huge.exit_code, 1);
    EXPECT_NE(huge.err.find("[tovaquarn:runtime] invalid ROM size: 67108865 bytes\n"), std::string::npos)
        << huge.err;
}

// A final save flush that cannot write ends the run with exit code 1 after the whole shut-down.
TEST_F(SessionEndToEnd, a_failed_final_flush_gives_exit_code_1) {
    auto args = basic_args(3);
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--save")
            args[i + 1] = "/proc/tovaquarn_cannot_exist.sav"; // no files can be made there
    const auto result = run(args);
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
    EXPECT_NE(result.err.find("[tovaquarn:runtime] could not open save file for write "
                              "/proc/tovaquarn_cannot_exist.sav.tmp\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("final_pc="), std::string::npos) << "the shut-down still ran to its end";
    EXPECT_EQ(decode_png(dir_ / "out.png").width, 240);
}

TEST_F(SessionEndToEnd, game_toml_supplies_paths_and_the_expected_digest_in_upper_case) {
    std::string digest = sha1_of(cartridge_);
    for (char& c : digest)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::ofstream(dir_ / "game.toml")
        << "[rom]\npath = \"cart.tova\"\nsha1 = \"" << digest
        << "\"\n[bios]\npath = \"fw.bin\"\nskip_intro = true\n[save]\npath = \"s.sav\"\n";
    const auto result = run({"--no-window", "--frames", "2"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("rom_loaded sha1=" + sha1_of(cartridge_)), std::string::npos);
    EXPECT_EQ(read_bytes(dir_ / "s.sav").size(), 32768u);
}

TEST_F(SessionEndToEnd, no_window_without_limits_runs_exactly_one_frame) {
    auto args = basic_args(0);
    args.erase(args.begin() + 8, args.begin() + 10); // drop "--frames 0"
    const auto result = run(args);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("ppu_frames=1 "), std::string::npos) << result.out;
}

TEST_F(SessionEndToEnd, step_limits_and_the_periodic_flush) {
    auto args = basic_args(5);
    args.insert(args.end(), {"--steps", "0"});
    const auto none = run(args);
    ASSERT_EQ(none.exit_code, 0) << none.err;
    EXPECT_NE(none.out.find("steps=0 cycles=0 ppu_vcount=0 ppu_frames=0 "), std::string::npos) << none.out;
    EXPECT_FALSE(fs::exists(dir_ / "save.sav")) << "no guest instruction ran, so nothing was saved";

    // A program that changes its save memory every frame: over 130 frames the loop writes it twice (at
    // least 60 frames apart) and the exit once more, and the file ends with the last frame's count.
    picture_.count_frames = true;
    cartridge_ = tovaquarn::test::make_test_cartridge(picture_);
    write_bytes(dir_ / "cart.tova", cartridge_);
    const auto long_run = run(basic_args(130));
    ASSERT_EQ(long_run.exit_code, 0) << long_run.err;
    size_t flushes = 0;
    for (size_t at = long_run.out.find("save_flushed"); at != std::string::npos;
         at = long_run.out.find("save_flushed", at + 1))
        ++flushes;
    EXPECT_EQ(flushes, 3u) << long_run.out;
    const std::vector<uint8_t> save = read_bytes(dir_ / "save.sav");
    ASSERT_EQ(save.size(), 32768u);
    fs::remove(dir_ / "save.sav");
    const auto forced = run(basic_args(130), {{"TOVAQUARN_FORCE_INTERP", "1"}});
    ASSERT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_EQ(read_bytes(dir_ / "save.sav"), save) << "the same frame count under forced interpretation";
    const int counted = (save[4] + 1) & 0xFF; // the byte started at 0xFF (blank SRAM)
    EXPECT_GE(counted, 125) << "one count per frame waited for";
    EXPECT_LE(counted, 130);
}

// The windowed loop on SDL's dummy drivers: frames presented from inside the guest slice are counted up to
// the limit, and (present-in-place off) the frame-dump folder ends the run after its count with one PNG
// per frame, named by frame number.
TEST_F(SessionEndToEnd, window_loop_presents_frames_and_dumps_by_number) {
    const std::vector<std::pair<std::string, std::string>> dummy = {{"SDL_VIDEODRIVER", "dummy"},
                                                                    {"SDL_AUDIODRIVER", "dummy"}};
    std::vector<std::string> args = {"--rom",
                                     "cart.tova",
                                     "--rom-sha1",
                                     sha1_of(cartridge_),
                                     "--bios",
                                     "fw.bin",
                                     "--bios-skip-intro",
                                     "--window",
                                     "--frames",
                                     "12",
                                     "--save",
                                     "save.sav",
                                     "--dump-png",
                                     "out.png"};
    const auto windowed = run(args, dummy);
    ASSERT_EQ(windowed.exit_code, 0) << windowed.err;
    EXPECT_NE(windowed.out.find("frames_presented=12\n"), std::string::npos) << windowed.out;
    EXPECT_NE(windowed.err.find("[tovaquarn:runtime] present-in-place ON"), std::string::npos)
        << windowed.err;
    EXPECT_EQ(decode_png(dir_ / "out.png").width, 240);

    fs::create_directories(dir_ / "frames");
    auto env = dummy;
    env.push_back({"TOVAQUARN_FRAMEDUMP_DIR", "frames"});
    env.push_back({"TOVAQUARN_FRAMEDUMP_COUNT", "3"});
    env.push_back({"TOVAQUARN_FRAMEDUMP_START", "5"});
    env.push_back(
        {"TOVAQUARN_PRESENT_IN_PLACE", "0"}); // frames are dumped by the loop, not from inside the slice
    args.erase(args.begin() + 8, args.begin() + 10); // no frame limit: the dump count ends the run
    const auto dumped = run(args, env);
    ASSERT_EQ(dumped.exit_code, 0) << dumped.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "frames"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"f_000005.png", "f_000006.png", "f_000007.png"}));
}

TEST_F(SessionEndToEnd, forced_interpretation_gives_the_same_frames_and_save) {
    for (int frames : {1, 4, 20}) {
        auto args = basic_args(frames);
        const auto normal = run(args);
        const auto normal_png = read_bytes(dir_ / "out.png");
        const auto normal_save = read_bytes(dir_ / "save.sav");
        fs::remove(dir_ / "save.sav");
        args.back() = "forced.png";
        const auto forced = run(args, {{"TOVAQUARN_FORCE_INTERP", "1"}});
        ASSERT_EQ(normal.exit_code, 0) << normal.err;
        ASSERT_EQ(forced.exit_code, 0) << forced.err;
        EXPECT_NE(forced.err.find("cpu_backend=interpreter (TOVAQUARN_FORCE_INTERP)\n"), std::string::npos);
        EXPECT_NE(forced.out.find("force_interp=ENABLED\n"), std::string::npos);
        // The run really interpreted every instruction itself, and as many as the bridge did without it.
        const ExecCounts forced_counts = exec_counts_of(forced.out);
        const ExecCounts normal_counts = exec_counts_of(normal.out);
        EXPECT_GT(forced_counts.forced, 0u) << forced.out;
        EXPECT_EQ(forced_counts.bridge + forced_counts.generated + forced_counts.host_calls, 0u)
            << forced.out;
        EXPECT_EQ(normal_counts.forced, 0u) << normal.out;
        EXPECT_EQ(normal_counts.bridge, forced_counts.forced) << normal.out;
        EXPECT_EQ(read_bytes(dir_ / "forced.png"), normal_png) << frames << " frames";
        EXPECT_EQ(read_bytes(dir_ / "save.sav"), normal_save);
        fs::remove(dir_ / "save.sav");
    }
}

// One start-up failure: how to prepare it, the arguments and environment, and the exact line on stderr.
struct FailureCase {
    const char* name;
    std::function<void(const fs::path& dir, std::vector<std::string>& args,
                       std::vector<std::pair<std::string, std::string>>& env)>
        prepare;
    std::function<std::string(const fs::path& dir)> expected_line;
};

TEST_F(SessionEndToEnd, start_up_failures_print_their_line_and_exit_1) {
    const std::string sha = sha1_of(cartridge_);
    auto replace_arg = [](std::vector<std::string>& args, const std::string& option,
                          const std::string& value) {
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == option) args[i + 1] = value;
    };
    auto small_cart = [&](size_t size) {
        std::vector<uint8_t> image = cartridge_;
        image.resize(size);
        return image;
    };
    const std::vector<FailureCase> cases = {
        {"no expected digest",
         [](const fs::path&, auto& args, auto&) { args.erase(args.begin() + 2, args.begin() + 4); },
         [](const fs::path&) {
             return std::string(
                 "[tovaquarn:runtime] missing expected ROM SHA-1; refusing to launch (per-game TOML must "
                 "set [rom].sha1)\n");
         }},
        {"digest mismatch",
         [&](const fs::path&, auto& args, auto&) { replace_arg(args, "--rom-sha1", std::string(40, '0')); },
         [&](const fs::path&) {
             return "[tovaquarn:runtime] ROM SHA-1 mismatch: got " + sha + " expected " +
                    std::string(40, '0') + "\n";
         }},
        {"image of 191 bytes",
         [&](const fs::path& dir, auto& args, auto&) {
             write_bytes(dir / "small.tova", small_cart(191));
             replace_arg(args, "--rom", "small.tova");
             replace_arg(args, "--rom-sha1", sha1_of(small_cart(191)));
         },
         [](const fs::path&) { return std::string("[tovaquarn:runtime] invalid ROM size: 191 bytes\n"); }},
        {"bad fixed header byte",
         [&](const fs::path& dir, auto& args, auto&) {
             std::vector<uint8_t> image = cartridge_;
             image[0xB2] = 0;
             write_bytes(dir / "bad.tova", image);
             replace_arg(args, "--rom", "bad.tova");
             replace_arg(args, "--rom-sha1", sha1_of(image));
         },
         [](const fs::path&) {
             return std::string("[tovaquarn:runtime] invalid ROM header: fixed byte 0xB2 != 0x96\n");
         }},
        {"entry is no branch",
         [&](const fs::path& dir, auto& args, auto&) {
             std::vector<uint8_t> image = cartridge_;
             image[3] = 0xE3;
             write_bytes(dir / "bad.tova", image);
             replace_arg(args, "--rom", "bad.tova");
             replace_arg(args, "--rom-sha1", sha1_of(image));
         },
         [](const fs::path&) {
             return std::string("[tovaquarn:runtime] invalid ROM header: entry word is not an ARM B/BL\n");
         }},
        {"missing image",
         [](const fs::path&, auto& args, auto&) {
             for (size_t i = 0; i + 1 < args.size(); ++i)
                 if (args[i] == "--rom") args[i + 1] = "none.tova";
         },
         [](const fs::path&) {
             return std::string(
                 "[tovaquarn:runtime] ROM resolution failed: Vorbak Kelmar: file is missing or is not a "
                 "regular file.\n");
         }},
        {"firmware of 100 bytes",
         [](const fs::path& dir, auto& args, auto&) {
             write_bytes(dir / "short.bin", std::vector<uint8_t>(100, 1));
             for (size_t i = 0; i + 1 < args.size(); ++i)
                 if (args[i] == "--bios") args[i + 1] = "short.bin";
         },
         [](const fs::path&) {
             return std::string(
                 "[tovaquarn:runtime] BIOS resolution failed: Tova BIOS size mismatch: got 100 bytes, "
                 "expected 16384 bytes.\n");
         }},
        {"firmware digest mismatch",
         [](const fs::path&, auto& args, auto&) {
             args.push_back("--bios-sha1");
             args.push_back(std::string(40, 'a'));
         },
         [&](const fs::path&) {
             return "[tovaquarn:runtime] BIOS resolution failed: Tova BIOS hash mismatch:\n  SHA-1 got " +
                    sha1_of(firmware_) + "\n";
         }},
        {"save file one byte too large",
         [](const fs::path& dir, auto&, auto&) {
             write_bytes(dir / "save.sav", std::vector<uint8_t>(32769, 7));
         },
         [](const fs::path&) {
             return std::string(
                 "[tovaquarn:runtime] save file too large: save.sav (32769 bytes, SRAM is 32768 bytes)\n");
         }},
        {"savestate missing",
         [](const fs::path&, auto& args, auto&) {
             args.push_back("--load-state");
             args.push_back("none.state");
         },
         [](const fs::path&) {
             return std::string(
                 "[tovaquarn:runtime] --load-state \"none.state\" failed: snapshot: cannot open for read: "
                 "none.state\n");
         }},
        {"savestate not a snapshot",
         [](const fs::path& dir, auto& args, auto&) {
             write_bytes(dir / "junk.state", std::vector<uint8_t>(64, 0x55));
             args.push_back("--load-state");
             args.push_back("junk.state");
         },
         [](const fs::path&) {
             return std::string("[tovaquarn:runtime] --load-state \"junk.state\" failed: ");
         }},
        {"record and replay together",
         [](const fs::path&, auto&, auto& env) {
             env.push_back({"TOVAQUARN_INPUT_RECORD", "rec.txt"});
             env.push_back({"TOVAQUARN_INPUT_REPLAY", "rec.txt"});
         },
         [](const fs::path&) {
             return std::string("[tovaquarn:runtime] TOVAQUARN_INPUT_RECORD and TOVAQUARN_INPUT_REPLAY are "
                                "mutually exclusive\n");
         }},
        {"replay without events",
         [](const fs::path& dir, auto&, auto& env) {
             std::ofstream(dir / "keys.txt") << "# tovaquarn-keyinput-v1\n# frame,keyinput_active_low\n";
             env.push_back({"TOVAQUARN_INPUT_REPLAY", "keys.txt"});
         },
         [](const fs::path&) {
             return std::string("[tovaquarn:runtime] input trace has no events: keys.txt\n");
         }},
        {"replay line above 0x3FF",
         [](const fs::path& dir, auto&, auto& env) {
             std::ofstream(dir / "keys.txt") << "10,0x400\n";
             env.push_back({"TOVAQUARN_INPUT_REPLAY", "keys.txt"});
         },
         [](const fs::path&) {
             return std::string("[tovaquarn:runtime] invalid input trace line: 10,0x400\n");
         }},
        {"assist event numbered 0",
         [](const fs::path&, auto&, auto& env) {
             env.push_back({"TOVAQUARN_ASSIST_SCRIPT", "0:fast_on"});
         },
         [](const fs::path&) {
             return std::string("[tovaquarn:runtime] invalid Assist script event: 0:fast_on\n");
         }},
        {"interpreter refused in strict static mode",
         [](const fs::path&, auto&, auto& env) {
             env.push_back({"TOVAQUARN_STRICT_STATIC", "1"});
             env.push_back({"TOVAQUARN_FORCE_INTERP", "1"});
         },
         [](const fs::path&) {
             return std::string(
                 "force_interp=REJECTED strict static mode requires the generated native backend\n");
         }},
        {"unknown option", [](const fs::path&, auto& args, auto&) { args.push_back("--no-such-option"); },
         [](const fs::path&) { return std::string("[tovaquarn:runtime] "); }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the path caches a previous run wrote, so no cached file stands in.
        for (const char* leftover : {"save.sav", "out.png", "rom.cfg", "bios.cfg"})
            fs::remove(dir_ / leftover);
        std::vector<std::string> args = basic_args(2);
        std::vector<std::pair<std::string, std::string>> env;
        c.prepare(dir_, args, env);
        const std::vector<uint8_t> save_before = read_bytes(dir_ / "save.sav");
        const auto result = run(args, env);
        EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
        EXPECT_NE(result.err.find(c.expected_line(dir_)), std::string::npos) << result.err;
        EXPECT_EQ(read_bytes(dir_ / "save.sav"), save_before)
            << "a failed start-up must leave the save file alone";
        EXPECT_FALSE(fs::exists(dir_ / "out.png"));
    }
}

// The stop signal ends the loop cleanly: the session flushes the save memory and ends with exit code 0.
TEST_F(SessionEndToEnd, a_stop_signal_ends_the_run_and_writes_the_save) {
    const std::string sha = sha1_of(cartridge_);
    const std::string cart = (dir_ / "cart.tova").string(), fw = (dir_ / "fw.bin").string();
    const std::string save = (dir_ / "stop.sav").string();
    std::vector<std::string> args = {(dir_ / "tovaquarn").string(),
                                     "--rom",
                                     cart,
                                     "--rom-sha1",
                                     sha,
                                     "--bios",
                                     fw,
                                     "--bios-skip-intro",
                                     "--no-window",
                                     "--frames",
                                     "100000000",
                                     "--save",
                                     save,
                                     "--quiet"};
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    // The session writes its exit reports into the current folder: the test's own.
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    tovaquarn::platform::clear_stop_request();
    tovaquarn::platform::install_stop_signal_handlers();
    // The signal comes from another thread once the guest has run some frames (it writes its save text
    // in its first frames), however slowly a loaded machine starts the session.
    std::atomic<uint64_t> frames{0};
    tovaquarn::RunOptions options = tovaquarn::make_run_options();
    options.frame_start_hook = [&frames](const tovaquarn::FrameStartRecord*) { frames.fetch_add(1); };
    std::thread stopper([&frames] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (frames.load() < 60 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        tovaquarn::platform::raise_stop_signal();
    });
    const int code = tovaquarn::run_game(static_cast<int>(argv.size()), argv.data(), options);
    stopper.join();
    fs::current_path(previous);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(tovaquarn::platform::stop_requested());
    const std::vector<uint8_t> written = read_bytes(save);
    ASSERT_EQ(written.size(), 32768u);
    EXPECT_TRUE(std::equal(picture_.sram_text.begin(), picture_.sram_text.end(), written.begin()));
    tovaquarn::platform::clear_stop_request();
}

// A savestate made here (the machine at the cartridge's code with nothing drawn yet) starts the run: the
// status line names it and the frames that follow are those of a normal run.
TEST_F(SessionEndToEnd, load_state_starts_from_the_snapshot) {
    {
        tova::TovaBus bus;
        tova::TovaPpu ppu;
        bus.save.configure_sram(32768);
        g_cpu = tovaquarn::ArmCpuState{};
        g_cpu.cpsr = tovaquarn::kModeSystem;
        g_cpu.R[13] = 0x03007F00;
        g_cpu.R[15] = 0x080000C0;
        const std::string sha = sha1_of(cartridge_);
        tovaquarn::debug::SnapshotContext context;
        context.bus = &bus;
        context.ppu = &ppu;
        context.rom_sha1 = sha.c_str();
        context.mod_registry = &tovaquarn::debug::global_mod_state_registry();
        std::string error;
        ASSERT_TRUE(tovaquarn::debug::save_state((dir_ / "start.state").c_str(), context, &error)) << error;
    }
    const auto normal = run(basic_args(6));
    ASSERT_EQ(normal.exit_code, 0) << normal.err;
    const std::vector<uint8_t> normal_png = read_bytes(dir_ / "out.png");
    fs::remove(dir_ / "out.png");
    auto args = basic_args(6);
    args.insert(args.end(), {"--load-state", "start.state"});
    const auto loaded = run(args);
    ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("savestate_loaded path=\"start.state\" pc=0x080000c0 frame=0\n"),
              std::string::npos)
        << loaded.out;
    EXPECT_EQ(loaded.out.find("bios_boot="), std::string::npos);
    EXPECT_EQ(read_bytes(dir_ / "out.png"), normal_png);
}

// The run options' frame-start hook is called once at start-up and then at the start of every frame.
TEST_F(SessionEndToEnd, the_frame_start_hook_sees_every_frame) {
    const std::string sha = sha1_of(cartridge_);
    std::vector<std::string> args = {
        (dir_ / "tovaquarn").string(), "--rom",       "cart.tova", "--rom-sha1", sha,      "--bios", "fw.bin",
        "--bios-skip-intro",           "--no-window", "--frames",  "10",         "--quiet"};
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    tovaquarn::RunOptions options = tovaquarn::make_run_options();
    std::vector<uint64_t> frames;
    uint32_t width = 0, io_size = 0;
    options.frame_start_hook = [&](const tovaquarn::FrameStartRecord* record) {
        frames.push_back(record->frame);
        width = record->view_width;
        io_size = record->io_size;
    };
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const int code = tovaquarn::run_game(static_cast<int>(argv.size()), argv.data(), options);
    fs::current_path(previous);
    EXPECT_EQ(code, 0);
    ASSERT_GE(frames.size(), 10u);
    EXPECT_EQ(frames.front(), 0u);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_EQ(width, 240u);
    EXPECT_EQ(io_size, 1024u);
}

// The headless control mode: the protocol steps frames, saves a state and quits; the run then flushes
// its save, and the saved state starts a later run at the frame it was taken.
TEST_F(SessionEndToEnd, control_mode_steps_saves_a_state_and_quits) {
    std::random_device random;
    tovaquarn::platform::ProcessResult result;
    bool done = false;
    for (int attempt = 0; attempt < 5 && !done; ++attempt) {
        const uint16_t port = static_cast<uint16_t>(20000 + random() % 40000);
        auto args = basic_args(1);
        args.erase(args.begin() + 7, args.begin() + 10); // no "--no-window --frames 1"
        args.insert(args.end(), {"--tcp", std::to_string(port)});
        std::thread program([&] { result = run(args); });
        std::optional<tovaquarn::test::LoopbackClient> client;
        for (int wait = 0; wait < 100 && !(client && client->connected()); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            client.emplace(port);
        }
        if (!client->connected()) { // the port was taken: the program has ended with its message
            program.join();
            continue;
        }
        for (int frame = 1; frame <= 3; ++frame) {
            const auto reply = client->request(R"({"cmd":"step"})");
            EXPECT_EQ(reply.value("ok", false), true) << reply.dump();
        }
        const auto touch = client->request(R"({"cmd":"touch_tap","x":120,"y":80})"); // the touch commands
        EXPECT_EQ(touch.value("queued_steps", 0), 2) << touch.dump();
        const auto saved = client->request(R"({"cmd":"savestate_save","path":"three.state"})");
        EXPECT_EQ(saved.value("ok", false), true) << saved.dump();
        EXPECT_EQ(client->request(R"({"cmd":"quit"})").value("bye", false), true);
        program.join();
        done = true;
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    const std::vector<uint8_t> save = read_bytes(dir_ / "save.sav");
    ASSERT_EQ(save.size(), 32768u);
    EXPECT_TRUE(std::equal(picture_.sram_text.begin(), picture_.sram_text.end(), save.begin()));

    auto args = basic_args(2);
    args.insert(args.end(), {"--load-state", "debug_files/three.state"});
    const auto loaded = run(args);
    ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("savestate_loaded path=\"debug_files/three.state\" pc="), std::string::npos)
        << loaded.out;
    EXPECT_NE(loaded.out.find(" frame=3\n"), std::string::npos) << loaded.out;
    EXPECT_NE(loaded.out.find("ppu_frames=5 "), std::string::npos) << loaded.out;
}

#ifdef TOVAQUARN_DEMO_DIR
// The project's demo cartridge through its packed game.toml: picture, boot count in the save, and the same
// frames under forced interpretation.
TEST_F(SessionEndToEnd, demo_cartridge_draws_counts_boots_and_matches_forced_interpretation) {
    for (const char* name : {"demo.tova", "firmware.bin", "game.toml"})
        fs::copy_file(fs::path(TOVAQUARN_DEMO_DIR) / name, dir_ / name, fs::copy_options::overwrite_existing);
    for (uint32_t boot = 1; boot <= 2; ++boot) {
        const auto result = run({"game.toml", "--no-window", "--frames", "45", "--dump-png", "demo.png"});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const std::vector<uint8_t> save = read_bytes(dir_ / "demo.sav");
        ASSERT_EQ(save.size(), 32768u);
        EXPECT_EQ(std::string(save.begin(), save.begin() + 7), "TQDEMO1");
        EXPECT_EQ(save[8] | save[9] << 8 | save[10] << 16 | save[11] << 24, static_cast<int>(boot));
    }
    const Pixels frame = decode_png(dir_ / "demo.png");
    ASSERT_EQ(frame.width, 240);
    uint8_t sun[3];
    tovaquarn::test::expand_colour(31 | 28 << 5 | 6 << 10, sun);
    EXPECT_EQ(std::memcmp(frame.at(190, 55), sun, 3), 0);
    // The moving square: 16 x 16 pixels of its colour, at an even column, on lines 24-39.
    uint8_t square[3];
    tovaquarn::test::expand_colour(31 | 4 << 5 | 4 << 10, square);
    int count = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x)
            if (std::memcmp(frame.at(x, y), square, 3) == 0) {
                if (count++ == 0) first_x = x, first_y = y;
            }
    EXPECT_EQ(count, 256);
    EXPECT_EQ(first_y, 24);
    EXPECT_EQ(first_x % 2, 0);

    const auto forced = run({"game.toml", "--no-window", "--frames", "45", "--dump-png", "forced.png"},
                            {{"TOVAQUARN_FORCE_INTERP", "1"}});
    ASSERT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_EQ(read_bytes(dir_ / "forced.png"), read_bytes(dir_ / "demo.png"));
}
#endif

} // namespace
