// DMA channel 3 copies of whole palettes between palette memory and the three palette work
// buffers, and the wait for channel 3 to finish.
#include "game/common/guest_routine.h"
#include "game/palette_effects/dma3.h"
#include "game/palette_effects/palette_effects.h"
#include "game/palette_effects/resume_points.h"

namespace tovaquarn::game {

using namespace palette_effects;

namespace {

// One copy's cartridge words: register block, the two halves' sources and destinations, control.
// A zero source word means the background half of palette memory, which the code forms itself.
struct CopyWords {
    uint32_t entry;
    uint32_t block;
    uint32_t bg_source, bg_destination;
    uint32_t obj_source, obj_destination;
    uint32_t control;
};

constexpr CopyWords kPal2{
    kCopyPalramToEwramPal2, 0x0806CF4C, 0, 0x0806CF50, 0x0806CF58, 0x0806CF5C, 0x0806CF54};
constexpr CopyWords kPal1{
    kCopyPalramToEwramPal1, 0x0806CF8C, 0, 0x0806CF90, 0x0806CF98, 0x0806CF9C, 0x0806CF94};
constexpr CopyWords k2To1{
    kCopyEwramPal2ToEwramPal1, 0x0806CFC8, 0x0806CFCC, 0x0806CFD0, 0x0806CFD8, 0x0806CFDC, 0x0806CFD4};
constexpr CopyWords k3To1{
    kCopyEwramPal3ToEwramPal1, 0x0806D008, 0x0806D00C, 0x0806D010, 0x0806D018, 0x0806D01C, 0x0806D014};
constexpr CopyWords kMixed{
    kCopyBgPal3AndObjPal2ToPal1, 0x0806D048, 0x0806D04C, 0x0806D050, 0x0806D058, 0x0806D05C, 0x0806D054};

// Background half, wait, object half; the block stays in r4 and the control word in r5 across the
// wait, so the resume label continues from them.
template <size_t N> void single_copy(const CopyWords& w, const ResumeLabel (&resume)[N]) {
    switch (resume_case(resume, routine_entry(w.entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterHalfWait:
        goto object_half;
    default:
        resume_unknown(w.entry);
        break;
    }
    push(kR4 | kR5 | kLr);
    {
        reg(4) = pool_word(w.block);
        const uint32_t source = w.bg_source == 0 ? kPaletteMemory : pool_word(w.bg_source);
        const uint32_t destination = pool_word(w.bg_destination);
        reg(5) = pool_word(w.control);
        cost(3);
        dma3_step(reg(4), source, destination, reg(5));
        if (!call(kWaitForDma3, resume[0].address)) return;
    }
object_half : {
    const uint32_t source = pool_word(w.obj_source);
    const uint32_t destination = pool_word(w.obj_destination);
    dma3_step(reg(4), source, destination, reg(5));
}
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

} // namespace

void gf_WaitForDma3() {
    switch (resume_case(kWaitResume, routine_entry(kWaitForDma3, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtWaitLoop:
        goto loop;
    default:
        resume_unknown(kWaitForDma3);
        break;
    }
    {
        const uint32_t block = pool_word(0x080680DC);
        cost(2);
        if ((load32(block + 8) & 0x80000000u) == 0) return ret(lr(), true);
    }
    for (;;) {
        // The polling loop: an idle back edge for the runtime, and a safe point so a transfer that
        // waits for a video event lets the frame go on.
        runtime_idle_backedge(kWaitResume[0].address);
        if (!safe_point(kWaitResume[0].address)) return;
    loop:
        const uint32_t block = pool_word(0x080680DC);
        cost(3);
        if ((load32(block + 8) & 0x80000000u) == 0) break;
    }
    ret(lr(), true);
}

void gf_ColorEffectCopyPalramToEwramPal2And1() {
    switch (resume_case(kBothCopiesResume, routine_entry(kCopyPalramToEwramPal2And1, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterPal2Copy:
        goto after_pal2;
    case kAfterBetweenWait:
        goto after_wait;
    case kAfterPal1Copy:
        goto done;
    default:
        resume_unknown(kCopyPalramToEwramPal2And1);
        break;
    }
    push(kLr);
    if (!call(kCopyPalramToEwramPal2, kBothCopiesResume[0].address)) return;
after_pal2:
    if (!call(kWaitForDma3, kBothCopiesResume[1].address)) return;
after_wait:
    if (!call(kCopyPalramToEwramPal1, kBothCopiesResume[2].address)) return;
done:
    ret(pop(kPc), false);
}

void gf_ColorEffectCopyPalramToEwramPal2() {
    single_copy(kPal2, kCopyPal2Resume);
}
void gf_ColorEffectCopyPalramToEwramPal1() {
    single_copy(kPal1, kCopyPal1Resume);
}
void gf_ColorEffectCopyEwramPal2ToEwramPal1() {
    single_copy(k2To1, kCopy2To1Resume);
}
void gf_ColorEffectCopyEwramPal3ToEwramPal1() {
    single_copy(k3To1, kCopy3To1Resume);
}
void gf_ColorEffectCopyBgPal3AndObjPal2ToPal1() {
    single_copy(kMixed, kCopyMixedResume);
}

} // namespace tovaquarn::game
