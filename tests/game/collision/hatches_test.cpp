// Hatches: the 13-call opening and closing with their sounds, records that are not stepped, the
// frames each state, stage, kind, side and lock draw, and weapon hits against the security level.
#include <gtest/gtest.h>

#include <vector>

#include "game/collision/collision_fixture.h"

namespace tovaquarn::test {
namespace {

// The update and the drawing share one copy of gHatchData; the hit test reads its own.
constexpr uint32_t kHatches = 0x02030600, kHatches3 = 0x02030640;
constexpr uint32_t kSecurityRecord = 0x02030680;
constexpr uint32_t kAnimationBase = 0x1200, kLockBase = 0x1300, kClosed0 = 0x1400, kClosed1 = 0x1500,
                   kClosed2 = 0x1600, kHighClosed = 0x1800;

class HatchesTest : public CollisionTest {
  protected:
    void SetUp() override {
        CollisionTest::SetUp();
        cart.word(0x0806C890, kHatches);
        cart.word(0x0806C988, kHatches);
        cart.word(0x0806CBD8, kHatches3);
        cart.word(0x0806C984, kAnimationBase);
        cart.word(0x0806C98C, kLockBase);
        cart.word(0x0806C99C, kClosed0);
        cart.word(0x0806C9AC, kClosed1);
        cart.word(0x0806C9BC, kClosed2);
        cart.word(0x0806CA78, kHighClosed);
        cart.word(0x0806CB68, kSecurityRecord);
        for (uint32_t s = 0; s < 6; ++s) {
            machine.poke32(kHatches + 4 * s, 0);
            machine.poke32(kHatches3 + 4 * s, 0);
        }
        sound =
            &stub(kColSoundPlay, true, [this] { note(static_cast<char>(g_cpu.R[0] == 250 ? 'O' : 'C')); });
        // The drawing routine records its frames in guest memory: slot, value, row, column.
        bg1 = &stub(kBgClipSetBg1BlockValueCommon, true, [this] { note('b'); });
        clip_writer = &stub(kBgClipSetClipdataBlockValue, true, [this] { note('c'); });
        machine.poke8(kSequence, 0);
    }
    void note(char c) {
        const uint8_t n = machine.peek8(kSequence);
        machine.poke8(kSequence + 1 + n, static_cast<uint8_t>(c));
        machine.poke8(kSequence, static_cast<uint8_t>(n + 1));
    }
    std::string sequence() {
        std::string s;
        for (uint8_t i = 0; i < machine.peek8(kSequence); ++i)
            s.push_back(static_cast<char>(machine.peek8(kSequence + 1 + i)));
        machine.poke8(kSequence, 0);
        return s;
    }
    // A hatch record: exists, stage, side, kind; state, locked, timer; column; row.
    static uint32_t record(uint32_t stage, uint32_t side, uint32_t kind, uint32_t state, uint32_t locked,
                           uint32_t timer, uint8_t column, uint8_t row) {
        const uint32_t byte0 = 1 | stage << 1 | side << 4 | kind << 5;
        const uint32_t byte1 = state | locked << 2 | timer << 3;
        return byte0 | byte1 << 8 | uint32_t{column} << 16 | uint32_t{row} << 24;
    }
    void update() { ASSERT_TRUE(call_routine(kBgClipUpdateHatches).returned); }
    uint32_t frame_of(uint32_t slot, uint32_t value) {
        machine.poke32(kHatches + 4 * slot, value);
        bg1->calls.clear();
        clip_writer->calls.clear();
        set_args({0x100 + slot});
        EXPECT_TRUE(call_routine(kBgClipUpdateHatchAnimation).returned);
        EXPECT_EQ(machine.peek32(kHatches + 4 * slot), value) << "the record is not changed";
        EXPECT_EQ(bg1->calls.size(), 4u);
        EXPECT_EQ(clip_writer->calls.size(), 4u);
        return bg1->calls.empty() ? 0 : bg1->calls[0].r[0];
    }
    static constexpr uint32_t kSequence = 0x02030700;
    StubRecord *sound = nullptr, *bg1 = nullptr, *clip_writer = nullptr;
};

TEST_F(HatchesTest, OpeningTakesThirteenCalls) {
    machine.poke32(kHatches + 8, record(0, 1, 2, 1, 0, 3, 40, 12));
    std::vector<uint32_t> drawn_at;
    for (uint32_t call = 1; call <= 13; ++call) {
        const size_t before = bg1->calls.size();
        update();
        if (bg1->calls.size() > before) drawn_at.push_back(call);
    }
    EXPECT_EQ(drawn_at, (std::vector<uint32_t>{4, 7, 10, 13}));
    ASSERT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(sound->calls[0].r[0], 250u);
    std::vector<uint32_t> offsets;
    for (size_t i = 0; i < bg1->calls.size(); i += 4)
        offsets.push_back(bg1->calls[i].r[0] - kAnimationBase - 5);
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 1, 2, 3}));
    const uint32_t done = machine.peek32(kHatches + 8);
    EXPECT_EQ(done & 0x0E, 0u) << "stage 0";
    EXPECT_EQ((done >> 8) & 3, 2u) << "open";
    EXPECT_EQ((done >> 11) & 31, 0u) << "timer 0";
    for (int i = 0; i < 5; ++i)
        update();
    EXPECT_EQ(machine.peek32(kHatches + 8), done) << "an open hatch is not stepped";
}

TEST_F(HatchesTest, ClosingDrawsBackwardsAndEndsClosed) {
    machine.poke32(kHatches + 12, record(0, 1, 2, 3, 0, 0, 40, 12));
    for (int i = 0; i < 13; ++i)
        update();
    ASSERT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(sound->calls[0].r[0], 251u);
    std::vector<uint32_t> values;
    for (size_t i = 0; i < bg1->calls.size(); i += 4)
        values.push_back(bg1->calls[i].r[0]);
    EXPECT_EQ(values, (std::vector<uint32_t>{kAnimationBase + 5 + 2, kAnimationBase + 5 + 1,
                                             kAnimationBase + 5, kClosed2 + 6 + 3}));
    EXPECT_EQ((machine.peek32(kHatches + 12) >> 8) & 3, 0u);
}

TEST_F(HatchesTest, RecordsThatAreNotSteppedKeepTimerAndStage) {
    const uint32_t records[4] = {record(3, 0, 1, 0, 0, 2, 5, 5), record(2, 0, 1, 2, 0, 1, 5, 5),
                                 record(2, 0, 1, 1, 0, 1, 5, 5) & ~1u, record(0, 0, 1, 3, 0, 0, 5, 5) & ~1u};
    for (uint32_t s = 0; s < 4; ++s)
        machine.poke32(kHatches + 4 * s, records[s]);
    for (int i = 0; i < 7; ++i)
        update();
    for (uint32_t s = 0; s < 4; ++s)
        EXPECT_EQ(machine.peek32(kHatches + 4 * s), records[s]) << s;
    EXPECT_TRUE(sound->calls.empty());
}

TEST_F(HatchesTest, TwoHatchesStartingTogetherPlayInSlotOrder) {
    machine.poke32(kHatches + 4, record(0, 0, 0, 3, 0, 0, 5, 5));
    machine.poke32(kHatches + 16, record(0, 0, 0, 1, 0, 0, 9, 5));
    update();
    EXPECT_EQ(sequence(), "CO");
}

TEST_F(HatchesTest, FramesOfEachKindSideAndLock) {
    struct Case {
        uint32_t slot, record, first;
    };
    for (Case c : {Case{3, record(4, 1, 2, 3, 0, 0, 30, 7), kClosed2 + 6 + 3},
                   Case{0, record(4, 0, 3, 3, 0, 0, 30, 7), kHighClosed - 64},
                   Case{0, record(4, 0, 0, 3, 0, 0, 30, 7), kClosed0},
                   Case{2, record(4, 1, 1, 3, 0, 0, 30, 7), kClosed1 + 6 + 2},
                   Case{4, record(5, 1, 4, 3, 0, 0, 30, 7), kHighClosed + 6 + 4},
                   Case{5, record(4, 1, 6, 3, 0, 0, 30, 7), kHighClosed + 6 + 5},
                   Case{1, record(4, 0, 7, 3, 0, 0, 30, 7), kHighClosed + 1},
                   Case{1, record(4, 1, 1, 3, 1, 0, 30, 7), kLockBase + 1},
                   Case{1, record(4, 1, 5, 3, 0, 0, 30, 7), kLockBase + 1 + 384},
                   Case{1, record(4, 0, 5, 3, 1, 0, 30, 7), kLockBase + 384},
                   Case{1, record(2, 0, 5, 1, 0, 0, 30, 7), kAnimationBase + 1 + 384},
                   Case{1, record(4, 1, 5, 1, 0, 0, 30, 7), kAnimationBase + 5 + 3 + 384},
                   Case{1, record(1, 0, 2, 3, 0, 0, 30, 7), kAnimationBase + 2},
                   Case{1, record(4, 0, 2, 1, 0, 0, 30, 7), kAnimationBase + 3}}) {
        EXPECT_EQ(frame_of(c.slot, c.record), c.first) << std::hex << c.record;
    }
    // Four rows down one column, background 1 first, then the collision map.
    frame_of(3, record(4, 1, 2, 3, 0, 0, 30, 7));
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bg1->calls[i].r[0], kClosed2 + 9 + 16 * i);
        EXPECT_EQ(bg1->calls[i].r[1], 7 + i);
        EXPECT_EQ(bg1->calls[i].r[2], 30u);
        EXPECT_EQ(clip_writer->calls[i].r, bg1->calls[i].r);
    }
    machine.poke8(kSequence, 0);
    frame_of(3, record(4, 1, 2, 3, 0, 0, 30, 7));
    EXPECT_EQ(sequence(), "bbbbcccc");
}

// --- Weapon hits ---

class HatchHitTest : public HatchesTest {
  protected:
    uint32_t hit(uint32_t level, uint32_t column, uint32_t row) {
        machine.poke8(kSecurityRecord + 13, static_cast<uint8_t>(level));
        set_args({0x10000 + column, 0x10000 + row});
        return call_routine(kBgClipCheckProjectileHitHatch).r(0);
    }
};

TEST_F(HatchHitTest, SecurityLevelAgainstKind) {
    for (uint32_t kind = 0; kind < 8; ++kind)
        for (uint32_t level : {0u, 2u, 4u, 5u, 255u}) {
            machine.poke32(kHatches3 + 8, record(0, 0, kind, 0, 0, 0, 20, 10));
            const bool opens = level <= 4 && kind <= level;
            EXPECT_EQ(hit(level, 20, 12), opens ? 1u : 0u) << kind << " at " << level;
            EXPECT_EQ(machine.peek32(kHatches3 + 8),
                      opens ? record(0, 0, kind, 1, 0, 0, 20, 10) : record(0, 0, kind, 0, 0, 0, 20, 10));
        }
}

TEST_F(HatchHitTest, OnlyTheHatchsFourBlocksOfAClosedUnlockedHatch) {
    struct Case {
        uint32_t record, column, row, result;
    };
    for (Case c : {Case{record(0, 0, 0, 0, 0, 0, 20, 10), 20, 10, 1},
                   Case{record(0, 0, 0, 0, 0, 0, 20, 10), 20, 13, 1},
                   Case{record(0, 0, 0, 0, 0, 0, 20, 10), 20, 14, 0},
                   Case{record(0, 0, 0, 0, 0, 0, 20, 10), 21, 10, 0},
                   Case{record(0, 0, 0, 0, 0, 0, 20, 10), 19, 10, 0},
                   Case{record(0, 0, 0, 1, 0, 0, 20, 10), 20, 10, 0},
                   Case{record(0, 0, 0, 2, 0, 0, 20, 10), 20, 10, 0},
                   Case{record(0, 0, 0, 3, 0, 0, 20, 10), 20, 10, 0},
                   Case{record(0, 0, 0, 0, 1, 0, 20, 10), 20, 10, 0},
                   Case{record(0, 0, 0, 0, 0, 0, 20, 10) & ~1u, 20, 10, 0},
                   Case{record(3, 0, 0, 0, 0, 2, 20, 10), 20, 10, 1}}) {
        machine.poke32(kHatches3 + 20, c.record);
        EXPECT_EQ(hit(4, c.column, c.row), c.result) << std::hex << c.record;
        const uint32_t want = c.result ? (c.record & ~0x300u) | 0x100u : c.record;
        EXPECT_EQ(machine.peek32(kHatches3 + 20), want) << "stage and timer stay";
    }
}

TEST_F(HatchHitTest, TheLowerSlotDecides) {
    machine.poke32(kHatches3 + 4, record(0, 0, 3, 0, 0, 0, 20, 10));
    machine.poke32(kHatches3 + 16, record(0, 0, 0, 0, 0, 0, 20, 11));
    EXPECT_EQ(hit(2, 20, 12), 0u);
    EXPECT_EQ(machine.peek32(kHatches3 + 16), record(0, 0, 0, 0, 0, 0, 20, 11));
}

} // namespace
} // namespace tovaquarn::test
