// The music-change dispatcher: its head (area and required-kind checks, the jump through the event
// table) and the endings that every event body leaves through.
#include "game/common/guest_routine.h"
#include "game/event_music/event_music.h"
#include "game/event_music/resume_points.h"

namespace tovaquarn::game {

using namespace event_music;

namespace {

// The return: pop r4-r6, then the return address saved at entry, with interworking.
void leave_dispatcher() {
    pop(kR4 | kR5 | kR6);
    const uint32_t target = pop(kPc);
    cost(1);
    ret(target, true);
}

// The finish: with the advance flag r5 equal to 1, the sound event moves on by one and the old
// number becomes the previous event (16-bit stores); then the return.
void finish_dispatcher() {
    cost(2);
    if (reg(5) == 1) {
        const uint32_t counter = pool_word(0x080715A8);
        const uint32_t event = load16(counter);
        store16(pool_word(0x080715A4), event);
        store16(counter, event + 1);
        cost(3);
    }
    leave_dispatcher();
}

// Whether the current event accepts `kind` (r3 takes the door-passage phase for required kind 32).
bool event_accepts(uint32_t kind, uint32_t counter) {
    const uint32_t event = load16(counter);
    const uint32_t required = load8(pool_word(0x080701C4) + event);
    cost(4);
    if (required == 0 || required == kind) return true;
    if (required != 32) return false;
    if (kind == 33) {
        reg(3) = 1;
        return true;
    }
    if (kind == 34) {
        reg(3) = 2;
        return true;
    }
    return false;
}

} // namespace

// r0 = trigger kind (u8). Bodies find r2 = &gCurrentArea, r3 = the door phase (or the caller's
// r3), r4 = kind, r5 = 0 and r6 = &gSoundEventCounter.
void gf_SoundEventUpdateMusic() {
    if (routine_entry(kSoundEventUpdateMusic, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(0) & 0xFF;
    reg(2) = pool_word(0x080701BC);
    cost(3);
    if (load8(reg(2)) > kLastMusicArea) return leave_dispatcher();
    reg(6) = pool_word(0x080701C0);
    if (reg(4) != kAnyEventKind && !event_accepts(reg(4), reg(6))) return leave_dispatcher();
    reg(5) = 0;
    const uint32_t event = load16(reg(6));
    cost(3);
    if (event > kLastSoundEvent) return finish_dispatcher();
    reg(1) = pool_word(0x080701E8);
    reg(0) = load32(reg(1) + 4 * event);
    cost(3);
    // MOV pc, r0: the body's address with bit 0 cleared, still in Thumb state.
    jump(reg(0) | 1);
}

// r0 = music track, r1 = mode: start the music, then the advance ending.
void gf_SoundEventUpdateMusic_PlayAndAdvance() {
    if (routine_entry(kPlayAndAdvance, true) == kModPerformed) return;
    // The call's return address is the advance ending's entry: an unwind resumes there.
    if (!call(kPlayMusic, kAdvance)) return;
    reg(5) = 1;
    finish_dispatcher();
}

void gf_SoundEventUpdateMusic_Advance() {
    if (routine_entry(kAdvance, true) == kModPerformed) return;
    reg(5) = 1;
    finish_dispatcher();
}

void gf_SoundEventUpdateMusic_Finish() {
    if (routine_entry(kFinish, true) == kModPerformed) return;
    finish_dispatcher();
}

void gf_SoundEventUpdateMusic_Return() {
    if (routine_entry(kReturn, true) == kModPerformed) return;
    leave_dispatcher();
}

// r0 = value, r1 = address: a 16-bit store at the halfword address, no advance.
void gf_SoundEventUpdateMusic_StoreValue() {
    if (routine_entry(kStoreValue, true) == kModPerformed) return;
    store16(reg(1) & ~1u, reg(0) & 0xFFFF);
    reg(5) = 2;
    cost(2);
    finish_dispatcher();
}

// r0 = the new sound event, stored through r6; the previous event is left as it was.
void gf_SoundEventUpdateMusic_SetEvent() {
    if (routine_entry(kSetEvent, true) == kModPerformed) return;
    store16(reg(6), reg(0) & 0xFFFF);
    reg(5) = 2;
    cost(2);
    finish_dispatcher();
}

// Fades the current music out over 60 frames, then the finish with r5 as the body left it.
void gf_SoundEventUpdateMusic_FadeAndFinish() {
    switch (resume_case(kFadeAndFinishResume, routine_entry(kFadeAndFinish, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFade:
        return finish_dispatcher();
    default:
        resume_unknown(kFadeAndFinish);
        break;
    }
    reg(0) = 60;
    cost(1);
    if (!call(kFadeMusic, kFadeAndFinishResume[0].address)) return;
    finish_dispatcher();
}

} // namespace tovaquarn::game
