// Animation-end tests against a naive model of the animation step: the test is true exactly when
// the next step (or one of the next two) wraps the list.
#include "helpers_fixture.h"

namespace tovaquarn::test::helpers {
namespace {

constexpr uint32_t kList = 0x08200000;

struct Member {
    uint32_t entry;
    uint32_t word;
    uint32_t game_address;
    uint32_t size;
    bool by_slot;
    bool sub;
    uint32_t ahead;
};
const Member kMembers[] = {
    {kHasCurrentAnimationEnded, 0x08011960, kCurrentSprite, 56, false, false, 1},
    {kHasCurrentAnimationNearlyEnded, 0x0801199C, kCurrentSprite, 56, false, false, 2},
    {kHasAnimationEnded, 0x080119E4, kSpriteData, 56 * 24, true, false, 1},
    {kHasAnimationNearlyEnded, 0x08011A30, kSpriteData, 56 * 24, true, false, 2},
    {kHasSubSprite1AnimationEnded, 0x08011A68, 0x03000784, 16, false, true, 1},
    {kHasSubSprite1AnimationNearlyEnded, 0x08011AA4, 0x03000784, 16, false, true, 2},
    {kHasSubSprite2AnimationEnded, 0x08011ADC, 0x03000794, 16, false, true, 1},
    {kHasSubSprite2AnimationNearlyEnded, 0x08011B18, 0x03000794, 16, false, true, 2},
};

class AnimationEndTest : public HelpersTest {
  protected:
    // Frame list of durations (the last 0 ends it); byte +0..3 of each entry distinct.
    void list(std::initializer_list<uint32_t> durations) {
        uint32_t i = 0;
        for (uint32_t d : durations) {
            cart.word(kList + 8 * i, 0x08300000 + i, "frame.data");
            cart.word(kList + 8 * i + 4, 0xA5A5A500 | d, "frame.duration");
            ++i;
        }
    }
    // Relocates the record, writes the state and runs the member; slot 5 for the slot members.
    uint32_t run(const Member& m, uint32_t frame, uint32_t counter) {
        const uint32_t base = relocate(m.word, m.game_address, m.size, "record");
        const uint32_t record = m.by_slot ? base + 5 * kSpriteRecordSize : base;
        seed_record(record, 7);
        machine.poke32(record + (m.sub ? 0u : uint32_t{kAnimation}), kList);
        machine.poke16(record + (m.sub ? 4u : uint32_t{kAnimationFrame}), frame);
        machine.poke8(record + (m.sub ? 6u : uint32_t{kAnimationCounter}), counter);
        set_args({m.by_slot ? 0x105u : 0xDEADBEEFu});
        return call_routine(m.entry).r(0);
    }
};

TEST_F(AnimationEndTest, EveryMemberAgainstTheModelOnALastFrameOfFive) {
    list({3, 5, 0});
    for (const Member& m : kMembers) {
        for (uint32_t counter : {0u, 3u, 4u, 5u, 6u, 253u, 254u, 255u}) {
            const uint32_t limit = (counter + m.ahead) & 0xFF;
            const uint32_t expected = 5 < limit ? 1 : 0;
            EXPECT_EQ(run(m, 1, counter), expected) << std::hex << m.entry << " counter " << counter;
        }
        EXPECT_EQ(run(m, 0, 200), 0u) << "not the last frame";
    }
}

TEST_F(AnimationEndTest, LastFrameOfOneAndIndexWrap) {
    list({1, 0});
    EXPECT_EQ(run(kMembers[0], 0, 1), 1u);
    EXPECT_EQ(run(kMembers[1], 0, 1), 1u);
    EXPECT_EQ(run(kMembers[0], 0, 0), 0u);
    EXPECT_EQ(run(kMembers[1], 0, 0), 1u);
}

} // namespace
} // namespace tovaquarn::test::helpers
