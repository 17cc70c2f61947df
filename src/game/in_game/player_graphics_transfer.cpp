// The player graphics transfer: the player's and the double's current tiles, and on request both
// palettes, copied by DMA into their fixed places in video and palette memory.
#include "game/common/guest_routine.h"
#include "game/in_game/dma_program.h"
#include "game/in_game/in_game.h"

namespace tovaquarn::game {

namespace {

using namespace in_game;

constexpr uint32_t kWordTransferOffByte = 0x0800E0D4;
constexpr uint32_t kWordGraphicsInfo = 0x0800E0D8;
constexpr uint32_t kWordChannel = 0x0800E0DC;
constexpr uint32_t kWordRavikPalette = 0x0800E0F8;
constexpr uint32_t kWordRavikPaletteDestination = 0x0800E0FC;
constexpr uint32_t kWordRavikPaletteLength = 0x0800E100;
constexpr uint32_t kWordVexaData = 0x0800E104;
constexpr uint32_t kWordVexaTopDestination = 0x0800E108;
constexpr uint32_t kWordVexaBottomDestination = 0x0800E10C;
constexpr uint32_t kWordVexaPaletteSource = 0x0800E110;
constexpr uint32_t kWordVexaPaletteDestination = 0x0800E114;
constexpr uint32_t kWordVexaPaletteControl = 0x0800E118;

// The six parts of gRavikGraphicsInfo in transfer order: source u32 and size u16 offsets, and the
// cartridge word holding the part's destination.
struct RavikPart {
    uint32_t source_offset, size_offset, destination_word;
};
constexpr RavikPart kRavikParts[] = {
    {4, 8, 0x0800E0E0},   // body, top
    {12, 16, 0x0800E0E4}, // body, bottom
    {20, 24, 0x0800E0E8}, // arm cannon, top
    {28, 32, 0x0800E0EC}, // arm cannon, bottom
    {44, 48, 0x0800E0F0}, // third part, top
    {52, 56, 0x0800E0F4}, // third part, bottom
};

// gVexaData: drawn state, the two sources, then the two sizes.
constexpr uint32_t kVexaTopSource = 20, kVexaBottomSource = 24, kVexaTopSize = 28, kVexaBottomSize = 30;
constexpr uint32_t kVexaOnScreen = 2;

// One part: when the u16 size at `size_address` is non-zero, size / 2 halfwords from the u32
// source at `source_address` to the destination that `destination_word` holds.
void transfer_part(uint32_t channel, uint32_t source_address, uint32_t size_address,
                   uint32_t destination_word) {
    const uint32_t bytes = load16(size_address);
    cost(2);
    if (bytes == 0) return;
    dma_program(channel, load32(source_address), pool_word(destination_word), halfword_copy_control(bytes));
}

} // namespace

void gf_TransferRavikGraphics() {
    if (routine_entry(kTransferRavikGraphics, true) == kModPerformed) return;
    push(kR4 | kR5 | kLr);
    reg(5) = reg(0); // the palette flag, kept across the transfers
    const uint32_t channel = pool_word(kWordChannel);
    cost(3);
    if (load8(pool_word(kWordTransferOffByte)) == 0) {
        const uint32_t info = pool_word(kWordGraphicsInfo);
        for (const RavikPart& part : kRavikParts)
            transfer_part(channel, info + part.source_offset, info + part.size_offset, part.destination_word);
        cost(1);
        if (reg(5) != 0)
            dma_program(channel, pool_word(kWordRavikPalette), pool_word(kWordRavikPaletteDestination),
                        halfword_copy_control(load16(pool_word(kWordRavikPaletteLength))));
    }
    const uint32_t vexa = pool_word(kWordVexaData);
    cost(2);
    if (load8(vexa) >= kVexaOnScreen) {
        transfer_part(channel, vexa + kVexaTopSource, vexa + kVexaTopSize, kWordVexaTopDestination);
        transfer_part(channel, vexa + kVexaBottomSource, vexa + kVexaBottomSize, kWordVexaBottomDestination);
        cost(1);
        if (reg(5) != 0)
            dma_program(channel, pool_word(kWordVexaPaletteSource), pool_word(kWordVexaPaletteDestination),
                        pool_word(kWordVexaPaletteControl));
    }
    ret(pop(kR4 | kR5 | kPc), false);
}

} // namespace tovaquarn::game
