// The runtime against the real console units through ConsoleDevices: the resume guest program with a
// hardware timer, straight and with forced yields, ends in the same state.
#include <gtest/gtest.h>

#include <memory>

#include "guest_pieces.h"
#include "hw/bus.h"
#include "hw/ppu.h"
#include "runtime/console_devices.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/guest_time.h"
#include "runtime_fixture.h"
#include "support/guest_program.h"
#include "test_firmware.h"

namespace tovaquarn::test {
namespace {

bool g_done = false;

class ConsoleDevicesTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        set_active_devices(nullptr);
        std::string error;
        if (!load_guest_image("runtime_resume", image_, error)) GTEST_SKIP() << error;
        std::vector<GuestPiece> pieces;
        ASSERT_TRUE(read_elf_pieces(std::string(TOVAQUARN_GUEST_DIR) + "/runtime_resume.elf", 0x08000000,
                                    0x08000000 + static_cast<uint32_t>(image_.bytes.size()), pieces, error));
        pieces.insert(pieces.end(), kFirmwarePieces.begin(), kFirmwarePieces.end());
        install(make_piece_routines(pieces, resume_storage_));
        std::vector<uint8_t> firmware(tova::kBiosSize);
        for (auto [offset, word] : kFirmware)
            for (int i = 0; i < 4; ++i) firmware[offset + i] = static_cast<uint8_t>(word >> (8 * i));
        ASSERT_TRUE(bios_.load_from_bytes(firmware.data(), firmware.size(), "", nullptr));
    }
    void TearDown() override {
        set_active_bus(nullptr);
        set_active_ppu(nullptr);
        RuntimeFixture::TearDown();
    }

    struct Result {
        ArmCpuState cpu;
        uint64_t cycles;
        std::vector<uint8_t> iwram;
        uint64_t irqs;
        bool done;
    };

    Result run(uint32_t yield_at) {
        reset_runtime_state();
        set_active_bus(nullptr);  // detach before the old units go away
        set_active_ppu(nullptr);
        bus_ = std::make_unique<tova::TovaBus>();
        ppu_ = std::make_unique<tova::TovaPpu>();
        bus_->bios = &bios_;
        bus_->rom = image_.bytes.data();
        bus_->rom_size = image_.bytes.size();
        bus_->matrix.configure(image_.bytes.data(), image_.bytes.size());
        set_active_bus(bus_.get());
        set_active_ppu(ppu_.get());
        bus_->io.write16(0x100, static_cast<uint16_t>(0x10000 - 700));  // timer 0 reload
        bus_->io.write16(0x102, 0x00C0);                                // enabled, interrupt, every cycle
        refresh_horizon();
        g_cpu = ArmCpuState{};
        g_cpu.cpsr = kModeSystem;
        g_cpu.R[15] = image_.entry;
        g_cpu.r13_bank[2] = 0x03007FA0;
        g_cpu.r13_bank[3] = 0x03007FE0;
        g_done = false;
        g_bios_hle_hook = [](uint32_t service, uint32_t) {
            if (service != 0) return 0;
            g_done = true;
            return 1;
        };
        bool armed = yield_at != 0;
        for (int step = 0; !g_done && step < 1000000; ++step) {
            if (bus_->io.halted) {
                runtime_tick(static_cast<uint32_t>(g_event_budget > 0 ? g_event_budget : 1));
                continue;
            }
            if (armed) g_runtime_break_pc = yield_at;
            runtime_dispatch(g_cpu.R[15]);
            if (armed && g_cpu.R[15] == yield_at && g_irq_nest_depth == 0) {
                armed = false;
                g_runtime_break_pc = 0;
            }
        }
        return Result{g_cpu, g_runtime_cycles, std::vector<uint8_t>(bus_->iwram.begin(), bus_->iwram.end()),
                      g_runtime_irq_entries, g_done};
    }

    GuestImage image_;
    tova::TovaBios bios_;
    std::unique_ptr<tova::TovaBus> bus_;
    std::unique_ptr<tova::TovaPpu> ppu_;
    std::vector<std::vector<uint32_t>> resume_storage_;
};

TEST_F(ConsoleDevicesTest, the_guest_program_runs_on_the_console_and_resumes_anywhere) {
    Result straight = run(0);
    ASSERT_TRUE(straight.done);
    EXPECT_GT(straight.irqs, 10u) << "hardware timer interrupts were taken";
    // A sample of resume points spread over the program.
    for (uint32_t address : {0x08000000u, 0x08000104u, 0x08000128u, 0x08000150u, 0x08000160u, 0x080000B4u, 0x00000144u}) {
        Result resumed = run(address);
        EXPECT_TRUE(resumed.done) << std::hex << address;
        EXPECT_EQ(std::memcmp(&straight.cpu, &resumed.cpu, sizeof straight.cpu), 0) << std::hex << address;
        EXPECT_EQ(straight.cycles, resumed.cycles) << std::hex << address;
        EXPECT_TRUE(straight.iwram == resumed.iwram) << std::hex << address;
    }
}

// The I/O unit reads the guest clock and r15 only through what the device seam hands it.
TEST(ConsoleDevicesWiring, hands_the_io_unit_the_guest_clock_and_program_counter) {
    auto bus = std::make_unique<tova::TovaBus>();
    auto ppu = std::make_unique<tova::TovaPpu>();
    EXPECT_EQ(bus->io.guest_pc, nullptr);
    ConsoleDevices devices(*bus, *ppu);
    EXPECT_EQ(bus->io.guest_clock, &g_runtime_cycles);
    EXPECT_EQ(bus->io.guest_pc, &g_cpu.R[15]);
}

}  // namespace
}  // namespace tovaquarn::test
