// The room's alpha-blend cycle (pending value, hold mode, the 20-frame steps through the eight
// phases with clamping) run frame by frame against a model of the cycle rules written here.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/rooms/rooms.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

constexpr uint32_t kControl = 0x03000200, kMode = 0x03000204, kSettings = 0x03000208;

// d by phase from the rule: magnitude 0 / 2 / 1 by p & 3 (odd: 1), negative when p & 4.
int32_t offset_for(uint32_t p) {
    const int32_t mag = (p & 1) ? 1 : ((p & 3) == 2 ? 2 : 0);
    return (p & 4) ? -mag : mag;
}
uint32_t clamp(int32_t v) { return static_cast<uint32_t>(std::min(16, std::max(0, v))); }

class BlendCycleTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        // Variables the routine reaches through its own words, each relocated to a copy of its own.
        bldalpha = relocate(0x08065A58, kWrittenToBldalpha, 2, "blend.written_to_bldalpha");
        use_routines(rooms_routines());
        cart.word(0x08065A5C, kMode);
        for (uint32_t w : {0x08065A60u, 0x08065AE0u}) cart.word(w, kControl);
        for (uint32_t w : {0x08065A64u, 0x08065AE4u}) cart.word(w, kSettings);
    }
    // Sets the state, runs one call and checks it against the rules.
    void step(uint8_t control, uint8_t counter, uint8_t mode, uint8_t eva, uint8_t evb, uint16_t pending) {
        machine.poke8(kControl, control);
        machine.poke8(kControl + 1, counter);
        machine.poke8(kMode, mode);
        machine.poke8(kSettings + 4, eva);
        machine.poke8(kSettings + 5, evb);
        machine.poke16(bldalpha, pending);
        ASSERT_TRUE(call_routine(kRoomUpdateBlendCycle).returned);
        uint8_t want_control = control, want_counter = counter;
        uint16_t want_pending = pending;
        if (pending == 0 && mode == 1) {
            want_counter = 0;
            want_control = (control & 0x0F) | 0x20;
            const int32_t e = evb + 2;
            want_pending = static_cast<uint16_t>((e << 8) | (16 - e));
        } else if (pending == 0 && mode == 0) {
            want_counter = static_cast<uint8_t>(counter + 1);
            if (want_counter > 19) {
                want_counter = 0;
                const uint32_t p = ((control >> 4) + 1) & 7;
                want_control = static_cast<uint8_t>((control & 0x0F) | (p << 4));
                const int32_t d = offset_for(p);
                want_pending = static_cast<uint16_t>(clamp(evb + d) << 8 | clamp(eva - d));
            }
        }
        EXPECT_EQ(machine.peek8(kControl), want_control);
        EXPECT_EQ(machine.peek8(kControl + 1), want_counter);
        EXPECT_EQ(machine.peek16(bldalpha), want_pending);
    }
    uint32_t bldalpha = 0;  // the relocated copies
};

TEST_F(BlendCycleTest, PendingModesAndStepTable) {
    struct Case {
        const char* name;
        uint8_t control, counter, mode, eva, evb;
        uint16_t pending;
    };
    const Case cases[] = {
        {"pending value blocks all", 0x31, 19, 0, 8, 8, 0x0808},
        {"pending blocks hold too", 0x01, 5, 1, 8, 8, 0x0001},
        {"mode 2 frozen", 0x31, 19, 2, 8, 8, 0},
        {"mode 255 frozen", 0x31, 30, 255, 8, 8, 0},
        {"counter below 19", 0x01, 17, 0, 8, 8, 0},
        {"counter 19 steps", 0x01, 19, 0, 8, 8, 0},
        {"counter 200 steps at once", 0x51, 200, 0, 8, 8, 0},
        {"counter 255 wraps to 0", 0x51, 255, 0, 8, 8, 0},
        {"phase 7 wraps to 0", 0x7F, 19, 0, 8, 8, 0},
        {"bit 7 of the phase", 0xF3, 19, 0, 8, 8, 0},
        {"hold EVB 14", 0x73, 9, 1, 3, 14, 0},
        {"hold EVB 15 unclamped", 0x03, 9, 1, 3, 15, 0},
        {"hold EVB 16 unclamped", 0x03, 9, 1, 3, 16, 0},
        {"0 and 0 stores 0", 0x31, 19, 0, 0, 0, 0},  // phase 4: d = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        step(c.control, c.counter, c.mode, c.eva, c.evb, c.pending);
    }
    // The Part's own pins for the hold path and for a zero pair.
    step(0x01, 0, 1, 0, 14, 0);
    EXPECT_EQ(machine.peek16(bldalpha), 0x1000);
    step(0x01, 0, 1, 0, 15, 0);
    EXPECT_EQ(machine.peek16(bldalpha), 0xFFFF);
    step(0x01, 0, 1, 0, 16, 0);
    EXPECT_EQ(machine.peek16(bldalpha), 0xFFFE);
}

TEST_F(BlendCycleTest, ClampedPhasesAtTheEnds) {
    // Stepping into phase p from p - 1 with the counter at 19; expected values as the Part pins them.
    const uint16_t high_evb[8] = {0x1000, 0x1000, 0x1000, 0x1000, 0x1000, 0x0F01, 0x0E02, 0x0F01};
    const uint16_t high_eva[8] = {0x0010, 0x010F, 0x020E, 0x010F, 0x0010, 0x0010, 0x0010, 0x0010};
    for (uint32_t p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        const uint8_t from = static_cast<uint8_t>((((p + 7) & 7) << 4) | 0x01);
        step(from, 19, 0, 0, 16, 0);
        EXPECT_EQ(machine.peek16(bldalpha), high_evb[p]);
        step(from, 19, 0, 16, 0, 0);
        EXPECT_EQ(machine.peek16(bldalpha), high_eva[p]);
    }
}

TEST_F(BlendCycleTest, FullSwingTakesOneHundredSixtyFrames) {
    // Base 8/8 from a fresh room (control 1, counter 0); the register update clears the pending value.
    machine.poke8(kControl, 0x01);
    machine.poke8(kControl + 1, 0);
    machine.poke8(kMode, 0);
    machine.poke8(kSettings + 4, 8);
    machine.poke8(kSettings + 5, 8);
    int changes = 0;
    for (int frame = 1; frame <= 160; ++frame) {
        machine.poke16(bldalpha, 0);
        ASSERT_TRUE(call_routine(kRoomUpdateBlendCycle).returned);
        const uint16_t v = machine.peek16(bldalpha);
        if (frame % 20 != 0) {
            EXPECT_EQ(v, 0) << frame;
            continue;
        }
        ++changes;
        const uint32_t p = (frame / 20) & 7;
        const int32_t d = offset_for(p);
        EXPECT_EQ(v, static_cast<uint16_t>((8 + d) << 8 | (8 - d))) << frame;
        EXPECT_EQ(machine.peek8(kControl), (p << 4) | 0x01) << frame;
    }
    EXPECT_EQ(changes, 8);
    EXPECT_EQ(machine.peek8(kControl), 0x01);  // back at phase 0
}

}  // namespace
}  // namespace tovaquarn::test
