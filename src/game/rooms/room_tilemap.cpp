// Initial tilemap: draws the blocks around a background's position from its block map into the
// background's two-screen-block ring in video memory.
#include "game/common/guest_routine.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game {

using namespace rooms;

namespace {

constexpr uint32_t kVram = 0x06000000;
constexpr uint32_t kBgArea = 0x1000;
constexpr uint32_t kBlank = 0x0040;
// gCurrentRoomEntry words of backgrounds 0, 1 and 2 (their property bytes are +1, +2, +3).
constexpr uint32_t kEntryWords[3] = {0x08065678, 0x08065698, 0x080657E4};
// Y and X position words of backgrounds 0, 1 and 2.
constexpr uint32_t kPositionWords[3][2] = {{0x0806567C, 0x08065680}, {0x0806569C, 0x080656A0}, {0x080657E8, 0x080657EC}};
constexpr uint32_t kBackgroundsWord = 0x080657F0;
constexpr uint32_t kCommonTableWord = 0x080657F4;
constexpr uint32_t kRightBlockWord = 0x080657F8;
constexpr uint32_t kPointersWord = 0x08065868;
constexpr uint32_t kBlankCountWord = 0x080658A0;

}  // namespace

void gf_RoomSetInitialTilemap() {
    if (routine_entry(kRoomSetInitialTilemap, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    const uint32_t n = reg(0) & 0xFFu;
    const uint32_t which = n <= 1 ? n : 2;  // any other number reads background 2's byte and position
    const uint32_t properties = load8(pool_word(kEntryWords[which]) + 1 + which);
    const int32_t y = static_cast<int32_t>(load16(pool_word(kPositionWords[which][0])));
    const int32_t x = static_cast<int32_t>(load16(pool_word(kPositionWords[which][1])));
    const uint32_t left = kVram + n * kBgArea;
    cost(10);
    if (!(properties & 0x10)) {
        if (properties == 0) {
            const uint32_t count = pool_word(kBlankCountWord) + 1;
            for (uint32_t i = 0; i < count; ++i) store16(left + 2 * i, kBlank);
            cost(count * 2);
        }
        pop(kR4 | kR5 | kR6 | kR7);
        return ret(pop(kPc), false);
    }
    const uint32_t info = pool_word(kBackgroundsWord) + 8 * n;
    const uint32_t map = load32(info);
    const int32_t width = static_cast<int16_t>(load16(info + 4));
    const int32_t height = static_cast<int16_t>(load16(info + 6));
    int32_t start_column = static_cast<int16_t>((x >> 6) - 3);
    if (start_column < 0) start_column = 0;
    int32_t columns = 21;
    if (width - start_column < columns) columns = static_cast<int16_t>(width - start_column);
    int32_t start_row = static_cast<int16_t>((y >> 6) - 3);
    if (start_row < 0) start_row = 0;
    int32_t rows = 16;
    if (height - start_row < rows) rows = static_cast<int16_t>(height - start_row);
    const uint32_t right = pool_word(kRightBlockWord) + n * kBgArea;
    const uint32_t common_table = pool_word(kCommonTableWord);
    for (int32_t i = 0; i < rows; ++i) {
        const uint32_t row_base = (static_cast<uint32_t>(start_row * width) & 0xFFFFu);
        for (int32_t j = 0; j < columns; ++j) {
            const uint32_t index = row_base + (static_cast<uint32_t>(i * width + j) & 0xFFFFu) + start_column;
            const uint32_t v = load16(map + 2 * index);
            const uint32_t table = (v & 0x8000) ? common_table : load32(pool_word(kPointersWord));
            const uint32_t b = (v & 0x3FFF) * 4;
            const uint32_t bx = static_cast<uint32_t>(start_column + j);
            const uint32_t by = static_cast<uint32_t>(start_row + i);
            const uint32_t block = ((bx & 16) ? right : left) + (bx & 15) * 4 + (by & 15) * 128;
            store16(block + 0, load16(table + 2 * b));
            store16(block + 2, load16(table + 2 * (b + 1)));
            store16(block + 64, load16(table + 2 * (b + 2)));
            store16(block + 66, load16(table + 2 * (b + 3)));
            cost(20);
        }
    }
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

}  // namespace tovaquarn::game
