// The advance width of a character: a byte of the cartridge's width table, or 10 past its end.
#include "game/common/guest_routine.h"
#include "game/text_engine/text_engine.h"

namespace tovaquarn::game {

using namespace text_engine;

void gf_TextGetCharacterWidth() {
    if (routine_entry(kTextGetCharacterWidth, true) == kModPerformed) return;
    const uint32_t code = reg(0) & 0xFFFF;
    const uint32_t last_code = pool_word(0x0807912C);
    cost(4);
    if (code > last_code) {
        reg(0) = kDefaultCharacterWidth;
    } else {
        reg(0) = table_byte(pool_word(0x08079130), code);
        cost(2);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
