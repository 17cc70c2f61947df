// The bodies of sound events 1 to 28: the table-driven rows and the five bodies with steps of their
// own. A body has no frame of its own; it leaves through one of the dispatcher's endings.
#include "game/common/guest_routine.h"
#include "game/event_music/bodies.h"
#include "game/event_music/body_steps.h"
#include "game/event_music/event_music.h"
#include "game/event_music/resume_points.h"

namespace tovaquarn::game {

using namespace event_music;

namespace {

bool room_holds(const BodyRow& row, uint32_t word) {
    const bool equal = byte_equals(word, row.room);
    return row.pair == Pair::kDifferent ? !equal : equal;
}

} // namespace

namespace event_music {

void run_body_row(const BodyRow& row) {
    const uint32_t pc = routine_entry(row.entry, true);
    if (pc == kModPerformed) return;
    if (pc != 0) {
        if (row.call_return != 0 && pc == row.call_return) return to_ending(kAdvance);
        resume_unknown(row.entry);
    }
    if (row.area >= 0 && !area_is(static_cast<uint32_t>(row.area))) return to_ending(kFinish);
    if (row.gate_word != 0 && byte_equals(row.gate_word, row.gate_value) == row.gate_differs)
        return to_ending(kFinish);
    if (row.pair != Pair::kNone) {
        cost(2);
        if (reg(3) == 1 && (row.pair == Pair::kBare || room_holds(row, row.destination_word)))
            return to_ending(row.fade_block != 0 ? row.fade_block : kFadeAndFinish);
        cost(2);
        if (reg(3) != 2) return to_ending(kFinish);
        if (row.pair != Pair::kBare && !room_holds(row, row.current_word)) return to_ending(kFinish);
    }
    switch (row.action) {
    case Action::kPlay:
        reg(0) = row.track;
        reg(1) = row.mode;
        return to_ending(kPlayAndAdvance);
    case Action::kFadeThenAdvance:
        reg(0) = row.frames;
        cost(1);
        if (!call(kFadeMusic, row.call_return)) return;
        return to_ending(kAdvance);
    case Action::kFadeToThenAdvance:
        reg(0) = row.frames;
        reg(1) = row.track;
        reg(2) = row.mode;
        cost(3);
        if (!call(kFadeToMusic, row.call_return)) return;
        return to_ending(kAdvance);
    case Action::kStopThenAdvance:
        if (!call(kStopCurrentMusic, row.call_return)) return;
        return to_ending(kAdvance);
    case Action::kAdvanceOnly:
        return to_ending(kAdvance);
    }
}

} // namespace event_music

// Event 9, area 0: in the first pass of a room change into room 60 it fades the music (the event
// stays); in the second pass in room 60 it starts track 30 and sets the event back to 8.
void gf_SoundEventBody9() {
    switch (resume_case(kBody9Resume, routine_entry(0x08070530, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterBody9Fade:
        return to_ending(kFinish);
    case kAfterBody9Play:
        goto after_play;
    default:
        resume_unknown(0x08070530);
        break;
    }
    if (!area_is(0)) return to_ending(kFinish);
    cost(2);
    if (reg(3) == 1 && byte_equals(0x08070550, 60)) {
        reg(0) = 60;
        if (!call(kFadeMusic, kBody9Resume[0].address)) return;
        return to_ending(kFinish);
    }
    cost(2);
    if (reg(3) != 2 || !byte_equals(0x08070580, 60)) return to_ending(kFinish);
    reg(0) = 30;
    reg(1) = 2;
    if (!call(kPlayMusic, kBody9Resume[1].address)) return;
after_play:
    reg(5) = 2;
    store16(pool_word(0x08070584), 8);
    cost(3);
    to_ending(kFinish);
}

// Event 11: in navigation room 3, track 52 in mode 2 and then temporary track 51; one advance.
void gf_SoundEventBody11() {
    switch (resume_case(kBody11Resume, routine_entry(0x08070588, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFirstCall:
        goto after_play;
    case kAfterSecondCall:
        return to_ending(kAdvance);
    default:
        resume_unknown(0x08070588);
        break;
    }
    if (!byte_equals(0x080705A8, 3)) return to_ending(kFinish);
    reg(0) = 52;
    reg(1) = 2;
    if (!call(kPlayMusic, kBody11Resume[0].address)) return;
after_play:
    reg(0) = 51;
    reg(1) = 0;
    if (!call(kPlayTemporaryMusic, kBody11Resume[1].address)) return;
    to_ending(kAdvance);
}

// Event 17: stops the current music and sound 252, then advances.
void gf_SoundEventBody17() {
    switch (resume_case(kBody17Resume, routine_entry(0x0807063C, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFirstCall:
        goto after_stop;
    case kAfterSecondCall:
        return to_ending(kAdvance);
    default:
        resume_unknown(0x0807063C);
        break;
    }
    if (!call(kStopCurrentMusic, kBody17Resume[0].address)) return;
after_stop:
    reg(0) = 252;
    if (!call(kSoundStop, kBody17Resume[1].address)) return;
    to_ending(kAdvance);
}

// Event 20: the sound whose number the body's word holds, on the music player that is not current.
void gf_SoundEventBody20() {
    switch (resume_case(kBody20Resume, routine_entry(0x0807065E, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterOnlyCall:
        return to_ending(kAdvance);
    default:
        resume_unknown(0x0807065E);
        break;
    }
    reg(0) = pool_word(0x08070668);
    if (!call(kSoundPlay3b1c, kBody20Resume[0].address)) return;
    to_ending(kAdvance);
}

// Event 28, area 1, by the trigger kind itself: kind 33 into room 1 fades over 60 frames and
// advances; kind 7 sets event 30.
void gf_SoundEventBody28() {
    switch (resume_case(kBody28Resume, routine_entry(0x08070744, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterOnlyCall:
        return to_ending(kAdvance);
    default:
        resume_unknown(0x08070744);
        break;
    }
    if (!area_is(1)) return to_ending(kFinish);
    cost(2);
    if (reg(4) == 33 && byte_equals(0x08070764, 1)) {
        reg(0) = 60;
        if (!call(kFadeMusic, kBody28Resume[0].address)) return;
        return to_ending(kAdvance);
    }
    cost(2);
    if (reg(4) != 7) return to_ending(kFinish);
    reg(0) = 30;
    to_ending(kSetEvent);
}

} // namespace tovaquarn::game
