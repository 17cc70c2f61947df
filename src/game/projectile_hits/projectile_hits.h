// Projectile hit detection and damage: the per-frame hit pass (power-bomb blast, the player's damaging
// contact and every colliding projectile against the sprites), the weakness and debris lookups, the
// hit flashes, the damage and freezing routines, the hit debris and the power-bomb hits, as host
// functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace projectile_hits {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kCheckHittingSprite = 0x08082888;
inline constexpr uint32_t kCheckSpriteCreateDebris = 0x08082FEC;
inline constexpr uint32_t kGetSpriteWeakness = 0x08083044;
inline constexpr uint32_t kRandomSpriteDebris = 0x08083090;
inline constexpr uint32_t kRandomSpriteDebrisPiercing = 0x080831C4;
inline constexpr uint32_t kSetIsftForPowerBomb = 0x080832BC;
inline constexpr uint32_t kPowerBombPullQParasite = 0x080832EC;
inline constexpr uint32_t kPowerBombHitSprite = 0x08083370;
inline constexpr uint32_t kContactDamageHitSprite = 0x08083474;
inline constexpr uint32_t kDealDamage = 0x080835F8;
inline constexpr uint32_t kPseudoVortexHitSprite = 0x080836C4;
inline constexpr uint32_t kIceMissileDealDamage = 0x08083788;
inline constexpr uint32_t kDiffusionFlakeDealDamage = 0x080838F0;
inline constexpr uint32_t kIceBeamDealDamage = 0x08083A4C;
inline constexpr uint32_t kSetIsftForSolid = 0x08083B78;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kScSoundPlay = 0x0800270C;
inline constexpr uint32_t kScSoundPlayNotAlreadyPlaying = 0x08002854;
inline constexpr uint32_t kScTakeDamageFromSprite = 0x0800FE18;
inline constexpr uint32_t kScCheckObjectsTouching = 0x080101D0;
inline constexpr uint32_t kScCheckRavikDamagingPose = 0x080126F8;
inline constexpr uint32_t kScCheckRavikPseudoVortex = 0x0801271C;
inline constexpr uint32_t kScSpriteDebrisInit = 0x08014250;
inline constexpr uint32_t kScParticleSpawn = 0x080730E4;
// The per-weapon hit routines and the parasite-pose stun routines.
inline constexpr uint32_t kScNormalBeamHit = 0x08083BAC;
inline constexpr uint32_t kScChargedNormalBeamHit = 0x08083C70;
inline constexpr uint32_t kScChargeBeamHit = 0x08083D34;
inline constexpr uint32_t kScChargedChargeBeamHit = 0x08083E14;
inline constexpr uint32_t kScWideBeamHit = 0x08083EF4;
inline constexpr uint32_t kScChargedWideBeamHit = 0x08083FB8;
inline constexpr uint32_t kScPlasmaBeamHit = 0x0808407C;
inline constexpr uint32_t kScChargedPlasmaBeamHit = 0x0808415C;
inline constexpr uint32_t kScWaveBeamHit = 0x0808423C;
inline constexpr uint32_t kScChargedWaveBeamHit = 0x080843A0;
inline constexpr uint32_t kScFlareHit = 0x08084534;
inline constexpr uint32_t kScNormalMissileHit = 0x080846C4;
inline constexpr uint32_t kScSuperMissileHit = 0x0808479C;
inline constexpr uint32_t kScIceMissileHit = 0x0808486C;
inline constexpr uint32_t kScDiffusionMissileHit = 0x08084984;
inline constexpr uint32_t kScDiffusionFlakeHit = 0x08084B60;
inline constexpr uint32_t kScBombHit = 0x08084C30;
inline constexpr uint32_t kScBeamOrBombStun = 0x08084CAC;
inline constexpr uint32_t kScChargeBeamStun = 0x08084CC8;
inline constexpr uint32_t kScMissileStun = 0x08084CE4;

// --- Guest variables reached at fixed addresses (where no cartridge word names them) ---
inline constexpr uint32_t kCurrentPowerBomb = 0x03000110;
inline constexpr uint32_t kSpriteData = 0x03000140;
inline constexpr uint32_t kSpriteRandomNumber = 0x030007F0;
inline constexpr uint32_t kProjectileData = 0x03000960;
inline constexpr uint32_t kRavikData = 0x03001244;
inline constexpr uint32_t kEquipment = 0x03001310;

// --- Records ---
inline constexpr uint32_t kSpriteSlots = 24, kSpriteRecordSize = 56;
inline constexpr uint32_t kProjectileSlots = 16, kProjectileRecordSize = 32;
enum SpriteField : uint32_t {
    kStatus = 0x00,
    kY = 0x02,
    kX = 0x04,
    kHitboxTop = 0x0A,
    kHitboxBottom = 0x0C,
    kHitboxLeft = 0x0E,
    kHitboxRight = 0x10,
    kHealth = 0x14,
    kSpriteId = 0x1D,
    kGfxSlot = 0x1F,
    kPaletteRow = 0x20,
    kDrawOrder = 0x22,
    kPose = 0x24,
    kIgnoreContact = 0x26,
    kRoomEntryByte = 0x2A,
    kStunTimer = 0x2C,
    kFreezeTimer = 0x32,
    kStandingOn = 0x33,
    kProperties = 0x34,
    kPaletteOffset = 0x35,
};
enum ProjectileField : uint32_t {
    kProjStatus = 0,
    kProjY = 8,
    kProjX = 10,
    kProjType = 15,
    kProjHitboxTop = 22,
    kProjHitboxBottom = 24,
    kProjHitboxLeft = 26,
    kProjHitboxRight = 28,
};
enum RavikField : uint32_t {
    kRavikPose = 1,
    kRavikCharge = 12,
    kRavikDirection = 18,
    kRavikX = 22,
    kRavikY = 24,
    kRavikStandingState = 32,
    kRavikHitboxLeft = 36,
    kRavikHitboxTop = 38,
    kRavikHitboxRight = 40,
    kRavikHitboxBottom = 42,
};
enum EquipmentField : uint32_t { kBeamBits = 10, kWeaponBits = 11 };
enum PowerBombField : uint32_t {
    kBombState = 0,
    kBombX = 4,
    kBombY = 6,
    kBombLeft = 8,
    kBombRight = 10,
    kBombTop = 12,
    kBombBottom = 14,
};

// Sprite property bits.
inline constexpr uint32_t kPropSolid = 0x08, kPropKilled = 0x10, kPropImmune = 0x40, kPropSecondary = 0x80;
// The highest pose that is not a parasite pose, and the first pose of dying into a parasite.
inline constexpr uint32_t kLastOrdinaryPose = 90, kDyingIntoParasitePose = 0x57;
// The stun written to a sprite in a parasite pose; the freeze time; the freezing sound.
inline constexpr uint32_t kParasiteStun = 120, kFreezeTime = 240, kFreezeSound = 0x146;

// --- Resume points: the return addresses of calls whose callee may unwind. The routines' code
// layout is not pinned, so each is an address chosen inside its calling routine, clear of the
// routine's known literal words, and handled by the routine's entry switch. ---

// The hit pass: the power-bomb phase (labels 1-5), the player-contact phase (6-10) and the
// projectile phase (11-15).
enum HitPassLabel : uint32_t {
    kPbAfterTouchOrdinary = 1,
    kPbAfterHit,
    kPbAfterTouchParasite,
    kPbAfterMark,
    kPbAfterPull,
    kCtAfterDamagingPose,
    kCtAfterPseudoVortex,
    kCtAfterTouch,
    kCtAfterContactHit,
    kCtAfterVortexHit,
    kPjAfterTouch,
    kPjAfterHit,
    kPjAfterFlare,
    kPjAfterBomb,
    kPjAfterStun,
};
inline constexpr ResumeLabel kResumeHitPassList[] = {
    {0x080828F0, kPbAfterTouchOrdinary}, {0x080828F8, kPbAfterHit},         {0x08082930, kPbAfterTouchParasite},
    {0x08082938, kPbAfterMark},          {0x08082940, kPbAfterPull},        {0x08082A04, kCtAfterDamagingPose},
    {0x08082A10, kCtAfterPseudoVortex},  {0x08082A80, kCtAfterTouch},       {0x08082AB0, kCtAfterContactHit},
    {0x08082AC0, kCtAfterVortexHit},     {0x08082BC0, kPjAfterTouch},       {0x08082CA0, kPjAfterHit},
    {0x08082CB0, kPjAfterFlare},         {0x08082CC0, kPjAfterBomb},        {0x08082CD0, kPjAfterStun},
};
inline constexpr ResumeLabel kResumeIceMissileList[] = {{0x08083798, 1}, {0x080838E0, 2}};
inline constexpr ResumeLabel kResumeFlakeList[] = {{0x08083900, 1}, {0x08083A40, 2}};
inline constexpr ResumeLabel kResumeIceBeamList[] = {{0x08083A5C, 1}, {0x08083B60, 2}};
// Debris: after the first, second and third piece, then after the sound.
inline constexpr ResumeLabel kResumeDebrisList[] = {
    {0x080830E0, 1}, {0x080830F0, 2}, {0x08083100, 3}, {0x080831B8, 4}};
inline constexpr ResumeLabel kResumeDebrisPiercingList[] = {
    {0x08083210, 1}, {0x08083220, 2}, {0x08083230, 3}, {0x080832B0, 4}};
inline constexpr ResumeLabel kResumePowerBombHitList[] = {{0x08083384, 1}, {0x08083390, 2}};
enum ContactLabel : uint32_t {
    kContactAfterWeakness = 1,
    kContactAfterDebrisCheck,
    kContactAfterParticle,
    kContactAfterDamage,
    kContactAfterPlayerHurt,
};
inline constexpr ResumeLabel kResumeContactList[] = {{0x08083490, kContactAfterWeakness},
                                                     {0x080834F0, kContactAfterDebrisCheck},
                                                     {0x08083500, kContactAfterParticle},
                                                     {0x08083520, kContactAfterDamage},
                                                     {0x08083550, kContactAfterPlayerHurt}};
enum VortexLabel : uint32_t {
    kVortexAfterWeakness = 1,
    kVortexAfterDamage,
    kVortexAfterDebrisCheck,
    kVortexAfterParticle,
};
inline constexpr ResumeLabel kResumeVortexList[] = {{0x080836D8, kVortexAfterWeakness},
                                                    {0x08083720, kVortexAfterDamage},
                                                    {0x08083730, kVortexAfterDebrisCheck},
                                                    {0x08083740, kVortexAfterParticle}};

} // namespace projectile_hits

// --- Host functions ---
void gf_ProjectileCheckHittingSprite();
void gf_ProjectileCheckSpriteCreateDebris();
void gf_ProjectileGetSpriteWeakness();
void gf_ProjectileRandomSpriteDebris();
void gf_ProjectileRandomSpriteDebrisPiercing();
void gf_ProjectileSetIsftForPowerBomb();
void gf_ProjectilePowerBombPullQParasite();
void gf_ProjectilePowerBombHitSprite();
void gf_ProjectileContactDamageHitSprite();
void gf_ProjecileDealDamage();
void gf_ProjectilePseudoVortexHitSprite();
void gf_ProjectileIceMissileDealDamage();
void gf_ProjectileDiffusionFlakeDealDamage();
void gf_ProjectileIceBeamDealDamage();
void gf_ProjectileSetIsftForSolid();

// The registration array of this subsystem.
std::span<const GuestRoutine> projectile_hits_routines();

} // namespace tovaquarn::game
