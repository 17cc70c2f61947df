// Single colours blended from or to white or black by a factor in 32nds, each channel kept to five
// bits.
#include "game/common/guest_routine.h"
#include "game/palette_effects/palette_effects.h"

namespace tovaquarn::game {

using namespace palette_effects;

namespace {

enum class Blend { FromWhite, ToWhite, FromBlack, ToBlack };

int32_t blend_channel(Blend kind, int32_t c, int32_t f) {
    switch (kind) {
    case Blend::FromWhite:
        return (31 - (((31 - c) * f) >> 5)) & 31;
    case Blend::ToWhite:
        return (c + (((31 - c) * f) >> 5)) & 31;
    case Blend::FromBlack:
        return ((c * f) >> 5) & 31;
    case Blend::ToBlack:
        break;
    }
    return (c - ((c * f) >> 5)) & 31;
}

void blend(uint32_t entry, Blend kind) {
    if (routine_entry(entry, true) == kModPerformed) return;
    const int32_t f = static_cast<int32_t>(reg(3) & 0xFF);
    const int32_t red = blend_channel(kind, static_cast<int32_t>(reg(0) & 0xFF), f);
    const int32_t green = blend_channel(kind, static_cast<int32_t>(reg(1) & 0xFF), f);
    const int32_t blue = blend_channel(kind, static_cast<int32_t>(reg(2) & 0xFF), f);
    reg(0) = static_cast<uint32_t>(red | green << 5 | blue << 10);
    cost(24);
    ret(lr(), true);
}

} // namespace

void gf_ColorEffectBlendFromWhite() {
    blend(kBlendFromWhite, Blend::FromWhite);
}
void gf_ColorEffectBlendToWhite() {
    blend(kBlendToWhite, Blend::ToWhite);
}
void gf_ColorEffectBlendFromBlack() {
    blend(kBlendFromBlack, Blend::FromBlack);
}
void gf_ColorEffectBlendToBlack() {
    blend(kBlendToBlack, Blend::ToBlack);
}

} // namespace tovaquarn::game
