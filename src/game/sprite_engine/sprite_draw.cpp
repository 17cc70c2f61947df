// Drawing one sprite: the current animation frame of the working copy becomes object attribute
// entries from the next free entry on, placed against the camera, flipped, with the sprite's graphics
// slot, palette and priority, within the 127-entry budget; sprites with whole-sprite rotation get
// the parameters of the group numbered after their slot.
#include "game/sprite_engine/sprite_draw.h"
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/sprite_engine/resume_points.h"
#include "game/sprite_engine/sprite_engine.h"

namespace tovaquarn::game {

using namespace sprite_engine;

namespace {

constexpr uint32_t kNextOamReadWord = 0x0800EED4;
constexpr uint32_t kCurrentSpriteWord = 0x0800EED8;
constexpr uint32_t kOamWord = 0x0800EEDC;
constexpr uint32_t kCameraYWord = 0x0800EEE0;
constexpr uint32_t kCameraXWord = 0x0800EEE4;
constexpr uint32_t kLowerPriorityWord = 0x0800EEE8;
constexpr uint32_t kXMaskWord = 0x0800EEEC;
constexpr uint32_t kXRestMaskWord = 0x0800EEF0;
constexpr uint32_t kTileMaskWord = 0x0800EEF4;
constexpr uint32_t kTileRestMaskWord = 0x0800EEF8;
constexpr uint32_t kWidthTableWord = 0x0800EEFC;
constexpr uint32_t kHeightTableWord = 0x0800EF00;
constexpr uint32_t kNextOamWriteWord = 0x0800EFF4;
constexpr uint32_t kMirroredSineWord = 0x0800EFF8;
constexpr uint32_t kMirroredOamWord = 0x0800EFFC;
constexpr uint32_t kPlainSineWord = 0x0800F0B4;
constexpr uint32_t kPlainOamWord = 0x0800F0B8;

constexpr uint32_t kLastEntry = 127;
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kPartSize = 6;
constexpr uint32_t kGroupField = 0x3E00;

// Registers that hold the drawing's state across the calls of the group step.
constexpr int kGroupReg = 7; // the slot number: the sprite's group

void write_part(uint32_t entry, uint32_t part, const DrawSetup& d, uint32_t group) {
    const uint32_t a0 = load16(part);
    const uint32_t a1 = load16(part + 2);
    const uint32_t a2 = load16(part + 4);
    store16(entry, a0);
    store16(entry + 2, a1);
    store16(entry + 4, a2);
    store8(entry, (d.screen_y + a0) & 0xFF);
    const uint32_t x_mask = pool_word(kXMaskWord);
    const uint32_t x_rest = pool_word(kXRestMaskWord);
    uint32_t attr1 = (a1 & x_rest) | ((d.screen_x + a1) & x_mask);
    store16(entry + 2, attr1);
    write_priority_palette_tile(entry, a2, d, kTileMaskWord, kTileRestMaskWord);
    uint32_t attr0 = load16(entry);
    const uint32_t size = (a0 >> 14) * 4 + (a1 >> 14);
    cost(20);
    if (d.status & kStatusXFlip) {
        const uint32_t width = table_byte(pool_word(kWidthTableWord), size);
        attr1 ^= 0x1000;
        attr1 = (attr1 & x_rest) | ((d.screen_x - (width * 8 + a1)) & x_mask);
        store16(entry + 2, attr1);
        cost(8);
    }
    if (d.status & kStatusYFlip) {
        const uint32_t height = table_byte(pool_word(kHeightTableWord), size);
        attr1 ^= 0x2000;
        store16(entry + 2, attr1);
        attr0 = (attr0 & 0xFF00) | ((d.screen_y - (height * 8 + a0)) & 0xFF);
        store16(entry, attr0);
        cost(8);
    }
    if (d.status & kStatusRotation) {
        attr0 |= 0x0100;
        if (d.status & kStatusDoubleSize) {
            attr0 |= 0x0200;
        } else {
            attr0 &= ~0x0200u;
        }
        store16(entry, attr0);
        attr1 = (attr1 & ~kGroupField) | ((group & 31) << 9);
        store16(entry + 2, attr1);
        cost(8);
    }
    if (d.status & kStatusMosaic) {
        store16(entry, attr0 | 0x1000);
        cost(2);
    }
}

// The eight calls of the sprite's own group: for each parameter a reciprocal, then the product of
// a sine-table value with it, stored as attribute 3 of entry 4g + k.
struct GroupCall {
    uint32_t sine_word, oam_word;
    uint32_t angle_offset;  // 64: the cosine
    bool negate_sine;       // PC: the negated sine
    bool negate_scaling;    // the mirrored form's PA and PB
    uint32_t parameter;     // 0 PA .. 3 PD
    const uint32_t* resume; // return addresses of the reciprocal and of the product
};

constexpr GroupCall kMirroredCalls[] = {
    {kMirroredSineWord, kMirroredOamWord, 64, false, true, 0, &kGroupMirroredResume[0]},
    {kMirroredSineWord, kMirroredOamWord, 0, false, true, 1, &kGroupMirroredResume[2]},
};
constexpr GroupCall kPlainCalls[] = {
    {kPlainSineWord, kPlainOamWord, 64, false, false, 0, &kGroupPlainResume[0]},
    {kPlainSineWord, kPlainOamWord, 0, false, false, 1, &kGroupPlainResume[2]},
};
constexpr GroupCall kSharedCalls[] = {
    {kPlainSineWord, kPlainOamWord, 0, true, false, 2, &kGroupSharedResume[0]},
    {kPlainSineWord, kPlainOamWord, 64, false, false, 3, &kGroupSharedResume[2]},
};

uint32_t sine_value(const GroupCall& c) {
    const uint32_t sprite = pool_word(kCurrentSpriteWord);
    const uint32_t angle = load8(sprite + kRotation);
    const uint32_t value = table_half(pool_word(c.sine_word), angle + c.angle_offset);
    return c.negate_sine ? static_cast<uint32_t>(s16((0u - value) & 0xFFFF))
                         : static_cast<uint32_t>(s16(value));
}

// One parameter from `stage` on (0: the reciprocal, 1: the product with r0 = the reciprocal,
// 2: the store of r0); false when a call unwound.
bool group_parameter(const GroupCall& c, uint32_t stage) {
    if (stage == 0) {
        const uint32_t scaling = load16(pool_word(kCurrentSpriteWord) + kScaling);
        reg(0) = c.negate_scaling ? static_cast<uint32_t>(s16((0u - scaling) & 0xFFFF))
                                  : static_cast<uint32_t>(s16(scaling));
        cost(4);
        if (!call(kSpritesFixedInverse, c.resume[0])) return false;
    }
    if (stage <= 1) {
        reg(1) = static_cast<uint32_t>(s16(reg(0)));
        reg(0) = sine_value(c);
        cost(5);
        if (!call(kSpritesFixedMultiplication, c.resume[1])) return false;
    }
    store16(pool_word(c.oam_word) + 32 * reg(kGroupReg) + 8 * c.parameter + 6, reg(0));
    cost(3);
    return true;
}

// The sprite's own group from call `index` (0-3: the form's PA, PB, then PC, PD) and `stage`, in
// the mirrored or the plain form. The form is read from the status once, before the first call; a
// resume goes on in the form its return address belongs to.
bool own_group(bool mirrored, uint32_t index, uint32_t stage) {
    const GroupCall* first = mirrored ? kMirroredCalls : kPlainCalls;
    for (; index < 4; ++index, stage = 0) {
        const GroupCall& c = index < 2 ? first[index] : kSharedCalls[index - 2];
        if (!group_parameter(c, stage)) return false;
    }
    return true;
}

// Where a resume address of the own-group step enters it (the shared calls PC and PD are alike in
// both forms).
bool own_group_resume(uint32_t resume, bool& mirrored, uint32_t& index, uint32_t& stage) {
    const uint32_t* lists[] = {kGroupMirroredResume, kGroupPlainResume, kGroupSharedResume};
    for (uint32_t list = 0; list < 3; ++list) {
        for (uint32_t k = 0; k < 4; ++k) {
            if (lists[list][k] != resume) continue;
            mirrored = list == 0;
            index = (list == 2 ? 2 : 0) + k / 2;
            stage = k % 2 + 1;
            return true;
        }
    }
    return false;
}

void leave() {
    pop(kR8 | kR9 | kR10);
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace

namespace sprite_engine {

void write_priority_palette_tile(uint32_t entry, uint32_t a2, const DrawSetup& d, uint32_t tile_mask_word,
                                 uint32_t rest_mask_word) {
    const uint32_t palette = ((a2 >> 12) + d.palette_addend) & 15;
    const uint32_t high = (palette << 4) | ((d.priority & 3) << 2) | ((a2 >> 8) & 3);
    store8(entry + 5, high);
    const uint32_t attr2 = (high << 8) | (a2 & 0xFF);
    const uint32_t tile_mask = pool_word(tile_mask_word);
    store16(entry + 4,
            (attr2 & pool_word(rest_mask_word)) | (((a2 & tile_mask) + d.tile_addend) & tile_mask));
    cost(10);
}

} // namespace sprite_engine

void gf_SpriteDraw() {
    const uint32_t resume = routine_entry(kSpriteDraw, true);
    if (resume == kModPerformed) return;
    if (resume != 0) {
        uint32_t index = 0, stage = 0;
        bool mirrored = false;
        if (own_group_resume(resume, mirrored, index, stage)) {
            if (own_group(mirrored, index, stage)) leave();
            return;
        }
        for (uint32_t address : kPartGroupsResume) {
            if (address == resume) {
                if (rotated_groups(resume)) leave();
                return;
            }
        }
        resume_unknown(kSpriteDraw);
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    push(kR8 | kR9 | kR10);
    reg(kGroupReg) = reg(0) & 0xFF; // the slot number, a byte argument
    DrawSetup d{};
    d.first_entry = load8(pool_word(kNextOamReadWord));
    const uint32_t sprite = pool_word(kCurrentSpriteWord);
    const uint32_t animation = load32(sprite + kAnimation);
    const uint32_t frame = load32(animation + 8 * load16(sprite + kAnimationFrame));
    d.part_count = load16(frame);
    d.parts = frame + 2;
    cost(12);
    if (d.first_entry + d.part_count > kLastEntry) return leave();
    if (load8(sprite + kProperties) & kPropertyScreenFixed) {
        d.screen_y = load16(sprite + kY);
        d.screen_x = load16(sprite + kX);
    } else {
        const uint32_t camera_y = load16(pool_word(kCameraYWord));
        const uint32_t camera_x = load16(pool_word(kCameraXWord));
        d.screen_y = ((load16(sprite + kY) >> 2) - (camera_y >> 2)) & 0xFFFF;
        d.screen_x = ((load16(sprite + kX) >> 2) - (camera_x >> 2)) & 0xFFFF;
    }
    d.status = load16(sprite + kStatus);
    d.priority = load8(sprite + kPriority);
    if (load8(pool_word(kLowerPriorityWord)) != 0 && d.priority != 0) d.priority -= 1;
    const uint32_t gfx_slot = load8(sprite + kGfxSlot);
    d.palette_addend = gfx_slot + load8(sprite + kPaletteRow);
    d.tile_addend = gfx_slot * 64;
    cost(20);
    if (d.status & kStatusPartRotation) {
        if (draw_rotated_parts(d)) leave();
        return;
    }
    const uint32_t oam = pool_word(kOamWord);
    for (uint32_t i = 0; i < d.part_count; ++i)
        write_part(oam + kEntrySize * (d.first_entry + i), d.parts + kPartSize * i, d, reg(kGroupReg));
    store8(pool_word(kNextOamWriteWord), d.first_entry + d.part_count);
    cost(3);
    if (d.status & kStatusRotation) {
        const bool mirrored = load16(pool_word(kCurrentSpriteWord) + kStatus) & kStatusXFlip;
        if (!own_group(mirrored, 0, 0)) return;
    }
    leave();
}

} // namespace tovaquarn::game
