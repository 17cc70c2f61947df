// The fade-out process: the timer, the type's process, the bodies of types 7, 12 and 13, the end
// actions; and the type-1 fade-out.
#include "fade_fixture.h"

namespace tovaquarn::test::screen_fades {
namespace {

constexpr uint32_t kProcessTable = 0x0806E4EC;
constexpr uint32_t kFadeLevel = 0x03000F00, kMusicRecord = 0x03000F10, kHold = 0x03000F20,
                   kCleared = 0x03000F24, kEndRecord = 0x03000F28, kFinalByte = 0x03000F2C,
                   kDisplayCopy = 0x03000F30, kSoundByte = 0x03000F34;
constexpr uint32_t kPlayers[] = {0x03002000, 0x03002100, 0x03002200};

class ProcessTest : public FadeTest {
  protected:
    void SetUp() override {
        FadeTest::SetUp();
        relocate_variable(kFadeLevel, 2, "fade level");
        cart.word(0x0806E4E8, kProcessTable);
        const uint32_t bodies[18] = {0x0806E534, 0x0806E60A, 0x0806E540, 0x0806E540, 0x0806E60A, 0x0806E60A,
                                     0x0806E5C0, 0x0806E60A, 0x0806E54C, 0x0806E546, 0x0806E60A, 0x0806E574,
                                     0x0806E5EC, 0x0806E568, 0x0806E60A, 0x0806E534, 0x0806E60A, 0x0806E552};
        for (uint32_t i = 0; i < 18; ++i)
            cart.word(kProcessTable + 4 * i, bodies[i] | 1);
        cart.word(0x0806E5E0, kFadeLevel);
        cart.word(0x0806E564, kFinalByte);
        cart.word(0x0806E5A8, kDma3);
        cart.word(0x0806E5AC, 0x02021000);
        cart.word(0x0806E5B0, 0x02022000);
        cart.word(0x0806E5B4, 0x80000040);
        cart.word(0x0806E5B8, kDisplayCopy);
        cart.word(0x0806E5BC, 0xFFFFF7FF);
        cart.word(0x0806E654, kMusicRecord);
        cart.word(0x0806E658, kHold);
        for (uint32_t i = 0; i < 3; ++i)
            cart.word(0x0806E65C + 4 * i, kPlayers[i]);
        cart.word(0x0806E668, kCleared);
        cart.word(0x0806E66C, kEndRecord);
        cart.word(0x0806E900, kSoundByte);
        if (stub_processes)
            for (uint32_t e :
                 {kProcessDefault, kProcessDoorTransition, kProcessLabEscape, kProcessEscapeFailed,
                  kProcessFinalEscape, kProcessDemoEnd, kCloseWindowOnRavik})
                recording_stub(e, [] { reg(0) = 0; });
        for (uint32_t e :
             {kStartDoorTransition, kFinishDoorFade, kCopyPalramToEwramPal2And1, kStopTrack, kHudDraw,
              kParticleProcessAll, kResetFreeOam, kUpdate, kGradients, kSoundEventUpdateMusic})
            recording_stub(e);
    }
    bool stub_processes = true;
    void ends(uint32_t entry, uint32_t value) {
        stub(entry, true, [this, entry, value] {
            order.push_back(entry);
            reg(0) = value;
        });
    }
    void end_state() {
        machine.poke8(kMusicRecord + 1, 0x97);
        machine.poke8(kHold, 0);
        machine.poke8(kCleared, 0xC1);
        machine.poke8(kEndRecord + 1, 0xC2);
    }
    std::vector<uint32_t> end_calls(bool stops) {
        std::vector<uint32_t> v;
        if (stops) v = {kStopTrack, kStopTrack, kStopTrack};
        v.insert(v.end(), {kHudDraw, kParticleProcessAll, kResetFreeOam});
        return v;
    }
};

TEST_F(ProcessTest, types_without_a_process_count_the_timer_only) {
    for (uint8_t type : {uint8_t{0}, uint8_t{19}, uint8_t{20}, uint8_t{2}, uint8_t{5}}) {
        for (uint8_t timer : {uint8_t{0x83}, uint8_t{254}, uint8_t{255}}) {
            order.clear();
            set_record({type, 0, 0, timer, 0, 0, 0, 0});
            EXPECT_EQ(call_routine(kProcess).r(0), 0u);
            EXPECT_EQ(field(kTimer), timer == 255 ? 255 : timer + 1);
            EXPECT_TRUE(order.empty()) << int(type);
        }
    }
}

TEST_F(ProcessTest, each_process_ends_the_fade_with_its_result_and_the_end_actions) {
    struct Case {
        uint8_t type;
        uint32_t process;
        uint32_t result;
    } cases[] = {{1, kProcessDefault, 2},      {3, kProcessDoorTransition, 1}, {4, kProcessDoorTransition, 1},
                 {9, kProcessEscapeFailed, 1}, {10, kProcessLabEscape, 1},     {14, kProcessDemoEnd, 1},
                 {16, kProcessDefault, 2},     {18, kProcessFinalEscape, 1}};
    for (const Case& c : cases) {
        for (uint32_t value : {0u, 0x80000000u}) {
            ends(c.process, value);
            order.clear();
            end_state();
            machine.poke8(kFinalByte, 0xC3);
            set_record({c.type, 0, 0, 0, 0, 0, 0, 0});
            EXPECT_EQ(call_routine(kProcess).r(0), value ? c.result : 0u) << int(c.type);
            std::vector<uint32_t> want = {c.process};
            if (value) {
                const std::vector<uint32_t> tail = end_calls(true);
                want.insert(want.end(), tail.begin(), tail.end());
            }
            EXPECT_EQ(order, want) << int(c.type);
            EXPECT_EQ(machine.peek8(kCleared), value ? 0 : 0xC1);
            EXPECT_EQ(machine.peek8(kEndRecord + 1), value ? 0 : 0xC2);
            EXPECT_EQ(machine.peek8(kFinalByte), value && c.type == 18 ? 1 : 0xC3);
        }
    }
    // The players are stopped in order, each through its own word.
    StubRecord& stop = recording_stub(kStopTrack);
    ends(kProcessDoorTransition, 1);
    end_state();
    set_record({3, 0, 0, 0, 0, 0, 0, 0});
    call_routine(kProcess);
    ASSERT_EQ(stop.calls.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(stop.calls[i].r[0], kPlayers[i]);
}

TEST_F(ProcessTest, end_actions_keep_the_music_for_kind_23_or_a_set_hold_byte) {
    ends(kProcessDoorTransition, 1);
    for (auto [kind, hold] : {std::pair<uint8_t, uint8_t>{23, 0}, {0x97, 1}, {0x97, 0x80}}) {
        order.clear();
        end_state();
        machine.poke8(kMusicRecord + 1, kind);
        machine.poke8(kHold, hold);
        set_record({3, 0, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(call_routine(kProcess).r(0), 1u);
        EXPECT_EQ(order, (std::vector<uint32_t>{kProcessDoorTransition, kHudDraw, kParticleProcessAll,
                                                kResetFreeOam}));
        EXPECT_EQ(machine.peek8(kCleared), 0);
        EXPECT_EQ(machine.peek8(kEndRecord + 1), 0);
    }
}

TEST_F(ProcessTest, type_12_blacks_the_screen_and_ends_at_once) {
    end_state();
    set_record({12, 0, 0, 0, 0, 0, 0, 0});
    machine.poke16(kPaletteMemory, 0x7FFF);
    machine.poke16(kDisplayControl, 0x1F40);
    EXPECT_EQ(call_routine(kProcess).r(0), 1u);
    std::vector<uint32_t> want = {kStartDoorTransition, kCopyPalramToEwramPal2And1};
    const std::vector<uint32_t> tail = end_calls(true);
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(order, want);
    EXPECT_EQ(machine.peek16(kPaletteMemory), 0);
    EXPECT_EQ(machine.peek16(kDisplayCopy), 0x1740);
    ASSERT_EQ(machine.dma_log.size(), 1u);
    EXPECT_EQ(machine.dma_log[0], (GameMachine::DmaTransfer{3, 0x02021000, 0x02022000, 0x80000040}));
}

TEST_F(ProcessTest, type_7_counts_the_level_to_16_then_finishes) {
    for (uint16_t start : {uint16_t{0}, uint16_t{16}}) {
        order.clear();
        end_state();
        set_record({7, 0, 0, 0, 0, 0, 0, 0});
        machine.poke16(kFadeLevel, start);
        uint32_t calls = 0, result = 0;
        while (result == 0 && calls < 40) {
            result = call_routine(kProcess).r(0);
            ++calls;
        }
        EXPECT_EQ(result, 2u);
        EXPECT_EQ(calls, start == 0 ? 17u : 1u);
        EXPECT_EQ(machine.peek16(kFadeLevel), 16);
        EXPECT_EQ(field(kStage), 1);
        std::vector<uint32_t> want = {kStartDoorTransition, kFinishDoorFade};
        const std::vector<uint32_t> tail = end_calls(true);
        want.insert(want.end(), tail.begin(), tail.end());
        EXPECT_EQ(order, want);
    }
}

TEST_F(ProcessTest, type_13_sets_up_once_and_closes_the_window_every_call) {
    int closing = 0;
    sweep_keeps(closing);
    stub(kCloseWindowOnRavik, true, [this, &closing] {
        order.push_back(kCloseWindowOnRavik);
        reg(0) = ++closing == 3 ? 1 : 0;
    });
    unwind_sweep = false; // the window stub counts its calls
    end_state();
    set_record({13, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(call_routine(kProcess).r(0), 0u);
    EXPECT_EQ(call_routine(kProcess).r(0), 0u);
    EXPECT_EQ(call_routine(kProcess).r(0), 2u);
    std::vector<uint32_t> want = {kStartDoorTransition, kCloseWindowOnRavik, kCloseWindowOnRavik,
                                  kCloseWindowOnRavik, kFinishDoorFade};
    const std::vector<uint32_t> tail = end_calls(true);
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(order, want);
    EXPECT_EQ(field(kStage), 1);
}

class DefaultProcessTest : public ProcessTest {
  protected:
    void SetUp() override {
        stub_processes = false;
        ProcessTest::SetUp();
    }
};

TEST_F(DefaultProcessTest, type_1_fade_out_sets_up_steps_and_finishes) {
    int steps = 0;
    stub(kUpdate, true, [this, &steps] {
        order.push_back(kUpdate);
        reg(0) = ++steps == 2 ? 1 : 0;
    });
    unwind_sweep = false; // the step stub counts its calls
    for (uint8_t sound : {uint8_t{3}, uint8_t{2}}) {
        steps = 0;
        order.clear();
        machine.poke8(kSoundByte, sound);
        set_record({1, 0, 0, 0, 0, 0, 0, 0});
        std::vector<uint32_t> results;
        for (int i = 0; i < 5; ++i)
            results.push_back(call_routine(kProcessDefault).r(0));
        EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 1, 1}));
        std::vector<uint32_t> want = {kStartDoorTransition};
        if (sound == 3) want.push_back(kSoundEventUpdateMusic);
        want.insert(want.end(), {kUpdate, kGradients, kUpdate, kGradients, kFinishDoorFade, kFinishDoorFade});
        EXPECT_EQ(order, want);
        EXPECT_EQ(field(kStage), 2);
    }
    set_record({1, 3, 0, 0, 0, 0, 0, 0});
    order.clear();
    EXPECT_EQ(call_routine(kProcessDefault).r(0), 0u);
    EXPECT_TRUE(order.empty());
}

} // namespace
} // namespace tovaquarn::test::screen_fades
