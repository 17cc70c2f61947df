// The game's system core: cartridge start-up, the main loop with its game-mode switch, game
// initialisation, input sampling, interrupt callback slots, soft reset, graphics clear and 8.8
// fixed point, DMA copy and fill, firmware call stubs and the save-memory access layer, as host
// functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/dispatch.h"

namespace tovaquarn::game {

// --- Guest entries of this subsystem (Thumb unless marked ARM) ---
inline constexpr uint32_t kStartVector = 0x08000000;       // ARM
inline constexpr uint32_t kCartridgeStartup = 0x080000C0;  // ARM
inline constexpr uint32_t kCartridgeRestart = 0x080000F0;  // ARM
inline constexpr uint32_t kCartridgeIrqHandler = 0x08000104;  // ARM data for the RAM copy; no host function
inline constexpr uint32_t kOrvinMain = 0x08000230;
inline constexpr uint32_t kInitializeGame = 0x08000798;
inline constexpr uint32_t kSoftresetVBlank = 0x080008B0;
inline constexpr uint32_t kSoftresetCheck = 0x080008B4;
inline constexpr uint32_t kSoftresetEmpty = 0x080008E8;
inline constexpr uint32_t kSoftReset = 0x080008EC;
inline constexpr uint32_t kDecompressLz77ToVram = 0x080009EC;
inline constexpr uint32_t kUpdateInput = 0x08000A2C;
inline constexpr uint32_t kClearGfxRam = 0x08000A64;
inline constexpr uint32_t kLoadInterruptCode = 0x08000AAC;
inline constexpr uint32_t kResetFreeOam = 0x08000ADC;
inline constexpr uint32_t kFixedMultiplication = 0x08000B10;
inline constexpr uint32_t kFixedDivision = 0x08000B2C;
inline constexpr uint32_t kFixedInverse = 0x08000B44;
inline constexpr uint32_t kCallbackCallVblank = 0x08000B5C;
inline constexpr uint32_t kCallbackSetVBlank = 0x08000B88;
inline constexpr uint32_t kCallbackCallHBlank = 0x08000BA4;
inline constexpr uint32_t kCallbackSetHBlank = 0x08000BC8;
inline constexpr uint32_t kCallbackCallVCount = 0x08000BE4;
inline constexpr uint32_t kCallbackSetVCount = 0x08000C08;
inline constexpr uint32_t kCallbackEmpty = 0x08000C24;
inline constexpr uint32_t kEraseSramUnused = 0x08000C28;
inline constexpr uint32_t kEraseSram = 0x08000C60;
inline constexpr uint32_t kWriteSramHeaderBlocks = 0x08000C98;
inline constexpr uint32_t kWriteSramBlock128A = 0x08000CD8;
inline constexpr uint32_t kWriteSramBlock128B = 0x08000CF0;
inline constexpr uint32_t kWriteMostRecentFileToSram = 0x08000D08;
inline constexpr uint32_t kWriteMostRecentFileBackupToSram = 0x08000D34;
inline constexpr uint32_t kReadAllFilesToEwram = 0x08000D60;
inline constexpr uint32_t kReadMostRecentFileToEwram = 0x08000D7C;
inline constexpr uint32_t kReadSramHeaderToEwram = 0x08000DA8;
inline constexpr uint32_t kWriteSramBlock64 = 0x08000DD4;
inline constexpr uint32_t kWriteSramBlock64ByIndex = 0x08000DEC;
inline constexpr uint32_t kWriteSramBlock16 = 0x08000E14;
inline constexpr uint32_t kWriteDemoInputsToSram = 0x08000E2C;
inline constexpr uint32_t kDmaTransfer = 0x08002F1C;
inline constexpr uint32_t kDmaFill = 0x08002FEC;
inline constexpr uint32_t kFirmwareCallFastCopyOrFill = 0x08004B9C;
inline constexpr uint32_t kFirmwareCallCopyOrFill = 0x08004BA0;
inline constexpr uint32_t kFirmwareCallDivideReversed = 0x08004BA4;
inline constexpr uint32_t kFirmwareCallModuloReversed = 0x08004BA8;
inline constexpr uint32_t kFirmwareCallLz77DecodeVram = 0x08004BB0;
inline constexpr uint32_t kFirmwareCallLz77DecodeWram = 0x08004BB4;
inline constexpr uint32_t kFirmwareCallKeyToFrequency = 0x08004BB8;
inline constexpr uint32_t kFirmwareCallSoundBiasDown = 0x08004BBC;
inline constexpr uint32_t kFirmwareCallSoundBiasUp = 0x08004BC4;
inline constexpr uint32_t kReadSramCore = 0x08004BCC;
inline constexpr uint32_t kReadSram = 0x08004BF0;
inline constexpr uint32_t kWriteSram = 0x08004C54;
inline constexpr uint32_t kVerifySramCore = 0x08004C94;
inline constexpr uint32_t kVerifySram = 0x08004CC4;
inline constexpr uint32_t kWriteSramWithVerify = 0x08004D28;

// --- Routines of other subsystems that this one calls (through dispatch; Thumb) ---
inline constexpr uint32_t kInGameHandler = 0x0800DD24;
inline constexpr uint32_t kInitializeAudio = 0x08002298;
inline constexpr uint32_t kRestartSound = 0x08003114;
inline constexpr uint32_t kUpdateAudio = 0x080047A8;
inline constexpr uint32_t kScanlineEffectStop = 0x0806EE24;
inline constexpr uint32_t kDemoInit = 0x080718CC;
inline constexpr uint32_t kPauseScreenHandler = 0x080765F8;
inline constexpr uint32_t kSramCheckAtBoot = 0x0807EEA4;
inline constexpr uint32_t kContinueFromSave = 0x08080968;
inline constexpr uint32_t kEraseSaveScreenHandler = 0x080809F0;
inline constexpr uint32_t kTitleScreenAltHandler = 0x08086854;
inline constexpr uint32_t kTitleScreenHandler = 0x08087544;
inline constexpr uint32_t kIntroHandler = 0x08087610;
inline constexpr uint32_t kNewFileIntroHandler = 0x08087708;
inline constexpr uint32_t kCutscenePlayerHandler = 0x08087920;
inline constexpr uint32_t kEndingCutsceneHandler = 0x08094E84;
inline constexpr uint32_t kGameOverCutsceneHandler = 0x0809741C;
inline constexpr uint32_t kInGameCutsceneHandler = 0x0809994C;
inline constexpr uint32_t kMode5Handler = 0x0809DB74;
inline constexpr uint32_t kGameOverHandler = 0x0809DEB4;
inline constexpr uint32_t kFileSelectHandler = 0x0809E598;
inline constexpr uint32_t kTitleModeStub = 0x080A13D0;
inline constexpr uint32_t kCreditsHandler = 0x080A1C84;

// --- Guest variables at fixed addresses ---
inline constexpr uint32_t kVBlankCallbackSlot = 0x030019C4;  // gVBlankCallback
inline constexpr uint32_t kHBlankCallbackSlot = 0x030019C8;  // gHBlankCallback
inline constexpr uint32_t kVCountCallbackSlot = 0x030019CC;  // gVCountCallback

// Cartridge entry (ARM): branches to the start-up code.
void gf_start_vector();
// Start-up code (ARM): stacks of interrupt and system mode from the cartridge, the interrupt vector
// word at the cartridge's handler, then a plain exchange branch into gf_OrvinMain (r14 = restart).
void gf_CartridgeStartup();
// Restart branch (ARM), reached when gf_OrvinMain returns: runs the start-up code again.
void gf_CartridgeRestart();
// The main routine: initialisation, then one pass per frame (input, soft-reset check, counters,
// mode case, vertical-blank wait by firmware halt, per-frame byte, sound driver, reboot test).
void gf_OrvinMain();
// Brings the console from power-on to the state the main loop expects; may choose mode 6.
void gf_InitializeGame();
// Keypad register to held (active high, masked) and newly pressed buttons.
void gf_UpdateInput();
// Interrupt callback slots: set (r0 = routine or 0 for the cartridge's default) and call.
void gf_CallbackSetVBlank();
void gf_CallbackSetHBlank();
void gf_CallbackSetVCount();
void gf_CallbackCallVblank();
void gf_CallbackCallHBlank();
void gf_CallbackCallVCount();
void gf_Callback_Empty();
// Copies the interrupt handler into RAM by DMA and points the vector word at the copy.
void gf_LoadInterruptCode();
// Sets main mode 2 when A, B, SELECT and START are held (unless in mode 2 or disabled).
void gf_SoftresetCheck();
// Rebuilds the freshly initialised machine state from a running game.
void gf_SoftReset();
void gf_Softreset_VBlank();
void gf_Softreset_Empty();
// Video and palette memory to 0, sprite-attribute words to 0x000000FF (three DMA fills).
void gf_ClearGfxRam();
// Hides the sprite-attribute shadow entries from gNextOamSlot to 127.
void gf_ResetFreeOam();
// r0 = LZ77 source, r1 = video-memory destination: the firmware's 16-bit decoder.
void gf_DecompressLz77ToVram();
// Signed 8.8 fixed point from the low halfwords of r0 (and r1); r0 = result, sign-extended.
void gf_FixedMultiplication();
void gf_FixedDivision();
void gf_FixedInverse();
// Save memory: r0/r1/r2 = source, destination, size in bytes (verify: buffer, save address, size).
void gf_ReadSramCore();
void gf_ReadSram();
void gf_WriteSram();
void gf_VerifySramCore();
void gf_VerifySram();
// r0 = 0 when a write verified within three attempts, else the last mismatch address.
void gf_WriteSramWithVerify();
// Fixed save-memory blocks, files and erase (addresses from the cartridge).
void gf_ReadSramHeaderToEwram();
void gf_WriteSramHeaderBlocks();
void gf_WriteSramBlock128A();
void gf_WriteSramBlock128B();
void gf_WriteSramBlock64();
void gf_WriteSramBlock64ByIndex();
void gf_WriteSramBlock16();
void gf_WriteDemoInputsToSram();
void gf_WriteMostRecentFileToSram();
void gf_WriteMostRecentFileBackupToSram();
void gf_ReadMostRecentFileToEwram();
void gf_ReadAllFilesToEwram();
void gf_EraseSram();
void gf_EraseSram_Unused();
// r0 = channel, r1 = source (fill: value), r2 = destination, r3 = bytes, stacked word = unit bits.
void gf_DmaTransfer();
void gf_DmaFill();
// One firmware service each (software interrupt), registers as the callers pass them.
void gf_FirmwareCallFastCopyOrFill();
void gf_FirmwareCallCopyOrFill();
void gf_FirmwareCallDivideReversed();
void gf_FirmwareCallModuloReversed();
void gf_FirmwareCallLz77DecodeVram();
void gf_FirmwareCallLz77DecodeWram();
void gf_FirmwareCallKeyToFrequency();
void gf_FirmwareCallSoundBiasDown();
void gf_FirmwareCallSoundBiasUp();

// The registration array of the subsystem, merged into the dispatch table at start-up.
std::span<const GuestRoutine> system_core_routines();

}  // namespace tovaquarn::game
