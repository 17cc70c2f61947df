// The block probes against a model of the kind table and the surface heights, over every collision
// type with and without the solid flag and sub-block positions at the block's edges.
#include <gtest/gtest.h>

#include "contact_fixture.h"

namespace tovaquarn::test::contact {
namespace {

constexpr uint32_t kVerticalMaskWords[] = {0x08011130, 0x080110EC, 0x0801115C,
                                           0x08011144, 0x08011100, 0x0801111C};

class ProbeTest : public ContactTest {
  protected:
    void SetUp() override {
        ContactTest::SetUp();
        // Every mask clears bits 0-5 and keeps 6-15; the high bits differ per word.
        for (uint32_t i = 0; i < 6; ++i)
            cart.word(kVerticalMaskWords[i], 0x0000FFC0 | (0x10000u << i));
        cart.word(0x08011170, 0x0080FFC0);
        cart.word(0x08011290, 0x0100FFC0);
        clip = &stub(kScClipdataProcess, true, [this] { g_cpu.R[0] = result; });
        sweep_keeps(result);
        machine.poke8(kPreviousCollisionCheck, 0xC5);
        machine.poke8(kPreviousVerticalCollisionCheck, 0xC5);
    }
    StubRecord* clip = nullptr;
    uint32_t result = 0;
};

uint32_t model_kind(uint32_t result) {
    switch (result & 0xFF) {
    case 2:
        return 4;
    case 3:
        return 5;
    case 4:
    case 5:
        return 2;
    case 6:
    case 7:
        return 3;
    case 12:
        return 16;
    default:
        return (result & 0x01000000) ? 17 : 0;
    }
}
uint32_t model_surface(uint32_t type, uint32_t y, uint32_t x) {
    const uint32_t t = y & 0xFFC0, s = x & 63;
    switch (type) {
    case 2:
        return t + s;
    case 3:
        return t + 63 - s;
    case 4:
        return t + (s >> 1);
    case 5:
        return t + 31 + (s >> 1);
    case 6:
        return t + 63 - (s >> 1);
    case 7:
        return t + 31 - (s >> 1);
    default:
        return t;
    }
}

TEST_F(ProbeTest, EveryTypeAndPositionAgainstTheModel) {
    const uint32_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 0xFF};
    const uint32_t subs[][2] = {{0, 0}, {63, 63}, {20, 17}, {25, 1}, {26, 62}, {2, 40}};
    for (uint32_t type : types) {
        for (uint32_t solid : {0u, 0x01000000u}) {
            for (const auto& sub : subs) {
                const uint32_t y = 0x8340 | sub[0], x = 0x9A80 | sub[1];
                result = solid | type | 0x00AB0000;
                const uint32_t kind = model_kind(result), surface = model_surface(type, y, x);
                set_args({0xABCD0000 | y, 0x12340000 | x});
                call_routine(kCheckCollisionAtPosition);
                EXPECT_EQ(machine.peek8(kPreviousCollisionCheck), kind) << type;
                EXPECT_EQ(clip->calls.back().r[0], y);
                EXPECT_EQ(clip->calls.back().r[1], x);

                set_args({y, x});
                CallResult r = call_routine(kCheckVerticalCollision);
                EXPECT_EQ(machine.peek8(kPreviousVerticalCollisionCheck), kind) << type;
                EXPECT_EQ(r.r(0), surface) << type << " " << sub[0] << " " << sub[1];

                set_args({y, x});
                r = call_routine(kCheckVerticalCollisionSlopes);
                uint32_t stored = kind;
                if (type == 12)
                    stored = (y - surface) <= 25 ? kind : 0;
                else if (y < surface)
                    stored = 0;
                EXPECT_EQ(machine.peek8(kPreviousVerticalCollisionCheck), stored) << type << " " << sub[0];
                EXPECT_EQ(r.r(0), surface);
            }
        }
    }
}

TEST_F(ProbeTest, OutsideTheRoomIsNothingWithTheBlockTop) {
    result = 0;
    set_args({0x0135, 0x0777});
    CallResult r = call_routine(kCheckVerticalCollision);
    EXPECT_EQ(machine.peek8(kPreviousVerticalCollisionCheck), 0u);
    EXPECT_EQ(r.r(0), 0x0100u);
}

} // namespace
} // namespace tovaquarn::test::contact
