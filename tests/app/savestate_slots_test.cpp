// Savestate slots, rewind and suspend in windowed sessions on SDL's dummy drivers: the assist script's
// slot lines, rewind back to frames seen going forward, suspend and resume across two runs, and a
// refused suspend file kept aside.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/run_options.h"
#include "app/session.h"
#include "app/state_paths.h"
#include "app/touch_policy.h"
#include "hw/bus.h"
#include "hw/digest.h"
#include "platform/process.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/runtime_devices.h"
#include "synthetic_cartridge.h"
#include "unique_temp.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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

// Sets environment variables for one in-process run and restores them afterwards.
class ScopedEnv {
  public:
    explicit ScopedEnv(std::vector<std::pair<std::string, std::string>> values) : values_(std::move(values)) {
        for (const auto& [name, value] : values_)
            setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : values_)
            unsetenv(name.c_str());
    }

  private:
    std::vector<std::pair<std::string, std::string>> values_;
};

class SavestateSlots : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = tovaquarn::test::unique_temp_path(std::string("tovaquarn_slots_") + info->name());
        fs::create_directories(dir_);
        picture_.count_frames = true;
        cartridge_ = tovaquarn::test::make_test_cartridge(picture_);
        write_bytes(dir_ / "cart.tova", cartridge_);
        std::vector<uint8_t> firmware(16384);
        for (size_t i = 0; i < firmware.size(); ++i)
            firmware[i] = static_cast<uint8_t>(i * 7);
        write_bytes(dir_ / "fw.bin", firmware);
        sha_ = tova::sha1(cartridge_.data(), cartridge_.size()).hex();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<std::string> args(int frames) const {
        return {"--rom",  "cart.tova", "--rom-sha1", sha_,     "--bios", "fw.bin", "--bios-skip-intro",
                "--window", "--frames", std::to_string(frames), "--save", "save.sav"};
    }

    // Runs a session in this process with `options`, recording the machine hash at every frame start.
    int run_in_process(int frames, tovaquarn::RunOptions options, std::map<uint64_t, std::string>* hashes,
                       const std::function<void(uint64_t)>& at_frame = {}) {
        std::vector<std::string> list = args(frames);
        list.insert(list.begin(), (dir_ / "tovaquarn").string());
        std::vector<const char*> argv;
        for (const std::string& arg : list)
            argv.push_back(arg.c_str());
        options.frame_start_hook = [&](const tovaquarn::FrameStartRecord* record) {
            if (hashes != nullptr && tovaquarn::active_devices() != nullptr)
                hashes->emplace(record->frame, machine_hash());
            if (at_frame) at_frame(record->frame);
        };
        const fs::path previous = fs::current_path();
        fs::current_path(dir_);
        const int code = tovaquarn::run_game(static_cast<int>(argv.size()), argv.data(), options);
        fs::current_path(previous);
        return code;
    }

    fs::path dir_;
    tovaquarn::test::TestPicture picture_;
    std::vector<uint8_t> cartridge_;
    std::string sha_;
};

const std::vector<std::pair<std::string, std::string>> kDummyDrivers = {{"SDL_VIDEODRIVER", "dummy"},
                                                                        {"SDL_AUDIODRIVER", "dummy"}};

// The assist script saves slot 1 at the 10th pump and loads it at the 60th; the run is paced (about two
// seconds for 120 frames) and ends normally.
TEST_F(SavestateSlots, assist_script_saves_and_loads_a_slot_in_a_paced_window) {
    tovaquarn::platform::ProcessRequest request;
    request.program = TOVAQUARN_EXECUTABLE;
    request.argv.push_back((dir_ / "tovaquarn").string());
    const auto list = args(120);
    request.argv.insert(request.argv.end(), list.begin(), list.end());
    request.working_directory = dir_.string();
    request.environment = kDummyDrivers;
    request.environment.push_back({"TOVAQUARN_ASSIST_SCRIPT", "10:save1;60:load1;"});
    request.unset = {"TOVAQUARN_FORCE_INTERP", "TOVAQUARN_PRESENT_IN_PLACE", "TOVAQUARN_INPUT_REPLAY"};
    const auto start = std::chrono::steady_clock::now();
    const auto result = tovaquarn::platform::run_process(request);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string slot = "cart.state1"; // beside the image, named as the image was given
    // The start-up pump is pump 1, so the 10th pump follows frame 9.
    const std::string saved = "assist_script_event pump=10 action=save1\nsavestate_saved slot=1 path=\"" + slot + "\"\n";
    EXPECT_NE(result.out.find(saved), std::string::npos) << result.out;
    const std::string loaded = "assist_script_event pump=60 action=load1\nsavestate_loaded slot=1 path=\"" + slot +
                               "\" pc=0x";
    const size_t at = result.out.find(loaded);
    ASSERT_NE(at, std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" frame=9\n", at), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("frames_presented=120\n"), std::string::npos) << result.out;
    EXPECT_TRUE(fs::exists(dir_ / slot));
    EXPECT_GE(seconds, 1.5);
}

// Rewind requests go back through the history to frames whose machine state equals the one seen going
// forward; a second rewind goes back again; the frames after a rewind repeat the forward ones.
TEST_F(SavestateSlots, rewind_returns_to_frames_seen_going_forward) {
    ScopedEnv env(kDummyDrivers);
    ScopedEnv script(std::vector<std::pair<std::string, std::string>>{
        {"TOVAQUARN_ASSIST_SCRIPT", "100:rewind;170:rewind;"}});
    tovaquarn::RunOptions options = tovaquarn::make_run_options();
    options.rewind_seconds = 10;
    options.rewind_interval = 15;
    std::map<uint64_t, std::string> forward;
    std::vector<std::pair<uint64_t, std::string>> all;
    testing::internal::CaptureStdout();
    const int code = run_in_process(200, options, nullptr, [&](uint64_t frame) {
        if (tovaquarn::active_devices() == nullptr) return;
        const std::string hash = machine_hash();
        all.emplace_back(frame, hash);
        forward.emplace(frame, hash);
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    // Three rewinds, each to a captured point at least 60 frames back.
    size_t count = 0;
    for (size_t at = out.find("rewind_loaded frame="); at != std::string::npos;
         at = out.find("rewind_loaded frame=", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << out;
    // Frame numbers go backwards at each rewind; every frame seen again has its forward state.
    size_t backwards = 0, repeated = 0;
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i].first < all[i - 1].first) ++backwards;
        if (all[i].second != forward.at(all[i].first))
            ADD_FAILURE() << "frame " << all[i].first << " differs";
        else
            ++repeated;
    }
    EXPECT_EQ(backwards, 2u) << out;
    EXPECT_NE(out.find("rewind_loaded frame=30\n"), std::string::npos) << out;
    EXPECT_GT(repeated, 100u);
}

// A run that is terminated writes the suspend snapshot and its marker; a second run resumes from it and
// continues with the same frames as a run that was never interrupted; a clean end then drops the marker.
TEST_F(SavestateSlots, suspend_and_resume_continue_with_identical_frames) {
    ScopedEnv env(kDummyDrivers);
    std::map<uint64_t, std::string> straight, resumed;
    ASSERT_EQ(run_in_process(90, tovaquarn::make_run_options(), &straight), 0);
    fs::remove(dir_ / "save.sav"); // every run starts from the same empty save memory

    testing::internal::CaptureStderr();
    const int first = run_in_process(90, tovaquarn::make_run_options(), nullptr, [](uint64_t frame) {
        if (frame != 40) return;
        SDL_Event event{};
        event.type = SDL_APP_TERMINATING;
        SDL_PushEvent(&event);
    });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(first, 0);
    fs::remove(dir_ / "save.sav");
    const std::string rom = (dir_ / "cart.tova").string();
    const std::string given = "cart.tova"; // the paths are printed as the image was named
    EXPECT_NE(err.find("[tovaquarn:runtime] terminating: save=flushed suspend_state=" +
                       tovaquarn::suspend_state_path(given) + "\n"),
              std::string::npos)
        << err;
    ASSERT_TRUE(fs::exists(tovaquarn::suspend_pending_path(rom)));

    tovaquarn::RunOptions options = tovaquarn::make_run_options();
    options.resume_suspend = true;
    testing::internal::CaptureStdout();
    ASSERT_EQ(run_in_process(30, options, &resumed), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("suspend_resumed path=\"" + tovaquarn::suspend_state_path(given) + "\" frame=4"),
              std::string::npos)
        << out;
    size_t compared = 0;
    for (const auto& [frame, hash] : resumed) {
        if (frame < 40) continue; // the start-up call before the resume
        ASSERT_TRUE(straight.count(frame)) << frame;
        EXPECT_EQ(hash, straight.at(frame)) << "frame " << frame;
        ++compared;
    }
    EXPECT_GE(compared, 25u);
    EXPECT_FALSE(fs::exists(tovaquarn::suspend_pending_path(rom)));
    EXPECT_TRUE(fs::exists(tovaquarn::suspend_state_path(rom)));
}

// A suspend file that does not load is refused: the game boots normally, the marker goes, and the file is
// kept aside byte for byte instead of being deleted or tried again.
TEST_F(SavestateSlots, a_corrupt_suspend_file_is_refused_and_kept_aside) {
    ScopedEnv env(kDummyDrivers);
    const std::string rom = (dir_ / "cart.tova").string();
    const std::vector<uint8_t> junk = {'T', 'O', 'V', 'S', 9, 9, 9, 9, 1, 2, 3};
    write_bytes(tovaquarn::suspend_state_path(rom), junk);
    ASSERT_TRUE(tovaquarn::write_suspend_pending(rom, 77));
    tovaquarn::RunOptions options = tovaquarn::make_run_options();
    options.resume_suspend = true;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int code = run_in_process(5, options, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << err;
    EXPECT_NE(err.find("[tovaquarn:runtime] suspend resume failed: "), std::string::npos) << err;
    EXPECT_NE(err.find("(booting normally)\n"), std::string::npos) << err;
    EXPECT_EQ(out.find("suspend_resumed"), std::string::npos);
    EXPECT_FALSE(fs::exists(tovaquarn::suspend_pending_path(rom)));
    EXPECT_FALSE(fs::exists(tovaquarn::suspend_state_path(rom)));
    EXPECT_EQ(read_bytes(tovaquarn::suspend_state_path(rom) + ".rejected"), junk);
}

// With a game touch callback, the vertical-blank hook hands it every frame's touch drain and geometry and
// puts its keys into the I/O unit beside the physical ones.
TEST_F(SavestateSlots, the_touch_callback_gives_keys_at_every_vertical_blank) {
    ScopedEnv env(kDummyDrivers);
    tovaquarn::RunOptions options = tovaquarn::make_run_options();
    std::vector<uint64_t> frames;
    uint32_t view_w = 0;
    uint16_t host = 0;
    options.touch_input = [&](const tovaquarn::TouchPolicyInput& input) -> uint32_t {
        frames.push_back(input.frame);
        view_w = input.view_w;
        host = input.host_keys;
        return 0xFFFFFC00u | 0x3FEu; // A pressed; bits above the ten keys are dropped
    };
    uint16_t synthesized = 0;
    ASSERT_EQ(run_in_process(20, options, nullptr, [&](uint64_t) {
                  if (tovaquarn::active_devices() == nullptr) return;
                  synthesized = dynamic_cast<tova::TovaBus*>(&tovaquarn::active_devices()->memory())
                                    ->io.keys_synthesized;
              }),
              0);
    ASSERT_GE(frames.size(), 19u);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_EQ(view_w, 240u);
    EXPECT_EQ(host, 0x3FF);
    EXPECT_EQ(synthesized, 0x3FE);
}

} // namespace
