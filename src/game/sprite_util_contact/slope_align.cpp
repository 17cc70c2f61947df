// Vertical moves of the current sprite on the block map: snapping its origin or its hitbox bottom
// onto slopes and flat ground, and the falling state that lands it on the first ground it meets.
#include "game/sprite_util_contact/contact_common.h"

namespace tovaquarn::game {

using namespace sprite_contact;

namespace {

constexpr uint32_t kLandedPose = 7;

// The three probes at b - 4, b and b + 4 with r4 = probe index, r5 = b, r6 = the hitbox offset
// subtracted from a taken surface, r7 = x; entered at a probe's return when `resumed`. False when a
// probe unwound.
bool align(bool resumed, uint32_t return_address) {
    for (;;) {
        if (!resumed) {
            const uint32_t delta = reg(4) == 0 ? 0xFFFFFFFCu : reg(4) == 1 ? 0 : 4;
            reg(0) = (reg(5) + delta) & 0xFFFF;
            reg(1) = reg(7);
            cost(4);
            if (!call(kCheckVerticalCollision, return_address)) return false;
        }
        resumed = false;
        const uint32_t kind = load8(kPreviousVerticalCollisionCheck);
        const bool last = reg(4) == 2;
        cost(4);
        if (last ? kind != 0 : (kind & 15) > 1) {
            store16(kCurrentSprite + kY, (reg(0) - reg(6)) & 0xFFFF);
            return true;
        }
        if (last) return true;
        reg(4) += 1;
    }
}

void align_routine(uint32_t entry, std::span<const ResumeLabel> list, bool hitbox_bottom) {
    const uint32_t label = resume_case(list, routine_entry(entry, true));
    if (label == kResumeMod) return;
    bool resumed = label == 1;
    if (label == kResumeUnknown) resume_unknown(entry);
    if (!resumed) {
        push(kR4 | kR5 | kR6 | kR7 | kLr);
        const uint32_t y = load16(kCurrentSprite + kY);
        const uint32_t x = load16(kCurrentSprite + kX);
        const uint32_t offset = hitbox_bottom ? load16(kCurrentSprite + kHitboxBottom) : 0;
        reg(4) = 0;
        reg(5) = (y + offset) & 0xFFFF;
        reg(6) = offset;
        reg(7) = x;
        cost(6);
    }
    if (!align(resumed, list[0].address)) return;
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace

void gf_SpriteUtilAlignYPositionOnSlopeAtOrigin() {
    align_routine(kAlignOnSlopeAtOrigin, kResumeAlignOriginList, false);
}

void gf_SpriteUtilAlignYPositionOnSlopeAtHitboxBottom() {
    align_routine(kAlignOnSlopeAtHitboxBottom, kResumeAlignBottomList, true);
}

void gf_SpriteUtilCurrentSpriteFall() {
    switch (resume_case(kResumeFallList, routine_entry(kCurrentSpriteFall, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_probe;
    default:
        resume_unknown(kCurrentSpriteFall);
        break;
    }
    push(kR4 | kLr);
    reg(0) = load16(kCurrentSprite + kY);
    reg(1) = load16(kCurrentSprite + kX);
    cost(3);
    if (!call(kCheckVerticalCollisionSlopes, kResumeFallList[0].address)) return;
after_probe : {
    const uint32_t surface = reg(0) & 0xFFFF;
    cost(3);
    if (load8(kPreviousVerticalCollisionCheck) != 0) {
        store16(kCurrentSprite + kY, surface);
        store8(kCurrentSprite + kPose, kLandedPose);
    } else {
        const uint32_t index = load8(kCurrentSprite + kFallIndex);
        const uint32_t table = pool_word(kFallTableWord);
        const auto marker = static_cast<int16_t>(pool_word(kFallMarkerWord));
        const auto step = static_cast<int16_t>(load16(table + 2 * index));
        const uint32_t y = load16(kCurrentSprite + kY);
        cost(8);
        if (step == marker) {
            // The last step before the marker repeats for the rest of the fall.
            const auto previous = static_cast<int16_t>(load16(table + 2 * index - 2));
            store16(kCurrentSprite + kY, (y + static_cast<uint32_t>(previous)) & 0xFFFF);
        } else {
            store8(kCurrentSprite + kFallIndex, index + 1);
            store16(kCurrentSprite + kY, (y + static_cast<uint32_t>(step)) & 0xFFFF);
        }
    }
}
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
