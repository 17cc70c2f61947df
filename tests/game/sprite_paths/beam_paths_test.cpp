// The eye-core beam paths against a model written here: the beam over speeds, directions and
// facing; the beam part and the wave part over directions, part numbers, facing and phases,
// through case tables placed in the cartridge (codes 1 and 5 naming the level body and the
// return); the wave part's double-precision calls stubbed with a chain the model follows.
#include <gtest/gtest.h>

#include <vector>

#include "game/sprite_paths/sprite_paths.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sprite_paths {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sprite_paths;

constexpr uint32_t kCurrentSprite = 0x030006BC;
constexpr uint32_t kBeamTable = 0x08012AB0, kWaveTable = 0x08012BC0;
constexpr uint32_t kWaveSteps = 0x08364000;
constexpr uint16_t kWaveStepValues[] = {0, 3, 0x8005, 7, 0x0102, 9, 0xFFFF, 2};
constexpr uint32_t kFactorLow = 0x00003333, kFactorHigh = 0x3FE80000;

enum Body { kUpForward, kDownForward, kUp, kLevel, kNone };
// What the placed case tables send codes 1 to 5 to.
constexpr Body kCaseBodies[] = {kLevel, kUpForward, kDownForward, kUp, kNone};

struct Pos {
    uint16_t y, x;
};

Pos model_beam(Pos p, uint32_t speed, uint32_t direction, bool flipped) {
    const int v = speed & 0xFF, d = (3 * v) >> 2, f = flipped ? 1 : -1;
    switch (direction) {
    case 3: return {static_cast<uint16_t>(p.y + d), static_cast<uint16_t>(p.x + f * d)};
    case 2: return {static_cast<uint16_t>(p.y - d), static_cast<uint16_t>(p.x + f * d)};
    case 4: return {static_cast<uint16_t>(p.y - v), p.x};
    case 5: return {static_cast<uint16_t>(p.y + v), p.x};
    default: return {p.y, static_cast<uint16_t>(p.x + f * v)};
    }
}

Pos model_part(Pos p, uint32_t direction, bool flipped, bool first, int d, int s) {
    const Body body = direction == 0 || direction > 5 ? kLevel : kCaseBodies[direction - 1];
    int dy = 0, dx = 0;
    switch (body) {
    case kUpForward: dy = first ? -d : d; dx = (flipped == first) ? -d : d; break;
    case kDownForward: dy = first ? -d : d; dx = (flipped == first) ? d : -d; break;
    case kUp: dx = first ? -s : s; break;
    case kLevel: dy = first ? -s : s; break;
    case kNone: break;
    }
    return {static_cast<uint16_t>(p.y + dy), static_cast<uint16_t>(p.x + dx)};
}

class BeamPathTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sprite_paths_routines());
        beam = relocate(0x08012A0C, kCurrentSprite, 56, "current sprite (beam)");
        part = relocate(0x08012AA8, kCurrentSprite, 56, "current sprite (part)");
        wave = relocate(0x08012B90, kCurrentSprite, 56, "current sprite (wave)");
        const uint32_t beam_bodies[] = {0x08012B3D, 0x08012AE9, 0x08012AC5, 0x08012B27, 0x08012B4F};
        const uint32_t wave_bodies[] = {0x08012C43, 0x08012BF5, 0x08012BD5, 0x08012C2F, 0x08012C53};
        cart.word(0x08012AAC, kBeamTable);
        cart.word(0x08012BBC, kWaveTable);
        for (uint32_t i = 0; i < 5; ++i) {
            cart.word(kBeamTable + 4 * i, beam_bodies[i]);
            cart.word(kWaveTable + 4 * i, wave_bodies[i]);
        }
        cart.word(0x08012B94, kWaveSteps);
        for (uint32_t i = 0; i < 8; ++i) cart.half(kWaveSteps + 2 * i, kWaveStepValues[i]);
        cart.word(0x08012B98, kFactorLow);
        cart.word(0x08012B9C, kFactorHigh);
        to_double = &stub(kIntToDouble, true, [] {
            g_cpu.R[0] += 0x11110000;
            g_cpu.R[1] = 0x22222222;
        });
        multiply = &stub(kDoubleMultiply, true, [] {
            g_cpu.R[0] += g_cpu.R[2];
            g_cpu.R[1] = g_cpu.R[3];
        });
        to_unsigned = &stub(kDoubleToUnsigned, true, [] { g_cpu.R[0] = ((g_cpu.R[0] & 0xFFFF) * 2) | 0xABCD0000; });
    }
    // The straight step the stub chain gives for a table entry.
    static int wave_straight(uint16_t w) { return ((w + kFactorLow) & 0xFFFF) * 2 & 0xFFFF; }

    void put(uint32_t sprite, Pos p, bool flipped, uint8_t direction, uint8_t part_number, uint8_t phase) {
        for (uint32_t i = 0; i < 56; ++i) machine.poke8(sprite + i, static_cast<uint8_t>(0x80 | (i * 7)));
        machine.poke16(sprite + kStatus, static_cast<uint16_t>(flipped ? 0xFFFF : 0xFFBF));
        machine.poke16(sprite + kY, p.y);
        machine.poke16(sprite + kX, p.x);
        machine.poke8(sprite + kDirection, direction);
        machine.poke8(sprite + kPartNumber, part_number);
        machine.poke8(sprite + kWavePhase, phase);
    }
    Pos at(uint32_t sprite) { return {machine.peek16(sprite + kY), machine.peek16(sprite + kX)}; }

    uint32_t beam = 0, part = 0, wave = 0;
    StubRecord *to_double = nullptr, *multiply = nullptr, *to_unsigned = nullptr;
};

const uint8_t kDirections[] = {0, 1, 2, 3, 4, 5, 6, 0x80, 0xFF};
const Pos kPositions[] = {{0x8123, 0x8456}, {2, 0xFFFE}};

TEST_F(BeamPathTest, BeamMovesAlongItsPath) {
    for (uint32_t speed : {0u, 1u, 2u, 4u, 255u, 0x105u, 0xFFFFFF80u})
        for (uint8_t direction : kDirections)
            for (bool flipped : {false, true})
                for (Pos p : kPositions) {
                    SCOPED_TRACE(testing::Message() << speed << " " << int(direction) << " " << flipped);
                    put(beam, p, flipped, direction, 1, 0);
                    set_args({speed});
                    call_routine(kSpriteUtilMoveEyeCoreQBeam);
                    const Pos e = model_beam(p, speed, direction, flipped);
                    EXPECT_EQ(at(beam).y, e.y);
                    EXPECT_EQ(at(beam).x, e.x);
                }
}

TEST_F(BeamPathTest, BeamPartSpreadsAcrossThePath) {
    for (uint8_t direction : kDirections)
        for (uint8_t number : {0, 1, 2, 3, 0x81})
            for (bool flipped : {false, true}) {
                SCOPED_TRACE(testing::Message() << int(direction) << " " << int(number) << " " << flipped);
                const Pos p = kPositions[number & 1];
                put(part, p, flipped, direction, number, 0xFF);
                call_routine(kSpriteUtilMoveEyeCoreQBeamPart);
                const Pos e = model_part(p, direction, flipped, number == 1, 4, 5);
                EXPECT_EQ(at(part).y, e.y);
                EXPECT_EQ(at(part).x, e.x);
            }
}

TEST_F(BeamPathTest, WavePartSwingsWithItsPhase) {
    for (uint8_t phase : {0, 3, 4, 6, 7, 8, 12, 0xFB})
        for (uint8_t direction : kDirections)
            for (uint8_t number : {0, 1, 2, 3})
                for (bool flipped : {false, true}) {
                    SCOPED_TRACE(testing::Message() << int(phase) << " " << int(direction) << " " << int(number) << " "
                                                    << flipped);
                    unwind_sweep = direction == 2 || direction == 0;
                    const Pos p = kPositions[number & 1];
                    put(wave, p, flipped, direction, number, phase);
                    const size_t calls = multiply->calls.size();
                    call_routine(kSpriteUtilMoveEyeCoreQWaveBeamPart);
                    const uint16_t w = kWaveStepValues[phase & 7];
                    uint8_t effective = number;
                    if ((phase & 7) >= 4 && (number == 1 || number == 2)) effective = number == 1 ? 2 : 1;
                    const Pos e = model_part(p, direction, flipped, effective == 1, w, wave_straight(w));
                    EXPECT_EQ(at(wave).y, e.y);
                    EXPECT_EQ(at(wave).x, e.x);
                    ASSERT_EQ(multiply->calls.size(), calls + 1);
                    EXPECT_EQ(multiply->calls.back().r[2], kFactorLow);
                    EXPECT_EQ(multiply->calls.back().r[3], kFactorHigh);
                    EXPECT_EQ(to_double->calls.back().r[0], w);
                }
    EXPECT_LT(to_double->calls.back().order, multiply->calls.back().order);
    EXPECT_LT(multiply->calls.back().order, to_unsigned->calls.back().order);
}

TEST_F(BeamPathTest, ACaseEntryOutsideTheBodiesContinuesThereThroughDispatch) {
    // Code 1's entry names code that this routine does not hold: the guest continues there, with
    // the caller's return address still in lr.
    cart.word(kBeamTable, 0x08012B11);
    auto& elsewhere = stub(0x08012B10);
    put(part, {0x8123, 0x8456}, true, 1, 1, 0);
    call_routine(kSpriteUtilMoveEyeCoreQBeamPart);
    ASSERT_EQ(elsewhere.calls.size(), 1u);
    EXPECT_EQ(elsewhere.calls[0].lr, kHarnessReturn | 1);
    EXPECT_EQ(at(part).y, 0x8123);
    EXPECT_EQ(at(part).x, 0x8456);
}

} // namespace
} // namespace tovaquarn::test::sprite_paths
