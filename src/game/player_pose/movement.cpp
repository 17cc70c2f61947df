// The velocity-to-position step: the pose's collision rows, the vertical rule the cartridge's table
// picks for the pose (airborne with gravity and the speed limit, elevator, blazedash, none), then the
// horizontal move, slope-adjusted and never backwards while running, or by the sprite ridden.
#include "game/player_pose/pose_common.h"

namespace tovaquarn::game {

using namespace player_pose;

namespace {

constexpr uint32_t kFirstRulePose = 4, kRulePoseCount = 48;
constexpr int32_t kGravityFloor = -220;
constexpr uint32_t kRunning = 3, kRight = 0x10;

// Arithmetic shift right by 3 of a signed 16-bit value, as a 32-bit word.
uint32_t eighths(int32_t v) {
    return static_cast<uint32_t>(v >> 3);
}

// The airborne rule: the displacement from the velocity the frame began with, limited to L / 8, then
// gravity unless the velocity already reached the floor.
uint32_t airborne(uint32_t r) {
    const uint32_t physics = pool_word(kMovePhysicsWord);
    const int32_t v = sext16(load16(r + kVelocityY));
    const int32_t limit = sext16(load16(physics + 4));
    cost(6);
    int32_t d = v >> 3;
    if (v > limit)
        d = limit >> 3;
    else if (v < -limit)
        d = (-limit) >> 3;
    if (v > kGravityFloor) {
        const uint32_t gravity = load16(physics + 2);
        store16(r + kVelocityY, (static_cast<uint32_t>(v) - gravity) & 0xFFFF);
        cost(3);
    }
    store16(r + kY, (load16(r + kY) - static_cast<uint32_t>(d)) & 0xFFFF);
    cost(3);
    return static_cast<uint32_t>(d);
}

} // namespace

void gf_RavikUpdateVelocityPosition() {
    const uint32_t pc = routine_entry(kRavikUpdateVelocityPosition, true);
    uint32_t label = resume_case(kMoveResumeList, pc);
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) {
        resume_unknown(kRavikUpdateVelocityPosition);
        label = 0;
    }
    // r5 = the vertical displacement d from the vertical rule on.
    if (label == 0) {
        push(kR4 | kR5 | kLr);
        const uint32_t collision = pool_word(kMoveCollisionWord);
        const uint32_t row = pool_word(kMoveTableWord) + 5 * load8(pool_word(kMoveRavikWord) + kPose);
        store8(collision + kColHitboxRow, load8(row + 1));
        store8(collision + kColCeilingRow, load8(row + 2));
        store8(collision + kColGroundRow, load8(row + 3));
        reg(5) = 0;
        cost(12);
        const uint32_t pose = load8(pool_word(kMoveRavikWord) + kPose);
        const int64_t index = table_index(pose, kFirstRulePose, kRulePoseCount);
        label = kMvHorizontal;
        if (index >= 0) {
            const uint32_t target =
                table_word(pool_word(kMoveRuleTableWord), static_cast<uint32_t>(index)) & ~1u;
            label = resume_case(kMoveResumeList, target);
            if (label == kResumeUnknown || label == kMvAfterSlope) return jump(target | 1);
        }
    }
    if (label == kMvAfterSlope) goto after_slope;
    {
        const uint32_t r = pool_word(kMoveRavikWord2);
        switch (label) {
        case kMvAirborne:
            reg(5) = airborne(r);
            break;
        case kMvElevator:
            reg(5) = load16(r + kVelocityY);
            store16(r + kY, (load16(r + kY) - reg(5)) & 0xFFFF);
            cost(4);
            break;
        case kMvBlazedash:
            cost(3);
            if ((load8(r + kForced) & 1) == 0) {
                reg(5) = eighths(sext16(load16(r + kVelocityY)));
                store16(r + kY, (load16(r + kY) - reg(5)) & 0xFFFF);
                cost(4);
            }
            break;
        default:
            break;
        }
    }
    // The horizontal displacement.
    {
        const uint32_t r = pool_word(kMoveRavikWord2);
        cost(3);
        if (load8(r + kStanding) != 0) {
            cost(3);
            if (load8(pool_word(kMoveUseYForXWord)) != 0)
                reg(0) = reg(5);
            else
                reg(0) = eighths(sext16(load16(r + kVelocityX)));
            goto move_x;
        }
        if (!call(kPoseRavikChangeVelocityOnSlope, kMoveResume[4])) return;
    }
after_slope : {
    const uint32_t r = pool_word(kMoveRavikWord3);
    int32_t h = static_cast<int32_t>(reg(0)) >> 3;
    cost(4);
    if (load8(r + kPose) == kRunning) {
        const bool right = (load16(r + kDirection) & kRight) != 0;
        cost(3);
        if (right ? h < 0 : h > 0) h = 0;
    }
    reg(0) = static_cast<uint32_t>(h);
}
move_x : {
    const uint32_t r = pool_word(kMoveRavikWord3);
    store16(r + kX, (load16(r + kX) + reg(0)) & 0xFFFF);
    cost(3);
}
    pop(kR4 | kR5);
    pop_return_r0(0);
}

} // namespace tovaquarn::game
