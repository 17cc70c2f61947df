// The in-game mode handler: each sub-mode's body, the common tail's fixed order and its short and
// empty forms, the handler's result, the movement timer, a resumed frame, and gameplay frames
// that run through load, fade-in, play, pause and transition.
#include <functional>
#include <string>
#include <vector>

#include "game/in_game/in_game_fixture.h"
#include "game/in_game/resume_points.h"

namespace tovaquarn::test {
namespace {

using Calls = std::vector<std::string>;

// The common tail's full order with every pass enabled, and its short form.
const Calls kFullTail = {"RoomUpdateAnimatedGraphicsAndPalette",
                         "SpriteUpdate",
                         "ScrollProcessGeneral",
                         "RavikCallUpdateGraphics",
                         "ProjectileUpdateAll",
                         "HudDraw",
                         "SpriteDrawAllHighPriority",
                         "ParticleProcessAll",
                         "ProjectileDrawAll_False",
                         "SpriteDrawAll",
                         "RavikDraw",
                         "SpriteDrawAllLowPriority",
                         "ProjectileDrawAll_True",
                         "ResetFreeOam",
                         "RoomUpdate",
                         "RavikCallCheckPlayLowHealthSound"};
const Calls kShortTail = {"ResetFreeOam", "RoomUpdate"};
const Calls kNoTail = {};
const Calls kPlayPlayer = {"RavikUpdatePhysics", "RavikUpdateCollisionData"};

Calls operator+(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The full tail without the named calls.
Calls tail_without(std::initializer_list<const char*> skipped) {
    Calls calls;
    for (const std::string& c : kFullTail) {
        bool skip = false;
        for (const char* s : skipped)
            skip = skip || c == s;
        if (!skip) calls.push_back(c);
    }
    return calls;
}

class HandlerTest : public InGameTest {
  protected:
    void SetUp() override {
        InGameTest::SetUp();
        stub_other_subsystems();
        stub_own(ig::kDemoMainLoop, "DemoMainLoop");
        stub_own(ig::kResetDemoInputAndDuration, "ResetDemoInputAndDuration");
        stub_own(ig::kCopyDemoInput, "CopyDemoInput");
        stub_own(ig::kInitAndLoadGenerics, "InitAndLoadGenerics");
        stub_own(ig::kUpdateFreeMovementDebug, "UpdateFreeMovement_Debug");
    }
    // One frame: the handler's calls after the vertical-blank installation, and its result.
    uint32_t frame() {
        order.clear();
        const CallResult r = call_routine(ig::kInGameHandler);
        EXPECT_FALSE(order.empty());
        if (!order.empty()) {
            EXPECT_EQ(order.front(), "CallbackSetVBlank");
            order.erase(order.begin());
        }
        return r.r(0);
    }
};

struct HandlerCase {
    const char* what;
    uint16_t sub_mode;
    std::function<void()> set_up;
    Calls calls;
    uint16_t sub_mode_after;
    uint32_t result;
};

TEST_F(HandlerTest, EachSubModeRunsItsBodyThenTheTailItsEndStateSelects) {
    auto& t = *this; // the test's own type, so the lambdas reach protected members
    auto poke8 = [&t](uint32_t a, uint8_t v) { return [&t, a, v] { t.machine.poke8(a, v); }; };
    auto pause_pressed = [&t](uint32_t accepted) {
        return [&t, accepted] {
            t.machine.poke16(var::kButtonAssignments + 6, ig::kButtonStart);
            t.machine.poke16(var::kChangedInput, ig::kButtonStart | ig::kButtonA);
            t.pause_result = accepted;
        };
    };
    const HandlerCase cases[] = {
        {"load frame: reset, load, then the whole order as fade-in", 0, poke8(var::kDemoResetFlag, 0),
         Calls{"ResetDemoInputAndDuration", "InitAndLoadGenerics"} + kFullTail, 1, 0},
        {"load frame of a demo playback: copy only", 0,
         [&t] {
             t.machine.poke8(var::kDemoResetFlag, 0x80);
             t.machine.poke8(var::kDemoState, 2);
         },
         Calls{"CopyDemoInput", "InitAndLoadGenerics"} + kFullTail, 1, 0},
        {"load frame of a queued demo: reset only", 0, [&t] { t.machine.poke8(var::kDemoState, 3); },
         Calls{"ResetDemoInputAndDuration", "InitAndLoadGenerics"} + kFullTail, 1, 0},
        {"fade-in still running", 1, [&t] { t.reveal_result = 0; },
         Calls{"IoWriteRegisters", "ColorFadingReveal"} + kFullTail, 1, 0},
        {"fade-in finished", 1, [&t] { t.reveal_result = 1; },
         Calls{"IoWriteRegisters", "ColorFadingReveal"} + kFullTail, 2, 0},
        {"fade-in finished with the elevator scene requested", 1,
         [&t] {
             t.reveal_result = 7;
             t.machine.poke8(var::kVexaElevatorData + 2, 1);
         },
         Calls{"IoWriteRegisters", "ColorFadingReveal"} + kShortTail, 4, 0},
        {"play without pause",
         2,
         {},
         Calls{"DemoMainLoop", "IoWriteRegisters"} + kPlayPlayer +
             Calls{"InGameTimerUpdate", "RoomUpdateFrameEffects"} + kFullTail,
         2,
         0},
        {"play, pause pressed but refused", 2, pause_pressed(0),
         Calls{"DemoMainLoop", "IoWriteRegisters", "ProcessPauseButtonPress"} + kPlayPlayer +
             Calls{"InGameTimerUpdate", "RoomUpdateFrameEffects"} + kFullTail,
         2, 0},
        {"play, pause accepted: no player update, clock and effects still run", 2, pause_pressed(1),
         Calls{"DemoMainLoop", "IoWriteRegisters", "ProcessPauseButtonPress", "InGameTimerUpdate",
               "RoomUpdateFrameEffects"} +
             kFullTail,
         3, 0},
        {"play with the freeze byte: short tail", 2, poke8(var::kFreezeByte, 1),
         Calls{"DemoMainLoop", "IoWriteRegisters"} + kPlayPlayer +
             Calls{"InGameTimerUpdate", "RoomUpdateFrameEffects"} + kShortTail,
         2, 0},
        {"play, scroll off with override 2: camera without player graphics", 2,
         [&t] {
             t.machine.poke8(var::kScrollOffByte, 1);
             t.machine.poke8(var::kScrollOverrideByte, 2);
         },
         Calls{"DemoMainLoop", "IoWriteRegisters"} + kPlayPlayer +
             Calls{"InGameTimerUpdate", "RoomUpdateFrameEffects"} + tail_without({"RavikCallUpdateGraphics"}),
         2, 0},
        {"play, scroll off with override 1: neither", 2,
         [&t] {
             t.machine.poke8(var::kScrollOffByte, 1);
             t.machine.poke8(var::kScrollOverrideByte, 1);
         },
         Calls{"DemoMainLoop", "IoWriteRegisters"} + kPlayPlayer +
             Calls{"InGameTimerUpdate", "RoomUpdateFrameEffects"} +
             tail_without({"ScrollProcessGeneral", "RavikCallUpdateGraphics"}),
         2, 0},
        {"play, player hidden", 2, poke8(var::kHidePlayerByte, 3),
         Calls{"DemoMainLoop", "IoWriteRegisters"} + kPlayPlayer +
             Calls{"InGameTimerUpdate", "RoomUpdateFrameEffects"} + tail_without({"RavikDraw"}),
         2, 0},
        {"transition still running", 3, [&t] { t.process_result = 0; },
         Calls{"IoWriteRegistersDuringTransition", "ColorFadingProcess"} + kFullTail, 3, 0},
        {"transition finished to the next room", 3, [&t] { t.process_result = 1; },
         Calls{"IoWriteRegistersDuringTransition", "ColorFadingProcess"} + kNoTail, 0, 0},
        {"transition finished with the pause screen requested", 3,
         [&t] {
             t.process_result = 2;
             t.machine.poke8(var::kPauseScreenFlag, 2);
         },
         Calls{"IoWriteRegistersDuringTransition", "ColorFadingProcess"} + kNoTail, 0, 1},
        {"transition finished with a cutscene requested", 3,
         [&t] {
             t.process_result = 1;
             t.machine.poke8(var::kCurrentCutscene, 5);
         },
         Calls{"IoWriteRegistersDuringTransition", "ColorFadingProcess"} + kNoTail, 0, 1},
        {"transition finished with the freeze byte: short tail", 3,
         [&t] {
             t.process_result = 1;
             t.machine.poke8(var::kFreezeByte, 1);
         },
         Calls{"IoWriteRegistersDuringTransition", "ColorFadingProcess"} + kShortTail, 0, 0},
        {"elevator scene", 4, {}, Calls{"VexaElevatorSceneUpdate"} + kShortTail, 4, 0},
        {"player-only frame",
         5,
         {},
         Calls{"IoWriteRegisters", "RavikUpdatePhysics", "RavikDraw", "RavikCallUpdateGraphics",
               "RoomUpdateFrameEffects"} +
             kShortTail,
         5,
         0},
        {"free movement",
         6,
         {},
         Calls{"UpdateFreeMovement_Debug", "RoomUpdateFrameEffects"} + kFullTail,
         6,
         0},
        {"sub-mode 7: tail only", 7, {}, kFullTail, 7, 0},
        {"sub-mode 0x8000: tail only", 0x8000, {}, kFullTail, 0x8000, 0},
        {"sub-mode 0xFFFF: tail only", 0xFFFF, {}, kFullTail, 0xFFFF, 0},
        {"sub-mode 0xFFFF with the freeze byte: short tail", 0xFFFF, poke8(var::kFreezeByte, 1), kShortTail,
         0xFFFF, 0},
    };
    const GameMachine::Memories initial = machine.memories();
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.what);
        machine.restore(initial);
        reveal_result = process_result = pause_result = 0;
        machine.poke16(var::kSubMode, c.sub_mode);
        if (c.set_up) c.set_up();
        const uint32_t result = frame();
        EXPECT_EQ(order, c.calls);
        EXPECT_EQ(machine.peek16(var::kSubMode), c.sub_mode_after);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(HandlerTest, PauseAcceptedSetsThePauseScreenRequest) {
    machine.poke16(var::kSubMode, 2);
    machine.poke16(var::kButtonAssignments + 6, ig::kButtonStart);
    machine.poke16(var::kChangedInput, ig::kButtonStart);
    pause_result = 1;
    frame();
    EXPECT_EQ(machine.peek8(var::kPauseScreenFlag), 2);
}

TEST_F(HandlerTest, LoadFrameClearsTheSceneMarkOnlyWithoutARequest) {
    for (uint8_t request : {0, 1}) {
        SCOPED_TRACE(request);
        machine.poke16(var::kSubMode, 0);
        machine.poke8(var::kVexaElevatorData, 1);
        machine.poke8(var::kVexaElevatorData + 2, request);
        frame();
        EXPECT_EQ(machine.peek8(var::kVexaElevatorData), request == 0 ? 0 : 1);
    }
}

TEST_F(HandlerTest, PlayByteIsSetWhileBit0x40IsClearAndNeverCleared) {
    machine.poke16(var::kSubMode, 2);
    machine.poke16(var::kPlayHalfword, 0xFFBF);
    frame();
    EXPECT_EQ(machine.peek8(var::kPlayByte), 1);
    machine.poke8(var::kPlayByte, 0);
    machine.poke16(var::kPlayHalfword, 0x0040);
    frame();
    EXPECT_EQ(machine.peek8(var::kPlayByte), 0);
}

TEST_F(HandlerTest, MovementTimerSkipsThePlayerInExactlyNPlayFrames) {
    machine.poke16(var::kPreventMovementTimer, 3);
    machine.poke16(var::kSubMode, 2);
    std::vector<uint16_t> timers;
    for (int i = 0; i < 5; ++i) {
        frame();
        timers.push_back(machine.peek16(var::kPreventMovementTimer));
    }
    EXPECT_EQ(timers, (std::vector<uint16_t>{2, 1, 0, 0, 0}));
    EXPECT_EQ(stubbed("RavikUpdatePhysics").calls.size(), 2u);
    EXPECT_EQ(stubbed("RavikUpdateCollisionData").calls.size(), 2u);
    EXPECT_EQ(stubbed("InGameTimerUpdate").calls.size(), 5u);

    // Sub-mode 5 runs the physics whatever the timer holds and leaves it alone; so do the others.
    for (uint16_t mode : {1, 3, 4, 5, 6}) {
        machine.poke16(var::kSubMode, mode);
        machine.poke16(var::kPreventMovementTimer, 4);
        frame();
        EXPECT_EQ(machine.peek16(var::kPreventMovementTimer), 4) << "sub-mode " << mode;
    }
    EXPECT_EQ(stubbed("RavikUpdatePhysics").calls.size(), 3u);
}

TEST_F(HandlerTest, InstallsTheVariantOfTheSubModeFoundAtTheStartOfTheFrame) {
    // The pause moves play to the transition during the frame: the playing variant stays installed.
    machine.poke16(var::kSubMode, 2);
    machine.poke16(var::kButtonAssignments + 6, ig::kButtonStart);
    machine.poke16(var::kChangedInput, ig::kButtonStart);
    pause_result = 1;
    frame();
    machine.poke16(var::kChangedInput, 0);
    frame();
    const std::vector<StubCall>& calls = stubbed("CallbackSetVBlank").calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].r[0], value::kPlayVariant);
    EXPECT_EQ(calls[1].r[0], value::kLoadVariant);
}

TEST_F(HandlerTest, FrameResumedAfterAnUnwindingCalleeFinishesTheTail) {
    // The room's frame effects unwind once (as a yield would): the guest later dispatches the call's
    // return address, and the handler goes on from there with its result register and frame.
    bool unwind = true;
    stubbed("RoomUpdateFrameEffects").behaviour = [&] {
        order.push_back("RoomUpdateFrameEffects");
        if (unwind) g_cpu.R[14] = 0x08020001;
        unwind = false;
    };
    set_dispatch_fallbacks(
        nullptr, [](uint32_t) { g_cpu.R[15] = 0x08020000; }, nullptr);
    machine.poke16(var::kSubMode, 2);
    const CallResult first = call_routine(
        ig::kInGameHandler, true, {}, CallChecks{.callee_saved = false, .depth = false, .returns = false});
    EXPECT_FALSE(first.returned);
    EXPECT_EQ(order.back(), "RoomUpdateFrameEffects");

    order.clear();
    runtime_call_push_return(kHarnessReturn);
    g_cpu.R[15] = ig::kPlayAfterFrameEffects;
    runtime_dispatch(ig::kPlayAfterFrameEffects);
    EXPECT_EQ(g_cpu.R[15], kHarnessReturn);
    EXPECT_EQ(g_cpu.R[0], 0u);
    EXPECT_EQ(g_cpu.R[13], kHarnessStackTop);
    EXPECT_EQ(order, kFullTail);
}

// Gameplay frames with this subsystem's own routines in place and only the other subsystems
// stubbed: one play frame calls the updates and drawing passes in the fixed order, and a run of
// frames goes from the load through the fade-in and play to a pause that leaves gameplay.
class GameplayFrameTest : public InGameTest {
  protected:
    void SetUp() override {
        InGameTest::SetUp();
        stub_other_subsystems();
    }
};

TEST_F(GameplayFrameTest, OnePlayFrameRunsTheFixedPerFrameOrder) {
    machine.poke16(var::kSubMode, 2);
    machine.poke8(var::kDemoState, 0);
    machine.poke16(var::kButtonInput, ig::kButtonRight);
    machine.poke16(var::kChangedInput, ig::kButtonRight);
    const CallResult r = call_routine(ig::kInGameHandler);
    EXPECT_EQ(r.r(0), 0u);
    EXPECT_EQ(order, (Calls{"CallbackSetVBlank", "IoWriteRegisters"} + kPlayPlayer +
                      Calls{"InGameTimerUpdate", "RoomUpdateFrameEffects"} + kFullTail));
    EXPECT_EQ(stubbed("CallbackSetVBlank").calls[0].r[0], value::kPlayVariant);
    // No demo: the buttons stay as the input sampling stored them.
    EXPECT_EQ(machine.peek16(var::kButtonInput), ig::kButtonRight);
    EXPECT_EQ(machine.peek16(var::kChangedInput), ig::kButtonRight);
}

TEST_F(GameplayFrameTest, FramesRunFromLoadThroughPlayToAPauseThatLeavesGameplay) {
    machine.poke16(var::kSubMode, 0);
    machine.poke8(var::kKeepGraphics, 1);
    machine.poke16(var::kButtonAssignments + 6, ig::kButtonStart);
    struct Frame {
        uint32_t reveal, process;
        uint16_t changed;
        uint16_t sub_mode_after;
        uint32_t result;
    };
    const Frame frames[] = {
        {0, 0, 0, 1, 0},                // load
        {0, 0, 0, 1, 0},                // fade-in running
        {1, 0, 0, 2, 0},                // fade-in ends
        {0, 0, 0, 2, 0},                // play
        {0, 0, ig::kButtonStart, 3, 0}, // pause accepted
        {0, 0, 0, 3, 0},                // fade-out running
        {0, 1, 0, 0, 1},                // fade-out ends: leave for the pause screen
    };
    pause_result = 1;
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        reveal_result = frames[i].reveal;
        process_result = frames[i].process;
        machine.poke16(var::kChangedInput, frames[i].changed);
        const CallResult r = call_routine(ig::kInGameHandler);
        EXPECT_EQ(machine.peek16(var::kSubMode), frames[i].sub_mode_after);
        EXPECT_EQ(r.r(0), frames[i].result);
    }
    EXPECT_EQ(stubbed("RoomLoad").calls.size(), 1u);
    EXPECT_EQ(stubbed("ColorFadingReveal").calls.size(), 2u);
    EXPECT_EQ(stubbed("ColorFadingProcess").calls.size(), 2u);
    EXPECT_EQ(machine.peek8(var::kPauseScreenFlag), 2);
}

} // namespace
} // namespace tovaquarn::test
