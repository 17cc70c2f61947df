// A whole room change through a door, with the palette routines themselves and only the other
// subsystems stubbed: the fade record started as the door connection leaves it, the fade-out run
// frame by frame with the faded palette transferred at the start of each frame, the next room's
// palette loaded and covered, and the reveal run to its end. The screen must show the new room's
// colours and the record must be at rest.
#include <algorithm>

#include "door_fixture.h"
#include "game/palette_effects/palette_effects.h"

namespace tovaquarn::test::screen_fades {
namespace {

constexpr uint32_t kPal1Bg = 0x02030000, kPal1Obj = 0x02030600, kPal2Bg = 0x02031000, kPal2Obj = 0x02031A00,
                   kPal3Bg = 0x02032000, kPal3Obj = 0x02032400;
constexpr uint32_t kPalObj = 0x05000200;
constexpr uint32_t kCtl = 0x80000100;
constexpr uint32_t kTransitionTable = 0x0806DD54, kRevealTable = 0x0806E3E4, kProcessTable = 0x0806E4EC;
constexpr uint16_t kDoorColour = 0x7FFF;

class RoomChangeTest : public DoorFadeTest {
  protected:
    void SetUp() override {
        stub_own_set_ups = false;
        DoorFadeTest::SetUp();
        use_routines(palette_effects_routines());
        for (uint32_t e : {kStopTrack, kHudDraw, kParticleProcessAll, kResetFreeOam, kSoundEventUpdateMusic,
                           kCheckPlayNewMusicTrack, kIncreaseMusicVolume})
            recording_stub(e);
        // The work buffers: the fades write the first from the second.
        cart.word(0x080680DC, kDma3);
        const uint32_t copy_words[][6] = {
            {0x0806CF4C, 0x0806CF50, 0x0806CF54, 0x0806CF58, 0x0806CF5C, 0},
            {0x0806CF8C, 0x0806CF90, 0x0806CF94, 0x0806CF98, 0x0806CF9C, 1},
            {0x0806CFC8, 0x0806CFD0, 0x0806CFD4, 0x0806CFD8, 0x0806CFDC, 2},
            {0x0806D048, 0x0806D050, 0x0806D054, 0x0806D058, 0x0806D05C, 3},
        };
        for (const auto& w : copy_words) {
            cart.word(w[0], kDma3);
            cart.word(w[1], w[5] == 0 ? kPal2Bg : kPal1Bg);
            cart.word(w[2], kCtl);
            cart.word(w[3], w[5] < 2 ? kPalObj : kPal2Obj);
            cart.word(w[4], w[5] == 0 ? kPal2Obj : kPal1Obj);
        }
        cart.word(0x0806CFCC, kPal2Bg);
        cart.word(0x0806D04C, kPal3Bg);
        // The transfer outside play.
        cart.word(0x0806D1B0, kSubGameMode1);
        cart.word(0x0806D220, kColorFading);
        cart.word(0x0806D224, kDma3);
        cart.word(0x0806D228, kPal1Bg);
        cart.word(0x0806D22C, kCtl);
        cart.word(0x0806D230, kPal1Obj);
        cart.word(0x0806D234, kPalObj);
        // The fade that leaves the HUD rows alone.
        const uint32_t hud[] = {0x0806D274, 0x0806D278, 0x0806D27C, 0x0806D280,
                                0x0806D2C8, 0x0806D2CC, 0x0806D2D0, 0x0806D2D4};
        const uint32_t values[] = {kPal1Bg,  kColorFading, kPal2Bg,  kPal3Bg,
                                   kPal1Obj, kColorFading, kPal2Obj, kPal3Obj};
        for (int i = 0; i < 8; ++i)
            cart.word(hud[i], values[i]);
        cart.word(0x0806D334, kColorFading);
        cart.word(0x0806D3E4, kColorFading);
        // Realistic level sequences: 0 fades in, 1 fades out.
        const uint8_t in_levels[] = {8, 16, 24};
        const uint8_t out_levels[] = {32};
        for (uint32_t i = 0; i < 3; ++i)
            cart.byte(kLevelLists + i, in_levels[i]);
        cart.byte(kLevelLists + 0x10, out_levels[0]);
        // Switch tables: type 3 leads to the door bodies.
        cart.word(0x0806E4E8, kProcessTable);
        for (uint32_t i = 0; i < 18; ++i)
            cart.word(kProcessTable + 4 * i, (i == 2 ? 0x0806E540 : 0x0806E60A) | 1);
        for (uint32_t w : {0x0806E654u, 0x0806E658u, 0x0806E668u, 0x0806E66Cu})
            cart.word(w, 0x03000FC0 + (w & 0xF));
        for (uint32_t w : {0x0806E65Cu, 0x0806E660u, 0x0806E664u})
            cart.word(w, 0x03002000 + (w & 0xFF));
        cart.word(0x0806DD50, kTransitionTable);
        for (uint32_t i = 0; i < 13; ++i)
            cart.word(kTransitionTable + 4 * i, (0x0806DD88 + 4 * i) | 1);
        cart.word(0x0806DD98, kDoorColour);
        cart.word(0x0806DEAC, kPalObj);
        cart.word(0x0806DEB0, kDma3);
        cart.word(0x0806DEB4, kPal1Bg);
        cart.word(0x0806DEB8, kCtl);
        cart.word(0x0806DEBC, kPal1Obj);
        cart.word(0x0806E3E0, kRevealTable);
        for (uint32_t i = 0; i < 13; ++i)
            cart.word(kRevealTable + 4 * i, (i == 2 ? 0x0806E438 : 0x0806E470) | 1);
        for (uint32_t w : {0x0806E490u, 0x0806E4B4u, 0x0806E4B8u})
            cart.word(w, 0x03000FD0 + (w & 0xF));
    }
    void palette(uint32_t seed) {
        for (uint32_t i = 0; i < 512; ++i)
            machine.poke16(kPaletteMemory + 2 * i, static_cast<uint16_t>((seed * 0x1F3 + i * 0x2B) & 0x7FFF));
    }
    // One frame of a sub-mode: the transfer of the faded palette, then the routine.
    uint32_t frame(uint32_t routine) {
        call_routine(palette_effects::kTransferFadedPaletteSkipRavik);
        return call_routine(routine).r(0);
    }
};

TEST_F(RoomChangeTest, a_door_fades_out_loads_the_next_room_and_reveals_it) {
    unwind_sweep = false; // many frames; each routine's unwinds are swept in its own tests
    palette(1);
    set_record({3, 0, 0, 0, 0, 0, 0, 0});
    machine.poke16(kSubGameMode1, 3);
    machine.poke8(kBackupRequest, 0);
    machine.poke8(kKeepRecord + 1, 66);
    machine.poke16(kPositions + kBg3X, 0);
    machine.poke16(kPositions + kBg3Y, 0);
    machine.poke16(kDoorRecord + 2, 3);
    machine.poke16(kCameraY, 0);
    uint32_t frames = 0;
    while (frame(kProcess) == 0 && ++frames < 100) {
    }
    ASSERT_LT(frames, 100u);
    // Covered: white but for the HUD rows and the black backdrop.
    call_routine(palette_effects::kTransferFadedPaletteSkipRavik);
    EXPECT_EQ(machine.peek16(kPaletteMemory), 0);
    EXPECT_EQ(machine.peek16(kPaletteMemory + 2 * 40), 0x7FFF);
    EXPECT_EQ(machine.peek16(kPalObj + 2 * 200), 0x7FFF);
    // The next room loads: its palette, then the cover.
    machine.poke16(kSubGameMode1, 0);
    palette(2);
    std::vector<uint16_t> room(512);
    for (uint32_t i = 0; i < 512; ++i)
        room[i] = machine.peek16(kPaletteMemory + 2 * i);
    call_routine(kTransferPaletteOnTransition);
    EXPECT_EQ(machine.peek16(kPaletteMemory + 2 * 40), kDoorColour);
    EXPECT_EQ(machine.peek16(kPaletteMemory + 2 * 20), room[20]); // background row 1 kept
    // The reveal.
    machine.poke16(kSubGameMode1, 1);
    frames = 0;
    while (frame(kReveal) == 0 && ++frames < 200) {
    }
    ASSERT_LT(frames, 200u);
    call_routine(palette_effects::kTransferFadedPaletteSkipRavik);
    for (uint32_t i = 0; i < 512; ++i)
        ASSERT_EQ(machine.peek16(kPaletteMemory + 2 * i), room[i]) << i;
    EXPECT_EQ(field(kType), 2);
    EXPECT_EQ(field(kStage), 0);
    EXPECT_EQ(field(kStepIndex), 0);
    EXPECT_EQ(field(kTimer), 0);
    EXPECT_EQ(field(kTransferRequest), 0);
}

} // namespace
} // namespace tovaquarn::test::screen_fades
