// A compiled guest cartridge with a timer-0 interrupt, a serial transfer, halt and a vertical-blank DMA, run
// by the program itself on the stand-in firmware: the runtime's interrupt log must match the hand-computed
// schedule cycle for cycle, the 7-cycle wake-up from halt and the DMA's stall included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hw/digest.h"
#include "platform/process.h"
#include "unique_temp.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The comma-separated fields of every line of a CSV file after its header.
std::vector<std::vector<std::string>> read_csv(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ',');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

struct Entry {
    uint64_t cycle;
    uint32_t source;
    bool operator==(const Entry& other) const { return cycle == other.cycle && source == other.source; }
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{cycle " << e.cycle << ", source 0x" << std::hex << e.source << std::dec << "}";
}

constexpr uint64_t kWake = 7;                      // halted CPU: cycles from the request to the handler
constexpr uint64_t kFrame = 228 * 1232;            // cycles per frame
constexpr uint64_t kVBlankStart = 160 * 1232;      // first cycle of vertical blank in a frame
constexpr uint64_t kTimerPeriod = 0x10000 - 0xFC18; // timer 0 reload 0xFC18, prescaler 1
constexpr uint64_t kSerialCycles = 64;             // 8 bits at 2 MHz
// DMA 0 at the first vertical blank: 4 words from external work RAM (6 cycles a word) to video RAM
// (2 cycles a word): 2 + (6 + 2) for the first unit + 3 x (6 + 2) for the rest.
constexpr uint64_t kDmaCost = 2 + (6 + 2) + 3 * (6 + 2);

TEST(InterruptSchedule, guest_cartridge_interrupts_land_on_the_hand_computed_cycles) {
    const fs::path guest = TOVAQUARN_GUEST_DIR;
    const std::vector<uint8_t> cart = read_bytes(guest / "irq_schedule_cart.bin");
    const std::vector<uint8_t> firmware = read_bytes(guest / "standin_firmware.bin");
    if (cart.empty() || firmware.empty()) GTEST_SKIP() << "guest programs were not built (no ARM cross tools)";

    const fs::path dir = tovaquarn::test::unique_temp_path("tovaquarn_irq_schedule");
    fs::create_directories(dir);
    fs::copy_file(guest / "irq_schedule_cart.bin", dir / "cart.tova");
    fs::copy_file(guest / "standin_firmware.bin", dir / "fw.bin");
    tovaquarn::platform::ProcessRequest request;
    request.program = TOVAQUARN_EXECUTABLE;
    request.argv = {(dir / "tovaquarn").string(), "--rom", "cart.tova", "--rom-sha1",
                    tova::sha1(cart.data(), cart.size()).hex(), "--bios", "fw.bin", "--no-window",
                    "--frames", "3", "--save", "save.sav"};
    request.working_directory = dir.string();
    request.environment = {{"TOVAQUARN_IRQ_LOG", "irq.csv"}, {"TOVAQUARN_MMIO_DUMP", "mmio.csv"}};
    request.unset = {"TOVAQUARN_FORCE_INTERP", "TOVAQUARN_BIOS_HLE", "TOVAQUARN_BIOS_SKIP_INTRO",
                     "TOVAQUARN_INPUT_REPLAY", "TOVAQUARN_DEMO_INPUT", "TOVAQUARN_PRESENT_IN_PLACE"};
    const auto result = tovaquarn::platform::run_process(request);
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    // The DMA'd words 0xC0DE0000..3 are the only non-zero bytes of video RAM: 2 + 3 + 3 + 3.
    EXPECT_NE(result.out.find("vram_nonzero=11/98304"), std::string::npos) << result.out;

    // The two start times the guest's own instruction timing decides: the writes that start timer 0 and the
    // serial transfer, from the I/O write capture. Everything else follows from them and the video timing.
    uint64_t timer_start = 0, serial_start = 0;
    int seen = 0;
    for (const auto& row : read_csv(dir / "mmio.csv")) {
        ASSERT_EQ(row.size(), 6u);
        const uint32_t address = static_cast<uint32_t>(std::stoul(row[3], nullptr, 16));
        // The firmware's boot clears these registers too; the guest's own writes run in the cartridge.
        if (std::stoul(row[2], nullptr, 16) < 0x08000000u) continue;
        if (address == 0x04000102) timer_start = std::stoull(row[1]), ++seen;
        if (address == 0x04000128) serial_start = std::stoull(row[1]), ++seen;
    }
    ASSERT_EQ(seen, 2) << "one start write each";
    ASSERT_LT(serial_start, kVBlankStart) << "set-up finished in the first frame";

    std::vector<Entry> logged;
    for (const auto& row : read_csv(dir / "irq.csv")) {
        ASSERT_EQ(row.size(), 6u);
        EXPECT_EQ(row[5], "1") << "every interrupt found the CPU halted (entry " << row[0] << ")";
        logged.push_back({std::stoull(row[1]), static_cast<uint32_t>(std::stoul(row[2], nullptr, 16))});
    }
    fs::remove_all(dir);
    ASSERT_FALSE(logged.empty());
    const uint64_t end = logged.back().cycle;
    ASSERT_GT(end, kFrame + kVBlankStart) << "the run covered two vertical blanks";

    std::vector<Entry> expected;
    expected.push_back({serial_start + kSerialCycles + kWake, 0x0080});
    for (uint64_t at = timer_start + kTimerPeriod; at + kWake <= end; at += kTimerPeriod)
        expected.push_back({at + kWake, 0x0008});
    // The DMA runs once (no repeat), at the first vertical blank, and delays that interrupt.
    for (uint64_t frame = 0; frame * kFrame + kVBlankStart + kWake <= end; ++frame)
        expected.push_back({frame * kFrame + kVBlankStart + (frame == 0 ? kDmaCost : 0) + kWake, 0x0001});
    std::sort(expected.begin(), expected.end(), [](const Entry& a, const Entry& b) { return a.cycle < b.cycle; });
    expected.erase(std::remove_if(expected.begin(), expected.end(), [&](const Entry& e) { return e.cycle > end; }),
                   expected.end());

    ASSERT_EQ(logged.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(logged[i], expected[i]) << "interrupt " << i;
}

} // namespace
