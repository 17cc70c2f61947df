// The per-frame terrain collision driver: the pose's collision mode, the one terrain check the
// frame's movement calls for, block damage, the ledge, vertical-ladder and ceiling-ladder grabs, the
// ladder limits, the wall-jump window and the hand-over of the frame's pose request.
#include "game/player_collision/terrain_common.h"

namespace tovaquarn::game {

using namespace player_collision;

namespace {

constexpr uint32_t kNoChange = 255, kMidAir = 254;
constexpr uint32_t kModeStanding = 0, kModeSidewaysLands = 2, kModeNone = 3, kModeNoPoseChange = 255;
constexpr uint32_t kPullingForward = 26, kOnLadder = 38, kCeilingLadderMoving = 44;
constexpr uint32_t kLedgeHang = 24, kLadderGrab = 38, kCeilingHang = 43;
constexpr uint32_t kUp = 64, kDown = 128, kRight = 16;
constexpr uint32_t kSolid = 0x01000000;
constexpr uint32_t kVerticalLadder = 3, kCeilingLadder = 5;
constexpr uint32_t kFirstGrabPose = 4, kLastGrabIndex = 26;

uint32_t ravik(size_t i) {
    return pool_word(kDrvRavikWords[i]);
}

// Plays the grab sound `sound`, or 151 while the sound-variant flag named by `flag_word` holds 1.
bool grab_sound(size_t flag_word, uint32_t sound, uint32_t return_address) {
    reg(0) = load8(pool_word(kDrvSoundFlagWords[flag_word])) == 1 ? 151 : sound;
    cost(3);
    return call(kTerSoundPlay, return_address);
}

bool block_query(uint32_t target, uint32_t y, uint32_t x, uint32_t return_address) {
    reg(0) = y & 0xFFFF;
    reg(1) = x & 0xFFFF;
    cost(4);
    return call(target, return_address);
}

// The grab table's word for pose `pose`, or 0 outside poses 4 to 30.
uint32_t grab_target(uint32_t pose, uint32_t table_word_address) {
    cost(3);
    if (((pose - kFirstGrabPose) & 0xFF) > kLastGrabIndex) return 0;
    return table_word(pool_word(table_word_address), pose - kFirstGrabPose) & ~1u;
}

} // namespace

void gf_RavikCheckCollisions() {
    const uint32_t label = entry_label(kRavikCheckCollisions, kDriverResumeList);
    if (label == kResumeMod) return;
    switch (label) {
    case 0:
        break;
    case kDrAfterProbe:
        goto after_probe;
    case kDrAfterDamage:
        goto after_damage;
    case kDrAfterJumping:
    case kDrAfterLanding:
    case kDrAfterWalkOff:
    case kDrAfterStanding:
        goto after_check;
    case kDrAfterWalking:
        goto after_walking;
    case kDrAfterBelow:
        goto after_below;
    case kDrAfterHead:
        goto after_head;
    case kDrAfterLow:
        goto after_low;
    case kDrAfterHigh:
        goto after_high;
    case kDrLedgeTest:
        goto ledge_test;
    case kDrAfterLedgeSound:
        goto limits;
    case kDrLadderTest:
        goto ladder_test;
    case kDrAfterLadderKind:
        goto after_ladder_kind;
    case kDrAfterLadderSound:
    case kDrAfterGrabs:
        goto ceiling_grab;
    case kDrCeilingTest:
        goto ceiling_test;
    case kDrAfterCeilingKind:
        goto after_ceiling_kind;
    case kDrAfterCeilingSound:
    case kDrLimits:
        goto limits;
    case kDrAfterLimitKind:
        goto after_limit_kind;
    case kDrAfterEndKind:
        goto after_end_kind;
    case kDrAfterSetPose:
        goto after_set_pose;
    default:
        break;
    }
    // r4 = the request R, r5 = the grab probes' x offset, r6 = the grab probe bits (1 head, 2 low,
    // 4 high), r7 = the collision mode M; the point probe's frame at sp.
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= kFrameSize;
    {
        const uint32_t r = ravik(0);
        const uint32_t pose = load8(r + kPose);
        reg(7) = load8(pool_word(kDrvPoseTableWord) + 5 * pose + 4);
        store8(pool_word(kDrvCollisionWords[0]) + kColMode, reg(7));
        cost(8);
        if (reg(7) == kModeNone) {
            if (pose != kPullingForward) goto finish;
            if (!probe_point(load16(r + kX), load16(r + kY), kDriverResume[0])) return;
        } else {
            goto damage;
        }
    }
after_probe:
    cost(2);
    if (reg(0) != 0) {
        const uint32_t r = ravik(0);
        store16(r + kSlope, reg(0));
        store16(r + kY, frame_y());
        cost(3);
    }
    goto finish;
damage:
    if (!call(kRavikCheckVortexSpeedboosterAffectingEnvironment, kDriverResume[1])) return;
after_damage : {
    reg(4) = kNoChange;
    const uint32_t collision = pool_word(kDrvCollisionWords[0]);
    const uint32_t vertical = load16(collision + kColVertical);
    const uint32_t horizontal = load16(collision + kColHorizontal);
    cost(6);
    if (vertical & kUp) {
        if (!call(kRavikCheckJumpingCollision, kDriverResume[2])) return;
    } else if (vertical & kDown) {
        if (!call(kRavikCheckLandingCollision, kDriverResume[3])) return;
    } else if (horizontal != 0) {
        if (reg(7) == kModeSidewaysLands) {
            if (!call(kRavikCheckLandingCollision, kDriverResume[3])) return;
        } else {
            if (!call(kRavikCheckWalkingSidesCollision, kDriverResume[4])) return;
            goto after_walking;
        }
    } else if (reg(7) == kModeStanding) {
        if (!call(kRavikCheckStandingOnGroundCollision, kDriverResume[6])) return;
    } else {
        goto grabs;
    }
}
after_check:
    reg(4) = reg(0) & 0xFF;
    cost(1);
    goto grabs;
after_walking:
    reg(4) = reg(0) & 0xFF;
    cost(2);
    if (reg(4) != kNoChange) goto limits;
    if (!call(kRavikCheckWalkingOffLedge, kDriverResume[5])) return;
    goto after_check;

grabs : {
    cost(2);
    if (reg(4) != kNoChange) goto limits;
    const uint32_t r = ravik(1);
    const uint32_t facing = load16(r + kDirection);
    const uint32_t held = load16(pool_word(kDrvButtonsWords[0]));
    cost(6);
    if ((held & facing) == 0 || sext16(load16(r + kVelocityY)) > 0) goto ceiling_grab;
    reg(5) = (facing & kRight) ? 31 : pool_word(kDrvGrabLeftWord) & 0xFFFF;
    reg(6) = 0;
    if (!block_query(kTerClipdataProcessForRavik, load16(r + kY) + 32, load16(r + kX), kDriverResume[7]))
        return;
}
after_below:
    cost(2);
    if (reg(0) != 0) goto ceiling_grab;
    if (!block_query(kTerClipdataProcessForRavik, load16(ravik(1) + kY) - 160, load16(ravik(1) + kX),
                     kDriverResume[8]))
        return;
after_head:
    if (reg(0) & kSolid) reg(6) |= 1;
    if (!block_query(kTerClipdataProcessForRavik, load16(ravik(1) + kY) - 112, load16(ravik(1) + kX) + reg(5),
                     kDriverResume[9]))
        return;
after_low:
    if (reg(0) & kSolid) reg(6) |= 2;
    if (!block_query(kTerClipdataProcessForRavik, load16(ravik(1) + kY) - 128, load16(ravik(1) + kX) + reg(5),
                     kDriverResume[10]))
        return;
after_high : {
    if (reg(0) & kSolid) reg(6) |= 4;
    const uint32_t target = grab_target(load8(ravik(1) + kPose), kDrvLedgeTableWord);
    if (target == 0 || target == kDrvAfterGrabs) goto ceiling_grab;
    if (target == kDrvLadderTest) goto ladder_test;
    if (target != kDrvLedgeTest) return jump(target | 1);
}
ledge_test:
    cost(3);
    if (reg(6) == 2) {
        reg(4) = kLedgeHang;
        if (!grab_sound(0, 130, kDriverResume[12])) return;
        goto limits;
    }
ladder_test : {
    const uint32_t r = ravik(2);
    if (!block_query(kTerClipdataCheckCurrentAffectingAtPosition, load16(r + kY) - 124,
                     load16(r + kX) + reg(5), kDriverResume[14]))
        return;
}
after_ladder_kind:
    cost(2);
    if ((reg(0) >> 16) == kVerticalLadder) {
        reg(4) = kLadderGrab;
        if (!grab_sound(1, 131, kDriverResume[15])) return;
    }
ceiling_grab : {
    cost(2);
    if (reg(4) != kNoChange) goto limits;
    const uint32_t target = grab_target(load8(ravik(3) + kPose), kDrvCeilingTableWord);
    if (target == 0 || target == kDrvLimits) goto limits;
    if (target != kDrvCeilingTest) return jump(target | 1);
}
ceiling_test : {
    const uint32_t r = ravik(4);
    const uint32_t held = load16(pool_word(kDrvButtonsWords[1]));
    cost(5);
    if ((held & kUp) == 0 || sext16(load16(r + kVelocityY)) > 0) goto limits;
    if (!block_query(kTerClipdataCheckCurrentAffectingAtPosition, load16(r + kY) - 128, load16(r + kX),
                     kDriverResume[18]))
        return;
}
after_ceiling_kind:
    cost(2);
    if ((reg(0) >> 16) == kCeilingLadder) {
        const uint32_t r = ravik(4);
        store16(r + kY, ((load16(r + kY) & pool_word(kDrvCeilingMaskWord)) + 72) & 0xFFFF);
        reg(4) = kCeilingHang;
        cost(4);
        if (!grab_sound(2, 132, kDriverResume[19])) return;
    }

limits : {
    const uint32_t r = ravik(5);
    const uint32_t pose = load8(r + kPose);
    cost(3);
    if (pose == kOnLadder) {
        const uint32_t dv = (load16(r + kDirection) & kRight) ? 32 : pool_word(kDrvLadderLeftWord) & 0xFFFF;
        if (!block_query(kTerClipdataCheckCurrentAffectingAtPosition, load16(r + kY) - 124,
                         load16(r + kX) + dv, kDriverResume[21]))
            return;
        goto after_limit_kind;
    }
    if (pose != kCeilingLadderMoving) goto wall_jump;
    if (!block_query(kTerClipdataCheckCurrentAffectingAtPosition, load16(r + kY) - 144, load16(r + kX),
                     kDriverResume[22]))
        return;
    goto after_end_kind;
}
after_limit_kind : {
    const uint32_t on_ladder = (reg(0) >> 16) == kVerticalLadder;
    const uint32_t collision = pool_word(kDrvCollisionWords[1]);
    const uint32_t vertical = load16(collision + kColVertical);
    const uint32_t r = ravik(5);
    cost(5);
    if (vertical & kUp) {
        if (!on_ladder) {
            const uint32_t top = edge(pool_word(kDrvEdgeTableWord), load8(collision + kColHitboxRow), 2);
            const uint32_t y = ((load16(r + kY) + top) & pool_word(kDrvLadderMaskWord)) - top + 64;
            store16(r + kY, y & 0xFFFF);
            cost(6);
        }
    } else if (vertical & kDown) {
        store16(r + kX, load16(pool_word(kDrvPreviousXWord)));
        cost(3);
        if (!on_ladder) {
            reg(4) = kMidAir;
            store16(r + kY, (load16(pool_word(kDrvPreviousYWord)) + 1) & 0xFFFF);
            cost(4);
        }
    }
    goto wall_jump;
}
after_end_kind:
    cost(2);
    if ((reg(0) >> 16) != kCeilingLadder) {
        const uint32_t r = ravik(6);
        const uint32_t block = load16(r + kX) & pool_word(kDrvCeilingEndMaskWord);
        const uint32_t step = (load16(r + kDirection) & kRight) ? pool_word(kDrvCeilingStepWord) : 64;
        store16(r + kX, (block + step) & 0xFFFF);
        cost(6);
    }
wall_jump : {
    const uint32_t collision = pool_word(kDrvCollisionWords[2]);
    const uint32_t r = ravik(6);
    const uint32_t pose = load8(r + kPose);
    cost(5);
    if (load8(collision + kColWalls) != 0 && (pose == 11 || pose == 22 || pose == 30)) {
        store8(r + kWallJumpWindow, 6);
        store16(r + kWallJumpDirection, load16(r + kDirection) ^ 48);
        cost(4);
    }
}
    cost(2);
    if (reg(7) == kModeNoPoseChange || reg(4) == kNoChange) goto finish;
    reg(0) = reg(4);
    if (!call(kTerRavikSetPose, kDriverResume[23])) return;
after_set_pose:
    cost(2);
    if (reg(4) == kMidAir) {
        const uint32_t r = ravik(7);
        store16(r + kY, (load16(r + kY) + 1) & 0xFFFF);
        cost(3);
    }
finish:
    sp() += kFrameSize;
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
