// Host seeking of a moving parasite: one scan of the 24 sprite slots that records each possible
// host's taxicab distance, renews the lifetime and, on touching a host, parks the parasite on it or
// completes it; without contact the parasite steers toward the nearest host or, with none in the
// room, swings around the parasites' target point.
#include "game/common/guest_routine.h"
#include "game/parasites/parasites.h"
#include "game/parasites/resume_points.h"

namespace tovaquarn::game {

using namespace parasites;

namespace {

// The distance array's words: the scan's store for a slot that is no host, its store of a host's
// distance, and the nearest-host search.
constexpr uint32_t kDistanceNoHostWord = 0x08061EF8;
constexpr uint32_t kDistanceHostWord = 0x08061F58;
constexpr uint32_t kDistanceSearchWord = 0x0806203C;
constexpr uint32_t kReformOrMaskWord = 0x08061F00;
constexpr uint32_t kReformAndMaskWord = 0x08061F04;
constexpr uint32_t kTargetYWord = 0x08061F84;
constexpr uint32_t kTargetXWord = 0x08061F88;
constexpr uint32_t kNoHost = 0x8000;
constexpr uint32_t kLifetime = 300;

uint32_t abs_difference(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }
int32_t s16(uint32_t v) { return static_cast<int16_t>(v); }

// Frame: PUSH {r4, lr}, then one stacked word for the steering's shift.
constexpr uint32_t kFrame = kR4 | kLr;
constexpr uint32_t kFramePop = kR4 | kPc;

void finish(uint32_t result) {
    sp() += 4;
    reg(0) = result;
    cost(2);
    ret(pop(kFramePop), false);
}

// The steering call: target (ty, tx), vertical limit 20, the given horizontal limit, shift 1.
bool steer(uint32_t ty, uint32_t tx, uint32_t horizontal_limit, uint32_t return_address) {
    reg(0) = ty & 0xFFFF;
    reg(1) = tx & 0xFFFF;
    reg(2) = 20;
    reg(3) = horizontal_limit;
    store32(sp(), 1);
    cost(5);
    return call(kMoveTowardPosition, return_address);
}

} // namespace

void gf_QParasiteSeekTarget() {
    switch (resume_case(kSeekResume, routine_entry(kSeekTarget, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSteerPoint:
        return finish(0);
    case kAfterSteerHost:
        return finish(1);
    default:
        resume_unknown(kSeekTarget);
        break;
    }
    push(kFrame);
    sp() -= 4;
    {
        const uint32_t cs = kCurrentSprite;
        const uint32_t py = load16(cs + kY);
        const uint32_t px = load16(cs + kX);
        const uint32_t pose = load8(cs + kPose);
        uint32_t result = 0;
        cost(6);
        for (uint32_t slot = 0; slot < kSpriteSlots; ++slot) {
            const uint32_t s = kSpriteData + slot * kSpriteRecordSize;
            cost(4);
            const bool host = (load16(s + kStatus) & kStatusExists) && (load8(s + kProperties) & kPropertyAbsorbX) &&
                              load16(s + kHealth) != 0 && load8(s + kFreezeTimer) == 0;
            if (!host) {
                store16(pool_word(kDistanceNoHostWord) + 2 * slot, kNoHost);
                continue;
            }
            const uint32_t hy = load16(s + kY);
            const uint32_t hx = load16(s + kX);
            store16(pool_word(kDistanceHostWord) + 2 * slot, abs_difference(py, hy) + abs_difference(px, hx));
            result = 1;
            cost(8);
            if (pose == kPoseMoving) store16(cs + kTimer, kLifetime);
            const int32_t y = static_cast<int32_t>(py), x = static_cast<int32_t>(px);
            const int32_t sy = static_cast<int32_t>(hy), sx = static_cast<int32_t>(hx);
            const bool touching = y + 8 > sy + s16(load16(s + kHitboxTop)) &&
                                  y - 8 < sy + s16(load16(s + kHitboxBottom)) &&
                                  x + 8 > sx + s16(load16(s + kHitboxLeft)) &&
                                  x - 8 < sx + s16(load16(s + kHitboxRight));
            cost(10);
            if (!touching) continue;
            const uint32_t needed = (load8(s + kNeeded) - 1) & 0xFF;
            store8(s + kNeeded, needed);
            if (needed != 0) {
                store8(cs + kPose, kPoseStartJoining);
                store8(cs + kBrakeX, slot);
                store16(cs + kTimer, hy);
                store16(cs + kWork, hx);
            } else {
                const uint32_t entry_byte = load8(s + kRoomEntryByte);
                if (entry_byte >= 16 && entry_byte <= 31) store8(s + kRoomEntryByte, 32);
                store8(s + kPose, kPoseReform);
                const uint32_t or_mask = pool_word(kReformOrMaskWord);
                const uint32_t and_mask = pool_word(kReformAndMaskWord);
                store16(s + kStatus, (load16(s + kStatus) | or_mask) & and_mask & 0xFFFF);
                store8(s + kProperties, load8(s + kProperties) & 0xFD);
                store16(cs + kX, hx);
                store8(cs + kPose, kPoseStartVanishing);
            }
            store16(cs + kStatus, load16(cs + kStatus) | kStatusParasite);
            cost(12);
            return finish(2);
        }
        if (result == 0) {
            uint32_t ty = load16(pool_word(kTargetYWord));
            uint32_t tx = load16(pool_word(kTargetXWord));
            cost(4);
            if (pose == kPoseMoving) {
                const uint32_t turns = load16(cs + kWork);
                const bool right = (load16(cs + kStatus) & kStatusRight) != 0;
                cost(4);
                if (turns == 1) {
                    ty -= 64;
                    tx = right ? tx + 64 : tx - 64;
                } else if (turns == 3) {
                    ty += 64;
                    tx = right ? tx - 64 : tx + 64;
                }
            }
            if (!steer(ty, tx, 28, kSeekResume[0].address)) return;
            return finish(0);
        }
        const uint32_t distances = pool_word(kDistanceSearchWord);
        uint32_t best = 1;
        uint32_t best_distance = load16(distances + 2 * best);
        for (uint32_t slot = 0; slot < kSpriteSlots; ++slot) {
            const uint32_t d = load16(distances + 2 * slot);
            cost(3);
            if (best_distance > d) {
                best = slot;
                best_distance = d;
            }
        }
        const uint32_t s = kSpriteData + best * kSpriteRecordSize;
        const int32_t top = s16(load16(s + kHitboxTop));
        const int32_t bottom = s16(load16(s + kHitboxBottom));
        const uint32_t ty = load16(s + kY) + static_cast<uint32_t>(top + (bottom - top) / 2);
        const uint32_t tx = load16(s + kX);
        cost(8);
        if (!steer(ty, tx, 20, kSeekResume[1].address)) return;
    }
    finish(1);
}

} // namespace tovaquarn::game
