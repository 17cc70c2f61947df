// The in-game HUD (energy display with its tanks, missile and power-bomb counters, highlights, the
// minimap rows and the HUD's object entries), the escape countdown with its warning sounds, and the
// pool of particle effects with its per-frame pass and drawing, as host functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace hud {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kHudDrawOam = 0x080719F8;
inline constexpr uint32_t kHudDrawEnergy = 0x08071C4C;
inline constexpr uint32_t kHudDrawMissiles = 0x0807223C;
inline constexpr uint32_t kHudDrawPowerBombs = 0x08072434;
inline constexpr uint32_t kHudUpdateGfx = 0x0807262C;
inline constexpr uint32_t kHudDraw = 0x08072768;
inline constexpr uint32_t kEscapePlaySound = 0x08072788;
inline constexpr uint32_t kEscapeUpdateOam = 0x08072ACC;
inline constexpr uint32_t kEscapeCheckReloadGraphics = 0x08072B04;
inline constexpr uint32_t kEscapeStart = 0x08072B4C;
inline constexpr uint32_t kEscapeSetDigits = 0x08072BB0;
inline constexpr uint32_t kEscapeUpdate = 0x08072C48;
inline constexpr uint32_t kParticleLoadGraphics = 0x08072D50;
inline constexpr uint32_t kParticleResetForRoomLoad = 0x08072D74;
inline constexpr uint32_t kParticleCheckOnScreen = 0x08072E50;
inline constexpr uint32_t kParticleDraw = 0x08072EF0;
inline constexpr uint32_t kParticleProcessAll = 0x08073000;
inline constexpr uint32_t kParticleSpawn = 0x080730E4;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kScSoundPlay = 0x0800270C;
inline constexpr uint32_t kScEventCheckOnEscape = 0x08060EEC;
inline constexpr uint32_t kScCallViaR0 = 0x080A342C;
inline constexpr uint32_t kScDivideUnsigned = 0x080A3614;
inline constexpr uint32_t kScModuloUnsigned = 0x080A368C;

// --- Guest variables at fixed addresses (where no literal word names them) ---
inline constexpr uint32_t kMissileHighlightStatus = 0x030008C4;
inline constexpr uint32_t kPowerBombHighlightStatus = 0x030008C5;
inline constexpr uint32_t kMinimapUpdateFlag = 0x030008C6;
inline constexpr uint32_t kEnergyDigits = 0x030008C7;
inline constexpr uint32_t kMaxEnergyDigits = 0x030008CB;
inline constexpr uint32_t kMissileDigits = 0x030008CF;
inline constexpr uint32_t kPowerBombDigits = 0x030008D3;
inline constexpr uint32_t kEscapeStatus = 0x030008D7;
inline constexpr uint32_t kEscapeTimerCounter = 0x030008D8;
inline constexpr uint32_t kEscapeTimerDigits = 0x030008D9;
inline constexpr uint32_t kEscapeDigitsOam = 0x030008E0;
inline constexpr uint32_t kAmmoDigitsGfx = 0x03000912;
inline constexpr uint32_t kParticleEffects = 0x030007F8;
inline constexpr uint32_t kCurrentParticle = 0x030008B8;
inline constexpr uint32_t kSubGameMode1 = 0x03000BE0;
inline constexpr uint32_t kRavikData = 0x03001244;
inline constexpr uint32_t kHighlightedWeapon = kRavikData + 8;

// --- Particle records ---
inline constexpr uint32_t kParticleSlots = 16, kParticleSize = 12;
enum ParticleField : uint32_t {
    kPtStatus = 0,
    kPtAnimationCounter = 1,
    kPtEffect = 2,
    kPtStage = 3,
    kPtAge = 4,
    kPtCounter = 6,
    kPtY = 8,
    kPtX = 10,
};
// The last effect id that a full pool may replace and a room load removes; the escape timer's effect.
inline constexpr uint32_t kLastTransientEffect = 66, kEscapeTimerEffect = 70;

// --- Resume points: chosen return addresses inside each routine (its code layout is not pinned),
// clear of its literal words, and for the warning-sound routine the entry points of its ten cases,
// which it reaches through its case table. ---
inline constexpr ResumeLabel kResumeHudDrawList[] = {
    {0x0807276E, 1}, {0x08072774, 2}, {0x0807277A, 3}, {0x0807277E, 4}, {0x08072782, 5}};
inline constexpr ResumeLabel kResumeUpdateGfxList[] = {{0x08072650, 1}, {0x08072700, 2}};
// The energy display's fourteen division calls, one label each.
inline constexpr ResumeLabel kResumeEnergyList[] = {
    {0x08071C5C, 1},  {0x08071C62, 2},  {0x08071C68, 3},  {0x08071C6E, 4}, {0x08071C74, 5},
    {0x08071C7A, 6},  {0x08071C80, 7},  {0x08071C86, 8},  {0x08071C8C, 9}, {0x08071C92, 10},
    {0x08071C98, 11}, {0x08071C9E, 12}, {0x08071CA4, 13}, {0x08071CAA, 14}};
inline constexpr ResumeLabel kResumeMissilesList[] = {
    {0x0807229C, 1}, {0x080722A2, 2}, {0x080722A8, 3}, {0x080722AE, 4}, {0x080722B4, 5}};
inline constexpr ResumeLabel kResumePowerBombsList[] = {
    {0x08072494, 1}, {0x0807249A, 2}, {0x080724A0, 3}, {0x080724A6, 4}, {0x080724AC, 5}};
// Warning sounds: after the escape check (1), the ten case entries (2-11), after a case's sound (12).
inline constexpr uint32_t kSoundAfterCheck = 1, kSoundCase0 = 2, kSoundAfterSound = 12;
inline constexpr ResumeLabel kResumePlaySoundList[] = {
    {0x08072790, 1},  {0x080727D8, 2},  {0x0807280C, 3},  {0x08072830, 4},  {0x08072850, 5},
    {0x08072874, 6},  {0x08072898, 7},  {0x080728BC, 8},  {0x080728DC, 9},  {0x08072900, 10},
    {0x08072924, 11}, {0x080727E4, 12}, {0x08072818, 12}, {0x0807283C, 12}, {0x0807285C, 12},
    {0x08072880, 12}, {0x080728A4, 12}, {0x080728C8, 12}, {0x080728E8, 12}, {0x0807290C, 12},
    {0x08072930, 12}};
inline constexpr ResumeLabel kResumeReloadList[] = {{0x08072B0A, 1}};
inline constexpr ResumeLabel kResumeStartList[] = {{0x08072B80, 1}};
inline constexpr ResumeLabel kResumeSetDigitsList[] = {{0x08072BB6, 1}, {0x08072BE0, 2}, {0x08072C00, 2}};
inline constexpr ResumeLabel kResumeEscapeUpdateList[] = {{0x08072C4E, 1}, {0x08072D30, 2}};
inline constexpr ResumeLabel kResumeResetList[] = {{0x08072DE0, 1}};
inline constexpr ResumeLabel kResumeProcessAllList[] = {
    {0x08073030, 1}, {0x08073038, 2}, {0x08073040, 3}, {0x080730C0, 4}};

} // namespace hud

// --- Host functions ---
void gf_HudDrawOam();
void gf_HudDrawEnergy();
void gf_HudDrawMissiles();
void gf_HudDrawPowerBombs();
void gf_HudUpdateGfx();
void gf_HudDraw();
void gf_EscapePlaySound();
void gf_EscapeUpdateOam();
void gf_EscapeCheckReloadGraphics();
void gf_EscapeStart();
void gf_EscapeSetDigits();
void gf_EscapeUpdate();
void gf_ParticleLoadGraphics();
void gf_ParticleResetForRoomLoad();
void gf_ParticleCheckOnScreen();
void gf_ParticleDraw();
void gf_ParticleProcessAll();
void gf_ParticleSpawn();

// The registration array of this subsystem.
std::span<const GuestRoutine> hud_routines();

} // namespace tovaquarn::game
