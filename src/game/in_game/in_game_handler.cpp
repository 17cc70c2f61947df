// The gameplay mode handler: the vertical-blank choice, the seven sub-mode bodies and the common
// tail that holds the fixed per-frame order of updates and drawing passes.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/in_game/in_game.h"
#include "game/in_game/resume_points.h"

namespace tovaquarn::game {

namespace {

using namespace in_game;

// Literal-pool words: each holds the address of the variable named (or a table).
constexpr uint32_t kWordSubModeSwitch = 0x0800DD44;
constexpr uint32_t kSubModeCaseTable = 0x0800DD4C; // seven case addresses
constexpr uint32_t kWordDemoResetFlag = 0x0800DD94;
constexpr uint32_t kWordDemoState = 0x0800DD98;
constexpr uint32_t kWordVexaElevatorLoad = 0x0800DD9C;
constexpr uint32_t kWordVexaElevatorFadeIn = 0x0800DDC0;
constexpr uint32_t kWordSubModeSet4 = 0x0800DDC4;
constexpr uint32_t kWordSubModeAdd1 = 0x0800DDD4;
constexpr uint32_t kWordChangedInput = 0x0800DE30;
constexpr uint32_t kWordButtonAssignments = 0x0800DE34;
constexpr uint32_t kWordSubModePlay = 0x0800DE38;
constexpr uint32_t kWordPauseScreenFlagSet = 0x0800DE3C;
constexpr uint32_t kWordPlayHalfword = 0x0800DE40;
constexpr uint32_t kWordPlayByte = 0x0800DE44;
constexpr uint32_t kWordPreventMovementTimer = 0x0800DE48;
constexpr uint32_t kWordSubModeSet0 = 0x0800DE88;
constexpr uint32_t kWordPauseScreenFlagTest = 0x0800DE8C;
constexpr uint32_t kWordCurrentCutscene = 0x0800DE90;
constexpr uint32_t kWordSubModeTail = 0x0800DED8;
constexpr uint32_t kWordFreezeByte = 0x0800DEDC;
constexpr uint32_t kWordScrollOffByte = 0x0800DF00;
constexpr uint32_t kWordScrollOverrideByte = 0x0800DF50;
constexpr uint32_t kWordHidePlayerByte = 0x0800DF54;

constexpr uint32_t kPauseButtonOffset = 6;     // u16 in gButtonAssignments
constexpr uint32_t kElevatorRequestOffset = 2; // byte in gVexaElevatorData
constexpr uint32_t kPlayHalfwordBit = 0x40;

// Adds 1 to the u16 at `address`.
void increment16(uint32_t address) {
    store16(address, (load16(address) + 1) & 0xFFFFu);
    cost(1);
}

// Sub-mode 0: demo input reset or copy, the load sequence, then sub-mode 1.
bool load_body(uint32_t from) {
    switch (from) {
    case kAtLoadAfterResetDemo:
        goto after_reset;
    case kAtLoadAfterCopyDemo:
        goto after_copy;
    case kAtLoadAfterInitAndLoad:
        goto after_load;
    default:
        break;
    }
    cost(2);
    if (static_cast<int8_t>(load8(pool_word(kWordDemoResetFlag))) == 0) {
        if (!call(kResetDemoInputAndDuration, kLoadAfterResetDemo)) return false;
    }
after_reset:
    cost(2);
    if (load8(pool_word(kWordDemoState)) == 2) {
        if (!call(kCopyDemoInput, kLoadAfterCopyDemo)) return false;
    }
after_copy:
    if (!call(kInitAndLoadGenerics, kLoadAfterInitAndLoad)) return false;
after_load:
    cost(2);
    {
        const uint32_t elevator = pool_word(kWordVexaElevatorLoad);
        if (load8(elevator + kElevatorRequestOffset) == 0) store8(elevator, 0);
    }
    increment16(pool_word(kWordSubModeAdd1));
    return true;
}

// Sub-mode 1: register flush and the reveal; at its end sub-mode 2, or 4 for the elevator scene.
bool fade_in_body(uint32_t from) {
    switch (from) {
    case kAtFadeInAfterIoWrite:
        goto after_io;
    case kAtFadeInAfterReveal:
        goto after_reveal;
    default:
        break;
    }
    if (!call(kIoWriteRegisters, kFadeInAfterIoWrite)) return false;
after_io:
    if (!call(kColorFadingReveal, kFadeInAfterReveal)) return false;
after_reveal:
    cost(2);
    if (reg(0) == 0) return true;
    if (load8(pool_word(kWordVexaElevatorFadeIn) + kElevatorRequestOffset) != 0) {
        store16(pool_word(kWordSubModeSet4), kSubModeVexaElevator);
        cost(1);
    } else {
        increment16(pool_word(kWordSubModeAdd1));
    }
    return true;
}

// Sub-mode 2: demo step, register flush, pause test, the player's physics and collision (unless
// the movement timer runs), play-time clock and the room's frame effects.
bool play_body(uint32_t from) {
    uint32_t timer_address = 0;
    uint32_t timer = 0;
    switch (from) {
    case kAtPlayAfterDemo:
        goto after_demo;
    case kAtPlayAfterIoWrite:
        goto after_io;
    case kAtPlayAfterPause:
        goto after_pause;
    case kAtPlayAfterPhysics:
        goto after_physics;
    case kAtPlayAfterCollision:
        goto after_collision;
    case kAtPlayAfterTimer:
        goto after_timer;
    case kAtPlayAfterFrameEffects:
        goto after_effects;
    default:
        break;
    }
    if (!call(kDemoMainLoop, kPlayAfterDemo)) return false;
after_demo:
    if (!call(kIoWriteRegisters, kPlayAfterIoWrite)) return false;
after_io:
    cost(3);
    if ((load16(pool_word(kWordChangedInput)) &
         load16(pool_word(kWordButtonAssignments) + kPauseButtonOffset)) == 0)
        goto player;
    if (!call(kProcessPauseButtonPress, kPlayAfterPause)) return false;
after_pause:
    cost(2);
    if (reg(0) != 0) {
        increment16(pool_word(kWordSubModePlay));
        store8(pool_word(kWordPauseScreenFlagSet), 2);
        cost(1);
    }
player:
    cost(2);
    if (static_cast<int16_t>(load16(pool_word(kWordSubModePlay))) != kSubModePlay) goto clock;
    cost(2);
    if ((load16(pool_word(kWordPlayHalfword)) & kPlayHalfwordBit) == 0) store8(pool_word(kWordPlayByte), 1);
    timer_address = pool_word(kWordPreventMovementTimer);
    timer = load16(timer_address);
    cost(2);
    if (timer != 0) {
        store16(timer_address, timer - 1);
        goto clock;
    }
    if (!call(kRavikUpdatePhysics, kPlayAfterPhysics)) return false;
after_physics:
    if (!call(kRavikUpdateCollisionData, kPlayAfterCollision)) return false;
after_collision:
clock:
    if (!call(kInGameTimerUpdate, kPlayAfterTimer)) return false;
after_timer:
    if (!call(kRoomUpdateFrameEffects, kPlayAfterFrameEffects)) return false;
after_effects:
    return true;
}

// Sub-mode 3: transition flush and the fade-out; at its end sub-mode 0 and result 1 when a pause
// screen or cutscene is requested. The result lives in r4 until the handler returns.
bool transition_body(uint32_t from) {
    switch (from) {
    case kAtTransitionAfterIoWrite:
        goto after_io;
    case kAtTransitionAfterProcess:
        goto after_process;
    default:
        break;
    }
    if (!call(kIoWriteRegistersDuringTransition, kTransitionAfterIoWrite)) return false;
after_io:
    if (!call(kColorFadingProcess, kTransitionAfterProcess)) return false;
after_process:
    cost(2);
    if (reg(0) == 0) return true;
    store16(pool_word(kWordSubModeSet0), kSubModeLoad);
    cost(2);
    if (load8(pool_word(kWordPauseScreenFlagTest)) != 0 || load8(pool_word(kWordCurrentCutscene)) != 0)
        reg(4) = 1;
    return true;
}

// Sub-modes 4, 5 and 6: one call sequence each.
bool elevator_body(uint32_t from) {
    if (from == kAtElevatorAfterScene) return true;
    return call(kVexaElevatorSceneUpdate, kElevatorAfterScene);
}

bool player_only_body(uint32_t from) {
    switch (from) {
    case kAtPlayerOnlyAfterIoWrite:
        goto after_io;
    case kAtPlayerOnlyAfterPhysics:
        goto after_physics;
    case kAtPlayerOnlyAfterDraw:
        goto after_draw;
    case kAtPlayerOnlyAfterGraphics:
        goto after_graphics;
    case kAtPlayerOnlyAfterFrameEffects:
        return true;
    default:
        break;
    }
    if (!call(kIoWriteRegisters, kPlayerOnlyAfterIoWrite)) return false;
after_io:
    if (!call(kRavikUpdatePhysics, kPlayerOnlyAfterPhysics)) return false;
after_physics:
    if (!call(kRavikDraw, kPlayerOnlyAfterDraw)) return false;
after_draw:
    if (!call(kRavikCallUpdateGraphics, kPlayerOnlyAfterGraphics)) return false;
after_graphics:
    return call(kRoomUpdateFrameEffects, kPlayerOnlyAfterFrameEffects);
}

bool free_movement_body(uint32_t from) {
    switch (from) {
    case kAtFreeMovementAfterUpdate:
        goto after_update;
    case kAtFreeMovementAfterFrameEffects:
        return true;
    default:
        break;
    }
    if (!call(kUpdateFreeMovementDebug, kFreeMovementAfterUpdate)) return false;
after_update:
    return call(kRoomUpdateFrameEffects, kFreeMovementAfterFrameEffects);
}

// Return with the result kept in r4 (POP {r4, pc}).
void finish() {
    reg(0) = reg(4);
    cost(1);
    ret(pop(kR4 | kPc), false);
}

// The common tail: the short form for sub-modes 4 and 5 or the freeze byte, nothing for sub-mode 0,
// else the fixed per-frame order of updates and drawing passes.
void common_tail(uint32_t from) {
    uint32_t mode = 0;
    switch (from) {
    case kAtShortTailAfterResetOam:
        goto short_after_oam;
    case kAtShortTailAfterRoomUpdate:
        goto done;
    case kAtTailAfterAnimatedGraphics:
        goto after_animated;
    case kAtTailAfterSpriteUpdate:
        goto after_sprites;
    case kAtTailAfterScroll:
        goto after_scroll;
    case kAtTailAfterPlayerGraphics:
        goto after_scroll_pass;
    case kAtTailAfterScrollOverride:
        goto after_scroll_pass;
    case kAtTailAfterProjectileUpdate:
        goto after_projectiles;
    case kAtTailAfterHud:
        goto after_hud;
    case kAtTailAfterHighPriority:
        goto after_high;
    case kAtTailAfterParticles:
        goto after_particles;
    case kAtTailAfterProjectilesEarly:
        goto after_early;
    case kAtTailAfterSprites:
        goto after_draw_sprites;
    case kAtTailAfterPlayerDraw:
        goto after_player;
    case kAtTailAfterLowPriority:
        goto after_low;
    case kAtTailAfterProjectilesLate:
        goto after_late;
    case kAtTailAfterResetOam:
        goto after_oam;
    case kAtTailAfterRoomUpdate:
        goto after_room;
    case kAtTailAfterLowHealth:
        goto done;
    default:
        break;
    }
    mode = load16(pool_word(kWordSubModeTail));
    cost(3);
    if (((mode - kSubModeVexaElevator) & 0xFFFFu) <= 1 || load8(pool_word(kWordFreezeByte)) != 0) {
        if (!call(kResetFreeOam, kShortTailAfterResetOam)) return;
    short_after_oam:
        if (!call(kRoomUpdate, kShortTailAfterRoomUpdate)) return;
        goto done;
    }
    cost(1);
    if (mode == kSubModeLoad) goto done;
    if (!call(kRoomUpdateAnimatedGraphicsAndPalette, kTailAfterAnimatedGraphics)) return;
after_animated:
    if (!call(kSpriteUpdate, kTailAfterSpriteUpdate)) return;
after_sprites:
    cost(2);
    if (load8(pool_word(kWordScrollOffByte)) == 0) {
        if (!call(kScrollProcessGeneral, kTailAfterScroll)) return;
    after_scroll:
        if (!call(kRavikCallUpdateGraphics, kTailAfterPlayerGraphics)) return;
    } else if (load8(pool_word(kWordScrollOverrideByte)) == 2) {
        if (!call(kScrollProcessGeneral, kTailAfterScrollOverride)) return;
    }
after_scroll_pass:
    if (!call(kProjectileUpdateAll, kTailAfterProjectileUpdate)) return;
after_projectiles:
    if (!call(kHudDraw, kTailAfterHud)) return;
after_hud:
    if (!call(kSpriteDrawAllHighPriority, kTailAfterHighPriority)) return;
after_high:
    if (!call(kParticleProcessAll, kTailAfterParticles)) return;
after_particles:
    if (!call(kProjectileDrawAllFalse, kTailAfterProjectilesEarly)) return;
after_early:
    if (!call(kSpriteDrawAll, kTailAfterSprites)) return;
after_draw_sprites:
    cost(2);
    if (load8(pool_word(kWordHidePlayerByte)) == 0) {
        if (!call(kRavikDraw, kTailAfterPlayerDraw)) return;
    }
after_player:
    if (!call(kSpriteDrawAllLowPriority, kTailAfterLowPriority)) return;
after_low:
    if (!call(kProjectileDrawAllTrue, kTailAfterProjectilesLate)) return;
after_late:
    if (!call(kResetFreeOam, kTailAfterResetOam)) return;
after_oam:
    if (!call(kRoomUpdate, kTailAfterRoomUpdate)) return;
after_room:
    if (!call(kRavikCallCheckPlayLowHealthSound, kTailAfterLowHealth)) return;
done:
    finish();
}

} // namespace

void gf_InGameHandler() {
    uint32_t resume = resume_case(kInGameHandlerResumeList, routine_entry(kInGameHandler, true));
    if (resume == kResumeMod) return;
    if (resume == kResumeUnknown) {
        resume_unknown(kInGameHandler);
        resume = 0; // not one of ours: run from the start
    }
    bool go_on = true;
    switch (in_game_part(resume)) {
    case 0:
        push(kR4 | kLr);
        if (!call(kInGameSetVblank, kHandlerAfterSetVblank)) return;
        [[fallthrough]];
    case kPartSelect: {
        reg(4) = 0;
        // The sub-mode as a signed halfword, compared unsigned with 6: 7 and above and every
        // negative value select no body.
        const uint32_t mode =
            static_cast<uint32_t>(static_cast<int16_t>(load16(pool_word(kWordSubModeSwitch))));
        cost(4);
        if (mode > kSubModeFreeMovement) break;
        (void)table_word(kSubModeCaseTable, mode); // the case address; the body is chosen by index
        cost(1);
        switch (mode) {
        case kSubModeLoad:
            go_on = load_body(0);
            break;
        case kSubModeFadeIn:
            go_on = fade_in_body(0);
            break;
        case kSubModePlay:
            go_on = play_body(0);
            break;
        case kSubModeTransition:
            go_on = transition_body(0);
            break;
        case kSubModeVexaElevator:
            go_on = elevator_body(0);
            break;
        case kSubModePlayerOnly:
            go_on = player_only_body(0);
            break;
        default:
            go_on = free_movement_body(0);
            break;
        }
        break;
    }
    case kPartLoad:
        go_on = load_body(resume);
        break;
    case kPartFadeIn:
        go_on = fade_in_body(resume);
        break;
    case kPartPlay:
        go_on = play_body(resume);
        break;
    case kPartTransition:
        go_on = transition_body(resume);
        break;
    case kPartElevator:
        go_on = elevator_body(resume);
        break;
    case kPartPlayerOnly:
        go_on = player_only_body(resume);
        break;
    case kPartFreeMovement:
        go_on = free_movement_body(resume);
        break;
    case kPartTail:
        common_tail(resume);
        return;
    }
    if (go_on) common_tail(0);
}

} // namespace tovaquarn::game
