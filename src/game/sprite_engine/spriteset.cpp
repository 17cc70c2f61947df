// Spriteset loading: the room's spriteset recorded in the id and graphics-slot arrays and every
// listed sprite's graphics and palette copied by immediate DMA into object video memory; and the
// piecewise graphics-block and palette-row copies of boss form changes.
#include "game/common/guest_routine.h"
#include "game/sprite_engine/sprite_engine.h"

namespace tovaquarn::game {

using namespace sprite_engine;

namespace {

constexpr uint32_t kDmaWord = 0x0800F874;
constexpr uint32_t kGfxTableWord = 0x0800F878;
constexpr uint32_t kFirstGfxDestinationWord = 0x0800F87C;
constexpr uint32_t kSizeTableWord = 0x0800F880;
constexpr uint32_t kPaletteTableWord = 0x0800F884;
constexpr uint32_t kFirstPaletteDestinationWord = 0x0800F888;
constexpr uint32_t kFirstPaletteControlWord = 0x0800F88C;
constexpr uint32_t kSpritesetNumberWord = 0x0800F894;
constexpr uint32_t kSpritesetTableWord = 0x0800F898;
constexpr uint32_t kAreaWord = 0x0800F8A0;
constexpr uint32_t kTileBaseWord = 0x0800F8A4;
constexpr uint32_t kPaletteBaseWord = 0x0800F8A8;

constexpr uint32_t kGfxDmaWord = 0x0800F8E0;
constexpr uint32_t kGfxGfxTableWord = 0x0800F8E4;
constexpr uint32_t kGfxTileBaseWord = 0x0800F8E8;
constexpr uint32_t kGfxControlWord = 0x0800F8EC;

constexpr uint32_t kPalDmaWord = 0x0800F924;
constexpr uint32_t kPalPaletteTableWord = 0x0800F928;
constexpr uint32_t kPalPaletteBaseWord = 0x0800F92C;

constexpr uint32_t kFirstTableId = 16;
constexpr uint32_t kSpritesetEntries = 15;
constexpr uint32_t kSlotBytes = 0x800, kRowBytes = 0x20, kBlockBytes = 0x200;
constexpr uint32_t kNoCopySlot = 8;
constexpr uint32_t kEnable16 = 0x80000000;

// One immediate DMA transfer: source, destination, count-and-control, then the control read back.
void dma(uint32_t block, uint32_t source, uint32_t destination, uint32_t control) {
    store32(block, source);
    store32(block + 4, destination);
    store32(block + 8, control);
    load32(block + 8);
    cost(6);
}

} // namespace

void gf_SpriteLoadSpriteset() {
    if (routine_entry(kSpriteLoadSpriteset, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    push(kR8 | kR9 | kR10);
    const uint32_t block = pool_word(kDmaWord);
    const uint32_t gfx_table = pool_word(kGfxTableWord);
    const uint32_t size_table = pool_word(kSizeTableWord);
    const uint32_t palette_table = pool_word(kPaletteTableWord);
    const uint32_t first_gfx = load32(gfx_table);
    const uint32_t first_size = load32(size_table);
    dma(block, first_gfx, pool_word(kFirstGfxDestinationWord), kEnable16 | (first_size >> 1));
    dma(block, load32(palette_table), pool_word(kFirstPaletteDestinationWord),
        pool_word(kFirstPaletteControlWord));
    for (uint32_t i = 0; i < kSpritesetEntries; ++i) {
        store8(kSpritesetSpriteIds + i, kFirstTableId);
        store8(kSpritesetSpriteGfxSlots + i, 0);
        cost(4);
    }
    uint32_t number = load8(pool_word(kSpritesetNumberWord));
    if (number > 128) number = load8(pool_word(kAreaWord)) <= 6 ? 0 : 129;
    const uint32_t list = table_word(pool_word(kSpritesetTableWord), number);
    uint32_t id = load8(list);
    uint32_t slot = load8(list + 1);
    cost(12);
    uint32_t previous = 0xFF;
    for (uint32_t i = 0; id != 0;) {
        store8(kSpritesetSpriteIds + i, id);
        store8(kSpritesetSpriteGfxSlots + i, slot & 7);
        cost(6);
        if (slot != previous) {
            previous = slot;
            if (slot != kNoCopySlot) {
                const uint32_t k = id - kFirstTableId;
                const uint32_t size = table_word(size_table, k);
                dma(block, table_word(gfx_table, k), pool_word(kTileBaseWord) + slot * kSlotBytes,
                    kEnable16 | (size >> 1));
                dma(block, table_word(palette_table, k), pool_word(kPaletteBaseWord) + slot * kRowBytes,
                    kEnable16 | ((size >> 11) * 16));
            }
        }
        if (++i > kSpritesetEntries - 1) break;
        id = load8(list + 2 * i);
        slot = load8(list + 2 * i + 1);
    }
    pop(kR8 | kR9 | kR10);
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

void gf_SpriteLoadGfx() {
    if (routine_entry(kSpriteLoadGfx, true) == kModPerformed) return;
    const uint32_t k = (reg(0) - kFirstTableId) & 0xFF;
    const uint32_t slot = reg(1) & 0xFF;
    const uint32_t number = reg(2) & 0xFF;
    cost(6);
    const uint32_t source = table_word(pool_word(kGfxGfxTableWord), k) + number * kBlockBytes;
    const uint32_t destination = pool_word(kGfxTileBaseWord) + slot * kSlotBytes + number * kBlockBytes;
    dma(pool_word(kGfxDmaWord), source, destination, pool_word(kGfxControlWord));
    ret(lr(), true);
}

void gf_SpriteLoadPal() {
    if (routine_entry(kSpriteLoadPal, true) == kModPerformed) return;
    const uint32_t k = (reg(0) - kFirstTableId) & 0xFF;
    const uint32_t row = reg(1) & 0xFF;
    const uint32_t count = reg(2) & 0xFF;
    cost(6);
    const uint32_t source = table_word(pool_word(kPalPaletteTableWord), k);
    dma(pool_word(kPalDmaWord), source, pool_word(kPalPaletteBaseWord) + row * kRowBytes,
        kEnable16 | (count * 16));
    ret(lr(), true);
}

} // namespace tovaquarn::game
