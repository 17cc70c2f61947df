// The per-frame debris update: every live piece is copied into the working copy, moved along its
// kind's arc (wait, fall with ground test, landing, bounce without ground test), its animation
// stepped, and copied back.
#include <algorithm>

#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/sprite_paths/resume_points.h"
#include "game/sprite_paths/sprite_paths.h"

namespace tovaquarn::game {

using namespace sprite_paths;

namespace {

constexpr uint32_t kModePlay = 2;
constexpr uint32_t kLastStepIndex = 8;
constexpr uint32_t kLateGroundAge = 20;
constexpr uint32_t kFrameEntrySize = 8, kDurationOffset = 4;

enum class Ground { kEveryUpdate, kFromLateAge, kNone };

// One flight kind: its step table's literal word, drift, waiting limit (0: none), ground test,
// kind after the landing, and the return address of its ground probe.
struct Kind {
    uint32_t kind;
    uint32_t table_word;
    int32_t drift;
    uint32_t wait_until;
    Ground ground;
    uint32_t landed;
    uint32_t probe_return;
};

constexpr Kind kKinds[] = {
    {0x01, 0x08013E20, -1, 8, Ground::kEveryUpdate, 0x81, kDebrisUpdateCurrentResume[0].address},
    {0x02, 0x08013E84, +1, 5, Ground::kEveryUpdate, 0x82, kDebrisUpdateCurrentResume[1].address},
    {0x03, 0x08013EE8, +2, 2, Ground::kEveryUpdate, 0x83, kDebrisUpdateCurrentResume[2].address},
    {0x04, 0x08013F2C, -2, 0, Ground::kEveryUpdate, 0x84, kDebrisUpdateCurrentResume[3].address},
    {0x05, 0x08013F8C, -1, 0, Ground::kFromLateAge, 0x81, kDebrisUpdateCurrentResume[4].address},
    {0x06, 0x08013FCC, +1, 0, Ground::kFromLateAge, 0x82, kDebrisUpdateCurrentResume[5].address},
    {0x07, 0x0801400C, +1, 0, Ground::kFromLateAge, 0x83, kDebrisUpdateCurrentResume[6].address},
    {0x08, 0x08014054, -1, 0, Ground::kFromLateAge, 0x84, kDebrisUpdateCurrentResume[7].address},
    {0x11, 0x08013E20, -1, 0, Ground::kEveryUpdate, 0x81, kDebrisUpdateCurrentResume[0].address},
    {0x12, 0x08013E84, +1, 0, Ground::kEveryUpdate, 0x82, kDebrisUpdateCurrentResume[1].address},
    {0x13, 0x08013EE8, +2, 0, Ground::kEveryUpdate, 0x83, kDebrisUpdateCurrentResume[2].address},
    {0x81, 0x08013E44, -1, 0, Ground::kNone, 0x81, 0},
    {0x82, 0x08013EA8, +1, 0, Ground::kNone, 0x82, 0},
    {0x83, 0x08013F0C, +2, 0, Ground::kNone, 0x83, 0},
    {0x84, 0x08013F4C, -2, 0, Ground::kNone, 0x84, 0},
};

const Kind* find_kind(uint32_t kind) {
    for (const Kind& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

void advance_arc(uint32_t piece) {
    store8(piece + kDebrisArcTimer, (load8(piece + kDebrisArcTimer) + 1) & 0xFF);
    cost(2);
}

// True in play: the low byte of the in-game sub-mode, read as a signed byte, is 2.
bool in_play() {
    const auto mode = static_cast<int8_t>(load8(kSubGameMode1));
    cost(3);
    return mode == static_cast<int8_t>(kModePlay);
}

void copy_piece(uint32_t destination, uint32_t source) {
    for (uint32_t at = 0; at < kDebrisRecordSize; at += 4)
        store32(destination + at, load32(source + at));
    cost(2);
}

// The animation step of the working copy: one frame entry further once the timer passes the
// entry's duration, back to entry 0 at the end entry.
void step_animation(uint32_t piece) {
    const uint32_t timer = (load8(piece + kDebrisFrameTimer) + 1) & 0xFF;
    store8(piece + kDebrisFrameTimer, timer);
    const uint32_t animation = load32(piece + kDebrisAnimation);
    const uint32_t frame = load16(piece + kDebrisFrame);
    cost(6);
    if (load8(animation + kFrameEntrySize * frame + kDurationOffset) >= timer) return;
    store8(piece + kDebrisFrameTimer, 1);
    const uint32_t next = (frame + 1) & 0xFFFF;
    store16(piece + kDebrisFrame, next);
    cost(4);
    if (load8(animation + kFrameEntrySize * next + kDurationOffset) == 0) store16(piece + kDebrisFrame, 0);
}

} // namespace

void gf_SpriteDebrisUpdateCurrent() {
    const uint32_t piece = kCurrentSpriteDebris;
    switch (resume_case(kDebrisUpdateCurrentResume, routine_entry(kSpriteDebrisUpdateCurrent, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_probe;
    default:
        resume_unknown(kSpriteDebrisUpdateCurrent);
        break;
    }
    push(kLr);
    {
        const uint32_t age = (load8(piece + kDebrisAge) + 1) & 0xFF;
        store8(piece + kDebrisAge, age);
        cost(3);
        if (age == 0) {
            // The 256th update removes the piece without moving it.
            store8(piece + kDebrisExists, 0);
            return ret(pop(kPc), false);
        }
        const uint32_t index = std::min<uint32_t>(load8(piece + kDebrisArcTimer) >> 1, kLastStepIndex);
        const Kind* kind = find_kind(load8(piece + kDebrisKind));
        cost(6);
        if (kind == nullptr) {
            store8(piece + kDebrisExists, 0);
            advance_arc(piece);
            return ret(pop(kPc), false);
        }
        if (age <= kind->wait_until) return ret(pop(kPc), false);
        const uint32_t step = table_half(pool_word(kind->table_word), index);
        const uint32_t y = (load16(piece + kDebrisY) + step) & 0xFFFF;
        store16(piece + kDebrisY, y);
        const uint32_t x = (load16(piece + kDebrisX) + static_cast<uint32_t>(kind->drift)) & 0xFFFF;
        store16(piece + kDebrisX, x);
        cost(8);
        const bool probes = kind->ground == Ground::kEveryUpdate ||
                            (kind->ground == Ground::kFromLateAge && age >= kLateGroundAge);
        if (!probes) {
            advance_arc(piece);
            return ret(pop(kPc), false);
        }
        reg(0) = y;
        reg(1) = x;
        if (!call(kSpriteUtilCheckVerticalCollisionAtPositionSlopes, kind->probe_return)) return;
    }
after_probe:
    // r0 = the ground surface's y at x; the stored collision kind is non-zero at or below it.
    if (load8(kPreviousVerticalCollisionCheck) != 0) {
        const Kind* kind = find_kind(load8(piece + kDebrisKind));
        store16(piece + kDebrisY, reg(0) & 0xFFFF);
        store8(piece + kDebrisKind, kind != nullptr ? kind->landed : load8(piece + kDebrisKind));
        store8(piece + kDebrisArcTimer, 0);
        cost(6);
    }
    advance_arc(piece);
    ret(pop(kPc), false);
}

void gf_SpriteDebrisUpdateAll() {
    switch (resume_case(kDebrisUpdateAllResume, routine_entry(kSpriteDebrisUpdateAll, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_update;
    default:
        resume_unknown(kSpriteDebrisUpdateAll);
        break;
    }
    push(kR4 | kLr);
    if (!in_play()) {
        pop(kR4);
        return ret(pop(kPc), false);
    }
    // r4 = the slot being updated.
    for (reg(4) = 0; reg(4) < kDebrisSlots; ++reg(4)) {
        {
            const uint32_t slot = kSpriteDebris + reg(4) * kDebrisRecordSize;
            cost(4);
            if (load8(slot + kDebrisExists) == 0) continue;
            copy_piece(kCurrentSpriteDebris, slot);
            if (!call(kSpriteDebrisUpdateCurrent, kDebrisUpdateAllAfterCurrent)) return;
        }
    after_update:
        step_animation(kCurrentSpriteDebris);
        copy_piece(kSpriteDebris + reg(4) * kDebrisRecordSize, kCurrentSpriteDebris);
    }
    pop(kR4);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
