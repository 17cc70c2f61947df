// Lowering the music while the pause screen is open and restoring it afterwards: the effect players
// are suspended, the music marked lowered and the two music players and the background-sound player
// given a lowered volume scale; restoring does the reverse.
#include "game/common/guest_routine.h"
#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace sound_control;

namespace {

// Sets volume `volume` with mask `mask` on lowered player `k` (0-2) and returns whether to go on.
bool set_volume(uint32_t players_word, uint32_t mask, uint32_t volume, uint32_t k, uint32_t return_address) {
    reg(0) = load32(pool_word(players_word) + kLoweredPlayers[k] * kPlayerEntrySize);
    reg(1) = mask;
    reg(2) = volume;
    cost(5);
    return call(kSetTrackVolume, return_address);
}

} // namespace

void gf_DecreaseMusicVolume() {
    uint32_t next = 0; // players already set
    switch (const uint32_t label = resume_case(kLowerResume, routine_entry(kDecreaseMusicVolume, true)); label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_suspend;
    default:
        if (label == kResumeUnknown) {
            resume_unknown(kDecreaseMusicVolume);
            break;
        }
        next = label - 1;
        goto volumes;
    }
    push(kLr);
    reg(0) = 0;
    cost(2);
    if (!call(kSuspendEffectPlayers, kLowerResume[0].address)) return;
after_suspend: {
    const uint32_t info = pool_word(kLowerInfoWord);
    store8(info + kMiVolumeFlags, load8(info + kMiVolumeFlags) | 0x81);
    cost(5);
}
volumes:
    for (; next < 3; ++next)
        if (!set_volume(kLowerPlayersWord, pool_word(kLowerMaskWord), pool_word(kLowerVolumeWord) & 0xFFFF, next,
                        kLowerResume[next + 1].address))
            return;
    ret(pop(kPc), false);
}

void gf_ResetMusicVolume() {
    uint32_t next = 0;
    switch (const uint32_t label = resume_case(kRestoreResume, routine_entry(kResetMusicVolume, true)); label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 4:
        goto done;
    default:
        if (label == kResumeUnknown) {
            resume_unknown(kResetMusicVolume);
            break;
        }
        next = label;
        goto volumes;
    }
    push(kLr);
volumes:
    for (; next < 3; ++next)
        if (!set_volume(kRestorePlayersWord, pool_word(kRestoreMaskWord), kFullTrackVolume, next,
                        kRestoreResume[next].address))
            return;
    {
        const uint32_t info = pool_word(kRestoreInfoWord);
        store8(info + kMiVolumeFlags, (load8(info + kMiVolumeFlags) & 0x7F) | 0x02);
        reg(0) = 0;
        cost(6);
    }
    if (!call(kResumeEffectPlayers, kRestoreResume[3].address)) return;
done:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
