// The bodies of sound events 29 and 31, which start their music with calls of their own.
#include "game/common/guest_routine.h"
#include "game/event_music/body_steps.h"
#include "game/event_music/event_music.h"
#include "game/event_music/resume_points.h"

namespace tovaquarn::game {

using namespace event_music;

namespace {

// The area and `gCurrentRoom` tests of both bodies.
bool area_and_room(uint32_t area, uint32_t room_word, uint32_t room) {
    cost(3);
    if (load8(reg(2)) != area) return false;
    cost(4);
    return load8(pool_word(room_word)) == room;
}

void set_event_30() {
    reg(0) = 30;
    reg(1) = pool_word(0x080707A0);
    cost(2);
    to_ending(kStoreValue);
}

} // namespace

// Event 29, area 1, room 1: track 4 in mode 0, then the event becomes 30 (no advance).
void gf_SoundEventBody29() {
    switch (resume_case(kBody29Resume, routine_entry(0x08070776, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterOnlyCall:
        return set_event_30();
    default:
        resume_unknown(0x08070776);
        break;
    }
    if (!area_and_room(1, 0x0807079C, 1)) return to_ending(kFinish);
    reg(0) = 4;
    reg(1) = 0;
    if (!call(kPlayMusic, kBody29Resume[0].address)) return;
    set_event_30();
}

// Event 31, area 2, room 29: track 30 with a 300-frame fade-in in mode 4, then the advance.
void gf_SoundEventBody31() {
    switch (resume_case(kBody31Resume, routine_entry(0x080707C0, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterOnlyCall:
        return to_ending(kAdvance);
    default:
        resume_unknown(0x080707C0);
        break;
    }
    if (!area_and_room(2, 0x080707E8, 29)) return to_ending(kFinish);
    reg(0) = 30;
    reg(1) = 300;
    reg(2) = 4;
    cost(3);
    if (!call(kPlayMusicWithFadeIn, kBody31Resume[0].address)) return;
    to_ending(kAdvance);
}

} // namespace tovaquarn::game
