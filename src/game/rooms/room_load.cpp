// The room load sequence, the room reset that decides the room and the player's place from the
// entry door, and the removal of destroyed blocks and collected tanks after the maps are loaded.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/rooms/resume_points.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game {

using namespace rooms;

namespace {

// gf_RoomLoad's cartridge words.
constexpr uint32_t kRavikWord = 0x080646AC;
constexpr uint32_t kPreviousXWord = 0x080646A8;
constexpr uint32_t kPreviousYWord = 0x080646B0;
constexpr uint32_t kFlag1Word = 0x080646B4;
constexpr uint32_t kFlag2Word = 0x080646B8;
constexpr uint32_t kP1Word = 0x080646BC;
constexpr uint32_t kRecordSWord = 0x080646C0;
constexpr uint32_t kP2Word = 0x080646C4;
constexpr uint32_t kEntryWord = 0x080646C8;
constexpr uint32_t kP3Word = 0x080646CC;
constexpr uint32_t kFlag3Word = 0x080646D0;
constexpr uint32_t kP4Word = 0x080646E4;
constexpr uint32_t kElevatorPose = 23;

void zero8(uint32_t word) { store8(pool_word(word), 0); }
void zero16(uint32_t word) { store16(pool_word(word), 0); }
int32_t s8(uint32_t word) { return static_cast<int8_t>(load8(pool_word(word))); }
// Copies `words` 32-bit words from the address in `from_word` to the address in `to_word`.
void copy_words(uint32_t from_word, uint32_t to_word, uint32_t words) {
    const uint32_t from = pool_word(from_word);
    const uint32_t to = pool_word(to_word);
    for (uint32_t i = 0; i < words; ++i) store32(to + 4 * i, load32(from + 4 * i));
}
// Fills `words` 32-bit words at the address in `table_word` with the u32 at the address in
// `value_word`, highest word first.
void fill_words(uint32_t table_word_address, uint32_t value_word, uint32_t words) {
    const uint32_t table = pool_word(table_word_address);
    const uint32_t value = load32(pool_word(value_word));
    for (uint32_t i = words; i-- > 0;) store32(table + 4 * i, value);
    cost(words);
}

// gf_RoomReset keeps the entry door's record address in r4 from its lookup to the door placement,
// as the guest does, so the door placement after an unwound trigger check or demo call finds it.
constexpr int kRegDoor = 4;

// Steps 1-3: the state records.
void reset_state_records() {
    const uint32_t state = pool_word(0x08064BC4);
    store8(state + 3, 0);
    store8(state + 2, 0);
    store8(state + 5, load8(state + 5) & 0xF0);
    store8(state + 4, 0);
    store8(state + 1, 0);
    const uint32_t saved = pool_word(0x08064BC8);
    if (load8(saved) != 0) store32(pool_word(0x08064BCC), load32(pool_word(0x08064BD0)));
    copy_words(0x08064BD4, 0x08064BC8, 5);
    zero16(0x08064BD8);
    zero8(0x08064BDC);
    cost(20);
}

// Step 4.1: the bookkeeping block's entry values.
void reset_entry_values() {
    store8(pool_word(0x08064BC4), 2);
    const uint32_t record = pool_word(0x08064BE4);
    store16(record, 0);
    store8(record + 2, 0);
    zero8(0x08064BE8);
    store8(pool_word(0x08064BEC), 255);
    for (uint32_t word : {0x08064BF0u, 0x08064BF4u, 0x08064BF8u, 0x08064BFCu}) zero8(word);
    cost(10);
}

// Step 4.2's clears before its calls.
void reset_inner_values() {
    const uint32_t five = pool_word(0x08064C10);
    for (uint32_t i = 5; i-- > 0;) store8(five + i, 0);
    zero8(0x08064C04);
    zero8(0x08064C08);
    cost(8);
}

// Step 4.3.
void reset_equipment_copy() {
    const uint32_t pair = pool_word(0x08064C18);
    store16(pair, 0);
    store16(pair + 2, 0);
    store8(pool_word(0x08064C1C), load8(pool_word(0x08064C20) + 13));
    cost(6);
}

// Step 5.
void reset_kind() {
    const uint32_t kind = load8(pool_word(0x08064BC4));
    if (kind == 4 || kind == 6) {
        store8(pool_word(0x08064C24), 4);
    } else {
        store8(pool_word(0x08064D7C), 3);
    }
    cost(6);
}

// Steps 8-10: the room variables, the entry door (its address left in r4) and the default images;
// r0 = the trigger check's argument.
void reset_room_entry() {
    // Cleared in address order of their words, bytes and halfwords interleaved.
    constexpr struct {
        uint32_t word;
        bool half;
    } kCleared[] = {{0x08064D88, false}, {0x08064D8C, false}, {0x08064D90, true},  {0x08064D94, false},
                    {0x08064D98, true},  {0x08064D9C, false}, {0x08064DA0, false}, {0x08064DA4, true},
                    {0x08064DA8, false}, {0x08064DAC, false}, {0x08064DB0, false}};
    for (const auto& c : kCleared) {
        if (c.half) {
            zero16(c.word);
        } else {
            zero8(c.word);
        }
    }
    const uint32_t area = load8(pool_word(0x08064DB8));
    const uint32_t door = table_word(pool_word(0x08064DB4), area) + 12 * load8(pool_word(0x08064DBC));
    reg(kRegDoor) = door;
    const uint32_t room = load8(door + 1);
    store8(pool_word(0x08064DC0), room);
    const uint32_t type = load8(door);
    store8(pool_word(0x08064DC4), type);
    store8(pool_word(0x08064DC8), (type >> 6) & 1);
    const uint32_t pair = pool_word(0x08064DCC);
    store16(pair, load8(door + 2));
    store16(pair + 2, load8(door + 4));
    copy_words(0x08064DD4, 0x08064DD0, 1);
    copy_words(0x08064DDC, 0x08064DD8, 3);
    copy_words(0x08064DE4, 0x08064DE0, 2);
    cost(30);
    reg(0) = load8(pool_word(0x08064DC0)) + 1;
}

// Steps 12-16; true when the door placement follows (the keep-position flag is 0).
bool reset_tables() {
    fill_words(0x08064DE8, 0x08064DEC, 32);
    fill_words(0x08064E10, 0x08064DEC, 32);
    fill_words(0x08064E14, 0x08064E18, 4);
    zero8(0x08064DFC);
    zero8(0x08064E00);
    const uint32_t halves = pool_word(0x08064E1C);
    for (uint32_t i = 64; i-- > 0;) store16(halves + 2 * i, 0);
    const uint32_t value = load32(pool_word(0x08064DF4));
    store32(pool_word(0x08064E04), value);
    store32(pool_word(0x08064DF0), value);
    zero8(0x08064E08);
    zero8(0x08064E0C);
    cost(20);
    if (s8(0x08064DF8) == 0) return true;
    // Fixed start: area and room read again through their words.
    if (load8(pool_word(0x08064DB8)) == 0 && load8(pool_word(0x08064DC0)) == 0) {
        const uint32_t ravik = pool_word(0x08064E20);
        store16(ravik + 22, 1600);
        store16(ravik + 24, pool_word(0x08064E24) & 0xFFFFu);
    }
    return false;
}

// Steps 17.1-17.2: the player at the exit of the door in r4.
void place_at_door() {
    const uint32_t door = reg(kRegDoor);
    const uint32_t record = pool_word(0x08064E88);
    store16(record + 0, 0);
    store16(record + 4, 0);
    for (uint32_t i = 6; i <= 9; ++i) store8(record + i, 0);
    const uint32_t ravik = pool_word(0x08064E8C);
    const int32_t exit_x = static_cast<int8_t>(load8(door + 7));
    const int32_t exit_y = static_cast<int8_t>(load8(door + 8));
    store16(ravik + 22, load8(door + 2) * 64 + static_cast<uint32_t>((exit_x + 8) * 4));
    store16(ravik + 24, (load8(door + 5) + 1) * 64 + static_cast<uint32_t>(exit_y * 4) - 1);
    cost(20);
}

// Steps 17.4-17.8, the door's exit offset read again from the door in r4.
void finish_door_placement() {
    const uint32_t door = reg(kRegDoor);
    const uint32_t placed = pool_word(0x08064E8C);
    const uint32_t behind = pool_word(0x08064E94);
    const uint32_t x = load16(placed + 22);
    store16(behind, x);
    store16(behind + 2, load16(placed + 24));
    const int32_t exit_x = static_cast<int8_t>(load8(door + 7));
    if (exit_x > 0) store16(behind, x - 32);
    if (exit_x < 0) store16(behind, x + 32);
    const uint32_t offset_address = pool_word(0x08064EB8);
    const uint32_t ravik = pool_word(0x08064EBC);  // the player record's word of the offset step
    int32_t v = static_cast<int16_t>(load16(offset_address));
    if (v != 0) {
        if (v < 0) {
            v = 0;
        } else {
            const uint32_t h = static_cast<uint32_t>(-static_cast<int32_t>(static_cast<int16_t>(load16(ravik + 38)))) & 0xFFFFu;
            if (static_cast<uint32_t>(v) + h > 255) v = static_cast<int32_t>(255 - h);
        }
        store16(offset_address, static_cast<uint32_t>(v));
        const uint32_t position = load16(ravik + 24);  // the position first, then the offset
        const uint32_t offset = load16(offset_address);
        store16(ravik + 24, position - offset);
        store16(offset_address, 0);
    }
    if (load8(ravik + 32) == 1) store8(ravik + 32, 2);
    for (uint32_t word : {0x08064F20u, 0x08064F24u, 0x08064F28u, 0x08064F2Cu}) zero16(word);
    if (load8(ravik + 1) == kElevatorPose) store8(pool_word(0x08064F30), 128);
    cost(20);
}

}  // namespace

// Also described under the bare name RoomReset; that text is followed where it is more detailed:
// the order of the state record's clears and of the room variables' clears, the player record
// reached through three words of its own (the fixed start, the door placement, the offset step)
// and the area read again for the fixed start. Every call's return is a resume point (the layout
// is not pinned: chosen inside the routine, clear of its literal words); the door's record address
// stays in r4 from its lookup on.
void gf_RoomReset() {
    switch (resume_case(kRoomResetResume, routine_entry(kRoomReset, true))) {
        case 0:
            break;
        case kResumeMod:
            return;
        case kResetAtDemoStart:
            goto ability_count;
        case kResetAtAbilityCount:
            goto bookkeeping_end;
        case kResetAtRecordWritten:
            goto kind;
        case kResetAtCutsceneChecked:
            goto cutscene_checked;
        case kResetAtTriggerChecked:
            goto trigger_checked;
        case kResetAtDemoPosition:
            goto demo_position;
        default:
            resume_unknown(kRoomReset);
            break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    reset_state_records();
    if (s8(0x08064BE0) != 0) goto kind;
    reset_entry_values();
    if (s8(0x08064C00) != 0) goto bookkeeping_end;
    reset_inner_values();
    if (load8(pool_word(0x08064C0C)) & 0x80) {
        reg(0) = 0;
        if (!call(kDemoLoadRam, kRoomResetResume[kResetAtDemoStart - 1].address)) return;
    }
ability_count:
    reg(0) = load8(pool_word(0x08064C14));
    if (!call(kSetAbilityCount, kRoomResetResume[kResetAtAbilityCount - 1].address)) return;
bookkeeping_end:
    reset_equipment_copy();
    if (!call(kSramWriteRoomResetRecord, kRoomResetResume[kResetAtRecordWritten - 1].address)) return;
kind:
    reset_kind();
    if (load8(pool_word(0x08064D80)) != 0) {
        if (!call(kEventCheckUpdateAfterCutscene, kRoomResetResume[kResetAtCutsceneChecked - 1].address)) return;
    }
cutscene_checked:
    if (s8(0x08064D84) != 0) goto done;
    reset_room_entry();
    if (!call(kEventCheckRoomHasEventTrigger, kRoomResetResume[kResetAtTriggerChecked - 1].address)) return;
trigger_checked:
    if (!reset_tables()) goto done;
    place_at_door();
    if (load8(pool_word(0x08064E90)) & 0x80) {
        reg(0) = 1;
        if (!call(kDemoLoadRam, kRoomResetResume[kResetAtDemoPosition - 1].address)) return;
    }
demo_position:
    finish_door_placement();
done:
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

// PUSH {lr}, then two BLs: back at +6 and +10, both resume points (label 1: the second call, 2: return).
void gf_RoomRemoveNeverReformBlocksAndCollectedTanks() {
    const uint32_t label = resume_case(kRemoveBlocksResume, routine_entry(kRoomRemoveNeverReformBlocksAndCollectedTanks, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kRoomRemoveNeverReformBlocksAndCollectedTanks);
    if (label == 0 || label == kResumeUnknown) {
        push(kLr);
        if (!call(kBlockRemoveNeverReformBlocks, kRemoveBlocksResume[0].address)) return;
    }
    if (label <= 1 || label == kResumeUnknown) {
        if (!call(kBgClipRemoveCollectedTanks, kRemoveBlocksResume[1].address)) return;
    }
    ret(pop(kPc), false);
}

namespace {

// gf_RoomLoad from step `from` (the label of the last call that returned; 0 from the top).
void room_load_steps(uint32_t from) {
    constexpr uint32_t kFirstSteps[] = {kClipdataSetupCode,
                                        kRoomReset,
                                        kRoomLoadEntry,
                                        kRoomLoadTileset,
                                        kRoomLoadScrollsAndEventBasedEffects,
                                        kRoomLoadBackgrounds,
                                        kRoomRemoveNeverReformBlocksAndCollectedTanks};
    for (uint32_t i = from; i < 7; ++i) {
        if (!call(kFirstSteps[i], room_load_return(kLoadFirst1 + i))) return;
    }
    if (from <= kLoadFirst7) {
        const uint32_t ravik = pool_word(kRavikWord);
        store16(pool_word(kPreviousXWord), load16(ravik + 22));
        store16(pool_word(kPreviousYWord), load16(ravik + 24));
        if (!call(kRoomEffectSetTransparency, room_load_return(kLoadTransparency))) return;
        cost(6);
    }
    if (from <= kLoadTransparency) {
        if (s8(kFlag1Word) != 0 || s8(kFlag2Word) != 0) {
            from = kLoadCameraEnd;  // no camera priming
        } else if (!call(kScrollProcessGeneral, room_load_return(kLoadCamera1))) {
            return;
        }
    }
    if (from <= kLoadCamera1) {
        const uint32_t s = pool_word(kRecordSWord);
        store16(pool_word(kP1Word), load16(s + 4));
        store16(pool_word(kP2Word), load16(s + 0));
        if (!call(kScrollSetInitialBg3Position, room_load_return(kLoadInitialBg3))) return;
    }
    if (from <= kLoadInitialBg3) {
        if (!call(kScrollProcessGeneral, room_load_return(kLoadCamera2))) return;
    }
    if (from <= kLoadCamera2) {
        if (load8(pool_word(kEntryWord) + 1) == 0x44) store16(pool_word(kP3Word), 512);
    }
    if (from <= kLoadCameraEnd) {
        if (!call(kRoomUpdateBackgroundPositions, room_load_return(kLoadPositions))) return;
    }
    if (from <= kLoadPositions) {
        if (!call(kRoomLoadDoors, room_load_return(kLoadDoors))) return;
    }
    const uint32_t first_tilemap = from <= kLoadDoors ? 0 : (from <= kLoadTilemap3 ? from - kLoadTilemap1 + 1 : 3);
    for (uint32_t n = first_tilemap; n < 3; ++n) {
        reg(0) = n;
        if (!call(kRoomSetInitialTilemap, room_load_return(kLoadTilemap1 + n))) return;
    }
    constexpr uint32_t kLateSteps[] = {kBlockRedrawBrokenBlocks,    kAnimatedGraphicsLoad, kAnimatedGraphicsResetTanks,
                                       kScanlineEffectSetupForRoom, kScanlineEffectProcess, kMinimapLoadOnRoomLoad,
                                       kRoomEffectCheckSetCurrentEventBased};
    const uint32_t first_late = from <= kLoadTilemap3 ? 0 : from - kLoadLate1 + 1;
    for (uint32_t i = first_late; i < 7; ++i) {
        if (!call(kLateSteps[i], room_load_return(kLoadLate1 + i))) return;
    }
    const uint32_t ravik = pool_word(kRavikWord);
    if (s8(kFlag2Word) == 0 && s8(kFlag3Word) != 0 && s8(kFlag1Word) == 0 && load8(ravik + 1) == kElevatorPose) {
        const uint32_t y = load16(ravik + 24);
        const uint32_t moved = (load16(ravik + 20) == 64 ? y + 192 : y - 192) & 0xFFFFu;
        store16(ravik + 24, moved);
        store16(pool_word(kP4Word), moved);
    }
    pop(kR4);
    ret(pop(kPc), false);
}

}  // namespace

void gf_RoomLoad() {
    const uint32_t label = resume_case(kRoomLoadResume, routine_entry(kRoomLoad, true));
    if (label == kResumeMod) return;
    if (label != 0 && label != kResumeUnknown) return room_load_steps(label);
    if (label == kResumeUnknown) resume_unknown(kRoomLoad);
    push(kR4 | kLr);
    room_load_steps(0);
}

}  // namespace tovaquarn::game
