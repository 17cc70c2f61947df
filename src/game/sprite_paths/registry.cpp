// The registration array of the sprite path, stun and debris utilities.
#include <array>

#include "game/common/resume_list.h"
#include "game/sprite_paths/resume_points.h"
#include "game/sprite_paths/sprite_paths.h"

namespace tovaquarn::game {

using namespace sprite_paths;

namespace {

constexpr auto kBeamPartAddresses = resume_addresses(kBeamPartResume);
constexpr auto kWavePartAddresses = resume_addresses(kWavePartResume);
constexpr auto kBeamCoreQAddresses = resume_addresses(kBeamCoreQResume);
constexpr auto kBeamCoreQUnusedAddresses = resume_addresses(kBeamCoreQUnusedResume);
constexpr auto kCountingTurnsWithSoundAddresses = resume_addresses(kCountingTurnsWithSoundResume);
constexpr auto kUpdateCurrentResume = resume_addresses(kDebrisUpdateCurrentResume);
constexpr auto kUpdateAllResume = resume_addresses(kDebrisUpdateAllResume);
constexpr auto kDrawAllResume = resume_addresses(kDebrisDrawAllResume);

constexpr std::array kRoutines = {
    GuestRoutine{kSpriteUtilMoveEyeCoreQBeam, 1, gf_SpriteUtilMoveEyeCoreQBeam, "gf_SpriteUtilMoveEyeCoreQBeam", {}},
    GuestRoutine{kSpriteUtilMoveEyeCoreQBeamPart, 1, gf_SpriteUtilMoveEyeCoreQBeamPart,
                 "gf_SpriteUtilMoveEyeCoreQBeamPart", kBeamPartAddresses},
    GuestRoutine{kSpriteUtilMoveEyeCoreQWaveBeamPart, 1, gf_SpriteUtilMoveEyeCoreQWaveBeamPart,
                 "gf_SpriteUtilMoveEyeCoreQWaveBeamPart", kWavePartAddresses},
    GuestRoutine{kSpriteUtilMoveBeamCoreQ, 1, gf_SpriteUtilMoveBeamCoreQ, "gf_SpriteUtilMoveBeamCoreQ",
                 kBeamCoreQAddresses},
    GuestRoutine{kSpriteUtilMoveBeamCoreQ_Unused, 1, gf_SpriteUtilMoveBeamCoreQ_Unused,
                 "gf_SpriteUtilMoveBeamCoreQ_Unused", kBeamCoreQUnusedAddresses},
    GuestRoutine{kSpriteUtilMoveSpriteTowardsTarget, 1, gf_SpriteUtilMoveSpriteTowardsTarget,
                 "gf_SpriteUtilMoveSpriteTowardsTarget", {}},
    GuestRoutine{kSpriteUtilMoveSpriteTowardsTargetCountingTurnsWithSound, 1,
                 gf_SpriteUtilMoveSpriteTowardsTargetCountingTurnsWithSound,
                 "gf_SpriteUtilMoveSpriteTowardsTargetCountingTurnsWithSound", kCountingTurnsWithSoundAddresses},
    GuestRoutine{kSpriteUtilMoveSpriteTowardsTargetCountingTurns, 1, gf_SpriteUtilMoveSpriteTowardsTargetCountingTurns,
                 "gf_SpriteUtilMoveSpriteTowardsTargetCountingTurns", {}},
    GuestRoutine{kSpriteUtilMoveDovaroFireball, 1, gf_SpriteUtilMoveDovaroFireball, "gf_SpriteUtilMoveDovaroFireball",
                 {}},
    GuestRoutine{kSpriteUtilUpdateStunTimer, 1, gf_SpriteUtilUpdateStunTimer, "gf_SpriteUtilUpdateStunTimer", {}},
    GuestRoutine{kSpriteDebrisInit, 1, gf_SpriteDebrisInit, "gf_SpriteDebrisInit", {}},
    GuestRoutine{kSpriteDebrisUpdateAll, 1, gf_SpriteDebrisUpdateAll, "gf_SpriteDebrisUpdateAll", kUpdateAllResume},
    GuestRoutine{kSpriteDebrisUpdateCurrent, 1, gf_SpriteDebrisUpdateCurrent, "gf_SpriteDebrisUpdateCurrent",
                 kUpdateCurrentResume},
    GuestRoutine{kSpriteDebrisDrawAll, 1, gf_SpriteDebrisDrawAll, "gf_SpriteDebrisDrawAll", kDrawAllResume},
    GuestRoutine{kSpriteDebrisDraw, 1, gf_SpriteDebrisDraw, "gf_SpriteDebrisDraw", {}},
};

} // namespace

std::span<const GuestRoutine> sprite_paths_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
