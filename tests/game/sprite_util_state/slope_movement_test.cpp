// Forward movement on slopes: the probe at the sprite's own position, the 2/3 and 3/4 cuts against
// a naive model, the at-least-one rule of the X-flip member and the 16-bit wrap.
#include "helpers_fixture.h"

namespace tovaquarn::test::helpers {
namespace {

class SlopeTest : public HelpersTest {
  protected:
    uint32_t kind = 0;
    StubRecord* probe = nullptr;
    StubRecord* divide = nullptr;
    void SetUp() override {
        HelpersTest::SetUp();
        seed_record(kCurrentSprite, 6);
        probe =
            &stub(kCheckCollisionAtPosition, true, [this] { machine.poke8(kPreviousCollisionCheck, kind); });
        divide = &stub(kDivideSigned, true, [] {
            const int32_t a = static_cast<int32_t>(g_cpu.R[0]), b = static_cast<int32_t>(g_cpu.R[1]);
            g_cpu.R[0] = static_cast<uint32_t>(b == 0 ? 0 : a / b);
        });
        sweep_keeps(kind);
    }
    // Moves with the given facing bit state; returns the new x.
    uint32_t move(uint32_t entry, uint32_t bit, bool right, uint32_t k, uint32_t distance,
                  uint32_t x = 0x8000) {
        kind = k;
        machine.poke16(kCurrentSprite + kX, x);
        machine.poke16(kCurrentSprite + kY, 0x9234);
        machine.poke16(kCurrentSprite + kStatus, right ? (0x8001 | bit) : (0xFFFF & ~bit));
        set_args({distance});
        EXPECT_TRUE(call_routine(entry).returned);
        EXPECT_EQ(probe->calls.back().r[0], 0x9234u);
        EXPECT_EQ(probe->calls.back().r[1], x);
        return machine.peek16(kCurrentSprite + kX);
    }
};

// The model: the cut for the kind that rises in the direction of travel, on the signed distance.
uint32_t model(bool right, uint32_t kind, uint32_t distance, bool at_least_one) {
    const int32_t d = static_cast<int16_t>(distance & 0xFFFF);
    int32_t cut = d;
    if (kind == (right ? 5u : 4u)) cut = (2 * d) / 3;
    if (kind == (right ? 3u : 2u)) cut = (3 * d) / 4;
    uint32_t u = static_cast<uint32_t>(cut) & 0xFFFF;
    if (at_least_one && u == 0) u = 1;
    return u;
}

TEST_F(SlopeTest, BothMembersAgainstTheModel) {
    struct Member {
        uint32_t entry, bit;
        bool at_least_one;
    };
    const Member members[] = {{kMoveForwardOnSlopeDirection, kStatusFacingRight, false},
                              {kMoveForwardOnSlopeXFlip, kStatusXFlip, true}};
    for (const Member& m : members) {
        for (bool right : {true, false}) {
            for (uint32_t k : {0u, 2u, 3u, 4u, 5u, 16u, 17u}) {
                for (uint32_t d : {0u, 1u, 2u, 3u, 4u, 6u, 0xFFFAu, 0x10006u}) {
                    const uint32_t step = model(right, k, d, m.at_least_one);
                    const uint32_t expected = (right ? 0x8000 + step : 0x8000 - step) & 0xFFFF;
                    EXPECT_EQ(move(m.entry, m.bit, right, k, d), expected)
                        << std::hex << m.entry << std::dec << " right " << right << " kind " << k << " d "
                        << d;
                }
            }
        }
    }
}

TEST_F(SlopeTest, WorkedValuesAndWrap) {
    EXPECT_EQ(move(kMoveForwardOnSlopeDirection, kStatusFacingRight, true, 5, 4), 0x8002u);
    EXPECT_EQ(move(kMoveForwardOnSlopeDirection, kStatusFacingRight, true, 3, 4), 0x8003u);
    EXPECT_EQ(move(kMoveForwardOnSlopeDirection, kStatusFacingRight, true, 5, 0xFFFA), 0x7FFCu);
    EXPECT_EQ(move(kMoveForwardOnSlopeDirection, kStatusFacingRight, true, 3, 0xFFFA), 0x7FFCu);
    EXPECT_EQ(move(kMoveForwardOnSlopeDirection, kStatusFacingRight, false, 0, 8, 4), 0xFFFCu);
    EXPECT_EQ(move(kMoveForwardOnSlopeXFlip, kStatusXFlip, true, 5, 1), 0x8001u);
    EXPECT_EQ(move(kMoveForwardOnSlopeDirection, kStatusFacingRight, true, 5, 1), 0x8000u);
}

} // namespace
} // namespace tovaquarn::test::helpers
