// The per-frame projectile update: the arm-cannon position, the charge particles, the shot
// request, the hit pass, then each live slot's type routine, animation step and on-screen test on
// the working copy.
#include "game/common/guest_routine.h"
#include "game/projectiles/projectiles.h"
#include "game/projectiles/requests.h"

namespace tovaquarn::game {

using namespace projectiles;

namespace {

constexpr uint32_t kPlay = 2;
constexpr uint32_t kChargeParticleAt = 16;
constexpr uint32_t kBeamCharge1 = 67, kBeamCharge2 = 68, kMissileCharge = 69;

uint32_t resume_address(UpdateLabel label) {
    return kResumeUpdateList[label - 1].address;
}

// True when a live particle with effect `effect` exists (the search stops at the first).
bool particle_live(uint32_t effect) {
    for (uint32_t i = 0; i < kParticleCount; ++i) {
        const uint32_t particle = kParticleEffects + kParticleSize * i;
        cost(4);
        if ((load8(particle) & 0x01) && load8(particle + 2) == effect) return true;
    }
    return false;
}

void set_spawn_args(uint32_t effect) {
    reg(0) = load16(kArmCannonY);
    reg(1) = load16(kArmCannonX);
    reg(2) = effect;
    cost(3);
}

void copy_record(uint32_t destination, uint32_t source) {
    for (uint32_t offset = 0; offset < kRecordSize; offset += 4)
        store32(destination + offset, load32(source + offset));
    cost(4);
}

uint32_t slot_record(uint32_t slot) {
    return kProjectileData + kRecordSize * slot;
}

} // namespace

void gf_ProjectileUpdateAll() {
    switch (resume_case(kResumeUpdateList, routine_entry(kProjectileUpdateAll, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtArmCannon:
        goto after_arm_cannon;
    case kAtBeamParticle67:
        goto after_particle_67;
    case kAtBeamParticle68:
        goto after_beam_particles;
    case kAtMissileParticle:
        goto after_missile_particle;
    case kAtRequestCall:
        if (!projectiles::serve_request(true)) return;
        goto hit_pass;
    case kAtHitPass:
        goto after_hit_pass;
    case kAtTypeRoutine:
        goto after_type_routine;
    case kAtAnimation:
        goto after_animation;
    case kAtOnScreen:
        goto after_on_screen;
    default:
        resume_unknown(kProjectileUpdateAll);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    cost(3);
    if (static_cast<int16_t>(load16(kSubGameMode1)) != kPlay)
        return ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
    if (!call(kPrjRavikCheckUpdateArmCannonOffset, resume_address(kAtArmCannon))) return;
after_arm_cannon : {
    const uint32_t y = load16(kRavikData + kRavikY), x = load16(kRavikData + kRavikX);
    const uint32_t y_offset = load16(kRavikGraphicsInfo + kArmCannonYOffset);
    const uint32_t x_offset = load16(kRavikGraphicsInfo + kArmCannonXOffset);
    store16(kArmCannonY, ((y >> 2) + y_offset) << 2);
    store16(kArmCannonX, ((x >> 2) + x_offset) << 2);
    cost(10);
    if (load8(kRavikData + kRavikCharge) != kChargeParticleAt || particle_live(kBeamCharge1))
        goto beam_particles_done;
    set_spawn_args(kBeamCharge1);
    if (!call(kPrjParticleSpawn, resume_address(kAtBeamParticle67))) return;
}
after_particle_67:
    set_spawn_args(kBeamCharge2);
    if (!call(kPrjParticleSpawn, resume_address(kAtBeamParticle68))) return;
after_beam_particles:
beam_particles_done:
    cost(3);
    if (load8(pool_word(kUpdateMissileChargeWord) + kMissileChargeField) != kChargeParticleAt ||
        particle_live(kMissileCharge))
        goto after_missile_particle;
    set_spawn_args(kMissileCharge);
    if (!call(kPrjParticleSpawn, resume_address(kAtMissileParticle))) return;
after_missile_particle : {
    const uint32_t row = projectiles::request_row(load8(kRavikData + kRavikRequest));
    if (row != projectiles::kNoRow) {
        projectiles::begin_request(row);
        if (!projectiles::serve_request(false)) return;
    }
}
hit_pass:
    if (!call(kPrjProjectileCheckHittingSprite, resume_address(kAtHitPass))) return;
after_hit_pass:
    reg(4) = 0;
    cost(1);
    for (; reg(4) < kSlotCount; ++reg(4)) {
        cost(4);
        if ((load8(slot_record(reg(4)) + kPrjStatus) & kStatusExists) == 0) continue;
        copy_record(kCurrentProjectile, slot_record(reg(4)));
        {
            const uint32_t type = load8(kCurrentProjectile + kPrjType);
            reg(0) = table_word(pool_word(kTypeRoutineTableWord), type);
        }
        cost(3);
        if (!call(kPrjCallViaR0, resume_address(kAtTypeRoutine))) return;
    after_type_routine:
        if (!call(kProjectileUpdateAnimation, resume_address(kAtAnimation))) return;
    after_animation:
        if (!call(kProjectileCheckOnScreen, resume_address(kAtOnScreen))) return;
    after_on_screen:
        copy_record(slot_record(reg(4)), kCurrentProjectile);
    }
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace tovaquarn::game
