// The door fades' cartridge words and tables, shared by the door tests and the room-change test.
#pragma once

#include "fade_fixture.h"

namespace tovaquarn::test::screen_fades {

inline constexpr uint32_t kOutTable = 0x0806E694, kInTable = 0x0806EB34;
inline constexpr uint32_t kSelector = 0x03000F40, kDoorRecord = 0x03000F44, kCameraY = 0x03000F48,
                          kHOffset = 0x03000F4C, kVOffset = 0x03000F50, kLoc1 = 0x03000F54,
                          kLoc2 = 0x03000F58, kCopyDst = 0x03000F5C, kCopySrc = 0x03000F60,
                          kDisplayCopy = 0x03000F64, kKeepRecord = 0x03000F68, kZeroByte = 0x03000F6C;
inline constexpr uint32_t kTarget = 0x03000F80, kFlagsByte = 0x03000F88, kLastDoor = 0x03000F8C,
                          kDoorIds = 0x03000F90, kHatches = 0x03000FA0;
inline constexpr uint32_t kTilemap = 0x08330000, kBuffer = 0x02024000, kPanelVram = 0x0600F000;

class DoorFadeTest : public FadeTest {
  protected:
    void SetUp() override {
        FadeTest::SetUp();
        const uint32_t out_bodies[] = {0x0806E6AC, 0x0806E6B2, 0x0806E6D4,
                                       0x0806E728, 0x0806E848, 0x0806E8B0};
        for (uint32_t i = 0; i < 6; ++i)
            cart.word(kOutTable + 4 * i, out_bodies[i] | 1);
        const uint32_t in_bodies[] = {0x0806EB48, 0x0806EBA4, 0x0806EBD6, 0x0806EC80, 0x0806ECA6};
        for (uint32_t i = 0; i < 5; ++i)
            cart.word(kInTable + 4 * i, in_bodies[i] | 1);
        cart.word(0x0806E690, kOutTable);
        cart.word(0x0806EB30, kInTable);
        cart.word(0x0806E70C, kDma3);
        cart.word(0x0806E710, 0x02025000);
        cart.word(0x0806E714, 0x02026000);
        cart.word(0x0806E718, 0x80000020);
        cart.word(0x0806E71C, 0xFFFFE0FF);
        cart.word(0x0806E720, kZeroByte);
        cart.word(0x0806E758, kTilemap);
        cart.word(0x0806E75C, kBuffer);
        cart.word(0x0806E760, kPanelVram);
        cart.word(0x0806E764, kSelector);
        cart.word(0x0806E804, kDoorRecord);
        cart.word(0x0806E808, kCameraY);
        cart.word(0x0806E80C, kHOffset);
        cart.word(0x0806E810, kVOffset);
        cart.word(0x0806E814, kLoc1);
        cart.word(0x0806E818, 0xABCD1A2B);
        cart.word(0x0806E81C, kKeepRecord);
        cart.word(0x0806E82C, kLoc2);
        cart.word(0x0806E830, 0x12343C4D);
        cart.word(0x0806E834, kCopyDst);
        cart.word(0x0806E838, kCopySrc);
        cart.word(0x0806E83C, kDisplayCopy);
        cart.word(0x0806E840, 0x0000BFFF);
        cart.word(0x0806E8AC, 0x0000F7FF);
        // Reveal.
        cart.word(0x0806EB64, kTarget);
        cart.word(0x0806EB98, kTarget);
        cart.word(0x0806EB9C, kCameraY);
        cart.word(0x0806EBB8, kTarget);
        cart.word(0x0806EBF8, kTarget);
        cart.word(0x0806EC64, 0x02027000);
        cart.word(0x0806EC68, 0x0600E800);
        cart.word(0x0806ECD4, kFlagsByte);
        cart.word(0x0806ECD8, kLastDoor);
        cart.word(0x0806ECDC, kDoorIds);
        cart.word(0x0806ECE0, kHatches);
        // Finish.
        cart.word(0x0806E390, 0x0000FEFF);
        cart.word(0x0806E394, kTilemap);
        cart.word(0x0806E398, kBuffer);
        cart.word(0x0806E39C, kPanelVram);
        cart.word(0x0806E3A0, kLoc1);
        cart.word(0x0806E3A4, 0x00005E0F);
        cart.word(0x0806E3AC, kVOffset);
        cart.word(0x0806E3B0, kDma3);
        cart.word(0x0806E3B4, 0x02028000);
        cart.word(0x0806E3B8, 0x02029000);
        cart.word(0x0806E3BC, 0x80000010);
        for (uint32_t e :
             {kScanlineEffectSuspend, kRoomRleDecompress, kDmaTransfer, kRoomEffectCheckLockHatchesWithTimer})
            recording_stub(e);
        if (stub_own_set_ups)
            for (uint32_t e : {kStartDoorTransition, kGradients})
                recording_stub(e);
    }
    bool stub_own_set_ups = true;
    uint32_t step(uint32_t entry) { return call_routine(entry).r(0); }
};

} // namespace tovaquarn::test::screen_fades
