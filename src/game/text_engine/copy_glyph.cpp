// A one-cell glyph recoloured (empty pixels made 15) and copied over two tiles by a DMA transfer
// programmed directly into a channel's registers.
#include "game/common/guest_routine.h"
#include "game/text_engine/glyph_convert.h"
#include "game/text_engine/text_dma.h"
#include "game/text_engine/text_engine.h"

namespace tovaquarn::game {

using namespace text_engine;

namespace {

// The literal words of one of the routine's two paths (coloured or colour 0).
struct CopyPath {
    uint32_t font_word;
    uint32_t fill_word;
    uint32_t send_word;
    uint32_t channel_word;
    uint32_t control_word;
};

constexpr CopyPath kColoured{0x08079354, 0x0807935C, 0x080793AC, 0x08079358, 0x080793B0};
constexpr CopyPath kPlain{0x08079428, 0x08079430, 0x08079430, 0x0807942C, 0x08079434};

} // namespace

void gf_TextCopyGlyphToTiles() {
    if (routine_entry(kTextCopyGlyphToTiles, true) == kModPerformed) return;
    const uint32_t code = reg(0) & 0xFFFF;
    const uint32_t destination = reg(1);
    const uint32_t colour = reg(2) & 0xFF;
    const CopyPath& path = colour != 0 ? kColoured : kPlain;
    cost(6);
    for (uint32_t h = 0; h < 2; ++h) {
        const uint32_t source = pool_word(path.font_word) + 32 * code + kHalfRowBytes * h;
        const uint32_t staging = pool_word(path.fill_word);
        for (uint32_t i = 0; i < 32; ++i)
            store8(staging + i, recolour_filled(load8(source + i), colour));
        cost(32 * 8);
        const uint32_t channel = pool_word(path.channel_word);
        const uint32_t send = pool_word(path.send_word);
        program_channel(channel, send, destination + kHalfRowBytes * h, pool_word(path.control_word));
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
