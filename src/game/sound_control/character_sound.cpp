// The text printer's per-character sound: kinds 1, 33 and 65 each start their sound unless it is
// still playing, so a sound is not restarted for every character.
#include "game/common/guest_routine.h"
#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace sound_control;

// r0 = character code (not used), r1 = kind (u8). The kind is compared with 33 first, then below 33
// with 1 and above it with 65; any other kind starts nothing.
void gf_PlayCharacterAppearingSound() {
    switch (resume_case(kCharacterResume, routine_entry(kPlayCharacterAppearingSound, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto done;
    default:
        resume_unknown(kPlayCharacterAppearingSound);
        break;
    }
    push(kLr);
    {
        const uint32_t kind = reg(1) & 0xFF;
        cost(4);
        uint32_t id = 0;
        bool play = true;
        if (kind == 33) {
            id = kCharacterKind33Sound;
        } else if (kind < 33) {
            if (kind == 1) id = pool_word(kCharacterKind1Word);
            else play = false;
        } else {
            if (kind == 65) id = pool_word(kCharacterKind65Word);
            else play = false;
        }
        cost(3);
        if (play) {
            reg(0) = id;
            if (!call(kSoundPlayNotAlreadyPlaying, kCharacterResume[0].address)) return;
        }
    }
done:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
