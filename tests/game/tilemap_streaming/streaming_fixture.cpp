// Fixture of the tilemap streaming tests: cartridge words, tables and the MemoryCopy stand-in.
#include "streaming_fixture.h"

namespace tovaquarn::test {

void StreamingTest::SetUp() {
    GameRoutineTest::SetUp();
    use_routines(game::tilemap_streaming_routines());
    memory_copy_ = &stub(ts::kMemoryCopy, true, [this] {
        for (uint32_t i = 0; i < g_cpu.R[2]; ++i) machine.poke8(g_cpu.R[0] + i, machine.peek8(g_cpu.R[1] + i));
    });
    // Vertical fill.
    cart.word(ts::kVWordRoomEntry, svar::kRoomEntry, "v.room_entry");
    cart.word(ts::kVWordBuffer, svar::kVerticalBuffer, "v.buffer");
    cart.word(ts::kVWordBg0Y, svar::kBgY[0], "v.bg0y");
    cart.word(ts::kVWordBg0X, svar::kBgX[0], "v.bg0x");
    cart.word(ts::kVWordBg1Y, svar::kBgY[1], "v.bg1y");
    cart.word(ts::kVWordBg1X, svar::kBgX[1], "v.bg1x");
    cart.word(ts::kVWordBg2Y, svar::kBgY[2], "v.bg2y");
    cart.word(ts::kVWordBg2X, svar::kBgX[2], "v.bg2x");
    cart.word(ts::kVWordBackgroundsData, svar::kBackgroundsData, "v.backgrounds");
    cart.word(ts::kVWordCommonTable, svar::kCommonTable, "v.common");
    cart.word(ts::kVWordTilemapPointers, svar::kTilemapPointers, "v.tilemap_pointers");
    for (uint32_t k = 1; k <= 19; ++k) cart.word(ts::vertical_mask_word(k), svar::kSpecialMask);
    cart.word(ts::kVCopyWordBuffer, svar::kVerticalBuffer, "vc.buffer");
    // Horizontal fill and copy.
    cart.word(ts::kHWordBuffer, svar::kHorizontalBuffer, "h.buffer");
    cart.word(ts::kHWordRoomEntry, svar::kRoomEntry, "h.room_entry");
    cart.word(ts::kHWordBg0Y, svar::kBgY[0], "h.bg0y");
    cart.word(ts::kHWordBg0X, svar::kBgX[0], "h.bg0x");
    cart.word(ts::kHWordBg1Y, svar::kBgY[1], "h.bg1y");
    cart.word(ts::kHWordBg1X, svar::kBgX[1], "h.bg1x");
    cart.word(ts::kHWordBg2Y, svar::kBgY[2], "h.bg2y");
    cart.word(ts::kHWordBg2X, svar::kBgX[2], "h.bg2x");
    cart.word(ts::kHWordBackgroundsData, svar::kBackgroundsData, "h.backgrounds");
    cart.word(ts::kHWordSpecialTable, svar::kCommonTable, "h.special");
    cart.word(ts::kHWordTilemapPointers, svar::kTilemapPointers, "h.tilemap_pointers");
    cart.word(ts::kHWordSpecialMask, svar::kSpecialMask, "h.mask");
    cart.word(ts::kHCopyWordBuffer, svar::kHorizontalBuffer, "hc.buffer");
    cart.word(ts::kHCopyWordSecondScreenBlock, svar::kSecondScreenBlock, "hc.second_screen_block");
    // Tables.
    for (uint32_t t = 0; t <= svar::kSpecialMask; ++t)
        for (uint32_t c = 0; c < 4; ++c) cart.half(svar::kCommonTable + 8 * t + 2 * c, common_entry(t, c));
    for (uint32_t v = 0; v < svar::kTilesetValues; ++v)
        for (uint32_t c = 0; c < 4; ++c) machine.poke16(svar::kTilesetTable + 8 * v + 2 * c, tileset_entry(v, c));
    machine.poke32(svar::kTilemapPointers, svar::kTilesetTable);
}

void StreamingTest::set_map(uint32_t bg, uint8_t property, uint16_t width, uint16_t height,
                            const std::vector<uint16_t>& values) {
    machine.poke8(svar::kRoomEntry + 1 + bg, property);
    machine.poke32(svar::kBackgroundsData + 8 * bg, svar::kMaps[bg]);
    machine.poke16(svar::kBackgroundsData + 8 * bg + 4, width);
    machine.poke16(svar::kBackgroundsData + 8 * bg + 6, height);
    for (uint32_t a = 0; a < 0x4000; a += 4) machine.poke32(svar::kMaps[bg] + a, 0);
    for (size_t i = 0; i < values.size(); ++i) machine.poke16(svar::kMaps[bg] + 2 * static_cast<uint32_t>(i), values[i]);
    maps_[bg] = values;
    widths_[bg] = width;
}

void StreamingTest::set_position(uint32_t bg, uint16_t x, uint16_t y) {
    machine.poke16(svar::kBgX[bg], x);
    machine.poke16(svar::kBgY[bg], y);
}

void StreamingTest::fill(bool vertical, int32_t offset) {
    set_args({static_cast<uint32_t>(offset)});
    call_routine(vertical ? ts::kRoomUpdateVerticalTilemap : ts::kRoomUpdateHorizontalTilemap);
}

void StreamingTest::copy(bool vertical) {
    call_routine(vertical ? ts::kRoomCopyVerticalTilemap : ts::kRoomCopyHorizontalTilemap);
}

} // namespace tovaquarn::test
