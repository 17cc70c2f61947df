// Tileset loading (tile and background graphics, palettes, block tables) and the room's background
// and clipdata maps (LZ77 into video memory, run-length into the work buffers).
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/rooms/resume_points.h"
#include "game/rooms/room_common.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game {

using namespace rooms;

namespace {

constexpr uint32_t kPaletteRam = 0x05000000;
constexpr uint32_t kVram = 0x06000000;

// Tileset loading's cartridge words.
constexpr uint32_t kTilesetTableWord = 0x0806471C;
constexpr uint32_t kTilesetEntryWord = 0x08064720;
constexpr uint32_t kTilemapPointersWord = 0x08064724;
constexpr uint32_t kTilesetAreaWord = 0x08064728;
constexpr uint32_t kLateAreaTablesWords[2] = {0x0806472C, 0x08064730};
constexpr uint32_t kEarlyAreaTablesWords[2] = {0x080647DC, 0x080647E0};
constexpr uint32_t kTileGraphicsDestWord = 0x080647E4;
constexpr uint32_t kCopySourceWord = 0x080647E8;
constexpr uint32_t kCopyDestWord = 0x080647EC;
constexpr uint32_t kDmaBlockWord = 0x080647F0;
constexpr uint32_t kPaletteDestWord = 0x080647F4;
constexpr uint32_t kPaletteControlWord = 0x080647F8;
constexpr uint32_t kPaletteSecondSourceWord = 0x080647FC;
constexpr uint32_t kPaletteSecondControlWord = 0x08064800;
constexpr uint32_t kTransparentColorWord = 0x08064804;
constexpr uint32_t kBgGraphicsEndWord = 0x08064808;
constexpr uint32_t kClearDestWord = 0x0806480C;
constexpr uint32_t kClearControlWord = 0x08064810;
constexpr uint32_t kAnimatedSkipWord = 0x08064814;
constexpr uint32_t kAnimatedEntryWord = 0x08064818;
constexpr uint32_t kAnimatedPaletteAndTilesetWord = 0x0806481C;
constexpr uint32_t kTilesetEntrySize = 20;

// Background loading's cartridge words.
constexpr uint32_t kBgAreaTableWord = 0x08064A18;
constexpr uint32_t kBgAreaWord = 0x08064A1C;
constexpr uint32_t kBgRoomWord = 0x08064A20;
constexpr uint32_t kBgEventCounterWord = 0x08064A24;
constexpr uint32_t kBgEntryWord = 0x08064A28;
constexpr uint32_t kSubstituteBg0Word = 0x08064A2C;
constexpr uint32_t kBg3DestWord = 0x08064A30;
constexpr uint32_t kBg0InfoWord = 0x08064A34;
constexpr uint32_t kBg0BufferWord = 0x08064A38;
constexpr uint32_t kKeepMapsWord = 0x08064AC4;
constexpr uint32_t kMapsInfoWord = 0x08064AC8;
constexpr uint32_t kClipBufferWord = 0x08064ACC;
constexpr uint32_t kBg1BufferWord = 0x08064AD0;
constexpr uint32_t kBg2EntryWord = 0x08064AD4;
constexpr uint32_t kBg2BufferWord = 0x08064AD8;

// gf_DecompressLz77ToVram(source, destination); false when the call unwound.
bool lz77(uint32_t source, uint32_t destination, uint32_t return_address) {
    reg(0) = source;
    reg(1) = destination;
    return call(kRoomsDecompressLz77ToVram, return_address);
}

// Writes a run-length map's descriptor at `info` (buffer address, width, height from the data's
// first two bytes) and decompresses the stream after them into `buffer` in mode 1.
bool rle_map(uint32_t info, uint32_t buffer, uint32_t data, uint32_t return_address) {
    store32(info, buffer);
    store16(info + 4, load8(data));
    store16(info + 6, load8(data + 1));
    reg(0) = 1;
    reg(1) = data + 2;
    reg(2) = buffer;
    cost(6);
    return call(kRoomRleDecompress, return_address);
}

}  // namespace

namespace {

// gf_RoomLoadTileset's steps from step `from` (0-7: the calls made so far); the frame at sp holds the
// tileset entry (graphics +0, palette +4, background graphics +8, animated numbers +16 and +17).
void tileset_steps(uint32_t from, uint32_t graphics, uint32_t palette, uint32_t bg_graphics) {
    if (from == 0 && !lz77(graphics, pool_word(kTileGraphicsDestWord), tileset_return(1))) return;
    if (from <= 1 && !call(kRoomsWaitForDma3, tileset_return(2))) return;
    if (from <= 2) {
        // DMA transfer on channel 3 with the unit width as its stacked argument.
        sp() -= 4;
        store32(sp(), 16);
        reg(0) = 3;
        reg(1) = pool_word(kCopySourceWord);
        reg(2) = pool_word(kCopyDestWord);
        reg(3) = 0x1000;
        if (!call(kRoomsDmaTransfer, tileset_return(3))) return;
    }
    if (from <= 3) {
        sp() += 4;
        if (!call(kRoomsWaitForDma3, tileset_return(4))) return;
    }
    if (from <= 4) {
        dma_start(pool_word(kDmaBlockWord), palette, pool_word(kPaletteDestWord), pool_word(kPaletteControlWord));
        if (!call(kRoomsWaitForDma3, tileset_return(5))) return;
    }
    if (from <= 5) {
        dma_start(pool_word(kDmaBlockWord), pool_word(kPaletteSecondSourceWord), kPaletteRam,
                  pool_word(kPaletteSecondControlWord));
        if (!call(kRoomsWaitForDma3, tileset_return(6))) return;
    }
    if (from <= 6) {
        const uint32_t transparent = pool_word(kTransparentColorWord);
        store16(transparent, load16(palette));
        store16(kPaletteRam, 0);
        store16(transparent + 2, 0);
        // The background graphics end at a fixed address: place them by the low 16 bits of their size.
        const uint32_t size_low = load8(bg_graphics + 1);  // low byte first, then high
        const uint32_t size_high = load8(bg_graphics + 2);
        const uint32_t size = size_low | (size_high << 8);
        cost(8);
        if (!lz77(bg_graphics, pool_word(kBgGraphicsEndWord) - size, tileset_return(7))) return;
    }
    const uint32_t frame = sp();
    store32(frame + 20, 0);
    dma_start(pool_word(kDmaBlockWord), frame + 20, pool_word(kClearDestWord), pool_word(kClearControlWord));
    if (load8(pool_word(kAnimatedSkipWord)) == 0) {
        const uint32_t entry = pool_word(kAnimatedEntryWord);
        const uint32_t animated_tileset = load8(frame + 16);
        const uint32_t animated_palette = load8(frame + 17);
        store8(entry + 26, animated_tileset);
        store8(entry + 27, animated_palette);
        const uint32_t numbers = pool_word(kAnimatedPaletteAndTilesetWord);
        store8(numbers + 1, animated_tileset);
        store8(numbers + 0, animated_palette);
    }
    sp() += 24;
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

}  // namespace

void gf_RoomLoadTileset() {
    const uint32_t label = resume_case(kTilesetResume, routine_entry(kRoomLoadTileset, true));
    if (label == kResumeMod) return;
    // The palette and background-graphics addresses stay in r5 and r6 across the calls.
    if (label >= 1 && label <= 7) return tileset_steps(label, 0, reg(5), reg(6));
    if (label == kResumeUnknown) resume_unknown(kRoomLoadTileset);
    push(kR4 | kR5 | kR6 | kLr);
    sp() -= 24;  // the tileset entry copy, then the zero word of the clear transfer
    const uint32_t frame = sp();
    const uint32_t number = load8(pool_word(kTilesetEntryWord));
    const uint32_t source = pool_word(kTilesetTableWord) + number * kTilesetEntrySize;
    for (uint32_t i = 0; i < kTilesetEntrySize; i += 4) store32(frame + i, load32(source + i));
    const uint32_t graphics = load32(frame + 0);
    const uint32_t palette = reg(5) = load32(frame + 4);
    const uint32_t bg_graphics = reg(6) = load32(frame + 8);
    const uint32_t tilemap = load32(frame + 12);
    const uint32_t pointers = pool_word(kTilemapPointersWord);
    store32(pointers, tilemap + 2);
    const bool late_area = load8(pool_word(kTilesetAreaWord)) > 6;
    const uint32_t* tables = late_area ? kLateAreaTablesWords : kEarlyAreaTablesWords;
    store32(pointers + 4, pool_word(tables[0]));
    store32(pointers + 8, pool_word(tables[1]));
    cost(20);
    tileset_steps(0, graphics, palette, bg_graphics);
}

namespace {

// gf_RoomLoadBackgrounds after its record copy, from step `from` (label: 1 after the copy, 2 after
// background 3, 3 after background 0, 4 after the clip map, 5 after background 1, 6 after
// background 2). The record is the frame at sp.
void backgrounds_steps(uint32_t from) {
    const uint32_t rec = sp();
    const uint32_t entry = pool_word(kBgEntryWord);
    if (from <= 1) {
        const uint32_t counter = load8(pool_word(kBgEventCounterWord));
        const uint32_t area = load8(pool_word(kBgAreaWord));
        const uint32_t room = load8(pool_word(kBgRoomWord));
        cost(10);
        if (((counter - 58) & 0xFFu) <= 2 && area == 0 && ((room - 24) & 0xFFu) <= 6) {
            store8(entry + 1, 0x40);
            store32(rec + 8, pool_word(kSubstituteBg0Word));
            store8(entry + 7, 36);
        }
    }
    // Background 0's data address stays in r4 across the calls.
    const uint32_t bg0 = from <= 1 ? (reg(4) = load32(rec + 8)) : reg(4);
    if (from <= 1) {
        if (load8(entry + 1) & 0x40) store8(entry + 24, load8(bg0));
        const uint32_t bg3 = load32(rec + 24);
        store8(entry + 25, load8(bg3));
        if (!lz77(bg3 + 4, pool_word(kBg3DestWord), backgrounds_return(2))) return;
    }
    if (from <= 2) {
        const uint32_t bg0_properties = load8(entry + 1);
        cost(4);
        if (bg0_properties & 0x10) {
            if (!rle_map(pool_word(kBg0InfoWord), pool_word(kBg0BufferWord), bg0, backgrounds_return(3))) return;
        } else if (bg0_properties & 0x40) {
            if (!lz77(bg0 + 4, kVram, backgrounds_return(4))) return;
        }
    }
    if (from <= 4 && load8(pool_word(kKeepMapsWord)) == 0) {
        const uint32_t info = pool_word(kMapsInfoWord);
        if (!rle_map(info + 24, pool_word(kClipBufferWord), load32(rec + 20), backgrounds_return(5))) return;
        from = 5;
    }
    if (from == 5) {
        const uint32_t info = pool_word(kMapsInfoWord);
        if (!rle_map(info + 8, pool_word(kBg1BufferWord), load32(rec + 12), backgrounds_return(6))) return;
        from = 6;
    }
    if (from == 6 && (load8(pool_word(kBg2EntryWord) + 3) & 0x10)) {
        const uint32_t info = pool_word(kMapsInfoWord);
        if (!rle_map(info + 16, pool_word(kBg2BufferWord), load32(rec + 16), backgrounds_return(7))) return;
    }
    sp() += kRomRoomEntrySize;
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

}  // namespace

void gf_RoomLoadBackgrounds() {
    const uint32_t label = resume_case(kBackgroundsResume, routine_entry(kRoomLoadBackgrounds, true));
    if (label == kResumeMod) return;
    if (label >= 1 && label <= 7) {
        // Labels 3 and 4 (either map of background 0) go on alike; 5-7 map to the map steps.
        static constexpr uint32_t kFrom[] = {0, 1, 2, 4, 4, 5, 6, 7};
        return backgrounds_steps(kFrom[label]);
    }
    if (label == kResumeUnknown) resume_unknown(kRoomLoadBackgrounds);
    push(kR4 | kR5 | kR6 | kLr);
    sp() -= kRomRoomEntrySize;
    if (!copy_room_record(kBgAreaTableWord, kBgAreaWord, kBgRoomWord, sp(), backgrounds_return(1))) return;
    backgrounds_steps(1);
}

}  // namespace tovaquarn::game
