// The video unit's timing, affine reference latch, line drawing into the live frame and the frame latch.
#include "hw/ppu.h"

#include <algorithm>
#include <cstring>

#include "hw/ppu_foreign.h"
#include "hw/ppu_line.h"
#include "hw/ppu_render.h"
#include "hw/ppu_wide.h"

namespace tova {
namespace {

// Register offsets of one affine background's reference point and its per-line steps.
struct AffineRegisters {
    uint32_t x, y, pb, pd;
};
constexpr AffineRegisters kBg2Registers{0x28, 0x2C, 0x22, 0x26};
constexpr AffineRegisters kBg3Registers{0x38, 0x3C, 0x32, 0x36};

void store32(uint8_t* base, uint32_t offset, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i)
        base[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Brings `latch` up to date for `line` from the registers in `regs`, rewrites the reference point in
// `regs` so that the renderer (which adds line x PB and line x PD itself) samples the latched point,
// then steps the latch to the next line.
void apply_affine_latch(AffineReferenceLatch& latch, const AffineRegisters& at, uint32_t line,
                        uint8_t* regs) {
    const int32_t reg_x = detail::sign_extend_28(detail::load32(regs, at.x));
    const int32_t reg_y = detail::sign_extend_28(detail::load32(regs, at.y));
    if (line == 0 || !latch.x_valid || latch.x_written) {
        latch.x = reg_x;
        latch.x_valid = true;
    }
    if (line == 0 || !latch.y_valid || latch.y_written) {
        latch.y = reg_y;
        latch.y_valid = true;
    }
    latch.x_written = false;
    latch.y_written = false;
    const int32_t pb = static_cast<int16_t>(detail::load16(regs, at.pb));
    const int32_t pd = static_cast<int16_t>(detail::load16(regs, at.pd));
    // Unsigned arithmetic: the registers are 28 bits wide, so everything is taken modulo 2^28 (which the
    // renderer cannot tell apart) and a latch left running for many lines cannot overflow.
    const uint32_t steps = line;
    store32(regs, at.x, (static_cast<uint32_t>(latch.x) - steps * static_cast<uint32_t>(pb)) & 0x0FFFFFFF);
    store32(regs, at.y, (static_cast<uint32_t>(latch.y) - steps * static_cast<uint32_t>(pd)) & 0x0FFFFFFF);
    latch.x = detail::sign_extend_28(static_cast<uint32_t>(latch.x) + static_cast<uint32_t>(pb));
    latch.y = detail::sign_extend_28(static_cast<uint32_t>(latch.y) + static_cast<uint32_t>(pd));
}

} // namespace

TovaPpu::TovaPpu()
    : live_framebuffer(std::make_unique<uint8_t[]>(kFramebufferBytes)),
      latched_framebuffer(std::make_unique<uint8_t[]>(kFramebufferBytes)) {}

void TovaPpu::reset() {
    foreign_presentation_internal::clear();
    line = 0;
    dot = 0;
    dot_cycles = 0;
    vcount = 0;
    frame_count = 0;
    latched_valid = false;
    bg2_ref = AffineReferenceLatch{};
    bg3_ref = AffineReferenceLatch{};
    std::memset(live_framebuffer.get(), 0xFF, kFramebufferBytes);
    std::memset(latched_framebuffer.get(), 0xFF, kFramebufferBytes);
}

void TovaPpu::set_view_margins(uint32_t left, uint32_t right, uint32_t top, uint32_t bottom) {
    left = std::min(left, kMaxMarginX);
    right = std::min(right, kMaxMarginX);
    top = std::min(top, kMaxMarginY);
    bottom = std::min(bottom, kMaxMarginY);
    if (left != margin_left || right != margin_right || top != margin_top || bottom != margin_bottom) {
        latched_valid = false;
    }
    margin_left = left;
    margin_right = right;
    margin_top = top;
    margin_bottom = bottom;
}

uint32_t TovaPpu::tick(uint32_t cycles, uint16_t line_match) {
    const uint64_t total = uint64_t{dot_cycles} + cycles;
    dot_cycles = static_cast<uint32_t>(total % kCyclesPerDot);
    uint64_t dots = total / kCyclesPerDot;
    uint32_t events = 0;
    while (dots != 0) {
        // Jump straight to the next place where something happens: dot 252 or the end of the line.
        const uint32_t boundary = dot < kHblankDot ? kHblankDot : kDotsPerLine;
        const auto step = static_cast<uint32_t>(std::min<uint64_t>(dots, boundary - dot));
        dot += step;
        dots -= step;
        if (dot == kHblankDot) events |= kPpuEventHblank;
        if (dot != kDotsPerLine) continue;
        dot = 0;
        if (line == kLinesPerFrame - 1) {
            line = 0;
            ++frame_count;
            events |= kPpuEventFrameWrap;
        } else {
            ++line;
            if (line == kScreenHeight) events |= kPpuEventVblank;
        }
        vcount = static_cast<uint16_t>(line);
        if (line == line_match) events |= kPpuEventLineMatch;
    }
    return events;
}

uint32_t TovaPpu::cycles_until_next_event() const {
    const int64_t target = dot < kHblankDot ? kHblankDot * kCyclesPerDot : kCyclesPerLine;
    const int64_t left = target - int64_t{dot} * kCyclesPerDot - dot_cycles;
    return left > 0 ? static_cast<uint32_t>(left) : 1;
}

bool TovaPpu::has_margins() const {
    return margin_left != 0 || margin_right != 0 || margin_top != 0 || margin_bottom != 0;
}

void TovaPpu::draw_line(uint8_t* out, int32_t line_number, uint16_t dispcnt, const uint8_t* io,
                        const uint8_t* vram, const uint8_t* oam, const uint8_t* palette) const {
    if (!has_margins()) {
        if (line_number >= 0) {
            render_scanline_internal(out, static_cast<uint32_t>(line_number), dispcnt, io, vram, oam, palette);
        }
        return;
    }
    render_scanline_wide(out, line_number, dispcnt, io, vram, oam, palette, frame_width(), margin_left,
                         margin_top);
}

void TovaPpu::draw_margin_rows(uint8_t* out, uint16_t dispcnt, const uint8_t* io, const uint8_t* vram,
                               const uint8_t* oam, const uint8_t* palette) const {
    for (int32_t y = -static_cast<int32_t>(margin_top); y < 0; ++y)
        draw_line(out, y, dispcnt, io, vram, oam, palette);
    const auto last = static_cast<int32_t>(kScreenHeight + margin_bottom);
    for (auto y = static_cast<int32_t>(kScreenHeight); y < last; ++y)
        draw_line(out, y, dispcnt, io, vram, oam, palette);
}

void TovaPpu::render_scanline(uint32_t line_number, uint16_t dispcnt, const uint8_t* io, const uint8_t* vram,
                              const uint8_t* oam, const uint8_t* palette) {
    if (observer) observer->on_scanline(*this, line_number, dispcnt, io, vram, oam, palette);
    if (line_number >= kScreenHeight) return;
    uint8_t regs[0x60];
    std::memcpy(regs, io, sizeof(regs));
    apply_affine_latch(bg2_ref, kBg2Registers, line_number, regs);
    apply_affine_latch(bg3_ref, kBg3Registers, line_number, regs);
    // The margin lines are drawn once a frame, on line 0, from the registers as passed in.
    if (line_number == 0 && (margin_top != 0 || margin_bottom != 0)) {
        draw_margin_rows(live_framebuffer.get(), dispcnt, io, vram, oam, palette);
    }
    draw_line(live_framebuffer.get(), static_cast<int32_t>(line_number), dispcnt, regs, vram, oam, palette);
}

void TovaPpu::render(uint8_t* out, uint16_t dispcnt, const uint8_t* io, const uint8_t* vram,
                     const uint8_t* oam, const uint8_t* palette) const {
    draw_margin_rows(out, dispcnt, io, vram, oam, palette);
    for (uint32_t y = 0; y < kScreenHeight; ++y)
        draw_line(out, static_cast<int32_t>(y), dispcnt, io, vram, oam, palette);
}

void TovaPpu::latch_framebuffer(uint16_t dispcnt, const uint8_t* io, const uint8_t* vram, const uint8_t* oam,
                                const uint8_t* palette) {
    render(live_framebuffer.get(), dispcnt, io, vram, oam, palette);
    mark_framebuffer_latched();
}

void TovaPpu::mark_framebuffer_latched() {
    std::memcpy(latched_framebuffer.get(), live_framebuffer.get(), frame_bytes());
    latched_valid = true;
    if (observer) observer->on_frame_latched(*this);
}

void TovaPpu::note_affine_reference_write(uint32_t bg, bool is_y) {
    AffineReferenceLatch* latch = bg == 2 ? &bg2_ref : bg == 3 ? &bg3_ref : nullptr;
    if (!latch) return;
    (is_y ? latch->y_written : latch->x_written) = true;
}

void TovaPpu::render_presentation_scanline(const TovaPpu& source, uint32_t line_number, uint16_t dispcnt,
                                           const uint8_t* io, const uint8_t* vram, const uint8_t* oam,
                                           const uint8_t* palette) {
    bg2_ref = source.bg2_ref;
    bg3_ref = source.bg3_ref;
    render_scanline(line_number, dispcnt, io, vram, oam, palette);
}

} // namespace tova
