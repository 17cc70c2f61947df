// The animations of the two upgraded spin forms: the space jump, with its sound on every second
// cycle, and the vortex attack, with its sound on every cycle and its effect animation.
#include "game/player_poses_special/poses_common.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {
constexpr uint32_t kCycleStart = 0x100;
constexpr uint32_t kSpaceSound = 111, kSpaceSoundInWater = 148, kVortexSound = 112;
constexpr uint32_t kToggle = 3;

// The start of a body cycle: bytes +32 to +35 of the record read as one word, masked by the
// routine's word, equal 0x100 (counter 1, frame 0 with a mask over the counter and the frame).
bool cycle_start(uint32_t mask_word) {
    const uint32_t word = load32(kRavikData + kStanding);
    cost(3);
    return (word & pool_word(mask_word)) == kCycleStart;
}

// The looping body step with the duration already chosen (r4): the new frame's duration is read
// through the table word `next_table_word`.
void loop_body(uint32_t duration, uint32_t next_table_word) {
    cost(3);
    if (load8(kRavikData + kAnimCounter) < duration) return;
    store8(kRavikData + kAnimCounter, 0);
    const uint32_t frame = (load8(kRavikData + kAnimFrame) + 1) & 0xFF;
    store8(kRavikData + kAnimFrame, frame);
    if (body_duration(pool_word(next_table_word), frame) == 0) store8(kRavikData + kAnimFrame, 0);
}
} // namespace

// Also described in a second text, which keeps the cycle count in a player record other than the
// animation record; the count is read here through the routine's own word for its record, at +3.
void gf_RavikSpaceJumpingGfx() {
    switch (resume_case(kResumeSpaceList, routine_entry(kRavikSpaceJumpingGfx, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_sound;
    default:
        resume_unknown(kRavikSpaceJumpingGfx);
        break;
    }
    push(kR4 | kLr);
    {
        // r4 = the current frame's duration, doubled in liquid.
        const uint32_t liquid = load8(pool_word(kSpaceLiquidWord));
        const uint32_t frame = load8(kRavikData + kAnimFrame);
        reg(4) = slowed(body_duration(pool_word(kSpaceTableWord), frame), liquid != 0);
        if (!cycle_start(kSpaceMaskWord)) goto step;
        const uint32_t toggle = load8(pool_word(kSpaceToggleRecordWord) + kToggle);
        cost(3);
        if (toggle & 1) goto count;
        reg(0) = liquid == 1 ? kSpaceSoundInWater : kSpaceSound;
        if (!call(kPsSoundPlay, kResumeSpace[0])) return;
    }
after_sound:
count : {
    const uint32_t record = pool_word(kSpaceToggleRecordWord);
    store8(record + kToggle, (load8(record + kToggle) + 1) & 0xFF);
    cost(2);
}
step:
    loop_body(reg(4), kSpaceNextTableWord);
    reg(0) = kNoChange;
    ret(pop(kR4 | kPc), false);
}

void gf_RavikVortexAttackingGfx() {
    switch (resume_case(kResumeVortexList, routine_entry(kRavikVortexAttackingGfx, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_sound;
    default:
        resume_unknown(kRavikVortexAttackingGfx);
        break;
    }
    push(kR4 | kLr);
    {
        const bool in_liquid = load8(pool_word(kVortexLiquidWord)) != 0;
        const uint32_t frame = load8(kRavikData + kAnimFrame);
        reg(4) = slowed(body_duration(pool_word(kVortexTableWord), frame), in_liquid);
        if (cycle_start(kVortexMaskWord)) {
            reg(0) = kVortexSound;
            if (!call(kPsSoundPlay, kResumeVortex[0])) return;
        }
    }
after_sound:
    loop_body(reg(4), kVortexTableWord);
    {
        // The effect runs on its own clock and loops.
        const bool in_liquid = load8(pool_word(kVortexLiquidWord)) != 0;
        if (step_effect(kRavikAnimationInfo, pool_word(kVortexEffectTableWord), in_liquid))
            store8(kRavikAnimationInfo + kInfoFrame, 0);
    }
    reg(0) = kNoChange;
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
