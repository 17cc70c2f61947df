// The music volume around the pause screen, with its music-lowered flag (written after the volume
// change in both directions).
#include "game/common/guest_routine.h"
#include "game/event_music/event_music.h"
#include "game/event_music/resume_points.h"

namespace tovaquarn::game {

using namespace event_music;

namespace {

inline constexpr uint32_t kLoweredFlag = 2;

// Calls `volume` (the call returns to `resume[0]`), then stores `flag` through `record_word`.
template <size_t N>
void change_volume(uint32_t entry, const ResumeLabel (&resume)[N], uint32_t volume, uint32_t record_word,
                   uint32_t flag) {
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterVolume:
        goto after_volume;
    default:
        resume_unknown(entry);
        break;
    }
    push(kLr);
    if (!call(volume, resume[0].address)) return;
after_volume:
    store8(pool_word(record_word) + kLoweredFlag, flag);
    cost(3);
    ret(pop(kPc), false);
}

} // namespace

void gf_LowerMusicVolume() {
    change_volume(kLowerMusicVolume, kLowerResume, kDecreaseMusicVolume, 0x080716E0, 1);
}

void gf_IncreaseMusicVolume() {
    change_volume(kIncreaseMusicVolume, kIncreaseResume, kResetMusicVolume, 0x080716F4, 0);
}

} // namespace tovaquarn::game
