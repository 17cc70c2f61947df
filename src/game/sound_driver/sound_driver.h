// The game's per-frame sound driver: once per frame it steps the playing players, then runs the
// tone-channel update and the software-mixing step under the music-info busy byte; and the tempo
// step that turns a player's tempo into the frame's sequence ticks. Record layouts are the
// sequencer's (game/music/music.h).
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace sound_driver {

// --- Guest entries of this subsystem (Thumb) ---
inline constexpr uint32_t kUpdateAudio = 0x080047A8;
inline constexpr uint32_t kTrackTempoStep = 0x0800475C;

// --- Cartridge words of the per-frame driver ---
inline constexpr uint32_t kPlayerTableWord = 0x08004810;  // address of the player table
inline constexpr uint32_t kMusicInfoWord = 0x08004814;    // address of the music-info record
inline constexpr uint32_t kPlayerCountWord = 0x08004818;  // number of player-table entries

// --- Record fields the driver reads ---
inline constexpr uint32_t kPlayerEntrySize = 12;  // player-table entry; word +0 = player record
inline constexpr uint32_t kMiBusy = 1;            // music-info busy byte of the tone and mixing step
inline constexpr uint32_t kMiMusicSelector = 32;  // 0 = entry 0, else entry 1
inline constexpr uint32_t kMiMusicMode = 33;      // 17 = only the current music player runs
inline constexpr uint32_t kSoloMusicMode = 17;
inline constexpr uint32_t kPlayingBit = 0x02;     // player status bit: playing

// Resume points of UpdateAudio: after the solo player's step, after a player's step in the table
// walk, after the tone-channel update, after the mixing step.
enum UpdateAudioLabel : uint32_t { kAfterSoloTrack = 1, kAfterTrack, kAfterPsg, kAfterMix };
inline constexpr ResumeLabel kUpdateAudioResume[] = {
    {0x080047CA, kAfterSoloTrack}, {0x080047EE, kAfterTrack}, {0x08004800, kAfterPsg}, {0x08004806, kAfterMix}};

// Player start and stop.
inline constexpr uint32_t kInitTrack = 0x080045A8;
inline constexpr uint32_t kStopTrack = 0x08004664;
inline constexpr uint32_t kStopTrackUnlocked = 0x080046E8;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kDoSoundAction = 0x080024EC;
inline constexpr uint32_t kDmaFill = 0x08002FEC;

// --- Player and channel fields of the start and stop (beyond the sequencer's names) ---
inline constexpr uint32_t kPlHeaderByte1 = 2;
inline constexpr uint32_t kPlSongHeader = 16;
inline constexpr uint32_t kPlPriorityCheck = 29;
inline constexpr uint32_t kPlDisabledBit = 0x01;
inline constexpr uint32_t kPlTakenBit = 0x02;
inline constexpr uint32_t kChannelRecordSize = 80;
inline constexpr uint32_t kChVolumeWord = 4;     // volume, fade factor, pan, pan offset
inline constexpr uint32_t kChBendRangeHalf = 26;  // bend range and the byte after it
inline constexpr uint32_t kMixerStatus = 0, kMixerOwner = 40, kMixerPrevious = 44, kMixerNext = 48;
inline constexpr uint32_t kToneStatus = 0, kToneOwner = 36;

enum InitTrackLabel : uint32_t { kAfterEmptyStop = 1, kAfterReplaceStop, kAfterSoundAction, kAfterFill };
inline constexpr ResumeLabel kInitTrackResume[] = {
    {0x080045CC, kAfterEmptyStop}, {0x080045F0, kAfterReplaceStop}, {0x08004616, kAfterSoundAction},
    {0x0800462E, kAfterFill}};
enum StopLabel : uint32_t { kAfterClear = 1 };
inline constexpr ResumeLabel kStopTrackResume[] = {{0x080046A6, kAfterClear}};
inline constexpr ResumeLabel kStopTrackUnlockedResume[] = {{0x08004716, kAfterClear}};

// Channel mixer (a Thumb entry in front of an ARM body; its copy in fast RAM runs the same).
inline constexpr uint32_t kMixChannelSamples = 0x08003EBC;

// --- Mixer-channel and wave-header fields of the channel mixer ---
inline constexpr uint32_t kMixerMode = 1;          // 32 reverse, 8 native rate, else forward
inline constexpr uint32_t kMixerVolumeA = 17;
inline constexpr uint32_t kMixerVolumeB = 18;
inline constexpr uint32_t kMixerPosition = 24;     // 14 fraction bits (native rate: whole index)
inline constexpr uint32_t kMixerStep = 28;
inline constexpr uint32_t kMixerWave = 32;
inline constexpr uint32_t kMixerSamples = 36;
inline constexpr uint32_t kWaveLoopFlag = 2;
inline constexpr uint32_t kWaveLoopStart = 8;
inline constexpr uint32_t kWaveEnd = 12;
inline constexpr uint32_t kModeReverse = 32;
inline constexpr uint32_t kModeNativeRate = 8;

// Echo seeding and output conversion (Thumb entries in front of ARM bodies, copied to fast RAM).
inline constexpr uint32_t kSeedMixBuffer = 0x08003D68;
inline constexpr uint32_t kSeedMusicInfoWord = 0x08003E08;  // music-info record (echo level at +4)
inline constexpr uint32_t kConvertMixBuffer = 0x08003E0C;
inline constexpr uint32_t kOutputTableWord = 0x08003EB8;    // 512-byte output table
inline constexpr uint32_t kMiEchoLevel = 4;
inline constexpr uint32_t kRingBOffset = 0x600;             // ring B lies this far above ring A

// Tone-channel register output.
inline constexpr uint32_t kPsgWriteChannelRegisters = 0x08004B10;
inline constexpr uint32_t kPsgLoadWaveRam = 0x08004ADC;
inline constexpr uint32_t kWaveControlWord = 0x08004B08;  // wave control byte
inline constexpr uint32_t kWaveMemoryWord = 0x08004B0C;   // wave sample memory
inline constexpr uint32_t kToneRegisters = 16;            // register bytes 0-2 (+ one unused byte)
inline constexpr uint32_t kToneFrequency = 20;

// Note voice, pitch and volume set-up.
inline constexpr uint32_t kTrackLoadNoteVoice = 0x0800481C;
inline constexpr uint32_t kTrackComputePitch = 0x080048C0;
inline constexpr uint32_t kComputeChannelVolumePan = 0x0800491C;
enum LoadNoteVoiceLabel : uint32_t { kAfterWaveLoad = 1 };
inline constexpr ResumeLabel kLoadNoteVoiceResume[] = {{0x080048A4, kAfterWaveLoad}};

// Sequence-channel fields of the set-up (offsets in the channel record).
enum NoteSetupField : uint32_t {
    kNsFlags = 0, kNsKey = 1, kNsVolume = 4, kNsPan = 6, kNsRightVolume = 8, kNsLfoSpeed = 16,
    kNsModulationType = 18, kNsKeyOffset = 23, kNsFinePitch = 24, kNsBend = 25, kNsBendRange = 26,
    kNsKeyShift = 28, kNsVoiceType = 52, kNsDrumKey = 53, kNsVoiceByte2 = 54, kNsSweep = 55,
    kNsVoiceData = 56, kNsEnvelope = 60, kNsSubVoices = 64, kNsKeySplit = 68,
};
inline constexpr uint32_t kVoiceEntrySize = 12;

// Mixer-channel note start and its fixed-point scaling step.
inline constexpr uint32_t kMixerChannelStartNote = 0x08004998;
inline constexpr uint32_t kUMulShift18 = 0x08004514;      // Thumb entry
inline constexpr uint32_t kUMulShift18Body = 0x08004518;  // its ARM body
inline constexpr uint32_t kMixerChannelUnlink = 0x08001E14;
inline constexpr uint32_t kKeyToFrequency = 0x08004BB8;
// The music-info record at its fixed address (the mixing rate at +18, the step multiplier at +24).
inline constexpr uint32_t kMusicInfoAddress = 0x030019D0;
inline constexpr uint32_t kMiMixingRate = 18;
inline constexpr uint32_t kMiStepMultiplier = 24;
enum StartNoteLabel : uint32_t { kAfterUnlink = 1, kAfterFrequency, kAfterScale };
inline constexpr ResumeLabel kStartNoteResume[] = {
    {0x080049B0, kAfterUnlink}, {0x080049F6, kAfterFrequency}, {0x08004A00, kAfterScale}};

// Sound DMA re-arm.
inline constexpr uint32_t kDma2IntrCode = 0x080030B8;
// The start of ring A: a cartridge constant of the re-arm whose word address no text gives; this
// word is chosen in the routine's literal pool, before the next routine's entry.
inline constexpr uint32_t kRearmRingWord = 0x08003110;
inline constexpr uint32_t kMiRingBlocks = 14;   // ring length in 16-byte blocks
inline constexpr uint32_t kMiBlockCounter = 16; // blocks the DMAs played in this pass

// Sound restart. Its four cartridge constants have no word address in any text: these words are
// chosen at the end of its literal pool, before the next routine's entry (0x08003190).
inline constexpr uint32_t kRestartSound = 0x08003114;
inline constexpr uint32_t kCopyOrFill = 0x08004BA0;
inline constexpr uint32_t kRestartDmaCountWord = 0x08003180;   // count/control word of both DMAs
inline constexpr uint32_t kRestartFillOffsetWord = 0x08003184; // offset of the cleared sound state
inline constexpr uint32_t kRestartFillControlWord = 0x08003188; // unit count and mode of the fill
inline constexpr uint32_t kRestartFlagWord = 0x0800318C;       // address of the cleared flag byte
enum RestartLabel : uint32_t { kAfterStateFill = 1 };
inline constexpr ResumeLabel kRestartResume[] = {{0x0800315E, kAfterStateFill}};

inline constexpr ChosenWord kChosenWords[] = {
    {kDma2IntrCode, kRearmRingWord},           {kRestartSound, kRestartDmaCountWord},
    {kRestartSound, kRestartFillOffsetWord},   {kRestartSound, kRestartFillControlWord},
    {kRestartSound, kRestartFlagWord},
};

}  // namespace sound_driver

void gf_UpdateAudio();
void gf_TrackTempoStep();
void gf_InitTrack();
void gf_StopTrack();
void gf_StopTrackUnlocked();
void gf_MixChannelSamples();
void gf_Dma2IntrCode();
void gf_RestartSound();
void gf_MixerChannelStartNote();
void gf_UMulShift18();
void gf_UMulShift18Body();
void gf_TrackLoadNoteVoice();
void gf_TrackComputePitch();
void gf_ComputeChannelVolumePan();
void gf_PsgWriteChannelRegisters();
void gf_PsgLoadWaveRam();
void gf_SeedMixBuffer();
void gf_ConvertMixBuffer();

std::span<const GuestRoutine> sound_driver_routines();
std::span<const ChosenWord> sound_driver_chosen_words();

}  // namespace tovaquarn::game
