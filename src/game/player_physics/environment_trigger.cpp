// The start of the player's small environment effects: running steps, skids, landings, crossings
// of a liquid surface and the head effect after a long stay in liquid, with their sounds.
#include "game/player_physics/physics_common.h"

namespace tovaquarn::game {

using namespace player_physics;

namespace {

// Fields of one 16-byte effect slot.
constexpr uint32_t kKind = 0, kFrameIndex = 2, kHeadTimer = 4, kStartCount = 6, kX = 8, kY = 10;
constexpr uint32_t kSlotSize = 16;
constexpr uint32_t kUpperOffset = 38;
constexpr uint32_t kInAirStanding = 2, kHeadEffectAirPose = 38;
constexpr uint32_t kNoSound = 0;

void start(uint32_t slot, uint32_t kind) {
    store8(slot + kKind, kind);
    store8(slot + kStartCount, (load8(slot + kStartCount) + 1) & 0xFF);
    cost(4);
}
void place(uint32_t slot, uint32_t x, uint32_t y) {
    cost(2);
    if (load8(slot + kStartCount) == 0) return;
    store16(slot + kX, x & 0xFFFF);
    store16(slot + kY, y & 0xFFFF);
}
void finish(uint32_t slot) {
    cost(2);
    if (load8(slot + kStartCount) != 0) store8(slot + kFrameIndex, 0);
}

// Triggers 0 to 2 once the ground effect g is known: the kind started and the sound to play.
uint32_t ground_start(uint32_t slot, uint32_t slot_number, uint32_t trigger, uint32_t g) {
    switch (trigger) {
    case 0:
        if (g == 1) {
            start(slot, 1);
            return slot_number == 0 ? 102 : 103;
        }
        if (g == 2 || g == 3) {
            start(slot, g == 2 ? 3 : 4);
            return slot_number == 0 ? 104 : 105;
        }
        return kNoSound;
    case 1:
        if (g == 1) start(slot, 12);
        if (g == 2 || g == 3) start(slot, 13);
        return kNoSound;
    default: {
        const bool underwater = load8(kRavikUnderwaterFlag) == 1;
        cost(3);
        switch (g) {
        case 1:
            start(slot, 8);
            return 120;
        case 5:
            start(slot, 9);
            return underwater ? 123 : kNoSound;
        case 2:
            start(slot, 10);
            return 121;
        case 3:
            start(slot, 11);
            return 122;
        default:
            if (underwater) return 151;
            return load16(pool_word(kLandingRecordWord) + 16) != 0 ? 117 : 116;
        }
    }
    }
}

} // namespace

void gf_RavikCheckSetNewEnvironmentEffect() {
    switch (resume_case(kResumeNewEffectList, routine_entry(kRavikCheckSetNewEnvironmentEffect, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_ground;
    case 2:
        goto after_now;
    case 3:
        goto after_before;
    case 4:
        goto after_sound;
    default:
        resume_unknown(kRavikCheckSetNewEnvironmentEffect);
        break;
    }
    // r4 = the slot's record, r5 = trigger, r6 = slot number then the liquid kind now, r7 = probe x.
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(6) = reg(0);
    reg(4) = kRavikEnvironmentalEffects + kSlotSize * reg(0);
    reg(5) = reg(1);
    cost(6);
    if (reg(5) <= 2) {
        reg(7) = load16(kRavikData + kRavikX);
        if (reg(5) == 0) reg(7) = (load16(kRavikData + kRavikDirection) & 0x10) ? reg(7) + 4 : reg(7) - 4;
        reg(0) = (load16(kRavikData + kRavikY) + 1) & 0xFFFF;
        reg(1) = reg(7) & 0xFFFF;
        cost(6);
        if (!call(kPhyClipdataGetGroundEffect, kResumeNewEffect[0])) return;
    after_ground:
        reg(0) = ground_start(reg(4), reg(6), reg(5), reg(0));
        if (reg(0) != kNoSound) {
            if (!call(kPhySoundPlay, kResumeNewEffect[3])) return;
        }
        goto after_sound;
    }
    if (reg(5) == 3 || reg(5) == 4) {
        reg(0) = load16(kRavikData + kRavikY);
        reg(1) = load16(kRavikData + kRavikX);
        cost(4);
        if (!call(kPhyClipdataCheckCurrentAffectingAtPosition, kResumeNewEffect[1])) return;
    after_now:
        reg(6) = reg(0) & 0xFF;
        reg(0) = load16(kPreviousYPosition);
        reg(1) = load16(kRavikData + kRavikX);
        cost(4);
        if (!call(kPhyClipdataCheckCurrentAffectingAtPosition, kResumeNewEffect[2])) return;
    after_before : {
        const uint32_t before = reg(0) & 0xFF, now = reg(6);
        const uint32_t y = load16(kRavikData + kRavikY), previous = load16(kPreviousYPosition);
        const bool up = y < previous;
        const uint32_t kind = reg(5) == 3 ? 5 : 6;
        cost(8);
        // Moving up: the feet left the liquid; otherwise they entered it.
        if (up ? (now != 1 && before == 1) : (now == 1 && before != 1)) start(reg(4), kind);
        if (load8(reg(4) + kStartCount) != 0) {
            store16(reg(4) + kX, load16(kRavikData + kRavikX));
            uint32_t surface = load16(kEffectYPosition);
            if (surface == 0)
                surface = up ? previous & pool_word(kSurfaceUpMaskWord) : y & pool_word(kSurfaceDownMaskWord);
            store16(reg(4) + kY, surface & 0xFFFF);
            cost(8);
        }
    }
        finish(reg(4));
        goto done;
    }
    if (reg(5) == 5) {
        cost(4);
        if (load8(kRavikData + kRavikStanding) == kInAirStanding &&
            load8(kRavikData + kRavikPose) != kHeadEffectAirPose) {
            finish(reg(4));
            goto done;
        }
        start(reg(4), 14);
        store8(kRavikEnvironmentalEffects + kHeadTimer, 0);
        store16(reg(4) + kY,
                (load16(kRavikData + kRavikY) + load16(kRavikData + kUpperOffset) + 16) & 0xFFFF);
        reg(0) = load16(kRavikData + kRavikX);
        store16(reg(4) + kX,
                ((load16(kRavikData + kRavikDirection) & 0x10) ? reg(0) + 12 : reg(0) - 12) & 0xFFFF);
        reg(0) = 147;
        cost(10);
        if (!call(kPhySoundPlay, kResumeNewEffect[3])) return;
    }
after_sound:
    // Triggers 0 and 2 place their effect after the sound; 1 has none; 5 is placed already.
    if (reg(5) <= 2)
        place(reg(4), reg(5) == 0 ? reg(7) : load16(kRavikData + kRavikX), load16(kRavikData + kRavikY));
    finish(reg(4));
done:
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
