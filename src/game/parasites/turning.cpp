// The change of a killed infected enemy into a parasite (pose 0x57: start, pose 0x58: 44 frames of
// flicker and mosaic), and the 44-frame forming of a host that a parasite completed (pose 0x5A).
#include "game/common/guest_routine.h"
#include "game/parasites/parasites.h"
#include "game/parasites/resume_points.h"

namespace tovaquarn::game {

using namespace parasites;

namespace {

constexpr uint32_t kTurningSound = 322;
constexpr uint32_t kTurningMosaicValueWord = 0x08061774;
constexpr uint32_t kTurningMosaicTableWord = 0x08061778;
constexpr uint32_t kFormingMosaicValueWord = 0x08062300;
constexpr uint32_t kFormingMosaicTableWord = 0x08062304;
constexpr uint32_t kFormingFirstMaskWord = 0x08062320;
constexpr uint32_t kFormingSecondMaskWord = 0x08062324;

} // namespace

void gf_SpriteStartTurningIntoX() {
    switch (resume_case(kStartTurningResume, routine_entry(kStartTurningIntoX, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterTurningSound:
        goto done;
    default:
        resume_unknown(kStartTurningIntoX);
        break;
    }
    push(kLr);
    {
        const uint32_t cs = kCurrentSprite;
        store16(cs + kStatus, load16(cs + kStatus) | kStatusMosaic);
        store8(cs + kPose, kPoseTurning);
        store8(cs + kBrakeY, 44);
        reg(0) = kTurningSound;
        cost(6);
        if (!call(kSoundPlayNotAlreadyPlaying, kStartTurningResume[0].address)) return;
    }
done:
    ret(pop(kPc), false);
}

void gf_SpriteUpdateTurningIntoX() {
    if (routine_entry(kUpdateTurningIntoX, true) == kModPerformed) return;
    const uint32_t cs = kCurrentSprite;
    store8(cs + kIgnoreContact, 1);
    if (load8(cs + kPaletteRow) != 0) store8(cs + kPaletteRow, 0);
    uint32_t timer = load8(cs + kBrakeY);
    cost(6);
    if ((timer & 1) == 0) store16(cs + kStatus, load16(cs + kStatus) ^ kStatusNotDrawn);
    timer = (timer - 1) & 0xFF;
    store8(cs + kBrakeY, timer);
    cost(3);
    if (timer == 0) {
        if (load8(cs + kProperties) & kPropertySecondary) {
            store16(cs + kStatus, 0);
        } else {
            store8(cs + kPose, kPoseParasiteSetUp);
            store8(cs + kGfxSlot, 0);
            store16(cs + kStatus, load16(cs + kStatus) | kStatusNotDrawn);
        }
        cost(4);
    }
    const uint32_t value = table_half(pool_word(kTurningMosaicTableWord), timer);
    store16(pool_word(kTurningMosaicValueWord), value);
    cost(2);
    ret(lr(), true);
}

// Pose 0x5A of a reforming enemy: the first mask, pose 1, then the second mask, in that order.
void gf_SpriteCountdownToPose() {
    if (routine_entry(kCountdownToPose, true) == kModPerformed) return;
    const uint32_t cs = kCurrentSprite;
    store8(cs + kIgnoreContact, 1);
    const uint32_t timer = (load16(cs + kTimer) - 1) & 0xFFFF;
    store16(cs + kTimer, timer);
    cost(5);
    if (timer != 0) {
        const uint32_t value = table_half(pool_word(kFormingMosaicTableWord), timer);
        store16(pool_word(kFormingMosaicValueWord), value);
        cost(2);
    } else {
        store16(cs + kStatus, load16(cs + kStatus) & pool_word(kFormingFirstMaskWord) & 0xFFFF);
        store8(cs + kPose, 1);
        store16(cs + kStatus, load16(cs + kStatus) & pool_word(kFormingSecondMaskWord) & 0xFFFF);
        cost(6);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
