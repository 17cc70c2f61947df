// The fixture of the player graphics tests: the player's RAM records relocated, and a synthetic
// cartridge whose every table entry says where it came from (group, row, facing, frame), so a test
// reads back which table the routine used.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/player_graphics/player_graphics.h"
#include "game/runtime_library/runtime_library.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::player_graphics;

// Game addresses of the records (each reached only through the cartridge words).
inline constexpr uint32_t kRavik = 0x03001244, kInfo = 0x0300129C, kAnimInfo = 0x030012D8, kEcho = 0x030012E4,
                          kEffects = 0x030012F0, kEquip = 0x03001310, kButtons = 0x030011E8,
                          kFrameCounter = 0x03000BE5, kPrevX = 0x03001342, kPrevY = 0x03001344,
                          kCounter = 0x0300134A, kFull = 0x0300134C, kTimers = 0x03001350,
                          kSpark = 0x03001368, kPaletteLength = 0x03004D88, kPositions = 0x02038000,
                          kOamData = 0x03000DE8, kNextOamSlot = 0x030011EE, kOnTop = 0x0300001A,
                          kCameraX = 0x03000124, kCameraY = 0x03000128, kDyingVar1 = 0x03000C20,
                          kDyingVar2 = 0x03000C22;

// Tables of the body stage: group index gi (kBodyGroups order; 19 the per-pose body table, 20 the
// per-pose arm table; 21+gi the groups' own arm tables).
inline constexpr uint32_t kPerPoseBody = 19, kPerPoseArm = 20;
// The per-pose tables hold 16 frames (the pose palettes read frames up to 15), the groups' 2.
constexpr bool per_pose(uint32_t gi) {
    return gi == 19 || gi == 20;
}
constexpr uint32_t frames_table(uint32_t gi, uint32_t row, uint32_t facing) {
    return per_pose(gi) ? 0x08F00000 + (gi - 19) * 0x40000 + row * 0x400 + facing * 0x200
                        : 0x08500000 + gi * 0x8000 + row * 0x100 + facing * 0x80;
}
constexpr uint32_t pair_table(uint32_t gi) {
    return 0x08480000 + 0x1000 + gi * 0x400;
}
// The body object frame an entry names, and the arm-cannon object frame.
constexpr uint32_t body_frame_id(uint32_t gi, uint32_t row, uint32_t facing, uint32_t frame) {
    return 0x09000000 + gi * 0x8000 + row * 0x100 + facing * 0x80 + frame * 0x10;
}
constexpr uint32_t arm_frame_id(uint32_t gi, uint32_t row, uint32_t facing, uint32_t frame) {
    return per_pose(gi) ? 0x09400000 + (gi - 19) * 0x40000 + row * 0x400 + facing * 0x200 + frame * 0x10
                        : 0x08700000 + gi * 0x8000 + row * 0x100 + facing * 0x80 + frame * 0x10;
}
inline constexpr uint32_t kTopBlock = 0x08900000, kBottomBlock = 0x08900100;
inline constexpr uint32_t kBodyJump = 0x08480000, kArmJump = 0x08480100, kPaletteJump = 0x08480200;
// Tile tables: kind k (the word's index from kWDefaultTiles), entry r.
constexpr uint32_t tile_table(uint32_t k) {
    return 0x08A00000 + 0x100 * k;
}
constexpr uint32_t tile_block(uint32_t k, uint32_t r) {
    return 0x08B00000 + 0x1000 * k + 0x40 * r;
}
// Any other cartridge word of the graphics routine: a distinct value by its index.
constexpr uint32_t graphics_value(uint32_t index) {
    return 0x08C00000 + 0x1000 * index;
}

// The routine's value of jump-table entry `pose - base`: the group's lowest pose's code, by the
// groups that the test cartridge shares out.
class GraphicsTest : public GameRoutineTest {
  protected:
    void SetUp() override;

    // The pose that shares a group with `lowest` in this cartridge (beside the lowest itself).
    static constexpr uint32_t kSharesGroup0 = 10, kSharesGroup40 = 42, kSharesGroup30 = 32;

    void relocate_records();
    void place_body_tables();
    void place_arm_stage();
    void place_palette_stage();
    void place_frame_tables(uint32_t gi, uint32_t rows, bool arm);

    uint32_t info32(uint32_t offset) { return machine.peek32(kInfo + offset); }
    uint16_t info16(uint32_t offset) { return machine.peek16(kInfo + offset); }

    StubRecord* palette = nullptr;
};

} // namespace tovaquarn::test
