// Death explosion sequences on the working copy, clocked by its contact-ignore countdown: blink on
// even values, scripted particle spawns, the slot freed at the end; and the single explosion.
// The explosion centre is kept in r4 (y) and r5 (x) across the calls.
#include "game/common/guest_routine.h"
#include "game/sprite_util_state/resume_points.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

constexpr uint32_t kCentreEffect = 37;
constexpr uint32_t kPartSound = 324;

struct Spawn {
    uint32_t clock;
    uint32_t effect;
    int32_t dy;
    int32_t dx;
};

// Particle `effect` at the centre (r4, r5) plus the offsets, returning to `after`.
bool spawn(const Spawn& s, uint32_t after) {
    reg(0) = (reg(4) + static_cast<uint32_t>(s.dy)) & 0xFFFF;
    reg(1) = (reg(5) + static_cast<uint32_t>(s.dx)) & 0xFFFF;
    reg(2) = s.effect;
    cost(4);
    return call(kParticleSpawn, after);
}

void finish() {
    ret(pop(kR4 | kR5 | kPc), false);
}

// Toggles the not-drawn bit when `clock` is even.
void blink(uint32_t sprite, uint32_t clock) {
    cost(2);
    if (clock & 1) return;
    store16(sprite + kStatus, load16(sprite + kStatus) ^ kStatusNotDrawn);
}

struct WholePattern {
    uint32_t entry;
    uint32_t current_word;
    uint32_t sound_word;
    const ResumeLabel (&resume)[5];
    Spawn spawns[4]; // clock 38 (then the sound), 32, 29, 26
};

constexpr WholePattern kClose{kPlayDeathExplosions,
                              0x0801203C,
                              0x0801207C,
                              kDeathResume,
                              {{38, 38, -16, 0}, {32, 38, 8, -10}, {29, 38, -8, 20}, {26, 37, 0, 0}}};
constexpr WholePattern kWide{kPlayWideDeathExplosions,
                             0x080120E0,
                             0x08012120,
                             kWideDeathResume,
                             {{38, 37, -40, -30}, {32, 37, 20, 30}, {29, 37, 0, -16}, {26, 36, 0, 0}}};

uint32_t resume_address(const ResumeLabel (&list)[5], uint32_t label) {
    for (const ResumeLabel& r : list)
        if (r.label == label) return r.address;
    return 0;
}

void whole_sequence(const WholePattern& p) {
    switch (resume_case(p.resume, routine_entry(p.entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSpawn38:
        goto after_first;
    case kAfterSound:
    case kAfterSpawn32:
    case kAfterSpawn29:
    case kAfterSpawn26:
        finish();
        return;
    default:
        resume_unknown(p.entry);
        break;
    }
    {
        const uint32_t y = reg(0) & 0xFFFF, x = reg(1) & 0xFFFF;
        push(kR4 | kR5 | kLr);
        reg(4) = y;
        reg(5) = x;
        const uint32_t sprite = pool_word(p.current_word);
        cost(4);
        if (((load8(sprite + kRoomEntryByte) - 32) & 0xFF) <= 47) return finish();
        if (load16(sprite + kHealth) != 0) return finish();
        const uint32_t clock = load8(sprite + kIgnoreContact);
        cost(2);
        if (clock <= 25) {
            store16(sprite + kStatus, 0);
            return finish();
        }
        blink(sprite, clock);
        static constexpr uint32_t kLabels[] = {kAfterSpawn38, kAfterSpawn32, kAfterSpawn29, kAfterSpawn26};
        for (uint32_t i = 0; i < 4; ++i) {
            if (p.spawns[i].clock != clock) continue;
            if (!spawn(p.spawns[i], resume_address(p.resume, kLabels[i]))) return;
            if (i == 0) goto after_first;
            return finish();
        }
        return finish();
    }
after_first:
    reg(0) = pool_word(p.sound_word);
    cost(1);
    if (!call(kSoundPlay, resume_address(p.resume, kAfterSound))) return;
    finish();
}

} // namespace

void gf_SpriteUtilPlayDeathExplosions() {
    whole_sequence(kClose);
}
void gf_SpriteUtilPlayWideDeathExplosions() {
    whole_sequence(kWide);
}

// Also described under the name PlaySingleExplosion; both texts agree.
void gf_SpriteUtilPlaySingleDeathExplosion() {
    switch (resume_case(kSingleResume, routine_entry(kPlaySingleDeathExplosion, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSingleSpawn:
        goto done;
    default:
        resume_unknown(kPlaySingleDeathExplosion);
        break;
    }
    reg(0) &= 0xFFFF;
    reg(1) &= 0xFFFF;
    reg(2) = kCentreEffect;
    push(kLr);
    cost(4);
    if (!call(kParticleSpawn, kSingleResume[0].address)) return;
done:
    ret(pop(kPc), false);
}

void gf_SpriteUtilPlayPartDeathExplosions() {
    static constexpr Spawn kSpawns[] = {{6, 38, -16, 0}, {4, 38, 16, -16}, {2, 37, 16, 16}};
    switch (resume_case(kPartResume, routine_entry(kPlayPartDeathExplosions, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterPart6:
        goto after_first;
    case kAfterPartSound:
    case kAfterPart4:
    case kAfterPart2:
        finish();
        return;
    default:
        resume_unknown(kPlayPartDeathExplosions);
        break;
    }
    {
        const uint32_t y = reg(0) & 0xFFFF, x = reg(1) & 0xFFFF;
        push(kR4 | kR5 | kLr);
        reg(4) = y;
        reg(5) = x;
        const uint32_t sprite = pool_word(0x08012180);
        const uint32_t clock = load8(sprite + kIgnoreContact);
        cost(4);
        if (clock > 8) return finish();
        if (clock == 0) {
            store16(sprite + kStatus, 0);
            return finish();
        }
        blink(sprite, clock);
        if (clock == 6) {
            if (!spawn(kSpawns[0], kPartResume[0].address)) return;
            goto after_first;
        }
        if (clock == 4) {
            if (!spawn(kSpawns[1], kPartResume[2].address)) return;
        } else if (clock == 2) {
            if (!spawn(kSpawns[2], kPartResume[3].address)) return;
        }
        return finish();
    }
after_first:
    reg(0) = kPartSound;
    cost(1);
    if (!call(kSoundPlay, kPartResume[1].address)) return;
    finish();
}

void gf_SpriteUtilPlayPartDeathExplosionsWithPrimary() {
    // Case blocks in the order of the labels kCase12 .. kCase2.
    static constexpr Spawn kSpawns[] = {{12, 38, -16, 0}, {10, 38, 16, -16}, {8, 37, 16, 16},
                                        {6, 37, 24, -24}, {4, 37, -28, -20}, {2, 35, 0, 0}};
    uint32_t label = resume_case(kBoundResume, routine_entry(kPlayPartDeathExplosionsWithPrimary, true));
    switch (label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kCase12:
    case kCase10:
    case kCase8:
    case kCase6:
    case kCase4:
    case kCase2:
        goto spawn_case;
    case kBoundEnd:
    case kAfterBound12:
    case kAfterBound10:
    case kAfterBound8:
    case kAfterBound6:
    case kAfterBound4:
    case kAfterBound2:
        finish();
        return;
    default:
        resume_unknown(kPlayPartDeathExplosionsWithPrimary);
        break;
    }
    {
        const uint32_t y = reg(0) & 0xFFFF, x = reg(1) & 0xFFFF;
        push(kR4 | kR5 | kLr);
        reg(4) = y;
        reg(5) = x;
        const uint32_t sprite = pool_word(0x08012230);
        const uint32_t data = pool_word(0x0801222C);
        const uint32_t primary = data + load8(sprite + kPrimarySlot) * kSpriteRecordSize;
        cost(5);
        if ((load16(primary + kStatus) & kStatusDying) && load8(sprite + kIgnoreContact) > 14)
            store8(sprite + kIgnoreContact, 14);
        const uint32_t clock = load8(sprite + kIgnoreContact);
        cost(2);
        if (clock > 14) return finish();
        if (clock == 0) {
            store16(sprite + kStatus, 0);
            return finish();
        }
        blink(sprite, clock);
        const uint32_t index = clock - 2; // unsigned: clock 1 gives a large index
        cost(2);
        if (index > 10) return finish();
        const uint32_t target = table_word(pool_word(0x08012254), index) & ~1u;
        label = resume_case(kBoundResume, target);
        if (label == kBoundEnd) return finish();
        if (label < kCase12 || label > kCase2) {
            jump(target | 1);
            return;
        }
    }
spawn_case : {
    const uint32_t i = label - kCase12;
    if (!spawn(kSpawns[i], kBoundResume[kAfterBound12 - 1 + i].address)) return;
    finish();
}
}

} // namespace tovaquarn::game
