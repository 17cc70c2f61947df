// Main-road steps of the player's graphics together: the frame's choice of body and arm-cannon
// frames and tiles, then their object entries; and entering play with its records reset.
#include "game/player_graphics/graphics_fixture.h"

namespace tovaquarn::test {
namespace {

class MainRoadTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        relocate_variable(kOamData, 1024, "oam");
        relocate_variable(kNextOamSlot, 1, "next slot");
        relocate_variable(kEffects, 32, "effects");
        relocate_variable(kOnTop, 1, "on top");
        relocate_variable(kCameraX, 2, "camera x");
        relocate_variable(kCameraY, 2, "camera y");
        const std::pair<uint32_t, uint32_t> words[] = {
            {kDWRavikData, kRavik},     {kDWNextOamSlot, kNextOamSlot}, {kDWOamData, kOamData},
            {kDWGraphicsInfo, kInfo},   {kDWEffects, kEffects},         {kDWEcho, kEcho},
            {kDWPositions, kPositions}, {kDWPositionCounter, kCounter}, {kDWHistoryFull, kFull},
            {kDWCameraX, kCameraX},     {kDWCameraY, kCameraY},         {kDWOnTop, kOnTop},
            {kDWXMask, 0x01FF},         {kDWKeepMask, 0xFE00},          {kDWSlopeOffset, 0xFFFE0000},
        };
        for (const auto& [index, value] : words)
            cart.word(draw_word(index), value);
    }
    void object_frame(uint32_t address, uint16_t header, uint16_t tile) {
        cart.half(address, header);
        for (uint32_t i = 0; i < (header & 0xFFu); ++i) {
            cart.half(address + 2 + 6 * i, uint16_t(0x0010 * i));
            cart.half(address + 4 + 6 * i, uint16_t(0x0008 * i));
            cart.half(address + 6 + 6 * i, uint16_t(tile + i));
        }
    }
};

// Steps 1 to 3: running facing left, aiming diagonally up with missiles highlighted, the frame
// chooses the running body and the armed-left cannon, and the drawing pass writes the cannon in
// front of the body at the player's screen position.
TEST_F(MainRoadTest, ChosenFramesAreDrawn) {
    const uint32_t gi = 3; // the running pose's group
    machine.poke8(kRavik + kRavikPose, 3);
    machine.poke8(kRavik + kRavikAim, 2);
    machine.poke8(kRavik + kRavikHighlight, 1);
    machine.poke16(kRavik + kRavikDirection, 0x20);
    machine.poke16(kRavik + kRavikX, 0x0800);
    machine.poke16(kRavik + kRavikY, 0x0400);
    machine.poke16(kRavik + kRavikSlope, 0);
    machine.poke16(kCameraX, 0x0600);
    machine.poke16(kCameraY, 0x0300);
    machine.poke8(kNextOamSlot, 4);
    machine.poke8(kOnTop, 0);
    for (uint32_t e = 0; e < 2; ++e)
        machine.poke8(kEffects + 16 * e, 0);
    object_frame(body_frame_id(gi, 2, 1, 1), 0x0003, 0x0100);
    object_frame(arm_frame_id(21 + gi, 2, 1, 1), 0x2002, 0x0200);
    seed_pattern(kOamData, 1024);
    set_args({1});
    ASSERT_TRUE(call_routine(kRavikUpdateGraphics).returned);
    EXPECT_EQ(info32(kGfxArmRow1Src), tile_block(2, 2)); // armed-left top table, entry 2
    EXPECT_EQ(info16(kGfxArmHeader), 0x2002);
    ASSERT_TRUE(call_routine(kRavikDraw).returned);
    EXPECT_EQ(machine.peek8(kNextOamSlot), 4 + 2 + 3);
    const uint32_t sx = (0x0800 >> 2) - (0x0600 >> 2), sy = (0x0400 >> 2) - (0x0300 >> 2) + 2;
    // Entries 4, 5: the cannon (in front); 6 to 8: the body; priority 2.
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t entry = kOamData + 8 * (4 + i);
        const bool arm = i < 2;
        const uint32_t part = arm ? i : i - 2;
        EXPECT_EQ(machine.peek8(entry), (sy + 0x10 * part) & 0xFF);
        EXPECT_EQ(machine.peek16(entry + 2) & 0x1FF, (sx + 8 * part) & 0x1FF);
        EXPECT_EQ(machine.peek16(entry + 4), uint16_t((arm ? 0x0200 : 0x0100) + part) | 2 << 10);
    }
}

} // namespace
} // namespace tovaquarn::test
