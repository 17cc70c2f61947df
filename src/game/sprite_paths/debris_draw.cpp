// Drawing the debris pieces straight into the sprite-attribute shadow at the start of the draw
// pass; a piece outside the vertical band around the view is removed.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/sprite_paths/resume_points.h"
#include "game/sprite_paths/sprite_paths.h"

namespace tovaquarn::game {

using namespace sprite_paths;

namespace {

constexpr uint32_t kCameraYWord = 0x08014138;
constexpr uint32_t kCameraXWord = 0x080141F4;
constexpr uint32_t kXFieldMaskWord = 0x080141F8;
constexpr uint32_t kOtherBitsMaskWord = 0x080141FC;
constexpr uint32_t kModePlay = 2;
constexpr uint32_t kLastOamEntry = 127;
constexpr uint32_t kOamEntrySize = 8;
constexpr uint32_t kPartSize = 6, kPartListHeader = 2;

} // namespace

void gf_SpriteDebrisDraw() {
    if (routine_entry(kSpriteDebrisDraw, true) == kModPerformed) return;
    const uint32_t slot = reg(0) & 0xFF;
    const uint32_t piece = kCurrentSpriteDebris;
    const auto cy = static_cast<int32_t>(load16(pool_word(kCameraYWord)));
    const auto y = static_cast<int32_t>(load16(piece + kDebrisY));
    cost(8);
    // Keep pieces from 64 units above the view's top edge to 64 units below its bottom edge.
    if (cy + 192 > y + 256 || cy + 960 < y + 256) {
        store8(kSpriteDebris + slot * kDebrisRecordSize + kDebrisExists, 0);
        return ret(lr(), true);
    }
    const uint32_t animation = load32(piece + kDebrisAnimation);
    const uint32_t parts = load32(animation + 8 * load16(piece + kDebrisFrame));
    const uint32_t count = load8(parts);
    const uint32_t first = load8(kNextOamSlot);
    cost(6);
    if (first + count > kLastOamEntry) return ret(lr(), true);
    const uint32_t cx = load16(pool_word(kCameraXWord));
    const uint32_t sy = ((static_cast<uint32_t>(y) >> 2) - (static_cast<uint32_t>(cy) >> 2)) & 0xFFFF;
    const uint32_t sx = ((load16(piece + kDebrisX) >> 2) - (cx >> 2)) & 0xFFFF;
    const uint32_t x_field = pool_word(kXFieldMaskWord);
    const uint32_t other_bits = pool_word(kOtherBitsMaskWord);
    cost(8);
    for (uint32_t j = 0; j < count; ++j) {
        const uint32_t part = parts + kPartListHeader + j * kPartSize;
        const uint32_t entry = kOamData + (first + j) * kOamEntrySize;
        const uint32_t a0 = load16(part), a1 = load16(part + 2), a2 = load16(part + 4);
        store16(entry, a0);
        store16(entry + 2, a1);
        store16(entry + 4, a2);
        store8(entry, (a0 + sy) & 0xFF);
        store16(entry + 2, (((a1 + sx) & x_field) | (a1 & other_bits)) & 0xFFFF);
        cost(10);
    }
    store8(kNextOamSlot, (first + count) & 0xFF);
    ret(lr(), true);
}

void gf_SpriteDebrisDrawAll() {
    switch (resume_case(kDebrisDrawAllResume, routine_entry(kSpriteDebrisDrawAll, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_draw;
    default:
        resume_unknown(kSpriteDebrisDrawAll);
        break;
    }
    push(kR4 | kLr);
    cost(3);
    if (static_cast<int8_t>(load8(kSubGameMode1)) != static_cast<int8_t>(kModePlay)) {
        pop(kR4);
        return ret(pop(kPc), false);
    }
    // r4 = the slot being drawn; a piece started since the last update (age 0) is not drawn.
    for (reg(4) = 0; reg(4) < kDebrisSlots; ++reg(4)) {
        {
            const uint32_t slot = kSpriteDebris + reg(4) * kDebrisRecordSize;
            cost(6);
            if (load8(slot + kDebrisExists) == 0 || load8(slot + kDebrisAge) == 0) continue;
            for (uint32_t at = 0; at < kDebrisRecordSize; at += 4)
                store32(kCurrentSpriteDebris + at, load32(slot + at));
            reg(0) = reg(4);
            if (!call(kSpriteDebrisDraw, kDebrisDrawAllAfterDraw)) return;
        }
    after_draw:;
    }
    pop(kR4);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
