// Game initialisation and the soft reset, each from its edge cases: the L+R choice on one input sample,
// interrupt masking around the RAM rebuild, forced blank against the blacked-out picture, and what is cleared.
#include <gtest/gtest.h>

#include <map>

#include "system_core_fixture.h"

namespace tovaquarn::test {
namespace {

using namespace game;

constexpr uint32_t kDisplayControl = 0x04000000;
constexpr uint32_t kDisplayStatus = 0x04000004;
constexpr uint32_t kBlendControl = 0x04000050;
constexpr uint32_t kBrightness = 0x04000054;
constexpr uint32_t kKeypad = 0x04000130;
constexpr uint32_t kInterruptEnable = 0x04000200;
constexpr uint32_t kMasterEnable = 0x04000208;
constexpr uint16_t kL = 0x200, kR = 0x100;

class InitResetTest : public SystemCoreTest {
protected:
    // Stubs every callee named here and records the master enable each one saw.
    void stub_callees(std::initializer_list<uint32_t> entries) {
        for (uint32_t e : entries)
            stub(e, true, [this, e] {
                master_seen[e] = machine.peek16(kMasterEnable);
                if (e == kClearGfxRam) fill_variable_copies();
            });
    }
    // Log positions of the writes of `width` bytes to `address` (as the game sees it), with their values.
    std::vector<std::pair<size_t, uint32_t>> writes(size_t begin, uint32_t address, uint8_t width) {
        std::vector<std::pair<size_t, uint32_t>> out;
        for (size_t i = begin; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            if (a.write && game_view(a.address) == address && a.width == width) out.emplace_back(i, a.value);
        }
        return out;
    }
    std::map<uint32_t, uint16_t> master_seen;
};

// Held buttons as the keypad register shows them (active low, ten bits).
uint16_t keypad_for(uint16_t held) { return static_cast<uint16_t>(~held & 0x03FF); }

TEST_F(InitResetTest, initialisation_chooses_the_erase_screen_only_for_l_and_r_alone) {
    struct Case {
        uint16_t held;
    };
    const Case cases[] = {{kL | kR}, {kL}, {kR}, {kL | kR | 0x001}, {kL | kR | 0x008}, {0x03FF}, {0x000}, {0x00F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held 0x" << std::hex << c.held);
        master_seen.clear();
        stub_callees({kClearGfxRam, kLoadInterruptCode, kCallbackSetVBlank, kSramCheckAtBoot, kInitializeAudio});
        machine.poke16(kKeypad, keypad_for(c.held));
        machine.poke16(var::kMainGameMode, 9);
        machine.poke16(kDisplayStatus, 0x0038);
        machine.poke16(kMasterEnable, 1);
        const CallResult r = call_routine(kInitializeGame);
        ASSERT_TRUE(r.returned);
        const bool erase = c.held == (kL | kR);
        // Mode 6 is written on the L+R path only; elsewhere the RAM fill left 0.
        EXPECT_EQ(machine.peek16(var::kMainGameMode), erase ? 6 : 0);
        EXPECT_EQ(writes(r.log_begin, var::kMainGameMode, 2).size(), erase ? 1u : 0u);
        // The other path's two clears (0x898 16-bit, 0x89C 8-bit) run only without L+R alone.
        EXPECT_EQ(writes(r.log_begin, literal(0x08000898), 2).size(), erase ? 0u : 1u);
        EXPECT_EQ(writes(r.log_begin, literal(0x0800089C), 1).size(), erase ? 0u : 1u);
        // Clears of both paths, each with its width and after the input sample.
        const size_t sample = writes(r.log_begin, var::kButtonInputCopy, 2).back().first;
        for (uint32_t w : {0x080008A0u, 0x080008A4u, 0x080008A8u, 0x080008ACu}) {
            const auto ws = writes(r.log_begin, literal(w), w == 0x080008AC ? 1 : 2);
            ASSERT_EQ(ws.size(), 1u) << std::hex << w;
            EXPECT_EQ(ws[0].second, 0u);
            EXPECT_GT(ws[0].first, sample);
        }
        // The held buttons: cleared as a halfword before the sample, which writes them again.
        const auto buttons = writes(r.log_begin, var::kButtonInput, 2);
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(buttons[0].second, 0u);
        EXPECT_LT(buttons[0].first, sample);
        for (uint32_t w : {0x08000858u, 0x0800085Cu, 0x08000860u, 0x08000864u}) {
            const auto ws = writes(r.log_begin, literal(w), w == 0x0800085C ? 1 : 2);
            ASSERT_EQ(ws.size(), 1u) << std::hex << w;
            EXPECT_LT(ws[0].first, sample);
        }
    }
}

TEST_F(InitResetTest, initialisation_masks_interrupts_over_the_rebuild_and_stays_in_forced_blank) {
    stub_callees({kLoadInterruptCode, kSramCheckAtBoot, kInitializeAudio});
    stub(kClearGfxRam, true, [this] {
        master_seen[kClearGfxRam] = machine.peek16(kMasterEnable);
        fill_variable_copies();
    });
    StubRecord& set_vblank = stub(kCallbackSetVBlank, true, [this] { master_seen[kCallbackSetVBlank] = machine.peek16(kMasterEnable); });
    machine.poke16(kMasterEnable, 1);
    machine.poke16(kDisplayControl, 0x1F40);
    machine.poke16(kDisplayStatus, 0x0038);
    // Stale contents in both work RAMs and in the stack area below the caller.
    for (uint32_t a : {0x02000000u, 0x0203FFFCu, 0x03000000u, 0x03001A60u, 0x03007DFCu}) machine.poke32(a, 0xA5A5A5A5);
    for (uint32_t a = kHarnessStackTop - 0x40; a < kHarnessStackTop; a += 4) machine.poke32(a, 0xDEADBEEF);
    machine.dma_log.clear();
    const CallResult r = call_routine(kInitializeGame);
    ASSERT_TRUE(r.returned);

    // Masked from before the fills until after the save check; on for the sound initialisation.
    for (uint32_t e : {kClearGfxRam, kLoadInterruptCode, kCallbackSetVBlank, kSramCheckAtBoot})
        EXPECT_EQ(master_seen[e], 0) << std::hex << e;
    EXPECT_EQ(master_seen[kInitializeAudio], 1);
    ASSERT_EQ(set_vblank.calls.size(), 1u);
    EXPECT_EQ(set_vblank.calls[0].r[0], literal(0x08000844));

    // The display-status register: 0 first, then only the vertical-blank request (bit 3).
    const auto status = writes(r.log_begin, kDisplayStatus, 2);
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0].second, 0u);
    EXPECT_EQ(status[1].second, 8u);
    EXPECT_EQ(machine.peek16(kDisplayStatus) & 0xFFF8, 0x0008);
    // Forced blank from the first write to the end: no other display-control value.
    const auto control = writes(r.log_begin, kDisplayControl, 2);
    ASSERT_FALSE(control.empty());
    for (auto [at, value] : control) EXPECT_EQ(value, 0x0080u);
    EXPECT_EQ(machine.peek16(kDisplayControl), 0x0080);
    const auto master = writes(r.log_begin, kMasterEnable, 2);
    ASSERT_EQ(master.size(), 2u);
    EXPECT_LT(master[0].first, status[1].first);
    EXPECT_EQ(master[0].second, 0u);
    EXPECT_EQ(master[1].second, 1u);

    // Two fills by channel 3 from one stack word, each with the cartridge's control word; both
    // RAMs hold 0 where the fills reach, and nothing of the stack was copied.
    ASSERT_EQ(machine.dma_log.size(), 2u);
    EXPECT_EQ(machine.dma_log[0].destination, 0x02000000u);
    EXPECT_EQ(machine.dma_log[0].control, literal(0x0800083C));
    EXPECT_EQ(machine.dma_log[1].destination, 0x03000000u);
    EXPECT_EQ(machine.dma_log[1].control, literal(0x08000840));
    EXPECT_EQ(machine.dma_log[0].source, machine.dma_log[1].source);
    EXPECT_LT(machine.dma_log[0].source, kHarnessStackTop);
    EXPECT_GE(machine.dma_log[0].source, kHarnessStackTop - 0x40);
    for (uint32_t a : {0x02000000u, 0x0203FFFCu, 0x03000000u, 0x03001A60u, 0x03007DFCu})
        EXPECT_EQ(machine.peek32(a), 0u) << std::hex << a;

    // The two register settings take the low halfwords of their value words.
    EXPECT_EQ(machine.peek16(literal(0x08000848)), literal(0x0800084C) & 0xFFFF);
    EXPECT_EQ(machine.peek16(literal(0x08000850)), literal(0x08000854) & 0xFFFF);
}

TEST_F(InitResetTest, initialisation_counts_only_the_sample_taken_after_the_button_clear) {
    // L and R held at power-on but released during the sound initialisation: no erase screen.
    stub_callees({kClearGfxRam, kLoadInterruptCode, kCallbackSetVBlank, kSramCheckAtBoot});
    stub(kInitializeAudio, true, [this] { machine.poke16(kKeypad, keypad_for(0)); });
    machine.poke16(kKeypad, keypad_for(kL | kR));
    ASSERT_TRUE(call_routine(kInitializeGame).returned);
    EXPECT_EQ(machine.peek16(var::kMainGameMode), 0);
    // Pressed only during the sound initialisation: the sample sees it.
    stub(kInitializeAudio, true, [this] { machine.poke16(kKeypad, keypad_for(kL | kR)); });
    machine.poke16(kKeypad, keypad_for(0));
    ASSERT_TRUE(call_routine(kInitializeGame).returned);
    EXPECT_EQ(machine.peek16(var::kMainGameMode), 6);
    EXPECT_EQ(machine.peek16(var::kButtonInput), kL | kR);
}

TEST_F(InitResetTest, soft_reset_blacks_the_picture_masks_sources_and_rebuilds_ram_masked) {
    const uint32_t callees[] = {kScanlineEffectStop, kRestartSound,    kClearGfxRam,    kLoadInterruptCode,
                                kCallbackSetVBlank,  kSramCheckAtBoot, kInitializeAudio};
    std::vector<uint32_t> order;
    sweep_keeps(order);
    std::map<uint32_t, StubRecord*> records;
    for (uint32_t e : callees)
        records[e] = &stub(e, true, [this, e, &order] {
            master_seen[e] = machine.peek16(kMasterEnable);
            order.push_back(e);
            if (e == kClearGfxRam) fill_variable_copies();
        });
    const uint16_t status_before = 0x0038, enable_before = 0x0007;
    machine.poke16(kMasterEnable, 1);
    machine.poke16(kDisplayStatus, status_before);
    machine.poke16(kInterruptEnable, enable_before);
    machine.poke16(kDisplayControl, 0x1F40);
    machine.poke16(0x05000000, 0x7FFF);
    machine.poke16(var::kMainGameMode, 2);
    machine.poke16(kKeypad, keypad_for(0x000F));
    for (uint32_t a : {0x02000000u, 0x0203FFFCu, 0x03000000u, 0x03001A80u, 0x03007DFCu}) machine.poke32(a, 0xA5A5A5A5);
    machine.dma_log.clear();
    const CallResult r = call_routine(kSoftReset);
    ASSERT_TRUE(r.returned);

    EXPECT_EQ(order, std::vector<uint32_t>(std::begin(callees), std::end(callees)));
    // Master enable: on for the effect stop and the sound restart, off while RAM is rebuilt, on for audio.
    const std::map<uint32_t, uint16_t> expected_master = {
        {kScanlineEffectStop, 1}, {kRestartSound, 1},      {kClearGfxRam, 0},    {kLoadInterruptCode, 0},
        {kCallbackSetVBlank, 0},  {kSramCheckAtBoot, 0},   {kInitializeAudio, 1}};
    EXPECT_EQ(master_seen, expected_master);
    EXPECT_EQ(machine.peek16(kMasterEnable), 1);
    EXPECT_EQ(records[kCallbackSetVBlank]->calls[0].r[0], literal(0x080009C8));
    // The two interrupt sources ANDed with their masks, under a masked master enable.
    // (bits 0-2 are the console's read-only status flags)
    EXPECT_EQ(machine.peek16(kDisplayStatus) & 0xFFF8, status_before & literal(0x080009AC) & 0xFFF8);
    EXPECT_EQ(machine.peek16(kInterruptEnable), enable_before & literal(0x080009B4));
    const auto master = writes(r.log_begin, kMasterEnable, 2);
    const auto status = writes(r.log_begin, kDisplayStatus, 2);
    ASSERT_EQ(status.size(), 1u) << "the status register is masked once and not otherwise written";
    ASSERT_GE(master.size(), 2u);
    EXPECT_EQ(master[0].second, 0u);
    EXPECT_LT(master[0].first, status[0].first);
    EXPECT_EQ(master[1].second, 1u);
    EXPECT_GT(master[1].first, writes(r.log_begin, kInterruptEnable, 2).at(0).first);
    // Black picture without forced blank: black backdrop, layers off, full brightness decrease.
    EXPECT_EQ(machine.peek16(0x05000000), 0);
    EXPECT_EQ(machine.peek16(kDisplayControl), 0);
    EXPECT_EQ(machine.peek16(kBrightness), 16);
    EXPECT_EQ(machine.peek16(kBlendControl), 0x00FF);
    for (auto [at, value] : writes(r.log_begin, kDisplayControl, 2)) EXPECT_EQ(value & 0x80, 0u);
    // Both fills with the reset's own control words; the cleared mode sends the next frame to the title.
    ASSERT_EQ(machine.dma_log.size(), 2u);
    EXPECT_EQ(machine.dma_log[0].destination, 0x02000000u);
    EXPECT_EQ(machine.dma_log[0].control, literal(0x080009C0));
    EXPECT_EQ(machine.dma_log[1].destination, 0x03000000u);
    EXPECT_EQ(machine.dma_log[1].control, literal(0x080009C4));
    for (uint32_t a : {0x02000000u, 0x0203FFFCu, 0x03000000u, 0x03001A80u, 0x03007DFCu})
        EXPECT_EQ(machine.peek32(a), 0u) << std::hex << a;
    EXPECT_EQ(machine.peek16(var::kMainGameMode), 0);
    // No input sample, no start-up register settings; the eight variables cleared with their widths.
    for (size_t i = r.log_begin; i < machine.log.size(); ++i)
        EXPECT_FALSE(!machine.log[i].write && machine.log[i].address == kKeypad);
    EXPECT_TRUE(writes(r.log_begin, literal(0x08000848), 2).empty());
    const uint32_t clears[] = {0x080009CC, 0x080009D0, 0x080009D4, 0x080009D8,
                               0x080009DC, 0x080009E0, 0x080009E4, 0x080009E8};
    const size_t audio = records[kInitializeAudio]->calls[0].log_position;
    for (uint32_t w : clears) {
        const bool byte = w == 0x080009D4 || w == 0x080009D8 || w == 0x080009DC;
        const auto ws = writes(r.log_begin, literal(w), byte ? 1 : 2);
        ASSERT_EQ(ws.size(), 1u) << std::hex << w;
        EXPECT_EQ(ws[0].second, 0u);
        EXPECT_GE(ws[0].first, audio);
    }
}

TEST_F(InitResetTest, soft_reset_empty_routines_return_at_once) {
    for (uint32_t e : {kSoftresetVBlank, kSoftresetEmpty}) {
        const CallResult r = call_routine(e);
        EXPECT_TRUE(r.returned);
        EXPECT_EQ(r.log_begin, machine.log.size()) << "no memory access";
    }
}

}  // namespace
}  // namespace tovaquarn::test
