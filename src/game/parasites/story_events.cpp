// The guarded advance of the story-event counter and the answers of the story-event predicates.
#include "game/common/guest_routine.h"
#include "game/parasites/parasites.h"
#include "game/parasites/resume_points.h"
#include "game/parasites/story_predicates.h"

namespace tovaquarn::game {

using namespace parasites;

namespace parasites {

namespace {

// Counter minus `first`, truncated to 8 bits, at most `span`: the counter lies in first..first+span.
bool in_range(uint32_t counter, uint32_t first, uint32_t span) { return ((counter - first) & 0xFF) <= span; }

// Which of the escape case table's bodies counter value `counter` (59-108) leads to: the body that
// entry 0 (counter 59) leads to answers 1, entry 34's (counter 93) 2, entry 44's (counter 103) 3, any
// other body 0 (the switch's default).
uint32_t escape_answer(uint32_t counter) {
    const uint32_t body = table_word(kEscapeCaseTable, counter - 59) & ~1u;
    cost(4);
    if (body == (table_word(kEscapeCaseTable, 0) & ~1u)) return 1;
    if (body == (table_word(kEscapeCaseTable, 34) & ~1u)) return 2;
    if (body == (table_word(kEscapeCaseTable, 44) & ~1u)) return 3;
    return 0;
}

} // namespace

uint32_t predicate_answer(const Predicate& p, uint32_t counter) {
    cost(3);
    switch (p.test) {
    case Test::kOn:
        return counter == p.number ? 1 : 0;
    case Test::kAfter:
        return counter > p.number ? 1 : 0;
    case Test::kSaveDisabled:
        return in_range(counter, 59, 1) || in_range(counter, 70, 3) || counter > 102 ? 1 : 0;
    case Test::kNavigationDisabled:
        return in_range(counter, 70, 3) || counter > 102 ? 1 : 0;
    case Test::kRechargeDisabled:
        return in_range(counter, 70, 3) ? 1 : 0;
    case Test::kPowerOutage:
        return counter == 70 ? 1 : counter > 70 ? 2 : 0;
    case Test::kMeltdown:
        return counter == 59 ? 1 : counter == 60 ? 2 : 0;
    case Test::kEscape:
        return counter - 59 > 49 ? 0 : escape_answer(counter);
    case Test::kEndEscape:
        return counter == 61 || counter == 94 || counter == 109 ? 1 : 0;
    }
    return 0;
}

} // namespace parasites

// The advance check: sets the event (through the event setter) when the case table's entry for it
// leads to no check, or to a check that finds the counter at the event before it. The case table
// entries lead to the writing body, the plain body or the shared tail; an entry that leads anywhere
// else is taken as the tail (no check), the switch's own default.
void gf_EventCheckAdvance() {
    switch (resume_case(kAdvanceResume, routine_entry(kEventCheckAdvance, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterEventSet:
        goto after_set;
    default:
        resume_unknown(kEventCheckAdvance);
        break;
    }
    push(kLr);
    {
        const uint32_t event = reg(0) & 0xFF;
        uint32_t result = 1;
        cost(4);
        if (event - 2 <= 107) {
            const uint32_t body = table_word(kAdvanceCaseTable, event - 2) & ~1u;
            cost(2);
            if (body == kAdvanceWritingBody) {
                const uint32_t counter = load8(kEventCounter);
                cost(2);
                if (counter != event - 1) {
                    reg(0) = 0;
                    return ret(pop(kPc), false);
                }
                store8(pool_word(kAdvanceEvent2ByteWord), 60);
            } else if (body == kAdvancePlainBody) {
                const uint32_t counter = load8(kEventCounter);
                cost(2);
                if (counter != event - 1) result = 0;
            }
        }
        if (result == 0) {
            reg(0) = 0;
            return ret(pop(kPc), false);
        }
        reg(0) = event;
        if (!call(kEventSet, kAdvanceResume[0].address)) return;
    }
after_set:
    reg(0) = 1;
    cost(1);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
