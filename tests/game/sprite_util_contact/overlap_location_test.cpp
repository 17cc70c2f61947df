// The overlap test's asymmetric edges and unsigned compares, and the location-text sprite's set-up.
#include <gtest/gtest.h>

#include "contact_fixture.h"

namespace tovaquarn::test::contact {
namespace {

using OverlapTest = ContactTest;

TEST_F(OverlapTest, EdgesAndUnsignedCompares) {
    struct Case {
        uint32_t a[4], b[4];
        uint32_t touches;
    };
    const Case cases[] = {
        {{0x100, 0x200, 0x100, 0x200}, {0x080, 0x100, 0x150, 0x160}, 1},    // B's bottom on A's top
        {{0x100, 0x200, 0x100, 0x200}, {0x200, 0x280, 0x150, 0x160}, 0},    // B's top on A's bottom
        {{0x100, 0x200, 0x100, 0x200}, {0x150, 0x160, 0x080, 0x100}, 1},    // B's right on A's left
        {{0x100, 0x200, 0x100, 0x200}, {0x150, 0x160, 0x200, 0x280}, 0},    // B's left on A's right
        {{0x080, 0x100, 0x150, 0x160}, {0x100, 0x200, 0x100, 0x200}, 0},    // the same boxes swapped
        {{0xFFF0, 0x0100, 0x100, 0x200}, {0x050, 0x0FF0, 0x150, 0x160}, 0}, // a top above the room
        {{0x10100, 0x10200, 0x10100, 0x10200}, {0x10150, 0x10160, 0x10150, 0x10160}, 1}, // cut to 16 bits
    };
    for (const Case& c : cases) {
        set_args({c.a[0], c.a[1], c.a[2], c.a[3]});
        CallResult r =
            call_routine(kCheckObjectsTouching, true, {c.b[0] | 0xABCD0000, c.b[1], c.b[2], c.b[3]});
        EXPECT_EQ(r.r(0), c.touches) << std::hex << c.a[0] << " " << c.b[0];
    }
}

class LocationTextTest : public ContactTest {
  protected:
    void SetUp() override {
        ContactTest::SetUp();
        cart.word(0x0800FE0C, kSlot, "location slot");
        cart.word(0x0800FE10, 0xA5A58003, "location status");
        check = &stub(kScLocationTextCheckLoad, true, [this] { g_cpu.R[0] = answer; });
        sweep_keeps(answer);
        machine.poke16(kRavikData + kRavikY, 0x8321);
        machine.poke16(kRavikData + kRavikX, 0x9432);
    }
    static constexpr uint32_t kSlot = 0x03000140 + 56 * 22;
    StubRecord* check = nullptr;
    uint32_t answer = 0;
};

TEST_F(LocationTextTest, ANameFillsTheFixedSlot) {
    for (uint32_t result : {0xFFFFFF07u, 0u}) {
        answer = result;
        seed_pattern(kSlot, kSpriteRecordSize);
        call_routine(kInitLocationText);
        EXPECT_EQ(machine.peek16(kSlot + kStatus), 0x8003u);
        EXPECT_EQ(machine.peek8(kSlot + kProperties), 0x20u);
        EXPECT_EQ(machine.peek8(kSlot + kGfxSlot), result & 0xFF);
        EXPECT_EQ(machine.peek8(kSlot + kSpriteId), 29u);
        EXPECT_EQ(machine.peek16(kSlot + kY), 0x8321u);
        EXPECT_EQ(machine.peek16(kSlot + kX), 0x9432u);
        const uint32_t zero_bytes[] = {kPriority,   kPose,          kStunTimer,   kWorkByte1,
                                       kPaletteRow, kPaletteOffset, kPrimarySlot, kFreezeTimer};
        for (uint32_t at : zero_bytes)
            EXPECT_EQ(machine.peek8(kSlot + at), 0u) << at;
        EXPECT_EQ(machine.peek16(kSlot + kHealth), 0u);
        EXPECT_EQ(machine.peek8(kSlot + kDrawOrder), 1u);
        EXPECT_EQ(machine.peek8(kSlot + kIgnoreContact), 1u);
        EXPECT_EQ(machine.peek8(kSlot + kRoomEntryByte), 16u);
        EXPECT_EQ(machine.peek8(kSlot + kWorkByte6), 1u);
        EXPECT_EQ(machine.peek8(kSlot + 0x1E), kSeedPattern); // the room slot is not written
    }
}

TEST_F(LocationTextTest, NoNameLeavesEverySlot) {
    for (uint32_t result : {8u, 255u}) {
        answer = result;
        seed_pattern(kSpriteData, kSpriteRecordSize * kSpriteSlots);
        call_routine(kInitLocationText);
        for (uint32_t i = 0; i < kSpriteRecordSize * kSpriteSlots; ++i)
            ASSERT_EQ(machine.peek8(kSpriteData + i), kSeedPattern) << i;
    }
}

} // namespace
} // namespace tovaquarn::test::contact
