// The state a directly stored pose keeps from the pose being left: the arm-cannon carry rule and the
// per-pose bodies of the cartridge's table (turns, running, crouching, the roll ball, wall jumps, the
// elevator, ledge hanging, the blazedash launch and the sounds that mark a pose's start).
#include "game/player_pose/pose_common.h"

namespace tovaquarn::game {

using namespace player_pose;

namespace {

constexpr uint32_t kLastTablePose = 52;
constexpr uint32_t kFullCharge = 63, kChargedRelease = 5;
constexpr uint32_t kUp = 0x40, kRight = 0x10;

struct Body {
    uint32_t address;
    uint32_t label;
};
constexpr Body kBodies[] = {{kCarryBody0, kCaBody0},    {kCarryBody1, kCaBody1},   {kCarryBody3, kCaBody3},
                            {kCarryBody5, kCaBody5},    {kCarryBody7, kCaBody7},   {kCarryBody13, kCaBody13},
                            {kCarryBody21, kCaBody21},  {kCarryBody23, kCaBody23}, {kCarryBody24, kCaBody24},
                            {kCarryBody25, kCaBody25},  {kCarryBody31, kCaBody31}, {kCarryBody32, kCaBody32},
                            {kCarryBody35, kCaBody35},  {kCarryBody36, kCaBody36}, {kCarryBody37, kCaBody37},
                            {kCarryDefault, kCaDefault}};

uint32_t ravik() {
    return pool_word(kCarryRavikWord);
}

// The arm-cannon carry rule: the previous aim, forward when a charge builds or a shot is requested.
void carry_rule(uint32_t copy_word) {
    const uint32_t r = ravik();
    store8(r + kAim, load8(pool_word(copy_word) + kAim));
    cost(6);
    if ((load8(r + kCharge) != 0 || load8(r + kProjectileRequest) != 0) && load8(r + kAim) == 0)
        store8(r + kAim, 1);
}

void running_body() {
    const uint32_t r = ravik();
    store8(r + kPoseByte, (load8(r + kPoseByte) + 1) & 0xFF);
    cost(6);
    if (load8(r + kCharge) == 0 && load8(r + kProjectileRequest) == 0) {
        const uint32_t held = load16(pool_word(kCarryButtonsWord3));
        const uint32_t diagonal = load16(pool_word(kCarryAssignWord3) + 2);
        cost(2);
        if ((held & diagonal) == 0) return;
    }
    const uint32_t aim = load8(pool_word(kCarryCopyWords[1]) + kAim);
    store8(r + kAim, aim);
    cost(4);
    if (aim < 1 || aim > 3) store8(r + kAim, 1);
}

void crouching_body() {
    const uint32_t r = ravik();
    const uint32_t copy = pool_word(kCarryCopyWords[2]);
    store8(r + kAim, load8(copy + kAim));
    store8(r + kAnimationFrame, 1);
    cost(6);
    if (load8(copy + kAim) > 3) store8(r + kAim, 1);
    if ((load8(r + kCharge) != 0 || load8(r + kProjectileRequest) != 0) && load8(r + kAim) == 0)
        store8(r + kAim, 1);
}

void ball_body() {
    const uint32_t r = ravik();
    cost(4);
    if (load8(r + kCharge) > kFullCharge) store8(r + kProjectileRequest, kChargedRelease);
    store8(r + kCharge, 0);
    store8(r + kDiagonal, 0);
}

void wall_jump_body() {
    const uint32_t r = ravik();
    const uint32_t copy = pool_word(kCarryCopyWords[3]);
    store8(r + kAim, load8(copy + kAim));
    const uint32_t left = load8(copy + kPose);
    cost(6);
    if (left == 11 || left == 22) store8(r + kForced, (load8(r + kForced) + 1) & 0xFF);
}

void hanging_body() {
    const uint32_t r = ravik();
    const uint32_t y = load16(r + kY);
    cost(5);
    if ((y & 63) > 30)
        store16(r + kY, ((y & pool_word(kCarryHangMaskHighWord)) + 75) & 0xFFFF);
    else
        store16(r + kY, ((y & pool_word(kCarryHangMaskLowWord)) + 11) & 0xFFFF);
}

void body32() {
    const uint32_t r = pool_word(kCarryBody32RavikWord);
    store8(r + kAim, 1);
    store8(r + kDiagonal, 0);
    cost(3);
}

void blazedash_launch() {
    const uint32_t r = ravik();
    const uint32_t held = load16(pool_word(kCarryButtonsWord36));
    const uint32_t diagonal = load16(pool_word(kCarryAssignWord36) + 2);
    const uint32_t facing = load16(r + kDirection);
    cost(8);
    bool diagonal_launch = false;
    if ((held & diagonal) != 0) {
        diagonal_launch = true;
    } else if ((held & facing) == 0) {
        store16(r + kVelocityY, 192);
    } else if ((held & kUp) != 0) {
        diagonal_launch = true;
    } else {
        store8(r + kForced, (load8(r + kForced) + 1) & 0xFF);
        store16(r + kVelocityX, (facing & kRight) ? 192 : pool_word(kCarrySidewaysLeftWord) & 0xFFFF);
        store8(r + kSpeedBoost, (load8(r + kSpeedBoost) + 1) & 0xFF);
        cost(6);
    }
    if (diagonal_launch) {
        store8(r + kForced, 2);
        store16(r + kVelocityX, (facing & kRight) ? 160 : pool_word(kCarryDiagonalLeftWord) & 0xFFFF);
        store16(r + kVelocityY, 96);
        store8(r + kSpeedBoost, (load8(r + kSpeedBoost) + 1) & 0xFF);
        cost(8);
    }
    store8(pool_word(kCarryDashRecordWord) + 4, 0);
    cost(2);
}

} // namespace

void gf_RavikCheckCarryFromCopy() {
    const uint32_t pc = routine_entry(kRavikCheckCarryFromCopy, true);
    uint32_t label = resume_case(kCarryResumeList, pc);
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) {
        resume_unknown(kRavikCheckCarryFromCopy);
        label = 0;
    }
    if (label == 0) {
        push(kLr);
        const uint32_t pose = load8(ravik() + kPose);
        cost(3);
        const uint32_t target =
            pose > kLastTablePose ? kCarryDefault : table_word(pool_word(kCarryTableWord), pose) & ~1u;
        for (const Body& b : kBodies)
            if (b.address == target) label = b.label;
        if (label == 0) return jump(target | 1);
    }
    switch (label) {
    case kCaBody0:
        carry_rule(kCarryCopyWords[0]);
        {
            const uint32_t copy = pool_word(kCarryCopyWords[0]);
            const uint32_t left = load8(copy + kPose);
            cost(3);
            if (left == 7 || left == 9) store8(ravik() + kPoseCounter, load8(copy + kPoseCounter));
        }
        break;
    case kCaBody5:
        store16(ravik() + kVelocityY, load16(pool_word(kCarryCopyWords[6]) + kVelocityY));
        cost(3);
        [[fallthrough]];
    case kCaBody1:
        store8(ravik() + kTurnRequest, 1);
        cost(2);
        [[fallthrough]];
    case kCaDefault:
        carry_rule(kCarryCopyWords[6]);
        break;
    case kCaBody3:
        running_body();
        break;
    case kCaBody7:
        crouching_body();
        break;
    case kCaBody13:
        ball_body();
        break;
    case kCaBody21:
        wall_jump_body();
        break;
    case kCaBody23: {
        const uint32_t r = ravik();
        store8(r + kCharge, 0);
        cost(4);
        store16(r + kVelocityY,
                (load16(r + kElevatorDirection) & kUp) ? 4 : pool_word(kCarryElevatorDownWord) & 0xFFFF);
        reg(0) = 252;
        if (!call(kPoseSoundPlay, kCarryResume[16])) return;
        break;
    }
    case kCaBody24:
        hanging_body();
        break;
    case kCaBody25:
        cost(3);
        reg(0) = load8(pool_word(kCarrySoundFlagWord)) == 1 ? 150 : 133;
        if (!call(kPoseSoundPlay, kCarryResume[17])) return;
        [[fallthrough]];
    case kCaAfter25:
    case kCaBody32:
        body32();
        break;
    case kCaBody31:
        store16(ravik() + kVelocityX, load16(pool_word(kCarryCopyWords[4]) + kVelocityX));
        reg(0) = 0;
        reg(1) = 1;
        cost(4);
        if (!call(kPoseRavikCheckSetNewEnvironmentEffect, kCarryResume[18])) return;
        [[fallthrough]];
    case kCaAfter31Effect:
        reg(0) = 108;
        cost(1);
        if (!call(kPoseSoundPlay, kCarryResume[19])) return;
        break;
    case kCaBody35:
        reg(0) = 153;
        cost(1);
        if (!call(kPoseSoundPlay, kCarryResume[20])) return;
        break;
    case kCaBody36:
        blazedash_launch();
        break;
    case kCaBody37:
        store8(ravik() + kForced, load8(pool_word(kCarryCopyWords[5]) + kForced));
        reg(0) = 154;
        cost(3);
        if (!call(kPoseSoundPlay, kCarryResume[21])) return;
        break;
    default: // the returns after a sound
        break;
    }
    pop_return_r0(0);
}

} // namespace tovaquarn::game
