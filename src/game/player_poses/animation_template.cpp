// The pose animation template and its instances: step the current frame of the pose's animation
// table against the animation counter and, when the table runs out, loop, name the pose that follows
// or switch the pose byte in place.
#include "game/player_poses/pose_common.h"

namespace tovaquarn::game {

using namespace player_poses;

namespace {

enum class EndAction { kOneShot, kLoop, kSwitchInPlace };

struct Instance {
    uint32_t entry;
    uint32_t table_word;
    EndAction action;
    uint32_t end_pose;
};

constexpr Instance kStandingInstance{kRavikStandingGfx, kStandingGfxTableWord, EndAction::kLoop, 0};
constexpr Instance kTurningInstance{kRavikTurningAroundGfx, kTurningGfxTableWord, EndAction::kOneShot, 0};
constexpr Instance kShootingInstance{kRavikShootingGfx, kShootingGfxTableWord, EndAction::kOneShot, 0};
constexpr Instance kCrouchTurnInstance{kRavikTurningAroundAndCrouchingGfx, kCrouchTurnGfxTableWord,
                                       EndAction::kOneShot, 7};
constexpr Instance kCrouchShootInstance{kRavikShootingAndCrouchingGfx, kCrouchShootGfxTableWord,
                                        EndAction::kOneShot, 7};
constexpr Instance kStartSpinInstance{kRavikStartingSpinJumpGfx, kStartSpinGfxTableWord,
                                      EndAction::kSwitchInPlace, 11};
constexpr Instance kMorphingInstance{kRavikMorphingGfx, kMorphingGfxTableWord, EndAction::kOneShot, 13};
constexpr Instance kRollBallInstance{kRavikRollBallGfx, kRollBallGfxTableWord, EndAction::kLoop, 0};
constexpr Instance kUnmorphingInstance{kRavikUnmorphingGfx, kUnmorphingGfxTableWord, EndAction::kOneShot, 7};
constexpr Instance kStartWallJumpInstance{kRavikStartingWallJumpGfx, kStartWallJumpGfxTableWord,
                                          EndAction::kOneShot, kRequestMidAir};

void animate(const Instance& instance) {
    if (routine_entry(instance.entry, true) == kModPerformed) return;
    const uint32_t table = pool_word(instance.table_word);
    const uint32_t frame = field8(kAnimFrame);
    const uint32_t duration = frame_duration(table, frame);
    cost(5);
    reg(0) = kNoChange;
    if (field8(kAnimCounter) < duration) return ret(lr(), true);
    set8(kAnimCounter, 0);
    set8(kAnimFrame, frame + 1);
    cost(4);
    if (frame_duration(table, field8(kAnimFrame)) != 0) return ret(lr(), true);
    switch (instance.action) {
    case EndAction::kOneShot:
        reg(0) = instance.end_pose;
        break;
    case EndAction::kLoop:
        set8(kAnimFrame, 0);
        break;
    case EndAction::kSwitchInPlace:
        set8(kPose, instance.end_pose);
        set8(kAnimFrame, 0);
        break;
    }
    cost(2);
    ret(lr(), true);
}

} // namespace

void gf_RavikStandingGfx() {
    animate(kStandingInstance);
}
void gf_RavikTurningAroundGfx() {
    animate(kTurningInstance);
}
void gf_RavikShootingGfx() {
    animate(kShootingInstance);
}
void gf_RavikTurningAroundAndCrouchingGfx() {
    animate(kCrouchTurnInstance);
}
void gf_RavikShootingAndCrouchingGfx() {
    animate(kCrouchShootInstance);
}
void gf_RavikStartingSpinJumpGfx() {
    animate(kStartSpinInstance);
}
void gf_RavikMorphingGfx() {
    animate(kMorphingInstance);
}
void gf_RavikRollBallGfx() {
    animate(kRollBallInstance);
}
void gf_RavikUnmorphingGfx() {
    animate(kUnmorphingInstance);
}
void gf_RavikStartingWallJumpGfx() {
    animate(kStartWallJumpInstance);
}

} // namespace tovaquarn::game
