// The door transition: fade-out stages (panel position, blend ramp), the reveal's slides, restore
// and entry-hatch flags, and the one-call finish.
#include "door_fixture.h"

namespace tovaquarn::test::screen_fades {
namespace {

TEST_F(DoorFadeTest, fade_out_runs_its_stages_to_the_panel_and_the_blend_ramp) {
    int steps = 0;
    stub(kUpdate, true, [this, &steps] {
        order.push_back(kUpdate);
        EXPECT_EQ(reg(0) & 0xFF, 1u);
        EXPECT_EQ(reg(1) & 0xFF, 1u);
        reg(0) = ++steps == 3 ? 1 : 0;
    });
    unwind_sweep = false;
    set_record({3, 0, 0, 0, 0, 0, 0, 0});
    machine.poke16(kSelector, 0);
    machine.poke16(kDoorRecord + 2, 5);
    machine.poke16(kCameraY, 64);
    machine.poke8(kKeepRecord + 1, 66);
    machine.poke16(kCopySrc, 0x8A00);
    machine.poke16(kDisplayControl, 0x5F43);
    machine.poke16(kPaletteMemory, 0x7FFF);
    std::vector<uint32_t> results;
    for (int i = 0; i < 30 && (results.empty() || results.back() == 0); ++i) {
        results.push_back(step(kProcessDoorTransition));
        if (field(kStage) == 4 && machine.peek16(kPositions + kDoorTransitionX) == 560 &&
            results.size() == 6) {
            EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionY), 192);
            EXPECT_EQ(machine.peek16(kHOffset), 560);
            EXPECT_EQ(machine.peek16(kVOffset), 192);
            EXPECT_EQ(machine.peek16(kLoc1), 0x1A2B);
            EXPECT_EQ(machine.peek16(kLoc2), 0x3C4D);
            EXPECT_EQ(machine.peek16(kCopyDst), 0x8A01);
            EXPECT_EQ(machine.peek16(kDisplayCopy),
                      ((0x5F43 & 0xE0FF) | 0x0800) & 0xBFFF); // after the blackout mask
            EXPECT_EQ(machine.peek16(kBldalpha), 0x1000);
        }
    }
    // Set-up, 3 steps, blackout, panel, 17 ramp frames, end.
    EXPECT_EQ(results.size(), 1u + 3 + 1 + 1 + 17 + 1);
    EXPECT_EQ(results.back(), 1u);
    EXPECT_EQ(field(kStage), 0);
    EXPECT_EQ(machine.peek16(kEva), 16);
    EXPECT_EQ(machine.peek16(kEvb), 0);
    EXPECT_EQ(machine.peek16(kBldalpha), 0x0010);
    EXPECT_EQ(machine.peek16(kPaletteMemory), 0);
    EXPECT_EQ(machine.peek16(kDisplayControl), 0x5F43 & 0xE0FF & 0xF7FF);
    ASSERT_EQ(machine.dma_log.size(), 1u);
    EXPECT_EQ(machine.dma_log[0], (GameMachine::DmaTransfer{3, 0x02025000, 0x02026000, 0x80000020}));
    EXPECT_EQ(order,
              (std::vector<uint32_t>{kStartDoorTransition, kUpdate, kGradients, kUpdate, kGradients, kUpdate,
                                     kGradients, kScanlineEffectSuspend, kRoomRleDecompress, kDmaTransfer}));
}

TEST_F(DoorFadeTest, panel_positions_and_kept_blend_weights) {
    struct Case {
        uint16_t selector, block, camera;
        uint8_t keep;
        uint16_t eva, evb;
        uint16_t x, y, alpha;
    } cases[] = {
        {0, 5, 64, 70, 3, 3, 560, 192, 0x1000},
        {1, 0, 100, 66, 3, 3, 304, 281, 0x1000},
        {0xFFFF, 2, 130, 67, 12, 4, 304, 257, 0x040C},
        {0, 0x8000, 0, 69, 0x8001, 0, 560, 256, 0x8001},
    };
    for (const Case& c : cases) {
        set_record({3, 3, 0, 9, 0, 0, 0, 0});
        machine.poke16(kSelector, c.selector);
        machine.poke16(kDoorRecord + 2, c.block);
        machine.poke16(kCameraY, c.camera);
        machine.poke8(kKeepRecord + 1, c.keep);
        machine.poke16(kEva, c.eva);
        machine.poke16(kEvb, c.evb);
        EXPECT_EQ(step(kProcessDoorTransition), 0u);
        EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionX), c.x);
        EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionY), c.y) << c.block << " " << c.camera;
        EXPECT_EQ(machine.peek16(kBldalpha), c.alpha);
        EXPECT_EQ(field(kStage), 4);
        EXPECT_EQ(field(kTimer), 0);
    }
}

TEST_F(DoorFadeTest, blend_ramp_from_kept_weights_and_stages_past_the_end) {
    struct Case {
        uint16_t eva, evb;
        std::vector<uint16_t> published;
    } cases[] = {
        {12, 4, {0x030D, 0x020E, 0x010F, 0x0010}}, {16, 0, {}}, {20, 0, {}}, {20, 2, {0x0110, 0x0010}}};
    for (const Case& c : cases) {
        set_record({3, 4, 0, 9, 0, 0, 0, 0});
        machine.poke16(kEva, c.eva);
        machine.poke16(kEvb, c.evb);
        std::vector<uint16_t> published;
        for (int i = 0; i < 10 && field(kStage) == 4; ++i) {
            machine.poke16(kBldalpha, 0xC5C5);
            EXPECT_EQ(step(kProcessDoorTransition), 0u);
            if (machine.peek16(kBldalpha) != 0xC5C5) published.push_back(machine.peek16(kBldalpha));
        }
        EXPECT_EQ(published, c.published);
        EXPECT_EQ(field(kStage), 5);
        EXPECT_EQ(field(kTimer), 0);
    }
    for (uint8_t stage : {uint8_t{5}, uint8_t{6}, uint8_t{255}}) {
        order.clear();
        set_record({3, stage, 0, 9, 0, 0, 0, 0});
        EXPECT_EQ(step(kProcessDoorTransition), 1u);
        EXPECT_EQ(field(kStage), 0);
        EXPECT_TRUE(order.empty());
    }
}

TEST_F(DoorFadeTest, reveal_targets_slides_restores_fades_in_and_sets_the_hatch_flags) {
    StubRecord& update = recording_stub(kUpdate, [] { reg(0) = 1; });
    set_record({3, 0, 0, 255, 0, 0, 0, 0});
    machine.poke16(kPositions + kBg3X, 0x0123);
    machine.poke16(kPositions + kBg3Y, 0x0045);
    machine.poke16(kPositions + kDoorTransitionX, 560);
    machine.poke16(kPositions + kDoorTransitionY, 200);
    machine.poke16(kTarget + 2, 5);
    machine.poke16(kCameraY, 84); // (320 - 84) asr 2 = 59: target 197
    machine.poke8(kLockRequest, 2);
    machine.poke8(kScanline + 7, 0x01);
    for (uint32_t i = 0; i < 18; i += 2)
        machine.poke16(kBackup + i, static_cast<uint16_t>(0xB000 | i));
    machine.poke8(kLastDoor, 7);
    const uint8_t ids[6] = {3, 7, 9, 7, 1, 2};
    for (uint32_t i = 0; i < 6; ++i) {
        machine.poke8(kDoorIds + i, ids[i]);
        machine.poke8(kHatches + 4 * i, i == 1 ? 0x10 : 0x00);
    }
    machine.poke8(kFlagsByte, 0x03);
    std::vector<uint32_t> results;
    for (int i = 0; i < 100 && (results.empty() || results.back() == 0); ++i)
        results.push_back(step(kUpdateDoorTransition));
    // step 0, 3 vertical + 1, horizontal 560 -> 304: 43 moves + 1 restore, fade-in 1, hatch 1.
    EXPECT_EQ(results.size(), 1u + 4 + 44 + 1 + 1);
    EXPECT_EQ(results.back(), 1u);
    EXPECT_EQ(field(kStage), 0);
    EXPECT_EQ(field(kTimer), 2); // cleared by the restore, then counted by the two last steps
    EXPECT_EQ(machine.peek16(kTarget), 304);
    EXPECT_EQ(machine.peek16(kTarget + 2), 197);
    EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionX), 0x0123);
    EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionY), 0x0045);
    EXPECT_EQ(machine.peek8(kScanline + 7), 0x81);
    EXPECT_EQ(machine.peek16(kP), 0xB010);
    EXPECT_EQ(machine.peek16(kP + 6), 0xB00E);
    EXPECT_EQ(machine.peek16(kQ), 0xB002);
    EXPECT_EQ(machine.peek16(kQ - 80), 0xB000);
    EXPECT_EQ(machine.peek8(kFlagsByte), 0x88);
    ASSERT_EQ(update.calls.size(), 1u);
    EXPECT_EQ(update.calls[0].r[0] & 0xFF, 0u);
    EXPECT_EQ(update.calls[0].r[1] & 0xFF, 0u);
    EXPECT_EQ(std::count(order.begin(), order.end(), kRoomEffectCheckLockHatchesWithTimer), 0);
}

TEST_F(DoorFadeTest, reveal_edge_cases) {
    // Target pair from the second word when the panel is elsewhere; lock on request 1.
    set_record({3, 0, 0, 7, 0, 0, 0, 0});
    machine.poke16(kPositions + kDoorTransitionX, 304);
    machine.poke16(kTarget + 2, 0);
    machine.poke16(kCameraY, 100);
    machine.poke8(kLockRequest, 1);
    step(kUpdateDoorTransition);
    EXPECT_EQ(machine.peek16(kTarget), 560);
    EXPECT_EQ(machine.peek16(kTarget + 2), 281);
    EXPECT_EQ(std::count(order.begin(), order.end(), kRoomEffectCheckLockHatchesWithTimer), 1);
    EXPECT_EQ(field(kTimer), 8);
    // A short last horizontal step lands on the target.
    set_record({3, 2, 0, 7, 0, 0, 0, 0});
    machine.poke16(kTarget, 0);
    machine.poke16(kPositions + kDoorTransitionX, 3);
    step(kUpdateDoorTransition);
    EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionX), 0);
    EXPECT_EQ(field(kStage), 2);
    // No matching hatch: flags 0, still ends.
    set_record({3, 4, 0, 7, 0, 0, 0, 0});
    machine.poke8(kLastDoor, 0x42);
    machine.poke8(kFlagsByte, 0x03);
    EXPECT_EQ(step(kUpdateDoorTransition), 1u);
    EXPECT_EQ(machine.peek8(kFlagsByte), 0);
    // A step past the table does nothing but count.
    for (uint8_t stage : {uint8_t{5}, uint8_t{0xFF}}) {
        set_record({3, stage, 0, 255, 0, 0, 0, 0});
        EXPECT_EQ(step(kUpdateDoorTransition), 0u);
        EXPECT_EQ(field(kStage), stage);
        EXPECT_EQ(field(kTimer), 255);
    }
}

TEST_F(DoorFadeTest, finish_blacks_the_screen_and_puts_the_panel_up_at_64) {
    machine.poke16(kPaletteMemory, 0x1234);
    machine.poke16(kDisplayControl, 0x0140);
    machine.poke16(kPositions + kBg3X, 0x8111);
    machine.poke16(kPositions + kDoorTransitionX, 0x8222);
    call_routine(kFinishDoorFade);
    EXPECT_EQ(machine.peek16(kPaletteMemory), 0);
    EXPECT_EQ(machine.peek16(kDisplayControl), (0x0140 & 0xFEFF) | 0x0800);
    EXPECT_EQ(machine.peek16(kLoc1), 0x5E0F);
    EXPECT_EQ(machine.peek16(kPositions + kBg3Y), 64);
    EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionY), 64);
    EXPECT_EQ(machine.peek16(kVOffset), 64);
    EXPECT_EQ(machine.peek16(kPositions + kBg3X), 0x8111);
    EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionX), 0x8222);
    EXPECT_EQ(order, (std::vector<uint32_t>{kScanlineEffectSuspend, kRoomRleDecompress, kDmaTransfer}));
    ASSERT_EQ(machine.dma_log.size(), 1u);
    EXPECT_EQ(machine.dma_log[0], (GameMachine::DmaTransfer{3, 0x02028000, 0x02029000, 0x80000010}));
}

} // namespace
} // namespace tovaquarn::test::screen_fades
