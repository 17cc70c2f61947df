// The registration array of the story-event, connection, frame-service and demo routines.
#include <array>

#include "game/story_events/story_events.h"

namespace tovaquarn::game {

using namespace story_events;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kInGameTimerUpdate, 1, gf_InGameTimerUpdate, "gf_InGameTimerUpdate", {}},
    GuestRoutine{kIoWriteRegisters, 1, gf_IoWriteRegisters, "gf_IoWriteRegisters", kResumeFlush},
    GuestRoutine{kIoWriteRegistersDuringTransition, 1, gf_IoWriteRegistersDuringTransition,
                 "gf_IoWriteRegistersDuringTransition", kResumeTransitionFlush},
    GuestRoutine{kProcessPauseButtonPress, 1, gf_ProcessPauseButtonPress, "gf_ProcessPauseButtonPress",
                 kResumePause},
    GuestRoutine{kConnectionCheckEnterDoor, 1, gf_ConnectionCheckEnterDoor, "gf_ConnectionCheckEnterDoor",
                 kResumeEnterDoor},
    GuestRoutine{kConnectionCheckAreaConnection, 1, gf_ConnectionCheckAreaConnection,
                 "gf_ConnectionCheckAreaConnection", kResumeArea},
    GuestRoutine{kConnectionProcessDoorType, 1, gf_ConnectionProcessDoorType, "gf_ConnectionProcessDoorType",
                 kResumeDoorType},
    GuestRoutine{kConnectionFindEventBasedDoor,
                 1,
                 gf_ConnectionFindEventBasedDoor,
                 "gf_ConnectionFindEventBasedDoor",
                 {}},
    GuestRoutine{kRoomMapWriteBlockList, 1, gf_RoomMapWriteBlockList, "gf_RoomMapWriteBlockList", {}},
    GuestRoutine{kDemoVblankEmpty, 1, gf_DemoVblank_Empty, "gf_DemoVblank_Empty", {}},
    GuestRoutine{kDemoVblank, 1, gf_DemoVblank, "gf_DemoVblank", kResumeDemoVblank},
    GuestRoutine{kDemoLoadInputs, 1, gf_DemoLoadInputs, "gf_DemoLoadInputs", kResumeLoadInputs},
    GuestRoutine{kDemoLoadRam, 1, gf_DemoLoadRam, "gf_DemoLoadRam", {}},
    GuestRoutine{kDemoInit, 1, gf_DemoInit, "gf_DemoInit", kResumeDemoInit},
    GuestRoutine{kDemoEnd, 1, gf_DemoEnd, "gf_DemoEnd", kResumeDemoEnd},
    GuestRoutine{kEventSet, 1, gf_EventSet, "gf_EventSet", kResumeEventSet},
    GuestRoutine{kEventCheckOnTransition, 1, gf_EventCheckOnTransition, "gf_EventCheckOnTransition",
                 kResumeOnTransition},
    GuestRoutine{kEventCheckUpdateAfterCutscene, 1, gf_EventCheckUpdateAfterCutscene,
                 "gf_EventCheckUpdateAfterCutscene", kResumeAfterCutscene},
    GuestRoutine{kEventCheckRoomHasEventTrigger, 1, gf_EventCheckRoomHasEventTrigger,
                 "gf_EventCheckRoomHasEventTrigger", kResumeRoomHasTrigger},
    GuestRoutine{kEventCheckRoomEventTrigger, 1, gf_EventCheckRoomEventTrigger,
                 "gf_EventCheckRoomEventTrigger", kResumeRoomTrigger},
    GuestRoutine{kEventCheckSetNavigationRoomEvent, 1, gf_EventCheckSetNavigationRoomEvent,
                 "gf_EventCheckSetNavigationRoomEvent", kResumeNavigation},
    GuestRoutine{kEventCheckDownloadedDataItem, 1, gf_EventCheckDownloadedDataItem,
                 "gf_EventCheckDownloadedDataItem", kResumeDataItem},
    GuestRoutine{kEventCheckUnlockSecurityLevel, 1, gf_EventCheckUnlockSecurityLevel,
                 "gf_EventCheckUnlockSecurityLevel", kResumeUnlock},
};

} // namespace

std::span<const GuestRoutine> story_events_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
