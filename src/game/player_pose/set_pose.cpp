// The pose-change dispatcher: snapshot, the sounds of the pose being left, then either the store of
// a real pose with the carry step or the set-up routine of a pseudo-pose.
#include "game/player_pose/pose_common.h"

namespace tovaquarn::game {

using namespace player_pose;

namespace {

constexpr uint32_t kFirstPseudo = 247, kPseudoCount = 8;
constexpr uint32_t kSetUps[kPseudoCount] = {kRavikSetGroundPoseWithTimer, kRavikSetFallingPose,
                                            kRavikSetKnockbackPose,       kRavikSetHurtPose,
                                            kRavikSetFrozenPose,          0,
                                            kRavikSetLandingPose,         kRavikSetMidAirPose};
constexpr uint32_t kDashSound = 153, kRunSound = 106;

// Index of the body at `address`, or -1.
int body_index(uint32_t address) {
    for (uint32_t k = 0; k < kPseudoCount; ++k)
        if (kSetPoseBodies[k] != 0 && kSetPoseBodies[k] == address) return static_cast<int>(k);
    return -1;
}

} // namespace

void gf_RavikSetPose() {
    int body = -1;
    const uint32_t pc = routine_entry(kRavikSetPose, true);
    switch (resume_case(kSetPoseResumeList, pc)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kSpAfterCopy:
        goto after_copy;
    case kSpAfterStop35:
    case kSpAfterStop36:
    case kSpAfterStop3:
        goto after_sounds;
    case kSpAfterSetUp:
    case kSpReturn:
        goto done;
    case kSpBody247:
    case kSpBody248:
    case kSpBody249:
    case kSpBody250:
    case kSpBody251:
    case kSpBody253:
    case kSpBody254:
        body = body_index(pc);
        goto run_body;
    case kSpOrdinary:
        goto ordinary;
    default:
        resume_unknown(kRavikSetPose);
        break;
    }
    // r4 = the requested pose across the calls.
    push(kR4 | kLr);
    reg(4) = reg(0) & 0xFF;
    cost(3);
    if (((reg(4) + 7) & 0xFF) <= 1) store8(pool_word(kSetPoseRavikWord) + kTurnRequest, 0);
    if (!call(kPoseRavikCopyData, kSetPoseResume[0])) return;
after_copy : {
    const uint32_t copy = pool_word(kSetPoseCopyWord);
    const uint32_t left = load8(copy + kPose);
    cost(4);
    if (left == 28) {
        store8(pool_word(kSetPoseHangingFlagWord), 0);
    } else if (left == 35) {
        if (reg(4) != 36) {
            reg(0) = kDashSound;
            if (!call(kPoseSoundStop, kSetPoseResume[1])) return;
        }
    } else if (left == 36) {
        reg(0) = kDashSound;
        if (!call(kPoseSoundStop, kSetPoseResume[2])) return;
    } else if (left == 3) {
        if (load8(copy + kSpeedBoost) == 0 && load8(copy + kPoseCounter) > 80) {
            reg(0) = kRunSound;
            if (!call(kPoseSoundStop, kSetPoseResume[3])) return;
        }
    }
}
after_sounds : {
    const uint32_t index = (reg(4) - kFirstPseudo) & 0xFF;
    cost(3);
    if (reg(4) < kFirstPseudo || index >= kPseudoCount) goto ordinary;
    const uint32_t target = table_word(pool_word(kSetPoseTableWord), index) & ~1u;
    if (target == kSetPoseOrdinary) goto ordinary;
    if (target == kSetPoseReturn) goto done;
    body = body_index(target);
    // A word that names none of the bodies: the body of the request (each calls its set-up and
    // returns); the entry of 252, which has no body, is branched to.
    if (body < 0 && kSetUps[index] != 0) body = static_cast<int>(index);
    if (body < 0) return jump(target | 1);
}
run_body:
    if (body < 0 || kSetUps[body] == 0) goto done;
    if (!call(kSetUps[body], kSetPoseBodies[body] + 4)) return;
    goto done;
ordinary:
    store8(pool_word(kSetPoseStoreRavikWord) + kPose, reg(4));
    cost(2);
    if (!call(kRavikCheckCarryFromCopy, kSetPoseReturn)) return;
done:
    pop(kR4);
    pop_return_r0(0);
}

} // namespace tovaquarn::game
