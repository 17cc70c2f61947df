// The game's music sequencer: the sequence command handlers (end of channel, patterns and repeats,
// voice, volume, pan, pitch, modulation, tempo, echo parameters, end of tie) and the tone-generator
// frequency lookup, as host functions of guest routines. The sound records they work on live in
// guest RAM; their field offsets are below.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace music {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kUpdateMusic = 0x08000E48;
inline constexpr uint32_t kUpdatePsgSounds = 0x080011DC;
inline constexpr uint32_t kUpdateTrack = 0x080015D4;
inline constexpr uint32_t kMixerGateCountdown = 0x08001960;
inline constexpr uint32_t kPsgGateCountdown = 0x08001988;
inline constexpr uint32_t kMixerChannelAllocate = 0x08001B9C;
inline constexpr uint32_t kMixerChannelAllocateLimited = 0x08001CAC;
inline constexpr uint32_t kPsgChannelAllocate = 0x08001D00;
inline constexpr uint32_t kPsgChannelAllocateFading = 0x08001D50;
inline constexpr uint32_t kPsgNoteStart = 0x08001DA0;
inline constexpr uint32_t kMixerChannelUnlink = 0x08001E14;
inline constexpr uint32_t kGetNoteDelay = 0x08001E48;
inline constexpr uint32_t kCommandFine = 0x08001EB4;
inline constexpr uint32_t kCommandFineResume = 0x08001F04;
inline constexpr uint32_t kCommandPatternEnd = 0x08001F60;
inline constexpr uint32_t kCommandRepeat = 0x08001F98;
inline constexpr uint32_t kCommandPriority = 0x08001FD8;
inline constexpr uint32_t kCommandKeyShift = 0x08001FE8;
inline constexpr uint32_t kCommandVoice = 0x08002000;
inline constexpr uint32_t kCommandVolume = 0x080020C0;
inline constexpr uint32_t kCommandPanPot = 0x080020D4;
inline constexpr uint32_t kCommandPitchBend = 0x080020E8;
inline constexpr uint32_t kCommandBendRange = 0x08002100;
inline constexpr uint32_t kCommandLfoSpeed = 0x08002114;
inline constexpr uint32_t kCommandLfoDelay = 0x08002124;
inline constexpr uint32_t kCommandModulationDepth = 0x08002134;
inline constexpr uint32_t kCommandModulationType = 0x08002140;
inline constexpr uint32_t kCommandTune = 0x0800214C;
inline constexpr uint32_t kCommandExtend = 0x08002164;
inline constexpr uint32_t kCommandEndOfTie = 0x08002194;
inline constexpr uint32_t kEmptyCommand = 0x080021F0;
inline constexpr uint32_t kCommandTempo = 0x0800477C;
inline constexpr uint32_t kTrackCallPattern = 0x08004A7C;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kStopTrackUnlocked = 0x080046E8;
inline constexpr uint32_t kPsgLoadWaveRam = 0x08004ADC;
inline constexpr uint32_t kMixerChannelStartNote = 0x08004998;
inline constexpr uint32_t kMixerApplyModulation = 0x080019AC;
inline constexpr uint32_t kPsgApplyModulation = 0x08001A3C;
inline constexpr uint32_t kMixerMarkVolumeChanged = 0x08001ACC;
inline constexpr uint32_t kMixerUpdateFrequency = 0x08001AE8;
inline constexpr uint32_t kPsgMarkVolumeChanged = 0x08001B4C;
inline constexpr uint32_t kPsgUpdateFrequency = 0x08001B58;
inline constexpr uint32_t kTrackFadeOutStep = 0x08002A40;
inline constexpr uint32_t kTrackFadeInStep = 0x08002BA4;
inline constexpr uint32_t kPlayMusic = 0x08003538;
inline constexpr uint32_t kResumeOtherMusicTrack = 0x080039CC;
inline constexpr uint32_t kTrackTempoStep = 0x0800475C;
inline constexpr uint32_t kTrackLoadNoteVoice = 0x0800481C;
inline constexpr uint32_t kTrackComputePitch = 0x080048C0;
inline constexpr uint32_t kComputeChannelVolumePan = 0x0800491C;
inline constexpr uint32_t kMusicCallViaR1 = 0x080A3430;
inline constexpr uint32_t kKeyToFrequency = 0x08004BB8;
inline constexpr uint32_t kUMulShift18 = 0x08004514;
inline constexpr uint32_t kMusicDivideSigned = 0x080A3468;
inline constexpr uint32_t kMusicCallViaR3 = 0x080A3438;
inline constexpr uint32_t kPsgWriteChannelRegisters = 0x08004B10;
inline constexpr uint32_t kClearRegistersForPsg = 0x080021F4;

// --- Cartridge words of the tone-channel update ---
inline constexpr uint32_t kToneRecordsWord = 0x08001208;
inline constexpr uint32_t kOutputEnableWord = 0x080012FC;
inline constexpr uint32_t kPhaseTableWord = 0x080013C4;
inline constexpr uint32_t kWaveVolumeEchoWord = 0x08001520;
inline constexpr uint32_t kWaveVolumeWriteWord = 0x080015A0;
// Branch targets the phase table holds for phases 2 to 6, 8 and 9.
inline constexpr uint32_t kPhaseAttack = 0x08001402;
inline constexpr uint32_t kPhaseDecay = 0x08001452;
inline constexpr uint32_t kPhaseSustain = 0x08001498;
inline constexpr uint32_t kPhaseReleaseRequest = 0x080014AC;
inline constexpr uint32_t kPhaseRelease = 0x080014D2;
inline constexpr uint32_t kPhaseEchoEnd = 0x08001544;
inline constexpr uint32_t kPhaseTimed = 0x08001574;
inline constexpr uint32_t kMusicCallViaR4 = 0x080A343C;

// --- Cartridge words of the mixing step ---
inline constexpr uint32_t kMixInfoWord = 0x08000EB8;          // music-info record (header fields, loop)
inline constexpr uint32_t kMixLineCounterWord = 0x08000EBC;   // line counter (the deadline)
inline constexpr uint32_t kMixRingWord = 0x08000F88;          // first output buffer (seeding)
inline constexpr uint32_t kMixRingToAccWord = 0x08000F8C;     // its offset to the accumulator (seeding)
inline constexpr uint32_t kMixSeedPointerWord = 0x08000F90;   // where the seeding routine's address is held
inline constexpr uint32_t kMixRingToInfoWord = 0x08000F94;    // offset from the buffer to the music info
inline constexpr uint32_t kMixChannelsWord = 0x08000FD8;      // mixer channel 0
inline constexpr uint32_t kMixChannelsToInfoWord = 0x08000FDC; // offset from it to the music info
inline constexpr uint32_t kMixEnvelopeTableWord = 0x08001070; // envelope-state branch table
inline constexpr uint32_t kMixInfoWord2 = 0x080011C4;         // music-info record (mixing call)
inline constexpr uint32_t kMixChannelPointerWord = 0x080011C8; // where the channel mixer's address is held
inline constexpr uint32_t kMixLineCounterWord2 = 0x080011CC;  // line counter (the test before each visit)
inline constexpr uint32_t kMixRingWord2 = 0x080011D0;         // first output buffer (conversion)
inline constexpr uint32_t kMixRingToAccWord2 = 0x080011D4;    // its offset to the accumulator (conversion)
inline constexpr uint32_t kMixOutputPointerWord = 0x080011D8; // where the output routine's address is held
// Branch targets the envelope-state table holds for states 2, 3, 5, 6 and 8.
inline constexpr uint32_t kEnvelopeAttack = 0x08001096;
inline constexpr uint32_t kEnvelopeDecay = 0x080010B2;
inline constexpr uint32_t kEnvelopeReleaseStart = 0x080010D4;
inline constexpr uint32_t kEnvelopeRelease = 0x080010D8;
inline constexpr uint32_t kEnvelopeEcho = 0x08001108;

// --- Cartridge words of the refresh of sounding notes ---
inline constexpr uint32_t kModulationInfoWord = 0x08001A24;   // music-info record
inline constexpr uint32_t kPitchInfoWord = 0x08001B2C;        // music-info record
inline constexpr uint32_t kTremoloDivisorWord = 0x08001A74;   // divisor bytes, indexed by the signed LFO value

// --- Cartridge words of the sequencer ---
inline constexpr uint32_t kTrackMusicInfoWord = 0x080015F0;
inline constexpr uint32_t kNoteLengthTableWord = 0x08001804;
inline constexpr uint32_t kCommandTableWord = 0x08001874;
inline constexpr uint32_t kWaitTableWord = 0x0800188C;

// --- Cartridge words of the frequency lookup ---
inline constexpr uint32_t kToneTableWord = 0x08001E90;  // register value per key (u16)
inline constexpr uint32_t kNoiseTableWord = 0x08001EB0; // noise setting per key from key 21 (u8)

// --- Cartridge words of the channel choice ---
inline constexpr uint32_t kAllocInfoWord = 0x08001C28;        // music-info record (scan)
inline constexpr uint32_t kAllocInfoWord2 = 0x08001CA0;       // music-info record (priority reads)
inline constexpr uint32_t kAllocFirstInfoWord = 0x08001BC8;   // music-info record, plus the next word:
inline constexpr uint32_t kAllocFirstOffsetWord = 0x08001BCC; // mixer channel 0 (a free channel's address)
inline constexpr uint32_t kAllocFirstMixerWord = 0x08001CA8;  // mixer channel 0 (a compared channel's address)
inline constexpr uint32_t kAllocStatusOffsetWord = 0x08001C30;
inline constexpr uint32_t kAllocPriorityOffsetWord = 0x08001CA4;
inline constexpr uint32_t kAllocOwnerOffsetWord = 0x08001C2C;
inline constexpr uint32_t kPsgBaseWord = 0x08001D4C;          // tone channel n's record at base + 40 x n
inline constexpr uint32_t kPsgBaseFadingWord = 0x08001D9C;

inline constexpr uint32_t kMixerChannelSize = 52;
inline constexpr uint32_t kPsgSoundSize = 40;

// Music player record fields.
enum PlayerField : uint32_t {
    kPlStatus = 0,
    kPlChannelCount = 1,
    kPlSongPriority = 3,
    kPlEndedCount = 4,
    kPlChannelArray = 24,
    kPlLock = 28,
    kPlFlags = 30,
    kPlQueuedMode = 31,
    kPlQueuedTrack = 32,
    kPlTempo = 10,
    kPlTempoIncrement = 12,
    kPlTempoAccumulator = 14,
    kPlVoiceTable = 20,
    kPlNoteBudget = 34,
    kPlNotesThisFrame = 35,
    kPlEndAction = 40,
};

// Sequence-channel record fields.
enum ChannelField : uint32_t {
    kChFlags = 0,
    kChKey = 1,
    kChWait = 2,
    kChRunningStatus = 3,
    kChNoteLength = 14,
    kChVelocity = 15,
    kChVolume = 4,
    kChPan = 6,
    kChRightVolume = 8,
    kChLeftVolume = 9,
    kChRepeatCounter = 10,
    kChPriority = 11,
    kChEchoVolume = 12,
    kChEchoLength = 13,
    kChLfoSpeed = 16,
    kChModDepth = 17,
    kChModType = 18,
    kChModValue = 19,
    kChLfoDelay = 20,
    kChLfoDelayCounter = 21,
    kChLfoPhase = 22,
    kChPitchOffset = 23,
    kChPitchFraction = 24,
    kChPitchBend = 25,
    kChBendRange = 26,
    kChKeyShift = 28,
    kChTune = 30,
    kChReadPointer = 36,
    kChReturnSlot0 = 40,
    kChReturnSlot1 = 44,
    kChReturnSlot2 = 48,
    kChVoiceType = 52,
    kChVoiceByte2 = 54,
    kChDrumKey = 53,
    kChSweep = 55,
    kChVoiceData = 56,
    kChEnvelope = 60,
    kChSubVoices = 64,
    kChKeySplit = 68,
    kChMixerHead = 72,
    kChToneRecord = 76,
};

// Mixer-channel record fields.
enum MixerField : uint32_t {
    kMxStatus = 0,
    kMxPriority = 2,
    kMxVoiceType = 1,
    kMxKey = 6,
    kMxPlayedKey = 7,
    kMxPan = 3,
    kMxRightVolume = 4,
    kMxLeftVolume = 5,
    kMxAttack = 8,
    kMxDecay = 9,
    kMxSustain = 10,
    kMxRelease = 11,
    kMxEchoVolume = 12,
    kMxEchoLength = 13,
    kMxNoteLength = 14,
    kMxVelocity = 15,
    kMxLevel = 16,
    kMxFinalRight = 17,
    kMxFinalLeft = 18,
    kMxChangeFlags = 19,
    kMxPosition = 24,
    kMxStep = 28,
    kMxSampleHeader = 32,
    kMxOwner = 40,
    kMxPrevious = 44,
    kMxNext = 48,
};

// Tone-generator record fields.
enum ToneField : uint32_t {
    kPsStatus = 0,
    kPsVoiceType = 1,
    kPsRightLevel = 2,
    kPsLeftLevel = 3,
    kPsAttack = 4,
    kPsDecay = 5,
    kPsSustain = 6,
    kPsRelease = 7,
    kPsFrequency = 8,
    kPsVelocity = 10,
    kPsChannelVolume = 11,
    kPsPan = 12,
    kPsEchoVolume = 13,
    kPsEchoLength = 14,
    kPsChangeFlags = 15,
    kPsRegister0 = 16,
    kPsRegister1 = 17,
    kPsEnvelopeRegister = 18,
    kPsControl = 20,
    kPsPriority = 22,
    kPsKey = 23,
    kPsStepCounter = 24,
    kPsVolume = 25,
    kPsPeak = 26,
    kPsSustainVolume = 27,
    kPsPlayedKey = 28,
    kPsLength = 29,
    kPsSweep = 30,
    kPsModType = 31,
    kPsVoiceData = 32,
    kPsOwner = 36,
};

// Channel flag bits.
inline constexpr uint32_t kFlagVolumeChanged = 0x04;
inline constexpr uint32_t kFlagPitchChanged = 0x08;
inline constexpr uint32_t kFlagKeySplit = 0x40;
inline constexpr uint32_t kFlagDrumKit = 0x80;

// Mixer and tone states the commands write.
inline constexpr uint32_t kStateReleaseRequested = 5;
inline constexpr uint32_t kStateStop = 10;

inline constexpr uint32_t kVoiceEntrySize = 12;

} // namespace music

void gf_UpdatePsgSounds();
void gf_UpdateMusic();
void gf_UpdateTrack();
void gf_MixerGateCountdown();
void gf_PsgGateCountdown();
void gf_MixerChannelAllocate();
void gf_MixerChannelAllocateLimited();
void gf_PsgChannelAllocate();
void gf_PsgChannelAllocateFading();
void gf_PsgNoteStart();
void gf_MixerChannelUnlink();
void gf_GetNoteDelay();
void gf_MixerApplyModulation();
void gf_PsgApplyModulation();
void gf_MixerMarkVolumeChanged();
void gf_MixerUpdateFrequency();
void gf_PsgMarkVolumeChanged();
void gf_PsgUpdateFrequency();
void gf_AudioCommand_Fine();
void gf_AudioCommand_FineResume();
void gf_AudioCommand_PatternEnd();
void gf_AudioCommand_Repeat();
void gf_AudioCommand_Priority();
void gf_AudioCommand_KeyShift();
void gf_AudioCommand_Voice();
void gf_AudioCommand_Volume();
void gf_AudioCommand_PanPot();
void gf_AudioCommand_PitchBend();
void gf_AudioCommand_BendRange();
void gf_AudioCommand_LfoSpeed();
void gf_AudioCommand_LfoDelay();
void gf_AudioCommand_ModulationDepth();
void gf_AudioCommand_ModulationType();
void gf_AudioCommand_Tune();
void gf_AudioCommand_ExtendCommand();
void gf_AudioCommand_EndOfTie();
void gf_Music_EmptyCommand();
void gf_AudioCommand_Tempo();
void gf_TrackCallPattern();

// The subsystem's registration array.
std::span<const GuestRoutine> music_routines();
// Cartridge words whose places the routines' descriptions leave open (none so far).
std::span<const ChosenWord> music_chosen_words();

} // namespace tovaquarn::game
