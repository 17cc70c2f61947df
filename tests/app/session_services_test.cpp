// Session services: the memory-write trace, the frame-phase ring, the pre-boot argument scan and the
// console adapter's code peeks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/console_devices.h"
#include "app/memory_trace.h"
#include "app/preboot.h"
#include "app/session_diagnostics.h"
#include "unique_temp.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MemoryWriteTrace, first_pass_is_the_baseline_and_bounds_select_regions_and_bytes) {
    const fs::path path = tovaquarn::test::unique_temp_path("tovaquarn_trace_test");
    std::vector<uint8_t> ewram(16, 0), iwram(16, 0);
    tovaquarn::MemoryWriteTrace trace;
    ASSERT_TRUE(trace.open(path.string(), 0x03000000, 0x03000003));
    trace.register_region(0x02000000, ewram.data(), 16);
    trace.register_region(0x03000000, iwram.data(), 16);
    EXPECT_EQ(trace.region_count(), 1u) << "only the region overlapping the bounds is kept";
    iwram[1] = 0x11; // seen by the first pass only as the baseline
    trace.trace_pass();
    iwram[2] = 0x22;
    iwram[8] = 0x33; // outside the bounds: compared, not written
    trace.trace_pass();
    iwram[2] = 0x23;
    trace.trace_pass();
    EXPECT_EQ(read_text(path), "{\"f\":1,\"adr\":\"0x03000002\",\"old\":\"0x00\",\"val\":\"0x22\"}\n"
                               "{\"f\":2,\"adr\":\"0x03000002\",\"old\":\"0x22\",\"val\":\"0x23\"}\n");
    fs::remove(path);
}

TEST(FramePhaseRing, records_durations_and_dumps_the_newest_entries_oldest_first) {
    const fs::path path = tovaquarn::test::unique_temp_path("tovaquarn_phase_test");
    tovaquarn::FramePhaseRing ring;
    ring.enable(path.string());
    ring.record(7, 1'000'000, 3'000'000, 3'500'000, 3'500'000, 4'000'000, 10'000'000);
    EXPECT_EQ(ring.newest().guest_us, 0u) << "the first record has no previous end";
    EXPECT_EQ(ring.newest().render_us, 2000u);
    EXPECT_EQ(ring.newest().audio_us, 0u);
    EXPECT_EQ(ring.newest().pacer_us, 6000u);
    for (uint64_t i = 0; i < tovaquarn::FramePhaseRing::kCapacity + 2; ++i) {
        const uint64_t t = 20'000'000 + i * 1'000'000;
        ring.record(8 + i, t, t, t, t, t, t + 500'000);
    }
    EXPECT_EQ(ring.newest(1).guest_us, 500u);
    ring.dump();
    std::ifstream in(path);
    std::string header, first;
    std::getline(in, header);
    std::getline(in, first);
    EXPECT_EQ(header, "frame,guest_us,render_us,present_us,audio_us,pump_us,pacer_us,compile_us");
    EXPECT_EQ(first.substr(0, first.find(',')), "10") << "the two oldest records were overwritten";
    fs::remove(path);
}

TEST(Preboot, removes_launcher_switches_and_keeps_everything_else_in_order) {
    const tovaquarn::RunOptions options;
    std::vector<std::string> args = {"prog", "--launcher", "--rom", "--launcher", "a.tova", "--no-launcher"};
    EXPECT_EQ(tovaquarn::game_launcher_preboot(args, options), 0);
    EXPECT_EQ(args, (std::vector<std::string>{"prog", "--rom", "a.tova"}));
    std::vector<std::string> plain = {"prog", "x", "-h"};
    EXPECT_EQ(tovaquarn::game_launcher_preboot(plain, options), 0);
    EXPECT_EQ(plain, (std::vector<std::string>{"prog", "x", "-h"}));
}

TEST(ConsoleDevices, code_peeks_read_firmware_work_ram_and_cartridge_without_side_effects) {
    tova::TovaBus bus;
    tova::TovaPpu ppu;
    tova::TovaBios bios;
    std::vector<uint8_t> firmware(tova::kBiosSize, 0);
    firmware[0x10] = 0x78, firmware[0x11] = 0x56, firmware[0x12] = 0x34, firmware[0x13] = 0x12;
    ASSERT_TRUE(bios.load_from_bytes(firmware.data(), firmware.size(), "", nullptr));
    std::vector<uint8_t> cartridge(0x100, 0xAB);
    bus.bios = &bios;
    bus.rom = cartridge.data();
    bus.rom_size = cartridge.size();
    bus.iwram[0x7FFE] = 0xCD;
    bus.iwram[0x7FFF] = 0xEF;
    tovaquarn::ConsoleDevices devices(bus, ppu);
    EXPECT_EQ(bus.io.ppu, &ppu);
    EXPECT_NE(bus.io.guest_clock, nullptr);
    struct Case {
        uint32_t address, size;
        bool ok;
        uint32_t value;
    };
    const Case cases[] = {
        {0x00000010, 4, true, 0x12345678}, {0x00003FFC, 4, true, 0},          {0x03007FFE, 2, true, 0xEFCD},
        {0x03FFFFFE, 2, true, 0xEFCD},     {0x080000FC, 4, true, 0xABABABAB}, {0x08000100, 2, false, 0},
        {0x08000011, 2, false, 0},         {0x04000000, 2, false, 0},         {0x06000000, 4, false, 0},
        {0x02000000, 3, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(devices.peek_code(c.address, c.size, value), c.ok) << std::hex << c.address;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << std::hex << c.address;
        }
    }
}

} // namespace
