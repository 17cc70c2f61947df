// The block writers: one block of the background-1 map, the collision map and the background-1
// tilemap in video memory, redrawn at once while the block lies in the part of the room that video
// memory keeps around the camera.
#include "game/collision/collision_common.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

// The cartridge words of one writer; zero where the writer has none.
struct WriterWords {
    uint32_t backgrounds, camera_y, camera_x, left_half, right_half, table;
};
constexpr WriterWords kSetBg1Words{0x0806C6CC, 0x0806C6D0, 0x0806C6D4, 0x0806C6D8, 0x0806C6DC, 0x0806C6E0};
constexpr WriterWords kCommonWords{0x0806C79C, 0x0806C7A0, 0x0806C7A4, 0x0806C7A8, 0x0806C7AC, 0x0806C7B0};
constexpr WriterWords kTilemapWords{0, 0, 0, 0x0806C820, 0x0806C824, 0x0806C828};
constexpr uint32_t kClipWriterBackgroundsWord = 0x0806C850;
constexpr WriterWords kClearWords{0x0806C5FC, 0x0806C600, 0x0806C604, 0x0806C608, 0x0806C60C, 0x0806C610};

// Stores `value` at element (row, column) of the map whose record lies at `info` (pointer at +0,
// width at +4): index row × width + column taken modulo 65,536.
void store_map(uint32_t info, uint32_t row, uint32_t column, uint32_t value) {
    const uint32_t map = load32(info);
    const uint32_t index = (row * load16(info + 4) + column) & 0xFFFF;
    store16(map + 2 * index, value);
    cost(5);
}

// True when (row, column) lies in the part of background 1 kept in video memory around the camera.
bool inside_area(const WriterWords& words, uint32_t row, uint32_t column) {
    const int32_t by = static_cast<int32_t>(load16(pool_word(words.camera_y)) >> 6);
    const int32_t bx = static_cast<int32_t>(load16(pool_word(words.camera_x)) >> 6);
    const int32_t r = static_cast<int32_t>(row), c = static_cast<int32_t>(column);
    cost(8);
    if (r < by - 4) return false;
    if (r > by + 13) return false;
    if (c < bx - 4) return false;
    return c <= bx + 18;
}

// Writes the four tile entries of table entry (value × 4) mod 65,536 into the block's tilemap slot.
void draw_block(const WriterWords& words, uint32_t table, uint32_t value, uint32_t row, uint32_t column) {
    const uint32_t half = pool_word((column & 16) ? words.right_half : words.left_half);
    const uint32_t slot = half + (row & 15) * 128 + (column & 15) * 4;
    const uint32_t index = (value * 4) & 0xFFFF;
    store16(slot + 0, load16(table + 2 * index));
    store16(slot + 2, load16(table + 2 * (index + 1)));
    store16(slot + 64, load16(table + 2 * (index + 2)));
    store16(slot + 66, load16(table + 2 * (index + 3)));
    cost(10);
}

// The two background-1 writers: store the value, then redraw inside the area from `table`.
void set_bg1(const WriterWords& words, uint32_t table) {
    const uint32_t value = reg(0) & 0xFFFF, row = reg(1) & 0xFFFF, column = reg(2) & 0xFFFF;
    store_map(pool_word(words.backgrounds) + kBg1Map, row, column, value);
    if (inside_area(words, row, column)) draw_block(words, table, value, row, column);
}

} // namespace

void gf_BgClipSetBg1BlockValue() {
    if (routine_entry(kBgClipSetBg1BlockValue, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    set_bg1(kSetBg1Words, load32(pool_word(kSetBg1Words.table)));
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

void gf_BgClipSetBg1BlockValueCommon() {
    if (routine_entry(kBgClipSetBg1BlockValueCommon, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    set_bg1(kCommonWords, pool_word(kCommonWords.table));
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

void gf_BgClipSetBg1TilemapValue() {
    if (routine_entry(kBgClipSetBg1TilemapValue, true) == kModPerformed) return;
    push(kR4 | kLr);
    draw_block(kTilemapWords, pool_word(kTilemapWords.table), reg(0) & 0xFFFF, reg(1) & 0xFFFF,
               reg(2) & 0xFFFF);
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_BgClipSetClipdataBlockValue() {
    if (routine_entry(kBgClipSetClipdataBlockValue, true) == kModPerformed) return;
    store_map(pool_word(kClipWriterBackgroundsWord) + kClipMap, reg(1) & 0xFFFF, reg(2) & 0xFFFF,
              reg(0) & 0xFFFF);
    ret(lr(), true);
}

void gf_BgClipClearClipAndBg1BlockValue() {
    if (routine_entry(kBgClipClearClipAndBg1BlockValue, true) == kModPerformed) return;
    push(kR4 | kR5 | kLr);
    const uint32_t row = reg(0) & 0xFFFF, column = reg(1) & 0xFFFF;
    const uint32_t backgrounds = pool_word(kClearWords.backgrounds);
    const uint32_t index = (row * load16(backgrounds + kClipWidth) + column) & 0xFFFF;
    store16(load32(backgrounds + kClipMap) + 2 * index, 0);
    store16(load32(backgrounds + kBg1Map) + 2 * index, 0);
    cost(8);
    if (inside_area(kClearWords, row, column))
        draw_block(kClearWords, load32(pool_word(kClearWords.table)), 0, row, column);
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
