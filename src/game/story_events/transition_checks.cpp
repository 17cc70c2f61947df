// The story's reaction to a transition (queued in-game cutscenes, the escape and elevator-scene
// music) and the record of a played cutscene at the next room reset.
#include "game/story_events/story_common.h"

namespace tovaquarn::game {

using namespace story_events;

namespace {

constexpr uint32_t kElevatorPose = 23;
constexpr uint32_t kTransitionKind = 4, kAfterCutsceneKind = 5;
constexpr uint32_t kCutsceneEntries = 6;

// After a queued cutscene (and cutscene 9's advance): the entry's transition music; r4 = entry.
void cutscene_music() {
    const uint32_t sound = load16(reg(4) + 4);
    cost(2);
    if (sound != 0) {
        reg(0) = sound & 0xFF;
        reg(1) = kTransitionKind;
        if (!call(kSeSoundEventUpdate, kResumeOnTransition[2])) return;
    }
    leave_frame_with(1);
}

void after_cutscene_9() {
    store8(pool_word(kTrCutscene9FirstWord), 254);
    store8(pool_word(kTrCutscene9SecondWord), 0);
    cost(2);
    cutscene_music();
}

// Riding an elevator: the first cutscene entry of the current event decides.
void elevator_arrival(uint32_t room) {
    const uint32_t event = load8(pool_word(kTrWalkCounterWord));
    const uint32_t table = pool_word(kTrCutsceneTableWord);
    cost(3);
    for (uint32_t i = 0; i < kCutsceneEntries; ++i) {
        const uint32_t entry = table + 8 * i;
        cost(3);
        if (load8(entry) != event) continue;
        const uint32_t pair = pool_word(kTrPairTableWord) + 4 * load8(entry + 1);
        const uint32_t side = load8(entry + 2) != 0 ? 2 : 0;
        const uint32_t area = load8(pair + side);
        const uint32_t destination = load8(pair + side + 1);
        cost(6);
        if (area != load8(pool_word(kTrAreaWord)) || destination != room) return leave_frame_with(0);
        const uint32_t cutscene = load8(entry + 3);
        if (load8(pool_word(kTrPreviousCutsceneWord)) == cutscene) return leave_frame_with(0);
        store8(pool_word(kTrCurrentCutsceneWord), cutscene);
        reg(4) = entry;
        cost(4);
        if (cutscene == 9) {
            reg(0) = (event + 1) & 0xFF;
            if (!call(kEventSet, kResumeOnTransition[1])) return;
            return after_cutscene_9();
        }
        return cutscene_music();
    }
    const uint32_t current = load8(pool_word(kTrElevatorCounterWord));
    cost(3);
    if (current == 12 && room == 34 && load8(pool_word(kTrElevatorGuardWord)) == 0) {
        reg(0) = 17;
        reg(1) = kTransitionKind;
        if (!call(kSeSoundEventUpdate, kResumeOnTransition[3])) return;
        return leave_frame_with(2);
    }
    leave_frame_with(0);
}

// After the cutscene-7 advance: the cutscene's after-music.
void after_cutscene_music() {
    const uint32_t cutscene = load8(pool_word(kAcCurrentCutsceneWord));
    cost(2);
    if (cutscene == 10) {
        reg(0) = 142;
        reg(1) = kAfterCutsceneKind;
        if (!call(kSeSoundEventUpdate, kResumeAfterCutscene[1])) return;
        return leave_frame();
    }
    const uint32_t table = pool_word(kAcCutsceneTableWord);
    for (uint32_t i = 0; i < kCutsceneEntries; ++i) {
        const uint32_t entry = table + 8 * i;
        cost(3);
        if (load8(entry + 3) != cutscene) continue;
        const uint32_t sound = load16(entry + 6);
        if (sound != 0) {
            reg(0) = sound & 0xFF;
            reg(1) = kAfterCutsceneKind;
            if (!call(kSeSoundEventUpdate, kResumeAfterCutscene[2])) return;
        }
        return leave_frame();
    }
    leave_frame();
}

} // namespace

void gf_EventCheckOnTransition() {
    switch (resume_case(kResumeOnTransitionList, routine_entry(kEventCheckOnTransition, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return leave_frame_with(3);
    case 2:
        return after_cutscene_9();
    case 3:
        return leave_frame_with(1);
    case 4:
        return leave_frame_with(2);
    default:
        resume_unknown(kEventCheckOnTransition);
        break;
    }
    enter_frame();
    const uint32_t room = reg(0) & 0xFF;
    const uint32_t pose = load8(pool_word(kTrRavikWord) + 1);
    cost(3);
    if (pose == kElevatorPose) return elevator_arrival(room);
    const uint32_t event = load8(pool_word(kTrDoorCounterWord));
    cost(2);
    if (event == 93 && room == 77 && load8(pool_word(kTrEscapeGuardWord)) == 0) {
        store8(pool_word(kTrEscapeByteWord), 10);
        reg(0) = 141;
        reg(1) = kTransitionKind;
        cost(3);
        if (!call(kSeSoundEventUpdate, kResumeOnTransition[0])) return;
        return leave_frame_with(3);
    }
    leave_frame_with(0);
}

void gf_EventCheckUpdateAfterCutscene() {
    switch (resume_case(kResumeAfterCutsceneList, routine_entry(kEventCheckUpdateAfterCutscene, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return after_cutscene_music();
    case 2:
    case 3:
        return leave_frame();
    default:
        resume_unknown(kEventCheckUpdateAfterCutscene);
        break;
    }
    enter_frame();
    const uint32_t cutscene = load8(pool_word(kAcCurrentCutsceneWord));
    store8(pool_word(kAcPreviousCutsceneWord), cutscene);
    cost(3);
    if (cutscene == 7) {
        reg(0) = 98;
        if (!call(kEventSet, kResumeAfterCutscene[0])) return;
    }
    after_cutscene_music();
}

} // namespace tovaquarn::game
