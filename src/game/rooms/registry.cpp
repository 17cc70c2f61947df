// The registration array of the room subsystem.
#include <array>

#include "game/rooms/resume_points.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game {

using namespace rooms;

namespace {

// Resume points where a routine's calls are resumable (resume_points.h). The others have none yet:
// a callee that unwinds there returns into the interpreter's run of the rest of the routine from the
// cartridge, correct only where the return address is the guest's own.
constexpr std::array kRoutines = {
    GuestRoutine{kRoomLoad, 1, gf_RoomLoad, "gf_RoomLoad", rooms::kRoomLoadResumeAddresses},
    GuestRoutine{kRoomLoadTileset, 1, gf_RoomLoadTileset, "gf_RoomLoadTileset", rooms::kTilesetResumeAddresses},
    GuestRoutine{kRoomLoadEntry, 1, gf_RoomLoadEntry, "gf_RoomLoadEntry", rooms::kRoomEntryResumeAddresses},
    GuestRoutine{kRoomLoadBackgrounds, 1, gf_RoomLoadBackgrounds, "gf_RoomLoadBackgrounds", rooms::kBackgroundsResumeAddresses},
    GuestRoutine{kRoomRemoveNeverReformBlocksAndCollectedTanks, 1, gf_RoomRemoveNeverReformBlocksAndCollectedTanks,
                 "gf_RoomRemoveNeverReformBlocksAndCollectedTanks", rooms::kRemoveBlocksResumeAddresses},
    GuestRoutine{kRoomReset, 1, gf_RoomReset, "gf_RoomReset", kRoomResetResumeAddresses},
    GuestRoutine{kRoomLoadScrollsAndEventBasedEffects, 1, gf_RoomLoadScrollsAndEventBasedEffects,
                 "gf_RoomLoadScrollsAndEventBasedEffects", rooms::kEffectsSetupResumeAddresses},
    GuestRoutine{kRoomLoadDoors, 1, gf_RoomLoadDoors, "gf_RoomLoadDoors", rooms::kDoorsResumeAddresses},
    GuestRoutine{kRoomGetClosedNavigationHatches, 1, gf_RoomGetClosedNavigationHatches,
                 "gf_RoomGetClosedNavigationHatches", {}},
    GuestRoutine{kRoomSetInitialTilemap, 1, gf_RoomSetInitialTilemap, "gf_RoomSetInitialTilemap", {}},
    GuestRoutine{kRoomRleDecompress, 1, gf_RoomRleDecompress, "gf_RoomRleDecompress", {}},
    GuestRoutine{kRoomUpdateFrameEffects, 1, gf_RoomUpdateFrameEffects, "gf_RoomUpdateFrameEffects", rooms::kFrameEffectsResumeAddresses},
    GuestRoutine{kRoomUpdateEmpty, 1, gf_RoomUpdate_Empty, "gf_RoomUpdate_Empty", {}},
    GuestRoutine{kRoomCheckElevatorRideEnded, 1, gf_RoomCheckElevatorRideEnded, "gf_RoomCheckElevatorRideEnded", rooms::kElevatorRideResumeAddresses},
    GuestRoutine{kRoomUpdateBlendCycle, 1, gf_RoomUpdateBlendCycle, "gf_RoomUpdateBlendCycle", {}},
    GuestRoutine{kRoomUpdateAnimatedGraphicsAndPalette, 1, gf_RoomUpdateAnimatedGraphicsAndPalette,
                 "gf_RoomUpdateAnimatedGraphicsAndPalette", rooms::kAnimationResumeAddresses},
    GuestRoutine{kRoomUpdateHatchFlashingAnimation, 1, gf_RoomUpdateHatchFlashingAnimation,
                 "gf_RoomUpdateHatchFlashingAnimation", {}},
    GuestRoutine{kRoomUpdate, 1, gf_RoomUpdate, "gf_RoomUpdate", rooms::kRoomUpdateResumeAddresses},
    GuestRoutine{kRoomUpdateBackgroundPositions, 1, gf_RoomUpdateBackgroundPositions,
                 "gf_RoomUpdateBackgroundPositions", rooms::kPositionsResumeAddresses},
    GuestRoutine{kScreenShakeStartVertical, 1, gf_ScreenShakeStartVertical, "gf_ScreenShakeStartVertical", {}},
    GuestRoutine{kScreenShakeStartHorizontal, 1, gf_ScreenShakeStartHorizontal, "gf_ScreenShakeStartHorizontal", {}},
    GuestRoutine{kScreenShakeStartHorizontalUnused, 1, gf_ScreenShakeStartHorizontal_Unused,
                 "gf_ScreenShakeStartHorizontal_Unused", {}},
    GuestRoutine{kScreenShakeUpdateVertical, 1, gf_ScreenShakeUpdateVertical, "gf_ScreenShakeUpdateVertical", {}},
    GuestRoutine{kScreenShakeUpdateHorizontal, 1, gf_ScreenShakeUpdateHorizontal, "gf_ScreenShakeUpdateHorizontal", {}},
};

}  // namespace

std::span<const GuestRoutine> rooms_routines() { return kRoutines; }

}  // namespace tovaquarn::game
