// Doors and hatches at room load: the six hatch records built from the area's door table and the
// hatch blocks' collision behaviour, and the closed-hatch mask of navigation rooms.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/rooms/resume_points.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game {

using namespace rooms;

namespace {

constexpr uint32_t kSkipWord = 0x0806535C;
constexpr uint32_t kDoorTableWord = 0x08065360;
constexpr uint32_t kAreaWord = 0x08065364;
constexpr uint32_t kTemplateWord = 0x08065368;
// gHatchData and gHatchDoorIds are named by several words, each in the literal pool of the stretch
// that uses it; in the order of the steps: the reset of the six records, the free-slot search of a
// kind-5 hatch, the taken-slot test (and its kind-7 mark) of kinds 0-5, the record and door number
// of kinds 0-5, the free-slot choice of a kind-6 door, the record and door number of kind 6, and
// the drawing of the entry and kind-5 hatches.
constexpr uint32_t kDoorIdsWord = 0x0806536C;
constexpr uint32_t kHatchDataWord = 0x08065370;
constexpr uint32_t kSearchHatchDataWord = 0x08065430;
constexpr uint32_t kTakenHatchDataWord = 0x08065478;
constexpr uint32_t kRecordHatchDataWord = 0x0806549C;
constexpr uint32_t kRecordDoorIdsWord = 0x080654A0;
constexpr uint32_t kKindSixChoiceHatchDataWord = 0x080654C0;
constexpr uint32_t kKindSixHatchDataWord = 0x0806551C;
constexpr uint32_t kKindSixDoorIdsWord = 0x08065520;
constexpr uint32_t kDrawHatchDataWord = 0x08065614;
constexpr uint32_t kBackgroundsWord = 0x08065374;
constexpr uint32_t kRoomWord = 0x08065378;
constexpr uint32_t kSpecialTypeMaskWord = 0x0806537C;
constexpr uint32_t kSpecialTypeTableWord = 0x08065380;
constexpr uint32_t kTypePointersWord = 0x080653C0;
constexpr uint32_t kSpecialBehaviourMaskWord = 0x080653C4;
constexpr uint32_t kSpecialBehaviourTableWord = 0x080653C8;
constexpr uint32_t kBehaviourPointersWord = 0x0806542C;
constexpr uint32_t kLastDoorWord = 0x0806560C;
constexpr uint32_t kEntryFlagWord = 0x08065610;
constexpr uint32_t kNavHatchDataWord = 0x08065650;
constexpr uint32_t kNavigationRoomWord = 0x0806564C;

constexpr uint32_t kSlots = 6;
constexpr uint32_t kNoSlot = 255;
constexpr uint32_t kDoorSize = 12;

uint32_t collision_type(uint32_t value) {
    if (value & 0x8000) return load8(pool_word(kSpecialTypeTableWord) + (value & pool_word(kSpecialTypeMaskWord)));
    return load8(load32(pool_word(kTypePointersWord) + 4) + value);
}

uint32_t behaviour(uint32_t value) {
    if (value & 0x8000)
        return load16(pool_word(kSpecialBehaviourTableWord) + 2 * (value & pool_word(kSpecialBehaviourMaskWord)));
    return load16(load32(pool_word(kBehaviourPointersWord) + 8) + 2 * value);
}

// After the hatch animation of `slot`: the hatch is left in `final_state` at stage 0.
void finish_hatch(uint32_t hatches, uint32_t slot, uint32_t final_state) {
    const uint32_t record = hatches + 4 * slot;
    store8(record + 1, (load8(record + 1) & ~3u) | final_state);
    store8(record, load8(record) & ~0x0Eu);
    cost(12);
}

// Draws hatch `slot` as the last opening frame, then leaves it in `final_state` at stage 0. The
// slot stays in r4 across the call, so the resume point after it finds it there.
bool draw_hatch(uint32_t hatches, uint32_t slot, uint32_t final_state, uint32_t return_address) {
    const uint32_t record = hatches + 4 * slot;
    store8(record + 1, (load8(record + 1) & ~3u) | 1);
    store8(record, (load8(record) & ~0x0Eu) | (4 << 1));
    reg(4) = slot;
    reg(0) = slot;
    if (!call(kBgClipUpdateHatchAnimation, return_address)) return false;
    finish_hatch(hatches, slot, final_state);
    return true;
}

// The opened hatches (kind 5) from slot `first` on, then the return.
void draw_open_hatches(uint32_t hatches, uint32_t first) {
    for (uint32_t slot = first; slot < kSlots; ++slot) {
        if ((load8(hatches + 4 * slot) >> 5) == 5) {
            if (!draw_hatch(hatches, slot, 2, kDoorsResume[1].address)) return;
        }
    }
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

}  // namespace

void gf_RoomLoadDoors() {
    // Label 1: after the entry hatch's animation; 2: after an opened hatch's (the slot in r4).
    const uint32_t label = resume_case(kDoorsResume, routine_entry(kRoomLoadDoors, true));
    if (label == kResumeMod) return;
    if (label == 1 || label == 2) {
        const uint32_t hatches = pool_word(kDrawHatchDataWord);
        const uint32_t slot = reg(4);
        finish_hatch(hatches, slot, label == 1 ? 3 : 2);
        return draw_open_hatches(hatches, label == 1 ? 0 : slot + 1);
    }
    if (label == kResumeUnknown) resume_unknown(kRoomLoadDoors);
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    cost(3);
    if (load8(pool_word(kSkipWord)) != 0) {
        pop(kR4 | kR5 | kR6 | kR7);
        return ret(pop(kPc), false);
    }
    {
        const uint32_t hatches = pool_word(kHatchDataWord);
        const uint32_t door_ids = pool_word(kDoorIdsWord);
        const uint32_t template_value = load32(pool_word(kTemplateWord));
        for (uint32_t slot = 0; slot < kSlots; ++slot) {
            store32(hatches + 4 * slot, template_value);
            store8(door_ids + slot, 0);
        }
    }
    uint32_t entry_slot = kNoSlot;
    uint32_t count = 0;
    const uint32_t last_door = load8(pool_word(kLastDoorWord));
    const uint32_t room = load8(pool_word(kRoomWord));
    const uint32_t clip_info = pool_word(kBackgroundsWord) + 24;
    uint32_t door = table_word(pool_word(kDoorTableWord), load8(pool_word(kAreaWord)));
    for (uint32_t number = 0; load8(door) != 0; ++number, door += kDoorSize) {
        cost(6);
        if (load8(door + 1) != room) continue;
        if ((load8(door) & 0x0F) == 4) {
            const uint32_t column = load8(door + 2);
            const uint32_t row = load8(door + 4);
            const uint32_t map = load32(clip_info);
            const uint32_t width = load16(clip_info + 4);
            uint32_t value = load16(map + 2 * (row * width + column + 1));
            const bool right = collision_type(value) == 11;
            if (!right) value = load16(map + 2 * (row * width + column - 1));
            const uint32_t b = behaviour(value);
            uint32_t kind = 6;
            uint32_t slot = 0;
            if (b == 127) {
                kind = 5;
                const uint32_t hatches = pool_word(kSearchHatchDataWord);
                while (slot < kSlots && (load8(hatches + 4 * slot) & 1)) ++slot;
                if (slot == kSlots) slot = 0;  // all taken: the search ends on slot 0
            } else if (b >= 128 && b <= 157) {
                kind = (b - 128) / 6;
                slot = (b - 128) % 6;
            }
            cost(12);
            if (kind <= 5) {
                const uint32_t taken = pool_word(kTakenHatchDataWord) + 4 * slot;
                const uint32_t head = load8(taken);
                if (head & 1) {
                    store8(taken, head | 0xE0);
                } else {
                    const uint32_t record = pool_word(kRecordHatchDataWord) + 4 * slot;
                    store8(record, (load8(record) & 0x0F) | (kind << 5) | (right ? 0x10 : 0));
                    store8(record + 3, row);
                    store8(record + 2, right ? column + 1 : column - 1);
                    store8(record, load8(record) | 1);
                    store8(pool_word(kRecordDoorIdsWord) + slot, number);
                    ++count;
                }
            } else {
                slot = kNoSlot;
                const uint32_t choice = pool_word(kKindSixChoiceHatchDataWord);
                if (!(load8(choice + 4 * 5) & 1)) {
                    slot = 5;
                } else if (!(load8(choice + 4 * 4) & 1)) {
                    slot = 4;
                }
                if (slot != kNoSlot) {
                    const uint32_t record = pool_word(kKindSixHatchDataWord) + 4 * slot;
                    store8(record, (load8(record) & 0x1F) | (6 << 5));
                    store8(record + 3, row);
                    store8(record + 2, column);
                    store8(record, load8(record) | 1);
                    store8(pool_word(kKindSixDoorIdsWord) + slot, number);
                    if (width > 2 * column) {
                        store8(record + 2, column + 1);
                        store8(record, load8(record) | 0x10);
                    } else {
                        store8(record + 2, column - 1);
                        store8(record, load8(record) & ~0x10u);
                    }
                } else {
                    slot = 0;  // no record: the entry test below still names slot 0
                }
            }
            if (entry_slot == kNoSlot && number == last_door) entry_slot = slot;
        }
        if (count >= kSlots) break;
    }
    const uint32_t hatches = pool_word(kDrawHatchDataWord);
    if (entry_slot != kNoSlot && load8(pool_word(kEntryFlagWord)) != 0) {
        const uint32_t head = load8(hatches + 4 * entry_slot);
        if ((head & 1) && (head >> 5) <= 4) {
            if (!draw_hatch(hatches, entry_slot, 3, kDoorsResume[0].address)) return;
        }
    }
    draw_open_hatches(hatches, 0);
}

void gf_RoomGetClosedNavigationHatches() {
    if (routine_entry(kRoomGetClosedNavigationHatches, true) == kModPerformed) return;
    cost(3);
    uint32_t mask = 0;
    if (load8(pool_word(kNavigationRoomWord)) != 0) {
        const uint32_t hatches = pool_word(kNavHatchDataWord);
        if ((load8(hatches + 1) & 3) == 0) mask |= 1;
        if ((load8(hatches + 5) & 3) == 0) mask |= 2;
    }
    reg(0) = mask;
    ret(lr(), true);
}

}  // namespace tovaquarn::game
