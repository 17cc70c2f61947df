// The bodies of sound events 118 to 155 with steps of their own, and the shared fade blocks (of
// 2, 30, 40, 50 and 70 frames) and mode-7 block that bodies branch to.
#include "game/common/guest_routine.h"
#include "game/event_music/bodies.h"
#include "game/event_music/body_steps.h"
#include "game/event_music/event_music.h"
#include "game/event_music/resume_points.h"

namespace tovaquarn::game {

using namespace event_music;

namespace {

// A fade over `frames`, then the finish (the event stays unless r5 was already 1).
template <size_t N>
void fade_block(uint32_t entry, const ResumeLabel (&resume)[N], uint32_t frames) {
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterOnlyCall:
        return to_ending(kFinish);
    default:
        resume_unknown(entry);
        break;
    }
    reg(0) = frames;
    if (!call(kFadeMusic, resume[0].address)) return;
    to_ending(kFinish);
}

// The flag step of events 135 and 140: with r5 = 0 the finish; otherwise the body's second call,
// then the finish, which advances.
struct FlagBody {
    uint32_t entry;
    const ResumeLabel (&resume)[3];
    uint32_t area;
    uint32_t door_word, reveal_word;
    uint32_t room;
    uint32_t door_frames;
    uint32_t track, mode;
    uint32_t second_call;  // the flag step's callee
    uint32_t sound_word;   // 0: the callee takes no argument; else the word holding its sound number
};

void flag_step_call(const FlagBody& b) {
    if (b.sound_word != 0) reg(0) = pool_word(b.sound_word);
    if (!call(b.second_call, b.resume[2].address)) return;
    to_ending(kFinish);
}

void flag_body(const FlagBody& b) {
    switch (resume_case(b.resume, routine_entry(b.entry, true))) {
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
        resume_unknown(b.entry);
        break;
    }
    if (!area_is(b.area)) return to_ending(kFinish);
    cost(2);
    if (reg(3) == 1 && byte_equals(b.door_word, b.room)) {
        reg(0) = b.door_frames;
        if (!call(kFadeMusic, b.resume[0].address)) return;
        goto flag_step;
    }
    cost(2);
    if (reg(3) == 2 && byte_equals(b.reveal_word, b.room)) {
        reg(0) = b.track;
        reg(1) = b.mode;
        if (!call(kPlayMusic, b.resume[1].address)) return;
        reg(5) = 1;
    }
flag_step:
    cost(2);
    if (reg(5) == 0) return to_ending(kFinish);
    flag_step_call(b);
}

} // namespace

void gf_SoundEventFade50Block() {
    fade_block(kFade50Block, kFade50Resume, 50);
}

void gf_SoundEventFade40Block() {
    fade_block(kFade40Block, kFade40Resume, 40);
}

void gf_SoundEventFade70Block() {
    fade_block(kFade70Block, kFade70Resume, 70);
}

void gf_SoundEventFade2Block() {
    fade_block(kFade2Block, kFade2Resume, 2);
}

void gf_SoundEventFade30Block() {
    fade_block(kFade30Block, kFade30Resume, 30);
}

// r0 = track: mode 7, then the play-and-advance ending (its call returns to the advance ending).
void gf_SoundEventMode7Block() {
    if (routine_entry(kMode7Block, true) == kModPerformed) return;
    reg(1) = 7;
    cost(1);
    if (!call(kPlayMusic, kAdvance)) return;
    to_ending(kAdvance);
}

// Event 133: sound 712 as the remembered background sound, then the advance.
void gf_SoundEventBody133() {
    switch (resume_case(kBody133Resume, routine_entry(0x0807132C, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterOnlyCall:
        return to_ending(kAdvance);
    default:
        resume_unknown(0x0807132C);
        break;
    }
    reg(0) = 712;
    cost(2);
    if (!call(kPlayAndRememberSound, kBody133Resume[0].address)) return;
    to_ending(kAdvance);
}

void gf_SoundEventBody135() {
    flag_body({0x08071336, kBody135Resume, 6, 0x08071354, 0x0807137C, 16, 20, 27, 7, kFadeRememberedSound, 0});
}

// Event 137, area 6: anywhere but room 16, sound 712 as the remembered sound and the advance.
void gf_SoundEventBody137() {
    switch (resume_case(kBody137Resume, routine_entry(0x08071380, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterOnlyCall:
        return to_ending(kAdvance);
    default:
        resume_unknown(0x08071380);
        break;
    }
    if (!area_is(6) || byte_equals(0x0807139C, 16)) return to_ending(kFinish);
    reg(0) = 712;
    cost(2);
    if (!call(kPlayAndRememberSound, kBody137Resume[0].address)) return;
    to_ending(kAdvance);
}

// Event 138, area 0, room 78: the door fades the music and the remembered sound; the reveal starts
// track 95 in mode 10.
void gf_SoundEventBody138() {
    switch (resume_case(kBody138Resume, routine_entry(0x080713A0, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFirstCall:
        goto after_fade;
    case kAfterSecondCall:
        return to_ending(kFinish);
    default:
        resume_unknown(0x080713A0);
        break;
    }
    if (!area_is(0)) return to_ending(kFinish);
    cost(2);
    if (reg(3) == 1 && byte_equals(0x080713C0, 78)) {
        reg(0) = 40;
        if (!call(kFadeMusic, kBody138Resume[0].address)) return;
        goto after_fade;
    }
    cost(2);
    if (reg(3) != 2 || !byte_equals(0x080713DC, 78)) return to_ending(kFinish);
    reg(0) = 95;
    reg(1) = 10;
    return to_ending(kPlayAndAdvance);
after_fade:
    if (!call(kFadeRememberedSound, kBody138Resume[1].address)) return;
    to_ending(kFinish);
}

void gf_SoundEventBody140() {
    flag_body({0x080713E8, kBody140Resume, 0, 0x08071404, 0x0807142C, 79, 60, 23, 10, kPlayAndRememberSound,
               0x08071430});
}

// Event 141: the music fades over 600 frames and the remembered sound fades; then the advance.
void gf_SoundEventBody141() {
    switch (resume_case(kBody141Resume, routine_entry(0x08071434, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFirstCall:
        goto after_fade;
    case kAfterSecondCall:
        return to_ending(kAdvance);
    default:
        resume_unknown(0x08071434);
        break;
    }
    reg(0) = 600;
    cost(2);
    if (!call(kFadeMusic, kBody141Resume[0].address)) return;
after_fade:
    if (!call(kFadeRememberedSound, kBody141Resume[1].address)) return;
    to_ending(kAdvance);
}

// Event 155, area 0, room 63: the door stops the music at once; the reveal starts track 88 in mode 7
// through the mode-7 block.
void gf_SoundEventBody155() {
    switch (resume_case(kBody155Resume, routine_entry(0x08071554, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterOnlyCall:
        return to_ending(kFinish);
    default:
        resume_unknown(0x08071554);
        break;
    }
    if (!area_is(0)) return to_ending(kFinish);
    cost(2);
    if (reg(3) == 1 && byte_equals(0x08071570, 63)) {
        reg(0) = 0;
        if (!call(kFadeMusic, kBody155Resume[0].address)) return;
        return to_ending(kFinish);
    }
    cost(2);
    if (reg(3) != 2 || !byte_equals(0x080715A0, 63)) return to_ending(kFinish);
    reg(0) = 88;
    to_ending(kMode7Block);
}

} // namespace tovaquarn::game
