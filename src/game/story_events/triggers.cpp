// Story-event triggers: the next event set on entering its room or reaching its rectangle, in its
// navigation room or as a data item, and the security-level unlock at a security pad.
#include "game/story_events/story_common.h"

namespace tovaquarn::game {

using namespace story_events;

namespace {

constexpr uint32_t kTriggerSize = 12;
constexpr uint32_t kNoRectangle = 255, kAny = 255;
constexpr uint32_t kDataItemFlag = 0x01, kChainFlag = 0x02;
constexpr uint32_t kRoomEventKind = 11;
// A chain walk never goes past this record: event numbers are bytes, and a cartridge whose chain
// flags never end must not keep the routine walking through memory.
constexpr uint32_t kLastChainRecord = 0x1FF;

// After the room-entry walk: the catch-up value of the story so far; r4 = records skipped.
void room_catch_up() {
    cost(2);
    if (reg(4) == 0) return leave_frame();
    const uint32_t start = load8(pool_word(kRtStartWord));
    cost(2);
    if (start == 0) return leave_frame();
    const uint32_t table = pool_word(kRtCatchUpTableWord);
    const uint32_t own = load8(table + kTriggerSize * start + 6);
    cost(3);
    if (own != 0) {
        store8(pool_word(kRtCatchUpByteWord), own);
        return leave_frame();
    }
    for (uint32_t i = start - 1; i >= 1; --i) {
        const uint32_t value = load8(table + kTriggerSize * i + 6);
        cost(3);
        if (value != 0) {
            store8(pool_word(kRtSearchCatchUpByteWord), value);
            break;
        }
    }
    leave_frame();
}

// After the rectangle's event: the trigger is emptied, then the music of three events.
void rectangle_music() {
    store8(pool_word(kRrTriggerWord), 0);
    const uint32_t event = load8(pool_word(kRrCounterWord));
    cost(3);
    switch (event) {
    case 92:
        reg(0) = 250;
        if (!call(kSeSoundPlay, kResumeRoomTrigger[1])) return;
        reg(0) = 139;
        break;
    case 89:
        reg(0) = 133;
        break;
    case 90:
        reg(0) = 134;
        break;
    default:
        return leave_frame();
    }
    reg(1) = kRoomEventKind;
    if (!call(kSeSoundEventUpdate, kResumeRoomTrigger[2])) return;
    leave_frame();
}

// The current area's map bit; r0 = 1 when it was newly set.
void navigation_map_bit() {
    const uint32_t area = load8(pool_word(kNvAreaWord));
    const uint32_t bit = area < 32 ? 1u << area : 0u;
    const uint32_t equipment = pool_word(kNvEquipmentWord);
    const uint32_t maps = load8(equipment + 14);
    cost(5);
    if ((maps & bit) != 0) return leave_frame_with(0);
    store8(equipment + 14, maps | bit);
    leave_frame_with(1);
}

// After the unlock event: event-based room effect 2; r4 = the level.
void unlock_effect() {
    reg(0) = 2;
    if (!call(kSeRoomEffectSetCurrentEventBased, kResumeUnlock[1])) return;
    leave_frame_with(reg(4));
}

} // namespace

void gf_EventCheckRoomHasEventTrigger() {
    switch (resume_case(kResumeRoomHasTriggerList, routine_entry(kEventCheckRoomHasEventTrigger, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return room_catch_up();
    default:
        resume_unknown(kEventCheckRoomHasEventTrigger);
        break;
    }
    enter_frame();
    const uint32_t room = reg(0) & 0xFF;
    uint32_t next = load8(pool_word(kRtCounterWord)) + 1;
    store8(pool_word(kRtTriggerWord), 0);
    reg(4) = 0;
    const uint32_t table = pool_word(kRtTableWord);
    cost(4);
    while (next <= kLastChainRecord) {
        const uint32_t record = table + kTriggerSize * next;
        const uint32_t flags = load8(record + 8);
        const bool applies = load8(record + 7) == 0 && (flags & kDataItemFlag) == 0 &&
                             load8(record + 0) == load8(pool_word(kRtAreaWord)) && load8(record + 1) == room;
        cost(8);
        if (applies) {
            if (load8(record + 2) == kNoRectangle) {
                reg(0) = next & 0xFF;
                if (!call(kEventSet, kResumeRoomHasTrigger[0])) return;
            } else {
                store8(pool_word(kRtTriggerWord), next);
            }
            break;
        }
        if ((flags & kChainFlag) == 0) break;
        ++next;
        ++reg(4);
    }
    room_catch_up();
}

void gf_EventCheckRoomEventTrigger() {
    switch (resume_case(kResumeRoomTriggerList, routine_entry(kEventCheckRoomEventTrigger, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return rectangle_music();
    case 2:
        reg(0) = 139;
        reg(1) = kRoomEventKind;
        if (!call(kSeSoundEventUpdate, kResumeRoomTrigger[2])) return;
        return leave_frame();
    case 3:
        return leave_frame();
    default:
        resume_unknown(kEventCheckRoomEventTrigger);
        break;
    }
    enter_frame();
    const int32_t trigger = static_cast<int8_t>(load8(pool_word(kRrTriggerWord)));
    const uint32_t record = pool_word(kRrTableWord) + static_cast<uint32_t>(trigger * 12);
    const uint32_t ravik = pool_word(kRrRavikWord);
    const int32_t x = static_cast<int32_t>(load16(ravik + 22));
    const int32_t y = static_cast<int32_t>(load16(ravik + 24));
    cost(6);
    if (static_cast<int32_t>(load8(record + 2) * 64) > x ||
        static_cast<int32_t>(load8(record + 4) * 64) < x ||
        static_cast<int32_t>(load8(record + 3) * 64) > y || static_cast<int32_t>(load8(record + 5) * 64) < y)
        return leave_frame();
    reg(0) = load8(pool_word(kRrTriggerWord));
    cost(8);
    if (!call(kEventSet, kResumeRoomTrigger[0])) return;
    rectangle_music();
}

void gf_EventCheckSetNavigationRoomEvent() {
    switch (resume_case(kResumeNavigationList, routine_entry(kEventCheckSetNavigationRoomEvent, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return navigation_map_bit();
    default:
        resume_unknown(kEventCheckSetNavigationRoomEvent);
        break;
    }
    enter_frame();
    const uint32_t next = load8(pool_word(kNvCounterWord)) + 1;
    const uint32_t index = load8(pool_word(kNvTableWord) + kTriggerSize * next + 7);
    cost(4);
    if (index != 0) {
        const uint32_t entry = pool_word(kNvNavigationTableWord) + 2 * index;
        const uint32_t area = load8(entry + 0);
        const uint32_t room = load8(entry + 1);
        cost(4);
        const bool area_fits = area == load8(pool_word(kNvAreaWord)) || area == kAny;
        const bool room_fits = area_fits && (room - 1 == load8(pool_word(kNvRoomWord)) || room == kAny);
        cost(4);
        if (room_fits) {
            reg(0) = next & 0xFF;
            if (!call(kEventSet, kResumeNavigation[0])) return;
        }
    }
    navigation_map_bit();
}

void gf_EventCheckDownloadedDataItem() {
    switch (resume_case(kResumeDataItemList, routine_entry(kEventCheckDownloadedDataItem, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return leave_frame_with(1);
    default:
        resume_unknown(kEventCheckDownloadedDataItem);
        break;
    }
    enter_frame();
    const uint32_t set = reg(0) & 0xFF;
    const uint32_t next = load8(pool_word(kDdCounterWord)) + 1;
    const uint32_t flags = load8(pool_word(kDdTableWord) + kTriggerSize * next + 8);
    cost(4);
    if ((flags & kDataItemFlag) == 0) return leave_frame_with(0);
    if (set != 0) {
        reg(0) = next & 0xFF;
        if (!call(kEventSet, kResumeDataItem[0])) return;
    }
    leave_frame_with(1);
}

void gf_EventCheckUnlockSecurityLevel() {
    switch (resume_case(kResumeUnlockList, routine_entry(kEventCheckUnlockSecurityLevel, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return unlock_effect();
    case 2:
        return leave_frame_with(reg(4));
    default:
        resume_unknown(kEventCheckUnlockSecurityLevel);
        break;
    }
    enter_frame();
    const uint32_t unlock = reg(0) & 0xFF;
    uint32_t current = load8(pool_word(kUnEquipmentWord) + 13);
    if (current == 255) current = 0;
    const uint32_t area = load8(pool_word(kUnAreaWord));
    const uint32_t table = pool_word(kUnTableWord);
    cost(5);
    uint32_t entry = 0;
    uint32_t level = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        cost(3);
        if (load8(table + 8 * i + 1) == area) {
            entry = table + 8 * i;
            level = load8(entry);
            break;
        }
    }
    if (current >= level) return leave_frame_with(0);
    const uint32_t counter = load8(pool_word(kUnCounterWord));
    cost(3);
    if (counter != load8(entry + 2)) return leave_frame_with(0);
    if (unlock == 0) return leave_frame_with(level);
    cost(3);
    if (counter + 1 == load8(entry + 3)) {
        reg(4) = level;
        reg(0) = (counter + 1) & 0xFF;
        if (!call(kEventSet, kResumeUnlock[0])) return;
        return unlock_effect();
    }
    leave_frame_with(level);
}

} // namespace tovaquarn::game
