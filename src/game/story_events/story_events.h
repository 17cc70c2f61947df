// Story events, door connections and frame services of the game: the story-event counter and its
// setter, the transition and trigger checks that advance it, the door and area connections, the
// make-solid block list writer, the shadow display-register flushes, the play-time clock, the pause
// request and the attract-mode demos, as host functions of guest routines.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace story_events {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kInGameTimerUpdate = 0x08068660;
inline constexpr uint32_t kIoWriteRegisters = 0x080686E0;
inline constexpr uint32_t kIoWriteRegistersDuringTransition = 0x08068790;
inline constexpr uint32_t kProcessPauseButtonPress = 0x08068870;
inline constexpr uint32_t kConnectionCheckEnterDoor = 0x08069184;
inline constexpr uint32_t kConnectionCheckAreaConnection = 0x0806937C;
inline constexpr uint32_t kConnectionProcessDoorType = 0x080694C8;
inline constexpr uint32_t kConnectionFindEventBasedDoor = 0x08069508;
inline constexpr uint32_t kRoomMapWriteBlockList = 0x0806956C;
inline constexpr uint32_t kDemoVblankEmpty = 0x080716F8;
inline constexpr uint32_t kDemoVblank = 0x08071704;
inline constexpr uint32_t kDemoLoadInputs = 0x08071710;
inline constexpr uint32_t kDemoLoadRam = 0x080717BC;
inline constexpr uint32_t kDemoInit = 0x080718CC;
inline constexpr uint32_t kDemoEnd = 0x08071928;
inline constexpr uint32_t kEventSet = 0x08074890;
inline constexpr uint32_t kEventCheckOnTransition = 0x08074BA8;
inline constexpr uint32_t kEventCheckUpdateAfterCutscene = 0x08074CF4;
inline constexpr uint32_t kEventCheckRoomHasEventTrigger = 0x08074D54;
inline constexpr uint32_t kEventCheckRoomEventTrigger = 0x08074E28;
inline constexpr uint32_t kEventCheckSetNavigationRoomEvent = 0x08074EAC;
inline constexpr uint32_t kEventCheckDownloadedDataItem = 0x08074F30;
inline constexpr uint32_t kEventCheckUnlockSecurityLevel = 0x08074F70;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kSeSoundPlay = 0x0800270C;
inline constexpr uint32_t kSeFadeAllSounds = 0x080027E8;
inline constexpr uint32_t kSeFadeMusic = 0x080036F0;
inline constexpr uint32_t kSeUpdateAudio = 0x080047A8;
inline constexpr uint32_t kSeCallbackSetVBlank = 0x08000B88;
inline constexpr uint32_t kSeWriteDemoInputsToSram = 0x08000E2C;
inline constexpr uint32_t kSeDmaTransfer = 0x08002F1C;
inline constexpr uint32_t kSeRoomEffectRecoveringSuitInit = 0x08063190;
inline constexpr uint32_t kSeRoomEffectSetCurrentNavigationRoom = 0x080631D0;
inline constexpr uint32_t kSeRoomEffectSetCurrentEventBased = 0x0806342C;
inline constexpr uint32_t kSeAnimatedGraphicsTransfer = 0x080695B4;
inline constexpr uint32_t kSeColorEffectCopyPalramToEwramPal2And1 = 0x0806CF0C;
inline constexpr uint32_t kSeColorEffectCheckTransferFadedPalette = 0x0806D15C;
inline constexpr uint32_t kSeColorFadingStart = 0x0806E108;
inline constexpr uint32_t kSeSoundEventUpdateForAbility = 0x080700F4;
inline constexpr uint32_t kSeSoundEventUpdate = 0x08070164;
inline constexpr uint32_t kSePlayRoomMusicTrack = 0x080715AC;
inline constexpr uint32_t kSeLowerMusicVolume = 0x080716D0;
inline constexpr uint32_t kSeSaveClearGameStateForDemo = 0x08080530;

// --- Guest variables reached without a cartridge word of their own ---
inline constexpr uint32_t kCurrentDemo = 0x0300001E;
inline constexpr uint32_t kDisplayControl = 0x04000000;

// --- Cartridge words, each routine's own ---
// Story-event setter: counter (entry and ability search), jump table, equipment per body, the
// security table per step body, the flags and bytes of the bodies, the ability tables.
inline constexpr uint32_t kSetCounterWord = 0x080748AC, kSetJumpTableWord = 0x080748B0;
inline constexpr uint32_t kSetEvent0FlagWord = 0x08074A78, kSetEvent0EquipmentWord = 0x08074A7C;
inline constexpr uint32_t kSetResetEquipmentWord = 0x08074A88;
inline constexpr uint32_t kSetStepEquipmentWords[4] = {0x08074A98, 0x08074AAC, 0x08074AC0, 0x08074ADC};
inline constexpr uint32_t kSetStepTableWords[4] = {0x08074A9C, 0x08074AB0, 0x08074AC4, 0x08074AE0};
inline constexpr uint32_t kSetOutageBackupWord = 0x08074B04, kSetOutageEquipmentWord = 0x08074B08;
inline constexpr uint32_t kSetHatchLevelWord = 0x08074B0C;
inline constexpr uint32_t kSetRestoreBackupWord = 0x08074B2C, kSetRestoreEquipmentWord = 0x08074B30;
inline constexpr uint32_t kSetRestoreMarkerWord = 0x08074B34;
inline constexpr uint32_t kSetAbilityCounterWord = 0x08074B78, kSetAbilityEventsWord = 0x08074B7C;
inline constexpr uint32_t kSetCurrentAbilityWord = 0x08074B80, kSetAbilityEquipmentWord = 0x08074B84;
inline constexpr uint32_t kSetAbilityTableWord = 0x08074B88;
// Case bodies and jump targets of the story-event setter.
inline constexpr uint32_t kBodyEvent0 = 0x08074A64, kBodySecurityReset = 0x08074A80, kBodyStep0 = 0x08074A8C,
                          kBodyStep1 = 0x08074AA0, kBodyStep2 = 0x08074AB4, kBodyStep3 = 0x08074AC8,
                          kBodyMusic76 = 0x08074AE4, kBodyOutage = 0x08074AEE, kBodyRestore = 0x08074B10,
                          kBodyAbilityEvent = 0x08074B38, kBodyCommonEnd = 0x08074B3A,
                          kBodyAbilitySearch = 0x08074B3E;

// Transition check: pose record, counter per stretch, the escape bytes, the tables and cutscene bytes.
inline constexpr uint32_t kTrRavikWord = 0x08074BEC, kTrDoorCounterWord = 0x08074BF0,
                          kTrEscapeGuardWord = 0x08074BF4, kTrEscapeByteWord = 0x08074BF8;
inline constexpr uint32_t kTrWalkCounterWord = 0x08074C34, kTrPairTableWord = 0x08074C38,
                          kTrCutsceneTableWord = 0x08074C3C, kTrAreaWord = 0x08074C40;
inline constexpr uint32_t kTrPreviousCutsceneWord = 0x08074CA4, kTrCurrentCutsceneWord = 0x08074CA8,
                          kTrCutscene9FirstWord = 0x08074CAC, kTrCutscene9SecondWord = 0x08074CB0;
inline constexpr uint32_t kTrElevatorCounterWord = 0x08074CEC, kTrElevatorGuardWord = 0x08074CF0;
// After a cutscene.
inline constexpr uint32_t kAcPreviousCutsceneWord = 0x08074D18, kAcCurrentCutsceneWord = 0x08074D1C,
                          kAcCutsceneTableWord = 0x08074D40;
// Room-entry trigger.
inline constexpr uint32_t kRtCounterWord = 0x08074D9C, kRtTriggerWord = 0x08074DA0, kRtTableWord = 0x08074DA4,
                          kRtAreaWord = 0x08074DA8;
inline constexpr uint32_t kRtStartWord = 0x08074DE8, kRtCatchUpTableWord = 0x08074DEC,
                          kRtCatchUpByteWord = 0x08074DF0, kRtSearchCatchUpByteWord = 0x08074E24;
// Trigger rectangle.
inline constexpr uint32_t kRrTableWord = 0x08074E7C, kRrTriggerWord = 0x08074E80, kRrRavikWord = 0x08074E84,
                          kRrCounterWord = 0x08074E88;
// Navigation-room event.
inline constexpr uint32_t kNvTableWord = 0x08074F18, kNvCounterWord = 0x08074F1C,
                          kNvNavigationTableWord = 0x08074F20, kNvAreaWord = 0x08074F24,
                          kNvRoomWord = 0x08074F28, kNvEquipmentWord = 0x08074F2C;
// Data-item download.
inline constexpr uint32_t kDdTableWord = 0x08074F68, kDdCounterWord = 0x08074F6C;
// Security unlock.
inline constexpr uint32_t kUnEquipmentWord = 0x08074F98, kUnAreaWord = 0x08074F9C, kUnTableWord = 0x08074FA0,
                          kUnCounterWord = 0x08074FEC;

// Door check.
inline constexpr uint32_t kDrModeWord = 0x08069224, kDrListTableWord = 0x08069228, kDrAreaWord = 0x0806922C,
                          kDrLastDoorWord = 0x08069230, kDrHeightWord = 0x08069234, kDrRoomWord = 0x08069238,
                          kDrPositionClearWord = 0x0806923C, kDrModeOwnDoorWord = 0x0806924C,
                          kDrScrollWord = 0x08069290, kDrPositionSetWord = 0x08069294,
                          kDrRavikWord = 0x08069298, kDrHatchWord = 0x0806932C,
                          kDrDestListTableWord = 0x08069330, kDrDestAreaWord = 0x08069334,
                          kDrArrivalWord = 0x08069338, kDrModeSceneWord = 0x0806933C,
                          kDrMusicAreaWord = 0x0806935C;
// Area connection.
inline constexpr uint32_t kArModeWord = 0x080693EC, kArListTableWord = 0x080693F0, kArAreaWord = 0x080693F4,
                          kArRoomWord = 0x080693F8, kArLastDoorWord = 0x08069458,
                          kArConnectionTableWord = 0x0806945C, kArSearchAreaWord = 0x08069460,
                          kArDestListTableWord = 0x080694B8, kArDestAreaWord = 0x080694BC,
                          kArDestLastDoorWord = 0x080694C0, kArArrivalWord = 0x080694C4;
// Door fade and event-based doors.
inline constexpr uint32_t kPdOverrideWord = 0x08069500, kPdDoorFadeWord = 0x08069504;
inline constexpr uint32_t kEbTableWord = 0x0806954C, kEbAreaWord = 0x08069550, kEbCounterWord = 0x08069554;
// Make-solid block list writer.
inline constexpr uint32_t kBlListWord = 0x080695AC, kBlBackgroundsWord = 0x080695B0;

// Play-time clock.
inline constexpr uint32_t kClFlagWord = 0x080686D8, kClTimerWord = 0x080686DC;
// Register flushes: per slot, the shadow's word(s) and the register's word (0: display control).
struct FlushSlot {
    uint8_t width;          // 1, 2, or 4 for the window pair
    uint32_t shadow_word;   // the (horizontal) shadow's word
    uint32_t second_word;   // the vertical shadow's word (pair only)
    uint32_t register_word; // 0: the display control register
};
inline constexpr FlushSlot kFlushSlots[] = {
    {2, 0x08068760, 0, 0},          {2, 0x08068764, 0, 0x08068768},          {1, 0x0806876C, 0, 0x08068770},
    {1, 0x08068774, 0, 0x08068778}, {4, 0x0806877C, 0x08068780, 0x08068784}, {2, 0x08068788, 0, 0x0806878C},
};
inline constexpr FlushSlot kTransitionFlushSlots[] = {
    {2, 0x08068830, 0, 0},          {2, 0x08068834, 0, 0x08068838},          {1, 0x0806883C, 0, 0x08068840},
    {1, 0x08068844, 0, 0x08068848}, {4, 0x0806884C, 0x08068850, 0x08068854}, {2, 0x08068858, 0, 0x0806885C},
    {2, 0x08068860, 0, 0x08068864}, {2, 0x08068868, 0, 0x0806886C},
};
// Pause request.
inline constexpr uint32_t kPaBlockingHalfWord = 0x080688AC, kPaBlockingRecordWord = 0x080688B0,
                          kPaDisableWord = 0x080688B4, kPaRavikWord = 0x080688B8,
                          kPaPoseTableWord = 0x080688BC, kPaDemoByteWord = 0x08068958,
                          kPaSelectorWord = 0x0806895C;
inline constexpr uint32_t kPauseRefuse = 0x0806893C, kPauseJoin = 0x0806893E;

// Demos.
inline constexpr uint32_t kDiStartFlagWord = 0x080718F8, kDiCounter8Word = 0x080718FC,
                          kDiCounter16Word = 0x08071900, kDiCurrentDemoWord = 0x08071904,
                          kDiStateWord = 0x08071920, kDiMusicWord = 0x08071924;
inline constexpr uint32_t kDlFirstVblankWord = 0x08071798, kDlCurrentDemoWord = 0x0807179C,
                          kDlIndexTableWord = 0x080717A0, kDlStateWord = 0x080717A4,
                          kDlInputTableWord = 0x080717A8, kDlInputsWord = 0x080717AC,
                          kDlDurationsWord = 0x080717B0, kDlCounterWord = 0x080717B4,
                          kDlSecondVblankWord = 0x080717B8;
inline constexpr uint32_t kRmIndexTableWord = 0x08071850, kRmAreaByteWord = 0x08071858,
                          kRmRecordTableWord = 0x0807185C, kRmRoomByteWord = 0x08071860,
                          kRmClearedByteWord = 0x08071864, kRmDoorByteWord = 0x08071868,
                          kRmEquipmentWord = 0x0807186C, kRmSecurityCopyWord = 0x08071870,
                          kRmByte4Word = 0x08071874, kRmHalf6FirstWord = 0x08071878,
                          kRmHalf6SecondWord = 0x0807187C, kRmMusicWord = 0x08071880,
                          kRmDmaBlockWord = 0x08071884, kRmDmaSourceWord = 0x08071888,
                          kRmDmaDestinationWord = 0x0807188C, kRmDmaControlWord = 0x08071890,
                          kRmRavikWord = 0x080718BC, kRmStepByteWord = 0x080718C4,
                          kRmStepHalfWord = 0x080718C8;
inline constexpr uint32_t kDeStateWord = 0x0807195C, kDeDmaBlockWord = 0x08071960,
                          kDeFirstSourceWord = 0x08071964, kDeFirstDestinationWord = 0x08071968,
                          kDeControlWord = 0x0807196C, kDeSecondSourceWord = 0x08071970,
                          kDeSecondDestinationWord = 0x08071974, kDeCurrentDemoWord = 0x08071998,
                          kDeWrapMusicWord = 0x0807199C, kDeHalfMusicWord = 0x080719B8,
                          kDeRunEndWord = 0x080719BC, kDeFadeTypeWord = 0x080719D4,
                          kDeEarlyMusicWord = 0x080719D8;

// --- Resume points: the return address of each call. The routines' code layout is not pinned, so
// each is an address chosen inside its routine, clear of its literal pools. ---
inline constexpr ResumeLabel kResumeEventSetList[] = {{0x08074A94, 1}, {0x08074B60, 2}, {0x08074B6C, 3}};
inline constexpr auto kResumeEventSet = resume_addresses(kResumeEventSetList);
inline constexpr ResumeLabel kResumeOnTransitionList[] = {
    {0x08074BE4, 1}, {0x08074C80, 2}, {0x08074C9C, 3}, {0x08074CE0, 4}};
inline constexpr auto kResumeOnTransition = resume_addresses(kResumeOnTransitionList);
inline constexpr ResumeLabel kResumeAfterCutsceneList[] = {{0x08074D10, 1}, {0x08074D2C, 2}, {0x08074D3A, 3}};
inline constexpr auto kResumeAfterCutscene = resume_addresses(kResumeAfterCutsceneList);
inline constexpr ResumeLabel kResumeRoomHasTriggerList[] = {{0x08074D90, 1}};
inline constexpr auto kResumeRoomHasTrigger = resume_addresses(kResumeRoomHasTriggerList);
inline constexpr ResumeLabel kResumeRoomTriggerList[] = {{0x08074E60, 1}, {0x08074E66, 2}, {0x08074E6C, 3}};
inline constexpr auto kResumeRoomTrigger = resume_addresses(kResumeRoomTriggerList);
inline constexpr ResumeLabel kResumeNavigationList[] = {{0x08074EE0, 1}};
inline constexpr auto kResumeNavigation = resume_addresses(kResumeNavigationList);
inline constexpr ResumeLabel kResumeDataItemList[] = {{0x08074F60, 1}};
inline constexpr auto kResumeDataItem = resume_addresses(kResumeDataItemList);
inline constexpr ResumeLabel kResumeUnlockList[] = {{0x08074FD0, 1}, {0x08074FDC, 2}};
inline constexpr auto kResumeUnlock = resume_addresses(kResumeUnlockList);
inline constexpr ResumeLabel kResumeEnterDoorList[] = {
    {0x08069244, 1}, {0x080692B0, 2}, {0x08069300, 3}, {0x08069346, 4}, {0x08069352, 5}};
inline constexpr auto kResumeEnterDoor = resume_addresses(kResumeEnterDoorList);
inline constexpr ResumeLabel kResumeAreaList[] = {
    {0x08069470, 1}, {0x08069476, 2}, {0x08069490, 3}, {0x0806949C, 4}, {0x080694A6, 5}};
inline constexpr auto kResumeArea = resume_addresses(kResumeAreaList);
inline constexpr ResumeLabel kResumeDoorTypeList[] = {{0x080694F0, 1}, {0x080694F8, 2}};
inline constexpr auto kResumeDoorType = resume_addresses(kResumeDoorTypeList);
inline constexpr ResumeLabel kResumeFlushList[] = {{0x08068750, 1}, {0x08068756, 2}};
inline constexpr auto kResumeFlush = resume_addresses(kResumeFlushList);
inline constexpr ResumeLabel kResumeTransitionFlushList[] = {{0x08068820, 1}, {0x08068826, 2}};
inline constexpr auto kResumeTransitionFlush = resume_addresses(kResumeTransitionFlushList);
inline constexpr ResumeLabel kResumePauseList[] = {{0x0806894A, 1}, {0x08068952, 2}};
inline constexpr auto kResumePause = resume_addresses(kResumePauseList);
inline constexpr ResumeLabel kResumeDemoInitList[] = {{0x0807191A, 1}};
inline constexpr auto kResumeDemoInit = resume_addresses(kResumeDemoInitList);
inline constexpr ResumeLabel kResumeLoadInputsList[] = {
    {0x08071720, 1}, {0x08071730, 2}, {0x08071760, 3}, {0x08071770, 4}, {0x08071790, 5}};
inline constexpr auto kResumeLoadInputs = resume_addresses(kResumeLoadInputsList);
inline constexpr ResumeLabel kResumeDemoEndList[] = {{0x08071950, 1}, {0x080719C4, 2}, {0x080719CC, 3}};
inline constexpr auto kResumeDemoEnd = resume_addresses(kResumeDemoEndList);
inline constexpr ResumeLabel kResumeDemoVblankList[] = {{0x0807170C, 1}};
inline constexpr auto kResumeDemoVblank = resume_addresses(kResumeDemoVblankList);

} // namespace story_events

void gf_EventSet();
void gf_EventCheckOnTransition();
void gf_EventCheckUpdateAfterCutscene();
void gf_EventCheckRoomHasEventTrigger();
void gf_EventCheckRoomEventTrigger();
void gf_EventCheckSetNavigationRoomEvent();
void gf_EventCheckDownloadedDataItem();
void gf_EventCheckUnlockSecurityLevel();
void gf_ConnectionCheckEnterDoor();
void gf_ConnectionCheckAreaConnection();
void gf_ConnectionProcessDoorType();
void gf_ConnectionFindEventBasedDoor();
void gf_RoomMapWriteBlockList();
void gf_InGameTimerUpdate();
void gf_IoWriteRegisters();
void gf_IoWriteRegistersDuringTransition();
void gf_ProcessPauseButtonPress();
void gf_DemoInit();
void gf_DemoLoadInputs();
void gf_DemoLoadRam();
void gf_DemoEnd();
void gf_DemoVblank();
void gf_DemoVblank_Empty();

// The registration array of this subsystem.
std::span<const GuestRoutine> story_events_routines();

} // namespace tovaquarn::game
