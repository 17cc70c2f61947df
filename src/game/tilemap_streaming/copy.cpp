// The streaming copies: the prepared rows (vertical) and columns (horizontal) of the three
// streamed backgrounds written into their tilemaps in video memory, one 16-bit store per entry.
#include "game/common/guest_routine.h"
#include "game/tilemap_streaming/tilemap_streaming.h"

namespace tovaquarn::game {

namespace {

using namespace tilemap_streaming;

constexpr uint32_t kTileRowBytes = 64;  // one tile row of a screen block
constexpr uint32_t kBlockRowBytes = 128; // two tile rows

// Copies the four entries at `source` to the block whose upper-left entry is at `dest`.
void copy_block(uint32_t source, uint32_t dest) {
    store16(dest, load16(source));
    store16(dest + 2, load16(source + 2));
    store16(dest + kTileRowBytes, load16(source + 4));
    store16(dest + kTileRowBytes + 2, load16(source + 6));
    cost(6);
}

// Blocks a count stands for: rounded up to whole blocks, and never more than the record holds (the
// fill never writes a larger count; a larger one stops at the record's end rather than read past it).
uint32_t block_count(uint32_t count, uint32_t max_blocks) {
    const uint32_t blocks = (count + 3) / 4;
    return blocks < max_blocks ? blocks : max_blocks;
}

} // namespace

void gf_RoomCopyVerticalTilemap() {
    if (routine_entry(kRoomCopyVerticalTilemap, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    uint32_t record = pool_word(kVCopyWordBuffer);
    for (uint32_t bg = 0; bg < kStreamedBackgrounds; ++bg, record += kVerticalRecordSize) {
        const uint32_t blocks = block_count(load8(record + kCountOffset), kVerticalMaxBlocks);
        cost(3);
        if (blocks == 0) continue;
        const uint32_t row_base = kVramTilemaps + kTilemapSize * bg +
                                  kBlockRowBytes * (load16(record + kBlockYOffset) & 15);
        uint32_t x = load16(record + kBlockXOffset);
        cost(6);
        for (uint32_t b = 0; b < blocks; ++b, ++x) {
            const uint32_t dest = row_base + 4 * (x & 15) + ((x & 16) ? kScreenBlockSize : 0);
            copy_block(record + kTilesOffset + 8 * b, dest);
        }
    }
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

void gf_RoomCopyHorizontalTilemap() {
    if (routine_entry(kRoomCopyHorizontalTilemap, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    uint32_t record = pool_word(kHCopyWordBuffer);
    for (uint32_t bg = 0; bg < kStreamedBackgrounds; ++bg, record += kHorizontalRecordSize) {
        const uint32_t blocks = block_count(load8(record + kCountOffset), kHorizontalMaxBlocks);
        cost(3);
        if (blocks == 0) continue;
        const uint32_t column = load16(record + kBlockXOffset);
        uint32_t base = kVramTilemaps + kTilemapSize * bg;
        if (column & 0x10u) base = pool_word(kHCopyWordSecondScreenBlock) + kTilemapSize * bg;
        base += 4 * (column & 15);
        const uint32_t row = load16(record + kBlockYOffset);
        cost(8);
        for (uint32_t b = 0; b < blocks; ++b)
            copy_block(record + kTilesOffset + 8 * b, base + kBlockRowBytes * ((row + b) & 15));
    }
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace tovaquarn::game
