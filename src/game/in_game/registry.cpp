// The registration array of the in-game frame loop.
#include <array>

#include "game/in_game/in_game.h"
#include "game/in_game/resume_points.h"

namespace tovaquarn::game {

namespace {

using namespace in_game;

// Resume points at the return addresses of the calls (listed in resume_points.h): any callee can
// unwind (it may halt or yield, run in the interpreter or be a mod), and the guest then comes back
// into the host function.
constexpr std::array kRoutines = {
    GuestRoutine{kDemoMainLoop, 1, gf_DemoMainLoop, "gf_DemoMainLoop", kDemoMainLoopResumeAddresses},
    GuestRoutine{kRecordDemo, 1, gf_RecordDemo, "gf_RecordDemo", {}},
    GuestRoutine{kUpdateDemoInput, 1, gf_UpdateDemoInput, "gf_UpdateDemoInput", {}},
    GuestRoutine{kCopyDemoInput, 1, gf_CopyDemoInput, "gf_CopyDemoInput", {}},
    GuestRoutine{
        kResetDemoInputAndDuration, 1, gf_ResetDemoInputAndDuration, "gf_ResetDemoInputAndDuration", {}},
    GuestRoutine{kInGameHandler, 1, gf_InGameHandler, "gf_InGameHandler", kInGameHandlerResume},
    GuestRoutine{kInGameSetVblank, 1, gf_InGameSetVblank, "gf_InGameSetVblank", kSetVblankResumeAddresses},
    GuestRoutine{kTransferRavikGraphics, 1, gf_TransferRavikGraphics, "gf_TransferRavikGraphics", {}},
    GuestRoutine{kVBlankCodeInGameLoad, 1, gf_VBlankCodeInGameLoad, "gf_VBlankCodeInGameLoad", kLoadVariantResumeAddresses},
    GuestRoutine{kInGameLoadTransferGraphicsAndScroll,
                 1,
                 gf_InGameLoadTransferGraphicsAndScroll,
                 "gf_InGameLoadTransferGraphicsAndScroll",
                 kLoadTransferResumeAddresses},
    GuestRoutine{kVBlankCodeInGame, 1, gf_VBlankCodeInGame, "gf_VBlankCodeInGame", kPlayVariantResumeAddresses},
    GuestRoutine{kVBlankInGameEmpty, 1, gf_VBlankInGame_Empty, "gf_VBlankInGame_Empty", kEmptyVblankResumeAddresses},
    GuestRoutine{kInitAndLoadGenerics, 1, gf_InitAndLoadGenerics, "gf_InitAndLoadGenerics",
                 kInitAndLoadGenericsResume},
    GuestRoutine{kUpdateFreeMovementDebug, 1, gf_UpdateFreeMovement_Debug, "gf_UpdateFreeMovement_Debug", {}},
};

} // namespace

std::span<const GuestRoutine> in_game_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
