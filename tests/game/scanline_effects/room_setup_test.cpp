// The room's choice of effect: the table entry, the threshold room, and the timer reset.
#include <gtest/gtest.h>

#include "game/scanline_effects/scanline_fixture.h"

namespace tovaquarn::test {
namespace {

class RoomSetupTest : public ScanlineTest {
  protected:
    void SetUp() override {
        ScanlineTest::SetUp();
        place_setup_words();
        reset = &stub(kResetAnimation);
        pick = &stub(kPickByThreshold, true, [this] { reg(0) = picked; });
        start = &stub(kStart);
        seed_pattern(kRoomTypeByte, 2);
        seed_pattern(kThirdByte, 1);
    }
    void room_with(uint8_t effect, uint8_t property, std::array<uint8_t, 3> entry) {
        machine.poke8(room + 16, effect);
        machine.poke8(room + 1, property);
        machine.poke8(room + 20, 0);
        for (uint32_t i = 0; i < 3; ++i) cart.byte(kRoomEffectTable + 3 * effect + i, entry[i]);
    }
    StubRecord *reset = nullptr, *pick = nullptr, *start = nullptr;
    uint32_t picked = 0xFFFFFF09;
};

TEST_F(RoomSetupTest, TheRoomsEntryChoosesTheType) {
    struct Case {
        uint8_t effect, property;
        std::array<uint8_t, 3> entry;
        bool picks;
        uint32_t type, environment, third;
    };
    const Case cases[] = {
        {0x85, 71, {7, 0x93, 0xA4}, false, 7, 0x93, 0xA4},          // a type: its bytes are copied
        {0x86, 0x46, {0, 0x93, 0xA4}, false, 0, 0, kSeedPattern},   // type 0: nothing copied, 0 started
        {0x87, 71, {0, 0x93, 0xA4}, true, 9, 0, kSeedPattern},      // type 0 in the threshold room
        {0x00, 71, {2, 0x81, 0x82}, false, 2, 0x81, 0x82},          // the threshold room with a type
    };
    for (const Case& c : cases) {
        seed_pattern(kThirdByte, 1);
        room_with(c.effect, c.property, c.entry);
        const size_t picks = pick->calls.size(), starts = start->calls.size();
        ASSERT_TRUE(call_routine(kSetupForRoom).returned);
        EXPECT_EQ(pick->calls.size(), picks + (c.picks ? 1 : 0)) << int(c.effect);
        ASSERT_EQ(start->calls.size(), starts + 1);
        EXPECT_EQ(start->calls.back().r[0], c.type) << int(c.effect);
        EXPECT_EQ(machine.peek8(kRoomTypeByte), c.type);
        EXPECT_EQ(machine.peek8(room + 20), c.environment);
        EXPECT_EQ(machine.peek8(kThirdByte), c.third);
        EXPECT_LT(reset->calls.back().log_position, start->calls.back().log_position);
    }
}

TEST_F(RoomSetupTest, TheTypeIsWrittenThroughTheFirstWordAndThePickedTypeThroughTheSecond) {
    room_with(0x87, 71, {0, 1, 2});
    const CallResult r = call_routine(kSetupForRoom);
    ASSERT_TRUE(r.returned);
    std::vector<uint32_t> mirrors;
    for (size_t i = r.log_begin; i < machine.log.size(); ++i)
        if (machine.log[i].write && (machine.log[i].address & 0x7FFF) == (kRoomTypeByte & 0x7FFF))
            mirrors.push_back(mirror_of(machine.log[i].address));
    EXPECT_EQ(mirrors, (std::vector<uint32_t>{1, 2}));
}

class ThresholdTest : public ScanlineTest {
  protected:
    void SetUp() override {
        ScanlineTest::SetUp();
        place_setup_words();
    }
};

TEST_F(ThresholdTest, TheFirstLimitDecides) {
    struct Case {
        uint8_t value, first_limit, second_limit;
        uint32_t type;
    };
    const Case cases[] = {{0x90, 0x90, 0x10, 0x8A}, {0x91, 0x90, 0x10, 0x8B}, {0x91, 0x90, 0xFF, 0x8B},
                          {0, 0, 0, 0x8A},          {0xFF, 0xFE, 0x01, 0x8B}};
    for (const Case& c : cases) {
        machine.poke8(kComparedByte, c.value);
        cart.byte(kThresholdTable + 0, c.first_limit);
        cart.byte(kThresholdTable + 1, 0x8A);
        cart.byte(kThresholdTable + 2, c.second_limit);
        cart.byte(kThresholdTable + 3, 0x8B);
        set_args({0xDEADBEEF});
        const CallResult r = call_routine(kPickByThreshold);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), c.type) << int(c.value);
    }
}

TEST_F(ThresholdTest, TimerResetCopiesTheInitialWordUnlessTheFlagIsSet) {
    cart.word(kInitialTimer, 0x8D8C8B8A);
    for (uint8_t flag : {0x00, 0x01, 0x80}) {
        for (uint32_t i = 0; i < 12; ++i) machine.poke8(kAnimation + i, static_cast<uint8_t>(0xE0 + i));
        machine.poke8(kResetFlag, flag);
        seed_pattern(kClearedA, 2);
        ASSERT_TRUE(call_routine(kResetAnimation).returned);
        for (uint32_t t = 0; t < 3; ++t) {
            const uint32_t kept = 0xE3E2E1E0u + 0x04040404u * t;
            EXPECT_EQ(machine.peek32(kAnimation + 4 * t), flag == 0 ? 0x8D8C8B8Au : kept) << int(flag);
        }
        EXPECT_EQ(machine.peek8(kClearedA), 0u);
        EXPECT_EQ(machine.peek8(kClearedB), 0u);
    }
}

} // namespace
} // namespace tovaquarn::test
