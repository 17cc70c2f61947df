// The per-part rotation path of the sprite drawing: every part is placed about the sprite's origin,
// scaled and rotated, and becomes a rotated object of the shared groups 28 and 29 or 30 and 31,
// whose plain and mirrored parameters are computed after the last part.
#include "game/common/guest_routine.h"
#include "game/sprite_engine/resume_points.h"
#include "game/sprite_engine/sprite_draw.h"
#include "game/sprite_engine/sprite_engine.h"

namespace tovaquarn::game::sprite_engine {

namespace {

constexpr uint32_t kCurrentSpriteWord = 0x0800EED8; // the common set-up's word, kept by the path
constexpr uint32_t kPartOamWord = 0x0800F25C;
constexpr uint32_t kTileMaskWord = 0x0800F260;
constexpr uint32_t kTileRestMaskWord = 0x0800F264;
constexpr uint32_t kHeightTableWord = 0x0800F268;
constexpr uint32_t kWidthTableWord = 0x0800F26C;
constexpr uint32_t kCentreXMaskWord = 0x0800F270;
constexpr uint32_t kPartSineWord = 0x0800F274;
constexpr uint32_t kPlaceXMaskWord = 0x0800F2C0;
constexpr uint32_t kPlaceXRestWord = 0x0800F2C4;
constexpr uint32_t kShiftXMaskWord[2] = {0x0800F358, 0x0800F310}; // by group pair: clear, set
constexpr uint32_t kShiftXRestWord[2] = {0x0800F35C, 0x0800F314};
constexpr uint32_t kNextOamWord = 0x0800F478;
constexpr uint32_t kGroupSineWord = 0x0800F47C;
constexpr uint32_t kGroupOamWord[2] = {0x0800F544, 0x0800F480};
constexpr uint32_t kGroupOffsetWords[2] = {0x0800F548, 0x0800F484}; // 8 words each

constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kPartSize = 6;
constexpr uint32_t kBias = 64;
constexpr uint32_t kGroupField = 0x3E00;

// Registers that keep PC and PD across the calls of the group step, and the group pair (the status's
// mosaic bit, read once before the first call: a resume goes on with the pair it started with).
constexpr int kPcReg = 9, kPdReg = 10, kPairSetReg = 4;

uint32_t h16(uint32_t v) {
    return v & 0xFFFF;
}
uint32_t u32(int32_t v) {
    return static_cast<uint32_t>(v);
}

void place_part(uint32_t entry, uint32_t part, const DrawSetup& d, uint32_t yb, uint32_t xb, uint32_t scaling,
                int32_t sine, int32_t cosine, bool pair_set) {
    const uint32_t a0 = load16(part);
    const uint32_t a1 = load16(part + 2);
    const uint32_t a2 = load16(part + 4);
    store16(entry, a0);
    store16(entry + 2, a1);
    store16(entry + 4, a2);
    write_priority_palette_tile(entry, a2, d, kTileMaskWord, kTileRestMaskWord);
    const uint32_t size = (a0 >> 14) * 4 + (a1 >> 14);
    const uint32_t half_h = 4 * table_byte(pool_word(kHeightTableWord), size);
    const uint32_t half_w = 4 * table_byte(pool_word(kWidthTableWord), size);
    uint32_t ty = (yb + a0) & 0xFF;
    uint32_t tx = (xb + a1) & pool_word(kCentreXMaskWord);
    const int32_t dy = s16(ty - yb + half_h);
    const int32_t dx = s16(tx - xb + half_w);
    tx = h16(tx + u32(fixed_q(u32(dx) * scaling)) - u32(dx));
    ty = h16(ty + u32(fixed_q(u32(dy) * scaling)) - u32(dy));
    const int32_t sdx = s16(tx - xb + half_w);
    const int32_t sdy = s16(ty - yb + half_h);
    const int32_t rx = s16(u32(fixed_q(u32(sdx) * u32(cosine) - u32(sdy) * u32(sine))));
    const int32_t ry = s16(u32(fixed_q(u32(sdy) * u32(cosine) + u32(sdx) * u32(sine))));
    const bool double_size = d.status & kStatusDoubleSize;
    const uint32_t x0 = h16(u32(rx) - (double_size ? 2 : 1) * half_w);
    const uint32_t y0 = h16(u32(ry) - (double_size ? 2 : 1) * half_h);
    cost(60);
    store8(entry, (yb + y0 - kBias) & 0xFF);
    uint32_t attr1 = load16(entry + 2);
    const uint32_t place_mask = pool_word(kPlaceXMaskWord);
    attr1 = (attr1 & pool_word(kPlaceXRestWord)) | ((u32(s16(x0)) + xb - kBias) & place_mask);
    store16(entry + 2, attr1);
    uint32_t attr0 = load16(entry) | 0x0100;
    if (double_size) {
        attr0 |= 0x0200;
    } else {
        attr0 &= ~0x0200u;
    }
    store16(entry, attr0);
    const bool flipped = attr1 & 0x1000;
    if (flipped) {
        const uint32_t mask = pool_word(kShiftXMaskWord[pair_set]);
        attr1 = (attr1 & pool_word(kShiftXRestWord[pair_set])) | (((attr1 & 0x1FF) - 1) & mask);
        store16(entry + 2, attr1);
    }
    const uint32_t group = (pair_set ? 28 : 30) + (flipped ? 1 : 0);
    attr1 = (attr1 & ~kGroupField) | (group << 9);
    store16(entry + 2, attr1);
    cost(16);
}

// The six reciprocal-and-product pairs of the group step, in call order.
struct PairCall {
    bool negate_scaling;
    uint32_t angle_offset; // 64: the cosine
    bool negate_sine;
    int keep_reg;    // register the product is kept in (PC, PD), or -1 when stored at once
    int store_index; // offset word index of the store (0-7), or -1
};
constexpr PairCall kPairCalls[] = {
    {false, 0, true, kPcReg, -1}, {false, 64, false, kPdReg, -1}, {false, 64, false, -1, 0},
    {false, 0, false, -1, 1},     {true, 64, false, -1, 4},       {true, 0, false, -1, 5},
};

void store_parameter(bool pair_set, uint32_t index, uint32_t value) {
    const uint32_t offset = pool_word(kGroupOffsetWords[pair_set] + 4 * index);
    store16(pool_word(kGroupOamWord[pair_set]) + offset, value);
    cost(3);
}

// The group step from pair call `index` and `stage` (0: the reciprocal, 1: the product with r0 =
// the reciprocal, 2: the use of r0); false when a call unwound. The group pair is in kPairSetReg.
bool group_step(uint32_t index, uint32_t stage) {
    const uint32_t sprite = pool_word(kCurrentSpriteWord);
    const bool pair_set = reg(kPairSetReg) != 0;
    for (; index < 6; ++index, stage = 0) {
        const PairCall& c = kPairCalls[index];
        if (stage == 0) {
            const uint32_t scaling = load16(sprite + kScaling);
            reg(0) = u32(s16(c.negate_scaling ? 0u - scaling : scaling));
            cost(3);
            if (!call(kSpritesFixedInverse, kPartGroupsResume[2 * index])) return false;
        }
        if (stage <= 1) {
            reg(1) = u32(s16(reg(0)));
            const uint32_t value =
                table_half(pool_word(kGroupSineWord), load8(sprite + kRotation) + c.angle_offset);
            reg(0) = u32(s16(c.negate_sine ? 0u - value : value));
            cost(5);
            if (!call(kSpritesFixedMultiplication, kPartGroupsResume[2 * index + 1])) return false;
        }
        if (c.keep_reg >= 0) {
            reg(c.keep_reg) = reg(0);
        } else {
            store_parameter(pair_set, c.store_index, reg(0));
        }
        if (index == 3 || index == 5) {
            const uint32_t base = index == 3 ? 2 : 6;
            store_parameter(pair_set, base, reg(kPcReg));
            store_parameter(pair_set, base + 1, reg(kPdReg));
        }
    }
    return true;
}

} // namespace

bool draw_rotated_parts(const DrawSetup& d) {
    const uint32_t sprite = pool_word(kCurrentSpriteWord);
    const uint32_t rotation = load8(sprite + kRotation);
    const uint32_t scaling = load16(sprite + kScaling);
    const uint32_t yb = h16(d.screen_y + kBias);
    const uint32_t xb = h16(d.screen_x + kBias);
    const bool pair_set = d.status & kStatusMosaic;
    const uint32_t next = d.first_entry + d.part_count;
    cost(10);
    if (static_cast<int32_t>(s16(d.part_count)) > 0) {
        const uint32_t sine_table = pool_word(kPartSineWord);
        const int32_t sine = s16(table_half(sine_table, rotation));
        const int32_t cosine = s16(table_half(sine_table, rotation + 64));
        const uint32_t oam = pool_word(kPartOamWord) + kEntrySize * d.first_entry;
        for (uint32_t i = 0; i < d.part_count; ++i)
            place_part(oam + kEntrySize * i, d.parts + kPartSize * i, d, yb, xb, scaling, sine, cosine,
                       pair_set);
    }
    store8(pool_word(kNextOamWord), next & 0xFF);
    reg(kPairSetReg) = load16(pool_word(kCurrentSpriteWord) + kStatus) & kStatusMosaic;
    return group_step(0, 0);
}

bool rotated_groups(uint32_t resume) {
    for (uint32_t k = 0; k < 12; ++k)
        if (kPartGroupsResume[k] == resume) return group_step(k / 2, k % 2 + 1);
    return true;
}

} // namespace tovaquarn::game::sprite_engine
