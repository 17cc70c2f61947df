// The animations of the pad, station, frozen and held poses: instances of the pose animation
// template with their end actions, the unlocking animation with its second animation, and the two
// frozen timers.
#include "game/player_poses_special/poses_common.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {

enum class End { kOneShot, kLoop, kRestartAtFrame1 };

struct TemplateInstance {
    uint32_t entry;
    uint32_t table_word;
    End end;
    uint32_t end_pose;
};

constexpr TemplateInstance kSavePad{kRavikOnSavePadGfx, kSavePadTableWord, End::kRestartAtFrame1, 0};
constexpr TemplateInstance kPadTurn{kRavikTurningAroundToRechargeOrUnlockSecurityGfx, kPadTurnTableWord,
                                    End::kOneShot, 33};
constexpr TemplateInstance kSaving{kRavikSavingGfx, kSavingTableWord, End::kOneShot, 57};
constexpr TemplateInstance kNavigation{kRavikOnNavigationPadGfx, kNavigationTableWord, End::kOneShot, 58};
constexpr TemplateInstance kDownload{kRavikDownloadingAbilityGfx, kDownloadTableWord, End::kLoop, 0};
constexpr TemplateInstance kRecharge{kRavikBeingRechargedGfx, kRechargeTableWord, End::kLoop, 0};
constexpr TemplateInstance kOmegaHold{kRavikHitByOmegaVorbakGfx, kOmegaTableWord, End::kLoop, 0};

void run_template(const TemplateInstance& instance) {
    if (routine_entry(instance.entry, true) == kModPerformed) return;
    uint32_t frame = 0;
    if (step_body(kRavikData, pool_word(instance.table_word), false, frame) != Step::kEnded)
        return leaf_return(kNoChange);
    cost(2);
    switch (instance.end) {
    case End::kOneShot:
        return leaf_return(instance.end_pose);
    case End::kLoop:
        store8(kRavikData + kAnimFrame, 0);
        break;
    case End::kRestartAtFrame1:
        store8(kRavikData + kAnimFrame, 1);
        break;
    }
    leaf_return(kNoChange);
}

// The frozen poses count their time in the pose's byte +15 and end in `end_pose`.
void run_frozen(uint32_t entry, uint32_t end_pose) {
    if (routine_entry(entry, true) == kModPerformed) return;
    const uint32_t count = load8(kRavikData + kWork8);
    cost(3);
    if (count > 79) return leaf_return(end_pose);
    store8(kRavikData + kWork8, count + 1);
    leaf_return(kNoChange);
}

} // namespace

void gf_RavikOnSavePadGfx() {
    run_template(kSavePad);
}
void gf_RavikTurningAroundToRechargeOrUnlockSecurityGfx() {
    run_template(kPadTurn);
}
void gf_RavikSavingGfx() {
    run_template(kSaving);
}
void gf_RavikOnNavigationPadGfx() {
    run_template(kNavigation);
}
void gf_RavikDownloadingAbilityGfx() {
    run_template(kDownload);
}
void gf_RavikBeingRechargedGfx() {
    run_template(kRecharge);
}
void gf_RavikHitByOmegaVorbakGfx() {
    run_template(kOmegaHold);
}

void gf_RavikFrozenGfx() {
    run_frozen(kRavikFrozenGfx, 0);
}
void gf_RavikFrozenInRollBallGfx() {
    run_frozen(kRavikFrozenInRollBallGfx, 13);
}

void gf_RavikUnlockingSecurityGfx() {
    if (routine_entry(kRavikUnlockingSecurityGfx, true) == kModPerformed) return;
    uint32_t frame = 0;
    // Both animations loop, each on its own clock; the second advances on every call.
    if (step_body(kRavikData, pool_word(kUnlockTableWord), false, frame) == Step::kEnded)
        store8(kRavikData + kAnimFrame, 0);
    if (step_effect(kRavikAnimationInfo, pool_word(kUnlockEffectTableWord), false))
        store8(kRavikAnimationInfo + kInfoFrame, 0);
    leaf_return(kNoChange);
}

} // namespace tovaquarn::game
