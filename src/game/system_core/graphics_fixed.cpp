// Graphics-memory clear, sprite-attribute reset, the LZ77-to-video wrapper and 8.8 fixed point.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/system_core/resume_points.h"
#include "game/runtime_library/runtime_library.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

uint32_t sign_extend16(uint32_t value) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value))); }

// POP {r1}; BX r1 with the result left in r0.
void return_keeping_r0() {
    reg(1) = pop(kPc);
    ret(reg(1), true);
}

// After the division: the 16-bit quotient, sign-extended, returned in r0.
void fixed_quotient() {
    reg(0) = sign_extend16(reg(0));
    cost(2);
    return_keeping_r0();
}

}  // namespace

namespace {

// The three fills of gf_ClearGfxRam; each BL's return address is a resume point whose label is the
// index of the next fill (3: the tail).
struct Fill {
    uint32_t destination, size, value, width;
};
constexpr Fill kFills[] = {
    {0x06000000, 0x18000, 0, 16},           // video memory
    {0x07000000, 0x400, 0x000000FF, 32},    // sprite attributes: y 255, x 0, tile 255
    {0x05000000, 0x400, 0, 16},             // palette memory
};

void clear_gfx_fills(uint32_t first) {
    for (uint32_t i = first; i < 3; ++i) {
        const Fill& f = kFills[i];
        reg(4) = f.width;
        store32(sp(), reg(4));
        reg(0) = 3;
        reg(1) = f.value;
        reg(2) = f.destination;
        reg(3) = f.size;
        cost(5);
        if (!call(kDmaFill, kClearGfxRamResume[i].address)) return;
    }
    sp() += 4;
    pop(kR4 | kR5);
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

}  // namespace

void gf_ClearGfxRam() {
    const uint32_t label = resume_case(kClearGfxRamResume, routine_entry(kClearGfxRam, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kClearGfxRam);
    if (label != 0 && label != kResumeUnknown) return clear_gfx_fills(label);
    push(kR4 | kR5 | kLr);
    sp() -= 4;
    clear_gfx_fills(0);
}

void gf_ResetFreeOam() {
    if (routine_entry(kResetFreeOam, true) == kModPerformed) return;
    push(kLr);
    const uint32_t slot = load8(pool_word(0x08000B0C));
    uint32_t entry = pool_word(0x08000B08) + slot * 8;
    cost(3);
    if (static_cast<int32_t>(slot) <= 127) {
        for (uint32_t s = slot; s <= 127; ++s) {
            store16(entry, 0x00FF);      // line 255, rotation off
            store16(entry + 2, 0x00FF);  // column 255, right of the screen
            store16(entry + 4, 0x0000);
            entry += 8;
            cost(4);
        }
    }
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

void gf_DecompressLz77ToVram() {
    const uint32_t label = resume_case(kDecompressResume, routine_entry(kDecompressLz77ToVram, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kDecompressLz77ToVram);
    if (label == 1) {
        reg(0) = pop(kPc);
        return ret(reg(0), true);
    }
    push(kLr);
    if (!call(kFirmwareCallLz77DecodeVram, kDecompressResume[0].address)) return;
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

void gf_FixedMultiplication() {
    if (routine_entry(kFixedMultiplication, true) == kModPerformed) return;
    push(kLr);
    int32_t product = static_cast<int32_t>(sign_extend16(reg(0))) * static_cast<int32_t>(sign_extend16(reg(1)));
    if (product < 0) product += 255;  // the shift then truncates toward zero
    reg(0) = static_cast<uint32_t>(static_cast<int32_t>(static_cast<uint32_t>(product) << 8) >> 16);
    cost(7);
    return_keeping_r0();
}

void gf_FixedDivision() {
    const uint32_t label = resume_case(kFixedDivisionResume, routine_entry(kFixedDivision, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kFixedDivision);
    if (label == 1) return fixed_quotient();
    push(kLr);
    reg(0) = static_cast<uint32_t>(static_cast<int32_t>(reg(0) << 16) >> 8);  // a times 256
    reg(1) = sign_extend16(reg(1));
    cost(3);
    if (!call(kDivideSigned, kFixedDivisionResume[0].address)) return;
    fixed_quotient();
}

void gf_FixedInverse() {
    const uint32_t label = resume_case(kFixedInverseResume, routine_entry(kFixedInverse, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kFixedInverse);
    if (label == 1) return fixed_quotient();
    push(kLr);
    reg(1) = sign_extend16(reg(0));
    reg(0) = 0x80u << 9;  // 1.0 times 256
    cost(4);
    if (!call(kDivideSigned, kFixedInverseResume[0].address)) return;
    fixed_quotient();
}

}  // namespace tovaquarn::game
