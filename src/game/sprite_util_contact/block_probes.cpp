// The block probes of sprites: one block query turned into a one-byte collision kind (nothing,
// solid, platform or one of four slopes), and for the two vertical probes the y of the floor
// surface at the probed x.
#include "game/sprite_util_contact/contact_common.h"

namespace tovaquarn::game {

using namespace sprite_contact;

namespace {

// Block-top masks of the vertical probe, one literal word per collision type 2 to 7, and the one
// of every other type (the slope-aware probe's mask word is in the subsystem header).
constexpr uint32_t kVerticalMaskWords[] = {0x08011130, 0x080110EC, 0x0801115C,
                                           0x08011144, 0x08011100, 0x0801111C};
constexpr uint32_t kVerticalDefaultMaskWord = 0x08011170;

constexpr uint32_t kSolidFlag = 0x01000000;
constexpr uint32_t kPlatformType = 12;
constexpr uint32_t kKindSolid = 17;

// The kind of a block query result: 17 or 0 by the solid flag, replaced by a slope or platform kind.
uint32_t base_kind(uint32_t result) {
    return (result & kSolidFlag) ? kKindSolid : 0;
}
// The kind that collision type `type` replaces the base kind with, or 0 when it keeps it.
uint32_t type_kind(uint32_t type) {
    switch (type) {
    case 2:
        return 4;
    case 3:
        return 5;
    case 4:
    case 5:
        return 2;
    case 6:
    case 7:
        return 3;
    case kPlatformType:
        return 16;
    default:
        return 0;
    }
}
uint32_t kind_of(uint32_t result) {
    const uint32_t replaced = type_kind(result & 0xFF);
    cost(4);
    return replaced != 0 ? replaced : base_kind(result);
}

// The surface offset inside the block at sub-x `s` for collision type `type` (0 for a flat block).
uint32_t surface_offset(uint32_t type, uint32_t s) {
    switch (type) {
    case 2:
        return s;
    case 3:
        return 63 - s;
    case 4:
        return s >> 1;
    case 5:
        return 31 + (s >> 1);
    case 6:
        return 63 - (s >> 1);
    case 7:
        return 31 - (s >> 1);
    default:
        return 0;
    }
}

// Starts a probe: keeps y in r4 and x in r5 and queries the block; false when the query unwound.
bool query(uint32_t return_address) {
    const uint32_t y = reg(0) & 0xFFFF, x = reg(1) & 0xFFFF;
    push(kR4 | kR5 | kLr);
    reg(4) = y;
    reg(5) = x;
    reg(0) = y;
    reg(1) = x;
    cost(4);
    return call(kScClipdataProcess, return_address);
}

} // namespace

void gf_SpriteUtilCheckCollisionAtPosition() {
    switch (resume_case(kResumeProbeList, routine_entry(kCheckCollisionAtPosition, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_query;
    default:
        resume_unknown(kCheckCollisionAtPosition);
        break;
    }
    if (!query(kResumeProbeList[0].address)) return;
after_query:
    store8(kPreviousCollisionCheck, kind_of(reg(0)));
    ret(pop(kR4 | kR5 | kPc), false);
}

void gf_SpriteUtilCheckVerticalCollisionAtPosition() {
    switch (resume_case(kResumeVerticalList, routine_entry(kCheckVerticalCollision, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_query;
    default:
        resume_unknown(kCheckVerticalCollision);
        break;
    }
    if (!query(kResumeVerticalList[0].address)) return;
after_query : {
    const uint32_t result = reg(0);
    const uint32_t type = result & 0xFF;
    const uint32_t y = reg(4), x = reg(5);
    // The solid-or-empty verdict is stored first; a slope or platform overwrites it.
    store8(kPreviousVerticalCollisionCheck, base_kind(result));
    const uint32_t replaced = type_kind(type);
    if (replaced != 0) store8(kPreviousVerticalCollisionCheck, replaced);
    const bool slope = type >= 2 && type <= 7;
    const uint32_t mask = pool_word(slope ? kVerticalMaskWords[type - 2] : kVerticalDefaultMaskWord);
    reg(0) = ((y & mask) + surface_offset(type, x & 63)) & 0xFFFF;
    cost(8);
}
    ret(pop(kR4 | kR5 | kPc), false);
}

void gf_SpriteUtilCheckVerticalCollisionAtPositionSlopes() {
    switch (resume_case(kResumeSlopesList, routine_entry(kCheckVerticalCollisionSlopes, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_query;
    default:
        resume_unknown(kCheckVerticalCollisionSlopes);
        break;
    }
    if (!query(kResumeSlopesList[0].address)) return;
after_query : {
    const uint32_t result = reg(0);
    const uint32_t type = result & 0xFF;
    const uint32_t y = reg(4), x = reg(5);
    const uint32_t kind = kind_of(result);
    const uint32_t surface = ((y & pool_word(kSlopesMaskWord)) + surface_offset(type, x & 63)) & 0xFFFF;
    uint32_t stored = kind;
    if (type == kPlatformType) {
        if (y - surface > 25) stored = 0; // unsigned: a y above the surface fails too
    } else if (y < surface) {
        stored = 0;
    }
    store8(kPreviousVerticalCollisionCheck, stored);
    reg(0) = surface;
    cost(8);
}
    ret(pop(kR4 | kR5 | kPc), false);
}

} // namespace tovaquarn::game
