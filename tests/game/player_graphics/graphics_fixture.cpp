// The player graphics fixture's cartridge and records.
#include "game/player_graphics/graphics_fixture.h"

namespace tovaquarn::test {

void GraphicsTest::SetUp() {
    GameRoutineTest::SetUp();
    use_routines(runtime_library_routines());
    use_routines(player_graphics_routines());
    relocate_records();
    place_body_tables();
    place_arm_stage();
    place_palette_stage();
    palette = &stub(kGfxRavikSetPalette);
}

namespace {

// A table entry of the synthetic cartridge (placed as table data, not as a literal word).
void entry(SyntheticCartridge& cart, uint32_t address, uint32_t value) {
    cart.words(address, std::span<const uint32_t>(&value, 1));
}

} // namespace

void GraphicsTest::relocate_records() {
    struct Variable {
        uint32_t address, size;
        const char* name;
    };
    const Variable variables[] = {
        {kRavik, 44, "ravik"},
        {kInfo, 60, "graphics info"},
        {kAnimInfo, 12, "animation info"},
        {kEcho, 12, "echo"},
        {kEquip, 16, "equipment"},
        {kButtons, 2, "buttons"},
        {kFrameCounter, 1, "frame counter"},
        {kPrevX, 2, "previous x"},
        {kPrevY, 2, "previous y"},
        {kCounter, 2, "history counter"},
        {kFull, 1, "history full"},
        {kTimers, 24, "effect timers"},
        {kSpark, 8, "spark record"},
        {kPaletteLength, 2, "palette length"},
        {kPositions, 256, "positions"},
        {kDyingVar1, 2, "dying variable 1"},
        {kDyingVar2, 2, "dying variable 2"},
    };
    for (const Variable& v : variables)
        relocate_variable(v.address, v.size, v.name);
    const std::pair<uint32_t, uint32_t> words[] = {
        {kWRavikData, kRavik},           {kWEffectTimers, kTimers},      {kWEcho, kEcho},
        {kWPositionCounter, kCounter},   {kWPositions, kPositions},      {kWHistoryFull, kFull},
        {kWPositionX, kPrevX},           {kWPositionY, kPrevY},          {kWButtonInput, kButtons},
        {kWGraphicsInfo, kInfo},         {kWAnimationInfo, kAnimInfo},   {kWPaletteLength, kPaletteLength},
        {kWFrameCounter, kFrameCounter}, {kWSparkRecord, kSpark},        {kWEquipment, kEquip},
        {kWDyingVariable1, kDyingVar1},  {kWDyingVariable2, kDyingVar2},
    };
    for (const auto& [index, address] : words)
        cart.word(graphics_word(index), address);
    // Starting state: every byte seeded with the high bits set.
    for (const Variable& v : variables)
        seed_pattern(v.address, v.size);
    machine.poke8(kRavik + kRavikFrame, 1);
    machine.poke8(kRavik + kRavikFlashTimer, 0);
    machine.poke8(kRavik + kRavikSpeedBoost, 0);
    machine.poke8(kRavik + kRavikCharge, 0);
    machine.poke8(kTimers + kTimersGlow, 0);
    machine.poke8(kTimers + kTimersHazard, 0);
    machine.poke8(kSpark + kSparkCountdown, 0);
    machine.poke8(kEcho + kEchoActive, 0);
    machine.poke8(kEcho + kEchoTimer, 0);
    machine.poke16(kCounter, 0x0010);
    machine.poke8(kFull, 0);
    machine.poke16(kRavik + kRavikDirection, 0x10);
    machine.poke8(kRavik + kRavikAim, 1);
    machine.poke8(kRavik + kRavikPose, 0);
    machine.poke16(kButtons, 0);
    machine.poke8(kAnimInfo + kAnimStage, 0);
    machine.poke8(kAnimInfo + kAnimFrame, 1);
    machine.poke8(kEquip + kEquipmentSuit, 0);
    machine.poke8(kEquip + kEquipmentBeams, 0);
}

void GraphicsTest::place_frame_tables(uint32_t gi, uint32_t rows, bool arm) {
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t facing = 0; facing < 2; ++facing) {
            entry(cart, pair_table(gi) + 8 * row + 4 * facing, frames_table(gi, row, facing));
            for (uint32_t frame = 0; frame < (per_pose(gi) ? 16u : 2u); ++frame) {
                const uint32_t table = frames_table(gi, row, facing);
                if (arm) {
                    entry(cart, table + 8 * frame,
                          0x08D00000 + gi); // the offset pair's pointer (not read here)
                    const uint32_t id = arm_frame_id(gi, row, facing, frame);
                    entry(cart, table + 8 * frame + 4, id);
                    cart.half(id, uint16_t(((row + frame) & 1 ? 0x2000 : 0x1000) | (gi << 4) | facing << 3 |
                                           frame));
                } else {
                    entry(cart, table + 16 * frame, kTopBlock);
                    entry(cart, table + 16 * frame + 4, kBottomBlock);
                    entry(cart, table + 16 * frame + 8, body_frame_id(gi, row, facing, frame));
                }
            }
        }
}

void GraphicsTest::place_body_tables() {
    cart.word(graphics_word(kWBodyJumpTable), kBodyJump);
    for (uint32_t pose = 0; pose < 64; ++pose)
        entry(cart, kBodyJump + 4 * pose, 0x0800B5F1); // the default code
    for (uint32_t gi = 0; gi < std::size(kBodyGroups); ++gi) {
        entry(cart, kBodyJump + 4 * kBodyGroups[gi], 0x0800B601 + 0x10 * gi);
        cart.word(graphics_word(kWBodyGroupTables + 2 * gi), pair_table(gi));
        cart.word(graphics_word(kWBodyGroupTables + 2 * gi + 1), pair_table(21 + gi));
        place_frame_tables(gi, 8, false);
        place_frame_tables(21 + gi, 8, true);
    }
    entry(cart, kBodyJump + 4 * kSharesGroup0, 0x0800B601);
    entry(cart, kBodyJump + 4 * kSharesGroup40, 0x0800B601 + 0x10 * 14);
    cart.word(graphics_word(kWBodyPerPoseTable), pair_table(kPerPoseBody));
    cart.word(graphics_word(kWArmPerPoseTable), pair_table(kPerPoseArm));
    place_frame_tables(kPerPoseBody, 70, false);
    place_frame_tables(kPerPoseArm, 70, true);
    cart.byte(kTopBlock, 5);
    cart.byte(kTopBlock + 1, 0);
    cart.byte(kBottomBlock, 3);
    cart.byte(kBottomBlock + 1, 2);
}

void GraphicsTest::place_arm_stage() {
    cart.word(graphics_word(kWArmJumpTable), kArmJump);
    for (uint32_t i = 0; i < 42; ++i)
        entry(cart, kArmJump + 4 * i, 0x0800B801);
    const uint8_t groups[] = {23, 30, 40, 43, 52, 61, 62, 64};
    for (uint8_t g : groups)
        entry(cart, kArmJump + 4 * (g - 23), 0x0800B811 + 0x10 * g);
    entry(cart, kArmJump + 4 * (kSharesGroup30 - 23), 0x0800B811 + 0x10 * 30);
    entry(cart, kArmJump + 4 * (41 - 23),
          0x0800B811 + 0x10 * 40); // the ladder's shooting pose shares group 40
    for (uint32_t k = 0; k < 24; ++k) {
        cart.word(graphics_word(kWDefaultTiles + k), tile_table(k));
        for (uint32_t r = 0; r < 8; ++r)
            entry(cart, tile_table(k) + 4 * r, tile_block(k, r));
    }
    // Effect tables (8-byte entries) and effect tile tables (4-byte entries): entry e names table + 0x800 +
    // e.
    for (uint32_t index : {kWGroup23Effect, kWGroup61Effect}) {
        const uint32_t table = graphics_value(index);
        cart.word(graphics_word(index), table);
        for (uint32_t e = 0; e < 4; ++e)
            entry(cart, table + 8 * e, table + 0x800 + e);
    }
    for (uint32_t index :
         {kWGroup30Top, kWGroup30Bottom, kWGroup61Top, kWGroup61Bottom, kWGroup62Top, kWGroup62Bottom}) {
        const uint32_t table = graphics_value(index);
        cart.word(graphics_word(index), table);
        for (uint32_t e = 0; e < 4; ++e)
            entry(cart, table + 4 * e, table + 0x800 + e);
    }
    for (uint32_t index : {kWGroup23Top, kWGroup23Bottom, kWGroup52Top, kWGroup52Bottom, kWGroup30Pair,
                           kWGroup52Pair, kWGroup62Pair})
        cart.word(graphics_word(index), graphics_value(index));
    // The pairs point at two effect tables each (right, left).
    for (uint32_t pair : {kWGroup30Pair, kWGroup52Pair, kWGroup62Pair}) {
        const uint32_t table = graphics_value(pair);
        for (uint32_t f = 0; f < 2; ++f) {
            entry(cart, table + 4 * f, table + 0x100 * (f + 1));
            for (uint32_t e = 0; e < 4; ++e)
                entry(cart, table + 0x100 * (f + 1) + 8 * e, table + 0x900 + 0x10 * f + e);
        }
    }
    cart.word(graphics_word(kWDyingDmaBlock), 0x040000D4);
    for (uint32_t i = 0; i < 6; ++i)
        cart.word(graphics_word(kWDyingDma + i), i % 3 == 2 ? 0x00000100u + i : 0x02020000u + 0x100 * i);
}

void GraphicsTest::place_palette_stage() {
    cart.word(graphics_word(kWPaletteJumpTable), kPaletteJump);
    for (uint32_t i = 0; i < 32; ++i)
        entry(cart, kPaletteJump + 4 * i, 0x0800BA01);
    for (uint8_t g : {30, 48, 53, 61})
        entry(cart, kPaletteJump + 4 * (g - 30), 0x0800BA11 + 0x10 * g);
    entry(cart, kPaletteJump + 4 * (kSharesGroup30 - 30), 0x0800BA11 + 0x10 * 30);
    for (uint32_t index = kWSuitRow0; index < kGraphicsWordCount; ++index)
        if (index != kWDyingVariable1 && index != kWDyingVariable2)
            cart.word(graphics_word(index), graphics_value(index));
    for (uint32_t suit = 0; suit < 4; ++suit)
        for (uint32_t k = 0; k < 16; ++k)
            entry(cart, graphics_value(kWLoadingTables + suit) + 4 * k,
                  graphics_value(kWLoadingTables + suit) + 0x400 + 0x20 * k);
}

} // namespace tovaquarn::test
