// The environment effect triggers and the per-frame effect update, with the collision layer and
// the sounds stubbed.
#include "game/player_physics/physics_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kSlot0 = kRavikEnvironmentalEffects, kSlot1 = kRavikEnvironmentalEffects + 16;

class EnvironmentTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        landing = relocate(kLandingRecordWord, 0x03001C40, 32, "landing record");
        cart.word(kSurfaceUpMaskWord, 0x8000FFC0, "up mask");
        cart.word(kSurfaceDownMaskWord, 0x8000FF00, "down mask");
        ground = &stub(kPhyClipdataGetGroundEffect, true, [this] { g_cpu.R[0] = ground_effect; });
        liquid = &stub(kPhyClipdataCheckCurrentAffectingAtPosition, true, [this] {
            const uint32_t y = g_cpu.R[0];
            g_cpu.R[0] = 0x00050000u | (y == head_y   ? head_kind
                                        : y == top_y  ? top_kind
                                        : y == feet_y ? feet_kind
                                                      : previous_kind);
        });
        sounds = &stub(kPhySoundPlay);
        seed_pattern(kRavikEnvironmentalEffects, 32);
        machine.poke8(kSlot0 + 6, 0);
        machine.poke8(kSlot1 + 6, 0);
        machine.poke16(kRavikData + kRavikX, 0x8100);
        machine.poke16(kRavikData + kRavikY, feet_y);
        machine.poke16(kPreviousYPosition, 0x8000);
        machine.poke16(kRavikData + kRavikDirection, 0x10);
        machine.poke16(kRavikData + 38, static_cast<uint16_t>(-80));
        machine.poke16(kEffectYPosition, 0);
        machine.poke8(kRavikUnderwaterFlag, 0);
        machine.poke16(landing + 16, 0);
    }
    void trigger(uint32_t slot, uint32_t t) {
        set_args({slot, t});
        ASSERT_TRUE(call_routine(kRavikCheckSetNewEnvironmentEffect).returned);
    }
    uint32_t sound() { return sounds->calls.empty() ? 0 : sounds->calls.back().r[0]; }
    uint32_t landing = 0, ground_effect = 0;
    uint32_t feet_y = 0x8200, head_y = 0x8200 - 128, top_y = 0x8200 - 80 - 8;
    uint32_t feet_kind = 0, head_kind = 0, top_kind = 0, previous_kind = 0;
    StubRecord *ground = nullptr, *liquid = nullptr, *sounds = nullptr;
};

TEST_F(EnvironmentTest, GroundTriggers) {
    struct Case {
        uint32_t slot, trigger, g;
        uint8_t underwater;
        uint16_t record16;
        uint8_t kind; // 0xC5: nothing started
        uint32_t sound;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0, 1, 102},    {1, 0, 1, 0, 0, 1, 103},    {0, 0, 2, 0, 0, 3, 104},
        {1, 0, 3, 0, 0, 4, 105},    {0, 0, 4, 0, 0, 0xC5, 0},   {0, 0, 5, 0, 0, 0xC5, 0},
        {0, 1, 1, 0, 0, 12, 0},     {0, 1, 3, 0, 0, 13, 0},     {0, 1, 0, 0, 0, 0xC5, 0},
        {1, 2, 1, 0, 0, 8, 120},    {1, 2, 5, 0, 0, 9, 0},      {1, 2, 5, 1, 0, 9, 123},
        {1, 2, 2, 0, 0, 10, 121},   {1, 2, 3, 0, 0, 11, 122},   {1, 2, 4, 1, 1, 0xC5, 151},
        {1, 2, 0, 0, 1, 0xC5, 117}, {1, 2, 0, 0, 0, 0xC5, 116}, {0, 6, 1, 0, 0, 0xC5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.trigger << " " << c.g);
        const uint32_t slot = kRavikEnvironmentalEffects + 16 * c.slot;
        seed_pattern(slot, 16);
        machine.poke8(slot + 6, 0);
        machine.poke8(kRavikUnderwaterFlag, c.underwater);
        machine.poke16(landing + 16, c.record16);
        ground_effect = c.g;
        sounds->calls.clear();
        ground->calls.clear();
        trigger(c.slot, c.trigger);
        EXPECT_EQ(machine.peek8(slot), c.kind);
        EXPECT_EQ(sound(), c.sound);
        EXPECT_EQ(machine.peek8(slot + 1), 0xC5); // the frame timer carries over
        const bool started = c.kind != 0xC5;
        EXPECT_EQ(machine.peek8(slot + 6), started ? 1 : 0);
        EXPECT_EQ(machine.peek8(slot + 2), started ? 0 : 0xC5);
        if (c.trigger <= 2) {
            ASSERT_EQ(ground->calls.size(), 1u);
            EXPECT_EQ(ground->calls[0].r[0], feet_y + 1);
            EXPECT_EQ(ground->calls[0].r[1], c.trigger == 0 ? 0x8104u : 0x8100u);
            EXPECT_EQ(machine.peek16(slot + 8), started ? (c.trigger == 0 ? 0x8104 : 0x8100) : 0xC5C5);
            EXPECT_EQ(machine.peek16(slot + 10), started ? feet_y : 0xC5C5);
        } else {
            EXPECT_TRUE(ground->calls.empty());
        }
    }
}

TEST_F(EnvironmentTest, TwoRequestsBetweenPassesMoveTheEarlierStart) {
    ground_effect = 1;
    trigger(0, 1);
    ground_effect = 0;
    machine.poke16(kRavikData + kRavikX, 0x8180);
    machine.poke8(kSlot0 + 2, 7);
    trigger(0, 1);
    EXPECT_EQ(machine.peek8(kSlot0), 12);
    EXPECT_EQ(machine.peek8(kSlot0 + 6), 1);
    EXPECT_EQ(machine.peek16(kSlot0 + 8), 0x8180);
    EXPECT_EQ(machine.peek8(kSlot0 + 2), 0);
}

TEST_F(EnvironmentTest, SurfaceCrossing) {
    struct Case {
        uint16_t previous;
        uint32_t now, before;
        uint32_t trigger;
        uint16_t surface;
        uint8_t kind;
        uint16_t y;
    };
    const Case cases[] = {
        {0x8000, 1, 0, 3, 0, 5, 0x8200}, // moved down into the liquid: y AND the down mask
        {0x8000, 1, 1, 4, 0, 0xC5, 0xC5C5},
        {0x8300, 0, 1, 4, 0, 6, 0x8300 & 0xFFC0}, // moved up out of it: previous AND the up mask
        {0x8300, 1, 0, 3, 0, 0xC5, 0xC5C5},
        {0x8000, 1, 0, 3, 0x9999, 5, 0x9999}, // the surface y wins over the masked height
        {0x8200, 1, 0, 3, 0, 0xC5, 0xC5C5},   // not moved: both queries see the same point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.previous << " " << c.now << " " << c.before);
        seed_pattern(kSlot1, 16);
        machine.poke8(kSlot1 + 6, 0);
        machine.poke16(kPreviousYPosition, c.previous);
        machine.poke16(kEffectYPosition, c.surface);
        feet_kind = c.now;
        previous_kind = c.before;
        liquid->calls.clear();
        trigger(1, c.trigger);
        EXPECT_EQ(machine.peek8(kSlot1), c.kind);
        EXPECT_EQ(machine.peek16(kSlot1 + 10), c.y);
        ASSERT_EQ(liquid->calls.size(), 2u);
        EXPECT_EQ(liquid->calls[0].r[0], feet_y);
        EXPECT_EQ(liquid->calls[1].r[0], c.previous);
    }
}

TEST_F(EnvironmentTest, HeadEffect) {
    machine.poke8(kSlot0 + 4, 0x99);
    machine.poke8(kRavikData + kRavikStanding, 2);
    machine.poke8(kRavikData + kRavikPose, 4);
    trigger(1, 5);
    EXPECT_EQ(machine.peek8(kSlot1), 0xC5);
    EXPECT_EQ(machine.peek8(kSlot0 + 4), 0x99);
    EXPECT_TRUE(sounds->calls.empty());
    machine.poke8(kRavikData + kRavikPose, 38);
    machine.poke16(kRavikData + kRavikDirection, 0x20);
    trigger(1, 5);
    EXPECT_EQ(machine.peek8(kSlot1), 14);
    EXPECT_EQ(machine.peek8(kSlot0 + 4), 0);
    EXPECT_EQ(machine.peek16(kSlot1 + 8), 0x8100 - 12);
    EXPECT_EQ(machine.peek16(kSlot1 + 10), feet_y - 80 + 16);
    EXPECT_EQ(sound(), 147u);
}

// The update: animations in the cartridge, kinds 1, 5, 7 and 12 through their continuations.
class EffectUpdateTest : public EnvironmentTest {
  protected:
    static constexpr uint32_t kPointers = 0x08422000, kAnimations = 0x08423000;
    void SetUp() override {
        EnvironmentTest::SetUp();
        stub(kRavikCheckSetNewEnvironmentEffect, true,
             [this] { requests.push_back(g_cpu.R[0] * 10 + g_cpu.R[1]); });
        sweep_keeps(requests);
        for (uint32_t p = 0; p < kEffectPoseCount; ++p)
            cart.word(kEffectPoseTable + 4 * p, kEffectPoseNone | 1);
        cart.word(kEffectPoseTable + 0, kEffectPoseTrigger4 | 1); // pose 3
        cart.word(kEffectPoseTable + 4, kEffectPoseTrigger3 | 1); // pose 4
        const uint32_t bodies[14] = {0x08005868, 0x08005868, 0x08005878, 0x08005878, 0x08005888,
                                     0x080058C4, 0x08005900, 0x08005948, 0x08005958, 0x08005A32,
                                     0x08005968, 0x08005978, 0x080059AC, 0x08005A04};
        const uint32_t words[14] = {0x08005874, 0,          0x08005884, 0x08005884, 0x080058C0,
                                    0x080058FC, 0x08005944, 0x08005954, 0x08005964, 0,
                                    0x08005974, 0x080059A8, 0x080059E4, 0x08005A6C};
        cart.word(kEffectAnimationPointersWord, kPointers);
        cart.word(kPointers - 4, kAnimations + 0x800); // kind 0's "animation"
        for (uint32_t k = 0; k < 14; ++k) {
            cart.word(kEffectKindTable + 4 * k, bodies[k] | 1);
            // Each continuation's own animation: 2-frame durations, 5 frames, then the end.
            const uint32_t own = kAnimations + 0x100 * k;
            if (words[k] != 0) {
                cart.word(words[k], own);
                for (uint32_t f = 0; f < 6; ++f) {
                    cart.word(own + 8 * f, 0);
                    cart.byte(own + 8 * f + 4, static_cast<uint8_t>(f < 5 ? 2 : 0));
                }
            }
            // The drawn animation of the kind: distinct object data per frame.
            const uint32_t drawn = kAnimations + 0x1000 + 0x100 * k;
            cart.word(kPointers + 4 * k, drawn);
            for (uint32_t f = 0; f < 8; ++f)
                cart.word(drawn + 8 * f, 0x08500000 + 0x1000 * k + 0x10 * f);
        }
        for (uint32_t f = 0; f < 8; ++f)
            cart.word(kAnimations + 0x800 + 8 * f, 0x08600000 + 0x10 * f);
        for (uint32_t s : {kSlot0, kSlot1}) {
            machine.poke8(s + 0, 0);
            machine.poke8(s + 1, 0);
            machine.poke8(s + 2, 0);
        }
        machine.poke8(kSlot0 + 4, 0);
        machine.poke8(kRavikData + kRavikPose, 0);
    }
    void update() { ASSERT_TRUE(call_routine(kRavikUpdateEnvironmentEffect).returned); }
    std::vector<uint32_t> requests;
};

TEST_F(EffectUpdateTest, CrossingCheckByPose) {
    machine.poke8(kRavikData + kRavikPose, 3);
    machine.poke16(kPreviousYPosition, 0x8200);
    update();
    machine.poke8(kRavikData + kRavikPose, 4);
    machine.poke16(kPreviousYPosition, 0x8201);
    update();
    machine.poke8(kRavikData + kRavikPose, 5);
    update();
    EXPECT_EQ(requests, (std::vector<uint32_t>{14, 3}));
    EXPECT_EQ(machine.peek8(kSlot0 + 6), 0);
}

TEST_F(EffectUpdateTest, HeadTimerCountsTo220ThenRequestsAFreeSlot) {
    unwind_sweep = false;
    head_kind = 1;
    for (int f = 0; f < 220; ++f)
        update();
    EXPECT_EQ(machine.peek8(kSlot0 + 4), 220);
    EXPECT_TRUE(requests.empty());
    machine.poke8(kSlot0, 10); // slot 0 busy (a frame-only kind)
    update();
    EXPECT_EQ(requests, (std::vector<uint32_t>{15}));
    machine.poke8(kSlot1, 10);
    update();
    EXPECT_EQ(requests.size(), 1u);
    head_kind = 2;
    update();
    EXPECT_EQ(machine.peek8(kSlot0 + 4), 220);
}

TEST_F(EffectUpdateTest, SurfaceEffectAndPose62) {
    struct Case {
        uint32_t feet, top;
        uint8_t suit;
        uint8_t slot1_before;
        uint8_t kind;
    };
    const Case cases[] = {
        {2, 0, 0x00, 0, 7}, {2, 2, 0x00, 0, 0}, {2, 0, 0x20, 0, 0}, {2, 0, 0x80, 0, 0},
        {3, 0, 0xA0, 0, 7}, {3, 3, 0x00, 0, 0}, {1, 0, 0x00, 0, 0}, {2, 0, 0x00, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.feet << " " << c.top << " " << int(c.suit));
        feet_kind = c.feet;
        top_kind = c.top;
        machine.poke8(kEquipment + 12, c.suit);
        machine.poke8(kSlot1, c.slot1_before);
        machine.poke8(kSlot1 + 1, 0);
        machine.poke8(kSlot1 + 2, 0);
        machine.poke16(kSlot1 + 10, 0xC5C5);
        machine.poke16(kEffectYPosition, 0x8123);
        sounds->calls.clear();
        update();
        EXPECT_EQ(machine.peek8(kSlot1), c.kind);
        EXPECT_EQ(sounds->calls.size(), c.kind == 7 ? 1u : 0u);
        EXPECT_EQ(machine.peek16(kSlot1 + 10), c.slot1_before ? 0xC5C5 : 0x8123);
        if (c.kind == 7) {
            EXPECT_EQ(machine.peek16(kSlot1 + 8), 0x8100);
        }
    }
    machine.poke8(kRavikData + kRavikPose, 62);
    machine.poke8(kSlot0, 1);
    machine.poke8(kSlot1, 1);
    update();
    EXPECT_EQ(machine.peek8(kSlot0), 0);
    EXPECT_EQ(machine.peek8(kSlot1), 0);
    // Frame data still written, from the kind as step 5 reads it (0: the word before the table).
    EXPECT_EQ(machine.peek32(kSlot0 + 12), 0x08600000u);
}

TEST_F(EffectUpdateTest, AnimationAdvancesEndsAndChains) {
    unwind_sweep = false;
    // Kind 1: frames of 2 calls each, 5 frames, then the end.
    machine.poke8(kSlot0, 1);
    std::vector<uint32_t> indices;
    for (int f = 0; f < 12; ++f) {
        update();
        indices.push_back(machine.peek8(kSlot0 + 2));
    }
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 0}));
    EXPECT_EQ(machine.peek8(kSlot0), 0);
    // Kind 5 reaching frame 1 plays 118 once.
    machine.poke8(kSlot1, 5);
    machine.poke8(kSlot1 + 1, 1);
    machine.poke8(kSlot1 + 2, 0);
    update();
    EXPECT_EQ(sound(), 118u);
    EXPECT_EQ(machine.peek32(kSlot1 + 12), 0x08500000u + 0x1000 * 4 + 0x10);
    // Kind 12 in slot 0 reaching frame 3 asks for the skid effect in slot 1.
    machine.poke8(kSlot0, 12);
    machine.poke8(kSlot0 + 1, 1);
    machine.poke8(kSlot0 + 2, 2);
    update();
    EXPECT_EQ(requests, (std::vector<uint32_t>{11}));
    EXPECT_EQ(machine.peek8(kSlot0), 12);
}

TEST_F(EffectUpdateTest, EveryCallSiteUnwound) {
    // One frame that makes every call of the update: the crossing check, the head request, the
    // surface sound is skipped (slot 1 busy), the kind-5 sound and the kind-12 chain.
    machine.poke8(kRavikData + kRavikPose, 3);
    head_kind = 1;
    machine.poke8(kSlot0 + 4, 220);
    machine.poke8(kSlot0, 12);
    machine.poke8(kSlot0 + 1, 1);
    machine.poke8(kSlot0 + 2, 2);
    machine.poke8(kSlot1, 5);
    machine.poke8(kSlot1 + 1, 1);
    machine.poke8(kSlot1 + 2, 0);
    update();
    EXPECT_EQ(requests, (std::vector<uint32_t>{14, 11})); // slot 0 busy, slot 1 busy: no head request
    EXPECT_EQ(sound(), 118u);
    // Slot 1 free: the head request and the surface effect's sound.
    machine.poke8(kSlot1, 0);
    machine.poke8(kSlot0, 1);
    feet_kind = 3;
    requests.clear();
    update();
    EXPECT_EQ(requests, (std::vector<uint32_t>{14, 15}));
    EXPECT_EQ(machine.peek8(kSlot1), 7);
    EXPECT_EQ(sound(), 140u);
}

TEST_F(EffectUpdateTest, FrameOnlyKindKeepsItsIndexAndTheTimerWraps) {
    machine.poke8(kSlot0, 10);
    machine.poke8(kSlot0 + 1, 255);
    machine.poke8(kSlot0 + 2, 3);
    update();
    EXPECT_EQ(machine.peek8(kSlot0 + 1), 0);
    EXPECT_EQ(machine.peek8(kSlot0 + 2), 3);
    EXPECT_EQ(machine.peek32(kSlot0 + 12), 0x08500000u + 0x1000 * 9 + 0x30);
    EXPECT_EQ(machine.peek32(kSlot1 + 12), 0x08600000u); // kind 0: the word before the pointer table
}

} // namespace
} // namespace tovaquarn::test
