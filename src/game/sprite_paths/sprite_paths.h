// Sprite utilities for boss projectile paths, the stun timer and the sprite debris pool, as host
// functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace sprite_paths {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kSpriteUtilMoveEyeCoreQBeam = 0x080129EC;
inline constexpr uint32_t kSpriteUtilMoveEyeCoreQBeamPart = 0x08012A88;
inline constexpr uint32_t kSpriteUtilMoveEyeCoreQWaveBeamPart = 0x08012B54;
inline constexpr uint32_t kSpriteUtilMoveBeamCoreQ = 0x08012C58;
inline constexpr uint32_t kSpriteUtilMoveBeamCoreQ_Unused = 0x08012F8C;
inline constexpr uint32_t kSpriteUtilMoveSpriteTowardsTarget = 0x080131E8;
inline constexpr uint32_t kSpriteUtilMoveSpriteTowardsTargetCountingTurnsWithSound = 0x0801343C;
inline constexpr uint32_t kSpriteUtilMoveSpriteTowardsTargetCountingTurns = 0x080136AC;
inline constexpr uint32_t kSpriteUtilMoveDovaroFireball = 0x08013910;
inline constexpr uint32_t kSpriteUtilUpdateStunTimer = 0x08013B24;
inline constexpr uint32_t kSpriteDebrisUpdateCurrent = 0x08013B98;
inline constexpr uint32_t kSpriteDebrisUpdateAll = 0x08014078;
inline constexpr uint32_t kSpriteDebrisDraw = 0x080140FC;
inline constexpr uint32_t kSpriteDebrisDrawAll = 0x08014200;
inline constexpr uint32_t kSpriteDebrisInit = 0x08014250;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kSpriteUtilCheckVerticalCollisionAtPositionSlopes = 0x08011174;
inline constexpr uint32_t kSpriteUtilCheckCollisionAtPosition = 0x08011390;
inline constexpr uint32_t kSoundPlayNotAlreadyPlaying = 0x08002854;
inline constexpr uint32_t kIntToDouble = 0x080A4364;
inline constexpr uint32_t kDoubleMultiply = 0x080A3C40;
inline constexpr uint32_t kDoubleToUnsigned = 0x080A3500;

// --- Guest variables reached at fixed addresses (the routines name no literal word for them) ---
inline constexpr uint32_t kSpriteDebris = 0x030006F4;        // 8 records of 16 bytes
inline constexpr uint32_t kCurrentSpriteDebris = 0x03000774; // the working copy
inline constexpr uint32_t kSubGameMode1 = 0x03000BE0;        // u16, 2 = play
inline constexpr uint32_t kPreviousVerticalCollisionCheck = 0x030007A4;
inline constexpr uint32_t kOamData = 0x03000DE8; // 128 entries of 8 bytes
inline constexpr uint32_t kNextOamSlot = 0x030011EE;

// --- The debris record ---
inline constexpr uint32_t kDebrisSlots = 8;
inline constexpr uint32_t kDebrisRecordSize = 16;
enum DebrisField : uint32_t {
    kDebrisAnimation = 0x00,
    kDebrisFrame = 0x04,
    kDebrisY = 0x06,
    kDebrisX = 0x08,
    kDebrisFrameTimer = 0x0A,
    kDebrisExists = 0x0B,
    kDebrisKind = 0x0C,
    kDebrisAge = 0x0D,
    kDebrisArcTimer = 0x0E,
};

// Fields of the sprite record that these routines use.
enum SpriteField : uint32_t {
    kStatus = 0x00,
    kY = 0x02,
    kX = 0x04,
    kPartNumber = 0x1E,
    kDirection = 0x2D,
    kWavePhase = 0x2E,
    kTurnCount = 0x08,
    kVerticalRunDown = 0x2E,
    kHorizontalRunDown = 0x2F,
    kHorizontalSpeed = 0x30,
    kVerticalSpeed = 0x31,
    kHealth = 0x14,
    kGfxSlot = 0x1F,
    kPaletteRow = 0x20,
    kPose = 0x24,
    kStunTimer = 0x2C,
    kFreezeTimer = 0x32,
    kPaletteOffset = 0x35,
};

inline constexpr uint32_t kStatusXFlip = 0x0040;

} // namespace sprite_paths

void gf_SpriteUtilMoveEyeCoreQBeam();
void gf_SpriteUtilMoveEyeCoreQBeamPart();
void gf_SpriteUtilMoveEyeCoreQWaveBeamPart();
void gf_SpriteUtilMoveBeamCoreQ();
void gf_SpriteUtilMoveBeamCoreQ_Unused();
void gf_SpriteUtilMoveSpriteTowardsTarget();
void gf_SpriteUtilMoveSpriteTowardsTargetCountingTurnsWithSound();
void gf_SpriteUtilMoveSpriteTowardsTargetCountingTurns();
void gf_SpriteUtilMoveDovaroFireball();
// Other names of the two counting forms (the same routines, registered under the names above).
void gf_SpriteUtilMoveSpriteTowardsTargetCountTurns();
void gf_SpriteUtilMoveSpriteTowardsTargetCountTurnsWithSound();
void gf_SpriteUtilUpdateStunTimer();
void gf_SpriteDebrisInit();
void gf_SpriteDebrisUpdateAll();
void gf_SpriteDebrisUpdateCurrent();
void gf_SpriteDebrisDrawAll();
void gf_SpriteDebrisDraw();

// The registration array of this subsystem.
std::span<const GuestRoutine> sprite_paths_routines();

} // namespace tovaquarn::game
