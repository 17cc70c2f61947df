// The collision query: the set-up's DMA and code pointer, the conversion of every collision type
// against a naive model of the surfaces, the bounds of both queries, the query classes that the
// pending block action gives, the action's one-time hand-off and the hatch test.
#include <gtest/gtest.h>

#include "game/collision/collision_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kSolid = 0x01000000;

class ClipdataQueryTest : public CollisionTest {
  protected:
    void SetUp() override {
        CollisionTest::SetUp();
        affecting = &stub(kClipdataCheckCurrentAffectingAtPosition, true, [] { g_cpu.R[0] = 0xDEAD; });
        apply = &stub(kColBlockApplyClipdataAction);
        setup_code();
        // Room values: value t has type t (0-13), behaviour 0.
        for (uint8_t t = 0; t <= 13; ++t)
            define(t, t, 0);
        machine.poke16(kCurrentAffectingClipdata, 0xBEEF);
        machine.poke16(kCurrentAffectingClipdata + 2, 0xCAFE);
    }
    uint32_t process(uint32_t y, uint32_t x) {
        set_args({y, x});
        return call_routine(kClipdataProcess).r(0);
    }
    uint32_t ravik(uint32_t y, uint32_t x) {
        set_args({y, x});
        return call_routine(kClipdataProcessForRavik).r(0);
    }
    StubRecord* affecting = nullptr;
    StubRecord* apply = nullptr;
};

TEST_F(ClipdataQueryTest, SetupProgramsTheChannelInOrderAndPointsAtTheCopy) {
    machine.log.clear();
    machine.poke32(kClipdataCodePointer, 0x55555555);
    ASSERT_TRUE(call_routine(kClipdataSetupCode).returned);
    std::vector<BusAccess> writes;
    for (const BusAccess& a : machine.log)
        if (a.write) writes.push_back(a);
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0].address, kDma3);
    EXPECT_EQ(writes[0].value, kConversionSource);
    EXPECT_EQ(writes[1].address, kDma3 + 4);
    EXPECT_EQ(writes[2].address, kDma3 + 8);
    EXPECT_EQ(writes[3].address, kClipdataCodePointer);
    EXPECT_EQ(machine.peek32(kClipdataCodePointer), kConversionCopy + 1);
    EXPECT_EQ(machine.peek16(kConversionCopy), 0x4B00);
    EXPECT_EQ(machine.peek32(kConversionCopy + 4), kClipdataConvertToCollision | 1);
}

// The surfaces of the slope types, written out as in the collision type table.
bool model_solid(uint32_t type, int sub_x, int sub_y) {
    switch (type) {
    case 2:
        return sub_y >= sub_x;
    case 3:
        return sub_y >= 63 - sub_x;
    case 4:
        return sub_y >= sub_x / 2;
    case 5:
        return sub_y >= (sub_x + 63) / 2;
    case 6:
        return sub_y >= 63 - sub_x / 2;
    case 7:
        return sub_y >= (63 - sub_x) / 2;
    }
    return false;
}

TEST_F(ClipdataQueryTest, SlopesMatchTheSurfaceModelAtEveryEighthPoint) {
    for (uint32_t type = 2; type <= 7; ++type) {
        block(3, 4, static_cast<uint16_t>(type));
        for (int sub_x = 0; sub_x < 64; sub_x += 7)
            for (int sub_y = 0; sub_y < 64; sub_y += 3) {
                const uint32_t want = model_solid(type, sub_x, sub_y) ? (kSolid | type) : type;
                ASSERT_EQ(ravik(3 * 64 + sub_y, 4 * 64 + sub_x), want)
                    << type << " " << sub_x << " " << sub_y;
            }
    }
}

TEST_F(ClipdataQueryTest, SlopeThresholdsAtTheBlockEdges) {
    struct Case {
        uint32_t type, sub_x, threshold;
    };
    for (Case c :
         {Case{2, 10, 10}, Case{3, 0, 63}, Case{3, 63, 0}, Case{4, 0, 0}, Case{4, 63, 31}, Case{5, 0, 31},
          Case{5, 63, 63}, Case{6, 0, 63}, Case{6, 63, 32}, Case{7, 0, 31}, Case{7, 63, 0}}) {
        block(2, 2, static_cast<uint16_t>(c.type));
        EXPECT_EQ(process(128 + c.threshold, 128 + c.sub_x), kSolid | c.type) << c.type << " at " << c.sub_x;
        if (c.threshold > 0) {
            EXPECT_EQ(process(128 + c.threshold - 1, 128 + c.sub_x), c.type) << c.type;
        }
    }
}

TEST_F(ClipdataQueryTest, ClassesOfTheTypesThatDependOnTheQuery) {
    struct Case {
        uint32_t type, action, process, ravik;
    };
    for (Case c : {Case{0, 0, 0, 0}, Case{1, 0, kSolid | 1, kSolid | 1}, Case{8, 0, 0, kSolid | 1},
                   Case{8, 6, kSolid | 1, kSolid | 1}, Case{9, 0, kSolid | 1, 0}, Case{9, 5, 0, 0},
                   Case{9, 3, kSolid | 1, 0}, Case{10, 0, kSolid | 1, 0}, Case{10, 7, kSolid | 1, 0},
                   Case{12, 0, 12, 12}, Case{13, 0, 0, 0}}) {
        block(1, 1, static_cast<uint16_t>(c.type));
        machine.poke8(kCurrentClipdataAffectingAction, static_cast<uint8_t>(c.action));
        EXPECT_EQ(ravik(64 + 63, 64), c.ravik) << c.type;
        EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), c.action)
            << "the player's query keeps the action";
        EXPECT_EQ(process(64 + 63, 64), c.process) << c.type << " action " << c.action;
        EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0u);
    }
}

TEST_F(ClipdataQueryTest, ActionFiveIsDroppedAndOthersAreHandedOnOnce) {
    block(2, 3, 9);
    machine.poke8(kCurrentClipdataAffectingAction, 5);
    EXPECT_EQ(process(2 * 64, 3 * 64), 0u);
    EXPECT_TRUE(apply->calls.empty());
    EXPECT_TRUE(affecting->calls.empty());
    EXPECT_EQ(process(2 * 64, 3 * 64), kSolid | 1);
    ASSERT_EQ(affecting->calls.size(), 1u);
    EXPECT_EQ(affecting->calls[0].r[0], 2u * 64);
    EXPECT_EQ(affecting->calls[0].r[1], 3u * 64);

    // An action that breaks the block: this query still answers with the old value.
    block(2, 3, 1);
    apply->behaviour = [this] {
        EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 6u);
        block(2, 3, 0);
    };
    machine.poke8(kCurrentClipdataAffectingAction, 6);
    EXPECT_EQ(process(2 * 64 + 5, 3 * 64 + 9), kSolid | 1);
    ASSERT_EQ(apply->calls.size(), 1u);
    EXPECT_EQ(apply->calls[0].r[0], 2u);
    EXPECT_EQ(apply->calls[0].r[1], 3u);
    EXPECT_EQ(apply->calls[0].r[2], 1u);
    EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0u);
    EXPECT_EQ(process(2 * 64 + 5, 3 * 64 + 9), 0u);
    EXPECT_EQ(apply->calls.size(), 1u);
}

TEST_F(ClipdataQueryTest, BoundsOfBothQueries) {
    room(4, 3);
    for (uint8_t t = 0; t <= 1; ++t)
        define(t, t, 0);
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            block(r, c, 1);
    EXPECT_EQ(ravik(0, 4 * 64 - 1), kSolid | 1);
    EXPECT_EQ(ravik(0, 4 * 64), 0x0100F00Du);
    EXPECT_EQ(ravik(3 * 64, 4 * 64), 0x0100F00Du) << "the column is tested first";
    EXPECT_EQ(ravik(3 * 64, 0), 0u);
    EXPECT_EQ(ravik(0xFFFF, 0), 0u);
    EXPECT_EQ(ravik(0x10005, 0x10000), kSolid | 1);

    machine.poke8(kCurrentClipdataAffectingAction, 6);
    EXPECT_EQ(process(0xFFFF, 0), 0u);
    EXPECT_TRUE(apply->calls.empty());
    EXPECT_TRUE(affecting->calls.empty());
    EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0u);
    EXPECT_EQ(machine.peek16(kCurrentAffectingClipdata), 0u);
    EXPECT_EQ(machine.peek16(kCurrentAffectingClipdata + 2), 0u);
    EXPECT_EQ(process(0x10005, 4 * 64 - 1), kSolid | 1);
}

TEST_F(ClipdataQueryTest, FixedValuesUseEachRoutinesOwnTables) {
    define_fixed(kProcessFixed, 0x8105, 10); // index 0x05
    define_fixed(kRavikFixed, 0x8105, 1);    // index 0x105
    block(0, 0, 0x8105);
    EXPECT_EQ(process(0, 0), kSolid | 1);
    EXPECT_EQ(ravik(0, 0), kSolid | 1);
    define_fixed(kRavikFixed, 0x8105, 10);
    EXPECT_EQ(ravik(0, 0), 0u);
}

TEST_F(ClipdataQueryTest, HatchBlocksAskTheirSlotsState) {
    const uint32_t kHatchValue = 20;
    define(kHatchValue, 11, 0);
    block(5, 6, kHatchValue);
    struct Case {
        uint16_t behaviour;
        uint32_t slot;
    };
    for (Case c : {Case{128, 0}, Case{152, 0}, Case{133, 5}, Case{157, 5}, Case{146, 0}, Case{140, 0}}) {
        define(kHatchValue, 11, c.behaviour);
        for (uint32_t s = 0; s < 6; ++s)
            machine.poke8(kHatchData + 4 * s + 1, 0xFE); // state 2 everywhere
        for (uint8_t state : {0xFC, 0xFD, 0xFF}) {
            machine.poke8(kHatchData + 4 * c.slot + 1, state);
            EXPECT_EQ(process(5 * 64, 6 * 64), kSolid | 1) << c.behaviour;
        }
        machine.poke8(kHatchData + 4 * c.slot + 1, 0xFE);
        EXPECT_EQ(ravik(5 * 64, 6 * 64), 0u) << c.behaviour;
    }
    for (uint16_t b : {127, 158}) {
        define(kHatchValue, 11, b);
        EXPECT_EQ(ravik(5 * 64, 6 * 64), kSolid | 1) << b;
    }
    // A fixed hatch value takes its behaviour from the conversion's own table.
    block(5, 6, 0x8402);
    define_fixed(kRavikFixed, 0x8402, 11);
    define_fixed(kConvertFixed, 0x8402, 131);
    machine.poke8(kHatchData + 4 * 3 + 1, 0xFC);
    EXPECT_EQ(ravik(5 * 64, 6 * 64), kSolid | 1);
    machine.poke8(kHatchData + 4 * 3 + 1, 0x02);
    EXPECT_EQ(ravik(5 * 64, 6 * 64), 0u);
}

TEST_F(ClipdataQueryTest, TheQueriesCallTheCopyThroughTheCodePointer) {
    // A copy elsewhere: the queries follow the pointer, not the set-up's destination word.
    StubRecord& first = stub(kConversionCopy);
    machine.poke32(kClipdataCodePointer, kSecondCopy + 1);
    block(0, 0, 1);
    define(1, 1, 0);
    EXPECT_EQ(ravik(0, 0), kSolid | 1);
    EXPECT_EQ(process(0, 0), kSolid | 1);
    EXPECT_TRUE(first.calls.empty());
}

} // namespace
} // namespace tovaquarn::test
