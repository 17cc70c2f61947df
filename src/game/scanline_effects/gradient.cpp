// The backdrop gradient's line table: a top band, fifteen ten-line blends between sixteen key
// colours (with the library's signed division and remainder), and a bottom band.
#include "game/common/guest_routine.h"
#include "game/scanline_effects/resume_points.h"
#include "game/scanline_effects/scanline_effects.h"

namespace tovaquarn::game {

using namespace scanline;

namespace {

constexpr uint32_t kLineTableWord = 0x0806F278;
constexpr uint32_t kTopColourWord = 0x0806F27C;
constexpr uint32_t kKeyColoursWord = 0x0806F3FC;

constexpr uint32_t kSegments = 15, kSegmentLines = 10, kFirstBlendLine = 5;
constexpr uint32_t kSaved = kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kLr;

// The guest frame (words from sp): the segment's start fields and differences, then one word per
// library call of a segment's prologue (calls 0-3) and of one line (calls 4-14).
enum FrameSlot : uint32_t { kStartRed = 0, kStartGreen, kStartBlue, kDiffRed, kDiffGreen, kDiffBlue, kResults };
constexpr uint32_t kFrameWords = kResults + kBuildCallSites;
// Registers across the calls: r4 segment, r5 step in the segment, r6 line table, r7 key colours,
// r8 and r9 the running sums step x (red difference mod 10) and step x (red difference mod 100).

uint32_t slot(uint32_t n) { return load32(sp() + 4 * n); }
void set_slot(uint32_t n, uint32_t value) { store32(sp() + 4 * n, value); }
uint32_t field(uint32_t colour, uint32_t shift) { return (colour >> shift) & 31; }

// Reads the segment's two key colours into the frame and clears the running sums.
void begin_segment() {
    const uint32_t from = load16(reg(7) + 2 * reg(4));
    const uint32_t to = load16(reg(7) + 2 * reg(4) + 2);
    for (uint32_t f = 0; f < 3; ++f) {
        set_slot(kStartRed + f, field(from, 5 * f));
        set_slot(kDiffRed + f, field(to, 5 * f) - field(from, 5 * f));
    }
    reg(5) = 0;
    reg(8) = 0;
    reg(9) = 0;
    cost(16);
}

// Dividend, divisor and routine of library call `n` (0-14) of the current segment and step.
struct LibraryCall {
    uint32_t dividend, divisor, routine;
};
LibraryCall library_call(uint32_t n) {
    const uint32_t j = reg(5);
    const auto result = [](uint32_t call) { return slot(kResults + call); };
    switch (n) {
    case 0: return {slot(kDiffRed), 10, kDivideSigned};
    case 1: return {slot(kDiffRed), 10, kModuloSigned};
    case 2: return {slot(kDiffRed), 100, kModuloSigned};
    case 3: return {slot(kDiffGreen), 10, kDivideSigned};
    case 4: return {reg(8), 10, kDivideSigned};
    case 5: return {reg(9), 100, kDivideSigned};
    case 6: return {slot(kDiffGreen), 10, kModuloSigned};
    case 7: return {j * result(6), 10, kDivideSigned};
    case 8: return {slot(kDiffGreen), 100, kModuloSigned};
    case 9: return {j * result(8), 100, kDivideSigned};
    case 10: return {slot(kDiffBlue), 10, kDivideSigned};
    case 11: return {slot(kDiffBlue), 10, kModuloSigned};
    case 12: return {j * result(11), 10, kDivideSigned};
    case 13: return {slot(kDiffBlue), 100, kModuloSigned};
    default: return {j * result(13), 100, kDivideSigned};
    }
}

// Writes the current line from the call results and moves on; false after the last line.
bool finish_line() {
    const uint32_t j = reg(5);
    const auto result = [](uint32_t call) { return slot(kResults + call); };
    const uint32_t red = slot(kStartRed) + j * result(0) + result(4) + result(5);
    const uint32_t green = slot(kStartGreen) + j * result(3) + result(7) + result(9);
    const uint32_t blue = slot(kStartBlue) + j * result(10) + result(12) + result(14);
    const uint32_t line = kFirstBlendLine + kSegmentLines * reg(4) + j;
    store16(reg(6) + 2 * line, (red + green * 32 + blue * 1024) & 0xFFFF);
    reg(8) = reg(8) + result(1);
    reg(9) = reg(9) + result(2);
    reg(5) = j + 1;
    cost(24);
    if (reg(5) < kSegmentLines) return true;
    reg(4) = reg(4) + 1;
    if (reg(4) == kSegments) return false;
    begin_segment();
    return true;
}

} // namespace

void gf_ScanlineEffectBuildTable() {
    uint32_t next = 0;   // the library call to make next; kBuildCallSites: the line is complete
    {
        const uint32_t at = resume_case(kBuildResume, routine_entry(kBuildTable, true));
        if (at == kResumeMod) return;
        if (at != 0 && at != kResumeUnknown) {
            set_slot(kResults + at - 1, reg(0));
            next = at;
            goto calls;
        }
        if (at == kResumeUnknown) resume_unknown(kBuildTable);
    }
    push(kSaved);
    sp() -= 4 * kFrameWords;
    reg(6) = pool_word(kLineTableWord);
    reg(7) = pool_word(kKeyColoursWord);
    {
        const uint32_t top = load16(pool_word(kTopColourWord));
        for (uint32_t n = 0; n < 5; ++n) store16(reg(6) + 2 * n, top);
        for (uint32_t n = 5; n < 155; ++n) store16(reg(6) + 2 * n, 0);
        const uint32_t last = load16(reg(7) + 30);
        for (uint32_t n = 155; n < kScreenLines; ++n) store16(reg(6) + 2 * n, last);
        cost(3 * kScreenLines);
    }
    reg(4) = 0;
    begin_segment();
calls:
    for (;;) {
        if (next < kBuildCallSites) {
            const LibraryCall c = library_call(next);
            reg(0) = c.dividend;
            reg(1) = c.divisor;
            cost(4);
            if (!call(c.routine, kBuildResume[next].address)) return;
            set_slot(kResults + next, reg(0));
            ++next;
            continue;
        }
        if (!finish_line()) break;
        next = reg(5) == 0 ? 0 : 4;
    }
    sp() += 4 * kFrameWords;
    ret(pop((kSaved & ~kLr) | kPc), false);
}

} // namespace tovaquarn::game
