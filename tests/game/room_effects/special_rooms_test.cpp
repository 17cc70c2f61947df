// The operations-room script through its three stages and the omega-room palette cycling, with the
// timer counted between calls as the effect step does.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kStart = 0x02031B00, kEnd = 0x02031B02, kSignal = 0x02031B04;
constexpr uint32_t kOmega = 0x02031B10, kFirst = 0x02031B20, kSecond = 0x02031B30, kDma = 0x02031B40;
constexpr uint32_t kPalette = 0x08326000, kDestination = 0x050001A0, kControl = 0x84000008;

class SpecialRoomsTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        cart.word(0x080644D8, kEffectInfo);
        cart.word(0x080644FC, kStart);
        cart.word(0x08064524, kEnd);
        cart.word(0x08064528, kSignal);
        cart.word(0x0806452C, 0x0123);
        cart.word(0x080645A8, kOmega);
        cart.word(0x080645AC, kFirst);
        cart.word(0x080645B0, kSecond);
        cart.word(0x080645B4, kDma);
        cart.word(0x080645B8, kPalette);
        cart.word(0x080645BC, kDestination);
        cart.word(0x080645C0, kControl);
        event = &stub(kFxSoundEventUpdate);
        shake = &stub(kFxScreenShakeStartHorizontal);
        sound = &stub(kFxSoundPlay);
    }
    uint32_t operations() {
        const CallResult r = call_routine(kRoomEffectProcessOperationsRoom);
        EXPECT_TRUE(r.returned);
        return r.r(0);
    }
    StubRecord *event = nullptr, *shake = nullptr, *sound = nullptr;
};

TEST_F(SpecialRoomsTest, OperationsRoomScript) {
    set_effect(0x91, 0, 0x8000);
    machine.poke16(kStart, 0);
    machine.poke16(kEnd, 0x8001);
    machine.poke8(kSignal + 2, 0xC5);
    // Stage 0 waits for the start halfword.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(operations(), 0u);
    EXPECT_EQ(stage(), 0);
    EXPECT_TRUE(event->calls.empty());
    machine.poke16(kStart, 0x8000);
    EXPECT_EQ(operations(), 0u);
    EXPECT_EQ(stage(), 1);
    ASSERT_EQ(event->calls.size(), 1u);
    EXPECT_EQ(event->calls[0].r[0], 154u);
    EXPECT_EQ(event->calls[0].r[1], 11u);
    // Stage 1 waits for the end halfword to clear, then does all its work in one call.
    EXPECT_EQ(operations(), 0u);
    EXPECT_EQ(stage(), 1);
    EXPECT_EQ(machine.peek8(kSignal + 2), 0xC5);
    machine.poke16(kEnd, 0);
    EXPECT_EQ(operations(), 0u);
    EXPECT_EQ(stage(), 2);
    EXPECT_EQ(timer(), 0);
    EXPECT_EQ(machine.peek8(kSignal + 2), 1);
    ASSERT_EQ(shake->calls.size(), 1u);
    EXPECT_EQ(shake->calls[0].r[0], 240u);
    EXPECT_EQ(shake->calls[0].r[1], 1u);
    ASSERT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(sound->calls[0].r[0], 0x123u);
    EXPECT_LT(shake->calls[0].order, sound->calls[0].order);
    // Stage 2: timer 239 returns 0, 240 returns 1 with the second shake.
    machine.poke16(kEffectInfo + 2, 239);
    EXPECT_EQ(operations(), 0u);
    EXPECT_EQ(shake->calls.size(), 1u);
    machine.poke16(kEffectInfo + 2, 240);
    EXPECT_EQ(operations(), 1u);
    ASSERT_EQ(shake->calls.size(), 2u);
    EXPECT_EQ(shake->calls[1].r[1], 0u);
    EXPECT_EQ(stage(), 2) << "the script leaves the finish to the step";
    // A later stage does nothing.
    for (uint16_t s : {3, 0x8002}) {
        machine.poke16(kEffectInfo, s);
        machine.poke16(kEffectInfo + 2, 0xFFFF);
        EXPECT_EQ(operations(), 0u);
    }
    EXPECT_EQ(shake->calls.size(), 2u);
}

TEST_F(SpecialRoomsTest, OmegaRoomCycling) {
    machine.poke8(kOmega + 2, 0);
    machine.poke8(kOmega + 3, 4);
    machine.poke8(kFirst + 4, 0x90);
    machine.poke8(kSecond + 4, 0x90);
    seed_pattern(kDma, 12);
    ASSERT_TRUE(call_routine(kRoomEffectProcessOmegaVorbakRoom).returned);
    EXPECT_EQ(machine.peek8(kOmega + 2), 0) << "equal bytes: nothing happens";
    EXPECT_EQ(machine.peek32(kDma), 0xC5C5C5C5u);
    machine.poke8(kSecond + 4, 0x91);
    std::vector<uint32_t> rows;
    for (int call = 1; call <= 25; ++call) {
        machine.poke32(kDma, 0);
        ASSERT_TRUE(call_routine(kRoomEffectProcessOmegaVorbakRoom).returned);
        if (call == 2) machine.poke8(kSecond + 4, 0); // once started, the cycling goes on
        if (machine.peek32(kDma) != 0) {
            rows.push_back((machine.peek32(kDma) - kPalette) / 32);
            EXPECT_EQ(machine.peek32(kDma + 4), kDestination);
            EXPECT_EQ(machine.peek32(kDma + 8), kControl);
            EXPECT_EQ(call % 8, 1);
        }
    }
    EXPECT_EQ(rows, (std::vector<uint32_t>{5, 0, 1, 2}));
    EXPECT_EQ(machine.peek8(kOmega + 2), 1);
}

} // namespace
} // namespace tovaquarn::test
