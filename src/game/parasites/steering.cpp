// Steering of the current sprite toward a point: on each axis the sprite accelerates toward the
// point, brakes past it, turns and comes back, so it swings across the point. The free parasites'
// steering also counts its horizontal turns and swaps the draw group; the boss-forming parasites'
// float movement plays the caller's sound on every turn and changes nothing else.
#include "game/common/guest_routine.h"
#include "game/parasites/parasites.h"
#include "game/parasites/resume_points.h"

namespace tovaquarn::game {

using namespace parasites;

namespace {

struct Axis {
    uint32_t position, direction_bit, speed, brake;
};
constexpr Axis kHorizontal{kX, kStatusRight, kSpeedX, kBrakeX};
constexpr Axis kVertical{kY, kStatusDown, kSpeedY, kBrakeY};

// Words of the free parasites' turning sounds.
constexpr uint32_t kHorizontalSoundWord = 0x08061238;
constexpr uint32_t kVerticalSoundWord = 0x08061358;

uint32_t shifted(uint32_t value, uint32_t shift) { return shift >= 32 ? 0 : value >> shift; }

// One frame of one axis; true when the axis turns (its direction bit and speed are the caller's).
bool steer_axis(const Axis& axis, uint32_t target, uint32_t limit, uint32_t shift) {
    const uint32_t cs = kCurrentSprite;
    const uint32_t status = load16(cs + kStatus);
    const uint32_t position = load16(cs + axis.position);
    uint32_t brake = load8(cs + axis.brake);
    uint32_t speed = load8(cs + axis.speed);
    const int32_t p = static_cast<int32_t>(position), t = static_cast<int32_t>(target);
    cost(6);
    if (status & axis.direction_bit) {
        if (brake != 0) {
            brake -= 1;
            store8(cs + axis.brake, brake);
            if (brake == 0) return true;
            store16(cs + axis.position, position + shifted(brake, shift));
            return false;
        }
        if (p <= t - 4) {
            if (speed < limit) store8(cs + axis.speed, ++speed);
            store16(cs + axis.position, position + shifted(speed, shift));
            return false;
        }
        store8(cs + axis.brake, speed);
        return false;
    }
    if (brake != 0) {
        brake -= 1;
        store8(cs + axis.brake, brake);
        if (brake == 0) return true;
        const uint32_t candidate = position - (shifted(brake, shift) & 0xFFFF);
        if (candidate & 0x8000) {
            store8(cs + axis.brake, 0);
            return true;
        }
        store16(cs + axis.position, candidate);
        return false;
    }
    if (p >= t + 4) {
        if (speed < limit) store8(cs + axis.speed, ++speed);
        const uint32_t candidate = position - (shifted(speed, shift) & 0xFFFF);
        if (candidate & 0x8000) return true;
        store16(cs + axis.position, candidate);
        return false;
    }
    store8(cs + axis.brake, speed);
    return false;
}

// The turn's common part: the direction bit flips and the speed restarts at 1.
void turn_axis(const Axis& axis) {
    const uint32_t cs = kCurrentSprite;
    store16(cs + kStatus, load16(cs + kStatus) ^ axis.direction_bit);
    store8(cs + axis.speed, 1);
    cost(3);
}

// Arguments kept across the calls: r4 target y, r5 vertical limit, r6 shift, r7 the float movement's
// turn sound. Frame: PUSH {r4-r7, lr}; the stacked arguments lie above it.
constexpr uint32_t kFrame = kR4 | kR5 | kR6 | kR7 | kLr;
constexpr uint32_t kFramePop = kR4 | kR5 | kR6 | kR7 | kPc;
constexpr uint32_t kFrameBytes = 20;

} // namespace

void gf_QParasiteMoveTowardPosition() {
    switch (resume_case(kMoveTowardResume, routine_entry(kMoveTowardPosition, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterHorizontalSound:
        goto after_horizontal_sound;
    case kAfterVerticalSound:
        goto done;
    default:
        resume_unknown(kMoveTowardPosition);
        break;
    }
    push(kFrame);
    reg(4) = reg(0) & 0xFFFF;
    reg(5) = reg(2) & 0xFF;
    reg(6) = load32(sp() + kFrameBytes) & 0xFF;
    cost(4);
    if (steer_axis(kHorizontal, reg(1) & 0xFFFF, reg(3) & 0xFF, reg(6))) {
        turn_axis(kHorizontal);
        {
            const uint32_t count = load16(kCurrentSprite + kWork) + 1;
            store16(kCurrentSprite + kWork, count > 3 ? 0 : count);
            reg(0) = pool_word(kHorizontalSoundWord);
            cost(3);
            if (!call(kSoundPlayNotAlreadyPlaying, kMoveTowardResume[0].address)) return;
        }
    after_horizontal_sound:
        const uint32_t order = load8(kCurrentSprite + kDrawOrder);
        store8(kCurrentSprite + kDrawOrder, order == 1 ? 16 : 1);
        cost(3);
    }
    if (steer_axis(kVertical, reg(4), reg(5), reg(6))) {
        turn_axis(kVertical);
        reg(0) = pool_word(kVerticalSoundWord);
        cost(1);
        if (!call(kSoundPlayNotAlreadyPlaying, kMoveTowardResume[1].address)) return;
    }
done:
    ret(pop(kFramePop), false);
}

void gf_QParasiteFloatMovement() {
    switch (resume_case(kFloatResume, routine_entry(kFloatMovement, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterHorizontalSound:
        goto vertical;
    case kAfterVerticalSound:
        goto done;
    default:
        resume_unknown(kFloatMovement);
        break;
    }
    push(kFrame);
    reg(4) = reg(0) & 0xFFFF;
    reg(5) = reg(2) & 0xFF;
    reg(6) = load32(sp() + kFrameBytes) & 0xFF;
    reg(7) = load32(sp() + kFrameBytes + 4) & 0xFFFF;
    cost(5);
    if (steer_axis(kHorizontal, reg(1) & 0xFFFF, reg(3) & 0xFF, reg(6))) {
        turn_axis(kHorizontal);
        reg(0) = reg(7);
        if (!call(kSoundPlayNotAlreadyPlaying, kFloatResume[0].address)) return;
    }
vertical:
    if (steer_axis(kVertical, reg(4), reg(5), reg(6))) {
        turn_axis(kVertical);
        reg(0) = reg(7);
        if (!call(kSoundPlayNotAlreadyPlaying, kFloatResume[1].address)) return;
    }
done:
    ret(pop(kFramePop), false);
}

} // namespace tovaquarn::game
