// The projectiles' object entries: the two draw passes (early and late projectiles) and the drawer
// that writes one projectile's frame, with its flips, priority and palette offset.
#include "game/common/guest_routine.h"
#include "game/projectiles/projectiles.h"

namespace tovaquarn::game {

using namespace projectiles;

namespace {

constexpr uint32_t kPlay = 2;
constexpr uint32_t kPassMask = 0x87;
constexpr uint32_t kLastEntry = 127; // a projectile's entries end below it
constexpr uint32_t kPriorityHalf = 10;

// One draw pass: `words` the pass's three words (sub-mode, table, working copy), `want` the status
// under the mask, `resume` the return address of its drawer call. r4 holds the slot across the call.
void draw_pass(uint32_t words, uint32_t want, uint32_t resume, bool resumed) {
    if (resumed) goto after_draw;
    push(kR4 | kLr);
    cost(3);
    if (static_cast<int16_t>(load16(pool_word(words))) != kPlay) return ret(pop(kR4 | kPc), false);
    reg(4) = 0;
    for (; reg(4) < kSlotCount; ++reg(4)) {
        {
            const uint32_t record = pool_word(words + 4) + kRecordSize * reg(4);
            cost(4);
            if ((load8(record + kPrjStatus) & kPassMask) != want) continue;
            const uint32_t current = pool_word(words + 8);
            for (uint32_t offset = 0; offset < kRecordSize; offset += 4)
                store32(current + offset, load32(record + offset));
            reg(0) = reg(4);
            cost(4);
        }
        if (!call(kProjectileDraw, resume)) return;
    after_draw:;
    }
    ret(pop(kR4 | kPc), false);
}

} // namespace

void gf_ProjectileDrawAll_False() {
    const uint32_t label = resume_case(kResumeDrawFalseList, routine_entry(kProjectileDrawAllFalse, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kProjectileDrawAllFalse);
    draw_pass(kDrawFalseWords, 0x03, kResumeDrawFalse[0], label == 1);
}

void gf_ProjectileDrawAll_True() {
    const uint32_t label = resume_case(kResumeDrawTrueList, routine_entry(kProjectileDrawAllTrue, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kProjectileDrawAllTrue);
    draw_pass(kDrawTrueWords, 0x83, kResumeDrawTrue[0], label == 1);
}

void gf_ProjectileDraw() {
    if (routine_entry(kProjectileDraw, true) == kModPerformed) return;
    const uint32_t next_slot = pool_word(kDrawNextSlotWord);
    const uint32_t p = pool_word(kDrawCurrentWord);
    const uint32_t start = load8(next_slot);
    const uint32_t animation = load32(p + kPrjAnimation);
    const uint32_t frame = load16(p + kPrjFrame);
    const uint32_t objects = load32(animation + 8 * frame);
    const uint32_t count = load16(objects);
    cost(10);
    if (start + count > kLastEntry) return ret(lr(), true);
    const uint32_t oam = pool_word(kDrawOamWord);
    const uint32_t camera_y = load16(pool_word(kDrawCameraYWord));
    const uint32_t camera_x = load16(pool_word(kDrawCameraXWord));
    const uint32_t sy = ((load16(p + kPrjY) >> 2) - (camera_y >> 2)) & 0xFFFF;
    const uint32_t sx = ((load16(p + kPrjX) >> 2) - (camera_x >> 2)) & 0xFFFF;
    const uint32_t status = load8(p + kPrjStatus);
    const uint32_t palette_offset = load8(p + kPrjPaletteOffset);
    uint32_t priority = load16(pool_word(kDrawPriorityWord) + kPriorityHalf) & 3;
    if ((status & kStatusFront) == 0) priority += 1;
    const uint32_t x_mask = pool_word(kDrawXMaskWord);
    const uint32_t keep_mask = pool_word(kDrawKeepMaskWord);
    cost(20);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t part = objects + 2 + 6 * i;
        const uint32_t entry = oam + 8 * ((start + i) & 0xFF);
        const uint32_t a0 = load16(part), a1 = load16(part + 2), a2 = load16(part + 4);
        store16(entry, a0);
        store8(entry, (sy + a0) & 0xFF);
        store16(entry + 2, a1);
        store16(entry + 2, (load16(entry + 2) & keep_mask) | ((sx + a1) & x_mask));
        store16(entry + 4, a2);
        const uint32_t palette = ((a2 >> 12) + palette_offset) & 0xF;
        store8(entry + 5, (load8(entry + 5) & 0x03) | (priority & 3) << 2 | palette << 4);
        cost(16);
        const uint32_t size_index = (a0 >> 14) * 4 + (a1 >> 14); // the part's shape and size
        if (status & kStatusXFlip) {
            store16(entry + 2, load16(entry + 2) ^ 0x1000);
            const uint32_t width = load8(pool_word(kDrawWidthTableWord) + size_index);
            store16(entry + 2, (load16(entry + 2) & keep_mask) | ((sx - (a1 + 8 * width)) & x_mask));
            cost(10);
        }
        if (status & kStatusYFlip) {
            store16(entry + 2, load16(entry + 2) ^ 0x2000);
            const uint32_t height = load8(pool_word(kDrawHeightTableWord) + size_index);
            store8(entry, (sy - (a0 + 8 * height)) & 0xFF);
            cost(10);
        }
    }
    store8(next_slot, start + count);
    cost(2);
    ret(lr(), true);
}

} // namespace tovaquarn::game
