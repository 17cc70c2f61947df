// The vertical streaming fill: one block row of each streamed background, chosen by the
// background's vertical position plus a row offset, turned into tilemap entries in the buffer.
#include "game/common/guest_routine.h"
#include "game/tilemap_streaming/block_entries.h"
#include "game/tilemap_streaming/fill_routine.h"
#include "game/tilemap_streaming/tilemap_streaming.h"

namespace tovaquarn::game {

namespace tilemap_streaming {

uint32_t vertical_mask_word(uint32_t copy) {
    if (copy <= 1) return 0x08065FF8;
    if (copy <= 7) return 0x0806605A + 0xAC * (copy - 2) + 0x56;
    if (copy == 8) return 0x080664B8;
    if (copy <= 17) return 0x0806650C + 0xA8 * (copy - 9) + 0x54;
    if (copy == 18) return 0x08066B48;
    return 0x08066BF0;
}

} // namespace tilemap_streaming

namespace {

using namespace tilemap_streaming;

constexpr uint32_t kPositionWords[kStreamedBackgrounds][2] = {
    {kVWordBg0Y, kVWordBg0X}, {kVWordBg1Y, kVWordBg1X}, {kVWordBg2Y, kVWordBg2X}};
constexpr uint32_t kMapInfoSize = 8, kMapWidthOffset = 4, kMapHeightOffset = 6;
constexpr int32_t kColumnsLeftOfPosition = 2;

// Fills record `record` for background `bg` with the row at the background's block row + offset.
void fill_row(uint32_t bg, uint32_t record, uint32_t offset) {
    const uint32_t y = load16(pool_word(kPositionWords[bg][0]));
    const uint32_t x = load16(pool_word(kPositionWords[bg][1]));
    const uint32_t map_info = pool_word(kVWordBackgroundsData) + kMapInfoSize * bg;
    cost(6);
    const uint32_t row = ((y >> 6) + offset) & 0xFFFFu;
    if (static_cast<int16_t>(row) < 0) return;
    if (row > load16(map_info + kMapHeightOffset)) return; // a row equal to the height is taken
    store16(record + kBlockYOffset, row);
    int32_t column = static_cast<int16_t>(((x >> 6) - kColumnsLeftOfPosition) & 0xFFFFu);
    if (column < 0) column = 0;
    store16(record + kBlockXOffset, static_cast<uint32_t>(column));
    const uint32_t width = load16(map_info + kMapWidthOffset);
    const uint32_t blocks = width < kVerticalMaxBlocks ? width : kVerticalMaxBlocks;
    store8(record + kCountOffset, 4 * blocks);
    const uint32_t block_y = load16(record + kBlockYOffset);  // y first, then x
    const uint32_t block_x = load16(record + kBlockXOffset);
    const uint32_t first = width * block_y + block_x;
    cost(12);
    if (blocks == 0) return;

    const uint32_t common_table = pool_word(kVWordCommonTable);
    const uint32_t tilemap_pointers = pool_word(kVWordTilemapPointers);
    cost(3);
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint32_t map = load32(map_info); // re-read for every block
        const uint32_t value = load16(map + 2 * (first + b));
        copy_block_entries(value, common_table, vertical_mask_word(b + 1), tilemap_pointers,
                           record + kTilesOffset + 8 * b);
        cost(4);
    }
}

} // namespace

void gf_RoomUpdateVerticalTilemap() {
    run_fill_routine({kRoomUpdateVerticalTilemap, kVWordRoomEntry, kVMemoryCopyReturn, kVWordBuffer,
                      kVerticalRecordSize, &fill_row});
}

} // namespace tovaquarn::game
