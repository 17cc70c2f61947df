// The ceiling ladder: the handlers against naive models of their rules (the aim routine stands in
// with its effect), the moving animation's step sounds and the turn and shot animations' ends.
#include "game/player_poses_special/poses_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kA = 0x001, kRight = 0x010, kLeft = 0x020, kDown = 0x080;
constexpr uint16_t kDiag = 0x0100;
constexpr uint16_t kHangY = 0x0300, kHangX = 0x0800;

class CeilingLadderTest : public PosesTest {
  protected:
    uint32_t groups() const override { return kCeilingGroup; }
};

uint8_t hanging_model(uint16_t held, uint16_t changed, uint16_t direction, bool shooting, bool ladder_ahead,
                      uint8_t& aim) {
    if (changed & kA) return 254;
    uint8_t state = 0;
    aim = 1;
    if (held & kDiag) {
        aim = 3;
        state = 2;
    } else if (held & kDown) {
        aim = (held & direction) ? 3 : 5;
    }
    if (shooting) return 47;
    if (state != 0 || aim == 5) return 46;
    if (held & direction) {
        aim = 1;
        return ladder_ahead ? 44 : 255;
    }
    if (held & (direction ^ 0x30)) return 45;
    return 255;
}

TEST_F(CeilingLadderTest, HangingMatchesTheModel) {
    const uint16_t helds[] = {0, kRight, kLeft, kDown, kDown | kRight, kDiag | kRight, kRight | kLeft};
    for (uint16_t direction : {kRight, kLeft})
        for (uint16_t held : helds)
            for (uint16_t changed : {uint16_t{0}, kA})
                for (int bits = 0; bits < 4; ++bits) {
                    const bool shooting = bits & 1, ladder = bits & 2;
                    SCOPED_TRACE(::testing::Message() << "dir " << direction << " held " << held
                                                      << " changed " << changed << " bits " << bits);
                    const uint32_t ahead = direction == kRight ? kHangX + 1 : kHangX - 1;
                    kind = [=](uint32_t y, uint32_t x) {
                        return (ladder && y == kHangY - 144u && x == ahead) ? 5u : 0u;
                    };
                    set_input(held, changed);
                    machine.poke16(kRavikData + kDirection, direction);
                    machine.poke16(kRavikData + kY, kHangY);
                    machine.poke16(kRavikData + kX, kHangX);
                    machine.poke8(kRavikData + kShooting, shooting);
                    machine.poke8(kRavikData + kAim, 0xC5);
                    uint8_t aim = 0xC5;
                    const uint8_t want = hanging_model(held, changed, direction, shooting, ladder, aim);
                    EXPECT_EQ(run(kRavikHangingOnHorizontalLadder), want);
                    EXPECT_EQ(field8(kAim), aim);
                }
}

TEST_F(CeilingLadderTest, MovingSetsTheLadderSpeed) {
    struct Case {
        uint16_t direction, held, changed;
        bool shooting;
        uint8_t liquid, counter;
        uint8_t want;
        int16_t velocity; // 0x7777: untouched
        uint8_t counter_after;
    };
    const Case cases[] = {
        {kRight, kRight, 0, false, 0, 7, 255, 32, 7},
        {kLeft, kLeft, 0, false, 0, 7, 255, -31, 7},
        {kRight, kRight, 0, false, 1, 7, 255, 16, 7},
        {kLeft, kLeft, 0, false, 2, 7, 255, -16, 7}, // -31 >> 1 rounds toward minus infinity
        {kRight, 0, 0, false, 0, 7, 255, 0, 14},
        {kRight, kDown, 0, false, 0, 0x83, 255, 0, 0x06},
        {0x0030, kRight, 0, false, 0, 7, 255, 32, 7},
        {kRight, kRight | kLeft, 0, false, 0, 7, 45, 0x7777, 7},
        {kRight, kRight, kA, true, 0, 7, 254, 0x7777, 7},
        {kRight, kRight, 0, true, 0, 7, 47, 0x7777, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dir " << c.direction << " held " << c.held);
        set_input(c.held, c.changed);
        set_liquid(c.liquid);
        machine.poke16(kRavikData + kDirection, c.direction);
        machine.poke8(kRavikData + kShooting, c.shooting);
        machine.poke16(kRavikData + kVelocityX, 0x7777);
        machine.poke8(kRavikData + kAnimCounter, c.counter);
        const size_t aims = aim_ladder->calls.size();
        EXPECT_EQ(run(kRavikMovingOnHorizontalLadder), c.want);
        EXPECT_EQ(static_cast<int16_t>(field16(kVelocityX)), c.velocity);
        EXPECT_EQ(field8(kAnimCounter), c.counter_after);
        EXPECT_EQ(aim_ladder->calls.size() - aims, c.want == 47 ? 1u : 0u);
    }
}

TEST_F(CeilingLadderTest, MovingAnimationPlaysTheGrabSoundsOnFrames1And6) {
    body_table(kCeilingMoveTableWord, {1, 1, 1, 1, 1, 1, 1});
    for (uint8_t liquid : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        set_liquid(liquid);
        set_animation(0, 0);
        std::vector<uint32_t> heard;
        uint8_t result = 255;
        int frames = 0;
        while (result == 255 && frames < 40) {
            ++frames;
            machine.poke8(kRavikData + kAnimCounter, static_cast<uint8_t>(field8(kAnimCounter) + 1));
            const size_t before = sound->calls.size();
            result = run(kRavikMovingOnHorizontalLadderGfx);
            if (sound->calls.size() > before)
                heard.push_back(sound->calls.back().r[0] * 100 + field8(kAnimFrame));
        }
        EXPECT_EQ(result, 43);
        EXPECT_EQ(frames, liquid ? 14 : 7);
        const uint32_t first = liquid != 0 ? 149 : 135, sixth = liquid == 1 ? 149 : 135;
        EXPECT_EQ(heard, (std::vector<uint32_t>{first * 100 + 1, sixth * 100 + 6})) << int(liquid);
    }
}

TEST_F(CeilingLadderTest, TurningAndArmOutHandlers) {
    struct Case {
        uint32_t entry;
        uint16_t held, changed;
        bool shooting;
        uint8_t want;
    };
    const Case cases[] = {
        {kRavikTurningAroundOnHorizontalLadder, 0, kA, true, 47},
        {kRavikTurningAroundOnHorizontalLadder, kLeft, kA, false, 254},
        {kRavikTurningAroundOnHorizontalLadder, kLeft, 0, false, 255},
        {kRavikDelayAfterShootingOnHorizontalLadder, 0, kA, true, 47},
        {kRavikDelayAfterShootingOnHorizontalLadder, 0, kA, false, 254},
        {kRavikDelayAfterShootingOnHorizontalLadder, kRight | kLeft, 0, false, 45},
        {kRavikDelayAfterShootingOnHorizontalLadder, kRight | kDiag, 0, false, 255},
        {kRavikDelayAfterShootingOnHorizontalLadder, kDown, 0, false, 255},
    };
    for (const Case& c : cases) {
        set_input(c.held, c.changed);
        machine.poke16(kRavikData + kDirection, kRight);
        machine.poke8(kRavikData + kShooting, c.shooting);
        machine.poke8(kRavikData + kWork8, 0x30);
        EXPECT_EQ(run(c.entry), c.want) << c.entry << " " << c.held;
        EXPECT_EQ(field8(kWork8), 0x30);
    }
}

TEST_F(CeilingLadderTest, ArmOutReturnsToTheHangOnTheEleventhCountedFrame) {
    machine.poke16(kRavikData + kDirection, kLeft);
    machine.poke8(kRavikData + kShooting, 0);
    machine.poke8(kRavikData + kWork8, 0);
    const uint16_t frames[] = {kLeft, kLeft, 0,     kLeft | kDiag, kLeft, kLeft, kLeft,
                               kLeft, kLeft, kLeft, kLeft,         kLeft, kDown, kLeft};
    for (size_t n = 0; n < std::size(frames); ++n) {
        set_input(frames[n], 0);
        EXPECT_EQ(run(kRavikDelayAfterShootingOnHorizontalLadder), n + 1 == std::size(frames) ? 43 : 255)
            << n;
    }
    EXPECT_EQ(field8(kWork8), 11);
}

TEST_F(CeilingLadderTest, EachRoutineReadsTheLiquidByteThroughItsOwnWord) {
    body_table(kCeilingMoveTableWord, {1, 1});
    body_table(kCeilingTurnTableWord, {2});
    auto only = [this](uint32_t word) {
        set_liquid(0);
        for (uint32_t n = 0; n < std::size(kLiquidWords); ++n)
            if (kLiquidWords[n] == word) machine.poke8(kLiquidBytes + n, 1);
    };
    set_input(kRight, 0);
    machine.poke16(kRavikData + kDirection, kRight);
    machine.poke8(kRavikData + kShooting, 0);
    only(kCeilingMoveLiquidWord);
    EXPECT_EQ(run(kRavikMovingOnHorizontalLadder), 255);
    EXPECT_EQ(field16(kVelocityX), 16);
    set_animation(1, 0);
    EXPECT_EQ(run(kRavikMovingOnHorizontalLadderGfx), 255);
    EXPECT_EQ(sound->calls.back().r[0], 135u);
    only(kCeilingMoveGfxLiquidWord);
    EXPECT_EQ(run(kRavikMovingOnHorizontalLadder), 255);
    EXPECT_EQ(field16(kVelocityX), 32);
    set_animation(2, 0);
    EXPECT_EQ(run(kRavikMovingOnHorizontalLadderGfx), 255);
    EXPECT_EQ(sound->calls.back().r[0], 149u);
    only(kCeilingTurnLiquidWord);
    set_animation(3, 0);
    EXPECT_EQ(run(kRavikTurningAroundOnHorizontalLadderGfx), 255); // 2 doubled
    only(kCeilingShootLiquidWord);
    set_animation(2, 0);
    EXPECT_EQ(run(kRavikTurningAroundOnHorizontalLadderGfx), 43);
}

TEST_F(CeilingLadderTest, TurnAndShotAnimationEnds) {
    body_table(kCeilingTurnTableWord, {2});
    body_table(kCeilingShootTableWord, {200});
    for (uint16_t held : {uint16_t{0}, kDiag}) {
        set_input(held, 0);
        set_liquid(0);
        set_animation(1, 0);
        EXPECT_EQ(run(kRavikTurningAroundOnHorizontalLadderGfx), 255);
        set_animation(2, 0);
        EXPECT_EQ(run(kRavikTurningAroundOnHorizontalLadderGfx), held ? 46 : 43);
    }
    set_liquid(1);
    set_animation(144, 0); // 200 doubled keeps 8 bits: 144
    EXPECT_EQ(run(kRavikShootingOnHorizontalLadderGfx), 46);
    set_animation(143, 0);
    EXPECT_EQ(run(kRavikShootingOnHorizontalLadderGfx), 255);
}

} // namespace
} // namespace tovaquarn::test
