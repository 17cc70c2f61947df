// The HUD's per-frame drawing: the five steps in their order, the highlight and minimap-row update
// and the HUD's object entries.
#include <iterator>

#include "game/hud/hud_common.h"

namespace tovaquarn::game {

using namespace hud;

void gf_HudDraw() {
    const std::span<const ResumeLabel> list = kResumeHudDrawList;
    switch (label_of(list, kHudDraw)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_energy;
    case 2:
        goto after_missiles;
    case 3:
        goto after_power_bombs;
    case 4:
        goto after_update;
    case 5:
        goto done;
    default:
        break;
    }
    push(kLr);
    // The energy display takes no argument: r0 goes on as the caller left it.
    if (!call(kHudDrawEnergy, list[0].address)) return;
after_energy:
    reg(0) = 0;
    cost(1);
    if (!call(kHudDrawMissiles, list[1].address)) return;
after_missiles:
    reg(0) = 0;
    cost(1);
    if (!call(kHudDrawPowerBombs, list[2].address)) return;
after_power_bombs:
    if (!call(kHudUpdateGfx, list[3].address)) return;
after_update:
    if (!call(kHudDrawOam, list[4].address)) return;
done:
    ret(pop(kPc), true);
}

namespace {

struct Transfer {
    uint32_t block, source, destination, control;
};
constexpr Transfer kMissileNormal{0x08072664, 0x08072668, 0x0807266C, 0x08072670};
constexpr Transfer kMissileHighlighted{0x080726D0, 0x080726D4, 0x080726D8, 0x080726DC};
constexpr Transfer kPowerBombNormal{0x080726D0, 0x080726E4, 0x080726E8, 0x080726DC};
constexpr Transfer kPowerBombHighlighted{0x08072748, 0x0807274C, 0x08072750, 0x08072754};
constexpr uint32_t kMinimapBlockWord = 0x08072748, kMinimapSourceWord = 0x0807275C,
                   kMinimapDestinationWord = 0x08072760, kMinimapControlWord = 0x08072764;

// One highlight: when the status and its bit of the highlighted weapon disagree, the icon in the
// matching variant, the new status, then a forced redraw of the display (a call). Returns whether
// the display must be redrawn.
bool highlight_step(uint32_t status_address, uint32_t bit, const Transfer& normal,
                    const Transfer& highlighted) {
    const uint32_t status = load8(status_address);
    const uint32_t on = load8(kHighlightedWeapon) & bit;
    cost(3);
    if (status != 0 && on == 0) {
        dma_words(normal.block, normal.source, normal.destination, normal.control);
        store8(status_address, 0);
        return true;
    }
    if (status == 0 && on != 0) {
        dma_words(highlighted.block, highlighted.source, highlighted.destination, highlighted.control);
        store8(status_address, 1);
        return true;
    }
    return false;
}

} // namespace

void gf_HudUpdateGfx() {
    const std::span<const ResumeLabel> list = kResumeUpdateGfxList;
    switch (label_of(list, kHudUpdateGfx)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_missiles;
    case 2:
        goto after_power_bombs;
    default:
        break;
    }
    push(kLr);
    if (highlight_step(kMissileHighlightStatus, 0x01, kMissileNormal, kMissileHighlighted)) {
        reg(0) = 1;
        if (!call(kHudDrawMissiles, list[0].address)) return;
    }
after_missiles:
    if (highlight_step(kPowerBombHighlightStatus, 0x10, kPowerBombNormal, kPowerBombHighlighted)) {
        reg(0) = 1;
        if (!call(kHudDrawPowerBombs, list[1].address)) return;
    }
after_power_bombs : {
    // One pending minimap row reaches object tile memory, the bottom row first.
    const uint32_t pending = load8(kMinimapUpdateFlag);
    cost(2);
    if (pending != 0) {
        const uint32_t row = pending - 1;
        store8(kMinimapUpdateFlag, row);
        const uint32_t block = pool_word(kMinimapBlockWord);
        const uint32_t source = pool_word(kMinimapSourceWord) + row * 96;
        const uint32_t destination = pool_word(kMinimapDestinationWord) + row * 1024;
        const uint32_t control = pool_word(kMinimapControlWord);
        dma_start(block, source, destination, control);
    }
}
    ret(pop(kPc), true);
}

namespace {

constexpr uint32_t kOamWord = 0x08071BA8, kEquipmentWord = 0x08071BB4, kFrameCounterWord = 0x08071BB8,
                   kNextOamSlotWord = 0x08071C48;
// The masks that keep every bit of attribute words 1 and 2 but the x and the tile field; each is
// read through its own word where the routine's pool is split.
constexpr uint32_t kXMaskWords[2] = {0x08071BAC, 0x08071C44};
constexpr uint32_t kTileMaskWords[2] = {0x08071BB0, 0x08071C40};

struct HudObject {
    uint32_t y, x, shape, size, tile, palette;
};

// One entry: attributes cleared, then y and shape, x and size, tile and palette bank.
void write_object(uint32_t entry, const HudObject& o, uint32_t pool) {
    store16(entry, 0);
    store16(entry + 2, 0);
    store16(entry + 4, 0);
    store8(entry, o.y);
    store8(entry + 1, (load8(entry + 1) & 0x3F) | (o.shape << 6));
    const uint32_t attr1 = load16(entry + 2) & pool_word(kXMaskWords[pool]);
    store16(entry + 2, attr1 | o.x);
    store8(entry + 3, (load8(entry + 3) & 0x3F) | (o.size << 6));
    const uint32_t attr2 = load16(entry + 4) & pool_word(kTileMaskWords[pool]);
    store16(entry + 4, attr2 | o.tile);
    store8(entry + 5, (load8(entry + 5) & 0x0F) | (o.palette << 4));
    cost(12);
}

} // namespace

void gf_HudDrawOam() {
    if (routine_entry(kHudDrawOam, true) == kModPerformed) return;
    const uint32_t oam = pool_word(kOamWord);
    const uint32_t abilities = load8(pool_word(kEquipmentWord) + 11);
    const uint32_t frame = load8(pool_word(kFrameCounterWord));
    cost(4);
    const bool missiles = (abilities & 0x0F) != 0, power_bombs = (abilities & 0x20) != 0;
    const HudObject objects[] = {
        {2, 0, 1, 2, 80, 3},
        {2, 32, 1, 2, 84, 3},
        {2, 68, 0, 1, 88, 3},
        {2, 84, 0, 1, 90, 3},
        {10, 222, 0, 0, (frame & 0x08) ? 197u : 198u, 6},
        {250, 214, 0, 2, 220, 6},
    };
    const bool present[] = {true, true, missiles, power_bombs, true, true};
    uint32_t count = 0;
    for (size_t i = 0; i < std::size(objects); ++i) {
        cost(2);
        if (!present[i]) continue;
        // The first four entries lie in the stretch of code before the pool split.
        write_object(oam + count * 8, objects[i], i < 4 ? 0 : 1);
        ++count;
    }
    store8(pool_word(kNextOamSlotWord), count);
    cost(2);
    ret(lr(), true);
}

} // namespace tovaquarn::game
