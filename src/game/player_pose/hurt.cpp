// The hurt set-up: the hurt pose (upright or in the roll ball) with its push up and away from the
// facing side, the hurt sound and timer; with no energy left, the dying pose aimed at its target.
#include "game/player_pose/pose_common.h"

namespace tovaquarn::game {

using namespace player_pose;

namespace {

constexpr uint32_t kFirstTablePose = 12, kTablePoses = 16;
constexpr uint32_t kRight = 0x10, kHurtSound = 136, kHurtTime = 48;

void dying() {
    store8(pool_word(kHurtDyingFlagWords[0]), 1);
    store8(pool_word(kHurtDyingFlagWords[1]), 1);
    store8(pool_word(kHurtDyingFlagWords[2]), 0);
    const uint32_t r = pool_word(kHurtRavikWords[2]);
    store8(r + kPose, 62);
    const uint32_t dx = (load16(pool_word(kHurtBaseXWord)) + 480 - load16(r + kX)) & 0xFFFF;
    store16(r + kVelocityX, static_cast<uint32_t>(sext16(dx) >> 1) & 0xFFFF);
    const uint32_t dy = (load16(pool_word(kHurtBaseYWord)) + 400 - load16(r + kY)) & 0xFFFF;
    store16(r + kVelocityY, static_cast<uint32_t>(sext16(dy) >> 4) & 0xFFFF);
    store16(pool_word(kHurtTimerWord), 5);
    cost(24);
}

// The push of both hurt bodies; `free` when the ceiling does not stop the upward push.
void push_away(bool free) {
    const uint32_t r = pool_word(kHurtRavikWords[1]);
    const uint32_t copy = pool_word(kHurtCopyWords[1]);
    cost(4);
    if (free) store16(r + kVelocityY, load8(copy + kStanding) == 2 ? 48 : 96);
    store8(r + kAim, load8(copy + kAim));
    cost(6);
    store16(r + kVelocityX,
            (load16(copy + kDirection) & kRight) ? pool_word(kHurtRightPushWord) & 0xFFFF : 48);
}

} // namespace

void gf_RavikSetHurtPose() {
    const uint32_t pc = routine_entry(kRavikSetHurtPose, true);
    uint32_t label = resume_case(kHurtResumeList, pc);
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) {
        resume_unknown(kRavikSetHurtPose);
        label = 0;
    }
    if (label == 0) {
        push(kLr);
        cost(3);
        if (load16(pool_word(kHurtEnergyWord)) == 0) {
            dying();
            goto tail;
        }
        const uint32_t left = load8(pool_word(kHurtCopyWords[0]) + kPose);
        const int64_t index = table_index(left, kFirstTablePose, kTablePoses);
        if (index < 0) {
            label = kHuDefault;
        } else {
            const uint32_t target = table_word(pool_word(kHurtTableWord), static_cast<uint32_t>(index)) & ~1u;
            label = resume_case(kHurtResumeList, target);
            if (label == kResumeUnknown || label > kHuDefault) return jump(target | 1);
        }
    }
    switch (label) {
    case kHuBall:
        store8(pool_word(kHurtRavikWords[0]) + kPose, 18);
        cost(2);
        push_away(true);
        break;
    case kHuDefault:
        reg(0) = 0;
        reg(1) = load16(pool_word(kHurtEdgeTableWord) + 10);
        reg(2) = 1;
        cost(4);
        if (!call(kPoseRavikCheckCollisionAbove, kHurtResume[3])) return;
        [[fallthrough]];
    case kHuAfterProbe:
        store8(pool_word(kHurtRavikWords[1]) + kPose, 17);
        cost(2);
        push_away(reg(0) == 0);
        break;
    case kHuTail:
        goto tail;
    default: // after the sound
        goto tail;
    }
    reg(0) = kHurtSound;
    cost(1);
    if (!call(kPoseSoundPlayOnSparePlayer, kHurtResume[4])) return;
tail : {
    const uint32_t r = pool_word(kHurtRavikWords[2]);
    store8(r + kProjectileRequest, 0);
    store8(r + kHurtTimer, kHurtTime);
    store8(pool_word(kHurtTailWord) + 4, 0);
    cost(6);
}
    pop_return_r0(0);
}

} // namespace tovaquarn::game
