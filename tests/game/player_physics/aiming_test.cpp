// Arm-cannon aiming, against a naive model of each routine's rows written out as plain ifs.
#include "game/player_physics/physics_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kDiagonalMask = 0x0300; // two bits: either held counts
constexpr uint16_t kUp = 0x40, kDown = 0x80;

struct Aim {
    int aim, state, hold; // -1: not written
};

Aim standing(bool diag, bool up, bool down, bool, int state, int) {
    if (diag && down) return {3, 2, -1};
    if (diag && (state == 0 || up)) return {2, 1, -1};
    if (diag) return {-1, -1, -1};
    if (up) return {4, 0, -1};
    return {1, 0, -1};
}
Aim mid_air(bool diag, bool up, bool down, bool toward, int state, int) {
    if (diag && down) return {3, 2, -1};
    if (diag && (state == 0 || up)) return {2, 1, -1};
    if (diag) return {-1, -1, -1};
    if (up) return {toward ? 2 : 4, 0, -1};
    if (down) return {toward ? 3 : 5, 0, -1};
    if (state != 0 || toward) return {1, 0, -1};
    return {-1, 0, -1};
}
Aim running(bool diag, bool up, bool down, bool, int state, int hold) {
    if (diag && down) return {3, 2, 0};
    if (diag && (state == 0 || up)) return {2, 1, 0};
    if (diag) return {-1, -1, 0};
    if (up) return {2, 0, 0};
    if (down) return {3, 0, 0};
    if (hold != 0) return {-1, 0, -1};
    return {1, 0, -1};
}
Aim ladder(bool diag, bool, bool down, bool toward, int, int) {
    if (diag) return {3, 2, -1};
    if (down) return {toward ? 3 : 5, 0, -1};
    return {1, 0, -1};
}

class AimingTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        machine.poke16(kButtonAssignments, 0x0001);
        machine.poke16(kButtonAssignments + 2, kDiagonalMask);
        machine.poke16(kButtonAssignments + 4, 0x0002);
    }
};

TEST_F(AimingTest, EveryRoutineMatchesItsModelOverAllInputs) {
    unwind_sweep = false; // leaf routines: they call nothing
    struct Routine {
        uint32_t entry;
        Aim (*model)(bool, bool, bool, bool, int, int);
    };
    const Routine routines[] = {{kRavikAimCannonStanding, standing},
                                {kRavikAimCannonMidAir, mid_air},
                                {kRavikAimCannonRunning, running},
                                {kRavikAimCannonHorizontalLadder, ladder}};
    for (const Routine& r : routines)
        for (uint32_t bits = 0; bits < 64; ++bits) {
            const bool diag = bits & 1, up = bits & 2, down = bits & 4, toward = bits & 8;
            const int state = (bits & 16) ? 2 : 0;
            const int hold = (bits & 32) ? 0x82 : 0;
            const uint16_t facing = (bits & 3) == 1 ? 0x20 : 0x10;
            const uint16_t other = facing == 0x10 ? 0x20 : 0x10;
            const uint16_t held =
                static_cast<uint16_t>((diag ? ((bits & 8) ? 0x0200 : 0x0100) : 0) | (up ? kUp : 0) |
                                      (down ? kDown : 0) | (toward ? facing : other) | 0x0001);
            machine.poke16(kButtonInput, held);
            machine.poke16(kRavikData + kRavikDirection, facing);
            machine.poke8(kRavikData + kRavikAim, 0xC7);
            machine.poke8(kRavikData + kRavikDiagonal, static_cast<uint8_t>(state));
            machine.poke8(kRavikData + kRavikAimHold, static_cast<uint8_t>(hold));
            ASSERT_TRUE(call_routine(r.entry).returned);
            const Aim m = r.model(diag, up, down, toward, state, hold);
            SCOPED_TRACE(testing::Message() << std::hex << r.entry << " bits " << bits);
            EXPECT_EQ(machine.peek8(kRavikData + kRavikAim), m.aim < 0 ? 0xC7 : m.aim);
            EXPECT_EQ(machine.peek8(kRavikData + kRavikDiagonal), m.state < 0 ? state : m.state);
            EXPECT_EQ(machine.peek8(kRavikData + kRavikAimHold), m.hold < 0 ? hold : m.hold);
        }
}

TEST_F(AimingTest, NamedCases) {
    // Standing, button on two frames, DOWN only on the first: diagonally down both frames.
    machine.poke8(kRavikData + kRavikDiagonal, 0);
    machine.poke16(kButtonInput, 0x0100 | kDown);
    ASSERT_TRUE(call_routine(kRavikAimCannonStanding).returned);
    machine.poke16(kButtonInput, 0x0100);
    ASSERT_TRUE(call_routine(kRavikAimCannonStanding).returned);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikAim), 3);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikDiagonal), 2);
    // Mid-air, the button released with nothing held: forward again.
    machine.poke16(kButtonInput, 0);
    ASSERT_TRUE(call_routine(kRavikAimCannonMidAir).returned);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikAim), 1);
    // Running, aim-hold 2, nothing held: the aim stays; UP next frame: 2 and the count 0.
    machine.poke8(kRavikData + kRavikAim, 4);
    machine.poke8(kRavikData + kRavikAimHold, 2);
    ASSERT_TRUE(call_routine(kRavikAimCannonRunning).returned);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikAim), 4);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikAimHold), 2);
    machine.poke16(kButtonInput, kUp);
    ASSERT_TRUE(call_routine(kRavikAimCannonRunning).returned);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikAim), 2);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikAimHold), 0);
    // Ceiling ladder: UP alone is forward; DOWN toward the back is straight down.
    ASSERT_TRUE(call_routine(kRavikAimCannonHorizontalLadder).returned);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikAim), 1);
    machine.poke16(kRavikData + kRavikDirection, 0x10);
    machine.poke16(kButtonInput, kDown | 0x20);
    ASSERT_TRUE(call_routine(kRavikAimCannonHorizontalLadder).returned);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikAim), 5);
}

} // namespace
} // namespace tovaquarn::test
