// Hit debris: one to three pieces around the point of impact by the hit-flash time that the damage
// gave the sprite, in one of two layouts chosen by bit 0 of the sprite random byte, then the hit
// sound. The piercing beams' variant throws fewer pieces for the longest flash.
#include "game/projectile_hits/hit_common.h"

namespace tovaquarn::game {

using namespace projectile_hits;

namespace {

constexpr uint32_t kDebrisSoundWord = 0x080831C0, kPiercingSoundWord = 0x080832B8;

struct Piece {
    uint32_t kind;
    int32_t dy, dx;
};
struct Layout {
    uint32_t count;
    Piece pieces[3];
};

// Layouts by variant (0 ordinary, 1 piercing), flash time (5, 9, 17) and random bit (0, 1).
constexpr Layout kLayouts[2][3][2] = {
    {
        {{1, {{1, 8, -8}}}, {1, {{2, -8, 8}}}},
        {{2, {{1, -8, -8}, {3, 0, 8}}}, {2, {{2, -8, 8}, {4, 8, -8}}}},
        {{3, {{2, -16, 8}, {3, 8, 8}, {4, 16, -8}}}, {3, {{1, -8, -8}, {3, -16, 8}, {4, 8, -8}}}},
    },
    {
        {{1, {{1, 8, -8}}}, {1, {{2, -8, 8}}}},
        {{2, {{1, -8, -8}, {3, 0, 8}}}, {2, {{2, -8, 8}, {4, 8, -8}}}},
        {{2, {{2, -16, 8}, {4, 16, -8}}}, {1, {{1, -8, -8}}}},
    },
};
// r7 holds the layout as variant << 8 | flash row << 4 | random bit, or kNoLayout.
constexpr uint32_t kNoLayout = 0xFFFF;

const Layout& layout_of(uint32_t code) {
    return kLayouts[code >> 8][(code >> 4) & 0xF][code & 1];
}

// Starts piece `index` of the layout in r7 (cloud r4, y r5, x r6); false when it unwound.
bool start_piece(uint32_t index, uint32_t return_address) {
    const Piece& p = layout_of(reg(7)).pieces[index];
    reg(0) = reg(4);
    reg(1) = p.kind;
    reg(2) = (reg(5) + static_cast<uint32_t>(p.dy)) & 0xFFFF;
    reg(3) = (reg(6) + static_cast<uint32_t>(p.dx)) & 0xFFFF;
    cost(5);
    return call(kScSpriteDebrisInit, return_address);
}

void random_debris(uint32_t entry, const ResumeLabel (&resume)[4], uint32_t variant, uint32_t sound_word) {
    uint32_t label = entry_label(resume, entry);
    if (label == kResumeMod) return;
    if (label == 0) {
        push(kR4 | kR5 | kR6 | kR7 | kLr);
        reg(4) = reg(0) & 0xFF;
        const uint32_t time = reg(1) & 0xFF;
        reg(5) = reg(2) & 0xFFFF;
        reg(6) = reg(3) & 0xFFFF;
        reg(7) = kNoLayout;
        cost(8);
        const uint32_t row = time == 5 ? 0 : time == 9 ? 1 : time == 17 ? 2 : 3;
        if (row < 3) reg(7) = variant << 8 | row << 4 | (load8(kSpriteRandomNumber) & 1);
    }
    // Labels 1-3: piece label - 1 has started; go on with the next.
    if (label < 4) {
        const uint32_t count = reg(7) == kNoLayout ? 0 : layout_of(reg(7)).count;
        for (uint32_t index = label; index < count; ++index)
            if (!start_piece(index, resume[index].address)) return;
        reg(0) = pool_word(sound_word);
        if (!call(kScSoundPlay, resume[3].address)) return;
    }
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace

void gf_ProjectileRandomSpriteDebris() {
    random_debris(kRandomSpriteDebris, kResumeDebrisList, 0, kDebrisSoundWord);
}

void gf_ProjectileRandomSpriteDebrisPiercing() {
    random_debris(kRandomSpriteDebrisPiercing, kResumeDebrisPiercingList, 1, kPiercingSoundWord);
}

} // namespace tovaquarn::game
