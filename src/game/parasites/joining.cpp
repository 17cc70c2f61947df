// The last poses of a free parasite: joining a host (riding along with it, flickering, until the
// host is complete or the parasite gives up) and vanishing into a host it completed; and the check
// whether any parasite, or any sprite that can still release one, is left in the room.
#include "game/common/guest_routine.h"
#include "game/parasites/parasites.h"
#include "game/parasites/resume_points.h"

namespace tovaquarn::game {

using namespace parasites;

namespace {

constexpr uint32_t kJoiningSound = 323;
constexpr uint32_t kGiveUpFirstMaskWord = 0x08062198;
constexpr uint32_t kGiveUpSecondMaskWord = 0x0806219C;
constexpr uint32_t kJoiningMosaicValueWord = 0x080621E8;
constexpr uint32_t kJoiningMosaicTableWord = 0x080621EC;
constexpr uint32_t kVanishingMaskWord = 0x08062280;
constexpr uint32_t kVanishingSoundWord = 0x08062284;
constexpr uint32_t kVanishingMosaicValueWord = 0x080622CC;
constexpr uint32_t kVanishingMosaicTableWord = 0x080622D0;

uint32_t host_record() { return kSpriteData + load8(kCurrentSprite + kBrakeX) * kSpriteRecordSize; }

} // namespace

void gf_CheckAnyQParasiteLeft() {
    if (routine_entry(kCheckAnyQParasiteLeft, true) == kModPerformed) return;
    uint32_t result = 0;
    for (uint32_t slot = 0; slot < kSpriteSlots && result == 0; ++slot) {
        const uint32_t s = kSpriteData + slot * kSpriteRecordSize;
        cost(3);
        if ((load16(s + kStatus) & kStatusExists) == 0) continue;
        const uint32_t pose = load8(s + kPose);
        cost(3);
        if (pose >= kPoseParasiteSetUp && pose <= kPoseMoving) {
            result = 1;
        } else if (pose <= kPoseReforming) {
            const uint32_t entry_byte = load8(s + kRoomEntryByte);
            cost(3);
            if (entry_byte >= 32 && entry_byte <= 79 && (load8(s + kProperties) & kPropertyAbsorbX) == 0) result = 1;
        }
    }
    reg(0) = result;
    ret(lr(), true);
}

void gf_QParasiteStartJoiningTarget() {
    switch (resume_case(kStartJoiningResume, routine_entry(kStartJoining, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterStartSound:
        goto done;
    default:
        resume_unknown(kStartJoining);
        break;
    }
    push(kLr);
    {
        const uint32_t cs = kCurrentSprite;
        store8(cs + kPaletteRow, 0);
        store16(cs + kStatus, (load16(cs + kStatus) | kStatusMosaic) & pool_word(kStartJoiningMaskWord) & 0xFFFF);
        store8(cs + kPose, kPoseJoining);
        store8(cs + kBrakeY, 44);
        store16(cs + kScale, 300);
        reg(0) = kJoiningSound;
        cost(8);
        if (!call(kSoundPlayNotAlreadyPlaying, kStartJoiningResume[0].address)) return;
    }
done:
    ret(pop(kPc), false);
}

void gf_QParasiteJoiningTarget() {
    switch (resume_case(kJoiningResume, routine_entry(kJoining, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterLeftCheck:
        goto after_check;
    default:
        resume_unknown(kJoining);
        break;
    }
    push(kLr);
    {
        const uint32_t cs = kCurrentSprite;
        store16(cs + kScale, (load16(cs + kScale) - 1) & 0xFFFF);
        store8(cs + kIgnoreContact, 1);
        const uint32_t host = host_record();
        cost(6);
        if (load8(host + kNeeded) == 0) {
            store16(cs + kStatus, 0);
            return ret(pop(kPc), false);
        }
        if (!call(kCheckAnyQParasiteLeft, kJoiningResume[0].address)) return;
    }
after_check:
    {
        const uint32_t cs = kCurrentSprite;
        const uint32_t host = host_record();
        cost(4);
        if ((reg(0) & 0xFF) == 0 || load16(cs + kScale) == 0) {
            store8(host + kNeeded, (load8(host + kNeeded) + 1) & 0xFF);
            store8(cs + kPose, kPoseFlyingOff);
            const uint32_t first = pool_word(kGiveUpFirstMaskWord);
            const uint32_t second = pool_word(kGiveUpSecondMaskWord);
            store16(cs + kStatus, load16(cs + kStatus) & first & second & 0xFFFF);
            cost(6);
            return ret(pop(kPc), false);
        }
        uint32_t cycle = load8(cs + kBrakeY);
        cost(2);
        if ((cycle & 1) == 0) store16(cs + kStatus, load16(cs + kStatus) ^ kStatusNotDrawn);
        cycle = (cycle - 1) & 0xFF;
        if (cycle == 0) cycle = 44;
        store8(cs + kBrakeY, cycle);
        const uint32_t value = table_half(pool_word(kJoiningMosaicTableWord), cycle);
        store16(pool_word(kJoiningMosaicValueWord), value);
        const uint32_t host_y = load16(host + kY);
        const uint32_t host_x = load16(host + kX);
        store16(cs + kY, load16(cs + kY) + host_y - load16(cs + kTimer));
        store16(cs + kX, load16(cs + kX) + host_x - load16(cs + kWork));
        store16(cs + kTimer, host_y);
        store16(cs + kWork, host_x);
        cost(14);
    }
    ret(pop(kPc), false);
}

void gf_QParasiteStartVanishing() {
    switch (resume_case(kStartVanishingResume, routine_entry(kStartVanishing, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterStartSound:
        goto done;
    default:
        resume_unknown(kStartVanishing);
        break;
    }
    push(kLr);
    {
        const uint32_t cs = kCurrentSprite;
        store8(cs + kPaletteRow, 0);
        store16(cs + kStatus, (load16(cs + kStatus) | kStatusMosaic) & pool_word(kVanishingMaskWord) & 0xFFFF);
        store8(cs + kPose, kPoseVanishing);
        store16(cs + kTimer, 44);
        reg(0) = pool_word(kVanishingSoundWord);
        cost(8);
        if (!call(kSoundPlayNotAlreadyPlaying, kStartVanishingResume[0].address)) return;
    }
done:
    ret(pop(kPc), false);
}

void gf_QParasiteVanishing() {
    if (routine_entry(kVanishing, true) == kModPerformed) return;
    const uint32_t cs = kCurrentSprite;
    store8(cs + kIgnoreContact, 1);
    uint32_t countdown = load16(cs + kTimer);
    cost(3);
    if ((countdown & 1) == 0) store16(cs + kStatus, load16(cs + kStatus) ^ kStatusNotDrawn);
    countdown = (countdown - 1) & 0xFFFF;
    store16(cs + kTimer, countdown);
    if (countdown == 0) store16(cs + kStatus, 0);
    const uint32_t value = table_half(pool_word(kVanishingMosaicTableWord), countdown);
    store16(pool_word(kVanishingMosaicValueWord), value);
    cost(6);
    ret(lr(), true);
}

} // namespace tovaquarn::game
