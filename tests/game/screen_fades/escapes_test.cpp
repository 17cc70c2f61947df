// The escape and demo-end fades and the monochrome fade.
#include "fade_fixture.h"

namespace tovaquarn::test::screen_fades {
namespace {

constexpr uint32_t kLabByte = 0x03000F00, kEventCounter = 0x03000B87, kExitRequest = 0x03000F04,
                   kSecondByte = 0x03000F08, kDisplayVar = 0x03000F0C, kFinalRequest = 0x03000F10,
                   kFinalSecond = 0x03000F14, kMono = 0x03000F18, kScanlineByte = 0x03000F1C;

class EscapesTest : public FadeTest {
  protected:
    void SetUp() override {
        FadeTest::SetUp();
        relocate_variable(kEventCounter, 1, "event counter");
        relocate_variable(kMono, 1, "monochrome state");
        cart.word(0x0806E974, kLabByte);
        cart.word(0x0806E9E4, kExitRequest);
        cart.word(0x0806E9E8, kSecondByte);
        cart.word(0x0806E9EC, kEventCounter);
        cart.word(0x0806EA3C, 0xFFFF2345);
        cart.word(0x0806EA74, kDisplayVar);
        cart.word(0x0806EA78, 0xFFFFDFFF);
        cart.word(0x0806EA9C, kFinalSecond);
        cart.word(0x0806EAA0, kFinalRequest);
        cart.word(0x0806ED34, kMono);
        cart.word(0x0806ED38, 0x0000F0FF);
        cart.word(0x0806ED58, kScanlineByte);
        cart.word(0x0806ED80, kMono);
        for (uint32_t e : {kStartDoorTransition, kGradients, kFinishDoorFade, kScanlineEffectSuspend,
                           kStopAllMusicAndSounds, kFadeMusic, kDemoEnd, kCopyPalramToEwramPal2And1})
            recording_stub(e);
    }
    int steps = 0, ends_on = 2;
    void step_stub() {
        unwind_sweep = false; // the step stub counts its calls
        stub(kUpdate, true, [this] {
            order.push_back(kUpdate);
            reg(0) = ++steps == ends_on ? 1 : 0;
        });
    }
    std::vector<uint32_t> run(uint32_t entry, int frames, bool count_timer = false) {
        std::vector<uint32_t> results;
        for (int i = 0; i < frames; ++i) {
            if (count_timer && field(kTimer) != 255)
                set_field(kTimer, static_cast<uint8_t>(field(kTimer) + 1));
            results.push_back(call_routine(entry).r(0));
        }
        return results;
    }
};

TEST_F(EscapesTest, lab_escape_waits_31_frames_fades_and_restarts_as_type_2) {
    step_stub();
    set_record({10, 0, 0, 0, 0, 0xA5, 0, 0});
    machine.poke8(kLabByte, 0x91);
    const std::vector<uint32_t> results = run(kProcessLabEscape, 1 + 31 + 2 + 1, true);
    std::vector<uint32_t> want(34, 0);
    want.push_back(1);
    EXPECT_EQ(results, want);
    EXPECT_EQ(machine.peek8(kLabByte), 0);
    EXPECT_EQ(field(kType), 2);
    EXPECT_EQ(field(kStage), 0);
    EXPECT_EQ(order, (std::vector<uint32_t>{kStartDoorTransition, kUpdate, kGradients, kUpdate, kGradients,
                                            kFinishDoorFade}));
    // Stage 1 at the edge: a timer of 30 waits, 31 moves on; the stage after the last does nothing.
    order.clear();
    set_record({10, 1, 0, 30, 0, 0, 0, 0});
    EXPECT_EQ(call_routine(kProcessLabEscape).r(0), 0u);
    EXPECT_EQ(field(kStage), 1);
    set_field(kTimer, 31);
    call_routine(kProcessLabEscape);
    EXPECT_EQ(field(kStage), 2);
    EXPECT_EQ(field(kTimer), 0);
    set_record({10, 4, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(call_routine(kProcessLabEscape).r(0), 0u);
    EXPECT_TRUE(order.empty());
}

TEST_F(EscapesTest, escape_failed_chooses_the_cutscene_and_stops_the_music_once) {
    struct Case {
        uint8_t counter, request;
    } cases[] = {{0, 12}, {92, 12}, {93, 11}, {94, 12}, {102, 12}, {103, 0x81}, {255, 0x81}};
    step_stub();
    for (const Case& c : cases) {
        steps = 0;
        order.clear();
        set_record({9, 0, 0, 0, 0, 0, 0, 0});
        machine.poke8(kEventCounter, c.counter);
        machine.poke8(kExitRequest, 0x55);
        machine.poke8(kSecondByte, 0x56);
        machine.poke16(kPaletteMemory, 0x7FFF);
        EXPECT_EQ(run(kProcessEscapeFailed, 5), (std::vector<uint32_t>{0, 0, 0, 1, 1}));
        EXPECT_EQ(machine.peek8(kExitRequest), c.request) << int(c.counter);
        EXPECT_EQ(machine.peek8(kSecondByte), 0);
        EXPECT_EQ(machine.peek16(kPaletteMemory), 0x2345);
        EXPECT_EQ(order,
                  (std::vector<uint32_t>{kStartDoorTransition, kUpdate, kUpdate, kStopAllMusicAndSounds,
                                         kScanlineEffectSuspend, kScanlineEffectSuspend}));
    }
}

TEST_F(EscapesTest, final_escape_ends_on_its_second_frame) {
    StubRecord& music = recording_stub(kFadeMusic);
    set_record({18, 0, 0, 0, 0, 0, 0, 0});
    machine.poke16(kPaletteMemory, 0x7FFF);
    machine.poke16(kDisplayControl, 0x3F41);
    EXPECT_EQ(call_routine(kProcessFinalEscape).r(0), 0u);
    EXPECT_EQ(machine.peek16(kPaletteMemory), 0);
    EXPECT_EQ(machine.peek16(kDisplayVar), 0x1F41);
    EXPECT_EQ(call_routine(kProcessFinalEscape).r(0), 1u);
    EXPECT_EQ(call_routine(kProcessFinalEscape).r(0), 1u);
    ASSERT_EQ(music.calls.size(), 2u);
    EXPECT_EQ(music.calls[0].r[0] & 0xFFFF, 105u);
    EXPECT_EQ(machine.peek8(kFinalRequest), 0x80);
    EXPECT_EQ(machine.peek8(kFinalSecond), 0);
    set_record({18, 2, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(call_routine(kProcessFinalEscape).r(0), 0u);
}

TEST_F(EscapesTest, demo_end_fades_and_blacks_the_backdrop) {
    step_stub();
    StubRecord& gradients = recording_stub(kGradients);
    set_record({14, 0, 0, 0, 0, 0, 0, 0});
    machine.poke16(kPaletteMemory, 0x7FFF);
    EXPECT_EQ(run(kProcessDemoEnd, 4), (std::vector<uint32_t>{0, 0, 0, 1}));
    EXPECT_EQ(order, (std::vector<uint32_t>{kStartDoorTransition, kDemoEnd, kUpdate, kGradients, kUpdate,
                                            kGradients, kScanlineEffectSuspend}));
    EXPECT_EQ(gradients.calls[0].r[0] & 0xFF, 3u);
    EXPECT_EQ(machine.peek16(kPaletteMemory), 0);
    set_record({14, 3, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(call_routine(kProcessDemoEnd).r(0), 0u);
}

TEST_F(EscapesTest, monochrome_requests_start_step_and_finish) {
    struct Case {
        uint8_t request, scanline;
        uint8_t type_after, state_after, scanline_after;
        bool suspends;
    } cases[] = {{1, 0, 20, 0x81, 0, false},
                 {1, 0x44, 20, 0x81, 0, true},
                 {2, 0x44, 19, 0x82, 0x44, false},
                 {3, 0x44, 7, 0x80, 0x44, false},
                 {0, 0, 7, 0x80, 0, false}};
    for (const Case& c : cases) {
        order.clear();
        set_record({7, 0x31, 0x32, 0x33, 0x34, 0x35, 0, 0});
        machine.poke8(kMono, c.request);
        machine.poke8(kScanlineByte, c.scanline);
        call_routine(kApplyMonochrome);
        EXPECT_EQ(field(kType), c.type_after);
        EXPECT_EQ(machine.peek8(kMono), c.state_after);
        EXPECT_EQ(machine.peek8(kScanlineByte), c.scanline_after);
        std::vector<uint32_t> want;
        if (c.suspends) want.push_back(kScanlineEffectSuspend);
        want.push_back(kCopyPalramToEwramPal2And1);
        EXPECT_EQ(order, want) << int(c.request);
    }
    step_stub();
    steps = 0;
    order.clear();
    machine.poke8(kMono, 0x81);
    machine.poke16(kDisplayControl, 0x1F40);
    call_routine(kApplyMonochrome);
    EXPECT_EQ(machine.peek8(kMono), 0x81);
    EXPECT_EQ(machine.peek16(kDisplayControl), 0x1F40);
    call_routine(kApplyMonochrome);
    EXPECT_EQ(machine.peek8(kMono), 255);
    EXPECT_EQ(machine.peek16(kDisplayControl), 0x1040);
    call_routine(kApplyMonochrome);
    EXPECT_EQ(order, (std::vector<uint32_t>{kUpdate, kUpdate}));
    EXPECT_EQ(machine.peek16(kDisplayControl), 0x1040);
}

} // namespace
} // namespace tovaquarn::test::screen_fades
