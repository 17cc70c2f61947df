// The small set-ups of the pose-change dispatcher: frozen, knockback, falling and the timed ground
// pose (which undoes the whole pose change while the player stands on a sprite).
#include "game/player_pose/pose_common.h"

namespace tovaquarn::game {

using namespace player_pose;

namespace {

constexpr uint32_t kFirstTablePose = 12, kTablePoses = 16;
constexpr uint32_t kRight = 0x10;
constexpr uint32_t kGroundTimer = 560;

// The target of a 16-word case table for the previous pose `left`, or `fallback` outside 12 to 27.
uint32_t case_target(uint32_t left, uint32_t table_word_address, uint32_t fallback) {
    const int64_t index = table_index(left, kFirstTablePose, kTablePoses);
    if (index < 0) return fallback;
    return table_word(pool_word(table_word_address), static_cast<uint32_t>(index)) & ~1u;
}

uint32_t entry_label(uint32_t entry, const ResumeLabel (&list)[2], uint32_t pc) {
    uint32_t label = resume_case(list, pc);
    if (label == kResumeUnknown) {
        resume_unknown(entry);
        label = 0;
    }
    return label;
}

} // namespace

void gf_RavikSetFrozenPose() {
    const uint32_t pc = routine_entry(kRavikSetFrozenPose, true);
    uint32_t label = entry_label(kRavikSetFrozenPose, kFrozenResumeList, pc);
    if (label == kResumeMod) return;
    if (label == 0) {
        push(kLr);
        const uint32_t left = load8(pool_word(kFrozenPoseWord) + kPose);
        const uint32_t target = case_target(left, kFrozenTableWord, kFrozenBody);
        label = resume_case(kFrozenResumeList, target);
        if (label == kResumeUnknown) return jump(target | 1);
    }
    if (label == 1)
        store8(pool_word(kFrozenRavikWord50) + kPose, 50);
    else
        store8(pool_word(kFrozenRavikWord48) + kPose, 48);
    cost(3);
    pop_return_r0(0);
}

void gf_RavikSetKnockbackPose() {
    const uint32_t pc = routine_entry(kRavikSetKnockbackPose, true);
    uint32_t label = resume_case(kKnockResumeList, pc);
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) {
        resume_unknown(kRavikSetKnockbackPose);
        label = 0;
    }
    if (label == 0) {
        push(kLr);
        const uint32_t left = load8(pool_word(kKnockCopyWord) + kPose);
        const uint32_t target = case_target(left, kKnockTableWord, kKnockUpright);
        label = resume_case(kKnockResumeList, target);
        if (label == kResumeUnknown) return jump(target | 1);
    }
    if (label == 1) {
        store8(pool_word(kKnockRavikWords[1]) + kPose, 20);
        cost(2);
    } else if (label == 3) {
        const uint32_t r = pool_word(kKnockRavikWords[0]);
        store8(r + kPose, 19);
        store8(r + kAnimationFrame, 5);
        cost(3);
    }
    {
        const uint32_t r = pool_word(kKnockRavikWords[2]);
        const uint32_t copy = pool_word(kKnockCopyWord);
        store16(r + kVelocityY, load8(copy + kStanding) == 2 ? 32 : 64);
        store8(r + kAim, load8(copy + kAim));
        cost(8);
        store16(r + kVelocityX,
                (load16(copy + kDirection) & kRight) ? pool_word(kKnockRightPushWord) & 0xFFFF : 48);
        store8(r + kProjectileRequest, 0);
    }
    pop_return_r0(0);
}

void gf_RavikSetFallingPose() {
    if (routine_entry(kRavikSetFallingPose, true) == kModPerformed) return;
    push(kLr);
    const uint32_t r = pool_word(kFallRavikWord);
    store8(r + kPose, 4);
    store8(r + kAim, 1);
    const uint32_t previous = load16(pool_word(kFallCopyWord) + kVelocityY);
    cost(6);
    if (sext16(previous) < 0) store16(r + kVelocityY, previous);
    store8(r + kAnimationFrame, 2);
    store8(pool_word(kFallFlagWord), 1);
    cost(4);
    pop_return_r0(0);
}

void gf_RavikSetGroundPoseWithTimer() {
    if (routine_entry(kRavikSetGroundPoseWithTimer, true) == kModPerformed) return;
    push(kLr);
    const uint32_t r = pool_word(kGroundRavikWord);
    cost(3);
    if (load8(r + kStanding) != 0) {
        // Undo the pose change: the copy back over the record, three blocks of 12 bytes and one of 8.
        const uint32_t copy = pool_word(kGroundCopyWords[0]);
        for (uint32_t i = 0; i < kRavikSize; i += 4)
            store32(r + i, load32(copy + i));
        cost(12);
        return pop_return_r0(0);
    }
    const uint32_t left = load8(pool_word(kGroundCopyWords[1]) + kPose);
    cost(3);
    if (left >= 12 && left <= 14) {
        store8(r + kPose, 13);
    } else {
        store8(r + kPose, 0);
        store8(r + kAim, 1);
        store8(r + kDiagonal, 0);
    }
    store16(pool_word(kGroundTimerWord), kGroundTimer);
    cost(4);
    pop_return_r0(0);
}

} // namespace tovaquarn::game
