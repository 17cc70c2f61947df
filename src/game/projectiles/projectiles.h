// The player's projectiles: the 16-slot table with counting and spawning, the per-frame update
// (arm-cannon position, charge particles, shot requests, per-type routines, animation and the
// on-screen test), the two draw passes, the graphics loaded at room load and the movement and
// solid-block services of the per-type routines, as host functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace projectiles {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kProjectileCount = 0x0808116C;
inline constexpr uint32_t kProjectileInit = 0x080811BC;
inline constexpr uint32_t kProjectileInitSecondary = 0x0808125C;
inline constexpr uint32_t kProjectileUpdateAll = 0x080812F0;
inline constexpr uint32_t kProjectileUpdateAnimation = 0x08081964;
inline constexpr uint32_t kProjectileDrawAllFalse = 0x080819A0;
inline constexpr uint32_t kProjectileDrawAllTrue = 0x080819EC;
inline constexpr uint32_t kProjectileDraw = 0x08081A38;
inline constexpr uint32_t kProjectileCheckOnScreen = 0x08081BF8;
inline constexpr uint32_t kProjectileLoadBeamGraphics = 0x08081E5C;
inline constexpr uint32_t kProjectileLoadMissileGraphics = 0x08082010;
inline constexpr uint32_t kProjectileCallLoadGraphicsAndClearProjectiles = 0x080820EC;
inline constexpr uint32_t kProjectileMove = 0x08082120;
inline constexpr uint32_t kProjectileCheckHittingSolid = 0x080821EC;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kPrjRavikCheckUpdateArmCannonOffset = 0x08005108;
inline constexpr uint32_t kPrjParticleSpawn = 0x080730E4;
inline constexpr uint32_t kPrjProjectileCheckHittingSprite = 0x08082888;
inline constexpr uint32_t kPrjCallViaR0 = 0x080A342C;
inline constexpr uint32_t kPrjClipdataProcess = 0x08068BC0;

// --- Guest variables reached at their own addresses (no cartridge word is given for them) ---
inline constexpr uint32_t kProjectileData = 0x03000960;    // 16 records of 32 bytes
inline constexpr uint32_t kCurrentProjectile = 0x03000B60; // the working copy
inline constexpr uint32_t kArmCannonY = 0x03000B80, kArmCannonX = 0x03000B82;
inline constexpr uint32_t kSubGameMode1 = 0x03000BE0;
inline constexpr uint32_t kRavikData = 0x03001244;
inline constexpr uint32_t kRavikGraphicsInfo = 0x0300129C;
inline constexpr uint32_t kEquipment = 0x03001310;
inline constexpr uint32_t kParticleEffects = 0x030007F8; // 16 records of 12 bytes
inline constexpr uint32_t kCurrentClipdataAffectingAction = 0x03000053;

inline constexpr uint32_t kSlotCount = 16, kRecordSize = 32, kParticleCount = 16, kParticleSize = 12;

// Fields of a projectile record.
inline constexpr uint32_t kPrjStatus = 0, kPrjAnimation = 4, kPrjY = 8, kPrjX = 10, kPrjFrame = 12,
                          kPrjFrameTimer = 14, kPrjType = 15, kPrjDirection = 16, kPrjPaletteOffset = 17,
                          kPrjStage = 18, kPrjPart = 19, kPrjDrawDistanceY = 20, kPrjDrawDistanceX = 21,
                          kPrjTimer = 30, kPrjOwnerSlot = 31;
// Status bits.
inline constexpr uint32_t kStatusExists = 0x01, kStatusOnScreen = 0x02, kStatusHidden = 0x04,
                          kStatusFront = 0x08, kStatusCollides = 0x10, kStatusYFlip = 0x20,
                          kStatusXFlip = 0x40, kStatusLate = 0x80;

// Fields of the player's record and of the equipment.
inline constexpr uint32_t kRavikAim = 7, kRavikRequest = 9, kRavikCooldown = 10, kRavikCharge = 12,
                          kRavikDirection = 18, kRavikX = 22, kRavikY = 24, kRavikVelocityX = 26;
inline constexpr uint32_t kArmCannonXOffset = 34, kArmCannonYOffset = 36;
inline constexpr uint32_t kEquipmentBeams = 10, kEquipmentMissiles = 11;
inline constexpr uint32_t kMissileChargeField = 19;

// --- Cartridge words ---
// The per-frame update: the missile-charge record, the per-type routine table, the missile case's
// charge record (read and write words) and the power-bomb gate.
inline constexpr uint32_t kUpdateMissileChargeWord = 0x080813D4;
inline constexpr uint32_t kTypeRoutineTableWord = 0x0808195C;
inline constexpr uint32_t kMissileChargeReadWord = 0x080815F8, kMissileChargeWriteWord = 0x08081630;
inline constexpr uint32_t kPowerBombGateWord = 0x08081738;
// The draw passes: the sub-mode, the table and the working copy, one set per pass.
inline constexpr uint32_t kDrawFalseWords = 0x080819E0, kDrawTrueWords = 0x08081A2C;
// The drawer: next slot, working copy, object buffer, camera y and x, priority record, the X-field
// mask M and the kept-bits mask K of attribute 1, the width and height tables.
inline constexpr uint32_t kDrawNextSlotWord = 0x08081BD0, kDrawCurrentWord = 0x08081BD4,
                          kDrawOamWord = 0x08081BD8, kDrawCameraYWord = 0x08081BDC,
                          kDrawCameraXWord = 0x08081BE0, kDrawPriorityWord = 0x08081BE4,
                          kDrawXMaskWord = 0x08081BE8, kDrawKeepMaskWord = 0x08081BEC,
                          kDrawWidthTableWord = 0x08081BF0, kDrawHeightTableWord = 0x08081BF4;
// The on-screen test's camera words.
inline constexpr uint32_t kOnScreenCameraYWord = 0x08081C90, kOnScreenCameraXWord = 0x08081C94;
// Graphics loading: the equipment words, the palette destination and control, the missile bottom
// destination, the keep flag and the table.
inline constexpr uint32_t kBeamEquipmentWord = 0x08081E8C, kBeamPaletteDestinationWord = 0x08082008,
                          kBeamPaletteControlWord = 0x0808200C;
inline constexpr uint32_t kMissileEquipmentWord = 0x08082034, kMissileBottomDestinationWord = 0x080820E8;
inline constexpr uint32_t kKeepFlagWord = 0x08082118, kClearTableWord = 0x0808211C;
// One beam's row of words: register block, top source, top destination, control, bottom source,
// bottom destination, palette source (seven consecutive words), in the order ice, wave, plasma,
// wide, charge, normal.
inline constexpr uint32_t kBeamRowWords[] = {0x08081E90, 0x08081ED4, 0x08081F18,
                                             0x08081F5C, 0x08081FA0, 0x08081FEC};
// One missile kind's row: register block, top source, top destination, control, bottom source, in
// the order diffusion, ice, super, normal.
inline constexpr uint32_t kMissileRowWords[] = {0x08082038, 0x08082068, 0x08082098, 0x080820D4};

// --- Resume points. The layout of the calling routines is not pinned beyond their words, so each
// return address is chosen inside its routine, clear of its words, and handled by its entry. ---
enum UpdateLabel : uint32_t {
    kAtArmCannon = 1,
    kAtBeamParticle67,
    kAtBeamParticle68,
    kAtMissileParticle,
    kAtRequestCall,
    kAtHitPass,
    kAtTypeRoutine,
    kAtAnimation,
    kAtOnScreen,
};
inline constexpr ResumeLabel kResumeUpdateList[] = {
    {kProjectileUpdateAll + 0x0A, kAtArmCannon},      {kProjectileUpdateAll + 0x5C, kAtBeamParticle67},
    {kProjectileUpdateAll + 0x66, kAtBeamParticle68}, {kProjectileUpdateAll + 0xB0, kAtMissileParticle},
    {kProjectileUpdateAll + 0x1A0, kAtRequestCall},   {kProjectileUpdateAll + 0x460, kAtHitPass},
    {kProjectileUpdateAll + 0x4A0, kAtTypeRoutine},   {kProjectileUpdateAll + 0x4A8, kAtAnimation},
    {kProjectileUpdateAll + 0x4AC, kAtOnScreen},
};
inline constexpr auto kResumeUpdate = resume_addresses(kResumeUpdateList);
inline constexpr ResumeLabel kResumeDrawFalseList[] = {{kProjectileDrawAllFalse + 0x2E, 1}};
inline constexpr auto kResumeDrawFalse = resume_addresses(kResumeDrawFalseList);
inline constexpr ResumeLabel kResumeDrawTrueList[] = {{kProjectileDrawAllTrue + 0x2E, 1}};
inline constexpr auto kResumeDrawTrue = resume_addresses(kResumeDrawTrueList);
inline constexpr ResumeLabel kResumeLoadList[] = {{kProjectileCallLoadGraphicsAndClearProjectiles + 0x06, 1},
                                                  {kProjectileCallLoadGraphicsAndClearProjectiles + 0x0A, 2}};
inline constexpr auto kResumeLoad = resume_addresses(kResumeLoadList);
inline constexpr ResumeLabel kResumeSolidList[] = {{kProjectileCheckHittingSolid + 0x1C, 1}};
inline constexpr auto kResumeSolid = resume_addresses(kResumeSolidList);

} // namespace projectiles

// --- Host functions ---
void gf_ProjectileCount();
void gf_ProjectileInit();
void gf_ProjectileInitSecondary();
void gf_ProjectileUpdateAll();
void gf_ProjectileUpdateAnimation();
void gf_ProjectileCheckOnScreen();
void gf_ProjectileDrawAll_False();
void gf_ProjectileDrawAll_True();
void gf_ProjectileDraw();
void gf_ProjectileLoadBeamGraphics();
void gf_ProjectileLoadMissileGraphics();
void gf_ProjectileCallLoadGraphicsAndClearProjectiles();
void gf_ProjectileMove();
void gf_ProjectileCheckHittingSolid();

// The registration array of the projectile core.
std::span<const GuestRoutine> projectiles_routines();

} // namespace tovaquarn::game
