// The story-event predicates: small routines that read the story-event counter once and answer
// whether the story stands at an event, past it or inside a stretch of events, and a few that answer
// with a number. One table row per routine; one host function per row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "game/common/guest_routine.h"
#include "game/parasites/parasites.h"

namespace tovaquarn::game::parasites {

enum class Test : uint8_t {
    kOn,                 // 1 when the counter equals the number
    kAfter,              // 1 when the counter is above the number
    kSaveDisabled,       // 59-60, 70-73 or above 102
    kNavigationDisabled, // 70-73 or above 102
    kRechargeDisabled,   // 70-73
    kPowerOutage,        // 0 below 70, 1 at 70, 2 above
    kMeltdown,           // 1 at 59, 2 at 60, else 0
    kEscape,             // the escape case table for 59-108, else 0
    kEndEscape,          // 1 at 61, 94 or 109
};

struct Predicate {
    uint32_t entry;
    const char* name;
    Test test;
    uint32_t number;
};

inline constexpr std::array kPredicates = {
    Predicate{0x08060B54, "gf_EventCheckOn_NavAfterZavuro", Test::kOn, 75},
    Predicate{0x08060B6C, "gf_EventCheckOn_EngagedVexaVerda2", Test::kOn, 76},
    Predicate{0x08060B84, "gf_EventCheckAfter_IceBeamRecovered", Test::kAfter, 106},
    Predicate{0x08060B9C, "gf_EventCheckAfter_VexaKilledByOmega", Test::kAfter, 105},
    Predicate{0x08060BB4, "gf_EventCheckOn_EnteredOperationsDeck", Test::kOn, 101},
    Predicate{0x08060BCC, "gf_EventCheckOn_TriggeredBox2Rumble", Test::kOn, 90},
    Predicate{0x08060BE4, "gf_EventCheckOn_RestrictedZoneWarning", Test::kOn, 89},
    Predicate{0x08060BFC, "gf_EventCheckAfter_ReachedTopOfRoomAfterAegis", Test::kAfter, 51},
    Predicate{0x08060C14, "gf_EventCheckOn_PowerOutage", Test::kPowerOutage, 70},
    Predicate{0x08060C30, "gf_EventCheckOn_WaveBeamRecovered", Test::kOn, 91},
    Predicate{0x08060C48, "gf_EventCheckOn_RestrictedLabExplosion", Test::kOn, 92},
    Predicate{0x08060C60, "gf_EventCheckOn_BombsQuake", Test::kOn, 23},
    Predicate{0x08060C78, "gf_EventCheckOn_BombsDownloaded", Test::kOn, 22},
    Predicate{0x08060C90, "gf_EventCheckOn_EscapedVexaUmbra", Test::kOn, 49},
    Predicate{0x08060CA8, "gf_EventCheckOn_EngagedVexaGlacia", Test::kOn, 67},
    Predicate{0x08060CC0, "gf_EventCheckOn_PowerBombsDownloaded", Test::kOn, 66},
    Predicate{0x08060CD8, "gf_EventCheckOn_EngagedVexaUmbra", Test::kOn, 48},
    Predicate{0x08060CF0, "gf_EventCheckOn_NavigationRoomEnteringNoc", Test::kOn, 47},
    Predicate{0x08060D08, "gf_EventCheckOn_HighJumpRecovered", Test::kOn, 25},
    Predicate{0x08060D20, "gf_EventCheckAfter_EscapedVexaVerda1", Test::kAfter, 25},
    Predicate{0x08060D38, "gf_EventCheckAfter_BoxDefeated", Test::kAfter, 39},
    Predicate{0x08060D50, "gf_EventCheckOn_BoxRumble", Test::kOn, 39},
    Predicate{0x08060D68, "gf_EventCheckOn_SuperMissileDownloaded", Test::kOn, 38},
    Predicate{0x08060D80, "gf_EventCheckOn_EnteredSuperMissileDataRoom", Test::kOn, 37},
    Predicate{0x08060D98, "gf_EventCheckAfter_WaterLowered", Test::kAfter, 31},
    Predicate{0x08060DB0, "gf_EventCheckOn_NavigationRoomBeforeQuarantineBay", Test::kOn, 1},
    Predicate{0x08060DC8, "gf_EventCheckWith_SaveDisabled", Test::kSaveDisabled, 0},
    Predicate{0x08060DF8, "gf_EventCheckWith_NavigationDisabled", Test::kNavigationDisabled, 0},
    Predicate{0x08060E1C, "gf_EventCheckWith_RechargeDisabled", Test::kRechargeDisabled, 0},
    Predicate{0x08060E3C, "gf_EventCheckOn_EnteredPumpControlUnit", Test::kOn, 31},
    Predicate{0x08060E54, "gf_EventCheckOn_Meltdown", Test::kMeltdown, 0},
    Predicate{0x08060E74, "gf_EventCheckOn_NavigationRoomLeavingPyr2", Test::kOn, 62},
    Predicate{0x08060E8C, "gf_EventCheckAfter_AnimalsReleased", Test::kAfter, 62},
    Predicate{0x08060EA4, "gf_EventCheckOn_SpaceJumpRecovered", Test::kOn, 73},
    Predicate{0x08060EBC, "gf_EventCheckOn_VexaDefeated", Test::kOn, 102},
    Predicate{0x08060ED4, "gf_EventCheckAfter_OrbitChange", Test::kAfter, 102},
    Predicate{0x08060EEC, "gf_EventCheckOn_Escape", Test::kEscape, 0},
    Predicate{0x08060FE4, "gf_EventCheckOn_EndEscape", Test::kEndEscape, 0},
};

// The answer of `p` for the counter value `counter` (0-255); the escape case reads its table.
uint32_t predicate_answer(const Predicate& p, uint32_t counter);

// The host function of table row I.
template <size_t I>
void story_predicate() {
    constexpr Predicate p = kPredicates[I];
    if (routine_entry(p.entry, true) == kModPerformed) return;
    const uint32_t counter = load8(kEventCounter);
    reg(0) = predicate_answer(p, counter);
    ret(lr(), true);
}

template <size_t... I>
constexpr std::array<GuestRoutine, sizeof...(I)> predicate_records(std::index_sequence<I...>) {
    return {GuestRoutine{kPredicates[I].entry, 1, story_predicate<I>, kPredicates[I].name, {}}...};
}

inline constexpr auto kPredicateRoutines = predicate_records(std::make_index_sequence<kPredicates.size()>{});

} // namespace tovaquarn::game::parasites
