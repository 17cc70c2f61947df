// A compiled guest program drives SRAM, both flash sizes and the EEPROM through the bus; the save bytes
// must equal the image the program's writes describe.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "armv4t/interpreter.h"
#include "hw/bus.h"
#include "support/guest_program.h"

namespace tova {
namespace {

uint8_t pattern(uint32_t i, uint32_t seed) {
    return static_cast<uint8_t>(i * 13u + seed);
}

struct Outcome {
    bool finished = false;
    uint32_t result = 0xFFFFFFFF;
};

// Runs the save_io program on a bus with the given save memory configured; the mode word tells the
// program which protocol to drive.
Outcome run_save_program(TovaBus& bus, const tovaquarn::test::GuestImage& image, uint32_t mode) {
    bus.rom = image.bytes.data();
    bus.rom_size = image.bytes.size();
    bus.matrix.configure(image.bytes.data(), image.bytes.size());
    bus.write32(0x03007FF0, mode);
    armv4t::CPUState state{};
    armv4t::set_mode(state, 0x1F);
    state.R[13] = 0x03007F00;
    state.R[15] = image.entry;
    Outcome outcome;
    for (int steps = 0; steps < 5'000'000; ++steps) {
        const armv4t::Instr instr = tovaquarn::test::fetch_decode(bus, state.R[15], armv4t::is_thumb(state));
        const armv4t::StepResult step = armv4t::Interpreter::step(state, bus, instr);
        if (step >= armv4t::StepResult::SoftwareInterrupt) {
            outcome.finished = step == armv4t::StepResult::SoftwareInterrupt && instr.imm == 0;
            outcome.result = state.R[0];
            break;
        }
    }
    return outcome;
}

class GuestSave : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        if (!tovaquarn::test::load_guest_image("save_io", image_, error)) GTEST_SKIP() << error;
        bus_ = std::make_unique<TovaBus>();
    }
    void run(uint32_t mode) {
        const Outcome outcome = run_save_program(*bus_, image_, mode);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.result, 0u) << "first failed check inside the guest program";
        EXPECT_EQ(bus_->unmapped_count, 0u);
        EXPECT_TRUE(bus_->save.dirty);
    }

    tovaquarn::test::GuestImage image_;
    std::unique_ptr<TovaBus> bus_;
};

TEST_F(GuestSave, sram_bytes_match) {
    bus_->save.configure_sram(32768);
    run(1);
    std::vector<uint8_t> expected(32768, 0xFF);
    for (uint32_t i = 0; i < 256; ++i)
        expected[i] = pattern(i, 7);
    expected[300] = 0x5A;
    EXPECT_EQ(bus_->save.sram_bytes(), expected);
}

TEST_F(GuestSave, flash_64k_bytes_match) {
    bus_->save.configure_flash(65536);
    run(2);
    std::vector<uint8_t> expected(65536, 0xFF);
    for (uint32_t i = 0; i < 64; ++i)
        expected[0x100 + i] = pattern(i, 1);
    EXPECT_EQ(bus_->save.flash_bytes(), expected);
}

TEST_F(GuestSave, flash_128k_bytes_match_across_banks) {
    bus_->save.configure_flash(131072);
    run(3);
    std::vector<uint8_t> expected(131072, 0xFF);
    for (uint32_t i = 0; i < 64; ++i)
        expected[0x100 + i] = pattern(i, 1);
    for (uint32_t i = 0; i < 32; ++i)
        expected[0x10200 + i] = pattern(i, 9);
    EXPECT_EQ(bus_->save.flash_bytes(), expected);
    EXPECT_EQ(bus_->save.flash_bank, 0);
}

TEST_F(GuestSave, eeprom_bytes_match) {
    bus_->save.configure_eeprom(8192);
    run(4);
    std::vector<uint8_t> expected(8192, 0xFF);
    for (uint32_t k = 0; k < 8; ++k)
        expected[24 + k] = pattern(k, 3);
    for (uint32_t k = 0; k < 8; ++k)
        expected[8184 + k] = pattern(k, 200);
    EXPECT_EQ(bus_->save.eeprom_bytes(), expected);
}

} // namespace
} // namespace tova
