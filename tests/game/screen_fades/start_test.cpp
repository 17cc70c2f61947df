// Fade start: the record's type and counters, the fixed-type starts, and the one-time set-ups.
#include "fade_fixture.h"

namespace tovaquarn::test::screen_fades {
namespace {

class StartTest : public FadeTest {};

TEST_F(StartTest, start_stores_the_low_byte_and_clears_four_counters_only) {
    set_record({0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8});
    set_args({0x109});
    call_routine(kStart);
    const uint8_t want[] = {9, 0, 0, 0, 0, 0xF6, 0xF7, 0xF8};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(machine.peek8(kColorFading + i), want[i]) << i;
}

TEST_F(StartTest, fixed_type_starts) {
    struct Case {
        uint32_t entry, type;
        bool escape;
    } cases[] = {{kStartNoTransition, 6, false},
                 {kStartEscapeFailedUnused, 9, true},
                 {kStartEscapeFailed, 9, true},
                 {kStartFinalEscape, 18, true}};
    StubRecord& copy = recording_stub(kCopyPalramToEwramPal2And1);
    for (const Case& c : cases) {
        order.clear();
        copy.calls.clear();
        set_record({0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xA6, 0xF7, 0xF8});
        machine.poke16(kSubGameMode1, 0x8002);
        call_routine(c.entry);
        EXPECT_EQ(field(kType), c.type);
        EXPECT_EQ(field(kStage), 0);
        EXPECT_EQ(field(kFlags), 0xA6);
        EXPECT_EQ(machine.peek16(kSubGameMode1), c.escape ? 3 : 0x8002);
        EXPECT_EQ(copy.calls.size(), c.escape ? 1u : 0u);
    }
}

TEST_F(StartTest, fade_out_set_up_keeps_the_palette_and_backs_up_display_values_for_request_6) {
    StubRecord& copy = recording_stub(kCopyPalramToEwramPal2And1);
    for (uint8_t request : {uint8_t{6}, uint8_t{5}}) {
        for (uint8_t twelve : {uint8_t{12}, uint8_t{11}}) {
            copy.calls.clear();
            seed_pattern(kBackup, 18);
            machine.poke8(kBackup + 4, 0x0B);
            machine.poke8(kBackup + 5, 0x05);
            machine.poke16(kPositions + kBg3X, 0x8123);
            machine.poke16(kPositions + kBg3Y, 0x8456);
            machine.poke16(kScreen, 0x8A01);
            machine.poke16(kScreen + 74, 0x0C04);
            machine.poke16(kValue10, 0x8A10);
            machine.poke16(kValue12, 0x8A12);
            machine.poke16(kValue14, 0x8A14);
            machine.poke8(kByte7, 0x97);
            machine.poke8(kByte6, 0x96);
            machine.poke16(kValue2, 0x8A02);
            machine.poke16(kDisplayControl, 0x1F40);
            machine.poke8(kBackupRequest, request);
            machine.poke8(kTwelveTest, twelve);
            machine.poke8(kTwelveByte, 0xC1);
            call_routine(kStartDoorTransition);
            EXPECT_EQ(copy.calls.size(), 1u);
            EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionX), 0x8123);
            EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionY), 0x8456);
            if (request == 6) {
                EXPECT_EQ(machine.peek16(kBackup + 0), 0x1F40);
                EXPECT_EQ(machine.peek16(kBackup + 2), 0x8A02);
                EXPECT_EQ(machine.peek8(kBackup + 4), 0x04);
                EXPECT_EQ(machine.peek8(kBackup + 5), 0x0C);
                EXPECT_EQ(machine.peek8(kBackup + 6), 0x96);
                EXPECT_EQ(machine.peek8(kBackup + 7), 0x97);
                EXPECT_EQ(machine.peek16(kBackup + 8), 0x8A01);
                EXPECT_EQ(machine.peek16(kBackup + 10), 0x8A10);
                EXPECT_EQ(machine.peek16(kBackup + 12), 0x8A12);
                EXPECT_EQ(machine.peek16(kBackup + 14), 0x8A14);
                EXPECT_EQ(machine.peek16(kBackup + 16), 0x8A01);
                EXPECT_EQ(machine.peek8(kTwelveByte), twelve == 12 ? 12 : 0xC1);
                EXPECT_EQ(machine.peek16(kEva), 0x04);
                EXPECT_EQ(machine.peek16(kEvb), 0x0C);
            } else {
                EXPECT_EQ(machine.peek16(kBackup + 0), kSeedPattern | kSeedPattern << 8);
                EXPECT_EQ(machine.peek8(kTwelveByte), 0xC1);
                EXPECT_EQ(machine.peek16(kEva), 0x0B);
                EXPECT_EQ(machine.peek16(kEvb), 0x05);
            }
        }
    }
}

TEST_F(StartTest, fade_in_set_up_puts_the_kept_values_back) {
    StubRecord& dma = recording_stub(kDmaTransfer);
    StubRecord& lock = recording_stub(kRoomEffectCheckLockHatchesWithTimer);
    struct Case {
        uint8_t stage, scanline, request;
        uint8_t stage_after, scanline_after;
        bool locks;
    } cases[] = {{0, 0x00, 1, 1, 0x00, true},
                 {0, 0x80, 2, 1, 0x80, false},
                 {0, 0x01, 0, 1, 0x81, false},
                 {255, 0x7F, 0x81, 0, 0xFF, false}};
    for (const Case& c : cases) {
        dma.calls.clear();
        lock.calls.clear();
        set_field(kStage, c.stage);
        machine.poke8(kScanline + 7, c.scanline);
        machine.poke8(kLockRequest, c.request);
        machine.poke16(kPositions + kBg3X, 0x9001);
        machine.poke16(kPositions + kBg3Y, 0x9002);
        for (uint32_t i = 0; i < 18; i += 2)
            machine.poke16(kBackup + i, static_cast<uint16_t>(0xB000 | i));
        seed_pattern(kP, 8);
        seed_pattern(kQ - 0x50, 0x52);
        call_routine(kStartDefault);
        EXPECT_EQ(field(kStage), c.stage_after);
        EXPECT_EQ(machine.peek8(kScanline + 7), c.scanline_after);
        EXPECT_EQ(lock.calls.size(), c.locks ? 1u : 0u);
        EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionX), 0x9001);
        EXPECT_EQ(machine.peek16(kPositions + kDoorTransitionY), 0x9002);
        EXPECT_EQ(machine.peek16(kP), 0xB010);
        EXPECT_EQ(machine.peek16(kP + 6), 0xB00E);
        EXPECT_EQ(machine.peek16(kQ), 0xB002);
        EXPECT_EQ(machine.peek16(kQ - 0x50), 0xB000);
        ASSERT_EQ(dma.calls.size(), 1u);
        EXPECT_EQ(dma.calls[0].r, (std::array<uint32_t, 4>{3, 0x02020000, 0x0600E000, 0x1000}));
        EXPECT_EQ(dma.calls[0].stacked[0] & 0xFF, 16u);
    }
}

} // namespace
} // namespace tovaquarn::test::screen_fades
