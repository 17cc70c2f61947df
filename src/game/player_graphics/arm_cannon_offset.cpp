// The arm cannon's muzzle offsets of the current pose, aim, facing and animation frame, with the
// slope corrections.
#include <iterator>

#include "game/common/guest_routine.h"
#include "game/player_graphics/graphics_stages.h"
#include "game/player_graphics/player_graphics.h"

namespace tovaquarn::game {

using namespace player_graphics;

namespace {

constexpr uint32_t kLastCasePose = 47, kPoseHanging = 24;

uint32_t word(uint32_t index) {
    return pool_word(offset_word(index));
}

// The cases of the case table by their lowest pose: the aim poses, then the hanging pose.
constexpr uint8_t kCasePoses[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 40, 41, 46, 47, kPoseHanging};

} // namespace

void gf_RavikUpdateArmCannonOffset() {
    if (routine_entry(kRavikUpdateArmCannonOffset, true) == kModPerformed) return;
    const uint32_t facing_left = reg(0) & 0xFF;
    const uint32_t ravik = word(kOWRavikData);
    const uint32_t pose = load8(ravik + kRavikPose);
    cost(4);
    uint32_t selection = word(kOWPerPose) + 8 * pose;
    if (pose <= kLastCasePose) {
        const uint32_t group = group_of(word(kOWCaseTable), pose, 0, kCasePoses, std::size(kCasePoses));
        if (group == kPoseHanging) {
            const uint32_t opposite = load16(ravik + kRavikDirection) ^ 0x30;
            const uint32_t away = opposite & load16(word(kOWButtonInput));
            selection = word(kOWHanging) + (away ? 8 : 0);
            cost(5);
        } else if (group != kDefaultGroup) {
            uint32_t aim_case = 0;
            while (kAimPoses[aim_case] != group)
                ++aim_case;
            selection = word(kOWAim + aim_case) + 8 * load8(ravik + kRavikAim);
            cost(4);
        }
    }
    const uint32_t frames = load32(selection + 4 * facing_left);
    const uint32_t pair = load32(frames + 8 * load8(ravik + kRavikFrame));
    uint32_t y = load16(pair);
    if (y & 0x80) y += word(kOWYExtension);
    y = (y + 1) & 0xFFFF;
    uint32_t x = load16(pair + 2);
    if (x & 0x100) x += word(kOWXExtension);
    x &= 0xFFFF;
    const uint32_t info = word(kOWGraphicsInfo);
    store16(info + kGfxArmYOffset, y);
    store16(info + kGfxArmXOffset, x);
    const uint32_t slope = load16(ravik + kRavikSlope);
    cost(16);
    if (pose >= 12 && pose <= 15) {
        if (slope != 0) store16(info + kGfxArmYOffset, load16(info + kGfxArmYOffset) + 2);
    } else if (slope & 0x10) {
        store16(info + kGfxArmXOffset, load16(info + kGfxArmXOffset) + 2);
        store16(info + kGfxArmYOffset, load16(info + kGfxArmYOffset) + 1);
    } else if (slope & 0x20) {
        store16(info + kGfxArmXOffset, load16(info + kGfxArmXOffset) - 2);
        store16(info + kGfxArmYOffset, load16(info + kGfxArmYOffset) + 1);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
