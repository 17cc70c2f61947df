// The four routines through which the game sets a sound event and reports an occasion to the
// music-change dispatcher.
#include "game/common/guest_routine.h"
#include "game/event_music/event_music.h"
#include "game/event_music/resume_points.h"

namespace tovaquarn::game {

using namespace event_music;

namespace {

// Stores `event` as the current sound event through `counter_word`, then reports `kind` with the
// dispatcher; the call returns to `after`.
bool store_and_report(uint32_t counter_word, uint32_t event, uint32_t kind, uint32_t after) {
    store16(pool_word(counter_word), event);
    reg(0) = kind;
    cost(2);
    return call(kSoundEventUpdateMusic, after);
}

} // namespace

// r0 = sound event (u8), r1 = trigger kind (u8). The event is stored whatever the dispatcher then
// decides; r3 goes to the dispatcher as the caller left it.
void gf_SoundEventUpdate() {
    switch (resume_case(kUpdateResume, routine_entry(kSoundEventUpdate, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDispatch:
        goto done;
    default:
        resume_unknown(kSoundEventUpdate);
        break;
    }
    push(kLr);
    cost(2);
    if (!store_and_report(0x0807017C, reg(0) & 0xFF, reg(1) & 0xFF, kUpdateResume[0].address)) return;
done:
    ret(pop(kPc), false);
}

// The double's encounters: story event 25, 48 or 67 gives sound event 40, 68 or 92 with kind 8.
void gf_SoundEventUpdateForVexaEncounter() {
    switch (resume_case(kVexaResume, routine_entry(kSoundEventUpdateForVexaEncounter, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDispatch:
        goto done;
    default:
        resume_unknown(kSoundEventUpdateForVexaEncounter);
        break;
    }
    {
        push(kLr);
        reg(1) = 0;
        const uint32_t story = load8(pool_word(0x080700CC));
        cost(8);
        if (story == 25) reg(1) = 40;
        if (story == 48) reg(1) = 68;
        if (story == 67) reg(1) = 92;
        if (reg(1) == 0) goto done;
        if (!store_and_report(0x080700F0, reg(1), 8, kVexaResume[0].address)) return;
    }
done:
    ret(pop(kPc), false);
}

// The ability just granted: the u16 at offset 6 of its 8-byte table entry, 0 meaning none; kind 9.
void gf_SoundEventUpdateForAbility() {
    switch (resume_case(kAbilityResume, routine_entry(kSoundEventUpdateForAbility, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDispatch:
        goto done;
    default:
        resume_unknown(kSoundEventUpdateForAbility);
        break;
    }
    {
        push(kLr);
        const uint32_t table = pool_word(0x08070114);
        const uint32_t ability = load8(pool_word(0x08070118));
        reg(1) = load16(table + 8 * ability + 6);
        cost(5);
        if (reg(1) == 0) goto done;
        if (!store_and_report(0x0807011C, reg(1), 9, kAbilityResume[0].address)) return;
    }
done:
    ret(pop(kPc), false);
}

// The conversation heard last, searched in the ascending 22-entry table; the dispatcher sees r3 =
// the index of the matching entry; kind 7.
void gf_SoundEventUpdateForNavConversation() {
    switch (resume_case(kNavResume, routine_entry(kSoundEventUpdateForNavConversation, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDispatch:
        goto done;
    default:
        resume_unknown(kSoundEventUpdateForNavConversation);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(3) = 0;
    reg(5) = pool_word(0x08070128);
    cost(2);
    while (reg(3) <= 21) {
        const uint32_t conversation = load8(pool_word(0x0807015C));
        const uint32_t entry = pool_word(0x08070160) + 4 * reg(3);
        const uint32_t number = load16(entry);
        cost(6);
        if (conversation == number) {
            store16(reg(5), load16(entry + 2));
            reg(0) = 7;
            cost(2);
            if (!call(kSoundEventUpdateMusic, kNavResume[0].address)) return;
            break;
        }
        if (conversation < number) break;
        reg(3) += 1;
        cost(2);
    }
done:
    ret(pop(kR4 | kR5 | kPc), false);
}

} // namespace tovaquarn::game
