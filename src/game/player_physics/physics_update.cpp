// The player's per-frame physics step (air or liquid constants, the previous position, the mode's
// update, set-pose and post-pose routines), the collision bookkeeping that follows it, and the save
// of the record at every pose change.
#include <array>

#include "game/player_physics/physics_common.h"

namespace tovaquarn::game {

using namespace player_physics;

namespace {

// Offsets of gRavikPhysics.
constexpr uint32_t kLiquidState = 0;
constexpr uint32_t kLiquidForced = 0x80;
// The liquid set, fields +2 to +14 in order.
constexpr std::array<uint16_t, 7> kLiquidSet = {4, 48, 4, 24, 20, 3, 48};
// The air set without the speed-boost caps +8 and +14.
constexpr uint32_t kAirGravity = 6, kAirFallLimit = 128, kAirAcceleration = 8, kAirBallCap = 40,
                   kGroundAcceleration = 6;
constexpr uint32_t kAirCap = 48, kGroundCap = 96, kBoostCap = 160;
// Suit bits that keep the liquid set away: the second suit and the mirror of beam bit 0x10.
constexpr uint32_t kProtectingSuits = 0xA0;

// Offsets of gRavikCollisionData.
constexpr uint32_t kColHorizontal = 0, kColVertical = 2, kColRightLeads = 4, kColLeftLeads = 5,
                   kColCorrection = 6, kColWalls = 12, kColCeilings = 13, kColSpare = 14;
constexpr uint32_t kLeftCorrection = 64;

// Decides whether the liquid set applies for liquid kind `kind` (step 3).
bool liquid_set_applies(uint32_t kind) {
    if (kind == 1) store8(kRavikUnderwaterFlag, 1);
    cost(4);
    if (kind >= 1 && kind <= 3) return (load8(kEquipment + 12) & kProtectingSuits) == 0;
    return (load8(kRavikPhysics + kLiquidState) & kLiquidForced) != 0;
}

void write_constants(bool liquid) {
    if (liquid) {
        if (load8(kRavikPhysics + kLiquidState) != kLiquidForced) store8(kRavikPhysics + kLiquidState, 1);
        for (uint32_t i = 0; i < kLiquidSet.size(); ++i)
            store16(kRavikPhysics + 2 + 2 * i, kLiquidSet[i]);
        store8(kRavikData + kRavikSpeedBoost, 0);
        cost(16);
        return;
    }
    store8(kRavikPhysics + kLiquidState, 0);
    store16(kRavikPhysics + 2, kAirGravity);
    store16(kRavikPhysics + 4, kAirFallLimit);
    store16(kRavikPhysics + 6, kAirAcceleration);
    store16(kRavikPhysics + 10, kAirBallCap);
    store16(kRavikPhysics + 12, kGroundAcceleration);
    const bool boost = load8(kRavikData + kRavikSpeedBoost) != 0;
    store16(kRavikPhysics + 8, boost ? kBoostCap : kAirCap);
    store16(kRavikPhysics + 14, boost ? kBoostCap : kGroundCap);
    cost(16);
}

// Bit 0x10 of the beam bits mirrored into bit 0x80 of the suit bits.
void mirror_beam_bit() {
    const uint32_t suit = load8(kEquipment + 12);
    const uint32_t beam = load8(kEquipment + 10);
    store8(kEquipment + 12, (beam & 0x10) ? (suit | 0x80) : (suit & 0x7F));
    cost(5);
}

} // namespace

void gf_RavikUpdatePhysics() {
    switch (resume_case(kResumePhysicsList, routine_entry(kRavikUpdatePhysics, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_liquid_query;
    case 2:
        goto after_update;
    case 3:
        goto after_set_pose;
    case 4:
        goto after_post_pose_1;
    case 5:
        goto done;
    default:
        resume_unknown(kRavikUpdatePhysics);
        break;
    }
    push(kR4 | kLr);
    store8(kRavikUnderwaterFlag, 0);
    store8(pool_word(kPhysicsSecondFlagWord), 0);
    reg(0) = load16(kRavikData + kRavikY);
    reg(1) = load16(kRavikData + kRavikX);
    cost(6);
    if (!call(kPhyClipdataCheckCurrentAffectingAtPosition, kResumePhysics[0])) return;
after_liquid_query:
    write_constants(liquid_set_applies(reg(0) & 0xFF));
    mirror_beam_bit();
    if (sext16(load16(kSubGameMode1)) > 1) {
        const uint32_t timer = load8(kRavikData + kRavikAnimationTimer);
        store8(kRavikData + kRavikAnimationTimer, (timer + 1) & 0xFF);
    }
    store8(kPreviousRavikField0, load8(kRavikData + kRavikControlMode));
    store16(kPreviousXPosition, load16(kRavikData + kRavikX));
    store16(kPreviousYPosition, load16(kRavikData + kRavikY));
    cost(10);
    reg(0) = mode_entry(kPhysicsUpdateTableWord);
    if (!call(kPhyCallViaR0, kResumePhysics[1])) return;
after_update:
    reg(0) &= 0xFF;
    cost(2);
    if (reg(0) != 0xFF) {
        reg(1) = mode_entry(kPhysicsSetPoseTableWord);
        if (!call(kPhyCallViaR1, kResumePhysics[2])) return;
    }
after_set_pose:
    reg(0) = mode_entry(kPhysicsPostPose1TableWord);
    if (!call(kPhyCallViaR0, kResumePhysics[3])) return;
after_post_pose_1:
    reg(0) = mode_entry(kPhysicsPostPose2TableWord);
    if (!call(kPhyCallViaR0, kResumePhysics[4])) return;
done:
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_RavikUpdateCollisionData() {
    switch (resume_case(kResumeCollisionList, routine_entry(kRavikUpdateCollisionData, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_collision_1;
    case 2:
        goto done;
    default:
        resume_unknown(kRavikUpdateCollisionData);
        break;
    }
    push(kLr);
    store16(kRavikCollisionData + kColHorizontal, 0);
    store16(kRavikCollisionData + kColVertical, 0);
    store8(kRavikCollisionData + kColWalls, 0);
    store8(kRavikCollisionData + kColCeilings, 0);
    store8(kRavikCollisionData + kColSpare, 0);
    store8(pool_word(kCollisionFlagWord), 0);
    cost(8);
    {
        const uint32_t x = load16(kRavikData + kRavikX);
        const uint32_t previous_x = load16(kPreviousXPosition);
        bool right_leads;
        uint32_t right_word = kCollisionRightMovingWord;
        if (x > previous_x) {
            store16(kRavikCollisionData + kColHorizontal, 0x10);
            right_leads = true;
        } else if (x < previous_x) {
            store16(kRavikCollisionData + kColHorizontal, 0x20);
            right_leads = false;
        } else {
            // Standing still: the facing decides the leading side.
            right_leads = (load16(kRavikData + kRavikDirection) & 0x10) != 0;
            right_word = kCollisionRightFacingWord;
        }
        store8(kRavikCollisionData + kColRightLeads, right_leads ? 1 : 0);
        store8(kRavikCollisionData + kColLeftLeads, right_leads ? 0 : 1);
        store16(kRavikCollisionData + kColCorrection,
                right_leads ? pool_word(right_word) & 0xFFFF : kLeftCorrection);
        const uint32_t y = load16(kRavikData + kRavikY);
        const uint32_t previous_y = load16(kPreviousYPosition);
        if (y > previous_y)
            store16(kRavikCollisionData + kColVertical, 0x80);
        else if (y < previous_y)
            store16(kRavikCollisionData + kColVertical, 0x40);
        cost(14);
    }
    reg(0) = mode_entry(kCollisionTable1Word);
    if (!call(kPhyCallViaR0, kResumeCollision[0])) return;
after_collision_1:
    reg(0) = mode_entry(kCollisionTable2Word);
    if (!call(kPhyCallViaR0, kResumeCollision[1])) return;
done:
    ret(pop(kPc), false);
}

// Also described as three 12-byte blocks and one 8-byte block; the copy moves the same 44 bytes as
// eleven words, and the 4-byte area it clears is the head of gRavikAnimationInfo.
void gf_RavikCopyData() {
    if (routine_entry(kRavikCopyData, true) == kModPerformed) return;
    for (uint32_t i = 0; i < kRavikSize; i += 4)
        store32(kRavikDataCopy + i, load32(kRavikData + i));
    cost(12);
    if (load8(kRavikData + kRavikTurnRequest) != 0) {
        store16(kRavikData + kRavikDirection, load16(kRavikData + kRavikDirection) ^ 0x30);
        store8(kRavikData + kRavikTurnRequest, 0);
        cost(4);
    }
    for (uint32_t offset : {3u, 4u, 6u, 7u, 14u, 15u})
        store8(kRavikData + offset, 0);
    for (uint32_t offset : {16u, 26u, 28u})
        store16(kRavikData + offset, 0);
    store8(kRavikData + 33, 0);
    store8(kRavikData + 34, 0);
    for (uint32_t i = 0; i < 4; ++i)
        store8(kRavikAnimationInfo + i, 0);
    cost(16);
    ret(lr(), true);
}

} // namespace tovaquarn::game
