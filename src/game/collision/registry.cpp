// The registration array of the collision subsystem.
#include <array>

#include "game/collision/collision.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kClipdataSetupCode, 1, gf_ClipdataSetupCode, "gf_ClipdataSetupCode", {}},
    GuestRoutine{kClipdataProcessForRavik, 1, gf_ClipdataProcessForRavik, "gf_ClipdataProcessForRavik",
                 kResumeProcessForRavik},
    GuestRoutine{kClipdataProcess, 1, gf_ClipdataProcess, "gf_ClipdataProcess", kResumeProcess},
    GuestRoutine{kClipdataConvertToCollision, 1, gf_ClipdataConvertToCollision, "gf_ClipdataConvertToCollision", {}},
    GuestRoutine{kBgClipClearClipAndBg1BlockValue, 1, gf_BgClipClearClipAndBg1BlockValue,
                 "gf_BgClipClearClipAndBg1BlockValue", {}},
    GuestRoutine{kBgClipSetBg1BlockValue, 1, gf_BgClipSetBg1BlockValue, "gf_BgClipSetBg1BlockValue", {}},
    GuestRoutine{kBgClipSetBg1BlockValueCommon, 1, gf_BgClipSetBg1BlockValueCommon, "gf_BgClipSetBg1BlockValueCommon",
                 {}},
    GuestRoutine{kBgClipSetBg1TilemapValue, 1, gf_BgClipSetBg1TilemapValue, "gf_BgClipSetBg1TilemapValue", {}},
    GuestRoutine{kBgClipSetClipdataBlockValue, 1, gf_BgClipSetClipdataBlockValue, "gf_BgClipSetClipdataBlockValue",
                 {}},
};

}  // namespace

std::span<const GuestRoutine> collision_routines() { return kRoutines; }

}  // namespace tovaquarn::game
