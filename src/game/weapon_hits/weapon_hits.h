// The per-weapon hit routines of the player's shots (beams, piercing beams, the charge flare,
// missiles, diffusion missiles and flakes, bombs), the stun of sprites in the parasite poses and the
// damage routine of the swallowing boss, as host functions of guest routines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace weapon_hits {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kNormalBeamHit = 0x08083BAC;
inline constexpr uint32_t kChargedNormalBeamHit = 0x08083C70;
inline constexpr uint32_t kChargeBeamHit = 0x08083D34;
inline constexpr uint32_t kChargedChargeBeamHit = 0x08083E14;
inline constexpr uint32_t kWideBeamHit = 0x08083EF4;
inline constexpr uint32_t kChargedWideBeamHit = 0x08083FB8;
inline constexpr uint32_t kPlasmaBeamHit = 0x0808407C;
inline constexpr uint32_t kChargedPlasmaBeamHit = 0x0808415C;
inline constexpr uint32_t kWaveBeamHit = 0x0808423C;
inline constexpr uint32_t kChargedWaveBeamHit = 0x080843A0;
inline constexpr uint32_t kFlareHit = 0x08084534;
inline constexpr uint32_t kDeflectMissile = 0x08084660;
inline constexpr uint32_t kNormalMissileHit = 0x080846C4;
inline constexpr uint32_t kSuperMissileHit = 0x0808479C;
inline constexpr uint32_t kIceMissileHit = 0x0808486C;
inline constexpr uint32_t kDiffusionMissileHit = 0x08084984;
inline constexpr uint32_t kDiffusionFlakeHit = 0x08084B60;
inline constexpr uint32_t kBombHit = 0x08084C30;
inline constexpr uint32_t kBeamOrBombStun = 0x08084CAC;
inline constexpr uint32_t kChargeBeamStun = 0x08084CC8;
inline constexpr uint32_t kMissileStun = 0x08084CE4;
inline constexpr uint32_t kDealDamageToZodada = 0x08084D00;

// --- Guest entries of other subsystems that these routines call (beside those of the hit layer's
// header: the sound, the particle spawn and the damage, flash, lookup and debris routines) ---
inline constexpr uint32_t kScProjectileInitSecondary = 0x0808125C;

// --- Literal words ---
// The deflected-missile animation.
inline constexpr uint32_t kDeflectAnimationWord = 0x080846AC;

// --- Guest variables at fixed addresses (no literal word names them) ---
inline constexpr uint32_t kCurrentSprite = 0x030006BC;

// Projectile record fields beyond the hit pass's.
enum ShotField : uint32_t {
    kShotAnimation = 4,
    kShotFrame = 12,
    kShotFrameCounter = 14,
    kShotByte16 = 16,
    kShotStage = 18,
    kShotWork = 30,
    kShotOwner = 31,
};

// Resume labels 1..N at `entry + first + step * i`: chosen return addresses inside a routine whose
// code layout is not pinned, clear of the literal words that its Part names (they lie near its end).
template <size_t N>
constexpr std::array<ResumeLabel, N> resume_run(uint32_t entry, uint32_t first = 0x0C, uint32_t step = 0x08) {
    std::array<ResumeLabel, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = {entry + first + step * static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)};
    return out;
}
template <size_t N> constexpr std::array<uint32_t, N> run_addresses(const std::array<ResumeLabel, N>& list) {
    std::array<uint32_t, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = list[i].address;
    return out;
}

// Resume lists, one per routine (labels in the order of each routine's calls, see its file).
inline constexpr size_t kBeamLabels = 7, kPiercingLabels = 8, kFlareLabels = 9, kMissileLabels = 11,
                        kDiffusionLabels = 16, kFlakeLabels = 6, kBombLabels = 6;
inline constexpr auto kResumeNormalBeam = resume_run<kBeamLabels>(kNormalBeamHit);
inline constexpr auto kResumeChargedNormalBeam = resume_run<kBeamLabels>(kChargedNormalBeamHit);
inline constexpr auto kResumeChargeBeam = resume_run<kBeamLabels>(kChargeBeamHit);
inline constexpr auto kResumeChargedChargeBeam = resume_run<kBeamLabels>(kChargedChargeBeamHit);
inline constexpr auto kResumeWideBeam = resume_run<kBeamLabels>(kWideBeamHit);
inline constexpr auto kResumeChargedWideBeam = resume_run<kBeamLabels>(kChargedWideBeamHit);
inline constexpr auto kResumePlasmaBeam = resume_run<kPiercingLabels>(kPlasmaBeamHit);
inline constexpr auto kResumeChargedPlasmaBeam = resume_run<kPiercingLabels>(kChargedPlasmaBeamHit);
inline constexpr auto kResumeWaveBeam = resume_run<kPiercingLabels>(kWaveBeamHit);
inline constexpr auto kResumeChargedWaveBeam = resume_run<kPiercingLabels>(kChargedWaveBeamHit);
inline constexpr auto kResumeFlare = resume_run<kFlareLabels>(kFlareHit);
inline constexpr auto kResumeNormalMissile = resume_run<kMissileLabels>(kNormalMissileHit);
inline constexpr auto kResumeSuperMissile = resume_run<kMissileLabels>(kSuperMissileHit);
inline constexpr auto kResumeIceMissile = resume_run<kMissileLabels>(kIceMissileHit);
inline constexpr auto kResumeDiffusionMissile = resume_run<kDiffusionLabels>(kDiffusionMissileHit);
inline constexpr auto kResumeDiffusionFlake = resume_run<kFlakeLabels>(kDiffusionFlakeHit);
inline constexpr auto kResumeBomb = resume_run<kBombLabels>(kBombHit, 0x0C, 0x06);

} // namespace weapon_hits

// --- Host functions ---
void gf_ProjectileNormalBeamHitSprite();
void gf_ProjectileChargedNormalBeamHitSprite();
void gf_ProjectileChargeBeamHitSprite();
void gf_ProjectileChargedChargeBeamHitSprite();
void gf_ProjectileWideBeamHitSprite();
void gf_ProjectileChargedWideBeamHitSprite();
void gf_ProjectilePlasmaBeamHitSprite();
void gf_ProjectileChargedPlasmaBeamHitSprite();
void gf_ProjectileWaveBeamHitSprite();
void gf_ProjectileChargedWaveBeamHitSprite();
void gf_ProjectileFlareHitSprite();
void gf_ProjectileDeflectMissile();
void gf_ProjectileNormalMissileHitSprite();
void gf_ProjectileSuperMissileHitSprite();
void gf_ProjectileIceMissileHitSprite();
void gf_ProjectileDiffusionMissileHitSprite();
void gf_ProjectileDiffusionFlakeHitSprite();
void gf_ProjectileBombHitSprite();
void gf_ProjectileBeamOrBombHitQParasite();
void gf_ProjectileChargeBeamHitQParasite();
void gf_ProjectileMissileHitQParasite();
void gf_ProjectileDealDamageToZodada();

// The registration array of this subsystem.
std::span<const GuestRoutine> weapon_hits_routines();

} // namespace tovaquarn::game
