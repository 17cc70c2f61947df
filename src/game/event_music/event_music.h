// Event-driven music: the sound-event entry points, the music-change dispatcher's head and shared
// endings, room music at door passage and room load, and the music volume around the pause screen.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace event_music {

// Entries of this subsystem.
inline constexpr uint32_t kSoundEventUpdate = 0x08070164;
inline constexpr uint32_t kSoundEventUpdateForVexaEncounter = 0x080700BC;
inline constexpr uint32_t kSoundEventUpdateForAbility = 0x080700F4;
inline constexpr uint32_t kSoundEventUpdateForNavConversation = 0x08070120;
inline constexpr uint32_t kSoundEventUpdateMusic = 0x08070180;
// Endings inside the dispatcher that bodies reach by branches and far jumps.
inline constexpr uint32_t kPlayAndAdvance = 0x08071584;
inline constexpr uint32_t kAdvance = 0x08071588;
inline constexpr uint32_t kFinish = 0x0807158A;
inline constexpr uint32_t kReturn = 0x0807159A;
inline constexpr uint32_t kStoreValue = 0x08071106;
inline constexpr uint32_t kSetEvent = 0x08071130;
inline constexpr uint32_t kFadeAndFinish = 0x0807152E;
inline constexpr uint32_t kPlayRoomMusicTrack = 0x080715AC;
inline constexpr uint32_t kCheckUpdateMusicDuringRoomLoad = 0x080715F0;
inline constexpr uint32_t kLowerMusicVolume = 0x080716D0;
inline constexpr uint32_t kIncreaseMusicVolume = 0x080716E4;

// Routines of other subsystems that these call.
inline constexpr uint32_t kSoundPlay = 0x0800270C;
inline constexpr uint32_t kCheckSetNewMusicTrack = 0x08003498;
inline constexpr uint32_t kPlayMusic = 0x08003538;
inline constexpr uint32_t kFadeMusic = 0x080036F0;
inline constexpr uint32_t kStopCurrentMusic = 0x080036C4;
inline constexpr uint32_t kFadeToMusic = 0x0800372C;
inline constexpr uint32_t kSoundStop = 0x08002738;
inline constexpr uint32_t kSoundPlay3b1c = 0x08003B1C;
inline constexpr uint32_t kPlayAndRememberSound = 0x08003CD4;
inline constexpr uint32_t kPlayMusicWithFadeIn = 0x08003778;
inline constexpr uint32_t kFadeRememberedSound = 0x08003CFC;
inline constexpr uint32_t kPlayTemporaryMusic = 0x080038A8;
inline constexpr uint32_t kReplayCurrentMusicTrack = 0x08003AC4;
inline constexpr uint32_t kDecreaseMusicVolume = 0x08003C34;
inline constexpr uint32_t kResetMusicVolume = 0x08003C84;
inline constexpr uint32_t kRoomEffectSetCurrentEventBased = 0x0806342C;

// The highest sound event with a body; the trigger kind every event accepts; the highest area
// that takes part.
inline constexpr uint32_t kLastSoundEvent = 155;
inline constexpr uint32_t kAnyEventKind = 128;
inline constexpr uint32_t kLastMusicArea = 6;

} // namespace event_music

void gf_SoundEventUpdate();
void gf_SoundEventUpdateForVexaEncounter();
void gf_SoundEventUpdateForAbility();
void gf_SoundEventUpdateForNavConversation();
void gf_SoundEventUpdateMusic();
void gf_SoundEventUpdateMusic_PlayAndAdvance();
void gf_SoundEventUpdateMusic_Advance();
void gf_SoundEventUpdateMusic_Finish();
void gf_SoundEventUpdateMusic_Return();
void gf_SoundEventUpdateMusic_StoreValue();
void gf_SoundEventUpdateMusic_SetEvent();
void gf_SoundEventUpdateMusic_FadeAndFinish();
void gf_SoundEventBody9();
void gf_SoundEventBody11();
void gf_SoundEventBody17();
void gf_SoundEventBody20();
void gf_SoundEventBody28();
void gf_SoundEventFade50Block();
void gf_SoundEventFade40Block();
void gf_SoundEventMode7Block();
void gf_SoundEventFade70Block();
void gf_SoundEventFade2Block();
void gf_SoundEventBody29();
void gf_SoundEventBody31();
void gf_SoundEventFade30Block();
void gf_SoundEventBody64();
void gf_SoundEventBody77();
void gf_SoundEventBody78();
void gf_SoundEventBody85();
void gf_SoundEventBody87();
void gf_SoundEventBody87Tail();
void gf_SoundEventBody104();
void gf_SoundEventBody112();
void gf_SoundEventBody114();
void gf_SoundEventBody133();
void gf_SoundEventBody135();
void gf_SoundEventBody137();
void gf_SoundEventBody138();
void gf_SoundEventBody140();
void gf_SoundEventBody141();
void gf_SoundEventBody155();
void gf_PlayRoomMusicTrack();
void gf_CheckUpdateMusicDuringRoomLoad();
void gf_LowerMusicVolume();
void gf_IncreaseMusicVolume();

std::span<const GuestRoutine> event_music_routines();
std::span<const ChosenWord> event_music_chosen_words();

} // namespace tovaquarn::game
