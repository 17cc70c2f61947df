// The three small callers of the per-mode routine tables that the physics step does not call: the
// graphics step (environment effects first, a slope clean-up after), the low-health sound and the
// arm-cannon offset.
#include "game/player_physics/physics_common.h"

namespace tovaquarn::game {

using namespace player_physics;

void gf_RavikCallUpdateGraphics() {
    switch (resume_case(kResumeGraphicsList, routine_entry(kRavikCallUpdateGraphics, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_effects;
    case 2:
        goto after_graphics;
    default:
        resume_unknown(kRavikCallUpdateGraphics);
        break;
    }
    push(kLr);
    if (!call(kPhyRavikUpdateEnvironmentEffect, kResumeGraphics[0])) return;
after_effects:
    reg(0) = facing_left_flag();
    reg(1) = mode_entry(kGraphicsTableWord);
    if (!call(kPhyCallViaR1, kResumeGraphics[1])) return;
after_graphics:
    cost(2);
    // In the air no slope is under the player, whatever the graphics routine left.
    if (load8(kRavikData + kRavikStanding) == 2) store16(kRavikData + kRavikSlope, 0);
    ret(pop(kPc), false);
}

void gf_RavikCallCheckPlayLowHealthSound() {
    switch (resume_case(kResumeLowHealthList, routine_entry(kRavikCallCheckPlayLowHealthSound, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto done;
    default:
        resume_unknown(kRavikCallCheckPlayLowHealthSound);
        break;
    }
    push(kLr);
    reg(0) = mode_entry(kLowHealthTableWord);
    if (!call(kPhyCallViaR0, kResumeLowHealth[0])) return;
done:
    ret(pop(kPc), false);
}

void gf_RavikCheckUpdateArmCannonOffset() {
    switch (resume_case(kResumeArmCannonList, routine_entry(kRavikCheckUpdateArmCannonOffset, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto done;
    default:
        resume_unknown(kRavikCheckUpdateArmCannonOffset);
        break;
    }
    push(kLr);
    reg(0) = facing_left_flag();
    reg(1) = mode_entry(kArmCannonTableWord);
    if (!call(kPhyCallViaR1, kResumeArmCannon[0])) return;
done:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
