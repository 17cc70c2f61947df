// The exists bit of the hatch that the eye-door guardian sits on: cleared at its set-up, set again
// at its death.
#include "game/destructible_terrain/terrain_common.h"

namespace tovaquarn::game {

using namespace terrain;

void gf_DivedoHatchUpdate() {
    if (routine_entry(kDivedoHatchUpdate, true) == kModPerformed) return;
    const uint32_t column = (reg(0) & 0xFFFF) >> 6, row = (reg(1) & 0xFFFF) >> 6;
    const uint32_t wanted = (reg(2) & 0xFF) != 0 ? 1 : 0;
    reg(0) = 0;
    cost(6);
    for (uint32_t slot = 0; slot < 6; ++slot) {
        const uint32_t hatch = kHatchData + 4 * slot;
        cost(8);
        if (load8(hatch + 1) & 3) continue; // opening, open or closing
        const uint32_t top = load8(hatch + 3);
        if (load8(hatch + 2) != column || row < top || row > top + 3) continue;
        const uint32_t byte0 = load8(hatch);
        if ((byte0 & 1) != wanted) {
            store8(hatch, (byte0 & ~1u) | wanted);
            reg(0) = slot + 1;
        }
        break;
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
