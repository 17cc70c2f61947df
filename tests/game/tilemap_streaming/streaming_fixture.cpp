// Fixture of the tilemap streaming tests: cartridge words, tables and the MemoryCopy stand-in.
#include "streaming_fixture.h"

namespace tovaquarn::test {

void StreamingTest::SetUp() {
    GameRoutineTest::SetUp();
    use_routines(game::tilemap_streaming_routines());
    memory_copy_ = &stub(ts::kMemoryCopy, true, [this] {
        for (uint32_t i = 0; i < g_cpu.R[2]; ++i) machine.poke8(g_cpu.R[0] + i, machine.peek8(g_cpu.R[1] + i));
    });
    // Vertical fill: a copy of each variable for each of its words. Each copy starts cleared, as
    // the game's RAM does (a second copy of a variable would otherwise take the first's pattern).
    const auto v = [this](uint32_t word, uint32_t address, uint32_t size, const char* name) {
        const uint32_t copy = relocate(word, address, size, name);
        seed_pattern(copy, size, 0);
        return copy;
    };
    room_entry_[0] = v(ts::kVWordRoomEntry, svar::kRoomEntry, 4, "v.room_entry");
    buffer_[0] = v(ts::kVWordBuffer, svar::kVerticalBuffer, 3 * 160, "v.buffer");
    bg_y_[0][0] = v(ts::kVWordBg0Y, svar::kBgY[0], 2, "v.bg0y");
    bg_x_[0][0] = v(ts::kVWordBg0X, svar::kBgX[0], 2, "v.bg0x");
    bg_y_[0][1] = v(ts::kVWordBg1Y, svar::kBgY[1], 2, "v.bg1y");
    bg_x_[0][1] = v(ts::kVWordBg1X, svar::kBgX[1], 2, "v.bg1x");
    bg_y_[0][2] = v(ts::kVWordBg2Y, svar::kBgY[2], 2, "v.bg2y");
    bg_x_[0][2] = v(ts::kVWordBg2X, svar::kBgX[2], 2, "v.bg2x");
    backgrounds_[0] = v(ts::kVWordBackgroundsData, svar::kBackgroundsData, 24, "v.backgrounds");
    cart.word(ts::kVWordCommonTable, svar::kCommonTable, "v.common");
    tilemap_pointers_[0] = v(ts::kVWordTilemapPointers, svar::kTilemapPointers, 4, "v.tilemap_pointers");
    cart.word(ts::kVCopyWordBuffer, buffer_[0], "vc.buffer");
    // Horizontal fill and copy.
    buffer_[1] = v(ts::kHWordBuffer, svar::kHorizontalBuffer, 3 * 120, "h.buffer");
    room_entry_[1] = v(ts::kHWordRoomEntry, svar::kRoomEntry, 4, "h.room_entry");
    bg_y_[1][0] = v(ts::kHWordBg0Y, svar::kBgY[0], 2, "h.bg0y");
    bg_x_[1][0] = v(ts::kHWordBg0X, svar::kBgX[0], 2, "h.bg0x");
    bg_y_[1][1] = v(ts::kHWordBg1Y, svar::kBgY[1], 2, "h.bg1y");
    bg_x_[1][1] = v(ts::kHWordBg1X, svar::kBgX[1], 2, "h.bg1x");
    bg_y_[1][2] = v(ts::kHWordBg2Y, svar::kBgY[2], 2, "h.bg2y");
    bg_x_[1][2] = v(ts::kHWordBg2X, svar::kBgX[2], 2, "h.bg2x");
    backgrounds_[1] = v(ts::kHWordBackgroundsData, svar::kBackgroundsData, 24, "h.backgrounds");
    cart.word(ts::kHWordSpecialTable, svar::kCommonTable, "h.special");
    tilemap_pointers_[1] = v(ts::kHWordTilemapPointers, svar::kTilemapPointers, 4, "h.tilemap_pointers");
    cart.word(ts::kHCopyWordBuffer, buffer_[1], "hc.buffer");
    cart.word(ts::kHCopyWordSecondScreenBlock, svar::kSecondScreenBlock, "hc.second_screen_block");
    place_masks(true);
    // Tables.
    for (uint32_t t = 0; t <= svar::kSpecialMask; ++t)
        for (uint32_t c = 0; c < 4; ++c) cart.half(svar::kCommonTable + 8 * t + 2 * c, common_entry(t, c));
    for (uint32_t v = 0; v < svar::kTilesetValues; ++v)
        for (uint32_t c = 0; c < 4; ++c) machine.poke16(svar::kTilesetTable + 8 * v + 2 * c, tileset_entry(v, c));
    for (uint32_t copy : tilemap_pointers_)
        machine.poke32(copy, svar::kTilesetTable);
}

void StreamingTest::place_masks(bool distinct) {
    // Distinct masks keep bits 5-7, so each common-table index stays inside the table while a mask
    // taken from another block's word changes the entry of most values.
    for (uint32_t k = 1; k <= 19; ++k) {
        vertical_masks_[k - 1] = distinct ? svar::kSpecialMask ^ k : svar::kSpecialMask;
        cart.word(ts::vertical_mask_word(k), vertical_masks_[k - 1]);
    }
    horizontal_mask_ = distinct ? svar::kSpecialMask ^ 0x1A : svar::kSpecialMask;
    cart.word(ts::kHWordSpecialMask, horizontal_mask_, "h.mask");
}

void StreamingTest::use_one_mask() {
    place_masks(false);
}

void StreamingTest::set_map(uint32_t bg, uint8_t property, uint16_t width, uint16_t height,
                            const std::vector<uint16_t>& values) {
    for (uint32_t f = 0; f < 2; ++f) {
        machine.poke8(room_entry_[f] + 1 + bg, property);
        machine.poke32(backgrounds_[f] + 8 * bg, svar::kMaps[bg]);
        machine.poke16(backgrounds_[f] + 8 * bg + 4, width);
        machine.poke16(backgrounds_[f] + 8 * bg + 6, height);
    }
    for (uint32_t a = 0; a < 0x4000; a += 4) machine.poke32(svar::kMaps[bg] + a, 0);
    for (size_t i = 0; i < values.size(); ++i)
        machine.poke16(svar::kMaps[bg] + 2 * static_cast<uint32_t>(i), values[i]);
    maps_[bg] = values;
    widths_[bg] = width;
}

void StreamingTest::set_position(uint32_t bg, uint16_t x, uint16_t y) {
    for (uint32_t f = 0; f < 2; ++f) {
        machine.poke16(bg_x_[f][bg], x);
        machine.poke16(bg_y_[f][bg], y);
    }
}

void StreamingTest::fill(bool vertical, int32_t offset) {
    set_args({static_cast<uint32_t>(offset)});
    call_routine(vertical ? ts::kRoomUpdateVerticalTilemap : ts::kRoomUpdateHorizontalTilemap);
}

void StreamingTest::copy(bool vertical) {
    call_routine(vertical ? ts::kRoomCopyVerticalTilemap : ts::kRoomCopyHorizontalTilemap);
}

} // namespace tovaquarn::test
