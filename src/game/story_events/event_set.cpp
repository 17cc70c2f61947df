// The story-event setter: stores the new event and applies its one-time consequences (security
// level, abilities, event-driven music) through the cartridge's jump table of case bodies.
//
// Also described a second time with an "ability flag" that the setter clears first and the common
// end tests; the outcome is the same as running the ability search directly from the bodies that
// ask for it, which is what this routine does. That text does not list the ability search's own
// start as a jump target; the more detailed text does, and it is kept here.
#include "game/story_events/story_common.h"

namespace tovaquarn::game {

using namespace story_events;

namespace {

constexpr uint32_t kLastEventWithBody = 107;
constexpr uint32_t kEquipmentSecurity = 13;
constexpr uint32_t kNoLevel = 255;
constexpr uint32_t kSecurityKind = 10, kStoryKind = 11;

// The ability search from 18 down to 1; grants the first ability whose event is the counter.
void ability_search();

// After the suit-recovery effect: the ability's music, then the return.
void after_suit_init() {
    if (!call(kSeSoundEventUpdateForAbility, kResumeEventSet[2])) return;
    leave_frame();
}

void ability_search() {
    const uint32_t counter = load8(pool_word(kSetAbilityCounterWord));
    const uint32_t events = pool_word(kSetAbilityEventsWord);
    cost(3);
    for (uint32_t i = 18; i >= 1; --i) {
        cost(3);
        if (load8(events + i) != counter) continue;
        store8(pool_word(kSetCurrentAbilityWord), i);
        const uint32_t equipment = pool_word(kSetAbilityEquipmentWord);
        const uint32_t entry = pool_word(kSetAbilityTableWord) + 8 * i;
        const uint32_t beams = load8(entry + 0);
        store8(equipment + 10, load8(equipment + 10) | beams);
        const uint32_t weapons = load8(entry + 1);
        store8(equipment + 11, load8(equipment + 11) | weapons);
        cost(6);
        if (load8(entry + 3) != 0) {
            if (!call(kSeRoomEffectRecoveringSuitInit, kResumeEventSet[1])) return;
            after_suit_init();
            return;
        }
        const uint32_t suit = load8(entry + 2);
        store8(equipment + 12, load8(equipment + 12) | suit);
        cost(2);
        after_suit_init();
        return;
    }
    leave_frame();
}

// Security steps 0-3: the level of the step's entry and its music (kind 10).
void security_step(uint32_t step) {
    const uint32_t entry = pool_word(kSetStepTableWords[step]) + 8 * step;
    const uint32_t level = load8(entry + 0);
    store8(pool_word(kSetStepEquipmentWords[step]) + kEquipmentSecurity, level);
    reg(0) = load8(entry + 4);
    reg(1) = kSecurityKind;
    cost(4);
    if (!call(kSeSoundEventUpdate, kResumeEventSet[0])) return;
    leave_frame();
}

} // namespace

void gf_EventSet() {
    switch (resume_case(kResumeEventSetList, routine_entry(kEventSet, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
    case 3:
        leave_frame();
        return;
    case 2:
        after_suit_init();
        return;
    default:
        resume_unknown(kEventSet);
        break;
    }
    enter_frame();
    const uint32_t event = reg(0) & 0xFF;
    store8(pool_word(kSetCounterWord), event);
    cost(2);
    if (event > kLastEventWithBody) return leave_frame();
    const uint32_t body = table_word(pool_word(kSetJumpTableWord), event) & ~1u;
    cost(3);
    switch (body) {
    case kBodyEvent0: {
        if (load8(pool_word(kSetEvent0FlagWord)) == 0) return leave_frame();
        store8(pool_word(kSetEvent0EquipmentWord) + kEquipmentSecurity, kNoLevel);
        cost(2);
        return ability_search();
    }
    case kBodySecurityReset:
        store8(pool_word(kSetResetEquipmentWord) + kEquipmentSecurity, 0);
        store8(pool_word(kSetHatchLevelWord), 0);
        cost(2);
        return leave_frame();
    case kBodyStep0:
        return security_step(0);
    case kBodyStep1:
        return security_step(1);
    case kBodyStep2:
        return security_step(2);
    case kBodyStep3:
        return security_step(3);
    case kBodyOutage: {
        const uint32_t equipment = pool_word(kSetOutageEquipmentWord);
        const uint32_t level = load8(equipment + kEquipmentSecurity);
        store8(pool_word(kSetOutageBackupWord), level);
        store8(equipment + kEquipmentSecurity, kNoLevel);
        store8(pool_word(kSetHatchLevelWord), kNoLevel);
        cost(3);
        return leave_frame();
    }
    case kBodyMusic76:
        reg(0) = 113;
        reg(1) = kStoryKind;
        cost(2);
        if (!call(kSeSoundEventUpdate, kResumeEventSet[0])) return;
        return leave_frame();
    case kBodyRestore: {
        const uint32_t backup = load8(pool_word(kSetRestoreBackupWord));
        cost(2);
        if (backup != kNoLevel) {
            store8(pool_word(kSetRestoreEquipmentWord) + kEquipmentSecurity, backup);
            store8(pool_word(kSetRestoreBackupWord), kNoLevel);
            store8(pool_word(kSetRestoreMarkerWord), 2);
            cost(3);
        }
        return ability_search();
    }
    case kBodyAbilityEvent:
    case kBodyAbilitySearch:
        return ability_search();
    default:
        // The common end, and any word naming no case body: the event is a pure store.
        return leave_frame();
    }
}

} // namespace tovaquarn::game
