// The crouching handler (poses 7 and 9) and the crouching turn's handler (pose 8), with the
// stand-up room test and its sideways push.
#include "game/player_poses/pose_common.h"

namespace tovaquarn::game {

using namespace player_poses;

namespace {
constexpr uint32_t kPoseStanding = 0, kPoseTurning = 1, kPoseShooting = 2, kPoseCrouchTurn = 8,
                   kPoseCrouchShooting = 9, kPoseMorphing = 12, kPoseBlazedashDelay = 35;
constexpr uint32_t kAimDiagonalUp = 2, kAimDiagonalDown = 3, kAimUp = 4, kAimForward = 1;
constexpr uint32_t kRollBallAbility = 0x40, kMorphSound = 127;
constexpr uint32_t kBlazedashRise = 32, kAimUpDelay = 6, kHoldFrames = 5;

// UP or the jump may leave the crouch upward only with the diagonal aim off or aimed diagonally up.
bool may_stand_by_up() {
    cost(3);
    return field8(kDiagonal) == 0 || field8(kAim) == kAimDiagonalUp;
}
} // namespace

void gf_RavikCrouching() {
    switch (resume_case(kCrouchingResumeList, routine_entry(kRavikCrouching, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kCrouchAfterHeadRoom:
        goto after_head_room;
    case kCrouchAfterRoom:
        goto after_room;
    case kCrouchAfterForced:
        goto after_forced;
    case kCrouchAfterSound:
        reg(0) = kPoseMorphing;
        goto done;
    case kCrouchAfterAim:
        goto after_aim;
    default:
        resume_unknown(kRavikCrouching);
        break;
    }
    // r4: the room class; r5: its edge x.
    push(kR4 | kR5 | kLr);
    cost(3);
    if ((pressed() & kKeyA) == 0 || blazedash_timer(kCrouchingBlazedashWord) == 0) goto room_test;
    if (!call_collision_above(hitbox(kCrouchingHitboxWord, kHitboxHeadRoom) - kBlazedashRise,
                              kCrouchingResume[0]))
        return;
after_head_room:
    cost(1);
    if (reg(0) == 0) {
        set16(kY, field16(kY) - kBlazedashRise);
        reg(0) = kPoseBlazedashDelay;
        goto done;
    }
room_test:
    if (!call_collision_above(hitbox(kCrouchingHitboxWord, kHitboxTop), kCrouchingResume[1])) return;
after_room:
    reg(4) = room_class(reg(0));
    reg(5) = room_edge(reg(4), kCrouchingHitboxWord);
    if (!call(kPoseForcedMovement, kCrouchingResume[2])) return;
after_forced:
    cost(2);
    if (reg(0) != 0 && reg(4) != kRoomBlocked) {
        push_sideways(reg(4), reg(5), kCrouchingHitboxWord, kCrouchingBlockMaskWord);
        reg(0) = kRequestMidAir;
        goto done;
    }
    cost(3);
    if (reg(4) != kRoomBlocked && (pressed() & kKeyUp) && may_stand_by_up()) {
        push_sideways(reg(4), reg(5), kCrouchingHitboxWord, kCrouchingBlockMaskWord);
        set8(kWork8, kAimUpDelay);
        reg(0) = kPoseStanding;
        goto done;
    }
    cost(4);
    if ((pressed() & kKeyDown) && (load8(kEquipment + kEquipAbilities) & kRollBallAbility) &&
        (field8(kDiagonal) == 0 || field8(kAim) == kAimDiagonalDown)) {
        reg(0) = kMorphSound;
        if (!call(kPoseSoundPlay, kCrouchingResume[3])) return;
        reg(0) = kPoseMorphing;
        goto done;
    }
    if (!call(kPoseAimStanding, kCrouchingResume[4])) return;
after_aim : {
    // A crouching player never aims straight up (CrouchBallTest.CrouchingNeverAimsUp).
    cost(2);
    if (field8(kAim) == kAimUp) set8(kAim, kAimForward);
    cost(3);
    if (field8(kShooting) != 0 && field8(kPose) != kPoseCrouchShooting) {
        reg(0) = kPoseCrouchShooting;
        goto done;
    }
    const uint32_t facing = field16(kDirection);
    cost(3);
    if (held() & (facing ^ kKeyHorizontal)) {
        reg(0) = kPoseCrouchTurn;
        goto done;
    }
    reg(0) = kNoChange;
    cost(2);
    if ((held() & facing) == 0) {
        set16(kWork16, 0);
        goto done;
    }
    // Blocked: the hold count stays where it was; the seventh held frame stands up
    // (CrouchBallTest.HoldingTheFacingDirectionStandsUpOnTheSeventhFrame).
    if (reg(4) == kRoomBlocked) goto done;
    const uint32_t count = field16(kWork16);
    set16(kWork16, count + 1);
    cost(3);
    if (count <= kHoldFrames) goto done;
    push_sideways(reg(4), reg(5), kCrouchingHitboxWord, kCrouchingBlockMaskWord);
    reg(0) = kPoseStanding;
}
done:
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_RavikTurningAroundAndCrouching() {
    switch (resume_case(kCrouchTurnResumeList, routine_entry(kRavikTurningAroundAndCrouching, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kCTurnAfterHeadRoom:
        goto after_head_room;
    case kCTurnAfterRoom:
        goto after_room;
    case kCTurnAfterForced:
        goto after_forced;
    default:
        resume_unknown(kRavikTurningAroundAndCrouching);
        break;
    }
    // r4: the room class; r5: its edge x.
    push(kR4 | kR5 | kLr);
    cost(3);
    if ((pressed() & kKeyA) == 0 || blazedash_timer(kCrouchTurnBlazedashWord) == 0) goto room_test;
    if (!call_collision_above(hitbox(kCrouchTurnHitboxWord, kHitboxHeadRoom) - kBlazedashRise,
                              kCrouchTurnResume[0]))
        return;
after_head_room:
    cost(1);
    if (reg(0) == 0) {
        set16(kY, field16(kY) - kBlazedashRise);
        reg(0) = kPoseBlazedashDelay;
        goto done;
    }
room_test:
    if (!call_collision_above(hitbox(kCrouchTurnHitboxWord, kHitboxTop), kCrouchTurnResume[1])) return;
after_room:
    reg(4) = room_class(reg(0));
    reg(5) = room_edge(reg(4), kCrouchTurnHitboxWord);
    cost(3);
    if (reg(4) != kRoomBlocked && (pressed() & kKeyUp) && may_stand_by_up()) {
        // Standing up mid-turn: the pose byte changes in place and the standing turn goes on.
        push_sideways(reg(4), reg(5), kCrouchTurnHitboxWord, kCrouchTurnBlockMaskWord);
        set8(kPose, kPoseTurning);
    }
    if (!call(kPoseForcedMovement, kCrouchTurnResume[2])) return;
after_forced:
    cost(2);
    if (reg(0) != 0 && reg(4) != kRoomBlocked) {
        push_sideways(reg(4), reg(5), kCrouchTurnHitboxWord, kCrouchTurnBlockMaskWord);
        reg(0) = kRequestMidAir;
        goto done;
    }
    cost(3);
    if (field8(kShooting) != 0)
        reg(0) = field8(kPose) == kPoseTurning ? kPoseShooting : kPoseCrouchShooting;
    else
        reg(0) = kNoChange;
done:
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
