// The horizontal streaming fill: one block column of each streamed background, chosen by the
// background's horizontal position plus a column offset, turned into tilemap entries in the buffer.
#include "game/common/guest_routine.h"
#include "game/tilemap_streaming/block_entries.h"
#include "game/tilemap_streaming/fill_routine.h"
#include "game/tilemap_streaming/tilemap_streaming.h"

namespace tovaquarn::game {

namespace {

using namespace tilemap_streaming;

constexpr uint32_t kPositionWords[kStreamedBackgrounds][2] = {
    {kHWordBg0Y, kHWordBg0X}, {kHWordBg1Y, kHWordBg1X}, {kHWordBg2Y, kHWordBg2X}};
constexpr uint32_t kMapInfoSize = 8, kMapWidthOffset = 4, kMapHeightOffset = 6;
constexpr int32_t kRowsAbovePosition = 2;

// Fills record `record` for background `bg` with the column at the background's block column + offset.
void fill_column(uint32_t bg, uint32_t record, uint32_t offset) {
    const uint32_t y = load16(pool_word(kPositionWords[bg][0]));
    const uint32_t x = load16(pool_word(kPositionWords[bg][1]));
    const uint32_t map_info = pool_word(kHWordBackgroundsData) + kMapInfoSize * bg;
    cost(6);
    const uint32_t column = ((x >> 6) + offset) & 0xFFFFu;
    if (static_cast<int16_t>(column) < 0) return;
    if (column > load16(map_info + kMapWidthOffset)) return; // a column equal to the width is taken
    store16(record + kBlockXOffset, column);
    int32_t row = static_cast<int32_t>(y >> 6) - kRowsAbovePosition;
    if (row < 0) row = 0;
    store16(record + kBlockYOffset, static_cast<uint32_t>(row));
    const uint32_t height = load16(map_info + kMapHeightOffset);
    const uint32_t blocks = height < kHorizontalMaxBlocks ? height : kHorizontalMaxBlocks;
    store8(record + kCountOffset, 4 * blocks);
    const uint32_t map_width = load16(map_info + kMapWidthOffset);  // width, y, then x
    const uint32_t block_y = load16(record + kBlockYOffset);
    const uint32_t block_x = load16(record + kBlockXOffset);
    uint32_t index = map_width * block_y + block_x;
    cost(12);
    if (blocks == 0) return;

    const uint32_t special_table = pool_word(kHWordSpecialTable);
    const uint32_t tilemap_pointers = pool_word(kHWordTilemapPointers);
    const uint32_t map = load32(map_info);
    cost(3);
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint32_t value = load16(map + 2 * index);
        copy_block_entries(value, special_table, kHWordSpecialMask, tilemap_pointers,
                           record + kTilesOffset + 8 * b);
        index += load16(map_info + kMapWidthOffset); // the width is re-read for the row step
        cost(4);
    }
}

} // namespace

void gf_RoomUpdateHorizontalTilemap() {
    run_fill_routine({kRoomUpdateHorizontalTilemap, kHWordRoomEntry, kHMemoryCopyReturn, kHWordBuffer,
                      kHorizontalRecordSize, &fill_column});
}

} // namespace tovaquarn::game
