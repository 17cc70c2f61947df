// The player's per-frame graphics routine and its body stage: the flash, glow and echo timers, the
// position history and the body frame with its four tile rows.
#include <iterator>

#include "game/common/guest_routine.h"
#include "game/player_graphics/graphics_stages.h"
#include "game/player_graphics/player_graphics.h"

namespace tovaquarn::game {

namespace player_graphics {

namespace {

constexpr uint32_t kPoseHurt = 17, kEchoFrames = 16, kHistoryEntries = 64;
constexpr uint32_t kLastTablePose = 63;
constexpr uint32_t kGroupHanging = 24, kGroupSkid = 31, kGroupSpark = 36, kGroupSparkEnd = 37,
                   kGroupOmega = 63;

uint32_t word(uint32_t index) {
    return pool_word(graphics_word(index));
}

void count_down(uint32_t address) {
    const uint32_t value = load8(address);
    cost(2);
    if (value != 0) store8(address, value - 1);
}

void timers(uint32_t ravik) {
    cost(3);
    if (load8(ravik + kRavikPose) != kPoseHurt) count_down(ravik + kRavikFlashTimer);
    count_down(word(kWEffectTimers) + kTimersGlow);
    const uint32_t echo = word(kWEcho);
    cost(3);
    if (load8(ravik + kRavikSpeedBoost) != 0) {
        store8(echo + kEchoActive, 1);
        store8(echo + kEchoTimer, kEchoFrames);
    } else if (load8(echo + kEchoTimer) != 0) {
        count_down(echo + kEchoTimer);
    } else {
        store8(echo + kEchoActive, 0);
    }
}

void record_position() {
    const uint32_t counter_address = word(kWPositionCounter);
    const uint32_t counter = load16(counter_address);
    const uint32_t entry = counter & (kHistoryEntries - 1);
    const uint32_t positions = word(kWPositions);
    store16(positions + 2 * entry, load16(word(kWPositionX)));
    store16(positions + 2 * kHistoryEntries + 2 * entry, load16(word(kWPositionY)));
    // Past 256 the counter steps back by 127, so its low six bits still advance by one.
    const uint32_t next = (static_cast<int16_t>(counter) > 256 ? counter - 127 : counter + 1) & 0xFFFF;
    store16(counter_address, next);
    cost(12);
    if (static_cast<int16_t>(next) > static_cast<int32_t>(kHistoryEntries - 1))
        store8(word(kWHistoryFull), 1);
}

// A block's two tile rows: sizes from its count bytes, sources after them.
void tile_rows(uint32_t info, uint32_t block, uint32_t row1_src, uint32_t row1_size, uint32_t row2_src,
               uint32_t row2_size) {
    const uint32_t size1 = load8(block) * 32, size2 = load8(block + 1) * 32;
    store16(info + row1_size, size1);
    store16(info + row2_size, size2);
    store32(info + row1_src, block + 2);
    store32(info + row2_src, block + 2 + size1);
    cost(8);
}

} // namespace

uint32_t group_of(uint32_t table, uint32_t pose, uint32_t base, const uint8_t* groups, uint32_t count) {
    const uint32_t target = table_word(table, pose - base);
    cost(3);
    for (uint32_t i = 0; i < count; ++i) {
        cost(3);
        if (table_word(table, groups[i] - base) == target) return groups[i];
    }
    return kDefaultGroup;
}

BodyChoice body_stage(uint32_t facing) {
    const uint32_t ravik = word(kWRavikData);
    timers(ravik);
    record_position();
    const uint32_t pose = load8(ravik + kRavikPose);
    uint32_t row = load8(ravik + kRavikAim);
    cost(4);
    uint32_t group = kDefaultGroup;
    if (pose <= kLastTablePose)
        group = group_of(word(kWBodyJumpTable), pose, 0, kBodyGroups, std::size(kBodyGroups));
    uint32_t body_table = 0, arm_table = 0;
    const uint32_t per_pose_body = word(kWBodyPerPoseTable) + 8 * pose;
    const uint32_t per_pose_arm = word(kWArmPerPoseTable) + 8 * pose;
    if (group == kDefaultGroup) {
        body_table = per_pose_body;
        arm_table = per_pose_arm;
    } else {
        uint32_t index = 0;
        while (kBodyGroups[index] != group)
            ++index;
        if (group == kGroupHanging) {
            if ((load16(ravik + kRavikDirection) ^ 0x30) & load16(word(kWButtonInput)))
                row = (row + 1) & 0xFF;
        } else if (group == kGroupSpark || group == kGroupSparkEnd) {
            row = load8(ravik + kRavikRequestByte);
        } else if (group == kGroupSkid) {
            if (load8(ravik + kRavikHighlight) == 1) row = (row + 1) & 0xFF;
        } else if (group == kGroupOmega) {
            row = (load16(word(kWButtonInput)) & 0x70) ? 1 : 0;
        }
        cost(6);
        body_table = word(kWBodyGroupTables + 2 * index) + 8 * row;
        arm_table = (group == kGroupSkid || group == kGroupOmega)
                        ? per_pose_arm
                        : word(kWBodyGroupTables + 2 * index + 1) + 8 * row;
    }
    const uint32_t body_frames = load32(body_table + 4 * facing);
    const uint32_t arm_frames = load32(arm_table + 4 * facing);
    const uint32_t entry = body_frames + 16 * load8(ravik + kRavikFrame);
    const uint32_t info = word(kWGraphicsInfo);
    store32(info + kGfxBodyFrame, load32(entry + 8));
    tile_rows(info, load32(entry), kGfxBodyTop1Src, kGfxBodyTop1Size, kGfxBodyTop2Src, kGfxBodyTop2Size);
    tile_rows(info, load32(entry + 4), kGfxBodyBottom1Src, kGfxBodyBottom1Size, kGfxBodyBottom2Src,
              kGfxBodyBottom2Size);
    store16(info + kGfxArmHeader, 0);
    store16(info + kGfxArmRow1Size, 0);
    store16(info + kGfxArmRow2Size, 0);
    cost(12);
    return {facing, row, arm_frames};
}

} // namespace player_graphics

using namespace player_graphics;

void gf_RavikUpdateGraphics() {
    switch (resume_case(kResumeGraphicsList, routine_entry(kRavikUpdateGraphics, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_first_palette;
    case 2:
        goto done;
    default:
        resume_unknown(kRavikUpdateGraphics);
        break;
    }
    push(kR4 | kR5 | kLr);
    {
        const BodyChoice choice = body_stage(reg(0) & 0xFF);
        arm_cannon_stage(choice);
        const PalettePlan plan = palette_plan();
        reg(0) = plan.source0;
        reg(1) = plan.first0;
        reg(2) = plan.count0;
        reg(3) = 0;
        reg(4) = plan.source1;
        reg(5) = plan.second;
        cost(6);
    }
    if (!call(kGfxRavikSetPalette, kResumeGraphics[0])) return;
after_first_palette:
    cost(2);
    if (reg(5) != kSecondNone) {
        reg(0) = reg(5) == kSecondDyingFade ? dying_fade_source() : reg(4);
        reg(1) = 16;
        reg(2) = 16;
        reg(3) = 0;
        cost(4);
        if (!call(kGfxRavikSetPalette, kResumeGraphics[1])) return;
    }
done:
    ret(pop(kR4 | kR5 | kPc), false);
}

} // namespace tovaquarn::game
