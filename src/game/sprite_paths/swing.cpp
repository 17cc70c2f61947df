// The swinging movements about a target point: per axis the sprite speeds up toward the target,
// runs down past it, reverses and comes back. One engine with the variants' differences as data:
// terrain probes ahead, the bit-15 guard on moves toward smaller values, a target test only below
// the speed cap, a turn counter and a sound at each reversal.
#include <span>

#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/sprite_paths/resume_points.h"
#include "game/sprite_paths/sprite_paths.h"

namespace tovaquarn::game {

using namespace sprite_paths;

namespace {

enum class Guard { kNone, kEveryDecrease, kRunDownDecrease };

struct Swing {
    uint32_t entry;
    uint32_t horizontal_word; // the record of the horizontal step
    uint32_t vertical_word;   // the record of the reversals and the vertical step
    Guard guard;
    bool target_below_cap_only;
    bool counts_turns;
    bool sound;
    std::span<const ResumeLabel> resume;
};

constexpr Swing kBeamCoreQ{kSpriteUtilMoveBeamCoreQ, 0x08012E28, 0x08012EF4, Guard::kNone, false, false, true,
                           kBeamCoreQResume};
constexpr Swing kBeamCoreQUnused{kSpriteUtilMoveBeamCoreQ_Unused, 0x08012FF4, 0x08013100, Guard::kEveryDecrease,
                                 false, false, true, kBeamCoreQUnusedResume};
constexpr Swing kTowardsTarget{kSpriteUtilMoveSpriteTowardsTarget, 0x0801325C, 0x0801325C, Guard::kEveryDecrease,
                               false, false, false, {}};
constexpr Swing kCountingTurnsWithSound{kSpriteUtilMoveSpriteTowardsTargetCountingTurnsWithSound, 0x080134A4,
                                        0x080135C4, Guard::kEveryDecrease, false, true, true,
                                        kCountingTurnsWithSoundResume};
constexpr Swing kCountingTurns{kSpriteUtilMoveSpriteTowardsTargetCountingTurns, 0x08013720, 0x08013720,
                               Guard::kEveryDecrease, false, true, false, {}};
constexpr Swing kDovaroFireball{kSpriteUtilMoveDovaroFireball, 0x0801397C, 0x0801397C, Guard::kRunDownDecrease,
                                true, false, false, {}};

// The probe words of the terrain-probing form: the record's position for each axis' probes and the
// collision result after each probe.
constexpr uint32_t kProbeSpriteWords[2] = {0x08012CDC, 0x08012D88};
constexpr uint32_t kCollisionWords[6] = {0x08012CE0, 0x08012D00, 0x08012D00, 0x08012D8C, 0x08012E24, 0x08012E24};
constexpr uint32_t kProbeReach = 60, kProbeSide = 40;
constexpr uint32_t kOneUnitShort = 4;

struct Axis {
    uint32_t position, run_down, speed, direction, turn_count;
};
constexpr Axis kHorizontal{kX, kHorizontalRunDown, kHorizontalSpeed, 0x0200, 1};
constexpr Axis kVertical{kY, kVerticalRunDown, kVerticalSpeed, 0x0400, 0};

// The arguments, kept in callee-saved registers across the calls:
// r4 = target y | target x << 16, r5 = vertical cap | horizontal cap << 8 | shift << 16,
// r6 = sound id, r7 = obstacle flags (bit 0 horizontal, bit 1 vertical).
uint32_t target(const Axis& a) { return a.turn_count ? reg(4) >> 16 : reg(4) & 0xFFFF; }
uint32_t cap(const Axis& a) { return a.turn_count ? (reg(5) >> 8) & 0xFF : reg(5) & 0xFF; }
uint32_t shift() { return (reg(5) >> 16) & 0xFF; }
uint32_t shifted(uint32_t value) { return shift() >= 8 ? 0 : value >> shift(); }

// One axis' step; true when the axis reverses.
bool step(const Swing& w, const Axis& a, uint32_t record, bool obstacle) {
    const bool increasing = (load16(record) & a.direction) != 0;
    const auto p = static_cast<int32_t>(load16(record + a.position));
    const auto t = static_cast<int32_t>(target(a));
    uint32_t d = load8(record + a.run_down);
    uint32_t v = load8(record + a.speed);
    cost(8);
    if (obstacle) return true;
    auto store_position = [&](uint32_t value) { store16(record + a.position, value & 0xFFFF); };
    // A move toward smaller values; false when the guard refuses it (the axis reverses).
    auto decrease = [&](uint32_t by, bool guarded) {
        const uint32_t n = static_cast<uint32_t>(p) - by;
        if (guarded && (n & 0x8000)) return false;
        store_position(n);
        return true;
    };
    if (d != 0) {
        d = (d - 1) & 0xFF;
        store8(record + a.run_down, d);
        cost(3);
        if (d == 0) return true;
        if (increasing) {
            store_position(static_cast<uint32_t>(p) + shifted(d));
            return false;
        }
        if (decrease(shifted(d), w.guard != Guard::kNone)) return false;
        store8(record + a.run_down, 0);
        return true;
    }
    const bool below_cap = v < cap(a);
    if (w.target_below_cap_only && !below_cap) {
        // At the cap the fireball flies on without looking at the target.
        if (increasing) store_position(static_cast<uint32_t>(p) + shifted(v));
        else store_position(static_cast<uint32_t>(p) - shifted(v));
        return false;
    }
    const bool reached = increasing ? p > t - static_cast<int32_t>(kOneUnitShort)
                                    : p < t + static_cast<int32_t>(kOneUnitShort);
    cost(4);
    if (reached) {
        store8(record + a.run_down, v);
        return false;
    }
    if (below_cap) {
        v = (v + 1) & 0xFF;
        store8(record + a.speed, v);
    }
    if (increasing) {
        store_position(static_cast<uint32_t>(p) + shifted(v));
        return false;
    }
    if (decrease(shifted(v), w.guard == Guard::kEveryDecrease)) return false;
    store8(record + a.run_down, 0);
    return true;
}

// A reversal's own writes (the sound call follows it).
void reverse(const Swing& w, const Axis& a) {
    const uint32_t record = pool_word(w.vertical_word);
    store16(record, load16(record) ^ a.direction);
    if (w.counts_turns && a.turn_count) {
        const uint32_t count = (load16(record + kTurnCount) + 1) & 0xFFFF;
        store16(record + kTurnCount, count);
        if (count > 3) store16(record + kTurnCount, 0);
    }
    store8(record + a.speed, 1);
    cost(8);
}

// Probes the three points ahead on the axis, from probe `first` (0-5) on; false when a call unwound.
bool probe_from(uint32_t first) {
    for (uint32_t i = first; i < 6; ++i) {
        const bool vertical = i >= 3;
        if ((reg(7) >> (vertical ? 1 : 0)) & 1) {
            i = vertical ? 6 : 2; // this axis is settled
            continue;
        }
        const uint32_t record = pool_word(kProbeSpriteWords[vertical ? 1 : 0]);
        const uint32_t y = load16(record + kY), x = load16(record + kX);
        const uint32_t status = load16(record);
        const uint32_t side = (i % 3 == 0) ? 0 : (i % 3 == 1) ? kProbeSide : 0u - kProbeSide;
        cost(10);
        if (!vertical) {
            const uint32_t ahead = (status & kHorizontal.direction) ? x + kProbeReach : x - kProbeReach;
            reg(0) = (y + side) & 0xFFFF;
            reg(1) = ahead & 0xFFFF;
        } else {
            const uint32_t ahead = (status & kVertical.direction) ? y + kProbeReach : y - kProbeReach;
            reg(0) = ahead & 0xFFFF;
            reg(1) = (x + side) & 0xFFFF;
        }
        if (!call(kSpriteUtilCheckCollisionAtPosition, kBeamCoreQResume[i].address)) return false;
        if (load8(pool_word(kCollisionWords[i])) != 0) reg(7) |= vertical ? 2u : 1u;
        cost(3);
    }
    return true;
}

bool request_sound(const Swing& w, uint32_t label) {
    if (!w.sound) return true;
    reg(0) = reg(6);
    cost(1);
    for (const ResumeLabel& r : w.resume)
        if (r.label == label) return call(kSoundPlayNotAlreadyPlaying, r.address);
    return true;
}

void run(const Swing& w) {
    const uint32_t label = resume_case(w.resume, routine_entry(w.entry, true));
    if (label == kResumeMod) return;
    if (label == 0 || label == kResumeUnknown) {
        if (label == kResumeUnknown) resume_unknown(w.entry);
        const uint32_t shift_word = load32(sp());
        const uint32_t sound_word = w.sound ? load32(sp() + 4) : 0;
        push(kR4 | kR5 | kR6 | kR7 | kLr);
        reg(4) = (reg(0) & 0xFFFF) | (reg(1) & 0xFFFF) << 16;
        reg(5) = (reg(2) & 0xFF) | (reg(3) & 0xFF) << 8 | (shift_word & 0xFF) << 16;
        reg(6) = sound_word & 0xFFFF;
        reg(7) = 0;
        cost(10);
    }
    if (label <= 6 || label == kResumeUnknown) {
        if (w.entry == kSpriteUtilMoveBeamCoreQ) {
            // Resumed after probe `label`: read its result, then go on with the next one.
            if (label >= 1 && label <= 6 && load8(pool_word(kCollisionWords[label - 1])) != 0)
                reg(7) |= label > 3 ? 2u : 1u;
            if (!probe_from(label >= 1 && label <= 6 ? label : 0)) return;
        }
        if (step(w, kHorizontal, pool_word(w.horizontal_word), reg(7) & 1)) {
            reverse(w, kHorizontal);
            if (!request_sound(w, kSwingAfterHorizontalSound)) return;
        }
    }
    if (label != kSwingAfterVerticalSound) {
        if (step(w, kVertical, pool_word(w.vertical_word), (reg(7) >> 1) & 1)) {
            reverse(w, kVertical);
            if (!request_sound(w, kSwingAfterVerticalSound)) return;
        }
    }
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

} // namespace

void gf_SpriteUtilMoveBeamCoreQ() { run(kBeamCoreQ); }
void gf_SpriteUtilMoveBeamCoreQ_Unused() { run(kBeamCoreQUnused); }
void gf_SpriteUtilMoveSpriteTowardsTarget() { run(kTowardsTarget); }
void gf_SpriteUtilMoveSpriteTowardsTargetCountingTurnsWithSound() { run(kCountingTurnsWithSound); }
void gf_SpriteUtilMoveSpriteTowardsTargetCountingTurns() { run(kCountingTurns); }
void gf_SpriteUtilMoveDovaroFireball() { run(kDovaroFireball); }

// The two counting forms are also known by these shorter names; they are the same routines.
void gf_SpriteUtilMoveSpriteTowardsTargetCountTurns() { gf_SpriteUtilMoveSpriteTowardsTargetCountingTurns(); }
void gf_SpriteUtilMoveSpriteTowardsTargetCountTurnsWithSound() {
    gf_SpriteUtilMoveSpriteTowardsTargetCountingTurnsWithSound();
}

} // namespace tovaquarn::game
