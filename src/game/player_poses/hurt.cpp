// The animation routines of the hurt and knockback poses (17 to 20): after thirteen counted frames
// they end the pose in the air once the player falls fast enough with room above.
#include <span>

#include "game/player_poses/pose_common.h"

namespace tovaquarn::game {

using namespace player_poses;

namespace {
constexpr uint32_t kPoseMidAir = 4, kPoseBallAir = 16, kCountedFrames = 12;

struct HurtKind {
    uint32_t entry;
    uint32_t hitbox_word;
    std::span<const ResumeLabel> resume_list;
    int32_t fall_limit;
    uint32_t standing_pose;
};
constexpr HurtKind kHurt{kRavikGettingHurtGfx, kHurtGfxHitboxWord, kHurtGfxResumeList, -8, 17};
constexpr HurtKind kKnockback{kRavikGettingKnockedBackGfx, kKnockbackGfxHitboxWord, kKnockbackGfxResumeList,
                              -20, 19};

void hurt_animation(const HurtKind& kind) {
    switch (resume_case(kind.resume_list, routine_entry(kind.entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_room;
    default:
        resume_unknown(kind.entry);
        break;
    }
    push(kLr);
    {
        const uint32_t count = field8(kWork8);
        cost(2);
        // The count stops at 13; from then on every call probes
        // (AnimationTest.HurtEndsOnTheFourteenthCallAtTheEarliest).
        if (count <= kCountedFrames) {
            set8(kWork8, count + 1);
            reg(0) = kNoChange;
            return ret(pop(kPc), false);
        }
    }
    if (!call_collision_above(hitbox(kind.hitbox_word, kHitboxHeadRoom), kind.resume_list[0].address)) return;
after_room:
    cost(4);
    if (s16(field16(kVelocityY)) >= kind.fall_limit || reg(0) != 0)
        reg(0) = kNoChange;
    else
        reg(0) = field8(kPose) == kind.standing_pose ? kPoseMidAir : kPoseBallAir;
    ret(pop(kPc), false);
}
} // namespace

void gf_RavikGettingHurtGfx() {
    hurt_animation(kHurt);
}
void gf_RavikGettingKnockedBackGfx() {
    hurt_animation(kKnockback);
}

} // namespace tovaquarn::game
