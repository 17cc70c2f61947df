// Shared pieces of the fade routines' tests: every cartridge word the routines read, the shared
// variables relocated so a hard-coded address fails, the fade record's helpers and the case tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/screen_fades/screen_fades.h"
#include "support/game_harness.h"

namespace tovaquarn::test::screen_fades {

using namespace tovaquarn::game;
using namespace tovaquarn::game::screen_fades;

inline constexpr uint32_t kColorFading = 0x03004E58;
inline constexpr uint32_t kSubGameMode1 = 0x03000BE0;
inline constexpr uint32_t kPositions = 0x030000C8;
inline constexpr uint32_t kEva = 0x03001220, kEvb = 0x03001222, kBldalpha = 0x03000004;
inline constexpr uint32_t kFrameCounter = 0x03000BE5;
inline constexpr uint32_t kBackup = 0x03000D80, kScanline = 0x03000DA0, kP = 0x03000DB0, kQ = 0x03000E70;
inline constexpr uint32_t kLockRequest = 0x03000DC0, kBackupRequest = 0x03000DC4, kTwelveTest = 0x03000DC5,
                          kTwelveByte = 0x03000DC6;
inline constexpr uint32_t kScreen = 0x03000DD0, kValue10 = 0x03000E20, kValue12 = 0x03000E24,
                          kValue14 = 0x03000E28, kByte7 = 0x03000E2C, kByte6 = 0x03000E2D,
                          kValue2 = 0x03000E30;
inline constexpr uint32_t kBlendKind = 0x03000E40;
inline constexpr uint32_t kHudClear = 0x03000E50, kAllClear = 0x03000E52, kBlendControl = 0x03000E54,
                          kBrightA = 0x03000E56, kBrightB = 0x03000E58;
inline constexpr uint32_t kLevelTable = 0x08310000, kLevelLists = 0x08311000;
inline constexpr uint32_t kUpdateCaseTable = 0x0806DB00;
inline constexpr uint32_t kHudBody = 0x0806DB50, kAllBody = 0x0806DBEA, kRavikBody = 0x0806DCB0,
                          kCommonEnd = 0x0806DD14;
inline constexpr uint32_t kDma3 = 0x040000D4;

// The fade level table: sequence n has count kCounts[n] with levels 0x40 | n << 4 | i.
inline constexpr uint8_t kCounts[] = {3, 1, 4, 2};
inline uint8_t level_of(uint32_t sequence, uint32_t i) {
    return static_cast<uint8_t>(0x40 | sequence << 4 | i);
}

class FadeTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(screen_fades_routines());
        relocate_variable(kColorFading, 8, "gColorFading");
        relocate_variable(kSubGameMode1, 2, "gSubGameMode1");
        relocate_variable(kPositions, 20, "gBackgroundPositions");
        relocate_variable(kEva, 2, "eva");
        relocate_variable(kEvb, 2, "evb");
        relocate_variable(kBldalpha, 2, "bldalpha");
        relocate_variable(kFrameCounter, 1, "frame counter");
        place_words();
        sweep_keeps(order);
        // Type n's step variant: 1 All, 2 All, 3 SkipHud, 4-18 SkipHud/All alternating, 19 SkipRavik,
        // 20 the common end.
        for (uint32_t t = 1; t <= 20; ++t) {
            uint32_t body = t <= 2    ? kAllBody
                            : t == 19 ? kRavikBody
                            : t == 20 ? kCommonEnd
                            : t % 2   ? kHudBody
                                      : kAllBody;
            if (t == 5) body = kCommonEnd;
            cart.word(kUpdateCaseTable + 4 * (t - 1), body | 1);
        }
        for (uint32_t n = 0; n < 4; ++n) {
            const uint32_t list = kLevelLists + 0x10 * n;
            cart.word(kLevelTable + 8 * n, list);
            const uint8_t entry_tail[4] = {kCounts[n], 0xEE, 0xEE, 0xEE};
            cart.blob(kLevelTable + 8 * n + 4, entry_tail);
            for (uint32_t i = 0; i < kCounts[n]; ++i)
                cart.byte(list + i, level_of(n, i));
        }
    }

    void place_words() {
        for (uint32_t w :
             {0x0806E118u, 0x0806E188u, 0x0806DEA8u, 0x0806DD4Cu, 0x0806DDD4u, 0x0806DAF8u, 0x0806DD2Cu,
              0x0806DBBCu, 0x0806DC84u, 0x0806E3DCu, 0x0806E434u, 0x0806E4E4u, 0x0806E68Cu, 0x0806E6D0u,
              0x0806E724u, 0x0806E844u, 0x0806E8D8u, 0x0806EB2Cu, 0x0806EC7Cu, 0x0806EC98u, 0x0806E944u,
              0x0806E9C0u, 0x0806EA08u, 0x0806EA54u, 0x0806EABCu})
            cart.word(w, kColorFading);
        for (uint32_t w : {0x0806DEE4u, 0x0806DF00u, 0x0806DF1Cu})
            cart.word(w, kSubGameMode1);
        for (uint32_t w : {0x0806E18Cu, 0x0806E22Cu, 0x0806E768u, 0x0806E800u, 0x0806EB60u, 0x0806EBBCu,
                           0x0806EBFCu, 0x0806E3A8u})
            cart.word(w, kPositions);
        for (uint32_t w :
             {0x0806E25Cu, 0x0806E29Cu, 0x0806E2E0u, 0x0806E310u, 0x0806E824u, 0x0806E868u, 0x0806E87Cu})
            cart.word(w, kEva);
        for (uint32_t w :
             {0x0806E260u, 0x0806E2A0u, 0x0806E2B8u, 0x0806E2DCu, 0x0806E318u, 0x0806E820u, 0x0806E864u})
            cart.word(w, kEvb);
        for (uint32_t w : {0x0806E314u, 0x0806E828u, 0x0806E894u})
            cart.word(w, kBldalpha);
        cart.word(0x0806E294, kFrameCounter);
        cart.word(0x0806E298, kBlendKind);
        // Fade-in and fade-out set-ups.
        cart.word(0x0806E190, 0x02020000);
        cart.word(0x0806E194, 0x0600E000);
        cart.word(0x0806E19C, kBackup);
        cart.word(0x0806E234, kBackup);
        cart.word(0x0806EC70, kBackup);
        cart.word(0x0806E198, kP);
        cart.word(0x0806EC6C, kP);
        cart.word(0x0806E1A0, kScanline);
        cart.word(0x0806EC74, kScanline);
        cart.word(0x0806E1A4, kQ);
        cart.word(0x0806EC78, kQ);
        cart.word(0x0806E1A8, kLockRequest);
        cart.word(0x0806EBA0, kLockRequest);
        cart.word(0x0806E230, kBackupRequest);
        cart.word(0x0806E254, kTwelveTest);
        cart.word(0x0806E258, kTwelveByte);
        cart.word(0x0806E238, kScreen);
        cart.word(0x0806E23C, kValue10);
        cart.word(0x0806E240, kValue12);
        cart.word(0x0806E244, kValue14);
        cart.word(0x0806E248, kByte7);
        cart.word(0x0806E24C, kByte6);
        cart.word(0x0806E250, kValue2);
        // Step engine.
        cart.word(0x0806DAFC, kUpdateCaseTable);
        cart.word(0x0806DB70, kHudClear);
        cart.word(0x0806DC0C, kAllClear);
        for (uint32_t w : {0x0806DB74u, 0x0806DBA0u, 0x0806DBC0u, 0x0806DC10u, 0x0806DC48u, 0x0806DC88u,
                           0x0806DCCCu, 0x0806DCE8u})
            cart.word(w, kLevelTable);
        cart.word(0x0806DC4C, kBlendControl);
        cart.word(0x0806DC50, kBrightA);
        cart.word(0x0806DC54, kBrightB);
    }

    void set_record(std::initializer_list<uint8_t> bytes) {
        uint32_t i = 0;
        for (uint8_t b : bytes)
            machine.poke8(kColorFading + i++, b);
    }
    uint8_t field(FadeField f) { return machine.peek8(kColorFading + f); }
    void set_field(FadeField f, uint8_t v) { machine.poke8(kColorFading + f, v); }

    // Call order of the stubs made in a test, by entry.
    std::vector<uint32_t> order;
    StubRecord& recording_stub(uint32_t entry, std::function<void()> behaviour = {}) {
        return stub(entry, true, [this, entry, behaviour] {
            order.push_back(entry);
            if (behaviour) behaviour();
        });
    }
};

} // namespace tovaquarn::test::screen_fades
