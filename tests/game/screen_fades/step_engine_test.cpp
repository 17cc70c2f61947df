// The fade step engine frame by frame for each variant and direction, and the blend-weight ramp.
#include <algorithm>

#include "fade_fixture.h"

namespace tovaquarn::test::screen_fades {
namespace {

class StepEngineTest : public FadeTest {
  protected:
    void SetUp() override {
        FadeTest::SetUp();
        all = &recording_stub(kFadePaletteAll);
        hud = &recording_stub(kFadePaletteSkipHud);
        ravik = &recording_stub(kFadePaletteSkipRavik);
        mixed = &recording_stub(kCopyBgPal3AndObjPal2ToPal1);
        plain = &recording_stub(kCopyEwramPal2ToEwramPal1);
    }

  public:
    StubRecord *all, *hud, *ravik, *mixed, *plain;

  protected:
    std::vector<StubCall> fades() {
        std::vector<StubCall> out;
        for (StubRecord* s : {all, hud, ravik})
            for (const StubCall& c : s->calls)
                out.push_back(c);
        std::sort(out.begin(), out.end(),
                  [](const StubCall& a, const StubCall& b) { return a.order < b.order; });
        return out;
    }
};

TEST_F(StepEngineTest, a_sequence_plays_its_levels_settles_and_ends_per_variant) {
    struct Case {
        uint8_t type;
        uint32_t direction, sequence;
        StubRecord* StepEngineTest::*fade;
        bool restores, blend;
        uint32_t clear_word; // the set-up's 16-bit location (0: none)
    } cases[] = {
        {1, 0, 0, &StepEngineTest::all, true, false, kAllClear},
        {1, 0x101, 2, &StepEngineTest::all, false, true, 0},
        {2, 1, 3, &StepEngineTest::all, false, true, 0},
        {3, 0, 1, &StepEngineTest::hud, true, false, kHudClear},
        {3, 5, 0, &StepEngineTest::hud, false, false, 0},
        {19, 0, 0, &StepEngineTest::ravik, false, false, 0},
        {19, 1, 2, &StepEngineTest::ravik, false, false, 0},
    };
    for (const Case& c : cases) {
        for (StubRecord* s : {all, hud, ravik, mixed, plain})
            s->calls.clear();
        set_record({c.type, 0x77, 0, 0x55, 0x00, 0xA7, 0x91, 0x92});
        machine.poke16(kAllClear, 0x8888);
        machine.poke16(kHudClear, 0x8888);
        machine.poke16(kBlendControl, 0x8888);
        machine.poke16(kBrightA, 0x8888);
        machine.poke16(kBrightB, 0x8888);
        const uint32_t count = kCounts[c.sequence & 0xFF];
        for (uint32_t call = 1; call <= count + 2; ++call) {
            set_args({c.direction, c.sequence | 0x300});
            const uint32_t result = call_routine(kUpdate).r(0);
            EXPECT_EQ(result, call == count + 2 ? 1u : 0u) << int(c.type) << " call " << call;
            EXPECT_EQ(field(kStepIndex), call == count + 2 ? 0 : std::min(call, count + 1)) << call;
            if (call == 1) {
                EXPECT_EQ(field(kFlags), 0xA0);
                if (c.clear_word) {
                    EXPECT_EQ(machine.peek16(c.clear_word), 0);
                }
                // bit 0 set during the sequence picks the mixed restore
                set_field(kFlags, 0xA1);
            }
        }
        const StubRecord& fade = *(this->*c.fade);
        ASSERT_EQ(fade.calls.size(), count) << int(c.type);
        EXPECT_EQ(fades().size(), count);
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(fade.calls[i].r[0], c.direction & 0xFF);
            EXPECT_EQ(fade.calls[i].r[1], level_of(c.sequence, i));
        }
        EXPECT_EQ(mixed->calls.size(), c.restores ? 1u : 0u) << int(c.type);
        EXPECT_TRUE(plain->calls.empty());
        EXPECT_EQ(field(kTransferRequest), c.restores ? 3 : 0);
        EXPECT_EQ(machine.peek16(kBlendControl), c.blend ? (c.type & 1 ? 0xBF : 0xFF) : 0x8888);
        EXPECT_EQ(machine.peek16(kBrightA), c.blend ? 16 : 0x8888);
        EXPECT_EQ(machine.peek16(kBrightB), c.blend ? 16 : 0x8888);
        if (!c.clear_word) {
            EXPECT_EQ(machine.peek16(kAllClear), 0x8888);
            EXPECT_EQ(machine.peek16(kHudClear), 0x8888);
        }
    }
}

TEST_F(StepEngineTest, plain_restore_index_past_the_count_and_types_without_a_step) {
    // Settle frame of a fade-in with flags bit 0 clear: both halves of the second buffer.
    set_record({1, 0, 3, 0, 0, 0xF0, 0, 0});
    set_args({0, 0});
    EXPECT_EQ(call_routine(kUpdate).r(0), 0u);
    EXPECT_EQ(plain->calls.size(), 1u);
    EXPECT_TRUE(mixed->calls.empty());
    EXPECT_EQ(field(kStepIndex), 4);
    // Index above a shorter sequence's count: ends at once.
    set_record({1, 0, 3, 0, 0, 0, 0, 0});
    set_args({1, 1});
    EXPECT_EQ(call_routine(kUpdate).r(0), 1u);
    EXPECT_EQ(field(kStepIndex), 0);
    EXPECT_TRUE(fades().empty());
    for (uint8_t type : {uint8_t{0}, uint8_t{21}, uint8_t{5}, uint8_t{20}}) {
        set_record({type, 0, 1, 0, 0, 0xFF, 0, 0});
        set_args({1, 0});
        EXPECT_EQ(call_routine(kUpdate).r(0), 0u) << int(type);
        EXPECT_EQ(field(kStepIndex), 1);
        EXPECT_EQ(field(kFlags), 0xFF);
    }
    EXPECT_TRUE(fades().empty());
}

TEST_F(StepEngineTest, gradients_move_the_weights_by_kind_and_mask) {
    struct Case {
        uint8_t counter;
        uint32_t mask;
        uint8_t kind;
        uint16_t eva, evb;
        uint16_t eva_after, evb_after;
        bool publishes;
    } cases[] = {
        {0x08, 7, 1, 5, 3, 4, 4, true},   {0x09, 7, 1, 5, 3, 5, 3, false},
        {0x0C, 3, 6, 0, 14, 0, 15, true}, {0x00, 0, 1, 0, 16, 0, 16, false},
        {0x00, 0, 2, 3, 16, 2, 16, true}, {0x00, 0, 9, 0, 0, 0, 0, false},
        {0x00, 0, 10, 2, 5, 1, 4, true},  {0x00, 0, 9, 0, 5, 0, 4, true},
        {0x00, 0, 9, 3, 0, 2, 0, true},   {0x00, 0, 7, 3, 3, 3, 3, false},
        {0x00, 0, 8, 3, 3, 3, 3, false},  {0x00, 0, 0, 3, 3, 3, 3, false},
        {0x00, 0, 11, 3, 3, 3, 3, false}, {0xFF, 0x100, 3, 1, 1, 0, 2, true},
    };
    for (const Case& c : cases) {
        machine.poke8(kFrameCounter, c.counter);
        machine.poke8(kBlendKind + 16, c.kind);
        machine.poke16(kEva, c.eva);
        machine.poke16(kEvb, c.evb);
        machine.poke16(kBldalpha, 0xC5C5);
        set_args({c.mask});
        call_routine(kGradients);
        EXPECT_EQ(machine.peek16(kEva), c.eva_after) << int(c.kind) << " " << c.eva << " " << c.evb;
        EXPECT_EQ(machine.peek16(kEvb), c.evb_after) << int(c.kind);
        EXPECT_EQ(machine.peek16(kBldalpha), c.publishes ? (c.evb_after << 8 | c.eva_after) : 0xC5C5)
            << int(c.kind);
    }
}

} // namespace
} // namespace tovaquarn::test::screen_fades
