// The reveal after loading: the type's fade-in, the music work at the end and the record at rest.
#include <algorithm>

#include "fade_fixture.h"

namespace tovaquarn::test::screen_fades {
namespace {

constexpr uint32_t kRevealTable = 0x0806E3E4;
constexpr uint32_t kFadeLevel = 0x03000F00, kResumeByte = 0x03000F04, kMusicState = 0x03000F08,
                   kEndRecord = 0x03000F10;

class RevealTest : public FadeTest {
  protected:
    void SetUp() override {
        FadeTest::SetUp();
        relocate_variable(kFadeLevel, 2, "fade level");
        cart.word(0x0806E3E0, kRevealTable);
        // Bodies of types 1, 3, 7, 12, 13; 2 and 9 share type 1's, 4 type 3's, the others the end.
        const uint32_t b1 = 0x0806E418, b3 = 0x0806E438, b7 = 0x0806E43E, b12 = 0x0806E45C, b13 = 0x0806E462,
                       end = 0x0806E470;
        const uint32_t bodies[13] = {b1, b1, b3, b3, end, end, b7, end, b1, end, end, b12, b13};
        for (uint32_t i = 0; i < 13; ++i)
            cart.word(kRevealTable + 4 * i, bodies[i] | 1);
        cart.word(0x0806E458, kFadeLevel);
        cart.word(0x0806E490, kResumeByte);
        cart.word(0x0806E4B4, kMusicState);
        cart.word(0x0806E4B8, kEndRecord);
        for (uint32_t e : {kStartDefault, kVexaUpdateGraphicsAndDraw, kCheckPlayNewMusicTrack,
                           kSoundEventUpdateMusic, kIncreaseMusicVolume})
            recording_stub(e);
    }
    void finishing(uint32_t entry) {
        recording_stub(entry, [] { reg(0) = 1; });
    }
    void prepare(uint8_t type, uint8_t stage, uint8_t resume_byte, uint8_t lowered) {
        order.clear();
        set_record({type, stage, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
        machine.poke8(kResumeByte, resume_byte);
        machine.poke8(kMusicState + 2, lowered);
        machine.poke8(kEndRecord + 1, 0xC9);
    }
    void at_rest() {
        EXPECT_EQ(field(kType), 2);
        EXPECT_EQ(field(kStage), 0);
        EXPECT_EQ(field(kStepIndex), 0);
        EXPECT_EQ(field(kTimer), 0);
        EXPECT_EQ(field(kTransferRequest), 0);
        EXPECT_EQ(field(kFlags), 0x66);
        EXPECT_EQ(machine.peek8(kEndRecord + 1), 0);
    }
};

TEST_F(RevealTest, each_type_runs_its_fade_in_and_the_end_work) {
    finishing(kUpdate);
    finishing(kUpdateDoorTransition);
    finishing(kExpandWindow);
    struct Case {
        uint8_t type, stage;
        std::vector<uint32_t> calls;
    } cases[] = {
        {1, 0, {kStartDefault, kUpdate}},
        {1, 1, {kUpdate}},
        {2, 0, {kStartDefault, kUpdate}},
        {3, 0, {kUpdateDoorTransition}},
        {4, 0, {kUpdateDoorTransition}},
        {12, 0, {kVexaUpdateGraphicsAndDraw, kStartDefault, kUpdate}},
        {13, 0, {kStartDefault, kExpandWindow}},
        {13, 4, {kExpandWindow}},
    };
    for (const Case& c : cases) {
        prepare(c.type, c.stage, 0, 0);
        EXPECT_EQ(call_routine(kReveal).r(0), 1u) << int(c.type);
        EXPECT_EQ(order, c.calls) << int(c.type);
        at_rest();
    }
    for (uint8_t type : {uint8_t{0}, uint8_t{5}, uint8_t{14}, uint8_t{0xFF}}) {
        prepare(type, 0, 3, 0);
        EXPECT_EQ(call_routine(kReveal).r(0), 0u);
        EXPECT_TRUE(order.empty());
        EXPECT_EQ(field(kType), type);
        EXPECT_EQ(machine.peek8(kEndRecord + 1), 0xC9);
    }
}

TEST_F(RevealTest, a_running_step_returns_0_without_end_work) {
    StubRecord& update = recording_stub(kUpdate, [] { reg(0) = 0; });
    prepare(12, 1, 3, 1);
    EXPECT_EQ(call_routine(kReveal).r(0), 0u);
    EXPECT_EQ(order, (std::vector<uint32_t>{kVexaUpdateGraphicsAndDraw, kUpdate}));
    EXPECT_EQ(update.calls[0].r[0] & 0xFF, 0u);
    EXPECT_EQ(update.calls[0].r[1] & 0xFF, 0u);
    EXPECT_EQ(field(kType), 12);
    EXPECT_EQ(machine.peek8(kEndRecord + 1), 0xC9);
}

TEST_F(RevealTest, type_7_counts_the_level_down_then_ends) {
    for (uint16_t level : {uint16_t{0}, uint16_t{3}}) {
        prepare(7, 0, 0, 0);
        machine.poke16(kFadeLevel, level);
        std::vector<uint32_t> results;
        for (uint32_t i = 0; i <= level; ++i)
            results.push_back(call_routine(kReveal).r(0));
        std::vector<uint32_t> want(level, 0);
        want.push_back(1);
        EXPECT_EQ(results, want);
        EXPECT_EQ(machine.peek16(kFadeLevel), 0);
        EXPECT_EQ(std::count(order.begin(), order.end(), kStartDefault), 1 + static_cast<int>(level));
        at_rest();
    }
}

TEST_F(RevealTest, music_work_by_the_resume_byte) {
    finishing(kUpdateDoorTransition);
    StubRecord& music = recording_stub(kSoundEventUpdateMusic);
    struct Case {
        uint8_t byte, lowered;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0, 1, {}},
        {1, 1, {kIncreaseMusicVolume}},
        {2, 0, {}},
        {2, 0x80, {kIncreaseMusicVolume}},
        {3, 0, {kCheckPlayNewMusicTrack, kSoundEventUpdateMusic}},
        {6, 1, {kCheckPlayNewMusicTrack, kSoundEventUpdateMusic}},
        {7, 1, {}},
        {0xFF, 1, {}},
    };
    for (const Case& c : cases) {
        prepare(3, 0, c.byte, c.lowered);
        music.calls.clear();
        EXPECT_EQ(call_routine(kReveal).r(0), 1u);
        std::vector<uint32_t> want = {kUpdateDoorTransition};
        want.insert(want.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(order, want) << int(c.byte);
        if (!music.calls.empty()) {
            EXPECT_EQ(music.calls[0].r[0] & 0xFF, 34u);
        }
        at_rest();
    }
}

} // namespace
} // namespace tovaquarn::test::screen_fades
