// One step of a cross-fade between two background palettes into a third buffer, paced by a delay
// timer and a signed speed.
#include "game/common/guest_routine.h"
#include "game/palette_effects/palette_effects.h"

namespace tovaquarn::game {

using namespace palette_effects;

namespace {

// One channel blended from `a` toward `b` by f/32, truncated toward `a`.
uint32_t blend_channel(uint32_t a, uint32_t b, uint32_t f) {
    if (b > a) return a + (((b - a) * f) >> 5);
    return a - (((a - b) * f) >> 5);
}

} // namespace

void gf_ColorEffectUpdateBgCrossFade() {
    if (routine_entry(kUpdateBgCrossFade, true) == kModPerformed) return;
    const uint32_t record = pool_word(0x0806D6DC);
    const uint32_t factor = load8(record + 2);
    cost(4);
    if (factor == 32) {
        reg(0) = 1;
        return ret(lr(), true);
    }
    const int32_t speed = static_cast<int8_t>(reg(1) & 0xFF);
    const uint32_t delay = speed >= 0 ? static_cast<uint32_t>(speed) : 1;
    const uint32_t step = speed >= 0 ? 1 : static_cast<uint32_t>(-speed);
    const uint32_t timer = (load8(record + 3) + 1) & 0xFF;
    store8(record + 3, timer);
    cost(8);
    if (timer < delay) {
        reg(0) = 0;
        return ret(lr(), true);
    }
    store8(record + 3, 0);
    uint32_t f = (factor + step) & 0xFF;
    if (f > 32) f = 32;
    store8(record + 2, f);
    const bool second_pair = (reg(0) & 0xFF) != 0;
    const uint32_t destination = pool_word(0x0806D73C);
    const uint32_t start = pool_word(second_pair ? 0x0806D79C : 0x0806D740);
    const uint32_t target = pool_word(second_pair ? 0x0806D798 : 0x0806D744);
    cost(8);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t a = load16(start + 2 * i);
        const uint32_t b = load16(target + 2 * i);
        const uint32_t red = blend_channel(a & 0x1F, b & 0x1F, f);
        const uint32_t green = blend_channel((a & 0x3E0) >> 5, (b & 0x3E0) >> 5, f);
        const uint32_t blue = blend_channel((a & 0x7C00) >> 10, (b & 0x7C00) >> 10, f);
        store16(destination + 2 * i, (red | green << 5 | blue << 10) & 0xFFFF);
        cost(30);
    }
    reg(0) = 0;
    ret(lr(), true);
}

} // namespace tovaquarn::game
