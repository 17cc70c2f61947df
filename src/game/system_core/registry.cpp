// The registration array of the game's system core.
#include <array>

#include "game/system_core/resume_points.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

// Resume points at the main loop's halt and at the return addresses of calls whose callee can
// unwind (resume_points.h).
constexpr std::array kRoutines = {
    GuestRoutine{kStartVector, 0, gf_start_vector, "gf_start_vector", {}},
    GuestRoutine{kCartridgeStartup, 0, gf_CartridgeStartup, "gf_CartridgeStartup", {}},
    GuestRoutine{kCartridgeRestart, 0, gf_CartridgeRestart, "gf_CartridgeRestart", {}},
    GuestRoutine{kOrvinMain, 1, gf_OrvinMain, "gf_OrvinMain", kOrvinMainResume},
    GuestRoutine{kInitializeGame, 1, gf_InitializeGame, "gf_InitializeGame", kInitializeGameResume},
    GuestRoutine{kSoftresetVBlank, 1, gf_Softreset_VBlank, "gf_Softreset_VBlank", {}},
    GuestRoutine{kSoftresetCheck, 1, gf_SoftresetCheck, "gf_SoftresetCheck", {}},
    GuestRoutine{kSoftresetEmpty, 1, gf_Softreset_Empty, "gf_Softreset_Empty", {}},
    GuestRoutine{kSoftReset, 1, gf_SoftReset, "gf_SoftReset", kSoftResetResume},
    GuestRoutine{kDecompressLz77ToVram, 1, gf_DecompressLz77ToVram, "gf_DecompressLz77ToVram", kDecompressResumeAddresses},
    GuestRoutine{kUpdateInput, 1, gf_UpdateInput, "gf_UpdateInput", {}},
    GuestRoutine{kClearGfxRam, 1, gf_ClearGfxRam, "gf_ClearGfxRam", kClearGfxRamResumeAddresses},
    GuestRoutine{kLoadInterruptCode, 1, gf_LoadInterruptCode, "gf_LoadInterruptCode", kLoadInterruptCodeResumeAddresses},
    GuestRoutine{kResetFreeOam, 1, gf_ResetFreeOam, "gf_ResetFreeOam", {}},
    GuestRoutine{kFixedMultiplication, 1, gf_FixedMultiplication, "gf_FixedMultiplication", {}},
    GuestRoutine{kFixedDivision, 1, gf_FixedDivision, "gf_FixedDivision", kFixedDivisionResumeAddresses},
    GuestRoutine{kFixedInverse, 1, gf_FixedInverse, "gf_FixedInverse", kFixedInverseResumeAddresses},
    GuestRoutine{kCallbackCallVblank, 1, gf_CallbackCallVblank, "gf_CallbackCallVblank", kCallVblankResumeAddresses},
    GuestRoutine{kCallbackSetVBlank, 1, gf_CallbackSetVBlank, "gf_CallbackSetVBlank", {}},
    GuestRoutine{kCallbackCallHBlank, 1, gf_CallbackCallHBlank, "gf_CallbackCallHBlank", kCallHBlankResumeAddresses},
    GuestRoutine{kCallbackSetHBlank, 1, gf_CallbackSetHBlank, "gf_CallbackSetHBlank", {}},
    GuestRoutine{kCallbackCallVCount, 1, gf_CallbackCallVCount, "gf_CallbackCallVCount", kCallVCountResumeAddresses},
    GuestRoutine{kCallbackSetVCount, 1, gf_CallbackSetVCount, "gf_CallbackSetVCount", {}},
    GuestRoutine{kCallbackEmpty, 1, gf_Callback_Empty, "gf_Callback_Empty", {}},
    GuestRoutine{kEraseSramUnused, 1, gf_EraseSram_Unused, "gf_EraseSram_Unused", kEraseUnusedResumeAddresses},
    GuestRoutine{kEraseSram, 1, gf_EraseSram, "gf_EraseSram", kEraseResumeAddresses},
    GuestRoutine{kWriteSramHeaderBlocks, 1, gf_WriteSramHeaderBlocks, "gf_WriteSramHeaderBlocks", kHeaderBlocksResumeAddresses},
    GuestRoutine{kWriteSramBlock128A, 1, gf_WriteSramBlock128A, "gf_WriteSramBlock128A", kBlock128AResumeAddresses},
    GuestRoutine{kWriteSramBlock128B, 1, gf_WriteSramBlock128B, "gf_WriteSramBlock128B", kBlock128BResumeAddresses},
    GuestRoutine{kWriteMostRecentFileToSram, 1, gf_WriteMostRecentFileToSram, "gf_WriteMostRecentFileToSram", kWriteFileResumeAddresses},
    GuestRoutine{kWriteMostRecentFileBackupToSram, 1, gf_WriteMostRecentFileBackupToSram,
                 "gf_WriteMostRecentFileBackupToSram", kWriteBackupResumeAddresses},
    GuestRoutine{kReadAllFilesToEwram, 1, gf_ReadAllFilesToEwram, "gf_ReadAllFilesToEwram", kReadAllFilesResumeAddresses},
    GuestRoutine{kReadMostRecentFileToEwram, 1, gf_ReadMostRecentFileToEwram, "gf_ReadMostRecentFileToEwram", kReadFileResumeAddresses},
    GuestRoutine{kReadSramHeaderToEwram, 1, gf_ReadSramHeaderToEwram, "gf_ReadSramHeaderToEwram", kReadHeaderResumeAddresses},
    GuestRoutine{kWriteSramBlock64, 1, gf_WriteSramBlock64, "gf_WriteSramBlock64", kBlock64ResumeAddresses},
    GuestRoutine{kWriteSramBlock64ByIndex, 1, gf_WriteSramBlock64ByIndex, "gf_WriteSramBlock64ByIndex", kBlock64ByIndexResumeAddresses},
    GuestRoutine{kWriteSramBlock16, 1, gf_WriteSramBlock16, "gf_WriteSramBlock16", kBlock16ResumeAddresses},
    GuestRoutine{kWriteDemoInputsToSram, 1, gf_WriteDemoInputsToSram, "gf_WriteDemoInputsToSram", kDemoInputsResumeAddresses},
    GuestRoutine{kDmaTransfer, 1, gf_DmaTransfer, "gf_DmaTransfer", {}},
    GuestRoutine{kDmaFill, 1, gf_DmaFill, "gf_DmaFill", {}},
    GuestRoutine{kFirmwareCallFastCopyOrFill, 1, gf_FirmwareCallFastCopyOrFill, "gf_FirmwareCallFastCopyOrFill", {}},
    GuestRoutine{kFirmwareCallCopyOrFill, 1, gf_FirmwareCallCopyOrFill, "gf_FirmwareCallCopyOrFill", {}},
    GuestRoutine{kFirmwareCallDivideReversed, 1, gf_FirmwareCallDivideReversed, "gf_FirmwareCallDivideReversed", {}},
    GuestRoutine{kFirmwareCallModuloReversed, 1, gf_FirmwareCallModuloReversed, "gf_FirmwareCallModuloReversed", {}},
    GuestRoutine{kFirmwareCallLz77DecodeVram, 1, gf_FirmwareCallLz77DecodeVram, "gf_FirmwareCallLz77DecodeVram", {}},
    GuestRoutine{kFirmwareCallLz77DecodeWram, 1, gf_FirmwareCallLz77DecodeWram, "gf_FirmwareCallLz77DecodeWram", {}},
    GuestRoutine{kFirmwareCallKeyToFrequency, 1, gf_FirmwareCallKeyToFrequency, "gf_FirmwareCallKeyToFrequency", {}},
    GuestRoutine{kFirmwareCallSoundBiasDown, 1, gf_FirmwareCallSoundBiasDown, "gf_FirmwareCallSoundBiasDown", {}},
    GuestRoutine{kFirmwareCallSoundBiasUp, 1, gf_FirmwareCallSoundBiasUp, "gf_FirmwareCallSoundBiasUp", {}},
    GuestRoutine{kReadSramCore, 1, gf_ReadSramCore, "gf_ReadSramCore", {}},
    GuestRoutine{kReadSram, 1, gf_ReadSram, "gf_ReadSram", kReadSramResumeAddresses},
    GuestRoutine{kWriteSram, 1, gf_WriteSram, "gf_WriteSram", {}},
    GuestRoutine{kVerifySramCore, 1, gf_VerifySramCore, "gf_VerifySramCore", {}},
    GuestRoutine{kVerifySram, 1, gf_VerifySram, "gf_VerifySram", kVerifySramResumeAddresses},
    GuestRoutine{kWriteSramWithVerify, 1, gf_WriteSramWithVerify, "gf_WriteSramWithVerify", kWriteWithVerifyResumeAddresses},
};

}  // namespace

std::span<const GuestRoutine> system_core_routines() { return kRoutines; }

}  // namespace tovaquarn::game
