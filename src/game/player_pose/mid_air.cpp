// The mid-air set-up: the airborne pose chosen by the pose being left and the forced movement the
// requester recorded (jumps, falls, drops through platforms, wall jumps, roll-ball bounces, frozen
// players losing their footing), its velocities and nudges, and the jump sound.
#include "game/player_pose/pose_common.h"

namespace tovaquarn::game {

using namespace player_pose;

namespace {

constexpr uint32_t kFirstTablePose = 3, kTablePoses = 58;
constexpr uint32_t kJump = 1, kKeepVertical = 2, kDropThrough = 3, kBounceRight = 10, kBounceUp = 11,
                   kBounceLeft = 12;
constexpr uint32_t kHigherJump = 0x01, kRight = 0x10, kLeftRight = 0x30;
constexpr uint32_t kJumpVelocity = 170, kHighJumpVelocity = 220;

uint32_t word(size_t i) {
    return pool_word(kMidAirRavikWords[i]);
}

uint32_t jump_velocity(uint32_t equipment_word) {
    cost(3);
    return (load8(pool_word(equipment_word) + 12) & kHigherJump) ? kHighJumpVelocity : kJumpVelocity;
}

// K = 3 of the general body: the player and its previous y one unit lower, falling through.
void drop_through() {
    const uint32_t previous = pool_word(kMidAirPreviousYWord);
    store16(previous, (load16(previous) + 1) & 0xFFFF);
    const uint32_t r = word(13);
    store16(r + kY, (load16(r + kY) + 1) & 0xFFFF);
    store16(r + kVelocityY, pool_word(kMidAirDropWord) & 0xFFFF);
    cost(8);
}

// The roll-ball bounce of K = 10, 11, 12: facing and x velocity (the leftward one a cartridge value).
void bounce(uint32_t r, uint32_t k, uint32_t left_word) {
    cost(3);
    if (k == kBounceRight) {
        store16(r + kDirection, kRight);
        store16(r + kVelocityX, 40);
    } else if (k == kBounceUp) {
        store16(r + kVelocityX, 0);
    } else {
        store16(r + kDirection, 0x20);
        store16(r + kVelocityX, pool_word(left_word) & 0xFFFF);
    }
}

void running_body(uint32_t copy, uint32_t k) {
    const uint32_t r = word(1);
    cost(3);
    if (k != kJump) {
        store8(r + kPose, 4);
        return;
    }
    store8(r + kPose, 10);
    store16(r + kVelocityY, jump_velocity(kMidAirEquipmentWord));
    const uint32_t slope = load16(copy + kSlope);
    cost(6);
    if (load8(r + kSpeedBoost) != 0 && (load16(copy + kDirection) & slope) != 0 && (slope & 1) != 0) {
        const uint32_t lifted = word(2);
        store16(lifted + kY, (load16(lifted + kY) - 16) & 0xFFFF);
        const uint32_t counter = pool_word(kMidAirLiftWord);
        store8(counter, (load8(counter) + 1) & 0xFF);
        cost(6);
    }
}

void ball_body(uint32_t k) {
    cost(3);
    if (k == kBounceRight) {
        bounce(word(4), k, kMidAirBallLeftWord);
        store16(word(4) + kVelocityY, 64);
    } else if (k == kBounceUp) {
        bounce(word(5), k, kMidAirBallLeftWord);
        store16(word(5) + kVelocityY, 64);
    } else if (k == kBounceLeft) {
        bounce(word(6), k, kMidAirBallLeftWord);
        store16(word(6) + kVelocityY, 64);
    }
}

void morph_body(uint32_t k) {
    const uint32_t r = word(7);
    store8(r + kPose, 16);
    cost(3);
    if (k >= kBounceRight && k <= kBounceLeft) {
        bounce(r, k, kMidAirMorphLeftWord);
        store16(r + kVelocityY, 128);
        store8(r + kForced, 1);
        return;
    }
    store16(r + kVelocityX, static_cast<uint32_t>(sext16(load16(r + kVelocityX)) >> 1) & 0xFFFF);
    cost(3);
    if (k == kJump) store16(r + kVelocityY, kJumpVelocity);
    if (k == kDropThrough) drop_through();
}

void wall_jump_body(uint32_t k) {
    const uint32_t r = word(8);
    store8(r + kPose, 22);
    const uint32_t variant = load8(pool_word(kMidAirSoundFlagWords[0]));
    cost(5);
    store16(r + kVelocityY, (variant != 0 && k != 0) ? 48 : 170);
    if (load16(r + kDirection) & kRight) {
        store16(r + kVelocityX, 64);
        store16(r + kX, (load16(r + kX) + 8) & 0xFFFF);
    } else {
        store16(r + kVelocityX, pool_word(kMidAirWallLeftWord) & 0xFFFF);
        store16(r + kX, (load16(r + kX) - 8) & 0xFFFF);
    }
    reg(0) = variant == 1 ? 150 : 126;
    cost(6);
}

void frozen_body(uint32_t copy, uint32_t word_index, uint32_t pose) {
    const uint32_t r = word(word_index);
    store8(r + kPose, pose);
    store8(r + kPoseCounter, load8(copy + kPoseCounter));
    cost(4);
}

void general_body(uint32_t copy, uint32_t k) {
    const uint32_t r = word(11);
    store8(r + kPose, 4);
    cost(3);
    if (k == kJump) {
        const bool sideways = (load16(pool_word(kMidAirButtonsWord)) & kLeftRight) != 0;
        store8(r + kPose, sideways ? 10 : 4);
        store16(r + kVelocityY, jump_velocity(kMidAirEquipmentWord2));
        cost(4);
    } else if (k == kKeepVertical) {
        store16(word(12) + kVelocityY, load16(copy + kVelocityY));
        cost(3);
    } else if (k == kDropThrough) {
        drop_through();
    }
}

// The jump sound of the new pose (r0 = the sound, or 0 for none).
uint32_t jump_sound() {
    const uint32_t r = word(13);
    const uint32_t pose = load8(r + kPose);
    cost(4);
    if (pose == 4) {
        const int32_t v = sext16(load16(r + kVelocityY));
        if (v == static_cast<int32_t>(kJumpVelocity))
            return load8(pool_word(kMidAirSoundFlagWords[1])) == 1 ? 150 : 113;
        if (v == static_cast<int32_t>(kHighJumpVelocity))
            return load8(pool_word(kMidAirSoundFlagWords[2])) == 1 ? 150 : 114;
        return 0;
    }
    if (pose == 16 && load8(pool_word(kMidAirCopyWord2) + kForced) == kJump)
        return load8(pool_word(kMidAirSoundFlagWords[3])) == 1 ? 150 : 115;
    return 0;
}

} // namespace

void gf_RavikSetMidAirPose() {
    const uint32_t pc = routine_entry(kRavikSetMidAirPose, true);
    uint32_t label = resume_case(kMidAirResumeList, pc);
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) {
        resume_unknown(kRavikSetMidAirPose);
        label = 0;
    }
    // r4 = the address of the copy, r5 = its forced-movement byte K.
    if (label == 0) {
        push(kR4 | kR5 | kLr);
        const uint32_t r = word(0);
        reg(4) = pool_word(kMidAirCopyWord);
        store16(r + kVelocityX, load16(reg(4) + kVelocityX));
        store8(r + kSpeedBoost, load8(reg(4) + kSpeedBoost));
        const uint32_t aim = load8(reg(4) + kAim);
        store8(r + kAim, aim == 0 ? 1 : aim);
        reg(5) = load8(reg(4) + kForced);
        const uint32_t left = load8(reg(4) + kPose);
        cost(12);
        const int64_t index = table_index(left, kFirstTablePose, kTablePoses);
        if (index < 0 || left < kFirstTablePose) {
            label = kMaGeneral;
        } else {
            const uint32_t target =
                table_word(pool_word(kMidAirTableWord), static_cast<uint32_t>(index)) & ~1u;
            label = resume_case(kMidAirResumeList, target);
            if (label == kResumeUnknown || label > kMaSound) return jump(target | 1);
        }
    }
    switch (label) {
    case kMaRunning:
        running_body(reg(4), reg(5));
        break;
    case kMaSpinStart: {
        const uint32_t r = word(3);
        store8(r + kPose, 4);
        store16(r + kVelocityX, 0);
        store16(r + kY, (load16(r + kY) + 20) & 0xFFFF);
        cost(5);
        break;
    }
    case kMaBall:
        ball_body(reg(5));
        break;
    case kMaMorph:
        morph_body(reg(5));
        break;
    case kMaWallJump:
        wall_jump_body(reg(5));
        if (!call(kPoseSoundPlay, kMidAirResume[9])) return;
        break;
    case kMaFrozen:
        frozen_body(reg(4), 9, 49);
        break;
    case kMaFrozenBall:
        frozen_body(reg(4), 10, 51);
        break;
    case kMaGeneral:
        general_body(reg(4), reg(5));
        break;
    case kMaDone:
        goto done;
    default: // the sound step, after the wall jump's own sound
        break;
    }
    reg(0) = jump_sound();
    if (reg(0) != 0 && !call(kPoseSoundPlay, kMidAirResume[10])) return;
done:
    pop(kR4 | kR5);
    pop_return_r0(0);
}

} // namespace tovaquarn::game
