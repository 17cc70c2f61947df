// The registration array of the HUD, escape countdown and particle subsystem.
#include <array>

#include "game/hud/hud.h"

namespace tovaquarn::game {

using namespace hud;

namespace {

constexpr auto kHudDrawResume = resume_addresses(kResumeHudDrawList);
constexpr auto kUpdateGfxResume = resume_addresses(kResumeUpdateGfxList);
constexpr auto kEnergyResume = resume_addresses(kResumeEnergyList);
constexpr auto kMissilesResume = resume_addresses(kResumeMissilesList);
constexpr auto kPowerBombsResume = resume_addresses(kResumePowerBombsList);
constexpr auto kPlaySoundResume = resume_addresses(kResumePlaySoundList);
constexpr auto kReloadResume = resume_addresses(kResumeReloadList);
constexpr auto kStartResume = resume_addresses(kResumeStartList);
constexpr auto kSetDigitsResume = resume_addresses(kResumeSetDigitsList);
constexpr auto kEscapeUpdateResume = resume_addresses(kResumeEscapeUpdateList);
constexpr auto kResetResume = resume_addresses(kResumeResetList);
constexpr auto kProcessAllResume = resume_addresses(kResumeProcessAllList);

constexpr GuestRoutine routine(uint32_t entry, RuntimeHostFunction fn, const char* name,
                               std::span<const uint32_t> resume = {}) {
    return GuestRoutine{entry, 1, fn, name, resume};
}

constexpr std::array kRoutines = {
    routine(kHudDrawOam, gf_HudDrawOam, "gf_HudDrawOam"),
    routine(kHudDrawEnergy, gf_HudDrawEnergy, "gf_HudDrawEnergy", kEnergyResume),
    routine(kHudDrawMissiles, gf_HudDrawMissiles, "gf_HudDrawMissiles", kMissilesResume),
    routine(kHudDrawPowerBombs, gf_HudDrawPowerBombs, "gf_HudDrawPowerBombs", kPowerBombsResume),
    routine(kHudUpdateGfx, gf_HudUpdateGfx, "gf_HudUpdateGfx", kUpdateGfxResume),
    routine(kHudDraw, gf_HudDraw, "gf_HudDraw", kHudDrawResume),
    routine(kEscapePlaySound, gf_EscapePlaySound, "gf_EscapePlaySound", kPlaySoundResume),
    routine(kEscapeUpdateOam, gf_EscapeUpdateOam, "gf_EscapeUpdateOam"),
    routine(kEscapeCheckReloadGraphics, gf_EscapeCheckReloadGraphics, "gf_EscapeCheckReloadGraphics",
            kReloadResume),
    routine(kEscapeStart, gf_EscapeStart, "gf_EscapeStart", kStartResume),
    routine(kEscapeSetDigits, gf_EscapeSetDigits, "gf_EscapeSetDigits", kSetDigitsResume),
    routine(kEscapeUpdate, gf_EscapeUpdate, "gf_EscapeUpdate", kEscapeUpdateResume),
    routine(kParticleLoadGraphics, gf_ParticleLoadGraphics, "gf_ParticleLoadGraphics"),
    routine(kParticleResetForRoomLoad, gf_ParticleResetForRoomLoad, "gf_ParticleResetForRoomLoad",
            kResetResume),
    routine(kParticleCheckOnScreen, gf_ParticleCheckOnScreen, "gf_ParticleCheckOnScreen"),
    routine(kParticleDraw, gf_ParticleDraw, "gf_ParticleDraw"),
    routine(kParticleProcessAll, gf_ParticleProcessAll, "gf_ParticleProcessAll", kProcessAllResume),
    routine(kParticleSpawn, gf_ParticleSpawn, "gf_ParticleSpawn"),
};

} // namespace

std::span<const GuestRoutine> hud_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
