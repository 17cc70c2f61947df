// The lighting predicates against a model written from the rules: every background-0 kind and
// story event chooses at most one predicate, whose result lands in bit 8 of the mask, and only the
// dim, elevator and meltdown predicates store their effect numbers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kDimTest = 0x02031100, kDimEffect = 0x02031101, kElevatorTest = 0x02031102,
                   kElevatorEffect = 0x02031103, kMeltdownEffect = 0x02031104;
constexpr uint32_t kDimTable = 0x08321000;
constexpr uint32_t kMask = 0x0000FEFF & 0xBEFF; // bit 8 clear, other display bits partly kept
constexpr uint8_t kUnwritten = 0xC5;

// The dim-room table: {event, flag}.
constexpr std::array<std::array<uint8_t, 2>, 4> kTable = {{{10, 1}, {40, 0}, {40, 1}, {90, 0}}};

struct Inputs {
    uint8_t kind, event, pose, dim_test, elevator_test;
};
struct Outcome {
    uint32_t result;
    uint8_t dim_effect, elevator_effect, meltdown_effect;
};

// The rules, written apart from the routines.
Outcome model(const Inputs& in) {
    Outcome out{0, kUnwritten, kUnwritten, kUnwritten};
    uint32_t p = 0;
    switch (in.kind) {
    case 18:
        if (in.event == 8 && in.dim_test == 32) {
            out.dim_effect = 19;
            p = 1;
        } else {
            p = kTable[3][1];
            for (const auto& e : kTable)
                if (e[0] > in.event) {
                    p = e[1] ^ 1;
                    break;
                }
        }
        break;
    case 19:
        if (in.event < 13 || in.event > 61)
            p = 1;
        else if (in.event == 13 && in.pose == 23 && in.elevator_test == 1) {
            out.elevator_effect = 9;
            p = 1;
        }
        break;
    case 72:
        if (in.event >= 58 && in.event <= 60) {
            out.meltdown_effect = 6;
            p = 1;
        }
        break;
    case 69:
        p = in.event <= 13;
        break;
    default:
        return out;
    }
    out.result = (p << 8 | kMask) & 0xFFFF;
    return out;
}

class LightingTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        cart.word(0x08062CF4, kMask);
        cart.word(0x08062D1C, kDimTest);
        cart.word(0x08062D20, kDimEffect);
        cart.word(0x08062D3C, kDimTable);
        cart.word(0x08062DA8, kElevatorTest);
        cart.word(0x08062DAC, kElevatorEffect);
        cart.word(0x08062DD4, kMeltdownEffect);
        for (uint32_t i = 0; i < 4; ++i) {
            cart.byte(kDimTable + 2 * i, kTable[i][0]);
            cart.byte(kDimTable + 2 * i + 1, kTable[i][1]);
        }
    }
    Outcome run(const Inputs& in) {
        machine.poke8(kCurrentRoomEntry + 1, in.kind);
        machine.poke8(kEventCounter, in.event);
        machine.poke8(kRavikData + 1, in.pose);
        machine.poke8(kDimTest, in.dim_test);
        machine.poke8(kElevatorTest, in.elevator_test);
        seed_pattern(kDimEffect, 1);
        seed_pattern(kElevatorEffect, 1);
        seed_pattern(kMeltdownEffect, 1);
        set_args({0xDEADBEEF});
        const CallResult r = call_routine(kRoomEffectCheckLightingConditions);
        EXPECT_TRUE(r.returned);
        return {r.r(0), machine.peek8(kDimEffect), machine.peek8(kElevatorEffect),
                machine.peek8(kMeltdownEffect)};
    }
};

TEST_F(LightingTest, EveryKindAndEventAgreesWithTheRules) {
    const uint8_t kinds[] = {18, 19, 20, 68, 69, 72, 0, 0x92};
    const uint8_t events[] = {0,  7,  8,  9,  10, 12, 13, 14, 39, 40, 41,
                              57, 58, 59, 60, 61, 62, 89, 90, 91, 255};
    const std::array<uint8_t, 3> tests[] = {{23, 32, 1}, {22, 31, 1}, {23, 32, 0}};
    unwind_sweep = false; // the sweep of every call runs in the focused tests below
    for (uint8_t kind : kinds)
        for (uint8_t event : events)
            for (const auto& t : tests) {
                const Inputs in{kind, event, t[0], t[1], t[2]};
                SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " event " << int(event) << " pose "
                                                << int(t[0]) << " tests " << int(t[1]) << "/" << int(t[2]));
                const Outcome want = model(in), got = run(in);
                EXPECT_EQ(got.result, want.result);
                EXPECT_EQ(got.dim_effect, want.dim_effect);
                EXPECT_EQ(got.elevator_effect, want.elevator_effect);
                EXPECT_EQ(got.meltdown_effect, want.meltdown_effect);
            }
}

TEST_F(LightingTest, EdgeCasesWithTheSweep) {
    struct Case {
        Inputs in;
        uint32_t p;
    };
    const Case cases[] = {
        {{69, 13, 0, 0, 0}, 1},
        {{69, 14, 0, 0, 0}, 0},
        {{19, 12, 0, 0, 0}, 1},
        {{19, 62, 0, 0, 0}, 1},
        {{19, 61, 23, 0, 1}, 0},
        {{19, 13, 23, 0, 1}, 1},
        {{19, 13, 22, 0, 1}, 0},
        {{72, 57, 0, 0, 0}, 0},
        // An entry whose event equals the counter does not stop the walk (40, 40, then 90: flag 0 XOR 1).
        {{72, 60, 0, 0, 0}, 1},
        {{18, 8, 0, 32, 0}, 1},
        {{18, 40, 0, 0, 0}, 1},
        {{18, 95, 0, 0, 0}, 0},
        {{18, 9, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.in.kind) << " event " << int(c.in.event));
        const Outcome got = run(c.in);
        EXPECT_EQ(got.result, (c.p << 8 | kMask) & 0xFFFF);
        EXPECT_EQ(got.result, model(c.in).result);
    }
    // Kinds without lighting return 0 and run no predicate.
    StubRecord& dark = stub(kRoomEffectCheckRoomIsDark);
    EXPECT_EQ(run({20, 5, 0, 0, 0}).result, 0u);
    EXPECT_TRUE(dark.calls.empty());
}

} // namespace
} // namespace tovaquarn::test
