// The affecting-block query (movement code of elevator platforms, ladders and other movement kinds,
// hazard code of liquid blocks and of the room's effect) and the ground-effect query.
#include "game/collision/collision_common.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

constexpr uint32_t kFixedBehavioursWord = 0x08068ED0, kFixedMaskWord = 0x08068ED4;
constexpr uint32_t kPlatformByteWord = 0x08068F6C;
constexpr uint32_t kPoseElevator = 23;

uint32_t movement_code(uint32_t b) {
    switch (b) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 8:
        return 3;
    case 7:
        return 4;
    case 9:
        return 5;
    case 10:
        return 6;
    case 11:
        return 7;
    case 96:
        return 8;
    default:
        return 0;
    }
}

uint32_t hazard_code(uint32_t b, uint32_t y) {
    if (b == 64) return 1;
    if (load8(kCurrentRoomEntry + 1) == 0 || load8(kCurrentRoomEntry + 20) == 0) return 0;
    const uint32_t kind = load8(kCurrentRoomEntry + 20);
    if (kind == 5) return 5;
    if (kind == 6) return 6;
    if (load16(kEffectYPosition) > y) return kind == 3 ? 4 : 0;
    switch (kind) {
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

uint32_t ground_effect(uint32_t b) {
    switch (b) {
    case 80:
        return 1;
    case 81:
        return 2;
    case 84:
        return 3;
    case 82:
        return 4;
    case 83:
        return 5;
    default:
        return 0;
    }
}

} // namespace

void gf_ClipdataCheckCurrentAffectingAtPosition() {
    switch (
        resume_case(kResumeAffectingList, routine_entry(kClipdataCheckCurrentAffectingAtPosition, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_elevator;
    default:
        resume_unknown(kClipdataCheckCurrentAffectingAtPosition);
        break;
    }
    // r4 = y, r5 = behaviour, r6 = movement code.
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(0) & 0xFFFF;
    {
        const uint32_t x = reg(1) & 0xFFFF;
        store16(kCurrentAffectingClipdata, 0);
        store16(kCurrentAffectingClipdata + 2, 0);
        cost(4);
        if (reg(4) >= clip_height() * 64 || x >= clip_width() * 64) {
            reg(0) = 0;
            pop(kR4 | kR5 | kR6);
            return ret(pop(kPc), false);
        }
        reg(5) = behaviour_of(clip_value(reg(4) >> 6, x >> 6), kFixedBehavioursWord, kFixedMaskWord);
        reg(6) = movement_code(reg(5));
        cost(6);
    }
    if (reg(6) == 1 || reg(6) == 2) {
        if (load8(kRavikData + kRavikPose) != kPoseElevator) {
            reg(0) = reg(6);
            if (!call(kClipdataCheckElevatorDisabled, kResumeAffecting[0])) return;
        after_elevator:
            if (reg(0) != 0) reg(6) = 0;
        }
        store8(pool_word(kPlatformByteWord), 0);
    }
    store16(kCurrentAffectingClipdata, reg(6));
    store16(kCurrentAffectingClipdata + 2, hazard_code(reg(5), reg(4)));
    cost(8);
    reg(0) = (load16(kCurrentAffectingClipdata) << 16) | load16(kCurrentAffectingClipdata + 2);
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

void gf_ClipdataGetGroundEffect() {
    if (routine_entry(kClipdataGetGroundEffect, true) == kModPerformed) return;
    const uint32_t y = reg(0) & 0xFFFF, x = reg(1) & 0xFFFF;
    cost(4);
    uint32_t result = 0;
    if (y < clip_height() * 64 && x < clip_width() * 64) {
        const uint32_t value = clip_value(y >> 6, x >> 6);
        if (!(value & 0x8000))
            result = ground_effect(load16(load32(kTilemapAndClipPointers + kClipBehaviorsField) + 2 * value));
        cost(6);
    }
    reg(0) = result;
    ret(lr(), true);
}

} // namespace tovaquarn::game
