// The palette stage: precedence of the dying fade, the flashes, the glow, the pose palettes, speed
// boost, beam charge and the suit, with the length of the transfer.
#include "game/player_graphics/graphics_fixture.h"

namespace tovaquarn::test {
namespace {

using Calls = std::vector<std::array<uint32_t, 3>>; // (source, first colour, count) of each palette call

uint32_t v(uint32_t index) {
    return graphics_value(index);
}
uint32_t suit(uint32_t rank_row) { // row of the suit palette: 0 none, 1 0x10, 2 0x20, 3 0x80
    return v(kWSuitRow0) + 32 * rank_row;
}
Calls both(uint32_t source) {
    return {{source, 0, 16}, {source, 16, 16}};
}
Calls rows(uint32_t row0, uint32_t row1) {
    return {{row0, 0, 16}, {row1, 16, 16}};
}

struct State {
    uint8_t pose = 0, flash = 0, counter = 0, glow = 0, hazard = 0, boost = 0, spark = 0, charge = 0;
    uint8_t suit = 0, beams = 0, frame = 1, effect_frame = 1, pose_counter = 0;
};

class PaletteTest : public GraphicsTest {
  protected:
    Calls run(const State& s, uint16_t& length) {
        machine.poke8(kRavik + kRavikPose, s.pose);
        machine.poke8(kRavik + kRavikFlashTimer, s.flash);
        machine.poke8(kFrameCounter, s.counter);
        machine.poke8(kTimers + kTimersGlow, s.glow);
        machine.poke8(kTimers + kTimersHazard, s.hazard);
        machine.poke8(kRavik + kRavikSpeedBoost, s.boost);
        machine.poke8(kSpark + kSparkCountdown, s.spark);
        machine.poke8(kRavik + kRavikCharge, s.charge);
        machine.poke8(kEquip + kEquipmentSuit, s.suit);
        machine.poke8(kEquip + kEquipmentBeams, s.beams);
        machine.poke8(kRavik + kRavikFrame, s.frame);
        machine.poke8(kAnimInfo + kAnimFrame, s.effect_frame);
        machine.poke8(kRavik + kRavikPoseCounter, s.pose_counter);
        StubRecord& writer = stub(kGfxRavikSetPalette);
        set_args({0});
        EXPECT_TRUE(call_routine(kRavikUpdateGraphics).returned);
        length = machine.peek16(kPaletteLength);
        Calls calls;
        for (const StubCall& c : writer.calls) {
            EXPECT_EQ(c.r[3], 0u);
            calls.push_back({c.r[0], c.r[1], c.r[2]});
        }
        return calls;
    }
};

TEST_F(PaletteTest, Precedence) {
    struct Case {
        const char* name;
        State state;
        uint16_t length;
        Calls calls;
    };
    // The timers count down before the palette stage reads them: a flash timer of 2 reads 1.
    const Case cases[] = {
        {"dying comes first",
         {.pose = 62, .flash = 9, .glow = 9, .boost = 1, .effect_frame = 1},
         64,
         rows(v(kWDyingRow0), v(kWDyingFade))},
        {"flash on counter 4", {.flash = 9, .counter = 4}, 64, both(v(kWFlash))},
        {"flash on counter 9", {.flash = 9, .counter = 9}, 64, both(v(kWFlash))},
        {"no flash on counter 6", {.flash = 9, .counter = 6}, 64, rows(suit(0), v(kWDefaultRow1))},
        {"glow 48 (47 after the count)", {.glow = 48}, 64, both(v(kWGlow) + 32 * 0)},
        {"glow 47 (46)", {.glow = 47}, 64, both(v(kWGlow) + 32 * 1)},
        {"glow 2 (1)", {.glow = 2}, 64, both(v(kWGlow) + 32 * 23)},
        {"hazard 1", {.hazard = 1}, 64, both(v(kWFlash))},
        {"hazard 4", {.hazard = 4}, 64, both(v(kWFlash))},
        {"hazard 5", {.hazard = 5}, 64, rows(suit(0), v(kWDefaultRow1))},
        {"vortex k 4", {.pose = 30, .frame = 4}, 64, rows(suit(0), v(kWVortexRow1))},
        {"vortex k 5", {.pose = 30, .frame = 5}, 64, rows(v(kWVortexFixed), v(kWVortexRow1))},
        {"vortex k 7", {.pose = kSharesGroup30, .frame = 7}, 64, rows(v(kWVortexFixed), v(kWVortexRow1))},
        {"vortex k 8", {.pose = 30, .frame = 8}, 64, rows(v(kWVortexRows) + 32, v(kWVortexRow1))},
        {"vortex k 12", {.pose = 30, .frame = 12}, 64, rows(v(kWVortexRows) + 32, v(kWVortexRow1))},
        {"vortex k 13", {.pose = 30, .frame = 13}, 64, rows(v(kWVortexRows), v(kWVortexRow1))},
        {"frozen", {.pose = 48, .boost = 1}, 64, {{v(kWFrozen), 0, 32}}},
        {"pose 53 suit 0x30",
         {.pose = 53, .suit = 0x30, .frame = 5},
         32,
         {{v(kWPose53Palettes + 1) + 32 * 2, 0, 16}}},
        {"pose 53 suit 0x90",
         {.pose = 53, .suit = 0x90, .frame = 7},
         32,
         {{v(kWPose53Palettes + 0) + 32 * 3, 0, 16}}},
        {"pose 53 no suit", {.pose = 53, .frame = 9}, 32, {{v(kWPose53Palettes + 3) + 32 * 0, 0, 16}}},
        {"loading suit 0x10",
         {.pose = 61, .suit = 0x10, .frame = 3},
         64,
         rows(v(kWLoadingTables + 2) + 0x400 + 0x20 * 3, v(kWLoadingRow1))},
        {"speed boost phase 0", {.counter = 7, .boost = 1, .charge = 70}, 64, both(v(kWSpeedBoost0))},
        {"spark phase 1", {.counter = 8, .spark = 3}, 64, both(v(kWSpeedBoost1))},
        {"charge 64 suit 0x10 beams 0x05",
         {.charge = 64, .suit = 0x10, .beams = 0x05},
         64,
         both(v(kWChargePalettes + 3) + 32 * (4 + 0))},
        {"charge 79 suit 0x80", {.charge = 79, .suit = 0x80}, 64, both(v(kWChargePalettes + 0) + 32 * 15)},
        {"charge 70 suit 0x20 ice",
         {.charge = 70, .suit = 0x20, .beams = 0x1F},
         64,
         both(v(kWChargePalettes + 5) + 32 * (8 + 1))},
        {"charge 68 charge beam", {.charge = 68, .beams = 0x01}, 64, both(v(kWChargePalettes + 1) + 32 * 1)},
        {"charge 63: plain", {.charge = 63, .suit = 0x20}, 64, rows(suit(2), v(kWDefaultRow1))},
        {"suit 0x30", {.suit = 0x30}, 64, rows(suit(2), v(kWDefaultRow1))},
        {"suit 0x90", {.suit = 0x90}, 64, rows(suit(3), v(kWDefaultRow1))},
        {"suit 0x10", {.suit = 0x10}, 64, rows(suit(1), v(kWDefaultRow1))},
        {"pose 52 both rows from the suit", {.pose = 52, .suit = 0x10}, 64, rows(suit(1), suit(1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t length = 0;
        const Calls calls = run(c.state, length);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(PaletteTest, DyingFadeCounterAndVariables) {
    struct Case {
        uint8_t effect_frame, counter_before, counter_after;
        uint32_t fade_row;
        bool variables;
    };
    for (const Case c : {Case{4, 30, 30, 0, false}, Case{5, 0, 1, 0, false}, Case{5, 7, 8, 2, false},
                         Case{5, 59, 60, 15, false}, Case{5, 79, 80, 15, false}, Case{6, 80, 80, 15, true},
                         Case{6, 200, 200, 15, true}}) {
        SCOPED_TRACE(std::to_string(c.effect_frame) + "/" + std::to_string(c.counter_before));
        machine.poke16(kDyingVar1, 0xC5C5);
        machine.poke16(kDyingVar2, 0xC5C5);
        uint16_t length = 0;
        const Calls calls =
            run({.pose = 62, .effect_frame = c.effect_frame, .pose_counter = c.counter_before}, length);
        EXPECT_EQ(calls, rows(v(kWDyingRow0), v(kWDyingFade) + 32 * c.fade_row));
        EXPECT_EQ(machine.peek8(kRavik + kRavikPoseCounter), c.counter_after);
        EXPECT_EQ(machine.peek16(kDyingVar1), c.variables ? 8 : 0xC5C5);
        EXPECT_EQ(machine.peek16(kDyingVar2), c.variables ? 0 : 0xC5C5);
    }
}

TEST_F(PaletteTest, PoseFiftyThreeLeavesRowOneAndTheLengthComesFirst) {
    uint16_t length = 0;
    const size_t from = machine.log.size();
    run({.pose = 53}, length);
    // The length is stored before the palette writer runs.
    StubRecord& writer = stub(kGfxRavikSetPalette);
    set_args({0});
    machine.poke16(kPaletteLength, 0);
    ASSERT_TRUE(call_routine(kRavikUpdateGraphics).returned);
    ASSERT_EQ(writer.calls.size(), 1u);
    EXPECT_EQ(machine.peek16(kPaletteLength), 32);
    bool length_before_call = false;
    for (size_t i = from; i < writer.calls[0].log_position; ++i)
        if (machine.log[i].write && machine.log[i].value == 32 && machine.log[i].width == 2)
            length_before_call = true;
    EXPECT_TRUE(length_before_call);
}

} // namespace
} // namespace tovaquarn::test
