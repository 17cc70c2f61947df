// The per-frame contact with special blocks: the driver that orders the checks, and the crumble
// blocks that break under the player's feet or in a ledge-hanging player's grip.
#include "game/collision/collision_common.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

constexpr uint32_t kSkipGateWord = 0x0806C000, kTransitionGateWord = 0x0806C004;
constexpr uint32_t kOnCrumbleFixedWord = 0x0806C528, kOnCrumbleMaskWord = 0x0806C52C;
constexpr uint32_t kGrabFixedWord = 0x0806CADC, kGrabMaskWord = 0x0806CAE0;
constexpr uint32_t kSetPoseTableWord = 0x0806CB40;
constexpr uint32_t kCrumble = 35, kBrokenType = 3;
constexpr uint32_t kPoseRunning = 3, kPoseElevator = 23, kPoseLedge = 24;
constexpr uint32_t kLetGoRequest = 254;

// The gripped point of a ledge-hanging player: 32 units ahead, 124 above.
uint32_t grip_x() {
    const int32_t dx = (load16(kRavikData + kRavikDirection) & 0x10) ? 32 : -32;
    return load16(kRavikData + kRavikX) + dx;
}
uint32_t grip_y() {
    return load16(kRavikData + kRavikY) - 124;
}

} // namespace

void gf_BgClipCheckTouchingSpecialClipdata() {
    switch (resume_case(kResumeSpecialList, routine_entry(kBgClipCheckTouchingSpecialClipdata, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_grab;
    case 2:
        goto done;
    case 3:
        goto after_transition;
    case 4:
        goto done;
    default:
        resume_unknown(kBgClipCheckTouchingSpecialClipdata);
        break;
    }
    push(kLr);
    reg(0) = 0;
    if (!call(kBgClipCheckGrabbingCrumbleBlock, kResumeSpecial[0])) return;
after_grab:
    cost(3);
    if (load8(kRavikData + kRavikPose) == kPoseElevator) {
        if (!call(kBgClipCheckTouchingTransitionOnElevator, kResumeSpecial[1])) return;
        goto done;
    }
    if (load8(pool_word(kSkipGateWord)) != 0) goto done;
    if (load8(pool_word(kTransitionGateWord)) & 1) {
        if (!call(kBgClipCheckTouchingTransitionOrTank, kResumeSpecial[2])) return;
    }
after_transition:
    if (!call(kBgClipCheckWalkingOnCrumbleBlock, kResumeSpecial[3])) return;
done:
    ret(pop(kPc), false);
}

void gf_BgClipCheckWalkingOnCrumbleBlock() {
    switch (resume_case(kResumeWalkingList, routine_entry(kBgClipCheckWalkingOnCrumbleBlock, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto next_column;
    default:
        resume_unknown(kBgClipCheckWalkingOnCrumbleBlock);
        break;
    }
    // r4 = row, r5 = column, r6 = last column.
    push(kR4 | kR5 | kR6 | kLr);
    {
        const int32_t x = static_cast<int32_t>(load16(kRavikData + kRavikX));
        const int32_t y = static_cast<int32_t>(load16(kRavikData + kRavikY));
        int32_t right = (x + sext16(load16(kRavikData + kRavikRight))) >> 6;
        const int32_t width = static_cast<int32_t>(clip_width());
        if (right > width) right = width;
        int32_t left_edge = x + sext16(load16(kRavikData + kRavikLeft));
        if (left_edge < 0) left_edge = 0;
        int32_t row = (y + sext16(load16(kRavikData + kRavikBottom)) + 2) >> 6;
        const int32_t height = static_cast<int32_t>(clip_height());
        if (row > height) row = height;
        reg(4) = static_cast<uint32_t>(row);
        reg(5) = static_cast<uint32_t>(left_edge >> 6);
        reg(6) = static_cast<uint32_t>(right);
        cost(16);
    }
    while (static_cast<int32_t>(reg(5)) <= static_cast<int32_t>(reg(6))) {
        reg(0) = reg(4) & 0xFFFF;
        reg(1) = reg(5) & 0xFFFF;
        if (!call(kBgClipCheckOnCrumbleBlock, kResumeWalking[0])) return;
    next_column:
        reg(5) += 1;
        cost(3);
    }
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

void gf_BgClipCheckOnCrumbleBlock() {
    switch (resume_case(kResumeOnCrumbleList, routine_entry(kBgClipCheckOnCrumbleBlock, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto done;
    default:
        resume_unknown(kBgClipCheckOnCrumbleBlock);
        break;
    }
    push(kLr);
    {
        const uint32_t row = reg(0) & 0xFFFF, column = reg(1) & 0xFFFF;
        const uint32_t b = behaviour_of(clip_value(row, column), kOnCrumbleFixedWord, kOnCrumbleMaskWord);
        cost(6);
        if (b != kCrumble) goto done;
        if (sext16(load16(kRavikData + kRavikVelocityY)) < 0) goto done;
        const uint32_t delay =
            (load8(kRavikData + kRavikPose) == kPoseRunning && load8(kRavikData + kRavikSpeedBoost) != 0) ? 1
                                                                                                          : 0;
        reg(0) = kBrokenType;
        reg(1) = column;
        reg(2) = row;
        reg(3) = delay;
        if (!call(kColBlockStoreBrokenReformBlock, kResumeOnCrumble[0])) return;
    }
done:
    ret(pop(kPc), false);
}

void gf_BgClipCheckGrabbingCrumbleBlock() {
    switch (resume_case(kResumeGrabbingList, routine_entry(kBgClipCheckGrabbingCrumbleBlock, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto let_go;
    case 2:
        goto after_query;
    case 3:
        goto done;
    default:
        resume_unknown(kBgClipCheckGrabbingCrumbleBlock);
        break;
    }
    push(kLr);
    cost(3);
    if (load8(kRavikData + kRavikPose) != kPoseLedge) goto done;
    if ((reg(0) & 0xFF) == 0) {
        const uint32_t px = grip_x() & 0xFFFF, py = grip_y() & 0xFFFF;
        const uint32_t b = behaviour_of(clip_value(py >> 6, px >> 6), kGrabFixedWord, kGrabMaskWord);
        cost(8);
        if (b == kCrumble) {
            reg(0) = kBrokenType;
            reg(1) = px >> 6;
            reg(2) = py >> 6;
            reg(3) = 0;
            if (!call(kColBlockStoreBrokenReformBlock, kResumeGrabbing[0])) return;
            goto let_go;
        }
    }
    reg(0) = grip_y();
    reg(1) = grip_x();
    if (!call(kClipdataProcessForRavik, kResumeGrabbing[1])) return;
after_query:
    if (reg(0) & 0x01000000) goto done;
let_go:
    reg(1) = table_word(pool_word(kSetPoseTableWord), load8(kRavikData + kRavikControlMode));
    reg(0) = kLetGoRequest;
    cost(4);
    if (!call(kColCallViaR1, kResumeGrabbing[2])) return;
done:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
