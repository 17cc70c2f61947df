// The stun timer against a model written here: single calls over a table of timers, poses,
// health, freeze timers and palette offsets, and whole countdowns from the game's start values.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/sprite_paths/sprite_paths.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sprite_paths {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sprite_paths;

constexpr uint32_t kCurrentSpriteWord = 0x08013B6C;
constexpr uint32_t kCurrentSprite = 0x030006BC;
constexpr uint32_t kRecordSize = 56;

struct Stun {
    uint8_t timer, pose, gfx_slot, palette_offset, freeze, palette_row;
    uint16_t health;
};

// The model: the low seven bits count down; on counts that are multiples of 4 the row is the
// flash row (bit 2 set) or the normal/frozen row, unless the pose is above 90 or health is 0.
Stun model(Stun s) {
    if ((s.timer & 0x7F) == 0) return s;
    s.timer = static_cast<uint8_t>(s.timer - 1);
    if ((s.timer & 3) != 0 || s.pose > 90 || s.health == 0) return s;
    const int offsets = s.gfx_slot + s.palette_offset;
    if (s.timer & 4)
        s.palette_row = static_cast<uint8_t>(13 - offsets);
    else
        s.palette_row = s.freeze != 0 ? static_cast<uint8_t>(15 - offsets) : 0;
    return s;
}

class StunTimerTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sprite_paths_routines());
        current = relocate(kCurrentSpriteWord, kCurrentSprite, kRecordSize, "current sprite");
        for (uint32_t i = 0; i < kRecordSize; ++i)
            machine.poke8(current + i, static_cast<uint8_t>(0x80 | ((i * 13 + 5) & 0x7F)));
    }
    void put(const Stun& s) {
        machine.poke8(current + kStunTimer, s.timer);
        machine.poke8(current + kPose, s.pose);
        machine.poke8(current + kGfxSlot, s.gfx_slot);
        machine.poke8(current + kPaletteOffset, s.palette_offset);
        machine.poke8(current + kFreezeTimer, s.freeze);
        machine.poke8(current + kPaletteRow, s.palette_row);
        machine.poke16(current + kHealth, s.health);
    }
    Stun get() {
        return {machine.peek8(current + kStunTimer),    machine.peek8(current + kPose),
                machine.peek8(current + kGfxSlot),      machine.peek8(current + kPaletteOffset),
                machine.peek8(current + kFreezeTimer),  machine.peek8(current + kPaletteRow),
                machine.peek16(current + kHealth)};
    }
    std::vector<uint8_t> record() {
        std::vector<uint8_t> r;
        for (uint32_t i = 0; i < kRecordSize; ++i) r.push_back(machine.peek8(current + i));
        return r;
    }
    uint32_t current = 0;
};

void expect_equal(const Stun& a, const Stun& b) {
    EXPECT_EQ(a.timer, b.timer);
    EXPECT_EQ(a.palette_row, b.palette_row);
    EXPECT_EQ(a.pose, b.pose);
    EXPECT_EQ(a.health, b.health);
}

TEST_F(StunTimerTest, SingleCallsMatchTheModel) {
    struct Case {
        const char* name;
        Stun s;
    };
    const Case cases[] = {
        {"count 0 writes nothing", {0x00, 10, 1, 2, 0, 0xA7, 0x8123}},
        {"marker alone writes nothing", {0x80, 10, 1, 2, 0, 0xA7, 0x8123}},
        {"count 1 restores the normal row", {0x01, 10, 1, 2, 0, 0xA7, 0x8123}},
        {"marker 0x81 keeps bit 7", {0x81, 10, 1, 2, 0, 0xA7, 0x8123}},
        {"count 1 frozen restores the frozen row", {0x01, 10, 3, 2, 0x9C, 0xA7, 0x8123}},
        {"count 5 flashes", {0x05, 10, 3, 2, 0, 0xA7, 0x8123}},
        {"marker 0x85 flashes", {0x85, 10, 3, 2, 0, 0xA7, 0x8123}},
        {"flash row wraps", {0x05, 10, 10, 5, 0, 0xA7, 0x8123}},
        {"frozen row wraps", {0x09, 10, 10, 7, 0x80, 0xA7, 0x8123}},
        {"count 3 changes no row", {0x03, 10, 1, 2, 0, 0xA7, 0x8123}},
        {"pose 90 blinks", {0x05, 90, 1, 2, 0, 0xA7, 0x8123}},
        {"pose 91 only counts", {0x05, 91, 1, 2, 0, 0xA7, 0x8123}},
        {"pose 0xC0 only counts", {0x09, 0xC0, 1, 2, 0, 0xA7, 0x8123}},
        {"health 0 only counts", {0x05, 10, 1, 2, 0, 0xA7, 0x0000}},
        {"health 0x0100 blinks", {0x05, 10, 1, 2, 0, 0xA7, 0x0100}},
        {"count 0x7F", {0xFF, 10, 1, 2, 0, 0xA7, 0x8123}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.s);
        std::vector<uint8_t> before = record();
        call_routine(kSpriteUtilUpdateStunTimer);
        const Stun expected = model(c.s);
        expect_equal(get(), expected);
        std::vector<uint8_t> after = record();
        before[kStunTimer] = expected.timer;
        before[kPaletteRow] = expected.palette_row;
        EXPECT_EQ(after, before) << "only the timer and the palette row change";
    }
}

TEST_F(StunTimerTest, GraphicsSlotThreeAndOffsetTwoGiveRowsEightAndTen) {
    put({0x05, 10, 3, 2, 1, 0xA7, 0x8123});
    call_routine(kSpriteUtilUpdateStunTimer);
    EXPECT_EQ(get().palette_row, 8);
    put({0x81, 10, 3, 2, 1, 0xA7, 0x8123});
    call_routine(kSpriteUtilUpdateStunTimer);
    EXPECT_EQ(get().palette_row, 10);
    EXPECT_EQ(get().timer, 0x80);
}

TEST_F(StunTimerTest, WholeCountdownsFollowTheBlinkPattern) {
    // Start value, then the calls (1-based) that write a row: 'F' flash, 'N' normal.
    struct Run {
        uint8_t start;
        std::vector<std::pair<int, char>> writes;
    };
    std::vector<Run> runs = {
        {2, {{2, 'N'}}},
        {5, {{1, 'F'}, {5, 'N'}}},
        {17, {{1, 'N'}, {5, 'F'}, {9, 'N'}, {13, 'F'}, {17, 'N'}}},
    };
    Run long_run{120, {}};
    for (int call = 4, flash = 1; call <= 120; call += 4, flash ^= 1)
        long_run.writes.push_back({call, flash ? 'F' : 'N'});
    runs.push_back(long_run);
    for (const Run& run : runs) {
        SCOPED_TRACE(run.start);
        put({run.start, 20, 2, 1, 0, 0x55, 0x0007});
        for (int call = 1; call <= run.start + 2; ++call) {
            machine.poke8(current + kPaletteRow, 0x55);
            call_routine(kSpriteUtilUpdateStunTimer);
            char written = 0;
            for (auto [at, what] : run.writes)
                if (at == call) written = what;
            const uint8_t row = get().palette_row;
            ASSERT_EQ(row, written == 'F' ? 10 : written == 'N' ? 0 : 0x55) << "call " << call;
        }
        EXPECT_EQ(get().timer, 0);
    }
}

} // namespace
} // namespace tovaquarn::test::sprite_paths
