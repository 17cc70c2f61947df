// The palette stage of the player's graphics: the two palette rows by precedence (dying, the
// invincibility flash, the absorption glow, the hazard flash, the pose palettes, then speed boost,
// beam charge and the suit) and the length of the palette transfer.
#include <algorithm>
#include <iterator>

#include "game/common/guest_routine.h"
#include "game/player_graphics/graphics_stages.h"
#include "game/player_graphics/player_graphics.h"

namespace tovaquarn::game::player_graphics {

namespace {

constexpr uint32_t kRow = 32; // bytes of one 16-colour row
constexpr uint32_t kPoseDying = 62, kPoseSecurity = 52;
constexpr uint32_t kFirstTablePose = 30, kLastTablePose = 61;
constexpr uint8_t kPaletteGroups[] = {30, 48, 53, 61};
constexpr uint32_t kFadeRaiseLimit = 79, kLastFadeRow = 15;

uint32_t word(uint32_t index) {
    return pool_word(graphics_word(index));
}

PalettePlan one_row(uint32_t length, uint32_t source) {
    return {length, source, 0, 16, kSecondNone, 0};
}
PalettePlan two_rows(uint32_t source0, uint32_t source1) {
    return {64, source0, 0, 16, kSecondSource, source1};
}

// The flash palette in both rows (its word read once per row, as each load names it).
PalettePlan flash() {
    const uint32_t row0 = word(kWFlash);
    const uint32_t row1 = word(kWFlash);
    return two_rows(row0, row1);
}

// The index of the suit by precedence 0x80, 0x20, 0x10, none.
uint32_t suit_rank(uint32_t suit) {
    cost(4);
    if (suit & 0x80) return 0;
    if (suit & 0x20) return 1;
    if (suit & 0x10) return 2;
    return 3;
}

// The suit's row-0 palette: the four lie in the order none, 0x10, 0x20, 0x80.
uint32_t suit_palette(uint32_t suit) {
    static constexpr uint32_t kRowBySuitRank[] = {3, 2, 1, 0};
    return word(kWSuitRow0) + kRow * kRowBySuitRank[suit_rank(suit)];
}

} // namespace

// The dying fade's row 1: from the frame in which the effect frame passes 4, the pose counter
// runs up to 80 and then the two game-state variables are set each frame; one fade row per 4 steps.
uint32_t dying_fade_source() {
    const uint32_t ravik = word(kWRavikData);
    uint32_t fade = word(kWDyingFade);
    cost(4);
    if (load8(word(kWAnimationInfo) + kAnimFrame) > 4) {
        const uint32_t counter = load8(ravik + kRavikPoseCounter);
        if (counter <= kFadeRaiseLimit) {
            store8(ravik + kRavikPoseCounter, counter + 1);
        } else {
            store16(word(kWDyingVariable1), 8);
            store16(word(kWDyingVariable2), 0);
        }
        const uint32_t n = load8(ravik + kRavikPoseCounter);
        fade += kRow * std::min<uint32_t>(n >> 2, kLastFadeRow);
        cost(8);
    }
    return fade;
}

namespace {

PalettePlan pose_palette(uint32_t group, uint32_t ravik, uint32_t suit) {
    const uint32_t k = load8(ravik + kRavikFrame);
    cost(3);
    switch (group) {
    case 30: {
        uint32_t row0 = suit_palette(suit);
        if (k >= 13)
            row0 = word(kWVortexRows);
        else if (k >= 8)
            row0 = word(kWVortexRows) + kRow;
        else if (k >= 5)
            row0 = word(kWVortexFixed);
        cost(6);
        return two_rows(row0, word(kWVortexRow1));
    }
    case 48:
        return {64, word(kWFrozen), 0, 32, kSecondNone, 0};
    case 53:
        return one_row(32, word(kWPose53Palettes + suit_rank(suit)) + kRow * ((k >> 1) & 3));
    default: { // 61, loading a save
        const uint32_t table = word(kWLoadingTables + suit_rank(suit));
        const uint32_t row0 = table_word(table, k);
        return two_rows(row0, word(kWLoadingRow1));
    }
    }
}

PalettePlan default_palette(uint32_t ravik, uint32_t pose, uint32_t suit) {
    cost(4);
    if (load8(ravik + kRavikSpeedBoost) != 0 || load8(word(kWSparkRecord) + kSparkCountdown) != 0) {
        const bool second_phase = (load8(word(kWFrameCounter)) & 8) != 0;
        const uint32_t phase = second_phase ? word(kWSpeedBoost1) : word(kWSpeedBoost0);
        return two_rows(phase, phase);
    }
    const uint32_t charge = load8(ravik + kRavikCharge);
    cost(3);
    if (charge > 63) {
        static constexpr uint32_t kGroupBySuitRank[] = {12, 8, 4, 0};
        const uint32_t group = kGroupBySuitRank[suit_rank(suit)];
        const uint32_t level = (charge - 64) >> 2;
        // The highest beam bit picks the palette: ice, wave, plasma, wide, charge, else the normal beam.
        static constexpr uint32_t kBeamBits[] = {0x10, 0x08, 0x04, 0x02, 0x01};
        static constexpr uint32_t kPaletteOfBit[] = {5, 4, 3, 2, 1};
        const uint32_t beams = load8(word(kWEquipment) + kEquipmentBeams);
        uint32_t palette = 0;
        for (size_t i = 0; i < std::size(kBeamBits); ++i) {
            cost(2);
            if (beams & kBeamBits[i]) {
                palette = kPaletteOfBit[i];
                break;
            }
        }
        const uint32_t source = word(kWChargePalettes + palette) + kRow * (group + level);
        return two_rows(source, source);
    }
    const uint32_t row0 = suit_palette(suit);
    return two_rows(row0, pose == kPoseSecurity ? row0 : word(kWDefaultRow1));
}

} // namespace

PalettePlan palette_plan() {
    const uint32_t ravik = word(kWRavikData);
    const uint32_t pose = load8(ravik + kRavikPose);
    cost(3);
    const PalettePlan plan = [&] {
        if (pose == kPoseDying) return PalettePlan{64, word(kWDyingRow0), 0, 16, kSecondDyingFade, 0};
        cost(4);
        if (load8(ravik + kRavikFlashTimer) != 0 && (load8(word(kWFrameCounter)) & 3) <= 1) return flash();
        const uint32_t timers = word(kWEffectTimers);
        const uint32_t glow = load8(timers + kTimersGlow);
        cost(3);
        if (glow != 0) {
            // Arithmetic shift: 48 gives row 0, 1 gives row 23.
            const int32_t row = (48 - static_cast<int32_t>(glow)) >> 1;
            const uint32_t source = word(kWGlow) + static_cast<uint32_t>(row * static_cast<int32_t>(kRow));
            return two_rows(source, source);
        }
        cost(3);
        if (((load8(timers + kTimersHazard) - 1) & 0xFF) <= 3) return flash();
        const uint32_t suit = load8(word(kWEquipment) + kEquipmentSuit);
        uint32_t group = kDefaultGroup;
        if (pose >= kFirstTablePose && pose <= kLastTablePose)
            group = group_of(word(kWPaletteJumpTable), pose, kFirstTablePose, kPaletteGroups,
                             std::size(kPaletteGroups));
        return group == kDefaultGroup ? default_palette(ravik, pose, suit) : pose_palette(group, ravik, suit);
    }();
    store16(word(kWPaletteLength), plan.length);
    cost(3);
    return plan;
}

} // namespace tovaquarn::game::player_graphics
