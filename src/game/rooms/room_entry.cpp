// Room entry: unpacks the current room's cartridge record into the current room entry and chooses
// its sprite set-up by the story-event counter.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/rooms/resume_points.h"
#include "game/rooms/room_common.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game {

using namespace rooms;

namespace {

constexpr uint32_t kSkipFlagWord = 0x080648A8;
constexpr uint32_t kAreaTableWord = 0x080648AC;
constexpr uint32_t kAreaWord = 0x080648B0;
constexpr uint32_t kRoomWord = 0x080648B4;
// gCurrentRoomEntry has two words: the plain-field copy goes through the first, which stands
// before the no-effect constant's stretch of code; the effect row, the thresholds, the sprite
// choice and the closing fields go through the second, in that stretch's own pool.
constexpr uint32_t kEntryWord = 0x080648B8;
constexpr uint32_t kEntrySecondWord = 0x08064908;
constexpr uint32_t kNoEffectWord = 0x08064900;
constexpr uint32_t kEntryUsedWord = 0x08064904;
constexpr uint32_t kEventCounterWord = 0x0806490C;
// gSpritesetNumber has three words, one after the code of each spriteset choice (the second
// alternative, the first, the default), and each choice writes through its own.
constexpr uint32_t kSpritesetSecondWord = 0x08064910;
constexpr uint32_t kSpritesetFirstWord = 0x08064934;
constexpr uint32_t kSpritesetDefaultWord = 0x08064970;
constexpr uint32_t kSpecialPairWord = 0x08064974;

}  // namespace

uint32_t copy_room_record(uint32_t table_word, uint32_t area_word, uint32_t room_word, uint32_t frame,
                          uint32_t return_address) {
    const uint32_t area = load8(pool_word(area_word));
    const uint32_t room = load8(pool_word(room_word));
    const uint32_t record = table_word_at(pool_word(table_word), area) + room * kRomRoomEntrySize;
    cost(6);
    reg(0) = frame;
    reg(1) = record;
    reg(2) = kRomRoomEntrySize;
    return call(kRoomsMemoryCopy, return_address) ? 1u : 0u;
}

namespace {

// After the record copy: the record is the frame at sp.
void room_entry_rest();

}  // namespace

void gf_RoomLoadEntry() {
    const uint32_t label = resume_case(kRoomEntryResume, routine_entry(kRoomLoadEntry, true));
    if (label == kResumeMod) return;
    if (label == 1) return room_entry_rest();
    if (label == kResumeUnknown) resume_unknown(kRoomLoadEntry);
    push(kR4 | kR5 | kLr);
    cost(3);
    if (load8(pool_word(kSkipFlagWord)) != 0) return ret(pop(kR4 | kR5 | kPc), false);
    sp() -= kRomRoomEntrySize;
    if (!copy_room_record(kAreaTableWord, kAreaWord, kRoomWord, sp(), kRoomEntryResume[0].address)) return;
    room_entry_rest();
}

namespace {

void room_entry_rest() {
    const uint32_t rec = sp();
    uint32_t entry = pool_word(kEntryWord);
    for (uint32_t i = 0; i <= 4; ++i) store8(entry + i, load8(rec + i));
    store8(entry + 6, load8(rec + 28));
    store8(entry + 7, load8(rec + 29));
    store8(entry + 14, load8(rec + 53));
    store8(entry + 15, load8(rec + 54));
    store8(entry + 16, load8(rec + 55));
    store16(entry + 22, load16(rec + 58));
    const uint32_t row = load8(rec + 56);
    entry = pool_word(kEntrySecondWord);
    store16(entry + 18, row == 0xFF ? pool_word(kNoEffectWord) & 0xFFFFu : row << 6);
    const uint32_t used = pool_word(kEntryUsedWord);
    store8(used, 0);
    store8(entry + 12, load8(rec + 37));
    store8(entry + 13, load8(rec + 45));
    const uint32_t counter = load8(pool_word(kEventCounterWord));
    const uint32_t second = load8(rec + 45);
    const uint32_t first = load8(entry + 12);
    cost(20);
    if (second != 0 && counter >= second) {
        store32(entry + 8, load32(rec + 48));
        store8(pool_word(kSpritesetSecondWord), load8(rec + 52));
        store8(used, 2);
    } else if (first != 0 && counter >= first) {
        store32(entry + 8, load32(rec + 40));
        store8(pool_word(kSpritesetFirstWord), load8(rec + 44));
        store8(used, 1);
    } else {
        store32(entry + 8, load32(rec + 32));
        store8(pool_word(kSpritesetDefaultWord), load8(rec + 36));
    }
    store8(entry + 5, 2);
    store8(entry + 20, 0);
    store8(entry + 24, 0);
    store8(entry + 25, 0);
    if (load8(used) != 0 && load8(entry + 1) == 0x44) {
        const uint32_t pair = pool_word(kSpecialPairWord);
        store16(pair, 0x8000);
        store16(pair + 2, 0x8000);
    }
    sp() += kRomRoomEntrySize;
    ret(pop(kR4 | kR5 | kPc), false);
}

}  // namespace

}  // namespace tovaquarn::game
