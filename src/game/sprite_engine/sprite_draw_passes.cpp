// The three sprite draw passes: each marks in a 24-byte list the draw order with which it draws
// every slot, then draws its draw orders in rising order and the slots of each in rising order,
// copying the slot into the working copy before drawing it (never back).
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/sprite_engine/resume_points.h"
#include "game/sprite_engine/sprite_engine.h"

namespace tovaquarn::game {

using namespace sprite_engine;

namespace {

struct DrawPass {
    uint32_t entry;
    uint32_t mask_word, status_value;
    uint32_t lowest_kept, highest_kept; // draw orders kept in the list
    uint32_t first_drawn, last_drawn;
    uint32_t select_list_word, draw_list_word;
    uint32_t select_data_word, draw_data_word;
    uint32_t current_word;
    uint32_t after_copy, after_draw;
};

constexpr DrawPass kHighPass{kSpriteDrawAllHighPriority,
                             0x0800EB3C,
                             0x0013,
                             0,
                             8,
                             1,
                             8,
                             0x0800EB44,
                             0x0800EB98,
                             0x0800EB40,
                             0x0800EB94,
                             0x0800EB9C,
                             kHighPassAfterCopy,
                             kHighPassAfterDraw};
constexpr DrawPass kPass{
    kSpriteDrawAll, 0x0800EBD4,     0x0003,        0, 8, 1, 8, 0x0800EBDC, 0x0800EC30, 0x0800EBD8, 0x0800EC2C,
    0x0800EC34,     kPassAfterCopy, kPassAfterDraw};
constexpr DrawPass kLowPass{kSpriteDrawAllLowPriority,
                            0x0800EC64,
                            0x0003,
                            9,
                            255,
                            9,
                            16,
                            0x0800EC6C,
                            0x0800ECC0,
                            0x0800EC68,
                            0x0800ECBC,
                            0x0800ECC4,
                            kLowPassAfterCopy,
                            kLowPassAfterDraw};

constexpr uint32_t kHighPassSubGameModeWord = 0x0800EB38;
constexpr uint32_t kModePlay = 2;

void select(const DrawPass& p) {
    const uint32_t mask = pool_word(p.mask_word);
    const uint32_t list = pool_word(p.select_list_word);
    const uint32_t sprites = pool_word(p.select_data_word);
    for (uint32_t slot = 0; slot < kSpriteSlots; ++slot) {
        const uint32_t record = sprites + slot * kSpriteRecordSize;
        uint32_t value = 0;
        if ((load16(record + kStatus) & mask) == p.status_value) {
            const uint32_t order = load8(record + kDrawOrder);
            if (order >= p.lowest_kept && order <= p.highest_kept) value = order;
        }
        store8(list + slot, value);
        cost(8);
    }
}

// Draws from draw order r5 and slot r4 on, entering at `after_copy` (draw the copied sprite) or
// `after_draw` (go on with the next slot) when resumed; false when a call unwound.
bool draw(const DrawPass& p, uint32_t resume) {
    if (resume == p.after_copy) goto after_copy;
    if (resume == p.after_draw) goto after_draw;
    for (reg(5) = p.first_drawn; reg(5) <= p.last_drawn; reg(5) = reg(5) + 1) {
        for (reg(4) = 0; reg(4) < kSpriteSlots; reg(4) = reg(4) + 1) {
            cost(5);
            if (load8(pool_word(p.draw_list_word) + reg(4)) != reg(5)) continue;
            reg(0) = pool_word(p.current_word);
            reg(1) = pool_word(p.draw_data_word) + reg(4) * kSpriteRecordSize;
            reg(2) = kSpriteRecordSize;
            if (!call(kSpritesMemoryCopy, p.after_copy)) return false;
        after_copy:
            reg(0) = reg(4);
            if (!call(kSpriteDraw, p.after_draw)) return false;
        after_draw:;
        }
    }
    return true;
}

// The common body of the passes: selection and drawing, or the drawing's rest when resumed.
void run_pass(const DrawPass& p, uint32_t resume) {
    if (resume != p.after_copy && resume != p.after_draw) {
        select(p);
        resume = 0;
    }
    if (!draw(p, resume)) return;
    ret(pop(kR4 | kR5 | kPc), false);
}

} // namespace

void gf_SpriteDrawAllHighPriority() {
    const uint32_t resume = routine_entry(kSpriteDrawAllHighPriority, true);
    if (resume == kModPerformed) return;
    if (resume != kHighPassAfterCopy && resume != kHighPassAfterDraw) {
        if (resume != 0) resume_unknown(kSpriteDrawAllHighPriority);
        push(kR4 | kR5 | kLr);
        cost(4);
        if (load16(pool_word(kHighPassSubGameModeWord)) != kModePlay) return ret(pop(kR4 | kR5 | kPc), false);
    }
    run_pass(kHighPass, resume);
}

void gf_SpriteDrawAll() {
    const uint32_t resume = routine_entry(kSpriteDrawAll, true);
    switch (resume) {
    case kModPerformed:
        return;
    case kPassAfterDebris:
        goto after_debris;
    case kPassAfterDouble:
        goto after_double;
    case kPassAfterCopy:
    case kPassAfterDraw:
        return run_pass(kPass, resume);
    default:
        if (resume != 0) resume_unknown(kSpriteDrawAll);
        break;
    }
    push(kR4 | kR5 | kLr);
    cost(2);
    if (!call(kSpriteDebrisDrawAll, kPassAfterDebris)) return;
after_debris:
    if (!call(kVexaUpdateGraphicsAndDraw, kPassAfterDouble)) return;
after_double:
    run_pass(kPass, 0);
}

void gf_SpriteDrawAllLowPriority() {
    const uint32_t resume = routine_entry(kSpriteDrawAllLowPriority, true);
    if (resume == kModPerformed) return;
    if (resume != kLowPassAfterCopy && resume != kLowPassAfterDraw) {
        if (resume != 0) resume_unknown(kSpriteDrawAllLowPriority);
        push(kR4 | kR5 | kLr);
        cost(2);
    }
    run_pass(kLowPass, resume);
}

} // namespace tovaquarn::game
