// The scripted scrolls: the shadow's passes by story event (count, directions, timing, sound,
// shake, rest), the hold stage, and the planet's descent.
#include <gtest/gtest.h>

#include "camera_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kBg0X = 0x03001224, kBg0Y = 0x03001226;
constexpr uint32_t kShadow = 0x03000300, kPlanet = 0x03000310;
constexpr uint32_t kShakeX = 0x03000320, kEvent = 0x03000322, kRest = 0x030000C8, kRelease = 0x03000324;
constexpr uint32_t kWobbleByte = 0x03000326, kWobbleHalf = 0x03000328, kTrigger = 0x0300032A, kP0 = 0x0300032C;
constexpr uint32_t kPath = 0x08430000, kWobbles = 0x08430100;
constexpr uint32_t kShake = 0x080625C0, kSound = 0x0800270C, kStageTable = 0x08430200;

class ScriptedTest : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        const std::pair<uint32_t, uint32_t> words[] = {
            {0x0806A9B0, kShadow}, {0x0806A9B4, kShakeX}, {0x0806A9BC, kStageTable}, {0x0806AA18, kEvent},
            {0x0806AA10, kRest}, {0x0806AA54, kRest}, {0x0806AAB4, cvar::kRavikData}, {0x0806AAE0, kWobbleByte},
            {0x0806AAE4, kWobbleHalf}, {0x0806AAE8, kWobbles}, {0x0806AB24, kPath}, {0x0806AB7C, kPath},
            {0x0806ABE0, kPath}, {0x0806AB2C, 0x55}, {0x0806AB84, 0x00400000}, {0x0806AC10, kRelease},
            {0x0806AC34, kPlanet}, {0x0806AC60, kP0}, {0x0806AC64, kBg0X}, {0x0806AC68, kBg0Y},
            {0x0806AC7C, kTrigger}, {0x0806AC94, kBg0Y}, {0x0806AC98, static_cast<uint32_t>(-0x480)}};
        for (const auto& [address, value] : words) cart.word(address, value);
        for (uint32_t a : {0x0806AA0Cu, 0x0806AA50u, 0x0806AB20u, 0x0806AB78u, 0x0806ABDCu}) cart.word(a, kBg0X);
        for (uint32_t a : {0x0806AA14u, 0x0806AA58u, 0x0806AB28u, 0x0806AB80u, 0x0806ABE4u}) cart.word(a, kBg0Y);
        const uint32_t path[3] = {0, 2400u | (100u << 16), 100u | (120u << 16)};
        cart.words(kPath, path);
        for (uint32_t i = 0; i < 16; ++i) cart.byte(kWobbles + i, static_cast<uint8_t>(i - 8));
        for (uint32_t s = 0; s < 8; ++s) cart.word(kStageTable + 4 * s, (0x0806AA00 + 0x20 * s) | 1); // 4: own end
        shake = &stub(kShake);
        sound = &stub(kSound, true, [this] { passes.push_back(machine.peek8(kShadow)); });
        sweep_keeps(passes);
        machine.poke16(kRest + 4, 0x0123);
        machine.poke16(kRest + 6, 0x0456);
        set_player(0, 0);
        machine.poke16(cvar::kRavikData + 18, 0x10);
    }
    void shadow() { call_routine(cam::kScrollUmbrathShadow); }
    StubRecord *shake = nullptr, *sound = nullptr;
    std::vector<uint8_t> passes; // the stage chosen when each pass started
};

TEST_F(ScriptedTest, BeforeEvent58TheLayerRests) {
    machine.poke8(kEvent, 57);
    for (int i = 0; i < 500; ++i) shadow();
    EXPECT_EQ(machine.peek8(kShadow), 4);
    EXPECT_EQ(machine.peek16(kBg0X), 0x0123);
    EXPECT_EQ(machine.peek16(kBg0Y), 0x0456);
    EXPECT_TRUE(shake->calls.empty());
    EXPECT_TRUE(sound->calls.empty());
}

TEST_F(ScriptedTest, AtEvent58TwoPassesInOppositeDirections) {
    machine.poke8(kEvent, 58);
    int first_sound_call = 0;
    for (int call = 1; call <= 3000; ++call) {
        shadow();
        if (first_sound_call == 0 && !sound->calls.empty()) first_sound_call = call;
    }
    EXPECT_EQ(first_sound_call, 63);
    EXPECT_EQ(passes, (std::vector<uint8_t>{5, 6})) << "facing right first, then the other way";
    EXPECT_EQ(sound->calls[0].r[0], 0x55u);
    EXPECT_EQ(machine.peek8(kShadow), 4);
    EXPECT_EQ(machine.peek16(kBg0X), 0x0123);
    EXPECT_FALSE(shake->calls.empty());
    EXPECT_EQ(shake->calls[0].r[0], 30u);
    EXPECT_EQ(shake->calls[0].r[1], 0u);
}

TEST_F(ScriptedTest, AfterEvent58PassesRepeat) {
    machine.poke8(kEvent, 59);
    for (int call = 0; call < 3000; ++call) shadow();
    ASSERT_GE(passes.size(), 4u);
    EXPECT_EQ(passes[0], 5);
    EXPECT_EQ(passes[1], 6);
    EXPECT_EQ(passes[2], 5) << "a new pair starts by the player's facing";
    EXPECT_EQ(passes[3], 6);
}

TEST_F(ScriptedTest, APassMovesWithRisingSpeed) {
    machine.poke8(kShadow, 3);
    shadow(); // starts a pass: stage 5 from path entry 1
    EXPECT_EQ(machine.peek8(kShadow), 5);
    EXPECT_EQ(machine.peek16(kBg0X), 2400);
    EXPECT_EQ(machine.peek16(kBg0Y), 100);
    const int8_t wobble = static_cast<int8_t>(machine.peek8(kShadow + 5));
    uint16_t x = 2400, y = 100;
    for (int frame = 1; frame <= 45; ++frame) {
        shadow();
        x = static_cast<uint16_t>(x - std::min(frame, 40));
        y = static_cast<uint16_t>(y + (((2400 - x) >> 8) + 2) * 3 + wobble);
        ASSERT_EQ(machine.peek16(kBg0X), x) << frame;
        ASSERT_EQ(machine.peek16(kBg0Y), y) << frame;
    }
}

TEST_F(ScriptedTest, HoldStageWaitsForTheReleaseBit) {
    machine.poke8(kShadow, 7);
    machine.poke8(kShadow + 2, 1);
    machine.poke16(kRelease, 0x0003);
    shadow();
    EXPECT_EQ(machine.peek8(kShadow), 7);
    EXPECT_EQ(shake->calls.size(), 1u);
    machine.poke16(kRelease, 0x0004);
    shadow();
    EXPECT_EQ(machine.peek8(kShadow), 2);
}

TEST_F(ScriptedTest, PlanetWaitsThenSinks) {
    machine.poke16(kP0, 0x7777);
    call_routine(cam::kScrollTharselPlanet);
    EXPECT_EQ(machine.peek16(kP0), 0);
    EXPECT_EQ(machine.peek16(kBg0X), 128);
    EXPECT_EQ(machine.peek16(kBg0Y), 0x700);
    for (int i = 0; i < 50; ++i) call_routine(cam::kScrollTharselPlanet);
    EXPECT_EQ(machine.peek16(kBg0Y), 0x700) << "no trigger";
    machine.poke8(kTrigger, 1);
    call_routine(cam::kScrollTharselPlanet);
    EXPECT_EQ(machine.peek8(kPlanet), 2);
    for (int i = 0; i < 1000 && machine.peek8(kPlanet) == 2; ++i) {
        const uint16_t before = machine.peek16(kBg0Y);
        call_routine(cam::kScrollTharselPlanet);
        const int step = before - machine.peek16(kBg0Y);
        ASSERT_GE(step, 1);
        ASSERT_LE(step, 5);
    }
    EXPECT_EQ(machine.peek8(kPlanet), 3);
    EXPECT_GE(machine.peek16(kBg0Y), 0x4FC);
    EXPECT_LE(machine.peek16(kBg0Y), 0x500);
}

} // namespace
} // namespace tovaquarn::test
