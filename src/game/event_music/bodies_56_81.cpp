// The bodies of sound events 56 to 81 with steps of their own.
#include "game/common/guest_routine.h"
#include "game/event_music/bodies.h"
#include "game/event_music/body_steps.h"
#include "game/event_music/event_music.h"
#include "game/event_music/resume_points.h"

namespace tovaquarn::game {

using namespace event_music;

// Event 64: fades over 120 frames to track 30 in mode 11, starts sound 252, then advances.
void gf_SoundEventBody64() {
    switch (resume_case(kBody64Resume, routine_entry(0x08070BBA, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFirstCall:
        goto after_fade;
    case kAfterSecondCall:
        return to_ending(kAdvance);
    default:
        resume_unknown(0x08070BBA);
        break;
    }
    reg(0) = 120;
    reg(1) = 30;
    reg(2) = 11;
    cost(3);
    if (!call(kFadeToMusic, kBody64Resume[0].address)) return;
after_fade:
    reg(0) = 252;
    cost(1);
    if (!call(kSoundPlay, kBody64Resume[1].address)) return;
    to_ending(kAdvance);
}

// Event 77, area 5, room 0: the door fades over 70 frames; the reveal starts track 90 in mode 11,
// then the remembered sound whose number the body's word holds, and advances.
void gf_SoundEventBody77() {
    switch (resume_case(kBody77Resume, routine_entry(0x08070D40, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDoorFade:
        goto flag_step;
    case kAfterRevealPlay:
        reg(5) = 1;
        goto flag_step;
    case kAfterFlagCall:
        return to_ending(kFinish);
    default:
        resume_unknown(0x08070D40);
        break;
    }
    if (!area_is(5)) return to_ending(kFinish);
    cost(2);
    if (reg(3) == 1 && byte_equals(0x08070D60, 0)) {
        reg(0) = 70;
        if (!call(kFadeMusic, kBody77Resume[0].address)) return;
        goto flag_step;
    }
    cost(2);
    if (reg(3) == 2 && byte_equals(0x08070D8C, 0)) {
        reg(0) = 90;
        reg(1) = 11;
        if (!call(kPlayMusic, kBody77Resume[1].address)) return;
        reg(5) = 1;
    }
flag_step:
    cost(2);
    if (reg(5) == 0) return to_ending(kFinish);
    reg(0) = pool_word(0x08070D90);
    if (!call(kPlayAndRememberSound, kBody77Resume[2].address)) return;
    to_ending(kFinish);
}

// Event 78: in navigation room 5 the remembered sound fades, then the advance.
void gf_SoundEventBody78() {
    switch (resume_case(kBody78Resume, routine_entry(0x08070D94, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterOnlyCall:
        return to_ending(kAdvance);
    default:
        resume_unknown(0x08070D94);
        break;
    }
    if (!byte_equals(0x08070DA8, 5)) return to_ending(kFinish);
    if (!call(kFadeRememberedSound, kBody78Resume[0].address)) return;
    to_ending(kAdvance);
}

} // namespace tovaquarn::game
