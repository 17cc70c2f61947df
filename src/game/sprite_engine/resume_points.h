// Resume addresses of the sprite engine's routines: the return address of every call that a callee
// can unwind, shared by the routines' entry switches and their registration records. The calls'
// own addresses inside the routines are not pinned, so each one is an address chosen inside its
// routine, clear of the routine's literal pools, and handled by the routine's entry switch.
#pragma once

#include <cstdint>

namespace tovaquarn::game::sprite_engine {

// gf_SpriteUpdate: the play prelude, then per form the returns of copy-in, random byte, stun step,
// behaviour routine, standing-on step, animation step, on-screen test and copy-out (0: no such call).
inline constexpr uint32_t kUpdateAfterDebris = 0x0800E7F6;
inline constexpr uint32_t kUpdateAfterStopTest = 0x0800E7FA;
inline constexpr uint32_t kUpdateAfterContact = 0x0800E804;
inline constexpr uint32_t kUpdateFullResume[] = {0x0800E86A, 0x0800E872, 0x0800E876, 0x0800E88A,
                                                 0x0800E894, 0x0800E898, 0x0800E89C, 0x0800E8A4};
inline constexpr uint32_t kUpdateStoppedResume[] = {0x0800E92A, 0x0800E932, 0x0800E936, 0x0800E94A,
                                                    0x0800E954, 0x0800E958, 0x0800E95C, 0x0800E964};
inline constexpr uint32_t kUpdateFreeMovementResume[] = {0x0800E9CE, 0x0800E9D6, 0x0800E9DA, 0x0800E9EE,
                                                         0x0800E9F8, 0x0800E9FC, 0x0800EA00, 0x0800EA08};
inline constexpr uint32_t kUpdateInitialiseResume[] = {0x0800EA76, 0x0800EA7E, 0,          0x0800EA96,
                                                       0,          0,          0x0800EAA8, 0x0800EAB0};
inline constexpr uint32_t kUpdateResume[] = {
    kUpdateAfterDebris, kUpdateAfterStopTest, kUpdateAfterContact, 0x0800E86A, 0x0800E872, 0x0800E876,
    0x0800E88A,         0x0800E894,           0x0800E898,          0x0800E89C, 0x0800E8A4, 0x0800E92A,
    0x0800E932,         0x0800E936,           0x0800E94A,          0x0800E954, 0x0800E958, 0x0800E95C,
    0x0800E964,         0x0800E9CE,           0x0800E9D6,          0x0800E9DA, 0x0800E9EE, 0x0800E9F8,
    0x0800E9FC,         0x0800EA00,           0x0800EA08,          0x0800EA76, 0x0800EA7E, 0x0800EA96,
    0x0800EAA8,         0x0800EAB0,
};

// The draw passes: the returns of the memory copy and of the sprite drawing in the drawing loop,
// and for gf_SpriteDrawAll those of the debris and the double.
inline constexpr uint32_t kHighPassAfterCopy = 0x0800EB6A;
inline constexpr uint32_t kHighPassAfterDraw = 0x0800EB72;
inline constexpr uint32_t kHighPassResume[] = {kHighPassAfterCopy, kHighPassAfterDraw};
inline constexpr uint32_t kPassAfterDebris = 0x0800EBA6;
inline constexpr uint32_t kPassAfterDouble = 0x0800EBAA;
inline constexpr uint32_t kPassAfterCopy = 0x0800EC02;
inline constexpr uint32_t kPassAfterDraw = 0x0800EC0A;
inline constexpr uint32_t kPassResume[] = {kPassAfterDebris, kPassAfterDouble, kPassAfterCopy,
                                           kPassAfterDraw};
inline constexpr uint32_t kLowPassAfterCopy = 0x0800EC92;
inline constexpr uint32_t kLowPassAfterDraw = 0x0800EC9A;
inline constexpr uint32_t kLowPassResume[] = {kLowPassAfterCopy, kLowPassAfterDraw};

// gf_SpriteDraw: the eight calls of the sprite's own group (mirrored PA and PB, plain PA and PB,
// then PC and PD; each a reciprocal and a product) and the twelve of the per-part path's groups.
inline constexpr uint32_t kGroupMirroredResume[] = {0x0800EF84, 0x0800EF8E, 0x0800EFA0, 0x0800EFAA};
inline constexpr uint32_t kGroupPlainResume[] = {0x0800F00A, 0x0800F014, 0x0800F026, 0x0800F030};
inline constexpr uint32_t kGroupSharedResume[] = {0x0800F046, 0x0800F050, 0x0800F066, 0x0800F070};
inline constexpr uint32_t kPartGroupsResume[] = {0x0800F392, 0x0800F39C, 0x0800F3A6, 0x0800F3B0,
                                                 0x0800F3BE, 0x0800F3C8, 0x0800F3D8, 0x0800F3E2,
                                                 0x0800F400, 0x0800F40A, 0x0800F41A, 0x0800F424};
inline constexpr uint32_t kDrawResume[] = {
    0x0800EF84, 0x0800EF8E, 0x0800EFA0, 0x0800EFAA, 0x0800F00A, 0x0800F014, 0x0800F026, 0x0800F030,
    0x0800F046, 0x0800F050, 0x0800F066, 0x0800F070, 0x0800F392, 0x0800F39C, 0x0800F3A6, 0x0800F3B0,
    0x0800F3BE, 0x0800F3C8, 0x0800F3D8, 0x0800F3E2, 0x0800F400, 0x0800F40A, 0x0800F41A, 0x0800F424,
};

// gf_SpriteLoadAllData: after the slot reset, the spriteset, the escape graphics, the location
// name and the room sprites.
inline constexpr uint32_t kLoadAfterClear = 0x0800F6F0;
inline constexpr uint32_t kLoadAfterSpriteset = 0x0800F6F4;
inline constexpr uint32_t kLoadAfterEscape = 0x0800F6F8;
inline constexpr uint32_t kLoadAfterLocation = 0x0800F6FC;
inline constexpr uint32_t kLoadAfterRoomSprites = 0x0800F700;
inline constexpr uint32_t kLoadAllResume[] = {kLoadAfterClear, kLoadAfterSpriteset, kLoadAfterEscape,
                                              kLoadAfterLocation, kLoadAfterRoomSprites};

// gf_SpriteLoadRoomSprites: after the creation of one entry's sprite.
inline constexpr uint32_t kLoadRoomSpritesAfterInit = 0x0800F99A;
inline constexpr uint32_t kLoadRoomSpritesResume[] = {kLoadRoomSpritesAfterInit};

} // namespace tovaquarn::game::sprite_engine
