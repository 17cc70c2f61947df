// The registration array of the projectile hit subsystem.
#include <array>

#include "game/projectile_hits/projectile_hits.h"

namespace tovaquarn::game {

using namespace projectile_hits;

namespace {

constexpr auto kHitPassResume = resume_addresses(kResumeHitPassList);
constexpr auto kIceMissileResume = resume_addresses(kResumeIceMissileList);
constexpr auto kFlakeResume = resume_addresses(kResumeFlakeList);
constexpr auto kIceBeamResume = resume_addresses(kResumeIceBeamList);
constexpr auto kDebrisResume = resume_addresses(kResumeDebrisList);
constexpr auto kDebrisPiercingResume = resume_addresses(kResumeDebrisPiercingList);
constexpr auto kPowerBombHitResume = resume_addresses(kResumePowerBombHitList);
constexpr auto kContactResume = resume_addresses(kResumeContactList);
constexpr auto kVortexResume = resume_addresses(kResumeVortexList);

constexpr std::array kRoutines = {
    GuestRoutine{kCheckHittingSprite, 1, gf_ProjectileCheckHittingSprite, "gf_ProjectileCheckHittingSprite",
                 kHitPassResume},
    GuestRoutine{kCheckSpriteCreateDebris, 1, gf_ProjectileCheckSpriteCreateDebris,
                 "gf_ProjectileCheckSpriteCreateDebris", {}},
    GuestRoutine{kGetSpriteWeakness, 1, gf_ProjectileGetSpriteWeakness, "gf_ProjectileGetSpriteWeakness", {}},
    GuestRoutine{kRandomSpriteDebris, 1, gf_ProjectileRandomSpriteDebris, "gf_ProjectileRandomSpriteDebris",
                 kDebrisResume},
    GuestRoutine{kRandomSpriteDebrisPiercing, 1, gf_ProjectileRandomSpriteDebrisPiercing,
                 "gf_ProjectileRandomSpriteDebrisPiercing", kDebrisPiercingResume},
    GuestRoutine{kSetIsftForPowerBomb, 1, gf_ProjectileSetIsftForPowerBomb, "gf_ProjectileSetIsftForPowerBomb",
                 {}},
    GuestRoutine{kPowerBombPullQParasite, 1, gf_ProjectilePowerBombPullQParasite,
                 "gf_ProjectilePowerBombPullQParasite", {}},
    GuestRoutine{kPowerBombHitSprite, 1, gf_ProjectilePowerBombHitSprite, "gf_ProjectilePowerBombHitSprite",
                 kPowerBombHitResume},
    GuestRoutine{kContactDamageHitSprite, 1, gf_ProjectileContactDamageHitSprite,
                 "gf_ProjectileContactDamageHitSprite", kContactResume},
    GuestRoutine{kDealDamage, 1, gf_ProjecileDealDamage, "gf_ProjecileDealDamage", {}},
    GuestRoutine{kPseudoVortexHitSprite, 1, gf_ProjectilePseudoVortexHitSprite,
                 "gf_ProjectilePseudoVortexHitSprite", kVortexResume},
    GuestRoutine{kIceMissileDealDamage, 1, gf_ProjectileIceMissileDealDamage,
                 "gf_ProjectileIceMissileDealDamage", kIceMissileResume},
    GuestRoutine{kDiffusionFlakeDealDamage, 1, gf_ProjectileDiffusionFlakeDealDamage,
                 "gf_ProjectileDiffusionFlakeDealDamage", kFlakeResume},
    GuestRoutine{kIceBeamDealDamage, 1, gf_ProjectileIceBeamDealDamage, "gf_ProjectileIceBeamDealDamage",
                 kIceBeamResume},
    GuestRoutine{kSetIsftForSolid, 1, gf_ProjectileSetIsftForSolid, "gf_ProjectileSetIsftForSolid", {}},
};

} // namespace

std::span<const GuestRoutine> projectile_hits_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
