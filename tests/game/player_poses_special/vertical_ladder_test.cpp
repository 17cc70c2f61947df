// The vertical ladder: the hang-and-climb handler against a naive model of its rules, the climbing
// animation over whole steps, and the arm-out poses; the routines reach the player record, the
// inputs, the button assignments and the equipment through relocated copies.
#include "game/player_poses_special/poses_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kA = 0x001, kRight = 0x010, kLeft = 0x020, kUp = 0x040, kDown = 0x080;
constexpr uint16_t kDiag = 0x0100;
constexpr uint16_t kLadderY = 0x0600, kLadderX = 0x2000;

struct Climb {
    uint8_t result, count, frame, counter, aim;
    uint16_t direction, vertical;
    int16_t velocity;
    int sound; // -1: none
    bool head_probe;
};

Climb climb_model(uint8_t count, uint16_t held, uint16_t changed, uint16_t direction, bool shooting,
                  uint32_t kind_above, bool roll, bool head_solid, uint8_t frame, uint8_t liquid) {
    Climb c{255, count, frame, 0xC5, 0xC5, direction, 0xC5C5, int16_t(0x1234), -1, false};
    if (c.count <= 19) ++c.count;
    const uint16_t away = direction ^ 0x30;
    if ((changed & kA) && c.count > 19) {
        if (held & away) {
            c.direction = away;
            c.result = 21;
            return c;
        }
        if (!(held & direction)) {
            c.result = 254;
            return c;
        }
    }
    if ((changed & away) || (held & kDiag)) {
        c.direction = away;
        c.result = 39;
        return c;
    }
    if (shooting) {
        c.direction = away;
        c.aim = (held & kDown) ? 5 : 4;
        c.result = 41;
        return c;
    }
    c.velocity = 0;
    if (held & kUp) {
        if (kind_above == 3) {
            if (frame == 0) {
                c.frame = 1;
                c.counter = 0;
                c.sound = liquid == 1 ? 149 : 134;
            }
            c.vertical = 0x40;
            c.velocity = 4;
        } else if (kind_above != 4) {
            c.head_probe = !roll;
            c.result = (roll || !head_solid) ? 25 : 28;
            return c;
        }
    } else if (held & kDown) {
        if (frame == 0) {
            c.frame = 6;
            c.counter = 0;
            c.sound = liquid == 1 ? 149 : 134;
        }
        c.vertical = 0x80;
        c.velocity = -5;
    }
    if (liquid) c.velocity = static_cast<int16_t>(c.velocity >> 1);
    return c;
}

class VerticalLadderTest : public PosesTest {
  protected:
    uint32_t groups() const override { return kLadderGroup; }
    void SetUp() override {
        PosesTest::SetUp();
        relocate_named_variables();
    }
};

TEST_F(VerticalLadderTest, HangAndClimbMatchTheModel) {
    unwind_sweep = false; // the sweep runs in the tests below; this table is large
    const uint16_t helds[] = {0, kUp, kDown, kUp | kDown, kRight, kLeft, kDown | kRight, kDiag};
    const uint16_t changeds[] = {0, kA, kRight, kLeft, kA | kLeft};
    for (uint16_t direction : {kRight, kLeft})
        for (uint16_t held : helds)
            for (uint16_t changed : changeds)
                for (uint8_t count : {uint8_t{0}, uint8_t{18}, uint8_t{19}, uint8_t{20}})
                    for (uint32_t above : {3u, 4u, 0u})
                        for (int bits = 0; bits < 16; ++bits) {
                            const bool shooting = bits & 1, roll = bits & 2, head = bits & 4;
                            const uint8_t frame = (bits & 8) ? 3 : 0;
                            for (uint8_t liquid : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
                                if (liquid == 2 && (bits & 7) != 0) continue;
                                SCOPED_TRACE(::testing::Message()
                                             << "dir " << direction << " held " << held << " changed "
                                             << changed << " count " << int(count) << " above " << above
                                             << " bits " << bits << " liquid " << int(liquid));
                                const uint32_t ahead = direction == kRight ? kLadderX + 32 : kLadderX - 32;
                                kind = [=](uint32_t y, uint32_t x) {
                                    return (y == kLadderY - 125u && x == ahead) ? above : 0u;
                                };
                                solid = [=](uint32_t y, uint32_t x) {
                                    return head && y == kLadderY - 208u && x == ahead;
                                };
                                set_input(held, changed);
                                set_liquid(liquid);
                                machine.poke8(kEquipment + kAbilities, roll ? 0x40 : 0x80);
                                machine.poke16(kRavikData + kDirection, direction);
                                machine.poke16(kRavikData + kY, kLadderY);
                                machine.poke16(kRavikData + kX, kLadderX);
                                machine.poke8(kRavikData + kWork8, count);
                                machine.poke8(kRavikData + kShooting, shooting ? 1 : 0);
                                machine.poke8(kRavikData + kAim, 0xC5);
                                machine.poke16(kRavikData + kVertical, 0xC5C5);
                                machine.poke16(kRavikData + kVelocityY, 0x1234);
                                set_animation(0xC5, frame);
                                const size_t sounds = sound->calls.size(), probes = process->calls.size();
                                const Climb want = climb_model(count, held, changed, direction, shooting,
                                                               above, roll, head, frame, liquid);
                                ASSERT_EQ(run(kRavikHangingOnVerticalLadder), want.result);
                                EXPECT_EQ(field8(kWork8), want.count);
                                EXPECT_EQ(field16(kDirection), want.direction);
                                EXPECT_EQ(field8(kAim), want.aim);
                                EXPECT_EQ(field16(kVertical), want.vertical);
                                EXPECT_EQ(static_cast<int16_t>(field16(kVelocityY)), want.velocity);
                                EXPECT_EQ(field8(kAnimFrame), want.frame);
                                EXPECT_EQ(field8(kAnimCounter), want.counter);
                                EXPECT_EQ(sound->calls.size() - sounds, want.sound < 0 ? 0u : 1u);
                                if (want.sound >= 0) {
                                    EXPECT_EQ(sound->calls.back().r[0], uint32_t(want.sound));
                                }
                                EXPECT_EQ(process->calls.size() - probes, want.head_probe ? 1u : 0u);
                            }
                        }
}

TEST_F(VerticalLadderTest, EachCallOfTheHandlerResumes) {
    // Up with a step starting (probe, sound), down with a step starting, and the top of the ladder.
    for (uint16_t held : {kUp, kDown}) {
        kind = [held](uint32_t, uint32_t) { return held == kUp ? 3u : 0u; };
        set_input(held, 0);
        set_liquid(1);
        machine.poke16(kRavikData + kDirection, kLeft);
        set_animation(0, 0);
        EXPECT_EQ(run(kRavikHangingOnVerticalLadder), 255);
        EXPECT_EQ(static_cast<int16_t>(field16(kVelocityY)), held == kUp ? 2 : -3);
    }
    kind = [](uint32_t, uint32_t) { return 0u; };
    solid = [](uint32_t, uint32_t) { return true; };
    set_input(kUp, 0);
    machine.poke8(kEquipment + kAbilities, 0);
    EXPECT_EQ(run(kRavikHangingOnVerticalLadder), 28);
}

TEST_F(VerticalLadderTest, EachUseReadsTheLiquidByteThroughItsOwnWord) {
    // Byte n of kLiquidBytes belongs to word n of kLiquidWords: set one at a time.
    kind = [](uint32_t, uint32_t) { return 3u; };
    struct Case {
        uint32_t word;
        uint16_t held;
        uint32_t sound;
        int16_t velocity;
    };
    const Case cases[] = {{kLadderUpLiquidWord, kUp, 149, 4},
                          {kLadderDownLiquidWord, kDown, 149, -5},
                          {kLadderVelocityLiquidWord, kUp, 134, 2},
                          {kLadderGfxLiquidWord, kUp, 134, 4}};
    for (const Case& c : cases) {
        set_liquid(0);
        for (uint32_t n = 0; n < std::size(kLiquidWords); ++n)
            if (kLiquidWords[n] == c.word) machine.poke8(kLiquidBytes + n, 1);
        set_input(c.held, 0);
        machine.poke16(kRavikData + kDirection, kRight);
        set_animation(0, 0);
        EXPECT_EQ(run(kRavikHangingOnVerticalLadder), 255);
        EXPECT_EQ(sound->calls.back().r[0], c.sound) << c.word;
        EXPECT_EQ(static_cast<int16_t>(field16(kVelocityY)), c.velocity) << c.word;
    }
}

TEST_F(VerticalLadderTest, ClimbingAnimationStepsUpToTheEndAndDownFrom6) {
    const std::vector<uint8_t> durations = {1, 2, 1, 3, 2, 1, 2, 1};
    body_table(kLadderGfxTableWord, {1, 2, 1, 3, 2, 1, 2, 1});
    for (uint16_t vertical : {uint16_t{0x40}, uint16_t{0x80}})
        for (uint8_t liquid : {uint8_t{0}, uint8_t{3}}) {
            set_liquid(liquid);
            machine.poke16(kRavikData + kVertical, vertical);
            uint8_t frame = vertical == 0x40 ? 1 : 6, counter = 0;
            set_animation(0, frame);
            int frames = 0;
            while (frame != 0 && frames < 100) {
                ++frames;
                counter = static_cast<uint8_t>(counter + 1);
                machine.poke8(kRavikData + kAnimCounter, counter);
                machine.poke16(kRavikData + kVelocityY, 4);
                const uint32_t d = liquid ? (durations[frame] * 2) % 256 : durations[frame];
                if (counter >= d) {
                    counter = 0;
                    if (vertical == 0x40)
                        frame = size_t(frame) + 1 < durations.size() ? frame + 1 : 0;
                    else
                        --frame;
                }
                ASSERT_EQ(run(kRavikHangingOnVerticalLadderGfx), 255);
                ASSERT_EQ(field8(kAnimFrame), frame);
                ASSERT_EQ(field8(kAnimCounter), counter);
                ASSERT_EQ(field16(kVelocityY), frame == 0 ? 0 : 4);
            }
            uint32_t total = 0;
            if (vertical == 0x40)
                for (size_t f = 1; f < durations.size(); ++f)
                    total += liquid ? durations[f] * 2 : durations[f];
            else
                for (size_t f = 1; f <= 6; ++f)
                    total += liquid ? durations[f] * 2 : durations[f];
            EXPECT_EQ(uint32_t(frames), total);
        }
}

TEST_F(VerticalLadderTest, ArmPosesJumpRule) {
    for (uint32_t entry :
         {kRavikStartingToHoldArmOutOnVerticalLadder, kRavikStartingToPutArmAwayOnVerticalLadder})
        for (uint16_t changed : {uint16_t{0}, kA})
            for (uint16_t held : {uint16_t{0}, kLeft, kRight, uint16_t(kLeft | kRight)}) {
                set_input(held, changed);
                machine.poke16(kRavikData + kDirection, kLeft);
                machine.poke8(kRavikData + kShooting, 1);
                const uint8_t want = !(changed & kA) ? 255 : (held & kLeft) ? 21 : 254;
                EXPECT_EQ(run(entry), want) << entry << " " << held << " " << changed;
            }
}

TEST_F(VerticalLadderTest, HoldingTheArmOutCountsUpOrDownFrames) {
    machine.poke16(kRavikData + kDirection, kRight); // away from a ladder on the left
    struct Frame {
        uint16_t held, changed;
        bool shooting;
        uint8_t want;
    };
    const std::vector<Frame> frames = {
        {kUp, 0, false, 255},         {kDown, 0, false, 255},  {0, 0, false, 255},
        {kUp | kDiag, 0, false, 255}, {kUp, 0, false, 255},    {kUp, 0, false, 255},
        {kDown, 0, false, 255},       {kDown, 0, false, 255},  {kUp, 0, false, 255},
        {kUp, 0, false, 255},         {kUp, 0, false, 255},    {kUp, 0, false, 255},
        {kDown, 0, false, 42},        {kLeft, kA, true, 41},   {kLeft | kDiag, 0, false, 255},
        {kLeft, 0, false, 42},        {kLeft, kA, false, 254}, {kRight, kA, false, 21}};
    machine.poke8(kRavikData + kWork8, 0);
    for (size_t n = 0; n < frames.size(); ++n) {
        set_input(frames[n].held, frames[n].changed);
        machine.poke8(kRavikData + kShooting, frames[n].shooting);
        EXPECT_EQ(run(kRavikHoldingArmOutOnVerticalLadder), frames[n].want) << n;
    }
    EXPECT_EQ(aim_mid_air->calls.size(), frames.size());
    EXPECT_EQ(field8(kWork8), 11);
}

TEST_F(VerticalLadderTest, ArmAnimationsEndAndDoubleInLiquid) {
    body_table(kArmOutGfxTableWord, {2, 129});
    body_table(kShootGfxTableWord, {1});
    body_table(kArmAwayGfxTableWord, {3});
    set_liquid(5);
    // 129 doubled keeps 8 bits: 2.
    set_animation(4, 0);
    EXPECT_EQ(run(kRavikStartingToHoldArmOutOnVerticalLadderGfx), 255);
    set_animation(2, 1);
    EXPECT_EQ(run(kRavikStartingToHoldArmOutOnVerticalLadderGfx), 40);
    set_animation(1, 0);
    EXPECT_EQ(run(kRavikShootingOnVerticalLadderGfx), 255);
    set_animation(2, 0);
    EXPECT_EQ(run(kRavikShootingOnVerticalLadderGfx), 40);
    machine.poke16(kRavikData + kDirection, kRight);
    set_animation(6, 0);
    EXPECT_EQ(run(kRavikStartingToPutArmAwayOnVerticalLadderGfx), 38);
    EXPECT_EQ(field16(kDirection), kLeft);
}

// Vertical ladder: climbing steps up until the ladder ends above, then the pull-up.
TEST_F(VerticalLadderTest, LadderClimbsUpToItsTopAndPullsUp) {
    body_table(kLadderGfxTableWord, {1, 2, 2, 2});
    const std::map<uint8_t, PoseRoutines> table = {
        {38, {kRavikHangingOnVerticalLadder, kRavikHangingOnVerticalLadderGfx}}};
    // Ladder blocks in rows 10 to 19 to the right of the player.
    kind = [](uint32_t y, uint32_t x) {
        const uint32_t row = (y & 0xFFFF) / 64;
        return (x >= 0x0820 && row >= 10 && row <= 19) ? 3u : 0u;
    };
    change_pose(38);
    machine.poke16(kRavikData + kDirection, kRight);
    machine.poke16(kRavikData + kX, 0x0800);
    machine.poke16(kRavikData + kY, 18 * 64);
    machine.poke8(kEquipment + kAbilities, 0x40);
    set_liquid(0);
    set_input(kUp, 0);
    uint8_t result = 255;
    int frames = 0;
    for (; frames < 400 && result == 255; ++frames) {
        result = pose_frame(table);
        if (result == 255)
            machine.poke16(kRavikData + kY, static_cast<uint16_t>(field16(kY) - field16(kVelocityY)));
    }
    EXPECT_EQ(result, 25);
    // The climb ends when the probe 125 units above the feet leaves the ladder.
    EXPECT_LT(field16(kY) - 125u, 10u * 64);
    EXPECT_GE(field16(kY) - 125u + 4, 10u * 64 - 4);
    EXPECT_GE(sound->calls.size(), 2u);
}

} // namespace
} // namespace tovaquarn::test
