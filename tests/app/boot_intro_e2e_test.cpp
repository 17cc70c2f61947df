// A firmware boot end to end in the program: a synthetic firmware image that the program recognises
// (vectors and service table) boots from the reset vector through the translated start-up intro into
// the cartridge at 0x08000000; a cartridge whose header checksum fails stays in the intro's wait stage
// with the sound driver running, as the firmware does without a link partner.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>

#include "firmware/boot_image.h"
#include "hw/digest.h"
#include "platform/process.h"
#include "unique_temp.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace tovaquarn::test {
namespace {

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string status_line(const std::string& out, const std::string& name) {
    const size_t at = out.find(name + "=");
    if (at == std::string::npos) return "(no " + name + " line)";
    return out.substr(at, out.find('\n', at) - at);
}

// Guest addresses the exit report lists as run by the interpreter bridge, with their counts.
std::map<uint32_t, uint64_t> bridged_addresses(const std::string& out) {
    std::map<uint32_t, uint64_t> bridged;
    static const std::regex kRow("bridged 0x([0-9A-F]{8}) \\((?:arm|thumb)\\) x([0-9]+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), kRow); it != std::sregex_iterator(); ++it)
        bridged[static_cast<uint32_t>(std::stoul((*it)[1], nullptr, 16))] = std::stoull((*it)[2]);
    return bridged;
}

// Whether `address` lies in one of the image's Thumb stand-ins (code without host routines).
bool in_stand_in(uint32_t address) {
    for (uint32_t entry :
         {0x1664u, 0x179Cu, 0x13C4u, 0x1434u, 0x1878u, 0x1DC4u, 0x2B34u, 0x2D68u, boot_image::kPlainReturn})
        if (address >= entry && address < entry + 16) return true;
    return false;
}

// An RGB frame from the dump, or nothing when the file is missing.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::array<uint8_t, 3> at(int x, int y) const {
        const size_t i = 3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};
std::optional<Frame> load_frame(const fs::path& path) {
    Frame f;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &f.width, &f.height, &channels, 3);
    if (pixels == nullptr) return std::nullopt;
    f.rgb.assign(pixels, pixels + 3 * f.width * f.height);
    stbi_image_free(pixels);
    return f;
}

bool all_red(const Frame& f) {
    for (size_t i = 0; i < f.rgb.size(); i += 3)
        if (f.rgb[i] < 0xC0 || f.rgb[i + 1] > 0x40 || f.rgb[i + 2] > 0x40) return false;
    return true;
}

class BootIntroEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = unique_temp_path(std::string("tovaquarn_boot_intro_") + info->name());
        fs::create_directories(dir_);
        write_bytes(dir_ / "fw.bin", boot_image::firmware());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs `frames` frames headless and writes the last one to last.png.
    platform::ProcessResult run(const std::vector<uint8_t>& cartridge, int frames,
                                std::vector<std::pair<std::string, std::string>> env = {}) {
        write_bytes(dir_ / "cart.tova", cartridge);
        platform::ProcessRequest request;
        request.program = TOVAQUARN_EXECUTABLE;
        request.argv = {(dir_ / "tovaquarn").string(),
                        "--rom",
                        "cart.tova",
                        "--rom-sha1",
                        tova::sha1(cartridge.data(), cartridge.size()).hex(),
                        "--bios",
                        "fw.bin",
                        "--no-window",
                        "--frames",
                        std::to_string(frames),
                        "--dump-png",
                        "last.png"};
        request.working_directory = dir_.string();
        env.push_back({"TOVAQUARN_IWRAM_DUMP", (dir_ / "iwram.bin").string()});
        request.environment = std::move(env);
        request.unset = {"TOVAQUARN_FORCE_INTERP",    "TOVAQUARN_BIOS_HLE",   "TOVAQUARN_BIOS_SKIP_INTRO",
                         "TOVAQUARN_NO_LAUNCHER",     "TOVAQUARN_DEMO_INPUT", "TOVAQUARN_INPUT_REPLAY",
                         "TOVAQUARN_PRESENT_IN_PLACE"};
        for (const auto& [name, value] : request.environment)
            std::erase(request.unset, name);
        return platform::run_process(request);
    }
    std::optional<Frame> last_frame() const { return load_frame(dir_ / "last.png"); }
    // Whether the guest is in the cartridge after `frames` frames.
    bool in_cartridge_after(const std::vector<uint8_t>& cartridge, int frames) {
        const platform::ProcessResult result = run(cartridge, frames);
        EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
        return status_line(result.out, "final_pc").rfind("final_pc=0x08", 0) == 0;
    }
    uint8_t iwram8(uint32_t address) const {
        const std::vector<uint8_t> bytes = read_bytes(dir_ / "iwram.bin");
        const size_t offset = address - 0x03000000;
        return offset < bytes.size() ? bytes[offset] : 0xEE;
    }
    uint32_t iwram32(uint32_t address) const {
        return iwram8(address) | iwram8(address + 1) << 8 | iwram8(address + 2) << 16 |
               static_cast<uint32_t>(iwram8(address + 3)) << 24;
    }

    fs::path dir_;
};

TEST_F(BootIntroEndToEnd, reset_vector_through_the_intro_to_the_cartridge) {
    constexpr int kFrames = 300;
    const platform::ProcessResult result = run(boot_image::cartridge(false), kFrames);
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(status_line(result.out, "firmware_routines").rfind("firmware_routines=ON (", 0), 0u)
        << result.out;
    EXPECT_EQ(status_line(result.out, "bios_boot"), "bios_boot=LLE (real intro)");
    EXPECT_EQ(status_line(result.out, "final_pc").rfind("final_pc=0x080000d8 ", 0), 0u)
        << "the cartridge's loop";

    // Only the stand-ins and the cartridge ran in the interpreter: every call of the translated start-up
    // path that unwound (the interpreted stand-ins yield at frame boundaries) came back into its host
    // routine at a resume point.
    const std::map<uint32_t, uint64_t> bridged = bridged_addresses(result.out);
    EXPECT_TRUE(bridged.count(0x1DC4)) << result.out;
    for (const auto& [address, count] : bridged)
        EXPECT_TRUE(in_stand_in(address) || address == 0x08000000) << std::hex << "interpreted 0x" << address;
    const std::optional<Frame> handed_over = last_frame();
    ASSERT_TRUE(handed_over);
    EXPECT_TRUE(all_red(*handed_over)) << "the cartridge's red screen";

    // The intro's picture in the middle of the animation: the white backdrop, the black cartridge logo
    // and coloured objects.
    ASSERT_EQ(run(boot_image::cartridge(false), 100).exit_code, 0);
    const std::optional<Frame> intro = last_frame();
    ASSERT_TRUE(intro) << "frame 100 was written";
    size_t white = 0, black = 0, coloured = 0;
    for (int y = 0; y < intro->height; ++y)
        for (int x = 0; x < intro->width; ++x) {
            const auto [r, g, b] = intro->at(x, y);
            if (r > 0xF0 && g > 0xF0 && b > 0xF0)
                ++white;
            else if (r < 0x10 && g < 0x10 && b < 0x10)
                ++black;
            else
                ++coloured;
        }
    EXPECT_GT(white, 20000u);
    EXPECT_GT(black, 100u) << "the logo";
    EXPECT_GT(coloured, 500u) << "the objects";

    // The frame on which the guest reaches the cartridge, by bisection over the run length.
    int before = 100, after = kFrames;
    while (after - before > 1) {
        const int middle = (before + after) / 2;
        (in_cartridge_after(boot_image::cartridge(false), middle) ? after : before) = middle;
    }
    // 211 animation frames and 51 fade frames, each ending in a vertical-blank wait, come first.
    EXPECT_GE(after, 262);
    EXPECT_LE(after, 266);
    std::printf("[ boot ] header check: passed; the guest reaches the cartridge's first instruction at "
                "0x08000000 in frame %d (in the cartridge after %d frames, still in the firmware after %d)\n",
                before, after, before);
}

// Without frames presented in place, the slice ends at every frame boundary: the first interpreted
// instruction after each vertical blank (the sound driver's stand-in) yields, its call unwinds the intro,
// and the intro resumes at the call's return address. The boot ends the same.
TEST_F(BootIntroEndToEnd, a_yield_at_every_frame_boundary_resumes_the_intro_and_boots_alike) {
    const platform::ProcessResult result =
        run(boot_image::cartridge(false), 266, {{"TOVAQUARN_PRESENT_IN_PLACE", "0"}});
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(status_line(result.out, "final_pc").rfind("final_pc=0x08", 0), 0u) << result.out;
    const std::map<uint32_t, uint64_t> bridged = bridged_addresses(result.out);
    ASSERT_TRUE(bridged.count(0x1DC4)) << result.out;
    EXPECT_GT(bridged.at(0x1DC4), 246u) << "the driver's calls were unwound and dispatched again";
    for (const auto& [address, count] : bridged)
        EXPECT_TRUE(in_stand_in(address) || (address >> 24) == 0x08)
            << std::hex << "interpreted 0x" << address;
    const platform::ProcessResult before =
        run(boot_image::cartridge(false), 265, {{"TOVAQUARN_PRESENT_IN_PLACE", "0"}});
    EXPECT_NE(status_line(before.out, "final_pc").rfind("final_pc=0x08", 0), 0u)
        << "not yet in the cartridge";
}

TEST_F(BootIntroEndToEnd, bad_header_checksum_waits_for_the_link_receiver_with_the_sound_running) {
    constexpr int kFrames = 400;
    const platform::ProcessResult result = run(boot_image::cartridge(true), kFrames);
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(status_line(result.out, "firmware_routines").rfind("firmware_routines=ON (", 0), 0u)
        << result.out;
    const std::optional<Frame> last = last_frame();
    ASSERT_TRUE(last);
    EXPECT_FALSE(all_red(*last)) << "the cartridge never starts";
    EXPECT_NE(status_line(result.out, "final_pc").rfind("final_pc=0x08", 0), 0u) << "still in the firmware";
    // The wait stage's status bytes, and the driver's frames counted since the intro's first clear.
    EXPECT_EQ(iwram8(boot_image::kStatus + 11), 1) << "wait song pending";
    EXPECT_EQ(iwram8(boot_image::kStatus + 7), 0);
    EXPECT_EQ(iwram8(boot_image::kStatus + 10), 0) << "the poll reported nothing";
    const uint32_t driver_frames = iwram32(boot_image::kDriverFrames);
    EXPECT_GE(driver_frames, 195u + 150u);
    EXPECT_LE(driver_frames, static_cast<uint32_t>(kFrames));
    std::printf("[ boot ] header check: failed; the intro stays in its wait stage (driver frames %u after %d "
                "frames)\n",
                driver_frames, kFrames);
}

} // namespace
} // namespace tovaquarn::test
