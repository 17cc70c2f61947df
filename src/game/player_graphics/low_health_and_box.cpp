// The low-health warning sound every 16th frame, and the per-pose box offsets and standing status.
#include "game/common/guest_routine.h"
#include "game/player_graphics/player_graphics.h"

namespace tovaquarn::game {

using namespace player_graphics;

namespace {

constexpr uint32_t kPoseDying = 62, kLowHealthSound = 141;
constexpr uint32_t kPoseEntrySize = 5, kBoxEntrySize = 8;
constexpr uint32_t kAirborne = 2, kOnSprite = 1;

} // namespace

void gf_RavikCheckPlayLowHealthSound() {
    switch (resume_case(kResumeLowHealthList, routine_entry(kRavikCheckPlayLowHealthSound, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto done;
    default:
        resume_unknown(kRavikCheckPlayLowHealthSound);
        break;
    }
    push(kLr);
    cost(3);
    if (load8(pool_word(kLowHealthEquipmentWord) + kEquipmentLowHealth) == 0) goto done;
    cost(3);
    if (load8(pool_word(kLowHealthRavikWord) + kRavikPose) == kPoseDying) goto done;
    cost(3);
    if (load16(pool_word(kLowHealthSilenceWord)) != 0) goto done;
    cost(3);
    if (load8(pool_word(kLowHealthFrameCounterWord)) & 15) goto done;
    reg(0) = kLowHealthSound;
    cost(1);
    if (!call(kGfxSoundPlayOnSparePlayer, kResumeLowHealth[0])) return;
done:
    ret(pop(kPc), false);
}

void gf_RavikUpdateDrawDistanceAndStandingStatus() {
    if (routine_entry(kRavikUpdateDrawDistanceAndStandingStatus, true) == kModPerformed) return;
    const uint32_t ravik = pool_word(kBoxRavikWord);
    const uint32_t entry = pool_word(kBoxPoseTableWord) + kPoseEntrySize * load8(ravik + kRavikPose);
    const uint32_t box = pool_word(kBoxTableWord) + kBoxEntrySize * load8(entry);
    cost(8);
    for (uint32_t i = 0; i < 4; ++i)
        store16(ravik + kRavikBox + 2 * i, load16(box + 2 * i));
    const uint32_t status = load8(entry + 4);
    cost(8);
    if (status == kAirborne) {
        store8(ravik + kRavikStanding, kAirborne);
        store16(ravik + kRavikSlope, 0);
    } else if (load8(ravik + kRavikStanding) == kOnSprite) {
        store16(ravik + kRavikSlope, 0);
    } else {
        store8(ravik + kRavikStanding, status);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
