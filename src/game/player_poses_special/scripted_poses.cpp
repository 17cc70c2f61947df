// The scripted poses: facing the foreground until a side is pressed, the habitations-deck console's
// held frame, and loading a save with its second animation.
#include "game/player_poses_special/poses_common.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {
constexpr uint32_t kPoseStanding = 0, kPoseFacingForeground = 57;
constexpr uint32_t kTurnFrame = 3;
constexpr uint32_t kHeldFrame = 2;
constexpr uint32_t kEffectLoopEnd = 24, kEffectLoopStart = 16, kBodyLastLoopFrame = 19;
} // namespace

// The side is read from the newly pressed buttons: a press made while the countdown runs is lost.
void gf_RavikFacingForeground() {
    if (routine_entry(kRavikFacingForeground, true) == kModPerformed) return;
    const uint32_t countdown = load16(kRavikData + kWork16);
    cost(3);
    if (countdown != 0) {
        store8(kRavikData + kAnimFrame, 0);
        store8(kRavikData + kAnimCounter, 0);
        store16(kRavikData + kWork16, countdown - 1);
        return leaf_return(kNoChange);
    }
    if (load8(kRavikData + kAnimFrame) > 2) return leaf_return(kNoChange);
    const uint32_t sides = load16(kChangedInput) & kKeySides;
    cost(3);
    if (sides == 0) return leaf_return(kNoChange);
    // Both sides together store 0x30, as the game does.
    store16(kRavikData + kDirection, sides);
    store8(kRavikData + kAnimFrame, kTurnFrame);
    store8(kRavikData + kAnimCounter, 0);
    leaf_return(kNoChange);
}

void gf_RavikFacingForegroundGfx() {
    if (routine_entry(kRavikFacingForegroundGfx, true) == kModPerformed) return;
    const uint32_t table = pool_word(kForegroundTableWord);
    const uint32_t frame = load8(kRavikData + kAnimFrame);
    cost(3);
    if (load8(kRavikData + kAnimCounter) < body_duration(table, frame)) return leaf_return(kNoChange);
    store8(kRavikData + kAnimCounter, 0);
    const uint32_t next = (frame + 1) & 0xFF;
    store8(kRavikData + kAnimFrame, next);
    cost(3);
    // Frames 0 to 2 loop while the player waits; only the handler starts the turn at frame 3.
    if (next == kTurnFrame) {
        store8(kRavikData + kAnimFrame, 0);
        return leaf_return(kNoChange);
    }
    leaf_return(body_duration(table, next) == 0 ? kPoseStanding : kNoChange);
}

void gf_RavikUnlockingHabitationsDeckGfx() {
    if (routine_entry(kRavikUnlockingHabitationsDeckGfx, true) == kModPerformed) return;
    const uint32_t table = pool_word(kHabitationsTableWord);
    const uint32_t frame = load8(kRavikData + kAnimFrame);
    cost(3);
    if (load8(kRavikData + kAnimCounter) < body_duration(table, frame)) return leaf_return(kNoChange);
    store8(kRavikData + kAnimCounter, 0);
    const uint32_t next = (frame + 1) & 0xFF;
    store8(kRavikData + kAnimFrame, next);
    cost(3);
    // Frame 1 repeats until something outside moves the frame past it.
    if (next == kHeldFrame) {
        store8(kRavikData + kAnimFrame, frame);
        return leaf_return(kNoChange);
    }
    if (body_duration(table, next) != 0) return leaf_return(kNoChange);
    store16(kRavikData + kDirection, kKeyRight);
    leaf_return(kPoseStanding);
}

void gf_RavikLoadingSave() {
    if (routine_entry(kRavikLoadingSave, true) == kModPerformed) return;
    cost(2);
    if (load8(kRavikAnimationInfo + kInfoStage) == 0) store8(kRavikAnimationInfo + kInfoStage, 1);
    leaf_return(kNoChange);
}

void gf_RavikLoadingSaveGfx() {
    if (routine_entry(kRavikLoadingSaveGfx, true) == kModPerformed) return;
    uint32_t frame = 0;
    // The end of the body animation ends the pose at once, the second animation not stepped.
    if (step_body(kRavikData, pool_word(kLoadingTableWord), false, frame) == Step::kEnded)
        return leaf_return(kPoseFacingForeground);
    cost(2);
    if (load8(kRavikAnimationInfo + kInfoStage) != 1) return leaf_return(kNoChange);
    const uint32_t table = pool_word(kLoadingEffectTableWord);
    const uint32_t counter = (load8(kRavikAnimationInfo + kInfoCounter) + 1) & 0xFF;
    store8(kRavikAnimationInfo + kInfoCounter, counter);
    const uint32_t effect = load8(kRavikAnimationInfo + kInfoFrame);
    cost(3);
    if (counter < effect_duration(table, effect)) return leaf_return(kNoChange);
    store8(kRavikAnimationInfo + kInfoCounter, 0);
    const uint32_t next = (effect + 1) & 0xFF;
    store8(kRavikAnimationInfo + kInfoFrame, next);
    cost(3);
    if (next == kEffectLoopEnd) {
        // Frames 16 to 23 repeat until the body has passed its frame 19.
        if (load8(kRavikData + kAnimFrame) <= kBodyLastLoopFrame)
            store8(kRavikAnimationInfo + kInfoFrame, kEffectLoopStart);
        return leaf_return(kNoChange);
    }
    if (effect_duration(table, next) == 0) {
        store8(kRavikAnimationInfo + kInfoStage, 2);
        store8(kRavikAnimationInfo + kInfoFrame, 0);
    }
    leaf_return(kNoChange);
}

} // namespace tovaquarn::game
