// The console's video unit: dot and line timing, the live and latched RGB888 frames and their snapshot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tovaquarn::debug {
class SnapshotWriter;
class SnapshotReader;
class LoadResult;
} // namespace tovaquarn::debug

namespace tova {

class TovaPpu;

// Visible pixels per line.
inline constexpr uint32_t kScreenWidth = 240;
// Visible lines per frame.
inline constexpr uint32_t kScreenHeight = 160;
// Dots per line (visible part and horizontal blank).
inline constexpr uint32_t kDotsPerLine = 308;
// CPU cycles per dot.
inline constexpr uint32_t kCyclesPerDot = 4;
// CPU cycles per line (1,232).
inline constexpr uint32_t kCyclesPerLine = kDotsPerLine * kCyclesPerDot;
// First dot of horizontal blank (cycle 1,008 of the line).
inline constexpr uint32_t kHblankDot = 252;
// Lines per frame, vertical blank included.
inline constexpr uint32_t kLinesPerFrame = 228;
// CPU cycles per frame (280,896).
inline constexpr uint32_t kCyclesPerFrame = kCyclesPerLine * kLinesPerFrame;
// Largest left or right view margin in pixels.
inline constexpr uint32_t kMaxMarginX = 168;
// Largest top or bottom view margin in lines.
inline constexpr uint32_t kMaxMarginY = 352;
// Largest frame width in pixels (576) and height in lines (864).
inline constexpr uint32_t kMaxFrameWidth = kScreenWidth + 2 * kMaxMarginX;
inline constexpr uint32_t kMaxFrameHeight = kScreenHeight + 2 * kMaxMarginY;
// Size in bytes of each framebuffer (largest frame, 3 bytes a pixel).
inline constexpr size_t kFramebufferBytes = size_t{kMaxFrameWidth} * kMaxFrameHeight * 3;
// Size in bytes of the native 240 x 160 RGB888 picture.
inline constexpr size_t kNativeFrameBytes = size_t{kScreenWidth} * kScreenHeight * 3;
// Length in bytes of the "PPU0" snapshot payload.
inline constexpr size_t kPpuSnapshotSize = 4 + 4 + 4 + 2 + 8 + 1 + kNativeFrameBytes;
// Length in bytes of the extension written after it: version, the live frame's native area and the two
// affine reference latches, so a state saved mid-frame keeps the lines already drawn.
inline constexpr size_t kPpuSnapshotExtensionSize = 4 + kNativeFrameBytes + 2 * 12;

// Bits of the event word that `TovaPpu::tick` returns.
inline constexpr uint32_t kPpuEventVblank = 0x00000001;    // line 160 was entered
inline constexpr uint32_t kPpuEventHblank = 0x00000100;    // dot 252 was reached
inline constexpr uint32_t kPpuEventLineMatch = 0x00010000; // a line equal to the line-match setting began
inline constexpr uint32_t kPpuEventFrameWrap = 0x01000000; // line 227 wrapped to line 0

// Optional watcher of the drawing; the unit calls it when one is installed (none is by default).
class PpuFrameObserver {
  public:
    virtual ~PpuFrameObserver() = default;
    // Called at the start of `TovaPpu::render_scanline` with that call's own arguments.
    virtual void on_scanline(TovaPpu& ppu, uint32_t line, uint16_t dispcnt, const uint8_t* io,
                             const uint8_t* vram, const uint8_t* oam, const uint8_t* palette) = 0;
    // Called after each frame latch.
    virtual void on_frame_latched(TovaPpu& ppu) = 0;
};

// Reference point of one affine background as carried from line to line (values in 1/256 pixel).
struct AffineReferenceLatch {
    int32_t x = 0;          // 28-bit signed value, sign-extended
    int32_t y = 0;          // 28-bit signed value, sign-extended
    bool x_valid = false;   // `x` is in use
    bool y_valid = false;   // `y` is in use
    bool x_written = false; // the program wrote the X register since the last drawn line
    bool y_written = false; // the program wrote the Y register since the last drawn line
};

// The video unit. Memory arguments of the drawing operations, in order: DISPCNT, the I/O register block
// (offsets 0x00-0x5F are read), video RAM (96 KiB), object attribute memory (1 KiB) and palette RAM
// (1 KiB: background colours, then object colours). The unit keeps no pointer to any of them.
class TovaPpu {
  public:
    // All counters, flags, margins and latches zero; both framebuffers allocated and zero-filled.
    TovaPpu();
    TovaPpu(const TovaPpu&) = delete;
    TovaPpu& operator=(const TovaPpu&) = delete;

    // Clears the three foreign presentation hooks; back to line 0, dot 0, frame 0, no latched frame, both
    // latches clear, both whole buffers white;
    // the margins stay.
    void reset();

    // Sets the view margins in pixels (left/right clamped to 168, top/bottom to 352); a change of any
    // clamped value invalidates the latched frame.
    void set_view_margins(uint32_t left, uint32_t right, uint32_t top, uint32_t bottom);

    // Advances the timing by `cycles` CPU cycles; `line_match` is the line-match setting (DISPSTAT high
    // byte). Returns the event word (kPpuEvent... bits) of everything that happened.
    uint32_t tick(uint32_t cycles, uint16_t line_match);

    // CPU cycles until the next horizontal-blank start or line end; never 0.
    uint32_t cycles_until_next_event() const;

    // Draws visible line `line` (0-159) into the live framebuffer, carrying the affine reference latches.
    void render_scanline(uint32_t line, uint16_t dispcnt, const uint8_t* io, const uint8_t* vram,
                         const uint8_t* oam, const uint8_t* palette);

    // Draws a whole frame into `out` ((240 + left + right) x (160 + top + bottom) x 3 bytes) from the
    // memories as they are, with the reference points taken straight from the registers.
    void render(uint8_t* out, uint16_t dispcnt, const uint8_t* io, const uint8_t* vram, const uint8_t* oam,
                const uint8_t* palette) const;

    // `render` into the live framebuffer, then copies it to the latched one and marks it valid.
    void latch_framebuffer(uint16_t dispcnt, const uint8_t* io, const uint8_t* vram, const uint8_t* oam,
                           const uint8_t* palette);

    // Copies the live frame area to the latched framebuffer and marks it valid (start of vertical blank).
    void mark_framebuffer_latched();

    // Notes a program write to background `bg`'s (2 or 3) reference X (is_y false) or Y register.
    void note_affine_reference_write(uint32_t bg, bool is_y);

    // Takes both affine latches from `source`, then draws `line` like `render_scanline`.
    void render_presentation_scanline(const TovaPpu& source, uint32_t line, uint16_t dispcnt,
                                      const uint8_t* io, const uint8_t* vram, const uint8_t* oam,
                                      const uint8_t* palette);

    // Appends the "PPU0" payload (kPpuSnapshotSize + kPpuSnapshotExtensionSize bytes).
    void serialize(tovaquarn::debug::SnapshotWriter& writer) const;
    // Reads and validates a whole "PPU0" payload (with or without the extension) and applies it only when
    // valid. A payload of another length or with impossible values is refused (with the reason) and
    // changes nothing.
    // A valid load also clears the foreign presentation hooks and, with margins, sets the pillarbox.
    tovaquarn::debug::LoadResult deserialize(tovaquarn::debug::SnapshotReader& reader);
    // The same checks as `deserialize` on a copy of the reader, without applying anything.
    tovaquarn::debug::LoadResult check(tovaquarn::debug::SnapshotReader reader) const;

    // Width in pixels and height in lines of the frame in use (native picture plus margins).
    uint32_t frame_width() const { return kScreenWidth + margin_left + margin_right; }
    uint32_t frame_height() const { return kScreenHeight + margin_top + margin_bottom; }
    // Bytes of the frame in use (frame_width x frame_height x 3).
    size_t frame_bytes() const { return size_t{frame_width()} * frame_height() * 3; }

    PpuFrameObserver* observer = nullptr;           // not owned; null unless someone installs one
    uint32_t line = 0;                              // current line, 0-227
    uint32_t dot = 0;                               // current dot within the line, 0-307
    uint32_t dot_cycles = 0;                        // cycles accumulated towards the next dot, 0-3
    uint16_t vcount = 0;                            // copy of `line` that VCOUNT reports
    uint64_t frame_count = 0;                       // frames completed (line 227 wrapped to 0)
    std::unique_ptr<uint8_t[]> live_framebuffer;    // kFramebufferBytes, drawn line by line
    std::unique_ptr<uint8_t[]> latched_framebuffer; // kFramebufferBytes, last complete frame
    bool latched_valid = false;                     // the latched frame is complete for these margins
    AffineReferenceLatch bg2_ref;
    AffineReferenceLatch bg3_ref;
    uint32_t margin_left = 0;   // pixels
    uint32_t margin_right = 0;  // pixels
    uint32_t margin_top = 0;    // lines
    uint32_t margin_bottom = 0; // lines

  private:
    // Whether any view margin is non-zero (the extended renderer draws the frame then).
    bool has_margins() const;
    // Draws one line (-margin_top to 159 + margin_bottom) into `out` (a frame of frame_width() pixels a
    // row) at its row: the native renderer without margins, the extended renderer with them.
    void draw_line(uint8_t* out, int32_t line, uint16_t dispcnt, const uint8_t* io, const uint8_t* vram,
                   const uint8_t* oam, const uint8_t* palette) const;
    // Draws the margin lines above and below the native picture (nothing without top/bottom margins).
    void draw_margin_rows(uint8_t* out, uint16_t dispcnt, const uint8_t* io, const uint8_t* vram,
                          const uint8_t* oam, const uint8_t* palette) const;
};

} // namespace tova
