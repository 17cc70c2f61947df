// Room music: the destination room's track queued at a door passage, and the music settled when a
// room has loaded.
#include "game/common/guest_routine.h"
#include "game/event_music/event_music.h"
#include "game/event_music/resume_points.h"

namespace tovaquarn::game {

using namespace event_music;

namespace {

inline constexpr uint32_t kRomRoomEntrySize = 60;
inline constexpr uint32_t kRomRoomMusic = 58;
inline constexpr uint32_t kRoomEntryMusic = 22;

void leave() {
    ret(pop(kPc), false);
}

int32_t signed_byte(uint32_t word) {
    return static_cast<int8_t>(load8(pool_word(word)));
}

} // namespace

// r0 = area (u8), r1 = room (u8). Records the room's track, lets the sound control fade and queue it,
// stores the destination room and reports kind 33, whether or not anything was queued.
void gf_PlayRoomMusicTrack() {
    switch (resume_case(kRoomTrackResume, routine_entry(kPlayRoomMusicTrack, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterQueue:
        goto after_queue;
    case kAfterReport:
        goto after_report;
    default:
        resume_unknown(kPlayRoomMusicTrack);
        break;
    }
    {
        push(kR4 | kLr);
        reg(4) = reg(1) & 0xFF;
        const uint32_t area = reg(0) & 0xFF;
        const uint32_t rooms = load32(pool_word(0x080715E8) + 4 * area);
        const uint32_t record = rooms + kRomRoomEntrySize * reg(4);
        const uint32_t track = load16(record + kRomRoomMusic);
        const uint32_t current_track = pool_word(0x080715E4);
        store16(current_track, track);
        reg(0) = load16(current_track);
        cost(12);
        if (!call(kCheckSetNewMusicTrack, kRoomTrackResume[0].address)) return;
    }
after_queue:
    store8(pool_word(0x080715EC), reg(4) & 0xFF);
    reg(0) = 33;
    cost(2);
    if (!call(kSoundEventUpdateMusic, kRoomTrackResume[1].address)) return;
after_report:
    ret(pop(kR4 | kPc), false);
}

// Settles the loaded room's music from the game's state bytes: sound 0, a replay (and temporary
// track 17 in one room), kind 3 for the current sound event, or the special path's kind 2 or 3.
void gf_CheckUpdateMusicDuringRoomLoad() {
    switch (resume_case(kRoomLoadResume, routine_entry(kCheckUpdateMusicDuringRoomLoad, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSound:
    case kAfterTemporary:
    case kAfterKind3:
    case kAfterKind2:
    case kAfterEffect:
        return leave();
    case kAfterReplay:
        goto after_replay;
    case kAfterSpecialKind3:
        goto after_special_kind3;
    default:
        resume_unknown(kCheckUpdateMusicDuringRoomLoad);
        break;
    }
    push(kLr);
    cost(2);
    if (load8(pool_word(0x08071604)) != 0) {
        reg(0) = 0;
        if (!call(kSoundPlay, kRoomLoadResume[0].address)) return;
        return leave();
    }
    cost(2);
    if (signed_byte(0x08071648) != 0) {
        const int32_t selector = signed_byte(0x080716B4);
        cost(3);
        if (selector == 0) {
            reg(0) = 2;
            if (!call(kSoundEventUpdateMusic, kRoomLoadResume[4].address)) return;
            return leave();
        }
        if (selector != 3) return leave();
        cost(2);
        if (load8(pool_word(0x080716B8)) != 0) return leave();
        reg(0) = 3;
        if (!call(kSoundEventUpdateMusic, kRoomLoadResume[5].address)) return;
        goto after_special_kind3;
    }
    cost(2);
    if (load8(pool_word(0x0807164C)) != 0) return leave();
    {
        const uint32_t current_track = pool_word(0x08071650);
        const uint32_t track = load16(pool_word(0x08071654) + kRoomEntryMusic);
        store16(current_track, track);
        cost(4);
    }
    if (signed_byte(0x08071658) != 0) {
        cost(2);
        if (!call(kReplayCurrentMusicTrack, kRoomLoadResume[1].address)) return;
        goto after_replay;
    }
    {
        const uint32_t first = load8(pool_word(0x08071674));
        const uint32_t second = load8(pool_word(0x08071678));
        cost(5);
        if (first + second != 0) return leave();
    }
    reg(0) = 3;
    if (!call(kSoundEventUpdateMusic, kRoomLoadResume[3].address)) return;
    return leave();

after_replay:
    cost(3);
    if (load8(pool_word(0x0807165C) + 1) != 61) return leave();
    reg(0) = 17;
    reg(1) = 0;
    if (!call(kPlayTemporaryMusic, kRoomLoadResume[2].address)) return;
    return leave();

after_special_kind3:
    cost(3);
    if (load8(pool_word(0x080716BC)) != 71) return leave();
    cost(3);
    if (load16(pool_word(0x080716C0)) != 100) return leave();
    reg(0) = 12;
    if (!call(kRoomEffectSetCurrentEventBased, kRoomLoadResume[6].address)) return;
    return leave();
}

} // namespace tovaquarn::game
