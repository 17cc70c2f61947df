// The arm-cannon stage of the player's graphics: the arm cannon by aim, facing and highlighted
// weapon, or the effect frame of the elevator, vortex-attack, security, loading-save and dying poses.
#include <iterator>

#include "game/common/guest_routine.h"
#include "game/player_graphics/graphics_stages.h"
#include "game/player_graphics/player_graphics.h"

namespace tovaquarn::game::player_graphics {

namespace {

constexpr uint32_t kFirstTablePose = 23, kLastTablePose = 64;
constexpr uint8_t kArmGroups[] = {23, 30, 40, 43, 52, 61, 62, 64};
constexpr uint32_t kFront = 0x2000, kBehind = 0x1000;
constexpr uint32_t kArmTileSize = 192, kEffectTileSize = 256, kSecurityTileSize = 512;
constexpr uint32_t kLoadingRow1Size = 384, kLoadingRow2Size = 256;

uint32_t word(uint32_t index) {
    return pool_word(graphics_word(index));
}

void set_tiles(uint32_t info, uint32_t row1, uint32_t size1, uint32_t row2, uint32_t size2) {
    store32(info + kGfxArmRow1Src, row1);
    store32(info + kGfxArmRow2Src, row2);
    store16(info + kGfxArmRow1Size, size1);
    store16(info + kGfxArmRow2Size, size2);
    cost(4);
}

// Tiles from the fixed pointers of words `top` and `bottom` (read in this order).
void fixed_tiles(uint32_t info, uint32_t top, uint32_t bottom, uint32_t size) {
    const uint32_t row1 = word(top);
    const uint32_t row2 = word(bottom);
    set_tiles(info, row1, size, row2, size);
}

// Tiles from entry `index` of the tables of words `top` and `bottom` (read in this order).
void table_tiles(uint32_t info, uint32_t top, uint32_t bottom, uint32_t index, uint32_t size1,
                 uint32_t size2) {
    const uint32_t row1 = table_word(word(top), index);
    const uint32_t row2 = table_word(word(bottom), index);
    set_tiles(info, row1, size1, row2, size2);
}

// The arm cannon: its frame from the arm-cannon frame table, tiles from the eight tables from
// word `tiles` (armed/plain x right/left x top/bottom) at `row`.
void arm_cannon(uint32_t info, uint32_t ravik, const BodyChoice& choice, uint32_t row, uint32_t tiles) {
    const uint32_t entry = choice.arm_table + 8 * load8(ravik + kRavikFrame);
    const uint32_t frame = load32(entry + 4);
    store32(info + kGfxArmFrame, frame);
    store16(info + kGfxArmHeader, load16(frame));
    const bool armed = (load8(ravik + kRavikHighlight) & 1) != 0;
    const bool right = (load16(ravik + kRavikDirection) & 0x10) != 0;
    const uint32_t first = tiles + (armed ? 0 : 4) + (right ? 0 : 2);
    cost(10);
    table_tiles(info, first, first + 1, row, kArmTileSize, kArmTileSize);
}

// An effect frame from table `effects` at the effect frame index.
void effect_frame(uint32_t info, uint32_t effects, uint32_t header) {
    const uint32_t k = load8(word(kWAnimationInfo) + kAnimFrame);
    store32(info + kGfxArmFrame, load32(effects + 8 * k));
    store16(info + kGfxArmHeader, header);
    cost(4);
}

uint32_t per_facing(uint32_t pair_word, uint32_t facing) {
    return load32(word(pair_word) + 4 * facing);
}

uint32_t effect_index() {
    return load8(word(kWAnimationInfo) + kAnimFrame);
}

} // namespace

void arm_cannon_stage(const BodyChoice& choice) {
    const uint32_t ravik = word(kWRavikData);
    const uint32_t info = word(kWGraphicsInfo);
    const uint32_t pose = load8(ravik + kRavikPose);
    cost(4);
    uint32_t group = kDefaultGroup;
    if (pose >= kFirstTablePose && pose <= kLastTablePose)
        group = group_of(word(kWArmJumpTable), pose, kFirstTablePose, kArmGroups, std::size(kArmGroups));
    switch (group) {
    case 23:
        effect_frame(info, word(kWGroup23Effect), kFront);
        return fixed_tiles(info, kWGroup23Top, kWGroup23Bottom, kArmTileSize);
    case 30:
        effect_frame(info, per_facing(kWGroup30Pair, choice.facing), kBehind);
        return table_tiles(info, kWGroup30Top, kWGroup30Bottom, effect_index(), kEffectTileSize,
                           kEffectTileSize);
    case 40:
        return arm_cannon(info, ravik, choice, choice.row, kWGroup40Tiles);
    case 43:
        return arm_cannon(info, ravik, choice, choice.row, kWGroup43Tiles);
    case 52:
        effect_frame(info, per_facing(kWGroup52Pair, choice.facing), kFront);
        return fixed_tiles(info, kWGroup52Top, kWGroup52Bottom, kSecurityTileSize);
    case 61:
        cost(3);
        if (load8(word(kWAnimationInfo) + kAnimStage) != 1) return;
        effect_frame(info, word(kWGroup61Effect), kBehind);
        return table_tiles(info, kWGroup61Top, kWGroup61Bottom, effect_index(), kLoadingRow1Size,
                           kLoadingRow2Size);
    case 62: {
        const uint32_t stage = load8(word(kWAnimationInfo) + kAnimStage);
        cost(3);
        if (stage == 0) {
            // Two immediate copies by the DMA channel, the record left alone.
            const uint32_t block = word(kWDyingDmaBlock);
            for (uint32_t copy = 0; copy < 2; ++copy) {
                store32(block, word(kWDyingDma + 3 * copy));
                store32(block + 4, word(kWDyingDma + 3 * copy + 1));
                store32(block + 8, word(kWDyingDma + 3 * copy + 2));
                load32(block + 8);
                cost(4);
            }
        } else if (stage == 2) {
            effect_frame(info, per_facing(kWGroup62Pair, choice.facing), kFront);
            table_tiles(info, kWGroup62Top, kWGroup62Bottom, effect_index(), kEffectTileSize,
                        kEffectTileSize);
        } else if (stage == 3) {
            store16(info + kGfxArmHeader, kFront); // the frame last written, in front, no tiles
        }
        return;
    }
    case 64:
        return arm_cannon(info, ravik, choice, 5, kWDefaultTiles);
    default:
        return arm_cannon(info, ravik, choice, choice.row, kWDefaultTiles);
    }
}

} // namespace tovaquarn::game::player_graphics
