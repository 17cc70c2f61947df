// Climbing from the ledge hang: pulling up (25), pulling forward to stand (26), pulling into the roll
// ball (27) and rising a little to sink back into the hang (28).
#include "game/player_poses_special/poses_common.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {
constexpr uint32_t kPoseStanding = 0, kPoseRollBall = 13, kPoseHanging = 24, kPosePullForward = 26,
                   kPosePullIntoMorph = 27;
constexpr uint32_t kMorphSound = 127;

// Moves x by `step` toward the facing side (only bit 0x10 of the direction is tested).
void move_forward(uint32_t ravik, uint32_t step) {
    const uint32_t x = load16(ravik + kX);
    cost(4);
    store16(ravik + kX, ((load16(ravik + kDirection) & kKeyRight) ? x + step : x - step) & 0xFFFF);
}
} // namespace

void gf_RavikPullingUpFromHanging() {
    if (routine_entry(kRavikPullingUpFromHanging, true) == kModPerformed) return;
    const uint32_t ravik = pool_word(kPullUpRavikWord);
    store16(ravik + kY, (load16(ravik + kY) - 12) & 0xFFFF);
    cost(2);
    leaf_return(kNoChange);
}

void gf_RavikPullingUpFromHangingGfx() {
    switch (resume_case(kResumePullUpGfxList, routine_entry(kRavikPullingUpFromHangingGfx, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_probe;
    default:
        resume_unknown(kRavikPullingUpFromHangingGfx);
        break;
    }
    push(kLr);
    {
        const uint32_t ravik = pool_word(kPullUpGfxRavikWord);
        uint32_t frame = 0;
        if (step_body(ravik, pool_word(kPullUpTableWord), false, frame) != Step::kEnded) {
            reg(0) = kNoChange;
            return ret(pop(kPc), false);
        }
        // The standing-room test ahead uses x after the step of 8.
        move_forward(ravik, 8);
        const uint32_t x = load16(ravik + kX);
        const uint32_t offset =
            (load16(ravik + kDirection) & kKeyRight) ? 32 : pool_word(kPullUpLeftOffsetWord);
        reg(0) = (load16(ravik + kY) - 128) & 0xFFFF;
        reg(1) = (x + offset) & 0xFFFF;
        cost(6);
        if (!call(kPsClipdataProcessForRavik, kResumePullUpGfx[0])) return;
    }
after_probe:
    cost(2);
    reg(0) = (reg(0) & kSolidBit) ? kPosePullIntoMorph : kPosePullForward;
    ret(pop(kPc), false);
}

void gf_RavikPullingForwardFromHanging() {
    if (routine_entry(kRavikPullingForwardFromHanging, true) == kModPerformed) return;
    const uint32_t ravik = pool_word(kForwardRavikWord);
    cost(2);
    move_forward(ravik, load16(ravik + kSlope) != 0 ? 2 : 4);
    leaf_return(kNoChange);
}

void gf_RavikPullingForwardFromHangingGfx() {
    if (routine_entry(kRavikPullingForwardFromHangingGfx, true) == kModPerformed) return;
    const uint32_t ravik = pool_word(kForwardGfxRavikWord);
    const uint32_t table = pool_word(kForwardTableWord);
    const uint32_t frame = load8(ravik + kAnimFrame);
    cost(4);
    if (load8(ravik + kAnimCounter) < body_duration(table, frame)) return leaf_return(kNoChange);
    // When frame 0's time is up the feet go onto the ledge's top.
    if (frame == 0)
        store16(ravik + kY, ((load16(ravik + kY) & pool_word(kForwardBlockMaskWord)) - 1) & 0xFFFF);
    store8(ravik + kAnimCounter, 0);
    store8(ravik + kAnimFrame, (frame + 1) & 0xFF);
    cost(4);
    leaf_return(body_duration(table, (frame + 1) & 0xFF) == 0 ? kPoseStanding : kNoChange);
}

void gf_RavikPullingIntoMorphFromHanging() {
    if (routine_entry(kRavikPullingIntoMorphFromHanging, true) == kModPerformed) return;
    move_forward(pool_word(kMorphRavikWord), 8);
    leaf_return(kNoChange);
}

void gf_RavikPullingIntoMorphFromHangingGfx() {
    switch (resume_case(kResumeMorphGfxList, routine_entry(kRavikPullingIntoMorphFromHangingGfx, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_sound;
    default:
        resume_unknown(kRavikPullingIntoMorphFromHangingGfx);
        break;
    }
    push(kLr);
    {
        // No frame is stepped: the first frame's time ends the pose.
        const uint32_t ravik = pool_word(kMorphGfxRavikWord);
        const uint32_t duration = body_duration(pool_word(kMorphTableWord), load8(ravik + kAnimFrame));
        cost(3);
        if (load8(ravik + kAnimCounter) < duration) {
            reg(0) = kNoChange;
            return ret(pop(kPc), false);
        }
        store16(ravik + kY, ((load16(ravik + kY) & pool_word(kMorphBlockMaskWord)) - 1) & 0xFFFF);
        reg(0) = kMorphSound;
        cost(3);
        if (!call(kPsSoundPlay, kResumeMorphGfx[0])) return;
    }
after_sound:
    reg(0) = kPoseRollBall;
    ret(pop(kPc), false);
}

// Also described in a shorter text, which leaves out the flag byte written on every frame; the
// flag is kept here.
void gf_RavikLoweringDownToStartHanging_Unused() {
    if (routine_entry(kRavikLoweringDownToStartHanging, true) == kModPerformed) return;
    store8(pool_word(kLowerFlagWord), 1);
    const uint32_t ravik = pool_word(kLowerRavikWord);
    const uint32_t y = load16(ravik + kY);
    cost(4);
    store16(ravik + kY, (load8(ravik + kAnimFrame) == 0 ? y - 12 : y + 12) & 0xFFFF);
    leaf_return(kNoChange);
}

void gf_RavikLoweringDownToStartHanging_UnusedGfx() {
    if (routine_entry(kRavikLoweringDownToStartHangingGfx, true) == kModPerformed) return;
    uint32_t frame = 0;
    const Step step = step_body(pool_word(kLowerGfxRavikWord), pool_word(kLowerTableWord), false, frame);
    leaf_return(step == Step::kEnded ? kPoseHanging : kNoChange);
}

} // namespace tovaquarn::game
