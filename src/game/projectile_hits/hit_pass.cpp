// The per-frame hit pass: the power-bomb blast against every sprite slot, the player's body in a
// damaging pose or pseudo vortex against every slot, then every live, colliding projectile against
// the hittable sprites in rising draw order, each overlap handed to the hit routine of the
// projectile's type (or the parasite-pose stun). The pass keeps its boxes in a guest stack frame
// and its loop state in r4 (sprite slot), r5 (draw order), r6 (projectile slot) and r7 (contact
// kind), so every call's resume point rebuilds it.
#include "game/projectile_hits/hit_common.h"

namespace tovaquarn::game {

using namespace projectile_hits;

namespace {

// Literal words: the two status masks of the power-bomb phase, the contact phase's mask, the
// projectile phase's mask and the hit-order list (one word for the pre-pass, one for the main loop).
constexpr uint32_t kBombOrdinaryMaskWord = 0x08082974, kBombParasiteMaskWord = 0x08082978;
constexpr uint32_t kContactMaskWord = 0x08082AF8;
constexpr uint32_t kHittableMaskWord = 0x08082B70, kHitOrderWord = 0x08082B78, kHitOrderLoopWord = 0x08082C6C;

constexpr uint32_t kNoSprite = 128;
constexpr uint32_t kContactDamaging = 1, kContactVortex = 2;
constexpr uint32_t kLastDrawOrder = 16, kLastType = 18;

// The frame below the saved registers: the stacked arguments of the calls, the blast's or the
// player's box, the current sprite's box, y and x, and the current projectile's y and x.
enum Frame : uint32_t {
    kFrameArgs = 0x00,
    kFrameOtherBox = 0x10,
    kFrameSpriteBox = 0x20,
    kFrameSpriteY = 0x30,
    kFrameSpriteX = 0x34,
    kFrameProjY = 0x38,
    kFrameProjX = 0x3C,
    kFrameSize = 0x40,
};

uint32_t resume_address(uint32_t label) {
    for (const ResumeLabel& r : kResumeHitPassList)
        if (r.label == label) return r.address;
    return 0;
}

// Argument groups of the hit routines.
enum class Args { Standard, Flare, Bomb, None };
struct TypeCase {
    uint32_t hit;  // hit routine of a sprite in pose 90 or below (0: no case)
    Args args;
    uint32_t stun; // stun routine of a parasite pose (0: the pass writes the stun itself)
};
// The power bomb (type 17) has no case: its blast is judged by the power-bomb phase.
constexpr TypeCase kTypeCases[kLastType + 1] = {
    {kScNormalBeamHit, Args::Standard, kScBeamOrBombStun},
    {kScChargeBeamHit, Args::Standard, kScChargeBeamStun},
    {kScWideBeamHit, Args::Standard, kScBeamOrBombStun},
    {kScPlasmaBeamHit, Args::Standard, kScBeamOrBombStun},
    {kScWaveBeamHit, Args::Standard, kScBeamOrBombStun},
    {kScChargedNormalBeamHit, Args::Standard, kScBeamOrBombStun},
    {kScChargedChargeBeamHit, Args::Standard, kScChargeBeamStun},
    {kScChargedWideBeamHit, Args::Standard, kScBeamOrBombStun},
    {kScChargedPlasmaBeamHit, Args::Standard, kScBeamOrBombStun},
    {kScChargedWaveBeamHit, Args::Standard, kScBeamOrBombStun},
    {kScNormalMissileHit, Args::Standard, kScMissileStun},
    {kScSuperMissileHit, Args::Standard, kScMissileStun},
    {kScIceMissileHit, Args::Standard, kScMissileStun},
    {kScDiffusionMissileHit, Args::Standard, kScMissileStun},
    {kScDiffusionMissileHit, Args::Standard, kScMissileStun},
    {kScFlareHit, Args::Flare, 0},
    {kScBombHit, Args::Bomb, kScBeamOrBombStun},
    {0, Args::None, 0},
    {kScDiffusionFlakeHit, Args::Standard, kScMissileStun},
};

uint32_t frame_word(uint32_t offset) {
    return load32(sp() + offset);
}

// Stores the box of `y`, `x` and the four offsets at `address` (top, bottom, left, right), each edge
// the 16-bit sum of a position and a signed offset.
void store_box(uint32_t address, uint32_t y, uint32_t x, uint32_t top, uint32_t bottom, uint32_t left,
               uint32_t right) {
    store32(address, (y + top) & 0xFFFF);
    store32(address + 4, (y + bottom) & 0xFFFF);
    store32(address + 8, (x + left) & 0xFFFF);
    store32(address + 12, (x + right) & 0xFFFF);
    cost(8);
}

// The sprite box of the record into the frame.
void take_sprite_box(uint32_t record) {
    const uint32_t y = load16(record + kY);
    const uint32_t x = load16(record + kX);
    const uint32_t top = load16(record + kHitboxTop), bottom = load16(record + kHitboxBottom);
    const uint32_t left = load16(record + kHitboxLeft), right = load16(record + kHitboxRight);
    store_box(sp() + kFrameSpriteBox, y, x, top, bottom, left, right);
    store32(sp() + kFrameSpriteY, y);
    store32(sp() + kFrameSpriteX, x);
}

// gf_SpriteUtilCheckObjectsTouching with the sprite's box first; the second box must already lie in
// the stacked arguments. False when the call unwound.
bool call_touching(uint32_t label) {
    for (int i = 0; i < 4; ++i) reg(i) = frame_word(kFrameSpriteBox + 4 * i);
    return call(kScCheckObjectsTouching, resume_address(label));
}

// The frame's other box (blast or player) into the stacked arguments, then the touching test.
bool touching_other_box(uint32_t label) {
    for (uint32_t i = 0; i < 4; ++i) store32(sp() + kFrameArgs + 4 * i, frame_word(kFrameOtherBox + 4 * i));
    return call_touching(label);
}

bool live(uint32_t record, uint32_t mask_word) {
    const uint32_t status = load16(record + kStatus);
    cost(4);
    if ((status & pool_word(mask_word)) != 0x0001) return false;
    return load16(record + kHealth) != 0;
}

// The middle of two 16-bit edges: the signed difference halved toward zero, the sum kept to 16 bits.
uint32_t middle(uint32_t low, uint32_t high) {
    const int32_t span = static_cast<int32_t>(high) - static_cast<int32_t>(low);
    return (low + static_cast<uint32_t>(span / 2)) & 0xFFFF;
}

// --- Phase 1: the power-bomb blast ---

bool power_bomb_phase(uint32_t label) {
    if (label == 0) {
        const uint32_t state = load8(kCurrentPowerBomb + kBombState);
        const uint32_t weapons = load8(kEquipment + kWeaponBits);
        cost(5);
        if (state == 0 || !(weapons & 0x20)) return true;
        const uint32_t y = load16(kCurrentPowerBomb + kBombY);
        const uint32_t x = load16(kCurrentPowerBomb + kBombX);
        const uint32_t top = load16(kCurrentPowerBomb + kBombTop);
        const uint32_t bottom = load16(kCurrentPowerBomb + kBombBottom);
        const uint32_t left = load16(kCurrentPowerBomb + kBombLeft);
        const uint32_t right = load16(kCurrentPowerBomb + kBombRight);
        store_box(sp() + kFrameOtherBox, y, x, top, bottom, left, right);
        reg(4) = 0;
    }
    for (;; label = 0, reg(4) = (reg(4) + 1) & 0xFF) {
        if (label == 0) {
            cost(2);
            if (reg(4) > kSpriteSlots - 1) return true;
            const uint32_t record = sprite_record(reg(4));
            const uint32_t pose = load8(record + kPose);
            cost(3);
            if (pose > kLastOrdinaryPose) {
                if (!live(record, kBombParasiteMaskWord)) continue;
                take_sprite_box(record);
                if (!touching_other_box(kPbAfterTouchParasite)) return false;
                label = kPbAfterTouchParasite;
            } else {
                if (!live(record, kBombOrdinaryMaskWord)) continue;
                cost(3);
                if (load8(record + kStunTimer) & 0x80) continue;
                take_sprite_box(record);
                if (!touching_other_box(kPbAfterTouchOrdinary)) return false;
                label = kPbAfterTouchOrdinary;
            }
        }
        if (label == kPbAfterTouchOrdinary) {
            cost(2);
            if (reg(0) == 0) continue;
            reg(0) = reg(4);
            if (!call(kPowerBombHitSprite, resume_address(kPbAfterHit))) return false;
        } else if (label == kPbAfterTouchParasite) {
            const bool touching = reg(0) != 0;
            reg(0) = reg(4);
            cost(2);
            if (touching ? !call(kSetIsftForPowerBomb, resume_address(kPbAfterMark))
                         : !call(kPowerBombPullQParasite, resume_address(kPbAfterPull)))
                return false;
        }
        // kPbAfterHit, kPbAfterMark, kPbAfterPull: on to the next slot.
    }
}

// --- Phase 2: the player's body ---

bool contact_phase(uint32_t label) {
    if (label == 0) {
        if (!call(kScCheckRavikDamagingPose, resume_address(kCtAfterDamagingPose))) return false;
        label = kCtAfterDamagingPose;
    }
    if (label == kCtAfterDamagingPose) {
        cost(2);
        if (reg(0) != 0) {
            reg(7) = kContactDamaging;
        } else {
            reg(0) = kNoSprite;
            if (!call(kScCheckRavikPseudoVortex, resume_address(kCtAfterPseudoVortex))) return false;
            label = kCtAfterPseudoVortex;
        }
    }
    if (label == kCtAfterPseudoVortex) {
        cost(2);
        if (reg(0) == 0) return true;
        reg(7) = kContactVortex;
    }
    if (label == kCtAfterDamagingPose || label == kCtAfterPseudoVortex) {
        const uint32_t y = load16(kRavikData + kRavikY);
        const uint32_t x = load16(kRavikData + kRavikX);
        const uint32_t top = load16(kRavikData + kRavikHitboxTop);
        const uint32_t bottom = load16(kRavikData + kRavikHitboxBottom);
        const uint32_t left = load16(kRavikData + kRavikHitboxLeft);
        const uint32_t right = load16(kRavikData + kRavikHitboxRight);
        store_box(sp() + kFrameOtherBox, y, x, top, bottom, left, right);
        reg(4) = 0;
        label = 0;
    }
    for (;; label = 0, reg(4) = (reg(4) + 1) & 0xFF) {
        if (label == 0) {
            cost(2);
            if (reg(4) > kSpriteSlots - 1) return true;
            const uint32_t record = sprite_record(reg(4));
            if (!live(record, kContactMaskWord)) continue;
            take_sprite_box(record);
            if (!touching_other_box(kCtAfterTouch)) return false;
            label = kCtAfterTouch;
        }
        if (label != kCtAfterTouch) continue; // after a hit: the next slot
        cost(2);
        if (reg(0) == 0) continue;
        const uint32_t pose = load8(sprite_record(reg(4)) + kPose);
        cost(3);
        if (pose > kLastOrdinaryPose) continue;
        const uint32_t top = frame_word(kFrameSpriteBox), bottom = frame_word(kFrameSpriteBox + 4);
        const uint32_t left = frame_word(kFrameSpriteBox + 8), right = frame_word(kFrameSpriteBox + 12);
        reg(0) = reg(4);
        reg(1) = middle(top, bottom);
        reg(2) = middle(left, right);
        cost(10);
        const bool unwound = reg(7) == kContactDamaging
                                 ? !call(kContactDamageHitSprite, resume_address(kCtAfterContactHit))
                                 : !call(kPseudoVortexHitSprite, resume_address(kCtAfterVortexHit));
        if (unwound) return false;
    }
}

// --- Phase 3: the projectiles ---

// The hit-order list: each slot's draw order when projectiles may hit it this call, else 0.
void build_hit_order() {
    const uint32_t list = pool_word(kHitOrderWord);
    for (uint32_t slot = 0; slot < kSpriteSlots; ++slot) {
        const uint32_t record = sprite_record(slot);
        const uint32_t order = live(record, kHittableMaskWord) ? load8(record + kDrawOrder) : 0;
        store8(list + slot, order);
        cost(3);
    }
}

// The overlap test of projectile r6 against the served sprite; false when its call unwound. Sets
// `tested` when the projectile takes part.
bool test_projectile(bool& tested) {
    const uint32_t record = kProjectileData + reg(6) * kProjectileRecordSize;
    const uint32_t status = load8(record + kProjStatus);
    cost(4);
    tested = (status & 0x11) == 0x11;
    if (!tested) return true;
    const uint32_t y = load16(record + kProjY);
    const uint32_t x = load16(record + kProjX);
    const uint32_t top = load16(record + kProjHitboxTop), bottom = load16(record + kProjHitboxBottom);
    const uint32_t left = load16(record + kProjHitboxLeft), right = load16(record + kProjHitboxRight);
    store32(sp() + kFrameProjY, y);
    store32(sp() + kFrameProjX, x);
    store_box(sp() + kFrameArgs, y, x, top, bottom, left, right);
    return call_touching(kPjAfterTouch);
}

// The type's case for an overlap of projectile r6 with sprite r4; false when its call unwound.
bool dispatch_hit() {
    const uint32_t projectile = kProjectileData + reg(6) * kProjectileRecordSize;
    const uint32_t type = load8(projectile + kProjType);
    cost(4);
    if (type > kLastType || kTypeCases[type].args == Args::None) return true;
    const TypeCase& c = kTypeCases[type];
    const uint32_t record = sprite_record(reg(4));
    const uint32_t pose = load8(record + kPose);
    const uint32_t y = frame_word(kFrameProjY), x = frame_word(kFrameProjX);
    cost(6);
    if (pose > kLastOrdinaryPose) {
        if (c.stun == 0) {
            store8(record + kStunTimer, kParasiteStun);
            return true;
        }
        reg(0) = reg(4);
        reg(1) = reg(6);
        reg(2) = y;
        reg(3) = x;
        return call(c.stun, resume_address(kPjAfterStun));
    }
    reg(0) = reg(4);
    switch (c.args) {
    case Args::Flare:
        store32(sp() + kFrameArgs, frame_word(kFrameSpriteX));
        reg(1) = y;
        reg(2) = x;
        reg(3) = frame_word(kFrameSpriteY);
        return call(c.hit, resume_address(kPjAfterFlare));
    case Args::Bomb:
        reg(1) = y;
        reg(2) = x;
        return call(c.hit, resume_address(kPjAfterBomb));
    default:
        reg(1) = reg(6);
        reg(2) = y;
        reg(3) = x;
        return call(c.hit, resume_address(kPjAfterHit));
    }
}

bool projectile_phase(uint32_t label) {
    if (label == 0) {
        build_hit_order();
        reg(5) = 1;
        reg(4) = 0;
    }
    for (;;) {
        if (label == 0) {
            // The next sprite of draw order r5 from slot r4.
            cost(2);
            if (reg(5) > kLastDrawOrder) return true;
            if (reg(4) > kSpriteSlots - 1) {
                reg(5) = (reg(5) + 1) & 0xFF;
                reg(4) = 0;
                continue;
            }
            const uint32_t order = load8(pool_word(kHitOrderLoopWord) + reg(4));
            cost(2);
            if (order != reg(5)) {
                reg(4) = (reg(4) + 1) & 0xFF;
                continue;
            }
            take_sprite_box(sprite_record(reg(4)));
            reg(6) = 0;
        } else if (label == kPjAfterTouch) {
            label = 0;
            cost(2);
            if (reg(0) != 0 && !dispatch_hit()) return false;
            reg(6) = (reg(6) + 1) & 0xFF;
        } else {
            // After a hit or a stun: the next projectile against the same sprite.
            label = 0;
            reg(6) = (reg(6) + 1) & 0xFF;
        }
        // Projectiles r6.. against the served sprite.
        for (;; reg(6) = (reg(6) + 1) & 0xFF) {
            cost(2);
            if (reg(6) > kProjectileSlots - 1) break;
            bool tested = false;
            if (!test_projectile(tested)) return false;
            if (!tested) continue;
            cost(2);
            if (reg(0) != 0 && !dispatch_hit()) return false;
        }
        reg(4) = (reg(4) + 1) & 0xFF;
    }
}

} // namespace

void gf_ProjectileCheckHittingSprite() {
    uint32_t label = entry_label(kResumeHitPassList, kCheckHittingSprite);
    if (label == kResumeMod) return;
    if (label == 0) {
        push(kR4 | kR5 | kR6 | kR7 | kLr);
        sp() -= kFrameSize;
        cost(2);
    }
    if (label <= kPbAfterPull) {
        if (!power_bomb_phase(label)) return;
        label = 0;
    }
    if (label <= kCtAfterVortexHit) {
        if (!contact_phase(label)) return;
        label = 0;
    }
    if (!projectile_phase(label)) return;
    sp() += kFrameSize;
    cost(1);
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace tovaquarn::game
