// The fixture of the room-effects tests: the subsystem's routines dispatched, the event-based
// effect state relocated away from the game's addresses (each routine reaches it only through its
// own cartridge words), and helpers to seed and read it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/room_effects/room_effects.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::room_effects;

// The effect state at the game's addresses.
inline constexpr uint32_t kCurrentEffect = 0x0300004A, kQueuedEffect = 0x0300004B, kEffectInfo = 0x03004FA0;

class RoomEffectsTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(room_effects_routines());
        // Every word of the effect state names the game's variable; the harness points each at the
        // variable's copy, so a hard-coded address reads the pattern instead.
        for (uint32_t word : {0x08063440u, 0x080636ACu, 0x080636CCu, 0x080636F8u, 0x0806381Cu})
            cart.word(word, kCurrentEffect);
        cart.word(0x08063428, kQueuedEffect);
        cart.word(0x080636B0, kEffectInfo);
        relocate_variable(kCurrentEffect, 1, "current effect");
        relocate_variable(kQueuedEffect, 1, "queued effect");
        relocate_variable(kEffectInfo, 4, "effect stage and timer");
    }

    void set_effect(uint8_t current, uint16_t stage = 0x8123, uint16_t timer = 0x9456) {
        machine.poke8(kCurrentEffect, current);
        machine.poke16(kEffectInfo, stage);
        machine.poke16(kEffectInfo + 2, timer);
    }
    uint8_t current() { return machine.peek8(kCurrentEffect); }
    uint16_t stage() { return machine.peek16(kEffectInfo); }
    uint16_t timer() { return machine.peek16(kEffectInfo + 2); }
};

} // namespace tovaquarn::test
