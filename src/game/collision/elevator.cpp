// Elevator availability: the current room's elevator, the story ranges that switch elevators off,
// and the ride direction with its music when the elevator may run.
#include "game/collision/collision_common.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

constexpr uint32_t kElevatorTableWord = 0x0806900C, kDisableTableWord = 0x080690D0;
constexpr uint32_t kElevators = 11, kRanges = 4, kRangeSize = 16;
constexpr uint32_t kMaskFrame = 12; // the 11-byte mask, word-aligned

} // namespace

void gf_ClipdataCheckElevatorDisabled() {
    switch (resume_case(kResumeElevatorList, routine_entry(kClipdataCheckElevatorDisabled, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_fill;
    case 2:
        goto after_music;
    default:
        resume_unknown(kClipdataCheckElevatorDisabled);
        break;
    }
    // r4 = direction; the mask lies at sp.
    push(kR4 | kLr);
    sp() -= kMaskFrame;
    reg(4) = reg(0) & 0xFFFF;
    reg(0) = sp();
    reg(1) = 0;
    reg(2) = kElevators;
    if (!call(kColMemoryFill, kResumeElevator[0])) return;
after_fill:
    store8(kLastElevatorUsed, 255);
    {
        const uint32_t area = load8(kCurrentArea), room = load8(kCurrentRoom);
        const uint32_t table = pool_word(kElevatorTableWord);
        for (uint32_t i = 0; i < kElevators; ++i) {
            const uint32_t entry = table + 4 * i;
            cost(6);
            if ((load8(entry) == area && load8(entry + 1) == room) ||
                (load8(entry + 2) == area && load8(entry + 3) == room)) {
                store8(kLastElevatorUsed, i);
                break;
            }
        }
        if (load8(kLastElevatorUsed) != 255) {
            const uint32_t ranges = pool_word(kDisableTableWord);
            const uint32_t event = load8(kEventCounter);
            for (int32_t r = kRanges - 1; r >= 0; --r) {
                const uint32_t range = ranges + kRangeSize * r;
                cost(5);
                if (load8(range) <= event && event < load8(range + 1)) {
                    for (uint32_t e = 0; e < kElevators; ++e)
                        store8(sp() + e, load8(sp() + e) | load8(range + 2 + e));
                }
            }
            const uint32_t disabled = load8(sp() + load8(kLastElevatorUsed));
            if (disabled != 0) {
                reg(0) = disabled;
                sp() += kMaskFrame;
                pop(kR4);
                return ret(pop(kPc), false);
            }
        }
    }
    if (reg(4) == 1) {
        store8(kElevatorDirection, 2);
        reg(0) = 65;
    } else {
        store8(kElevatorDirection, 1);
        reg(0) = 64;
    }
    if (!call(kColSoundEventUpdateMusic, kResumeElevator[1])) return;
after_music:
    reg(0) = 0;
    sp() += kMaskFrame;
    pop(kR4);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
