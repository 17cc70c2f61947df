// The per-frame run of the player's two environment effects: the liquid-crossing check of the
// jumping poses, the head-in-liquid count, the surface effect in liquids 2 and 3, and each slot's
// animation with the pointer to its current frame's object data.
#include "game/player_physics/physics_common.h"

namespace tovaquarn::game {

using namespace player_physics;

namespace {

constexpr uint32_t kKind = 0, kFrameTimer = 1, kFrameIndex = 2, kHeadTimer = 4, kStartCount = 6, kX = 8,
                   kY = 10, kFrameData = 12;
constexpr uint32_t kSlotSize = 16;
constexpr uint32_t kSlot1 = kRavikEnvironmentalEffects + kSlotSize;
constexpr uint32_t kUpperOffset = 38;
constexpr uint32_t kFirstPose = 3, kClearPose = 62;
constexpr uint32_t kHeadHeight = 128, kHeadLimit = 220;
constexpr uint32_t kSurfaceKind = 7, kSurfaceSound = 140;
constexpr uint32_t kProtectingSuits = 0xA0;

// The continuations of the kind table: their animation word and what is special about them.
enum class Special { kNone, kSound, kFollow, kChain };
struct KindBody {
    uint32_t address;
    uint32_t animation_word;
    Special special;
    uint32_t sound;
};
constexpr KindBody kKindBodies[] = {
    {0x08005868, 0x08005874, Special::kNone, 0},    {0x08005878, 0x08005884, Special::kNone, 0},
    {0x08005888, 0x080058C0, Special::kSound, 118}, {0x080058C4, 0x080058FC, Special::kSound, 119},
    {0x08005900, 0x08005944, Special::kFollow, 0},  {0x08005948, 0x08005954, Special::kNone, 0},
    {0x08005958, 0x08005964, Special::kNone, 0},    {0x08005968, 0x08005974, Special::kNone, 0},
    {0x08005978, 0x080059A8, Special::kChain, 0},   {0x080059AC, 0x080059E4, Special::kChain, 0},
    {0x08005A04, 0x08005A6C, Special::kNone, 0},
};

uint32_t slot_address(uint32_t i) {
    return kRavikEnvironmentalEffects + kSlotSize * i;
}

uint32_t duration(uint32_t animation, uint32_t index) {
    return load8(animation + 8 * index + 4);
}

// The common frame advance with animation `animation`. Returns true when the frame index moved;
// `end_test` false skips the end of the animation on that frame.
bool advance(uint32_t slot, uint32_t animation) {
    const uint32_t index = load8(slot + kFrameIndex);
    cost(5);
    if (load8(slot + kFrameTimer) < duration(animation, index)) return false;
    store8(slot + kFrameTimer, 0);
    store8(slot + kFrameIndex, (index + 1) & 0xFF);
    cost(3);
    return true;
}
void end_test(uint32_t slot, uint32_t animation) {
    cost(3);
    if (duration(animation, load8(slot + kFrameIndex)) != 0) return;
    store8(slot + kKind, 0);
    store8(slot + kFrameIndex, 0);
}

// The frame selection: the kind as read at the start of the slot's step picks the animation.
void select_frame(uint32_t slot, uint32_t kind) {
    const uint32_t pointers = pool_word(kEffectAnimationPointersWord);
    const uint32_t animation = load32(pointers + 4 * (kind - 1));
    store32(slot + kFrameData, load32(animation + 8 * load8(slot + kFrameIndex)));
    cost(6);
}

} // namespace

void gf_RavikUpdateEnvironmentEffect() {
    switch (resume_case(kResumeEffectUpdateList, routine_entry(kRavikUpdateEnvironmentEffect, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto head_count;
    case 2:
        goto after_head_query;
    case 3:
        goto surface;
    case 4:
        goto after_feet;
    case 5:
        goto after_top;
    case 6:
        goto surface_y;
    case 7:
    case 8:
        goto frame_selection;
    default:
        resume_unknown(kRavikUpdateEnvironmentEffect);
        break;
    }
    // r4 = slot index, r5 = the slot's kind as read, r6 = the feet's liquid kind.
    push(kR4 | kR5 | kR6 | kLr);
    store8(kRavikEnvironmentalEffects + kStartCount, 0);
    store8(kSlot1 + kStartCount, 0);
    cost(4);
    {
        const uint32_t index = load8(kRavikData + kRavikPose) - kFirstPose;
        if (index < kEffectPoseCount) {
            const uint32_t body = table_word(kEffectPoseTable, index) & ~1u;
            cost(4);
            if (body == kEffectPoseTrigger3 || body == kEffectPoseTrigger4) {
                reg(0) = load16(kRavikData + kRavikY) >= load16(kPreviousYPosition) ? 1 : 0;
                reg(1) = body == kEffectPoseTrigger3 ? 3 : 4;
                cost(5);
                if (!call(kRavikCheckSetNewEnvironmentEffect, kResumeEffectUpdate[0])) return;
            } else if (body != kEffectPoseNone) {
                // An entry that is no continuation of this routine: the guest branches there.
                return jump(body | 1);
            }
        }
    }
head_count:
    reg(0) = (load16(kRavikData + kRavikY) - kHeadHeight) & 0xFFFF;
    reg(1) = load16(kRavikData + kRavikX);
    cost(4);
    if (!call(kPhyClipdataCheckCurrentAffectingAtPosition, kResumeEffectUpdate[1])) return;
after_head_query:
    if ((reg(0) & 0xFF) == 1) {
        const uint32_t timer = load8(kRavikEnvironmentalEffects + kHeadTimer);
        cost(4);
        if (timer < kHeadLimit) {
            store8(kRavikEnvironmentalEffects + kHeadTimer, timer + 1);
        } else {
            reg(0) = load8(kRavikEnvironmentalEffects + kKind) == 0 ? 0 : load8(kSlot1 + kKind) == 0 ? 1 : 2;
            if (reg(0) < 2) {
                reg(1) = 5;
                if (!call(kRavikCheckSetNewEnvironmentEffect, kResumeEffectUpdate[2])) return;
            }
        }
    }
surface:
    cost(3);
    if (load8(kRavikData + kRavikPose) == kClearPose) {
        store8(kRavikEnvironmentalEffects + kKind, 0);
        store8(kSlot1 + kKind, 0);
        goto animation;
    }
    if (load8(kSlot1 + kKind) != 0) goto animation;
    reg(0) = load16(kRavikData + kRavikY);
    reg(1) = load16(kRavikData + kRavikX);
    if (!call(kPhyClipdataCheckCurrentAffectingAtPosition, kResumeEffectUpdate[3])) return;
after_feet:
    reg(6) = reg(0) & 0xFF;
    reg(0) = (load16(kRavikData + kRavikY) + load16(kRavikData + kUpperOffset) - 8) & 0xFFFF;
    reg(1) = load16(kRavikData + kRavikX);
    cost(6);
    if (!call(kPhyClipdataCheckCurrentAffectingAtPosition, kResumeEffectUpdate[4])) return;
after_top : {
    const uint32_t top = reg(0) & 0xFF, feet = reg(6);
    bool starts = false;
    if (feet == 2 && top != 2)
        starts = (load8(kEquipment + 12) & kProtectingSuits) == 0;
    else if (feet == 3 && top != 3)
        starts = true;
    cost(8);
    if (starts) {
        store8(kSlot1 + kKind, kSurfaceKind);
        store8(kSlot1 + kFrameIndex, 0);
        reg(0) = kSurfaceSound;
        if (!call(kPhySoundPlay, kResumeEffectUpdate[5])) return;
    }
}
surface_y:
    cost(3);
    if (load16(kEffectYPosition) != 0) store16(kSlot1 + kY, load16(kEffectYPosition));
animation:
    reg(4) = 0;
slot_step : {
    const uint32_t slot = slot_address(reg(4));
    reg(5) = load8(slot + kKind);
    cost(4);
    if (reg(5) != 0) store8(slot + kFrameTimer, (load8(slot + kFrameTimer) + 1) & 0xFF);
    if (reg(5) >= 1 && reg(5) <= kEffectKindCount) {
        const uint32_t body = table_word(kEffectKindTable, reg(5) - 1) & ~1u;
        const KindBody* found = nullptr;
        for (const KindBody& b : kKindBodies)
            if (b.address == body) found = &b;
        cost(4);
        if (found != nullptr) {
            const uint32_t animation = pool_word(found->animation_word);
            if (found->special == Special::kFollow) store16(slot + kX, load16(kRavikData + kRavikX));
            if (advance(slot, animation)) {
                const uint32_t index = load8(slot + kFrameIndex);
                if (found->special == Special::kSound && index == 1) {
                    reg(0) = found->sound;
                    if (!call(kPhySoundPlay, kResumeEffectUpdate[6])) return;
                    goto frame_selection;
                }
                if (found->special == Special::kChain && index == 3 && reg(4) == 0) {
                    reg(0) = 1;
                    reg(1) = 1;
                    if (!call(kRavikCheckSetNewEnvironmentEffect, kResumeEffectUpdate[7])) return;
                    goto frame_selection;
                }
                end_test(slot, animation);
            }
        } else if (body != kEffectFrameOnly) {
            // An entry that is no continuation of this routine: the guest branches there.
            return jump(body | 1);
        }
    }
}
frame_selection:
    select_frame(slot_address(reg(4)), reg(5));
    reg(4) += 1;
    cost(2);
    if (reg(4) < 2) goto slot_step;
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
