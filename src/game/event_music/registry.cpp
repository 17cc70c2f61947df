// The registration array of the event-driven music routines.
#include <array>

#include "game/event_music/bodies.h"
#include "game/event_music/event_music.h"
#include "game/event_music/resume_points.h"

namespace tovaquarn::game {

using namespace event_music;

namespace {

constexpr auto kUpdateAddresses = resume_addresses(kUpdateResume);
constexpr auto kVexaAddresses = resume_addresses(kVexaResume);
constexpr auto kAbilityAddresses = resume_addresses(kAbilityResume);
constexpr auto kNavAddresses = resume_addresses(kNavResume);
constexpr auto kFadeAndFinishAddresses = resume_addresses(kFadeAndFinishResume);
constexpr auto kRoomTrackAddresses = resume_addresses(kRoomTrackResume);
constexpr auto kRoomLoadAddresses = resume_addresses(kRoomLoadResume);
constexpr auto kLowerAddresses = resume_addresses(kLowerResume);
constexpr auto kIncreaseAddresses = resume_addresses(kIncreaseResume);
constexpr auto kBody9Addresses = resume_addresses(kBody9Resume);
constexpr auto kBody11Addresses = resume_addresses(kBody11Resume);
constexpr auto kBody17Addresses = resume_addresses(kBody17Resume);
constexpr auto kBody20Addresses = resume_addresses(kBody20Resume);
constexpr auto kBody28Addresses = resume_addresses(kBody28Resume);
constexpr auto kFade50Addresses = resume_addresses(kFade50Resume);
constexpr auto kFade40Addresses = resume_addresses(kFade40Resume);
constexpr auto kFade70Addresses = resume_addresses(kFade70Resume);
constexpr auto kFade2Addresses = resume_addresses(kFade2Resume);
constexpr auto kFade30Addresses = resume_addresses(kFade30Resume);
constexpr auto kBody29Addresses = resume_addresses(kBody29Resume);
constexpr auto kBody31Addresses = resume_addresses(kBody31Resume);
constexpr auto kBody64Addresses = resume_addresses(kBody64Resume);
constexpr auto kBody77Addresses = resume_addresses(kBody77Resume);
constexpr auto kBody78Addresses = resume_addresses(kBody78Resume);
constexpr auto kBody85Addresses = resume_addresses(kBody85Resume);
constexpr auto kBody104Addresses = resume_addresses(kBody104Resume);
constexpr auto kBody112Addresses = resume_addresses(kBody112Resume);
constexpr auto kBody114Addresses = resume_addresses(kBody114Resume);
constexpr auto kBody133Addresses = resume_addresses(kBody133Resume);
constexpr auto kBody135Addresses = resume_addresses(kBody135Resume);
constexpr auto kBody137Addresses = resume_addresses(kBody137Resume);
constexpr auto kBody138Addresses = resume_addresses(kBody138Resume);
constexpr auto kBody140Addresses = resume_addresses(kBody140Resume);
constexpr auto kBody141Addresses = resume_addresses(kBody141Resume);
constexpr auto kBody155Addresses = resume_addresses(kBody155Resume);

#define EVENT_MUSIC_ROUTINE(entry, fn, resume)                                                               \
    GuestRoutine {                                                                                           \
        entry, 1, fn, #fn, resume                                                                            \
    }

constexpr std::array kOwnRoutines = {
    EVENT_MUSIC_ROUTINE(kSoundEventUpdate, gf_SoundEventUpdate, kUpdateAddresses),
    EVENT_MUSIC_ROUTINE(kSoundEventUpdateForVexaEncounter, gf_SoundEventUpdateForVexaEncounter, kVexaAddresses),
    EVENT_MUSIC_ROUTINE(kSoundEventUpdateForAbility, gf_SoundEventUpdateForAbility, kAbilityAddresses),
    EVENT_MUSIC_ROUTINE(kSoundEventUpdateForNavConversation, gf_SoundEventUpdateForNavConversation, kNavAddresses),
    EVENT_MUSIC_ROUTINE(kSoundEventUpdateMusic, gf_SoundEventUpdateMusic, {}),
    EVENT_MUSIC_ROUTINE(kPlayAndAdvance, gf_SoundEventUpdateMusic_PlayAndAdvance, {}),
    EVENT_MUSIC_ROUTINE(kAdvance, gf_SoundEventUpdateMusic_Advance, {}),
    EVENT_MUSIC_ROUTINE(kFinish, gf_SoundEventUpdateMusic_Finish, {}),
    EVENT_MUSIC_ROUTINE(kReturn, gf_SoundEventUpdateMusic_Return, {}),
    EVENT_MUSIC_ROUTINE(kStoreValue, gf_SoundEventUpdateMusic_StoreValue, {}),
    EVENT_MUSIC_ROUTINE(kSetEvent, gf_SoundEventUpdateMusic_SetEvent, {}),
    EVENT_MUSIC_ROUTINE(kFadeAndFinish, gf_SoundEventUpdateMusic_FadeAndFinish, kFadeAndFinishAddresses),
    EVENT_MUSIC_ROUTINE(kPlayRoomMusicTrack, gf_PlayRoomMusicTrack, kRoomTrackAddresses),
    EVENT_MUSIC_ROUTINE(kCheckUpdateMusicDuringRoomLoad, gf_CheckUpdateMusicDuringRoomLoad, kRoomLoadAddresses),
    EVENT_MUSIC_ROUTINE(kLowerMusicVolume, gf_LowerMusicVolume, kLowerAddresses),
    EVENT_MUSIC_ROUTINE(kIncreaseMusicVolume, gf_IncreaseMusicVolume, kIncreaseAddresses),
    EVENT_MUSIC_ROUTINE(0x08070530, gf_SoundEventBody9, kBody9Addresses),
    EVENT_MUSIC_ROUTINE(0x08070588, gf_SoundEventBody11, kBody11Addresses),
    EVENT_MUSIC_ROUTINE(0x0807063C, gf_SoundEventBody17, kBody17Addresses),
    EVENT_MUSIC_ROUTINE(0x0807065E, gf_SoundEventBody20, kBody20Addresses),
    EVENT_MUSIC_ROUTINE(0x08070744, gf_SoundEventBody28, kBody28Addresses),
    EVENT_MUSIC_ROUTINE(kFade50Block, gf_SoundEventFade50Block, kFade50Addresses),
    EVENT_MUSIC_ROUTINE(kFade40Block, gf_SoundEventFade40Block, kFade40Addresses),
    EVENT_MUSIC_ROUTINE(kMode7Block, gf_SoundEventMode7Block, {}),
    EVENT_MUSIC_ROUTINE(kFade70Block, gf_SoundEventFade70Block, kFade70Addresses),
    EVENT_MUSIC_ROUTINE(kFade2Block, gf_SoundEventFade2Block, kFade2Addresses),
    EVENT_MUSIC_ROUTINE(0x08070776, gf_SoundEventBody29, kBody29Addresses),
    EVENT_MUSIC_ROUTINE(0x080707C0, gf_SoundEventBody31, kBody31Addresses),
    EVENT_MUSIC_ROUTINE(kFade30Block, gf_SoundEventFade30Block, kFade30Addresses),
    EVENT_MUSIC_ROUTINE(0x08070BBA, gf_SoundEventBody64, kBody64Addresses),
    EVENT_MUSIC_ROUTINE(0x08070D40, gf_SoundEventBody77, kBody77Addresses),
    EVENT_MUSIC_ROUTINE(0x08070D94, gf_SoundEventBody78, kBody78Addresses),
    EVENT_MUSIC_ROUTINE(0x08070E24, gf_SoundEventBody85, kBody85Addresses),
    EVENT_MUSIC_ROUTINE(0x08070E68, gf_SoundEventBody87, {}),
    EVENT_MUSIC_ROUTINE(kBody87Tail, gf_SoundEventBody87Tail, {}),
    EVENT_MUSIC_ROUTINE(0x08070FE8, gf_SoundEventBody104, kBody104Addresses),
    EVENT_MUSIC_ROUTINE(0x080710E8, gf_SoundEventBody112, kBody112Addresses),
    EVENT_MUSIC_ROUTINE(0x08071114, gf_SoundEventBody114, kBody114Addresses),
    EVENT_MUSIC_ROUTINE(0x0807132C, gf_SoundEventBody133, kBody133Addresses),
    EVENT_MUSIC_ROUTINE(0x08071336, gf_SoundEventBody135, kBody135Addresses),
    EVENT_MUSIC_ROUTINE(0x08071380, gf_SoundEventBody137, kBody137Addresses),
    EVENT_MUSIC_ROUTINE(0x080713A0, gf_SoundEventBody138, kBody138Addresses),
    EVENT_MUSIC_ROUTINE(0x080713E8, gf_SoundEventBody140, kBody140Addresses),
    EVENT_MUSIC_ROUTINE(0x08071434, gf_SoundEventBody141, kBody141Addresses),
    EVENT_MUSIC_ROUTINE(0x08071554, gf_SoundEventBody155, kBody155Addresses),
};

// The hand-written routines followed by the table-driven bodies.
constexpr auto kRoutines = [] {
    std::array<GuestRoutine, kOwnRoutines.size() + kBodyRowRecords.size()> all{};
    size_t i = 0;
    for (const GuestRoutine& r : kOwnRoutines) all[i++] = r;
    for (const GuestRoutine& r : kBodyRowRecords) all[i++] = r;
    return all;
}();

#undef EVENT_MUSIC_ROUTINE

} // namespace

std::span<const GuestRoutine> event_music_routines() {
    return kRoutines;
}

std::span<const ChosenWord> event_music_chosen_words() {
    return {};
}

} // namespace tovaquarn::game
