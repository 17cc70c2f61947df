// The landing set-up: the pose a landing ends in (standing, running, crouching, landing in place, a
// roll-ball bounce, the end of a blazedash, the grounded frozen poses, the special landing), the aim
// it keeps and the landing's ground effect and sound.
#include "game/player_pose/pose_common.h"

namespace tovaquarn::game {

using namespace player_pose;

namespace {

constexpr uint32_t kFirstTablePose = 4, kTablePoses = 48;
constexpr uint32_t kSpecialLanding = 0x80, kHigherJump = 0x01, kButtonA = 0x01, kRight = 0x10;
constexpr uint32_t kNoBounceGround = 3;
constexpr int32_t kBounceSpeed = -128;

uint32_t ravik(size_t i) {
    return pool_word(kLandRavikWords[i]);
}
uint32_t copy(size_t i) {
    return pool_word(kLandCopyWords[i]);
}

// The ceiling probe over the standing body: row 0, the top offset of hitbox row 0, all points.
bool probe_ceiling(size_t edge_word, uint32_t return_address) {
    reg(0) = 0;
    reg(1) = load16(pool_word(kLandEdgeTableWords[edge_word]) + 4);
    reg(2) = 1;
    cost(4);
    return call(kPoseRavikCheckCollisionAbove, return_address);
}

} // namespace

void gf_RavikSetLandingPose() {
    const uint32_t pc = routine_entry(kRavikSetLandingPose, true);
    uint32_t label = resume_case(kLandResumeList, pc);
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) {
        resume_unknown(kRavikSetLandingPose);
        label = 0;
    }
    if (label == 0) {
        push(kR4 | kLr);
        store16(copy(0) + kHalf16, 0);
        cost(3);
        if (load8(pool_word(kLandSpecialFlagWord)) & kSpecialLanding) {
            const uint32_t r = ravik(0);
            store8(r + kPose, 63);
            store8(r + kAim, 1);
            store8(r + kDiagonal, 0);
            cost(4);
            pop(kR4);
            return pop_return_r0(0);
        }
        const uint32_t left = load8(copy(0) + kPose);
        const int64_t index = table_index(left, kFirstTablePose, kTablePoses);
        if (index < 0) {
            label = kLaDefault;
        } else {
            const uint32_t target = table_word(pool_word(kLandTableWord), static_cast<uint32_t>(index)) & ~1u;
            label = resume_case(kLandResumeList, target);
            if (label == kResumeUnknown || label > kLaAim) return jump(target | 1);
        }
    }
    switch (label) {
    case kLaBody4:
        if (!probe_ceiling(0, kLandResume[8])) return;
        [[fallthrough]];
    case kLaAfterProbe4: {
        const uint32_t r = ravik(1);
        const uint32_t c = copy(1);
        cost(3);
        if (reg(0) != 0) {
            store8(r + kPose, 7);
        } else if (load16(c + kVelocityX) == 0) {
            store8(r + kPose, 6);
        } else if (load8(c + kSpeedBoost) != 0) {
            store8(r + kPose, 3);
            store8(r + kSpeedBoost, 1);
        } else {
            store8(r + kPose, 0);
        }
        cost(4);
        break;
    }
    case kLaBody36: {
        const uint32_t r = ravik(2);
        const uint32_t facing = load16(r + kDirection);
        cost(4);
        if (load16(pool_word(kLandButtonsWord)) & facing) {
            const uint32_t rr = ravik(3);
            store16(rr + kVelocityX, (facing & kRight) ? 160 : pool_word(kLandDashLeftWord) & 0xFFFF);
            store8(rr + kPose, 3);
            store8(rr + kSpeedBoost, 1);
            store8(rr + kPoseCounter, 160);
            cost(6);
            break;
        }
        reg(0) = 30;
        reg(1) = 1;
        cost(2);
        if (!call(kPoseScreenShakeStartHorizontal, kLandResume[11])) return;
    }
        [[fallthrough]];
    case kLaAfterShake: {
        const uint32_t r = ravik(3);
        store8(r + kPose, 37);
        store8(r + kForced, load8(copy(2) + kForced));
        reg(0) = 154;
        cost(5);
        if (!call(kPoseSoundPlay, kLandResume[12])) return;
        break;
    }
    case kLaBody16: {
        const uint32_t c = copy(2);
        store16(c + kHalf16, (load16(c + kHalf16) + 1) & 0xFFFF);
        cost(4);
        if ((load16(pool_word(kLandBallButtonWord)) & kButtonA) &&
            (load8(pool_word(kLandEquipmentWord) + 12) & kHigherJump)) {
            const uint32_t r = ravik(4);
            store8(r + kForced, 20);
            store8(r + kPose, 13);
            cost(4);
            break;
        }
        const int32_t fall = sext16(load16(copy(3) + kVelocityY));
        cost(3);
        if (fall >= kBounceSpeed || load8(pool_word(kLandBlockBounceWord)) != 0) {
            store8(ravik(5) + kPose, 13);
            cost(2);
            break;
        }
        const uint32_t r = ravik(4);
        reg(0) = (load16(r + kY) + 1) & 0xFFFF;
        reg(1) = load16(r + kX);
        cost(4);
        if (!call(kPoseClipdataGetGroundEffect, kLandResume[10])) return;
    }
        [[fallthrough]];
    case kLaAfterGround: {
        const uint32_t r = ravik(5);
        cost(2);
        if (reg(0) == kNoBounceGround) {
            store8(r + kPose, 13);
        } else {
            store8(r + kForced, 1);
            store16(r + kVelocityY, 50);
        }
        cost(3);
        break;
    }
    case kLaBody18:
        store8(ravik(6) + kPose, 13);
        cost(2);
        break;
    case kLaBody49: {
        const uint32_t r = ravik(7);
        store8(r + kPose, 48);
        store8(r + kPoseCounter, load8(copy(4) + kPoseCounter));
        cost(4);
        break;
    }
    case kLaBody51: {
        const uint32_t r = ravik(8);
        const uint32_t c = copy(5);
        store8(r + kPose, 50);
        store8(r + kPoseCounter, load8(c + kPoseCounter));
        store16(c + kHalf16, (load16(c + kHalf16) + 1) & 0xFFFF);
        cost(6);
        break;
    }
    case kLaDefault:
        if (!probe_ceiling(1, kLandResume[9])) return;
        [[fallthrough]];
    case kLaAfterProbeDefault: {
        const uint32_t r = ravik(9);
        cost(3);
        if (reg(0) != 0)
            store8(r + kPose, 7);
        else
            store8(r + kPose, load16(copy(7) + kVelocityX) != 0 ? 0 : 6);
        cost(3);
        break;
    }
    case kLaDone:
        pop(kR4);
        return pop_return_r0(0);
    default: // kLaAim
        break;
    }
    // The aim: the previous one, adjusted to what the new pose allows.
    {
        const uint32_t r = ravik(10);
        const uint32_t aim = load8(copy(6) + kAim);
        store8(r + kAim, aim);
        const uint32_t pose = load8(r + kPose);
        cost(6);
        if (pose == 3 && aim == 4)
            store8(ravik(11) + kAim, 2);
        else if ((pose == 0 || pose == 3 || pose == 6) && aim == 5)
            store8(ravik(11) + kAim, 3);
    }
    reg(0) = 1;
    reg(1) = 2;
    cost(2);
    if (!call(kPoseRavikCheckSetNewEnvironmentEffect, kLandResume[13])) return;
    pop(kR4);
    pop_return_r0(0);
}

} // namespace tovaquarn::game
