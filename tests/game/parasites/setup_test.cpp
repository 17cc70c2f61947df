// Parasite set-up and kind choice: the weighted draw against a naive band model, the class and mode
// rules, the set-up's paths by sprite id and the common fields every parasite starts with.
#include "parasite_fixture.h"

namespace tovaquarn::test::parasites {
namespace {

class SetUpTest : public ParasiteTest {
  protected:
    bool energy_full = false, missiles_full = false;
    StubRecord* energy_check = nullptr;
    StubRecord* missile_check = nullptr;

    void SetUp() override {
        ParasiteTest::SetUp();
        energy_check = &stub(kCheckEnergyFullAndMissilesNotFull, true, [this] { reg(0) = energy_full ? 1 : 0; });
        missile_check = &stub(kCheckMissilesFullAndEnergyNotFull, true, [this] { reg(0) = missiles_full ? 1 : 0; });
        seed_record(kCs, 5);
    }
    void set_draw(uint32_t d) {
        machine.poke8(kDrawFirstByte, static_cast<uint8_t>(0xFC | (d - 1) >> 8));
        machine.poke8(kDrawSecondByte, static_cast<uint8_t>((d - 1) & 0xFF));
    }
    void set_stats(uint32_t id, uint32_t w8, uint32_t w10, uint32_t w12) {
        const uint32_t e = kStatsTable + id * 14;
        cart.half(e + 0, static_cast<uint16_t>(0x9000 + id));
        cart.half(e + 8, static_cast<uint16_t>(w8));
        cart.half(e + 10, static_cast<uint16_t>(w10));
        cart.half(e + 12, static_cast<uint16_t>(w12));
    }
    // Runs the kind choice; returns the kind, or 0 when the sprite was removed.
    uint32_t choose(uint32_t mode, uint32_t index) {
        set16(kStatus, 0x8421);
        set8(kKind, 0xEE);
        machine.poke32(kCs + kAnimation, 0xC5C5C5C5);
        set_args({mode | 0xFF00, index | 0x3300});
        call_routine(kChooseKind);
        if (field16(kStatus) == 0) return 0;
        EXPECT_EQ(field16(kStatus), 0x8421u);
        return field8(kKind);
    }
};

// Naive model of the weighted draw (0: removed).
uint32_t draw_model(uint32_t d, uint32_t w8, uint32_t w10, uint32_t w12, bool energy_full, bool missiles_full) {
    const uint32_t hi = w12 ? (1024 - w12) & 0xFFFF : 1024;
    if (w12 && d > hi) return 17;
    const uint32_t lo = w10 ? (hi - w10) & 0xFFFF : hi;
    if (w10 && lo < d && d <= hi) return missiles_full ? 15 : 16;
    if (w8 == 0) return 0;
    return energy_full ? 16 : 15;
}

TEST_F(SetUpTest, weighted_draw_follows_the_band_model) {
    unwind_sweep = false; // thousands of calls; the unwinding of the checks is covered below
    struct Weights {
        uint32_t w8, w10, w12;
    } weights[] = {{0, 0, 0},     {1, 0, 0},      {0x8000, 0, 1024}, {5, 300, 100}, {0, 300, 100},
                   {7, 900, 200}, {9, 1100, 0},   {3, 0, 1100},     {0, 1, 1023},  {1, 1024, 0}};
    const uint32_t draws[] = {1, 2, 100, 424, 425, 624, 723, 724, 725, 923, 924, 925, 1000, 1023, 1024};
    uint32_t id = 0x40;
    for (const Weights& w : weights) {
        set_stats(id, w.w8, w.w10, w.w12);
        for (uint32_t d : draws)
            for (int flags = 0; flags < 4; ++flags) {
                energy_full = flags & 1;
                missiles_full = flags & 2;
                seed_record(kCs, d);
                set8(kRoomEntryByte, 0x2B);
                set_draw(d);
                const uint32_t want = draw_model(d, w.w8, w.w10, w.w12, energy_full, missiles_full);
                ASSERT_EQ(choose(1, id), want) << "d " << d << " weights " << w.w8 << "/" << w.w10 << "/" << w.w12;
            }
        ++id;
    }
}

TEST_F(SetUpTest, each_kind_gets_the_animation_of_its_place) {
    set_stats(0x51, 1, 200, 100);
    struct Case {
        uint32_t entry_byte, mode, draw, mode2_byte;
        bool energy_full, missiles_full;
        uint32_t kind, animation_word;
    } cases[] = {
        {0x30, 1, 1000, 0, false, false, 15, 0x08061914}, {0x4F, 2, 1000, 0, false, false, 18, 0x08061928},
        {0x20, 0, 1000, 0, true, true, 15, 0x08061914},   {0x20, 7, 1000, 0, true, true, 15, 0x08061914},
        {0x20, 2, 1000, 4, false, false, 16, 0x08061820}, {0x20, 2, 1000, 5, true, false, 16, 0x08061820},
        {0x20, 2, 1000, 0xFF, false, false, 15, 0x08061914},
        {0x20, 1, 1000, 0, false, false, 17, 0x08061890}, {0x20, 1, 800, 0, false, false, 16, 0x080618DC},
        {0x20, 1, 800, 0, false, true, 15, 0x080618F4},   {0x20, 1, 100, 0, false, false, 15, 0x080618F4},
        {0x20, 1, 100, 0, true, false, 16, 0x080618DC},
    };
    for (const Case& c : cases) {
        energy_full = c.energy_full;
        missiles_full = c.missiles_full;
        set8(kRoomEntryByte, c.entry_byte);
        set_draw(c.draw);
        machine.poke8(kMode2Byte, static_cast<uint8_t>(c.mode2_byte));
        EXPECT_EQ(choose(c.mode, 0x51), c.kind) << c.entry_byte << " mode " << c.mode;
        EXPECT_EQ(machine.peek32(kCs + kAnimation), animation_of(c.animation_word)) << c.entry_byte << " mode " << c.mode;
    }
}

TEST_F(SetUpTest, classes_other_than_0x20_to_0x40_are_removed) {
    for (uint32_t entry_byte : {0x00u, 0x1Fu, 0x50u, 0xF3u}) {
        set8(kRoomEntryByte, entry_byte);
        EXPECT_EQ(choose(1, 0x51), 0u) << entry_byte;
        EXPECT_TRUE(energy_check->calls.empty());
    }
}

// The set-up's paths: what each id writes before the common part, and the kind choice's arguments.
TEST_F(SetUpTest, each_sprite_id_takes_its_own_path) {
    StubRecord& kind = stub(kChooseKind);
    StubRecord& appear = stub(kStartAppearing);
    StubRecord& face = stub(kFaceRavikDirection);
    struct Case {
        uint32_t id, mode, index, pose, draw_order;
        bool appears;
        uint32_t id_after;
    } cases[] = {
        {50, 2, 0, kPoseIdle, 1, false, 50},    {52, 0, 0, kPoseIdle, 0x9A, false, 52},
        {54, 0, 0, kPoseIdle, 0x9A, false, 54}, {64, 0, 0, kPoseIdle, 1, false, 64},
        {56, 1, 0xB7, 0xEE, 0x9A, true, 56},    {185, 1, 0xB7, 0xEE, 0x9A, true, 185},
        {0x77, 1, 0x77, 0xEE, 0x9A, true, 56},
    };
    for (const Case& c : cases) {
        seed_record(kCs, c.id);
        set8(kSpriteId, c.id);
        set8(kPartNumber, 0xB7);
        set8(kPose, 0xEE);
        set8(kDrawOrder, 0x9A);
        set8(kProperties, 0x47);
        set16(kStatus, 0xF7F5);
        machine.poke8(kDrawOrderByte, 0xF1);
        const size_t kinds = kind.calls.size(), appears = appear.calls.size();
        call_routine(kSetUp);
        ASSERT_EQ(kind.calls.size(), kinds + 1) << c.id;
        EXPECT_EQ(kind.calls.back().r[0], c.mode) << c.id;
        EXPECT_EQ(kind.calls.back().r[1], c.index) << c.id;
        EXPECT_EQ(appear.calls.size(), appears + (c.appears ? 1 : 0)) << c.id;
        EXPECT_EQ(field8(kPose), c.pose) << c.id;
        EXPECT_EQ(field8(kDrawOrder), c.draw_order) << c.id;
        EXPECT_EQ(field8(kSpriteId), c.id_after) << c.id;
        if (c.id == 50) {
            EXPECT_EQ(field16(kTimer), 44u);
            EXPECT_EQ(machine.peek16(kMosaicValue), mosaic_entry(kMosaicId50, 44));
            EXPECT_EQ(field16(kWork), 0u);
            EXPECT_EQ(field8(kSpeedX), 1u);
            EXPECT_EQ(field8(kSpeedY), 1u);
        }
        if (c.id == 52 || c.id == 64) {
            EXPECT_EQ(field8(kSpeedX), 1u);
            EXPECT_EQ(field8(kSpeedY), 1u);
        }
        const uint32_t first = c.id == 50 ? ((0xF7F5 & kId50Mask) | 0x20) : c.id == 52 || c.id == 54 ? 0xF7F5 & kId52Mask : 0xF7F5;
        EXPECT_EQ(field16(kStatus) & ~kStatusDown & 0xFFFF, ((first & kCommonMask) | 0x8000) & ~kStatusDown & 0xFFFF) << c.id;
    }
    EXPECT_EQ(face.calls.size(), std::size(cases));
    EXPECT_EQ(face.calls.back().lr, 0x08061B04u | 1);
}

TEST_F(SetUpTest, common_part_gives_every_parasite_its_start_fields) {
    stub(kChooseKind);
    stub(kStartAppearing);
    stub(kFaceRavikDirection);
    machine.poke8(kPriorityRecord + 10, 0xFE);
    machine.poke16(kRavikData + kRavikY, 0x0900);
    machine.poke16(kRavikData + kRavikHitboxTop, static_cast<uint16_t>(-80));
    for (uint32_t y : {0x08B0u, 0x08AFu, 0x08B1u, 0xFFF0u}) {
        seed_record(kCs, y);
        set8(kSpriteId, 0x60);
        set8(kProperties, 0x7F);
        set16(kStatus, 0xFFFF);
        set16(kY, y);
        call_routine(kSetUp);
        EXPECT_EQ(field8(kStun), 0u);
        EXPECT_EQ(field8(kIgnoreContact), 1u);
        EXPECT_EQ(field8(kProperties), 0x7Du);
        EXPECT_EQ(field8(kAnimationCounter), 0u);
        EXPECT_EQ(field16(kAnimationFrame), 0u);
        EXPECT_EQ(field8(kDrawDistanceTop), 16u);
        EXPECT_EQ(field8(kDrawDistanceBottom), 16u);
        EXPECT_EQ(field8(kDrawDistanceHorizontal), 16u);
        EXPECT_EQ(field16(kHitboxTop), 0xFFE0u);
        EXPECT_EQ(field16(kHitboxBottom), 36u);
        EXPECT_EQ(field16(kHitboxLeft), 0xFFE0u);
        EXPECT_EQ(field16(kHitboxRight), 36u);
        EXPECT_EQ(field16(kHealth), 1u);
        EXPECT_EQ(field8(kPriority), 2u);
        EXPECT_EQ(field8(kPaletteOffset), 0u);
        EXPECT_EQ(field8(kBrakeX), 0u);
        EXPECT_EQ(field8(kBrakeY), 0u);
        const uint32_t base = (0xFFFF & kCommonMask) | 0x8000;
        const bool down = y <= 0x0900 - 80;
        EXPECT_EQ(field16(kStatus), down ? (base | kStatusDown) : (base & kUpMask & 0xFFFF)) << y;
    }
}

TEST_F(SetUpTest, a_secondary_sprite_is_removed_and_nothing_else_is_written) {
    set8(kProperties, 0x83);
    std::array<uint8_t, kSpriteRecordSize> before{};
    for (uint32_t i = 0; i < kSpriteRecordSize; ++i) before[i] = machine.peek8(kCs + i);
    call_routine(kSetUp);
    EXPECT_EQ(field16(kStatus), 0u);
    for (uint32_t i = 2; i < kSpriteRecordSize; ++i) EXPECT_EQ(machine.peek8(kCs + i), before[i]) << i;
}

TEST_F(SetUpTest, start_appearing_sets_the_mosaic_phase_and_the_hover_phase) {
    machine.poke8(kHoverByte, 0xD7);
    set16(kStatus, 0x8811);
    call_routine(kStartAppearing);
    EXPECT_EQ(field16(kStatus), (0x8811u | 0x20) & kAppearMask & 0xFFFF);
    EXPECT_EQ(field16(kTimer), 22u);
    EXPECT_EQ(machine.peek16(kMosaicValue), mosaic_entry(kMosaicAppear, 22));
    EXPECT_EQ(field8(kPose), kPoseIdle);
    EXPECT_EQ(field8(kSpeedX), (0xD7u & 0x3F) * 4);
    EXPECT_EQ(field8(kSpeedY), (0xD7u & 0x3F) * 4);
}

// Main road: a killed class-0x20 enemy in pose 0x5B becomes a free energy parasite.
TEST_F(SetUpTest, main_road_a_killed_enemy_becomes_a_free_parasite_of_its_drawn_kind) {
    StubRecord& face = stub(kFaceRavikDirection);
    set_stats(0x7A, 1, 0, 0);
    set_draw(0x333);
    machine.poke8(kHoverByte, 0x05);
    set8(kSpriteId, 0x7A);
    set8(kPose, kPoseParasiteSetUp);
    set8(kRoomEntryByte, 0x2C);
    set8(kProperties, 0x02);
    set16(kStatus, 0x0027);
    call_routine(kSetUp);
    EXPECT_EQ(field8(kSpriteId), kFreeParasiteId);
    EXPECT_EQ(field8(kPose), kPoseIdle);
    EXPECT_EQ(field8(kKind), 15u);
    EXPECT_EQ(machine.peek32(kCs + kAnimation), animation_of(0x080618F4));
    EXPECT_EQ(field16(kTimer), 22u);
    EXPECT_EQ(machine.peek16(kMosaicValue), mosaic_entry(kMosaicAppear, 22));
    EXPECT_EQ(field8(kSpeedX), 20u);
    EXPECT_EQ(field8(kProperties), 0u);
    EXPECT_EQ(field16(kHealth), 1u);
    EXPECT_NE(field16(kStatus) & kStatusExists, 0u);
    EXPECT_NE(field16(kStatus) & kStatusParasite, 0u);
    EXPECT_EQ(face.calls.size(), 1u);
}

} // namespace
} // namespace tovaquarn::test::parasites
