// The sprite engine core of the game: the 24 sprite slots and the working copy, the per-frame
// update loop with animation stepping and the on-screen test, the draw passes and the drawing of
// one sprite (plain, whole-sprite rotation and per-part rotation), the sprite-data reset, spriteset
// loading and room sprite spawning at room entry, and the spawners, as host functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace sprite_engine {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kSpriteUpdateRandomNumber = 0x0800E7A8;
inline constexpr uint32_t kSpriteUpdate = 0x0800E7E8;
inline constexpr uint32_t kSpriteUpdateAnimation = 0x0800EABC;
inline constexpr uint32_t kSpriteDrawAllHighPriority = 0x0800EB04;
inline constexpr uint32_t kSpriteDrawAll = 0x0800EBA0;
inline constexpr uint32_t kSpriteDrawAllLowPriority = 0x0800EC38;
inline constexpr uint32_t kSpriteDraw = 0x0800ECC8;
inline constexpr uint32_t kSpriteCheckOnScreen = 0x0800F568;
inline constexpr uint32_t kSpriteLoadAllData = 0x0800F6B4;
inline constexpr uint32_t kSpriteLoadSpriteset = 0x0800F76C;
inline constexpr uint32_t kSpriteLoadGfx = 0x0800F8AC;
inline constexpr uint32_t kSpriteLoadPal = 0x0800F8F0;
inline constexpr uint32_t kSpriteClearData = 0x0800F930;
inline constexpr uint32_t kSpriteLoadRoomSprites = 0x0800F96C;
inline constexpr uint32_t kSpriteInitPrimary = 0x0800F9B4;
inline constexpr uint32_t kSpriteSpawnSecondary = 0x0800FAE0;
inline constexpr uint32_t kSpriteSpawnPrimary = 0x0800FBC8;
inline constexpr uint32_t kSpriteSpawnNewQParasite = 0x0800FCA4;

// --- Guest entries of other subsystems that the sprite engine calls ---
inline constexpr uint32_t kSpritesFixedMultiplication = 0x08000B10;
inline constexpr uint32_t kSpritesFixedInverse = 0x08000B44;
inline constexpr uint32_t kSpritesCallViaR0 = 0x080A342C;
inline constexpr uint32_t kSpritesMemoryCopy = 0x080A4EF0;
inline constexpr uint32_t kVexaUpdateGraphicsAndDraw = 0x0800D1C0;
inline constexpr uint32_t kSpriteUtilRavikAndSpriteCollision = 0x08010220;
inline constexpr uint32_t kSpriteUtilRavikStandingOnSprite = 0x08011D9C;
inline constexpr uint32_t kSpriteUtilCheckRavikStopSpritesPose = 0x08012644;
inline constexpr uint32_t kSpriteUtilUpdateStunTimer = 0x08013B24;
inline constexpr uint32_t kSpriteDebrisUpdateAll = 0x08014078;
inline constexpr uint32_t kSpriteDebrisDrawAll = 0x08014200;
inline constexpr uint32_t kSpriteUtilInitLocationText = 0x0800FD90;
inline constexpr uint32_t kEscapeCheckReloadGraphics = 0x08072B04;

// --- Guest variables reached at fixed addresses (the routines that use them name no word for them) ---
inline constexpr uint32_t kSpriteData = 0x03000140;              // 24 records of 56 bytes
inline constexpr uint32_t kSpritesetSpriteIds = 0x03000680;      // 15 bytes
inline constexpr uint32_t kSpritesetSpriteGfxSlots = 0x0300068F; // 15 bytes

// --- The sprite record ---
inline constexpr uint32_t kSpriteSlots = 24;
inline constexpr uint32_t kSpriteRecordSize = 56;
inline constexpr uint32_t kNoSpriteSlot = 0xFF;

// Field offsets of a sprite record.
enum SpriteField : uint32_t {
    kStatus = 0x00,
    kY = 0x02,
    kX = 0x04,
    kWork1 = 0x06,
    kWork2 = 0x08,
    kHitboxTop = 0x0A,
    kHitboxBottom = 0x0C,
    kHitboxLeft = 0x0E,
    kHitboxRight = 0x10,
    kScaling = 0x12,
    kHealth = 0x14,
    kAnimationFrame = 0x16,
    kAnimation = 0x18,
    kAnimationCounter = 0x1C,
    kSpriteId = 0x1D,
    kRoomSlot = 0x1E,
    kGfxSlot = 0x1F,
    kPaletteRow = 0x20,
    kPriority = 0x21,
    kDrawOrder = 0x22,
    kPrimarySlot = 0x23,
    kPose = 0x24,
    kContactKind = 0x25,
    kIgnoreContact = 0x26,
    kDrawUp = 0x27,
    kDrawDown = 0x28,
    kDrawSideways = 0x29,
    kRoomEntryByte = 0x2A,
    kRotation = 0x2B,
    kStunTimer = 0x2C,
    kWorkByte1 = 0x2D,
    kFreezeTimer = 0x32,
    kStandingContact = 0x33,
    kProperties = 0x34,
    kPaletteOffset = 0x35,
    kWorkByte6 = 0x36,
};

// Status bits of a sprite record.
inline constexpr uint32_t kStatusExists = 0x0001, kStatusOnScreen = 0x0002, kStatusNotDrawn = 0x0004,
                          kStatusPartRotation = 0x0008, kStatusHighPriority = 0x0010, kStatusMosaic = 0x0020,
                          kStatusXFlip = 0x0040, kStatusRotation = 0x0080, kStatusYFlip = 0x0100,
                          kStatusDoubleSize = 0x4000;
// Property bits of a sprite record.
inline constexpr uint32_t kPropertyKeepsRunning = 0x01, kPropertyRemovable = 0x04,
                          kPropertyScreenFixed = 0x20, kPropertySecondary = 0x80;

} // namespace sprite_engine

// The sprite engine's routines; each takes its arguments in r0-r3 and stacked words as its routine
// does and leaves its result in r0.
void gf_SpriteUpdateRandomNumber();
void gf_SpriteUpdate();
void gf_SpriteUpdateAnimation();
void gf_SpriteDrawAllHighPriority();
void gf_SpriteDrawAll();
void gf_SpriteDrawAllLowPriority();
void gf_SpriteDraw();
void gf_SpriteCheckOnScreen();
void gf_SpriteLoadAllData();
void gf_SpriteLoadSpriteset();
void gf_SpriteLoadGfx();
void gf_SpriteLoadPal();
void gf_SpriteClearData();
void gf_SpriteLoadRoomSprites();
void gf_SpriteInitPrimary();
void gf_SpriteSpawnSecondary();
void gf_SpriteSpawnPrimary();
void gf_SpriteSpawnNewQParasite();

// The registration array of this subsystem.
std::span<const GuestRoutine> sprite_engine_routines();

} // namespace tovaquarn::game
