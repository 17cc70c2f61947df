// The low-health warning, the per-pose box and standing status, and the arm-cannon offsets.
#include "game/common/guest_routine.h"
#include "game/player_graphics/graphics_fixture.h"
#include "game/player_graphics/player_graphics.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kSilence = 0x03000C30;

class LowHealthTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(player_graphics_routines());
        for (auto [address, size, name] :
             {std::tuple{kEquip, 16u, "equipment"}, std::tuple{kRavik, 44u, "ravik"},
              std::tuple{kSilence, 2u, "silence"}, std::tuple{kFrameCounter, 1u, "counter"}})
            relocate_variable(address, size, name);
        cart.word(kLowHealthEquipmentWord, kEquip, "low.equipment");
        cart.word(kLowHealthRavikWord, kRavik, "low.ravik");
        cart.word(kLowHealthSilenceWord, kSilence, "low.silence");
        cart.word(kLowHealthFrameCounterWord, kFrameCounter, "low.counter");
    }
};

TEST_F(LowHealthTest, EverySixteenthFrameWhileAllowed) {
    struct Case {
        uint8_t flag, pose;
        uint16_t silence;
        uint32_t sounds; // over the 256 counter values
    };
    for (const Case c : {Case{1, 3, 0, 16}, Case{0x80, 0, 0, 16}, Case{1, 62, 0, 0}, Case{0, 3, 0, 0},
                         Case{1, 3, 0x8000, 0}, Case{1, 3, 0x0100, 0}}) {
        SCOPED_TRACE(std::to_string(c.flag) + "/" + std::to_string(c.pose) + "/" + std::to_string(c.silence));
        machine.poke8(kEquip + kEquipmentLowHealth, c.flag);
        machine.poke8(kRavik + kRavikPose, c.pose);
        machine.poke16(kSilence, c.silence);
        StubRecord& sound = stub(kGfxSoundPlayOnSparePlayer);
        uint32_t sounds = 0;
        for (uint32_t counter = 0; counter < 256; ++counter) {
            machine.poke8(kFrameCounter, uint8_t(counter));
            const size_t before = sound.calls.size();
            ASSERT_TRUE(call_routine(kRavikCheckPlayLowHealthSound).returned);
            if (sound.calls.size() > before) {
                EXPECT_EQ(counter % 16, 0u);
                EXPECT_EQ(sound.calls.back().r[0], 141u);
                ++sounds;
            }
        }
        EXPECT_EQ(sounds, c.sounds);
    }
}

class BoxTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(player_graphics_routines());
        relocate_variable(kRavik, 44, "ravik");
        cart.word(kBoxRavikWord, kRavik, "box.ravik");
        cart.word(kBoxPoseTableWord, 0x08400000, "box.poses");
        cart.word(kBoxTableWord, 0x08401000, "box.boxes");
        for (uint32_t pose = 0; pose < 64; ++pose) {
            const uint8_t e[5] = {uint8_t(pose % 7), 0xE1, 0xE2, 0xE3, uint8_t(pose % 3)};
            cart.blob(0x08400000 + 5 * pose, e);
        }
        for (uint32_t box = 0; box < 7; ++box)
            for (uint32_t i = 0; i < 4; ++i)
                cart.half(0x08401000 + 8 * box + 2 * i, uint16_t(0x8000 + 0x1111 * i + 0x10 * box));
    }
};

TEST_F(BoxTest, BoxOffsetsAndStandingStatus) {
    struct Case {
        uint8_t pose; // status = pose % 3, box = pose % 7
        uint8_t standing_before, standing_after;
        uint16_t slope_after;
    };
    for (const Case c : {Case{2, 1, 2, 0}, Case{5, 0, 2, 0}, Case{3, 1, 1, 0}, Case{3, 2, 0, 0x8031},
                         Case{4, 2, 1, 0x8031}, Case{4, 1, 1, 0}, Case{63, 7, 0, 0x8031}}) {
        SCOPED_TRACE(int(c.pose));
        machine.poke8(kRavik + kRavikPose, c.pose);
        machine.poke8(kRavik + kRavikStanding, c.standing_before);
        machine.poke16(kRavik + kRavikSlope, 0x8031);
        seed_pattern(kRavik + kRavikBox, 8);
        ASSERT_TRUE(call_routine(kRavikUpdateDrawDistanceAndStandingStatus).returned);
        EXPECT_EQ(machine.peek8(kRavik + kRavikStanding), c.standing_after);
        EXPECT_EQ(machine.peek16(kRavik + kRavikSlope), c.slope_after);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(machine.peek16(kRavik + kRavikBox + 2 * i),
                      uint16_t(0x8000 + 0x1111 * i + 0x10 * (c.pose % 7)));
    }
}

class OffsetTest : public GameRoutineTest {
  protected:
    static constexpr uint32_t kCases = 0x08400000, kYExt = 0xFF00, kXExt = 0xFE00;
    // Selection table of word w: rows of {right, left} frame tables; frame table entries point at offset
    // pairs.
    static constexpr uint32_t selection(uint32_t w) { return 0x08410000 + 0x1000 * w; }
    static constexpr uint32_t frames(uint32_t w, uint32_t row, uint32_t left) {
        return 0x08500000 + 0x1000 * w + 0x40 * row + 0x20 * left;
    }
    static constexpr uint32_t pair(uint32_t w, uint32_t row, uint32_t left, uint32_t frame) {
        return 0x08600000 + 0x1000 * w + 0x40 * row + 0x20 * left + 4 * frame;
    }
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(player_graphics_routines());
        relocate_variable(kRavik, 44, "ravik");
        relocate_variable(kButtons, 2, "buttons");
        relocate_variable(kInfo, 60, "graphics info");
        cart.word(offset_word(kOWRavikData), kRavik, "offset.ravik");
        cart.word(offset_word(kOWButtonInput), kButtons, "offset.buttons");
        cart.word(offset_word(kOWGraphicsInfo), kInfo, "offset.info");
        cart.word(offset_word(kOWCaseTable), kCases, "offset.cases");
        cart.word(offset_word(kOWYExtension), kYExt, "offset.y_extension");
        cart.word(offset_word(kOWXExtension), kXExt, "offset.x_extension");
        for (uint32_t pose = 0; pose < 48; ++pose)
            table(kCases + 4 * pose, 0x0800C301); // the per-pose case
        for (uint32_t i = 0; i < 14; ++i)
            table(kCases + 4 * kAimPoses[i], 0x0800C311 + 0x10 * i);
        table(kCases + 4 * 24, 0x0800C401);
        table(kCases + 4 * 42, 0x0800C311 + 0x10 * 10); // pose 42 shares pose 40's aim case
        for (uint32_t w = kOWPerPose; w < kOffsetWordCount; ++w) {
            cart.word(offset_word(w), selection(w));
            for (uint32_t row = 0; row < 72; ++row)
                for (uint32_t left = 0; left < 2; ++left) {
                    table(selection(w) + 8 * row + 4 * left, frames(w, row, left));
                    for (uint32_t f = 0; f < 3; ++f) {
                        table(frames(w, row, left) + 8 * f, pair(w, row, left, f));
                        table(frames(w, row, left) + 8 * f + 4, 0x08E00000);
                        cart.half(pair(w, row, left, f), uint16_t(0x1000 + 0x100 * w + row % 64));
                        cart.half(pair(w, row, left, f) + 2, uint16_t(0x2000 + 0x40 * left + f));
                    }
                }
        }
    }
    void table(uint32_t address, uint32_t value) {
        cart.words(address, std::span<const uint32_t>(&value, 1));
    }
    uint32_t c16(uint32_t address) const {
        return cart.read8(address & 0x1FFFFFF) | cart.read8((address + 1) & 0x1FFFFFF) << 8;
    }
};

TEST_F(OffsetTest, SelectionRowFacingAndFrame) {
    struct Case {
        uint8_t pose, aim;
        uint16_t direction, buttons;
        uint32_t facing_arg;
        uint32_t word, row;
    };
    const Case cases[] = {
        {3, 2, 0x10, 0, 0, kOWAim + 3, 2},     {3, 2, 0x20, 0, 1, kOWAim + 3, 2},
        {3, 2, 0x20, 0, 0x101, kOWAim + 3, 2}, {46, 4, 0x10, 0, 0, kOWAim + 12, 4},
        {42, 5, 0x10, 0, 0, kOWAim + 10, 5},   {24, 1, 0x10, 0x10, 0, kOWHanging, 0},
        {24, 1, 0x10, 0x30, 0, kOWHanging, 1}, {24, 1, 0x20, 0x10, 1, kOWHanging, 1},
        {20, 3, 0x10, 0, 0, kOWPerPose, 20},   {48, 1, 0x10, 0, 0, kOWPerPose, 48},
        {71, 1, 0x10, 0, 1, kOWPerPose, 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pose " + std::to_string(c.pose));
        machine.poke8(kRavik + kRavikPose, c.pose);
        machine.poke8(kRavik + kRavikAim, c.aim);
        machine.poke8(kRavik + kRavikFrame, 2);
        machine.poke16(kRavik + kRavikDirection, c.direction);
        machine.poke16(kButtons, c.buttons);
        machine.poke16(kRavik + kRavikSlope, 0);
        set_args({c.facing_arg});
        ASSERT_TRUE(call_routine(kRavikUpdateArmCannonOffset).returned);
        const uint32_t p = pair(c.word, c.row, c.facing_arg & 0xFF, 2);
        EXPECT_EQ(machine.peek16(kInfo + kGfxArmYOffset), uint16_t(c16(p) + 1));
        EXPECT_EQ(machine.peek16(kInfo + kGfxArmXOffset), uint16_t(c16(p + 2)));
    }
}

TEST_F(OffsetTest, NegativeValuesAndSlopes) {
    struct Case {
        uint16_t y_half, x_half;
        uint8_t pose;
        uint16_t slope;
        uint16_t y, x;
    };
    const Case cases[] = {
        {0x0010, 0x0020, 0, 0, 17, 0x20},
        {0x0090, 0x0120, 0, 0, uint16_t(0x0090 + kYExt + 1), uint16_t(0x0120 + kXExt)},
        {0x0010, 0x0020, 13, 0x10, 19, 0x20},
        {0x0010, 0x0020, 0, 0x10, 18, 0x22},
        {0x0010, 0x0020, 0, 0x20, 18, 0x1E},
        {0x0010, 0x0020, 0, 0x30, 18, 0x22},
        {0x0010, 0x0020, 14, 0x01, 19, 0x20},
        {0x0010, 0x0020, 16, 0x01, 17, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pose) + " slope " + std::to_string(c.slope));
        const uint32_t w = c.pose <= 9 ? kOWAim + c.pose : kOWPerPose;
        const uint32_t row = c.pose <= 9 ? 1 : c.pose;
        cart.half(pair(w, row, 0, 0), c.y_half);
        cart.half(pair(w, row, 0, 0) + 2, c.x_half);
        machine.poke8(kRavik + kRavikPose, c.pose);
        machine.poke8(kRavik + kRavikAim, 1);
        machine.poke8(kRavik + kRavikFrame, 0);
        machine.poke16(kRavik + kRavikSlope, c.slope);
        set_args({0});
        ASSERT_TRUE(call_routine(kRavikUpdateArmCannonOffset).returned);
        EXPECT_EQ(machine.peek16(kInfo + kGfxArmYOffset), c.y);
        EXPECT_EQ(machine.peek16(kInfo + kGfxArmXOffset), c.x);
    }
}

} // namespace
} // namespace tovaquarn::test
