// The registration array of the per-weapon hit subsystem.
#include <array>

#include "game/weapon_hits/weapon_hits.h"

namespace tovaquarn::game {

using namespace weapon_hits;

namespace {

constexpr auto kNormalBeamResume = run_addresses(kResumeNormalBeam);
constexpr auto kChargedNormalBeamResume = run_addresses(kResumeChargedNormalBeam);
constexpr auto kChargeBeamResume = run_addresses(kResumeChargeBeam);
constexpr auto kChargedChargeBeamResume = run_addresses(kResumeChargedChargeBeam);
constexpr auto kWideBeamResume = run_addresses(kResumeWideBeam);
constexpr auto kChargedWideBeamResume = run_addresses(kResumeChargedWideBeam);
constexpr auto kPlasmaBeamResume = run_addresses(kResumePlasmaBeam);
constexpr auto kChargedPlasmaBeamResume = run_addresses(kResumeChargedPlasmaBeam);
constexpr auto kWaveBeamResume = run_addresses(kResumeWaveBeam);
constexpr auto kChargedWaveBeamResume = run_addresses(kResumeChargedWaveBeam);
constexpr auto kFlareResume = run_addresses(kResumeFlare);
constexpr auto kNormalMissileResume = run_addresses(kResumeNormalMissile);
constexpr auto kSuperMissileResume = run_addresses(kResumeSuperMissile);
constexpr auto kIceMissileResume = run_addresses(kResumeIceMissile);
constexpr auto kDiffusionMissileResume = run_addresses(kResumeDiffusionMissile);
constexpr auto kDiffusionFlakeResume = run_addresses(kResumeDiffusionFlake);
constexpr auto kBombResume = run_addresses(kResumeBomb);

#define TQ_ROUTINE(entry, fn, resume)                                                                        \
    GuestRoutine {                                                                                           \
        entry, 1, fn, #fn, resume                                                                            \
    }

constexpr std::array kRoutines = {
    TQ_ROUTINE(kNormalBeamHit, gf_ProjectileNormalBeamHitSprite, kNormalBeamResume),
    TQ_ROUTINE(kChargedNormalBeamHit, gf_ProjectileChargedNormalBeamHitSprite, kChargedNormalBeamResume),
    TQ_ROUTINE(kChargeBeamHit, gf_ProjectileChargeBeamHitSprite, kChargeBeamResume),
    TQ_ROUTINE(kChargedChargeBeamHit, gf_ProjectileChargedChargeBeamHitSprite, kChargedChargeBeamResume),
    TQ_ROUTINE(kWideBeamHit, gf_ProjectileWideBeamHitSprite, kWideBeamResume),
    TQ_ROUTINE(kChargedWideBeamHit, gf_ProjectileChargedWideBeamHitSprite, kChargedWideBeamResume),
    TQ_ROUTINE(kPlasmaBeamHit, gf_ProjectilePlasmaBeamHitSprite, kPlasmaBeamResume),
    TQ_ROUTINE(kChargedPlasmaBeamHit, gf_ProjectileChargedPlasmaBeamHitSprite, kChargedPlasmaBeamResume),
    TQ_ROUTINE(kWaveBeamHit, gf_ProjectileWaveBeamHitSprite, kWaveBeamResume),
    TQ_ROUTINE(kChargedWaveBeamHit, gf_ProjectileChargedWaveBeamHitSprite, kChargedWaveBeamResume),
    TQ_ROUTINE(kFlareHit, gf_ProjectileFlareHitSprite, kFlareResume),
    TQ_ROUTINE(kDeflectMissile, gf_ProjectileDeflectMissile, {}),
    TQ_ROUTINE(kNormalMissileHit, gf_ProjectileNormalMissileHitSprite, kNormalMissileResume),
    TQ_ROUTINE(kSuperMissileHit, gf_ProjectileSuperMissileHitSprite, kSuperMissileResume),
    TQ_ROUTINE(kIceMissileHit, gf_ProjectileIceMissileHitSprite, kIceMissileResume),
    TQ_ROUTINE(kDiffusionMissileHit, gf_ProjectileDiffusionMissileHitSprite, kDiffusionMissileResume),
    TQ_ROUTINE(kDiffusionFlakeHit, gf_ProjectileDiffusionFlakeHitSprite, kDiffusionFlakeResume),
    TQ_ROUTINE(kBombHit, gf_ProjectileBombHitSprite, kBombResume),
    TQ_ROUTINE(kBeamOrBombStun, gf_ProjectileBeamOrBombHitQParasite, {}),
    TQ_ROUTINE(kChargeBeamStun, gf_ProjectileChargeBeamHitQParasite, {}),
    TQ_ROUTINE(kMissileStun, gf_ProjectileMissileHitQParasite, {}),
    TQ_ROUTINE(kDealDamageToZodada, gf_ProjectileDealDamageToZodada, {}),
};

#undef TQ_ROUTINE

} // namespace

std::span<const GuestRoutine> weapon_hits_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
