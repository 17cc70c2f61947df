// The game's sound control interface: starting, stopping and resuming sounds by sound id on the
// players that the cartridge's sound table and player table name, as host functions of guest
// routines. The player records' field offsets are those of the music sequencer (game/music).
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace sound_control {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kSoundPlay = 0x0800270C;
inline constexpr uint32_t kSoundStop = 0x08002738;
inline constexpr uint32_t kStopAllMusicAndSounds = 0x08002774;
inline constexpr uint32_t kStopAllEnabledPlayers = 0x080027A8;
inline constexpr uint32_t kSoundPlayNotAlreadyPlaying = 0x08002854;
inline constexpr uint32_t kSoundPlayOrResume = 0x08002894;
inline constexpr uint32_t kSoundResume = 0x080028FC;
inline constexpr uint32_t kResumeTrack = 0x08002938;
inline constexpr uint32_t kResumeAllMusicAndSounds = 0x08002974;
inline constexpr uint32_t kPlayCharacterAppearingSound = 0x08003D28;
// gf_ClearRegistersForPsg (0x080021F4) is named kClearRegistersForPsg in the sequencer's header.
inline constexpr uint32_t kClearRegistersForPsgUnused = 0x08002250;
inline constexpr uint32_t kSoundPlayOnOtherPlayer = 0x08003B1C;
inline constexpr uint32_t kSoundPlayOnSparePlayer = 0x08003B78;
inline constexpr uint32_t kPlayMusicOrSound = 0x08003BD4;
inline constexpr uint32_t kStopMusicOrSound = 0x08003C14;
inline constexpr uint32_t kApplyRawMusicSoundFading = 0x080029FC;
inline constexpr uint32_t kFadeAllSounds = 0x080027E8;
inline constexpr uint32_t kResumeTrackWithFadeIn = 0x08002B6C;
inline constexpr uint32_t kInitFadingMusic = 0x08002B08;
inline constexpr uint32_t kPlayFadingSound = 0x08002AD4;
// gf_ApplyMusicSoundFading is kApplyMusicSoundFading below; the fade steps are kTrackFadeOutStep and
// kTrackFadeInStep in the sequencer's header.
inline constexpr uint32_t kDecreaseMusicVolume = 0x08003C34;
inline constexpr uint32_t kResetMusicVolume = 0x08003C84;
inline constexpr uint32_t kEmptySoundRoutine = 0x08003494;
inline constexpr uint32_t kPlayAndRememberSound = 0x08003CD4;
inline constexpr uint32_t kFadeRememberedSound = 0x08003CFC;
inline constexpr uint32_t kReplayCurrentMusicTrack = 0x08003AC4;
inline constexpr uint32_t kPlayMusicWithFadeIn = 0x08003778;
inline constexpr uint32_t kPlayTemporaryMusic = 0x080038A8;
// gf_ResumeOtherMusicTrack (0x080039CC) is named kResumeOtherMusicTrack in the sequencer's header.
inline constexpr uint32_t kCheckSetNewMusicTrack = 0x08003498;
inline constexpr uint32_t kCheckPlayNewMusicTrack = 0x080034F4;
// gf_PlayMusic (0x08003538) is named kPlayMusic in the sequencer's header.
inline constexpr uint32_t kStopCurrentMusic = 0x080036C4;
inline constexpr uint32_t kFadeMusic = 0x080036F0;
inline constexpr uint32_t kFadeToMusic = 0x0800372C;
inline constexpr uint32_t kFadeMusic2 = 0x08003A88;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kInitTrack = 0x080045A8;
inline constexpr uint32_t kStopTrack = 0x08004664;
inline constexpr uint32_t kApplyMusicSoundFading = 0x080029A8;
inline constexpr uint32_t kSetTrackVolume = 0x08002D90;
inline constexpr uint32_t kSetTrackTempo = 0x08002D60;
inline constexpr uint32_t kSetTrackPitch = 0x08002DEC;
inline constexpr uint32_t kSetTrackPan = 0x08002E48;
inline constexpr uint32_t kSetTrackModulationDepth = 0x08002E94;
inline constexpr uint32_t kSetTrackLfoSpeed = 0x08002ED8;
inline constexpr uint32_t kSuspendEffectPlayers = 0x08003190;
inline constexpr uint32_t kResumeEffectPlayers = 0x08003338;
inline constexpr uint32_t kDivide = 0x080A3468; // signed division, quotient in r0

// --- Cartridge words (literal pools) ---
inline constexpr uint32_t kPlayPlayersWord = 0x08002730;
inline constexpr uint32_t kPlaySoundsWord = 0x08002734;
inline constexpr uint32_t kStopPlayersWord = 0x0800276C;
inline constexpr uint32_t kStopSoundsWord = 0x08002770;
inline constexpr uint32_t kStopAllCountWord = 0x080027A0;
inline constexpr uint32_t kStopAllPlayersWord = 0x080027A4;
inline constexpr uint32_t kStopEnabledCountWord = 0x080027E0;
inline constexpr uint32_t kStopEnabledPlayersWord = 0x080027E4;
inline constexpr uint32_t kNotPlayingPlayersWord = 0x0800288C;
inline constexpr uint32_t kNotPlayingSoundsWord = 0x08002890;
inline constexpr uint32_t kPlayOrResumePlayersWord = 0x080028D0;
inline constexpr uint32_t kPlayOrResumeSoundsWord = 0x080028D4;
inline constexpr uint32_t kResumePlayersWord = 0x08002930;
inline constexpr uint32_t kResumeSoundsWord = 0x08002934;
inline constexpr uint32_t kResumeAllCountWord = 0x080029A0;
inline constexpr uint32_t kResumeAllPlayersWord = 0x080029A4;
inline constexpr uint32_t kCharacterKind1Word = 0x08003D4C;
inline constexpr uint32_t kCharacterKind65Word = 0x08003D64;

inline constexpr uint32_t kFadeMusicInfoWord = 0x08003708;
inline constexpr uint32_t kFadeMusicMainWord = 0x0800370C;   // player table, main-player path
inline constexpr uint32_t kFadeMusicSecondWord = 0x08003720; // player table, second-player path
inline constexpr uint32_t kFadeMusic2InfoWord = 0x08003AA0;
inline constexpr uint32_t kFadeMusic2MainWord = 0x08003AA4;
inline constexpr uint32_t kFadeMusic2SecondWord = 0x08003AB8;
inline constexpr uint32_t kDefaultRoomTrackWord = 0x080034EC;
// Words whose places are chosen (see sound_control_chosen_words): the tables of the music routines.
inline constexpr uint32_t kCheckSetPlayersWord = 0x080034E4;
inline constexpr uint32_t kCheckSetSoundsWord = 0x080034E8;
inline constexpr uint32_t kCheckPlayPlayersWord = 0x08003530;
inline constexpr uint32_t kCheckPlaySoundsWord = 0x08003534;
inline constexpr uint32_t kPlayMusicPlayersWord = 0x080036BC;
inline constexpr uint32_t kPlayMusicSoundsWord = 0x080036C0;
inline constexpr uint32_t kStopCurrentPlayersWord = 0x080036EC;
inline constexpr uint32_t kFadeToMusicPlayersWord = 0x08003774;
inline constexpr uint32_t kOtherPlayerPlayersWord = 0x08003B70;
inline constexpr uint32_t kOtherPlayerSoundsWord = 0x08003B74;
inline constexpr uint32_t kSparePlayerPlayersWord = 0x08003BCC;
inline constexpr uint32_t kSparePlayerSoundsWord = 0x08003BD0;

// Fades: full fade levels, the mixer-share masks and the tables of the fade of every other player.
inline constexpr uint32_t kFadeOutLevelWord = 0x080029F8;
inline constexpr uint32_t kRawFadeOutLevelWord = 0x08002A3C;
inline constexpr uint32_t kFadeOutShareMaskWord = 0x08002AA4;
inline constexpr uint32_t kResumeFadeInLevelWord = 0x08002BA0;
inline constexpr uint32_t kInitFadeInLevelWord = 0x08002B68;
inline constexpr uint32_t kFadingSoundPlayersWord = 0x08002B00;
inline constexpr uint32_t kFadingSoundSoundsWord = 0x08002B04;
inline constexpr uint32_t kFadeInLevelWord = 0x08002C0C;
inline constexpr uint32_t kFadeInShareMaskWord = 0x08002C10;
inline constexpr uint32_t kFadeAllInfoWord = 0x08002804;
inline constexpr uint32_t kFadeAllOtherPlayersWord = 0x08002808;
inline constexpr uint32_t kFadeAllPlayersWord = 0x08002850;

// Player record fields of fades and cross-fades.
inline constexpr uint32_t kTdFadeLevel = 6;
inline constexpr uint32_t kTdFadeStep = 8;
inline constexpr uint32_t kTdMixerShare = 34;
inline constexpr uint32_t kTdMixerChannelsUsed = 35;
inline constexpr uint32_t kTdMixerShareCounter = 36;
inline constexpr uint32_t kTdMixerShareStep = 38;
inline constexpr uint32_t kTdActionFlags = 40;
inline constexpr uint32_t kTvFlags = 0;
inline constexpr uint32_t kTvVolumeChanged = 0x04;

// Status bits of fades.
inline constexpr uint32_t kStatusFadingOut = 0x08;
inline constexpr uint32_t kStatusRawFadingOut = 0x10;
inline constexpr uint32_t kStatusFadingIn = 0x22;
inline constexpr uint32_t kStatusShareRising = 0x40;
inline constexpr uint32_t kStatusShareFalling = 0x80;
inline constexpr uint32_t kStatusAnyFade = 0xF8;

// Music volume lowering and restoring.
inline constexpr uint32_t kLowerInfoWord = 0x08003C74;
inline constexpr uint32_t kLowerPlayersWord = 0x08003C78;
inline constexpr uint32_t kLowerMaskWord = 0x08003C7C;
inline constexpr uint32_t kLowerVolumeWord = 0x08003C80;
inline constexpr uint32_t kRestorePlayersWord = 0x08003CC8;
inline constexpr uint32_t kRestoreMaskWord = 0x08003CCC;
inline constexpr uint32_t kRestoreInfoWord = 0x08003CD0;
inline constexpr uint32_t kMiVolumeFlags = 11;
inline constexpr uint32_t kMiRememberedSound = 2;
inline constexpr uint32_t kBackgroundPlayerIndex = 7;
inline constexpr uint32_t kRememberedFadeFrames = 30;
inline constexpr uint32_t kFadeRememberedPlayersWord = 0x08003D24; // chosen
inline constexpr uint32_t kFadeInMusicPlayersWord = 0x080038A0;    // chosen
inline constexpr uint32_t kFadeInMusicSoundsWord = 0x080038A4;     // chosen
inline constexpr uint32_t kTemporaryPlayersWord = 0x080039C4;      // chosen
inline constexpr uint32_t kTemporarySoundsWord = 0x080039C8;       // chosen
inline constexpr uint32_t kTemporaryMark = 0x80;
inline constexpr uint32_t kHandBackPlayersWord = 0x08003A7C;       // chosen
inline constexpr uint32_t kHandBackSoundsWord = 0x08003A80;        // chosen
inline constexpr uint32_t kHandBackMaskWord = 0x08003A84;
inline constexpr uint32_t kLoweredTrackVolume = 72;
inline constexpr uint32_t kReplayPlayersWord = 0x08003B14;         // chosen
inline constexpr uint32_t kReplaySoundsWord = 0x08003B18;          // chosen
inline constexpr uint32_t kFullTrackVolume = 256;
// The players whose volume is lowered: the two music players and the background-sound player.
inline constexpr uint32_t kLoweredPlayers[3] = {0, 1, 7};

// The fall-back player of a sound on a spare player; the id ranges of the text cues.
inline constexpr uint32_t kFallbackPlayerIndex = 5;
inline constexpr uint32_t kLastMusicCueId = 99;
inline constexpr uint32_t kFirstOtherPlayerCueId = 170;
inline constexpr uint32_t kOtherPlayerCueIds = 10;
inline constexpr uint32_t kCueMusicMode = 1;

// The register cleared for each tone channel by the simpler tone-channel silencing (chosen words).
inline constexpr uint32_t kPsgUnusedRegisterWords[4] = {0x08002288, 0x0800228C, 0x08002290, 0x08002294};

// Tone-generator registers: each channel's envelope byte; the 16-bit restart register of channel 0
// lies 1 byte above it, those of channels 1 and 3 three bytes above. Wave playback enable.
inline constexpr uint32_t kToneEnvelope[4] = {0x04000063, 0x04000069, 0, 0x04000079};
inline constexpr uint32_t kToneRestartOffset[4] = {1, 3, 0, 3};
inline constexpr uint32_t kWaveEnable = 0x04000070;
inline constexpr uint32_t kSilentEnvelope = 8;
inline constexpr uint32_t kRestartFrequencyZero = 0x8000;

// The music-info record (fixed in guest RAM) and its fields that music selection uses.
inline constexpr uint32_t kMusicInfo = 0x030019D0;
inline constexpr uint32_t kMiLock = 1;
inline constexpr uint32_t kMiMainTrack = 28;
inline constexpr uint32_t kMiSecondTrack = 30;
inline constexpr uint32_t kMiCurrentPlayer = 32;
inline constexpr uint32_t kMiMusicMode = 33;
inline constexpr uint32_t kMiQueuedTrack = 34;

// Room music: track 12 is never queued; the main music player fades over this many frames.
inline constexpr uint32_t kNoRoomTrack = 12;
inline constexpr uint32_t kRoomFadeFrames = 30;

// Sound id started for the text printer's kind 33 (an immediate in the code).
inline constexpr uint32_t kCharacterKind33Sound = 502;

// Table entry sizes and fields.
inline constexpr uint32_t kSoundEntrySize = 8;
inline constexpr uint32_t kSoundEntryHeader = 0;
inline constexpr uint32_t kSoundEntryPlayer = 4;
inline constexpr uint32_t kPlayerEntrySize = 12;
inline constexpr uint32_t kPlayerEntryRecord = 0;

// Player record fields that the sequencer's header does not name.
inline constexpr uint32_t kTdSongHeader = 16;
inline constexpr uint32_t kTdPriorityCheck = 29;
inline constexpr uint32_t kTdQueuedMode = 31;
inline constexpr uint32_t kTdQueuedTrack = 32;
inline constexpr uint32_t kPlayerTakenByEffect = 0x02;
// Channel record: the fade volume scale, 64 = full.
inline constexpr uint32_t kTvFadeVolume = 5;
inline constexpr uint32_t kTvSize = 80;
inline constexpr uint32_t kFullFadeVolume = 64;

// Channel record fields of the player controls.
inline constexpr uint32_t kTvPanOffset = 7;
inline constexpr uint32_t kTvLfoSpeed = 16;
inline constexpr uint32_t kTvModulationDepth = 17;
inline constexpr uint32_t kTvPitchKeyShift = 29;
inline constexpr uint32_t kTvPitchFine = 31;
inline constexpr uint32_t kTvPitchChanged = 0x08;
inline constexpr uint32_t kTdTempo = 10;
inline constexpr uint32_t kTdTempoIncrement = 12;

// Player status bits and flags.
inline constexpr uint32_t kStatusStopped = 0x01;
inline constexpr uint32_t kStatusPlaying = 0x02;
inline constexpr uint32_t kPlayerDisabled = 0x01;

} // namespace sound_control

void gf_SoundPlay();
void gf_SoundStop();
void gf_StopAllMusicAndSounds();
void gf_StopAllEnabledPlayers();
void gf_SoundPlayNotAlreadyPlaying();
void gf_SoundPlayOrResume();
void gf_SoundResume();
void gf_ResumeTrack();
void gf_ResumeAllMusicAndSounds();
void gf_PlayCharacterAppearingSound();
void gf_ClearRegistersForPsg();
void gf_ClearRegistersForPsg_Unused();
void gf_SoundPlay_3b1c();
void gf_SoundPlayOnSparePlayer();
void gf_PlayMusicOrSound();
void gf_StopMusicOrSound();
void gf_ApplyMusicSoundFading();
void gf_ApplyRawMusicSoundFading();
void gf_TrackFadeOutStep();
void gf_TrackFadeInStep();
void gf_FadeAllSounds();
void gf_ResumeTrackWithFadeIn();
void gf_InitFadingMusic();
void gf_PlayFadingSound();
void gf_DecreaseMusicVolume();
void gf_ResetMusicVolume();
void gf_SetTrackTempo();
void gf_SetTrackVolume();
void gf_SetTrackPitch();
void gf_SetTrackPan();
void gf_SetTrackModulationDepth();
void gf_SetTrackLfoSpeed();
void gf_EmptySoundRoutine();
void gf_PlayAndRememberSound();
void gf_FadeRememberedSound();
void gf_ReplayCurrentMusicTrack();
void gf_PlayMusicWithFadeIn();
void gf_PlayTemporaryMusic();
void gf_ResumeOtherMusicTrack();
void gf_CheckSetNewMusicTrack();
void gf_CheckPlayNewMusicTrack();
void gf_PlayMusic();
void gf_StopCurrentMusic();
void gf_FadeMusic();
void gf_FadeMusic_2();
void gf_FadeToMusic();

std::span<const GuestRoutine> sound_control_routines();
std::span<const ChosenWord> sound_control_chosen_words();

} // namespace tovaquarn::game
