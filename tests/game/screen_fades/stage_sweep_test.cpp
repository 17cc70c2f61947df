// Every stage of the per-frame fade processes once, with stateless stubs, so the harness's unwind
// sweep resumes each of their calls at its resume point and must reach the plain run's end state.
#include "door_fixture.h"

namespace tovaquarn::test::screen_fades {
namespace {

class StageSweepTest : public DoorFadeTest {
  protected:
    void SetUp() override {
        DoorFadeTest::SetUp();
        for (uint32_t e :
             {kFinishDoorFade, kCopyPalramToEwramPal2And1, kStopTrack, kHudDraw, kParticleProcessAll,
              kResetFreeOam, kSoundEventUpdateMusic, kStopAllMusicAndSounds, kFadeMusic, kDemoEnd, kStart})
            recording_stub(e);
        for (uint32_t e : {kUpdate, kCloseWindowOnRavik})
            recording_stub(e, [] { reg(0) = 1; });
        cart.word(0x0806E4E8, 0x0806E4EC);
        const uint32_t bodies[18] = {0x0806E534, 0x0806E60A, 0x0806E540, 0x0806E60A, 0x0806E60A, 0x0806E60A,
                                     0x0806E5C0, 0x0806E60A, 0x0806E54C, 0x0806E546, 0x0806E60A, 0x0806E574,
                                     0x0806E5EC, 0x0806E568, 0x0806E60A, 0x0806E60A, 0x0806E60A, 0x0806E552};
        for (uint32_t i = 0; i < 18; ++i)
            cart.word(0x0806E4EC + 4 * i, bodies[i] | 1);
        for (uint32_t w = 0x0806E5A8; w <= 0x0806E5BC; w += 4)
            cart.word(w, w == 0x0806E5A8 ? kDma3 : 0x03000FE0);
        cart.word(0x0806E5B4, 0x80000001);
        cart.word(0x0806E5E0, 0x03000FE4);
        cart.word(0x0806E564, 0x03000FE8);
        for (uint32_t w = 0x0806E654; w <= 0x0806E66C; w += 4)
            cart.word(w, 0x03000FC0 + (w & 0x1F));
        for (uint32_t w : {0x0806E900u, 0x0806E974u, 0x0806E9E4u, 0x0806E9E8u, 0x0806E9ECu, 0x0806EA74u,
                           0x0806EA9Cu, 0x0806EAA0u, 0x0806ED34u, 0x0806ED58u, 0x0806ED80u})
            cart.word(w, 0x03000F00 + (w & 0xFF) / 4 * 2);
        cart.word(0x0806EA3C, 0x1234);
        cart.word(0x0806EA78, 0xFFFF);
        cart.word(0x0806ED38, 0xF0FF);
        cart.word(0x0806ED80, 0x03000F00 + (0x34 / 4) * 2); // one state byte for both of its words
    }
};

TEST_F(StageSweepTest, each_stage_of_each_process_resumes_its_calls) {
    struct Case {
        uint32_t entry;
        uint8_t type, stage, timer;
        uint8_t stage_after;
        uint32_t result;
    } cases[] = {
        {kProcessDoorTransition, 3, 0, 0, 1, 0},
        {kProcessDoorTransition, 3, 1, 0, 2, 0},
        {kProcessDoorTransition, 3, 2, 0, 3, 0},
        {kProcessDoorTransition, 3, 3, 0, 4, 0},
        {kProcessDefault, 1, 0, 0, 1, 0},
        {kProcessDefault, 1, 1, 0, 2, 0},
        {kProcessLabEscape, 10, 0, 0, 1, 0},
        {kProcessLabEscape, 10, 2, 0, 3, 0},
        {kProcessLabEscape, 10, 3, 0, 0x33, 1},
        {kProcessEscapeFailed, 9, 0, 0, 1, 0},
        {kProcessEscapeFailed, 9, 1, 0, 2, 0},
        {kProcessEscapeFailed, 9, 2, 0, 2, 1},
        {kProcessFinalEscape, 18, 1, 0, 1, 1},
        {kProcessDemoEnd, 14, 0, 0, 1, 0},
        {kProcessDemoEnd, 14, 1, 0, 2, 0},
        {kProcessDemoEnd, 14, 2, 0, 2, 1},
        {kProcess, 1, 2, 0, 0x33, 2},
        {kProcess, 12, 0, 0, 0x33, 1},
        {kProcess, 13, 0, 0, 0x33, 2},
        {kProcess, 7, 0, 0, 0x33, 2},
        {kProcess, 18, 1, 0, 0x33, 1},
    };
    for (const Case& c : cases) {
        set_record({c.type, c.stage, 0, c.timer, 0, 0, 0, 0});
        machine.poke16(0x03000FE4, 16); // type 7's level: finished
        const CallResult r = call_routine(c.entry);
        EXPECT_EQ(r.r(0), c.result) << std::hex << c.entry << " stage " << int(c.stage);
        if (c.stage_after != 0x33) {
            EXPECT_EQ(field(kStage), c.stage_after) << std::hex << c.entry;
        }
    }
}

TEST_F(StageSweepTest, the_monochrome_fade_resumes_its_calls) {
    const uint32_t state = 0x03000F00 + (0x34 / 4) * 2;
    const uint32_t scanline = 0x03000F00 + (0x58 / 4) * 2;
    for (uint8_t s : {uint8_t{1}, uint8_t{2}, uint8_t{0x81}}) {
        machine.poke8(state, s);
        machine.poke8(scanline, 0x44);
        call_routine(kApplyMonochrome);
        EXPECT_EQ(machine.peek8(state), s == 0x81 ? 255 : (s | 0x80));
    }
}

} // namespace
} // namespace tovaquarn::test::screen_fades
