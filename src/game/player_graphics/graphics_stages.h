// The three stages of the player's per-frame graphics routine, with what each hands to the next.
#pragma once

#include <cstdint>

namespace tovaquarn::game::player_graphics {

// What the body stage hands to the arm-cannon stage.
struct BodyChoice {
    uint32_t facing;    // 0 right, 1 left
    uint32_t row;       // the arm-cannon direction or the group's value in its place
    uint32_t arm_table; // the arm-cannon frame table
};

// The group of `pose` by a cartridge jump table whose entry 0 serves pose `base`: the pose's entry
// compared with the entries of the groups' lowest poses (`groups`); kDefaultGroup when none names
// the same code. Which poses share a group is the table's to say.
inline constexpr uint32_t kDefaultGroup = 0xFFFFFFFFu;
uint32_t group_of(uint32_t table, uint32_t pose, uint32_t base, const uint8_t* groups, uint32_t count);

// Stage 1: timers, position history and the body frame; writes the body half of the record.
BodyChoice body_stage(uint32_t facing);
// Stage 2: the second frame, its draw order and tiles.
void arm_cannon_stage(const BodyChoice& choice);

// Stage 3's palette loads: the length, then one or two calls of the palette writer.
// The second call (colour 16, 16 colours): none, from source1, or from the dying fade, whose row
// is chosen (and its counter stepped) only after the first call.
enum SecondLoad : uint32_t { kSecondNone = 0, kSecondSource = 1, kSecondDyingFade = 2 };
struct PalettePlan {
    uint32_t length;
    uint32_t source0, first0, count0;
    SecondLoad second;
    uint32_t source1;
};
PalettePlan palette_plan();
uint32_t dying_fade_source();

} // namespace tovaquarn::game::player_graphics
