// The per-line background effects: the effect record and its start, stop and suspend, the effect
// types and the room's choice of effect, the per-frame step, and the routines that rewrite the
// 160-line tables (backdrop gradient, background waves, power-bomb window), as host functions of
// guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace scanline {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kSetupForRoom = 0x0806ED84;
inline constexpr uint32_t kPickByThreshold = 0x0806EDF4;
inline constexpr uint32_t kStop = 0x0806EE24;
inline constexpr uint32_t kSuspend = 0x0806EE8C;
inline constexpr uint32_t kStart = 0x0806EF08;
inline constexpr uint32_t kResetAnimation = 0x0806F21C;
inline constexpr uint32_t kBuildTable = 0x0806F258;
inline constexpr uint32_t kProcess = 0x0806F400;
inline constexpr uint32_t kBg3SurfaceWave = 0x0806F5C8;
inline constexpr uint32_t kBg3SplitWave = 0x0806F688;
inline constexpr uint32_t kBg3Wave = 0x0806F7A0;
inline constexpr uint32_t kBg23Wave = 0x0806F810;
inline constexpr uint32_t kBg0RisingWave = 0x0806F8A0;
inline constexpr uint32_t kBgWave = 0x0806F94C;
inline constexpr uint32_t kPowerBombGrow = 0x0806FA38;
inline constexpr uint32_t kPowerBombShrink = 0x0806FB70;
inline constexpr uint32_t kDualWave = 0x0806FDD0;

// Bodies of the effect types that the start's jump table leads to (entry type - 1), and its exit.
inline constexpr uint32_t kStartBodies[10] = {0x0806EF6C, 0x0806EF98, 0x0806EFA0, 0x0806EFA8, 0x0806EFF8,
                                              0x0806F048, 0x0806F098, 0x0806F0E8, 0x0806F1BC, 0x0806F208};
inline constexpr uint32_t kStartExit = 0x0806F20E;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kDmaTransfer = 0x08002F1C;
inline constexpr uint32_t kColorEffectPowerBombYellowTint = 0x0806D8B0;
inline constexpr uint32_t kCallViaR0 = 0x080A342C;
inline constexpr uint32_t kDivideSigned = 0x080A3468;
inline constexpr uint32_t kModuloSigned = 0x080A3544;

// --- Guest variables (the routines reach them through their cartridge words) ---
inline constexpr uint32_t kHazeInfo = 0x03000068;          // the effect record, 8 bytes
inline constexpr uint32_t kCurrentHazeValue = 0x03000043;  // current effect type, u8
inline constexpr uint32_t kEffectYPosition = 0x03000044;   // room effect top, u16, quarter pixels
inline constexpr uint32_t kCurrentRoomEntry = 0x030000A4;
inline constexpr uint32_t kBackgroundPositions = 0x030000C8;
inline constexpr uint32_t kCurrentPowerBomb = 0x03000110;

// Effect record fields.
enum HazeField : uint32_t { kHazeDestination = 0, kHazeTableSize = 4, kHazeBytesPerLine = 6, kHazeFlags = 7 };
inline constexpr uint32_t kHazeEnabled = 0x01, kHazeRunning = 0x80;

// Effect animation record: timer N counter at 4N (u16), step flag at 4N + 3 (u8).
inline constexpr uint32_t timer_counter(uint32_t n) { return 4 * n; }
inline constexpr uint32_t timer_flag(uint32_t n) { return 4 * n + 3; }

// Power-bomb explosion record fields read and written here.
enum PowerBombField : uint32_t { kBombState = 0, kBombStage = 1, kBombSize = 2, kBombX = 4, kBombY = 6, kBombHold = 18 };

inline constexpr uint32_t kScreenLines = 160;

} // namespace scanline

// Effect record, start, stop and suspend.
void gf_ScanlineEffectStart();   // r0 = effect type (u8)
void gf_ScanlineEffectStop();
void gf_ScanlineEffectSuspend();
// Room set-up.
void gf_ScanlineEffectSetupForRoom();
void gf_ScanlineEffectResetAnimation();
void gf_ScanlineEffectPickByThreshold();   // r0 = effect type
// Line tables.
void gf_ScanlineEffectBuildTable();
void gf_ScanlineEffectProcess();           // r0 = 1: run once more this frame
void gf_ScanlineEffectUpdateBgWave();
void gf_ScanlineEffectUpdateDualWave();
void gf_ScanlineEffectUpdateBg3SurfaceWave();
void gf_ScanlineEffectUpdateBg3SplitWave();
void gf_ScanlineEffectUpdateBg3Wave();
void gf_ScanlineEffectUpdateBg23Wave();
void gf_ScanlineEffectUpdateBg0RisingWave();
void gf_ScanlineEffectPowerBombGrow();     // r0 = 1: the window has grown
void gf_ScanlineEffectPowerBombShrink();   // r0 = 1: the window has shrunk

// The subsystem's registration array.
std::span<const GuestRoutine> scanline_effects_routines();
// Cartridge words whose places the descriptions leave open (none: every word's address is given).
std::span<const ChosenWord> scanline_effects_chosen_words();

} // namespace tovaquarn::game
