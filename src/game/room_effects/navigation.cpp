// Navigation rooms and the set-up hatch locks: the navigation-room number of the room about to be
// entered, the navigation room's locks by story event (or their release after the pause screen),
// and the locks the story prescribes for other rooms.
#include "game/common/guest_routine.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr uint32_t kNavigationEntries = 89, kEventEntries = 75, kLockedNavigationRooms = 11;

} // namespace

void gf_RoomEffectSetCurrentNavigationRoom() {
    if (routine_entry(kRoomEffectSetCurrentNavigationRoom, true) == kModPerformed) return;
    const uint32_t room = reg(0) & 0xFF;
    const uint32_t list = pool_word(kNavigationListWord);
    store8(kCurrentNavigationRoom, 0);
    cost(4);
    if (load8(list) == 255) {
        store8(kCurrentNavigationRoom, 0);
    } else {
        // The index is a byte: a list without its end mark would be walked forever, so the walk
        // stops after 256 pairs as if the mark had been found.
        for (uint32_t pairs = 0;; ++pairs) {
            const uint32_t i = load8(kCurrentNavigationRoom);
            cost(8);
            if (load8(list + 2 * i) == load8(kCurrentArea) && ((load8(list + 2 * i + 1) - 1) & 0xFF) == room)
                break;
            store8(kCurrentNavigationRoom, (i + 1) & 0xFF);
            if (load8(list + 2 * ((i + 1) & 0xFF)) == 255 || pairs >= 255) {
                store8(kCurrentNavigationRoom, 0);
                break;
            }
        }
    }
    ret(lr(), true);
}

void gf_RoomEffectDetermineNavigationRoomHatchesToLock() {
    switch (resume_case(kResumeNavigationLockList,
                        routine_entry(kRoomEffectDetermineNavigationRoomHatchesToLock, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto next;
    default:
        resume_unknown(kRoomEffectDetermineNavigationRoomHatchesToLock);
        break;
    }
    // r4 = hatch index, r5 = side-set bit, r6 = side-clear bit, r7 = pause-return flag.
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    {
        const uint32_t navigation = load8(kCurrentNavigationRoom);
        cost(3);
        if (navigation == 0) {
            reg(0) = 1;
            pop(kR4 | kR5 | kR6 | kR7);
            ret(pop(kPc), false);
            return;
        }
        const uint32_t dma = pool_word(kNavigationDmaWord);
        store32(dma, pool_word(kNavigationDmaSourceWord));
        store32(dma + 4, pool_word(kNavigationDmaDestinationWord));
        store32(dma + 8, pool_word(kNavigationDmaControlWord));
        load32(dma + 8);
        reg(5) = 0;
        reg(6) = 0;
        const uint32_t table = pool_word(kNavigationTableWord);
        const uint32_t event = load8(kEventCounter);
        for (uint32_t e = 0; e < kNavigationEntries; ++e) {
            cost(4);
            if (load8(table + 4 * e) != event) continue;
            if (navigation <= kLockedNavigationRooms) {
                const uint32_t bit = 2 * (navigation - 1);
                const uint32_t byte = load8(table + 4 * e + 1 + bit / 8);
                reg(5) = (byte >> (bit % 8)) & 1;
                reg(6) = (byte >> (bit % 8 + 1)) & 1;
            }
            break;
        }
        reg(7) = load8(pool_word(kNavigationPauseWord));
        cost(4);
        if (reg(5) == 0 && reg(6) == 0 && reg(7) == 0) {
            reg(0) = 0;
            pop(kR4 | kR5 | kR6 | kR7);
            ret(pop(kPc), false);
            return;
        }
        store8(kLockedHatches, 0);
    }
    for (reg(4) = 0; reg(4) < 6; reg(4) += 1) {
        {
            const uint32_t i = reg(4);
            const uint32_t record = kHatchData + 4 * i;
            const uint32_t byte0 = load8(record);
            cost(6);
            if (!(byte0 & 1)) continue;
            const uint32_t b = (byte0 & 0x10) ? reg(5) : reg(6);
            if (reg(7) != 0) {
                if ((load8(record + 1) & 4) && b == 0) {
                    store8(kLockedHatches, load8(kLockedHatches) | (1u << i));
                    store8(kDoorUnlockTimer, 1);
                }
                continue;
            }
            if (b == 0) continue;
            store8(kLockedHatches, load8(kLockedHatches) | (1u << i));
            store8(record + 1, load8(record + 1) | 4);
            const uint32_t door = load8(kHatchDoorIds + i);
            const uint32_t last = load8(kLastDoorUsed);
            cost(4);
            if (door == last) {
                store8(record + 1, load8(record + 1) | 3);
                store8(record, load8(record) & ~0x0Eu);
                continue;
            }
            reg(0) = i;
            reg(1) = 0;
            reg(2) = 0;
            if (!call(kRoomEffectStartHatchLockAnimation, kResumeNavigationLock[0])) return;
        }
    next:;
    }
    reg(0) = 0;
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

void gf_RoomEffectCheckHatchLockEvents() {
    switch (resume_case(kResumeEventLockList, routine_entry(kRoomEffectCheckHatchLockEvents, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto matched;
    default:
        resume_unknown(kRoomEffectCheckHatchLockEvents);
        break;
    }
    push(kLr);
    {
        const uint32_t table = pool_word(kEventLockTableWord);
        const uint32_t event = load8(kEventCounter);
        for (uint32_t e = 0; e < kEventEntries; ++e) {
            const uint32_t entry = table + 4 * e;
            const uint32_t entry_event = load8(entry);
            cost(6);
            if (entry_event < event) continue;
            if (entry_event > event) break;
            if (load8(entry + 1) != load8(kCurrentArea) ||
                ((load8(entry + 2) - 1) & 0xFF) != load8(kCurrentRoom))
                continue;
            const uint32_t disabled = load8(pool_word(kEventLockDisableWord));
            cost(4);
            if (disabled != 0 && (event == 99 || event == 100)) goto matched;
            reg(0) = load8(entry + 3) & 0x3F;
            if (!call(kRoomEffectLockHatches, kResumeEventLock[0])) return;
            goto matched;
        }
        reg(0) = 0;
        ret(pop(kPc), false);
        return;
    }
matched:
    reg(0) = 1;
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
