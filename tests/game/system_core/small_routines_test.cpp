// Input sampling, the soft-reset check, callback slots, the interrupt-code copy, the sprite-attribute
// reset, 8.8 fixed point, DMA copy and fill, and the firmware call stubs, each from its edge cases.
#include <gtest/gtest.h>

#include "runtime/firmware_hle.h"
#include "system_core_fixture.h"

namespace tovaquarn::test {
namespace {

using namespace game;

using SmallRoutinesTest = SystemCoreTest;

TEST_F(SmallRoutinesTest, input_sampling_derives_held_and_newly_pressed_buttons) {
    struct Frame {
        uint16_t keys;  // keypad register, active low (bits 10-15 read 0)
        uint16_t held, pressed;
    };
    const Frame frames[] = {
        {0x03FF, 0x000, 0x000},  // nothing held
        {0x03FE, 0x001, 0x001},  // A pressed
        {0x03FE, 0x001, 0x000},  // A held: not new again
        {0x03FC, 0x003, 0x002},  // B joins
        {0x00F4, 0x30B, 0x308},  // A, B, START, R and L together; bits 10-15 are 0 in the register
        {0x03FF, 0x000, 0x000},  // all released
        {0x03FE, 0x001, 0x001},  // A new again after a released frame
    };
    for (const Frame& f : frames) {
        machine.poke16(0x04000130, f.keys);
        CallResult r = call_routine(kUpdateInput);
        EXPECT_EQ(machine.peek16(var::kButtonInput), f.held) << std::hex << f.keys;
        EXPECT_EQ(machine.peek16(var::kButtonInputCopy), f.held);
        EXPECT_EQ(machine.peek16(var::kChangedInput), f.pressed) << std::hex << f.keys;
        EXPECT_EQ(r.r(1), f.held);
        EXPECT_EQ(game_view(r.r(3)), var::kButtonInputCopy);
    }
    // One keypad read per call, and the previous state is whatever P holds (the demo player writes it).
    machine.poke16(var::kButtonInputCopy, 0x001);
    machine.poke16(0x04000130, 0x03FC);
    size_t begin = machine.log.size();
    call_routine(kUpdateInput);
    size_t reads = 0;
    for (size_t i = begin; i < machine.log.size(); ++i)
        if (!machine.log[i].write && machine.log[i].address == 0x04000130) ++reads;
    EXPECT_EQ(reads, 1u);
    EXPECT_EQ(machine.peek16(var::kChangedInput), 0x002);
}

TEST_F(SmallRoutinesTest, soft_reset_check_needs_all_four_buttons_outside_mode_2_and_not_disabled) {
    struct Case {
        int16_t mode;
        uint8_t disabled;
        uint16_t held;
        int16_t expected;
    };
    const Case cases[] = {
        {1, 0, 0x000F, 2},  {1, 0, 0x03FF, 2}, {0, 0, 0x000E, 0},  {1, 0, 0x0007, 1},
        {7, 1, 0x000F, 7},  {2, 0, 0x000F, 2}, {-1, 0, 0x010F, 2}, {12, 0, 0x000B, 12},
    };
    for (const Case& c : cases) {
        machine.poke16(var::kMainGameMode, static_cast<uint16_t>(c.mode));
        machine.poke8(var::kDisableSoftReset, c.disabled);
        machine.poke16(var::kButtonInput, c.held);
        call_routine(kSoftresetCheck);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(var::kMainGameMode)), c.expected)
            << "mode " << c.mode << " disabled " << int(c.disabled) << " held " << std::hex << c.held;
    }
}

TEST_F(SmallRoutinesTest, soft_reset_check_reads_each_variable_through_its_own_relocated_word) {
    // Each word at a copy of its own; the seeds use the high bits, so a byte read of the mode
    // (0x8002 reads as 2) or of the held buttons would change the outcome.
    const uint32_t mode = relocate(0x080008DC, var::kMainGameMode, 2, "softreset_check.mode");
    const uint32_t disabled = relocate(0x080008E0, var::kDisableSoftReset, 1, "softreset_check.disabled");
    const uint32_t held = relocate(0x080008E4, var::kButtonInput, 2, "softreset_check.held");
    struct Case {
        uint16_t mode;
        uint8_t disabled;
        uint16_t held;
        uint16_t expected;
    };
    const Case cases[] = {{0x8002, 0, 0xFF0F, 2}, {0x8002, 0x80, 0xFF0F, 0x8002}, {0x0102, 0, 0x800F, 2},
                          {0x8001, 0, 0x0F07, 0x8001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mode << " " << int(c.disabled) << " " << c.held);
        machine.poke16(mode, c.mode);
        machine.poke8(disabled, c.disabled);
        machine.poke16(held, c.held);
        call_routine(kSoftresetCheck);
        EXPECT_EQ(machine.peek16(mode), c.expected);
    }
}

TEST_F(SmallRoutinesTest, callback_slots_take_a_routine_or_the_default_and_always_raise_their_flag) {
    struct Slot {
        uint32_t set, call, slot, flag;
    };
    const Slot slots[] = {{kCallbackSetVBlank, kCallbackCallVblank, kVBlankCallbackSlot, 1},
                          {kCallbackSetHBlank, kCallbackCallHBlank, kHBlankCallbackSlot, 2},
                          {kCallbackSetVCount, kCallbackCallVCount, kVCountCallbackSlot, 4}};
    StubRecord& routine = stub(0x08012000);
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.flag);
        routine.calls.clear();
        machine.poke16(var::kInterruptFlags, 0x0100);
        machine.poke16(var::kVBlankSecond, 0);
        // A slot holding 0 (after a RAM fill) is skipped, and the flag is still raised.
        machine.poke32(s.slot, 0);
        call_routine(s.call);
        EXPECT_EQ(machine.peek16(var::kInterruptFlags), 0x0100 | s.flag);
        EXPECT_EQ(machine.peek16(var::kVBlankSecond), s.flag == 1 ? 1 : 0);
        // Setting 0 installs the cartridge's default routine.
        set_args({0});
        call_routine(s.set);
        EXPECT_EQ(machine.peek32(s.slot), kCallbackEmpty | 1);
        call_routine(s.call);
        // A routine is called with its own address in r0, before the flag is set.
        set_args({0x08012001});
        call_routine(s.set);
        EXPECT_EQ(machine.peek32(s.slot), 0x08012001u);
        machine.poke16(var::kInterruptFlags, 0);
        size_t begin = machine.log.size();
        call_routine(s.call);
        ASSERT_EQ(routine.calls.size(), 1u);
        EXPECT_EQ(routine.calls[0].r[0], 0x08012001u);
        EXPECT_GE(routine.calls[0].log_position, begin);
        bool flag_after_call = false;
        for (size_t i = routine.calls[0].log_position; i < machine.log.size(); ++i)
            flag_after_call |= machine.log[i].write && game_view(machine.log[i].address) == var::kInterruptFlags;
        EXPECT_TRUE(flag_after_call);
        EXPECT_EQ(machine.peek16(var::kInterruptFlags), s.flag);
    }
}

TEST_F(SmallRoutinesTest, interrupt_code_is_copied_by_dma_and_the_vector_word_points_at_the_copy) {
    std::vector<uint8_t> handler(0x200);
    for (size_t i = 0; i < handler.size(); ++i) handler[i] = static_cast<uint8_t>(i * 7 + 3);
    cart.blob(kCartridgeIrqHandler, handler);
    machine.poke32(var::kVectorWord, kCartridgeIrqHandler);
    for (int round = 0; round < 2; ++round) {
        machine.dma_log.clear();
        call_routine(kLoadInterruptCode);
        for (uint32_t i = 0; i < 0x200; ++i) ASSERT_EQ(machine.peek8(var::kInterruptCode + i), handler[i]) << i;
        EXPECT_EQ(game_view(machine.peek32(var::kVectorWord)), var::kInterruptCode);
        ASSERT_EQ(machine.dma_log.size(), 1u);
        EXPECT_EQ(machine.dma_log[0].control, 0x80000100u) << "one chunk of 0x100 halfwords on channel 3";
        EXPECT_EQ(machine.dma_log[0].channel, 3u);
    }
}

TEST_F(SmallRoutinesTest, free_sprite_entries_are_hidden_from_the_next_slot_on) {
    for (uint32_t slot : {0u, 5u, 127u, 128u, 255u}) {
        for (uint32_t i = 0; i < 0x400; i += 2) machine.poke16(var::kOamData + i, 0x1234);
        machine.poke8(var::kNextOamSlot, static_cast<uint8_t>(slot));
        call_routine(kResetFreeOam);
        for (uint32_t e = 0; e < 128; ++e) {
            const uint32_t at = var::kOamData + 8 * e;
            const bool hidden = e >= slot;
            EXPECT_EQ(machine.peek16(at), hidden ? 0x00FF : 0x1234) << slot << " " << e;
            EXPECT_EQ(machine.peek16(at + 2), hidden ? 0x00FF : 0x1234);
            EXPECT_EQ(machine.peek16(at + 4), hidden ? 0x0000 : 0x1234);
            EXPECT_EQ(machine.peek16(at + 6), 0x1234) << "the rotation halfword is kept";
        }
        EXPECT_EQ(machine.peek8(var::kNextOamSlot), slot);
    }
}

// 8.8 results against a naive model: truncation toward zero, then the low 16 bits.
int16_t model_multiply(int16_t a, int16_t b) { return static_cast<int16_t>((int32_t{a} * b) / 256); }
int16_t model_divide(int32_t n, int32_t d) { return d == 0 ? 0 : static_cast<int16_t>(n / d); }

TEST_F(SmallRoutinesTest, fixed_point_follows_the_documented_cases_and_a_naive_model) {
    struct Case {
        uint32_t routine, a, b, expected;
    };
    const Case cases[] = {
        {kFixedMultiplication, 0x0100, 0x0100, 0x0100}, {kFixedMultiplication, 0x0180, 0x0200, 0x0300},
        {kFixedMultiplication, 0xFF80, 0x0080, 0xFFFFFFC0}, {kFixedMultiplication, 0x0001, 0xFFFF, 0},
        {kFixedMultiplication, 0x7FFF, 0x7FFF, 0xFFFFFF00}, {kFixedMultiplication, 0x12340100, 0x0200, 0x0200},
        {kFixedInverse, 0x0100, 0, 0x0100},                 {kFixedInverse, 0x0080, 0, 0x0200},
        {kFixedInverse, 0xFF00, 0, 0xFFFFFF00},             {kFixedInverse, 0x0002, 0, 0xFFFF8000},
        {kFixedInverse, 0x0001, 0, 0},                      {kFixedInverse, 0, 0, 0},
        {kFixedDivision, 0x0300, 0x0200, 0x0180},           {kFixedDivision, 0x0100, 0, 0},
        {kFixedDivision, 0x12340100, 0x0080, 0x0200},
    };
    for (const Case& c : cases) {
        set_args({c.a, c.b});
        CallResult r = call_routine(c.routine);
        EXPECT_EQ(r.r(0), c.expected) << std::hex << c.routine << " " << c.a << " " << c.b;
    }
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 200; ++i) {
        const int16_t a = static_cast<int16_t>(next() >> 16), b = static_cast<int16_t>(next() >> 16);
        set_args({static_cast<uint16_t>(a), static_cast<uint16_t>(b)});
        EXPECT_EQ(call_routine(kFixedMultiplication).r(0), static_cast<uint32_t>(int32_t{model_multiply(a, b)}));
        set_args({static_cast<uint16_t>(a), static_cast<uint16_t>(b)});
        EXPECT_EQ(call_routine(kFixedDivision).r(0), static_cast<uint32_t>(int32_t{model_divide(a * 256, b)}));
        set_args({static_cast<uint16_t>(a)});
        EXPECT_EQ(call_routine(kFixedInverse).r(0), static_cast<uint32_t>(int32_t{model_divide(0x10000, a)}));
    }
}

TEST_F(SmallRoutinesTest, dma_cuts_requests_into_chunks_and_waits_for_each) {
    struct Case {
        uint32_t routine, source, destination, size, width;
        std::vector<uint32_t> controls;  // per chunk
    };
    const Case cases[] = {
        {kDmaTransfer, 0x02000000, 0x02010000, 0x800, 16, {0x80000400}},
        {kDmaTransfer, 0x02000000, 0x02010000, 0x801, 32, {0x84000200, 0x84000000}},  // 1 byte left: no whole word
        {kDmaTransfer, 0x02000000, 0x02010000, 0x1000, 32, {0x84000200, 0x84000200}},
        {kDmaTransfer, 0x02000000, 0x02010000, 6, 32, {0x84000001}},
        {kDmaFill, 0x11112222, 0x06000000, 0x18000, 16, std::vector<uint32_t>(48, 0x81000400)},
        {kDmaFill, 0x11112222, 0x02010000, 0x10, 32, {0x85000004}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        for (uint32_t i = 0; i < 0x1000; i += 4) machine.poke32(0x02000000 + i, 0xA0000000 + i);
        for (uint32_t i = 0; i < 0x1010; i += 4) machine.poke32(0x02010000 + i, 0);
        machine.dma_log.clear();
        set_args({3, c.source, c.destination, c.size});
        CallResult r = call_routine(c.routine, true, {c.width});
        std::vector<uint32_t> controls;
        for (const auto& t : machine.dma_log) {
            if ((t.control & 0xFFFF) != 0) controls.push_back(t.control);
            EXPECT_EQ(t.channel, 3u);
        }
        // The last chunk of 0x801 bytes holds no whole word: it is skipped, not run with count 0.
        std::vector<uint32_t> expected;
        for (uint32_t k : c.controls)
            if ((k & 0xFFFF) != 0) expected.push_back(k);
        EXPECT_EQ(controls, expected);
        EXPECT_EQ(machine.dma_log.size(), expected.size());
        EXPECT_EQ(machine.peek32(0x040000DC) & 0x80000000u, 0u) << "enable clear on return";
        if (c.routine == kDmaFill) {
            for (size_t k = 1; k < machine.dma_log.size(); ++k) {
                EXPECT_EQ(machine.dma_log[k].source, machine.dma_log[0].source) << "the parked value";
                EXPECT_EQ(machine.dma_log[k].destination, machine.dma_log[k - 1].destination + 0x800);
            }
            if (c.width == 16) {
                EXPECT_EQ(machine.peek16(0x06017FFE), 0x2222) << "the low halfword";
            } else {
                EXPECT_EQ(machine.peek32(0x0201000C), 0x11112222u);
            }
        } else if (c.size == 6) {
            EXPECT_EQ(machine.peek32(0x02010000), 0xA0000000u);
            EXPECT_EQ(machine.peek16(0x02010004), 0) << "the last two bytes are not moved";
        } else if (c.size == 0x1000) {
            EXPECT_EQ(machine.peek32(0x02010FFC), 0xA0000FFCu);
        }
        EXPECT_EQ(r.r(8), 0u);
    }
    // An empty request moves nothing.
    machine.dma_log.clear();
    set_args({3, 0x02000000, 0x02010000, 0});
    call_routine(kDmaTransfer, true, {16});
    EXPECT_TRUE(machine.dma_log.empty());
}

TEST_F(SmallRoutinesTest, firmware_stubs_issue_their_service_with_the_callers_registers) {
    tova::bios_hle_set_mode(tova::kBiosHleNative);
    set_args({10, static_cast<uint32_t>(-25)});
    EXPECT_EQ(static_cast<int32_t>(call_routine(kFirmwareCallModuloReversed).r(0)), -5);
    set_args({10, static_cast<uint32_t>(-25)});
    EXPECT_EQ(static_cast<int32_t>(call_routine(kFirmwareCallDivideReversed).r(0)), -2);
    set_args({1000, 65535});
    CallResult r = call_routine(kFirmwareCallDivideReversed);
    EXPECT_EQ(r.r(0), 65u);
    EXPECT_EQ(r.r(1), 535u);
    // Copy-or-fill with the fill bit clears from a zero word on the stack.
    for (uint32_t i = 0; i < 64; i += 4) machine.poke32(0x02000100 + i, 0xFFFFFFFF);
    machine.poke32(0x02000000, 0);
    set_args({0x02000000, 0x02000100, (1u << 24) | (1u << 26) | 16});
    call_routine(kFirmwareCallCopyOrFill);
    EXPECT_EQ(machine.peek32(0x0200013C), 0u);
    // The sound-bias stubs set the service's argument themselves.
    machine.poke16(0x04000088, 0x0123);
    set_args({7});
    call_routine(kFirmwareCallSoundBiasDown);
    EXPECT_EQ(machine.peek16(0x04000088), 0x0000);
    set_args({0});
    call_routine(kFirmwareCallSoundBiasUp);
    EXPECT_EQ(machine.peek16(0x04000088), 0x0200);
    tova::bios_hle_set_mode(tova::kBiosHleOff);
}

}  // namespace
}  // namespace tovaquarn::test
