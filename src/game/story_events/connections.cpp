// Door and area connections: the door of the current room that holds a touched transition block
// starts the transition to its destination room (or, for a kind-1 door, into another area), with
// the door fade, the hatch marks, the story's reaction, the navigation room and the room's music.
//
// Also described a second time under the same names. That text calls the arrival-event byte the
// running fade's type and the door-fade byte the door-transition value; both are the bytes the
// cartridge words name, so the two texts agree. Its rule "any non-zero transition result sets the
// byte to 2" is kept here; the first text lists only the results 1 to 3, which it covers.
#include "game/story_events/story_common.h"

namespace tovaquarn::game {

using namespace story_events;

namespace {

constexpr uint32_t kDoorSize = 12;
constexpr uint32_t kPlay = 2, kTransition = 3, kElevatorScene = 4;
constexpr uint32_t kEventBasedDoor = 0x20;
constexpr uint32_t kNoReplacement = 255;
constexpr uint32_t kPlainFade = 6, kDoorFade = 4;
constexpr uint32_t kHatchCount = 6;
// Door indices are bytes: a list is never walked past its 256th entry, so a cartridge list without
// its end marker cannot keep the check walking through memory. The area-connection table is
// bounded the same way at a size no cartridge reaches.
constexpr uint32_t kMaxDoors = 256;
constexpr uint32_t kMaxConnections = 4096;

int32_t sext16(uint32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

// The area's door list: the pointer at table + area × 4.
uint32_t door_list(uint32_t table_word, uint32_t area_word) {
    const uint32_t area = load8(pool_word(area_word));
    cost(2);
    return load32(pool_word(table_word) + 4 * area);
}

// The first door of the current room whose kind passes `kind_ok` and whose rectangle holds the
// block; 0 when the list ends first. `index` receives its index.
template <typename KindOk>
uint32_t find_door(uint32_t list, uint32_t room_word, uint32_t row, uint32_t column, KindOk kind_ok,
                   uint32_t& index) {
    for (uint32_t i = 0; i < kMaxDoors; ++i) {
        const uint32_t entry = list + kDoorSize * i;
        const uint32_t type = load8(entry);
        cost(3);
        if (type == 0) return 0;
        if (load8(entry + 1) != load8(pool_word(room_word))) continue;
        if (!kind_ok(type & 0x0F)) continue;
        cost(8);
        if (column < load8(entry + 2) || column > load8(entry + 3)) continue;
        if (row < load8(entry + 4) || row > load8(entry + 5)) continue;
        index = i;
        return entry;
    }
    return 0;
}

// --- Door check; r4 = the entered door's entry, r6 = the destination room, r7 = the result ---

void door_music() {
    reg(0) = load8(pool_word(kDrMusicAreaWord));
    reg(1) = reg(6);
    cost(2);
    if (!call(kSePlayRoomMusicTrack, kResumeEnterDoor[4])) return;
    leave_frame_with(reg(7));
}

void door_navigation() {
    reg(0) = reg(6);
    if (!call(kSeRoomEffectSetCurrentNavigationRoom, kResumeEnterDoor[3])) return;
    door_music();
}

void door_after_event() {
    const uint32_t reaction = reg(0);
    cost(2);
    if (reaction != 0) {
        const uint32_t arrival = pool_word(kDrArrivalWord);
        store8(arrival, 2);
        if (reaction == 2) {
            store16(pool_word(kDrModeSceneWord), kElevatorScene);
            reg(7) = 0;
        } else if (reaction == 3) {
            store8(arrival, 10);
        }
        cost(3);
    }
    door_navigation();
}

void door_after_fade() {
    const uint32_t entry = reg(4);
    const uint32_t first_column = load8(entry + 2);
    const uint32_t first_row = load8(entry + 4);
    const uint32_t hatches = pool_word(kDrHatchWord);
    cost(3);
    for (uint32_t h = 0; h < kHatchCount; ++h) {
        const uint32_t record = hatches + 4 * h;
        const uint32_t state = load8(record + 1);
        store8(record + 1, state & 0x07);
        const uint32_t flags = load8(record);
        cost(5);
        if ((flags & 1) == 0) continue;
        const int32_t column = static_cast<int32_t>(load8(record + 2)) + ((flags & 0x10) != 0 ? -1 : 1);
        const uint32_t row = load8(record + 3);
        cost(6);
        if (column == static_cast<int32_t>(first_column) && row <= first_row && first_row <= row + 3)
            store8(record, flags | 0x0E);
    }
    reg(7) = 1;
    const uint32_t list = door_list(kDrDestListTableWord, kDrDestAreaWord);
    const uint32_t door = load8(pool_word(kDrLastDoorWord));
    reg(6) = load8(list + kDoorSize * door + 1);
    reg(0) = reg(6);
    cost(4);
    if (!call(kEventCheckOnTransition, kResumeEnterDoor[2])) return;
    door_after_event();
}

// The destination is chosen (`own` when the event-based lookup found no replacement): record it,
// switch to the transition, set the door position and start the fade.
void door_enter(uint32_t destination, bool own) {
    const uint32_t entry = reg(4);
    store8(pool_word(kDrLastDoorWord), destination);
    store16(pool_word(own ? kDrModeOwnDoorWord : kDrModeWord), kTransition);
    const uint32_t type = load8(entry);
    cost(4);
    if ((type & 0x0F) > 2) {
        const uint32_t scroll = load16(pool_word(kDrScrollWord));
        const uint32_t first_column = load8(entry + 2);
        const uint32_t position = pool_word(kDrPositionSetWord);
        cost(4);
        if (first_column > (scroll >> 6) + 8) store16(position, 1);
        store16(position + 2, load8(entry + 4));
        const uint32_t y = load16(pool_word(kDrRavikWord) + 24);
        const uint32_t bottom = (load8(entry + 5) + 1) * 64;
        store16(pool_word(kDrHeightWord), (bottom - y - 1) & 0xFFFF);
        cost(6);
    } else {
        store16(pool_word(kDrHeightWord), 0);
        cost(1);
    }
    reg(0) = type;
    if (!call(kConnectionProcessDoorType, kResumeEnterDoor[1])) return;
    door_after_fade();
}

void door_after_lookup() {
    const uint32_t replacement = reg(0) & 0xFF;
    cost(2);
    if (replacement != kNoReplacement) return door_enter(replacement, false);
    door_enter(load8(reg(4) + 6), true);
}

// --- Area connection; r6 = the destination room ---

void area_music() {
    reg(0) = load8(pool_word(kArDestAreaWord));
    reg(1) = reg(6);
    cost(2);
    if (!call(kSePlayRoomMusicTrack, kResumeArea[4])) return;
    leave_frame_with(1);
}

void area_navigation() {
    reg(0) = reg(6);
    if (!call(kSeRoomEffectSetCurrentNavigationRoom, kResumeArea[3])) return;
    area_music();
}

void area_after_event() {
    cost(2);
    if (reg(0) != 0) store8(pool_word(kArArrivalWord), 2);
    area_navigation();
}

void area_after_palette() {
    const uint32_t list = door_list(kArDestListTableWord, kArDestAreaWord);
    const uint32_t door = load8(pool_word(kArDestLastDoorWord));
    reg(6) = load8(list + kDoorSize * door + 1);
    reg(0) = reg(6);
    cost(4);
    if (!call(kEventCheckOnTransition, kResumeArea[2])) return;
    area_after_event();
}

void area_after_fade() {
    if (!call(kSeColorEffectCopyPalramToEwramPal2And1, kResumeArea[1])) return;
    area_after_palette();
}

// --- Door fade; r4 = the fade type ---

void door_type_fade() {
    reg(0) = reg(4);
    if (!call(kSeColorFadingStart, kResumeDoorType[1])) return;
    leave_frame();
}

} // namespace

void gf_ConnectionCheckEnterDoor() {
    switch (resume_case(kResumeEnterDoorList, routine_entry(kConnectionCheckEnterDoor, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return door_after_lookup();
    case 2:
        return door_after_fade();
    case 3:
        return door_after_event();
    case 4:
        return door_music();
    case 5:
        return leave_frame_with(reg(7));
    default:
        resume_unknown(kConnectionCheckEnterDoor);
        break;
    }
    enter_frame();
    const uint32_t row = reg(0) & 0xFFFF;
    const uint32_t column = reg(1) & 0xFFFF;
    cost(3);
    if (sext16(load16(pool_word(kDrModeWord))) != static_cast<int32_t>(kPlay)) return leave_frame_with(0);
    const uint32_t list = door_list(kDrListTableWord, kDrAreaWord);
    uint32_t index = 0;
    const uint32_t entry = find_door(
        list, kDrRoomWord, row, column, [](uint32_t kind) { return kind > 1; }, index);
    if (entry == 0) return leave_frame_with(0);
    reg(4) = entry;
    reg(5) = index;
    const uint32_t position = pool_word(kDrPositionClearWord);
    store16(position, 0);
    store16(position + 2, 0);
    const uint32_t type = load8(entry);
    cost(4);
    if ((type & kEventBasedDoor) != 0) {
        reg(0) = index & 0xFF;
        if (!call(kConnectionFindEventBasedDoor, kResumeEnterDoor[0])) return;
        return door_after_lookup();
    }
    door_enter(load8(entry + 6), false);
}

void gf_ConnectionCheckAreaConnection() {
    switch (resume_case(kResumeAreaList, routine_entry(kConnectionCheckAreaConnection, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return area_after_fade();
    case 2:
        return area_after_palette();
    case 3:
        return area_after_event();
    case 4:
        return area_music();
    case 5:
        return leave_frame_with(1);
    default:
        resume_unknown(kConnectionCheckAreaConnection);
        break;
    }
    enter_frame();
    const uint32_t row = reg(0) & 0xFFFF;
    const uint32_t column = reg(1) & 0xFFFF;
    cost(3);
    if (sext16(load16(pool_word(kArModeWord))) != static_cast<int32_t>(kPlay)) return leave_frame_with(0);
    const uint32_t list = door_list(kArListTableWord, kArAreaWord);
    uint32_t index = 0;
    const uint32_t entry = find_door(
        list, kArRoomWord, row, column, [](uint32_t kind) { return kind == 1; }, index);
    if (entry == 0) return leave_frame_with(0);
    store8(pool_word(kArLastDoorWord), load8(entry + 6));
    const uint32_t connections = pool_word(kArConnectionTableWord);
    const uint32_t area_variable = pool_word(kArSearchAreaWord);
    const uint32_t area = load8(area_variable);
    cost(5);
    bool found = false;
    for (uint32_t k = 0; k < kMaxConnections; ++k) {
        const uint32_t connection = connections + 3 * k;
        const uint32_t source = load8(connection);
        cost(3);
        if (source == 255) break;
        if (source == area && load8(connection + 1) == index) {
            store8(area_variable, load8(connection + 2));
            found = true;
            break;
        }
    }
    if (!found) {
        store8(pool_word(kArLastDoorWord), 0);
        return leave_frame_with(0);
    }
    store16(pool_word(kArModeWord), kTransition);
    reg(0) = kPlainFade;
    cost(2);
    if (!call(kSeColorFadingStart, kResumeArea[0])) return;
    area_after_fade();
}

void gf_ConnectionProcessDoorType() {
    switch (resume_case(kResumeDoorTypeList, routine_entry(kConnectionProcessDoorType, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return door_type_fade();
    case 2:
        return leave_frame();
    default:
        resume_unknown(kConnectionProcessDoorType);
        break;
    }
    enter_frame();
    const uint32_t kind = reg(0) & 0x0F;
    cost(2);
    if (kind == 2) {
        reg(4) = kPlainFade;
    } else {
        const uint32_t override_fade = load8(pool_word(kPdOverrideWord));
        store8(pool_word(kPdDoorFadeWord), 4);
        reg(4) = override_fade != 0 ? kPlainFade : kDoorFade;
        cost(3);
    }
    if (!call(kSeColorEffectCopyPalramToEwramPal2And1, kResumeDoorType[0])) return;
    door_type_fade();
}

void gf_ConnectionFindEventBasedDoor() {
    if (routine_entry(kConnectionFindEventBasedDoor, true) == kModPerformed) return;
    const uint32_t index = reg(0) & 0xFF;
    const uint32_t table = pool_word(kEbTableWord);
    const uint32_t area = load8(pool_word(kEbAreaWord));
    const uint32_t counter = load8(pool_word(kEbCounterWord));
    cost(4);
    for (int32_t i = 59; i >= 0; --i) {
        const uint32_t entry = table + 4 * static_cast<uint32_t>(i);
        cost(6);
        if (load8(entry) == area && load8(entry + 1) == index && counter >= load8(entry + 2))
            return leave(load8(entry + 3));
    }
    leave(kNoReplacement);
}

void gf_RoomMapWriteBlockList() {
    if (routine_entry(kRoomMapWriteBlockList, true) == kModPerformed) return;
    const uint32_t value = reg(0) & 0xFFFF;
    const uint32_t list = pool_word(kBlListWord);
    const uint32_t backgrounds = pool_word(kBlBackgroundsWord);
    cost(3);
    for (uint32_t pair = 32; pair-- > 0;) {
        const uint32_t slot = 2 * pair + 1;
        const uint32_t position = load16(list + 2 * slot);
        cost(3);
        if (position == 0) continue;
        const uint32_t row = position & 0xFF;
        const uint32_t column = position >> 8;
        const uint32_t map = load32(backgrounds + 24);
        const uint32_t width = load16(backgrounds + 28);
        const uint32_t height = load16(backgrounds + 30);
        cost(6);
        // A position outside the current map is skipped: written, it would land in other data.
        if (row >= height || column >= width) continue;
        store16(map + 2 * (row * width + column), value);
    }
    leave(reg(0));
}

} // namespace tovaquarn::game
