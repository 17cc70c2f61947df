// The story-event predicates with the guarded advance of the story-event counter, and the shared
// behaviour of the free-floating parasites (set-up and kind choice, turning of a killed enemy,
// steering, absorption, idle, moving, seeking, flying off, joining and vanishing), as host
// functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace parasites {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kEventCheckAdvance = 0x08060940;
inline constexpr uint32_t kCheckAnyQParasiteLeft = 0x08061004;
inline constexpr uint32_t kMoveTowardPosition = 0x080610D8;
inline constexpr uint32_t kFloatMovement = 0x0806135C;
inline constexpr uint32_t kAbsorb = 0x080615B8;
inline constexpr uint32_t kStartAbsorption = 0x08061674;
inline constexpr uint32_t kStartTurningIntoX = 0x080616C0;
inline constexpr uint32_t kUpdateTurningIntoX = 0x080616EC;
inline constexpr uint32_t kStartAppearing = 0x0806177C;
inline constexpr uint32_t kChooseKind = 0x080617C4;
inline constexpr uint32_t kSetUp = 0x08061938;
inline constexpr uint32_t kSetWaiting = 0x08061B38;
inline constexpr uint32_t kIdle = 0x08061B7C;
inline constexpr uint32_t kMoving = 0x08061CA4;
inline constexpr uint32_t kBeingAbsorbed = 0x08061D84;
inline constexpr uint32_t kSeekTarget = 0x08061DB0;
inline constexpr uint32_t kFlyingOff = 0x08062044;
inline constexpr uint32_t kStartJoining = 0x080620EC;
inline constexpr uint32_t kJoining = 0x0806212C;
inline constexpr uint32_t kStartVanishing = 0x0806224C;
inline constexpr uint32_t kVanishing = 0x08062288;
inline constexpr uint32_t kCountdownToPose = 0x080622D4;
inline constexpr uint32_t kMoveIntoPlayer = 0x080624BC;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kSoundPlay = 0x0800270C;
inline constexpr uint32_t kSoundPlayNotAlreadyPlaying = 0x08002854;
inline constexpr uint32_t kFaceRavikDirection = 0x0801156C;
inline constexpr uint32_t kRefillRavik = 0x080123C4;
inline constexpr uint32_t kCheckEnergyFullAndMissilesNotFull = 0x080124A0;
inline constexpr uint32_t kCheckMissilesFullAndEnergyNotFull = 0x080124D0;
inline constexpr uint32_t kCheckRavikMorphed = 0x08012620;
inline constexpr uint32_t kParticleSpawn = 0x080730E4;
inline constexpr uint32_t kEventSet = 0x08074890;

// --- Cartridge tables and bodies of the story-event routines ---
inline constexpr uint32_t kAdvanceCaseTable = 0x08060960;   // 108 words, events 2 to 109
inline constexpr uint32_t kAdvanceWritingBody = 0x08060B10; // check, then the event-2 byte
inline constexpr uint32_t kAdvancePlainBody = 0x08060B30;   // check only
inline constexpr uint32_t kAdvanceTail = 0x08060B3C;        // no check
inline constexpr uint32_t kAdvanceEvent2ByteWord = 0x08060B2C;
inline constexpr uint32_t kEscapeCaseTable = 0x08060F0C;    // 50 words, counter 59 to 108

// --- Guest variables reached at fixed addresses (the routines that use them name no word for them) ---
inline constexpr uint32_t kEventCounter = 0x03000B87;
inline constexpr uint32_t kSpriteData = 0x03000140;
inline constexpr uint32_t kCurrentSprite = 0x030006BC;
inline constexpr uint32_t kRavikData = 0x03001244;

inline constexpr uint32_t kSpriteSlots = 24;
inline constexpr uint32_t kSpriteRecordSize = 56;

// Sprite record fields as the parasite routines use them.
enum Field : uint32_t {
    kStatus = 0x00,
    kY = 0x02,
    kX = 0x04,
    kTimer = 0x06,      // countdowns; the host's y while joining
    kWork = 0x08,       // horizontal turn count; the host's x while joining
    kHitboxTop = 0x0A,
    kHitboxBottom = 0x0C,
    kHitboxLeft = 0x0E,
    kHitboxRight = 0x10,
    kScale = 0x12,      // scaling value; patience while joining
    kHealth = 0x14,
    kAnimationFrame = 0x16,
    kAnimation = 0x18,
    kAnimationCounter = 0x1C,
    kSpriteId = 0x1D,
    kPartNumber = 0x1E,
    kGfxSlot = 0x1F,
    kPaletteRow = 0x20,
    kPriority = 0x21,
    kDrawOrder = 0x22,
    kPose = 0x24,
    kKind = 0x25,
    kIgnoreContact = 0x26,
    kDrawDistanceTop = 0x27,
    kDrawDistanceBottom = 0x28,
    kDrawDistanceHorizontal = 0x29,
    kRoomEntryByte = 0x2A,
    kRotation = 0x2B,
    kStun = 0x2C,          // bit 7: the hold (power-bomb) mark
    kBrakeY = 0x2E,        // also the turning timer and the joining flicker cycle
    kBrakeX = 0x2F,        // also the host's slot while joining
    kSpeedX = 0x30,        // x hover index while idle
    kSpeedY = 0x31,        // y hover index while idle
    kFreezeTimer = 0x32,
    kProperties = 0x34,
    kPaletteOffset = 0x35,
    kNeeded = 0x36,        // on a host: parasites it still needs
};

inline constexpr uint32_t kStatusExists = 0x0001, kStatusOnScreen = 0x0002, kStatusNotDrawn = 0x0004,
                          kStatusMosaic = 0x0020, kStatusRotoscale = 0x0080, kStatusRight = 0x0200,
                          kStatusDown = 0x0400, kStatusTouched = 0x0800, kStatusParasite = 0x8000;
inline constexpr uint32_t kPropertyAbsorbX = 0x02, kPropertySecondary = 0x80;
inline constexpr uint32_t kHoldMark = 0x80;

// Poses of the parasite life.
enum Pose : uint32_t {
    kPoseTurningStart = 0x57,
    kPoseTurning = 0x58,
    kPoseReform = 0x59,
    kPoseReforming = 0x5A,
    kPoseParasiteSetUp = 0x5B,
    kPoseIdle = 0x5C,
    kPoseMoving = 0x5D,
    kPoseBeingAbsorbed = 0x5E,
    kPoseFlyingOff = 0x61,
    kPoseStartVanishing = 0x63,
    kPoseVanishing = 0x64,
    kPoseStartJoining = 0x65,
    kPoseJoining = 0x66,
};

inline constexpr uint32_t kFreeParasiteId = 56;

// Player record fields used here.
enum RavikField : uint32_t { kRavikPose = 0x01, kRavikX = 0x16, kRavikY = 0x18, kRavikHitboxTop = 0x26 };

// --- Words of the cartridge whose places the descriptions leave open (chosen after the routine's
// last instruction; declared in parasites_chosen_words()) ---
inline constexpr uint32_t kAppearMosaicValueWord = 0x080617B4;
inline constexpr uint32_t kAppearMosaicTableWord = 0x080617B8;
inline constexpr uint32_t kAppearMaskWord = 0x080617BC;
inline constexpr uint32_t kAppearHoverByteWord = 0x080617C0;
inline constexpr uint32_t kStartJoiningMaskWord = 0x08062128;

} // namespace parasites

// Story-event advance and predicates.
void gf_EventCheckAdvance();

// Parasite routines.
void gf_CheckAnyQParasiteLeft();
void gf_QParasiteMoveTowardPosition();
void gf_QParasiteFloatMovement();
void gf_QParasiteAbsorb();
void gf_QParasiteStartAbsorption();
void gf_SpriteStartTurningIntoX();
void gf_SpriteUpdateTurningIntoX();
void gf_QParasiteStartAppearing();
void gf_QParasiteChooseKind();
void gf_QParasiteSetUp();
void gf_QParasiteSetWaiting();
void gf_QParasiteIdle();
void gf_QParasiteMoving();
void gf_QParasiteBeingAbsorbed();
void gf_QParasiteSeekTarget();
void gf_QParasiteFlyingOff();
void gf_QParasiteStartJoiningTarget();
void gf_QParasiteJoiningTarget();
void gf_QParasiteStartVanishing();
void gf_QParasiteVanishing();
void gf_SpriteCountdownToPose();
void gf_QParasiteMoveIntoPlayer();

// The same guest routines under the names other texts of the game give them (each registered
// once, under the name above).
inline void gf_QParasiteSetIdle() { gf_QParasiteStartAppearing(); }
inline void gf_QParasiteStartMoving() { gf_QParasiteSetWaiting(); }
inline void gf_QParasiteDeparting() { gf_QParasiteFlyingOff(); }

// The registration array of this subsystem, and the words it chose in the cartridge.
std::span<const GuestRoutine> parasites_routines();
std::span<const ChosenWord> parasites_chosen_words();

} // namespace tovaquarn::game
