// The bodies of sound events 82 to 116 with steps of their own: the ones that set the sound event
// back or ahead instead of advancing it.
#include "game/common/guest_routine.h"
#include "game/event_music/body_steps.h"
#include "game/event_music/event_music.h"
#include "game/event_music/resume_points.h"

namespace tovaquarn::game {

using namespace event_music;

namespace {

// The store-value ending with `event` and the counter's address from `word`.
void store_event(uint32_t event, uint32_t word) {
    reg(0) = event;
    reg(1) = pool_word(word);
    cost(2);
    to_ending(kStoreValue);
}

} // namespace

// Event 85, area 0, room 20: the door fades over 60 frames; the reveal starts track 44 in mode 10
// and sets the event back to 84 through event 87's tail.
void gf_SoundEventBody85() {
    switch (resume_case(kBody85Resume, routine_entry(0x08070E24, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFirstCall:
        goto flag_test;
    case kAfterSecondCall:
        reg(5) = 1;
        goto flag_test;
    default:
        resume_unknown(0x08070E24);
        break;
    }
    if (!area_is(0)) return to_ending(kFinish);
    cost(2);
    if (reg(3) == 1 && byte_equals(0x08070E40, 20)) {
        reg(0) = 60;
        if (!call(kFadeMusic, kBody85Resume[0].address)) return;
        goto flag_test;
    }
    cost(2);
    if (reg(3) == 2 && byte_equals(0x08070E64, 20)) {
        reg(0) = 44;
        reg(1) = 10;
        if (!call(kPlayMusic, kBody85Resume[1].address)) return;
        reg(5) = 1;
    }
flag_test:
    cost(2);
    if (reg(5) == 0) return to_ending(kFinish);
    to_ending(kBody87Tail);
}

// Event 87: fades over 30 frames to track 30 in mode 0; the call returns into the tail.
void gf_SoundEventBody87() {
    if (routine_entry(0x08070E68, true) == kModPerformed) return;
    reg(0) = 30;
    reg(1) = 30;
    reg(2) = 0;
    cost(3);
    if (!call(kFadeToMusic, kBody87Tail)) return;
    to_ending(kBody87Tail);
}

// Event 87's tail: the sound event becomes 84 (no advance).
void gf_SoundEventBody87Tail() {
    if (routine_entry(kBody87Tail, true) == kModPerformed) return;
    reg(5) = 2;
    store16(pool_word(0x08070E7C), 84);
    cost(3);
    to_ending(kFinish);
}

// Event 104, area 0, trigger kind 33 itself: by one byte, read once, the music fades (event 105) or
// fades to track 3 in mode 10 (event 106).
void gf_SoundEventBody104() {
    switch (resume_case(kBody104Resume, routine_entry(0x08070FE8, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFirstCall:
        return store_event(105, 0x08071010);
    case kAfterSecondCall:
        return store_event(106, 0x0807102C);
    default:
        resume_unknown(0x08070FE8);
        break;
    }
    if (!area_is(0)) return to_ending(kFinish);
    cost(2);
    if (reg(4) != 33) return to_ending(kFinish);
    {
        const uint32_t value = load8(pool_word(0x0807100C));
        cost(4);
        if (value == 51) {
            reg(0) = 60;
            if (!call(kFadeMusic, kBody104Resume[0].address)) return;
            return store_event(105, 0x08071010);
        }
        if (value != 54) return to_ending(kFinish);
    }
    reg(0) = 30;
    reg(1) = 3;
    reg(2) = 10;
    cost(3);
    if (!call(kFadeToMusic, kBody104Resume[1].address)) return;
    store_event(106, 0x0807102C);
}

// Event 112, area 2, byte 24: track 21 in mode 8, then the event becomes 111.
void gf_SoundEventBody112() {
    switch (resume_case(kBody112Resume, routine_entry(0x080710E8, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterOnlyCall:
        return store_event(111, 0x08071110);
    default:
        resume_unknown(0x080710E8);
        break;
    }
    if (!area_is(2) || !byte_equals(0x0807110C, 24)) return to_ending(kFinish);
    reg(0) = 21;
    reg(1) = 8;
    if (!call(kPlayMusic, kBody112Resume[0].address)) return;
    store_event(111, 0x08071110);
}

// Event 114, area 2, byte 32: a second byte of 77 sets event 116; otherwise a 30-frame fade and the
// advance.
void gf_SoundEventBody114() {
    switch (resume_case(kBody114Resume, routine_entry(0x08071114, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterOnlyCall:
        return to_ending(kAdvance);
    default:
        resume_unknown(0x08071114);
        break;
    }
    if (!area_is(2) || !byte_equals(0x08071138, 32)) return to_ending(kFinish);
    if (byte_equals(0x0807113C, 77)) {
        reg(0) = 116;
        return to_ending(kSetEvent);
    }
    reg(0) = 30;
    if (!call(kFadeMusic, kBody114Resume[0].address)) return;
    to_ending(kAdvance);
}

} // namespace tovaquarn::game
