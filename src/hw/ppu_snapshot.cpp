// The video unit's "PPU0" snapshot payload: timing counters, latch flag, the native latched picture and the
// extension with the frame being drawn and the affine latches.
#include <cstring>
#include <string>
#include <vector>

#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"
#include "hw/ppu.h"
#include "hw/ppu_foreign.h"
#include "hw/ppu_wide.h"

namespace tova {

using tovaquarn::debug::LoadResult;
using tovaquarn::debug::SnapshotReader;
using tovaquarn::debug::SnapshotWriter;

// Version of the extension after the base payload.
constexpr uint32_t kPpuExtensionVersion = 1;

void TovaPpu::serialize(SnapshotWriter& writer) const {
    writer.u32(line);
    writer.u32(dot);
    writer.u32(dot_cycles);
    writer.u16(vcount);
    writer.u64(frame_count);
    writer.u8(latched_valid ? 1 : 0);
    const size_t stride = size_t{frame_width()} * 3;
    const size_t row_bytes = size_t{kScreenWidth} * 3;
    for (uint32_t y = 0; y < kScreenHeight; ++y) {
        writer.bytes(latched_framebuffer.get() + (size_t{margin_top} + y) * stride + size_t{margin_left} * 3,
                     row_bytes);
    }
    // Extension: the lines of the frame being drawn and the affine latches carried between them.
    writer.u32(kPpuExtensionVersion);
    for (uint32_t y = 0; y < kScreenHeight; ++y) {
        writer.bytes(live_framebuffer.get() + (size_t{margin_top} + y) * stride + size_t{margin_left} * 3,
                     row_bytes);
    }
    for (const AffineReferenceLatch* latch : {&bg2_ref, &bg3_ref}) {
        writer.u32(static_cast<uint32_t>(latch->x));
        writer.u32(static_cast<uint32_t>(latch->y));
        writer.u8(latch->x_valid ? 1 : 0);
        writer.u8(latch->y_valid ? 1 : 0);
        writer.u8(latch->x_written ? 1 : 0);
        writer.u8(latch->y_written ? 1 : 0);
    }
}

namespace {

// A whole "PPU0" payload read and checked before anything is applied.
struct StagedPpu {
    uint32_t line = 0;
    uint32_t dot = 0;
    uint32_t dot_cycles = 0;
    uint16_t vcount = 0;
    uint64_t frame_count = 0;
    uint8_t latched_valid = 0;
    std::vector<uint8_t> picture;
    bool extended = false;          // the extension was present
    std::vector<uint8_t> live;      // native area of the live frame (extension only)
    AffineReferenceLatch latches[2]; // background 2 and 3 (extension only)
};

// The affine reference values are 28-bit signed numbers, sign-extended.
bool valid_reference(int32_t value) { return value >= -(1 << 27) && value < (1 << 27); }

LoadResult read_latch(SnapshotReader& reader, AffineReferenceLatch& latch, const char* name) {
    latch.x = static_cast<int32_t>(reader.u32());
    latch.y = static_cast<int32_t>(reader.u32());
    uint8_t flags[4];
    for (uint8_t& flag : flags) flag = reader.u8();
    if (!reader.ok()) return LoadResult::failure("PPU0: payload could not be read");
    if (!valid_reference(latch.x) || !valid_reference(latch.y))
        return LoadResult::failure(std::string("PPU0: ") + name + " reference point is not a 28-bit value");
    for (uint8_t flag : flags) {
        if (flag > 1) return LoadResult::failure(std::string("PPU0: ") + name + " latch flag is neither 0 nor 1");
    }
    latch.x_valid = flags[0] != 0;
    latch.y_valid = flags[1] != 0;
    latch.x_written = flags[2] != 0;
    latch.y_written = flags[3] != 0;
    return LoadResult::success();
}

LoadResult refuse(const std::string& reason) {
    return LoadResult::failure("PPU0: " + reason);
}

LoadResult stage(SnapshotReader& reader, StagedPpu& staged) {
    const size_t extended_size = kPpuSnapshotSize + kPpuSnapshotExtensionSize;
    if (reader.remaining() != kPpuSnapshotSize && reader.remaining() != extended_size) {
        return refuse("payload holds " + std::to_string(reader.remaining()) + " bytes, expected " +
                      std::to_string(kPpuSnapshotSize) + " or " + std::to_string(extended_size));
    }
    staged.extended = reader.remaining() == extended_size;
    staged.line = reader.u32();
    staged.dot = reader.u32();
    staged.dot_cycles = reader.u32();
    staged.vcount = reader.u16();
    staged.frame_count = reader.u64();
    staged.latched_valid = reader.u8();
    staged.picture.resize(kNativeFrameBytes);
    reader.bytes(staged.picture.data(), staged.picture.size());
    if (!reader.ok()) return refuse("payload could not be read");
    if (staged.line >= kLinesPerFrame)
        return refuse("line " + std::to_string(staged.line) + " is beyond 227");
    if (staged.dot >= kDotsPerLine) return refuse("dot " + std::to_string(staged.dot) + " is beyond 307");
    if (staged.dot_cycles >= kCyclesPerDot) {
        return refuse("dot cycles " + std::to_string(staged.dot_cycles) + " is beyond 3");
    }
    if (staged.vcount != staged.line) {
        return refuse("vcount " + std::to_string(staged.vcount) + " differs from line " +
                      std::to_string(staged.line));
    }
    if (staged.latched_valid > 1) {
        return refuse("latch flag " + std::to_string(staged.latched_valid) + " is neither 0 nor 1");
    }
    if (!staged.extended) return LoadResult::success();
    const uint32_t version = reader.u32();
    if (version != kPpuExtensionVersion) return refuse("unknown extension version " + std::to_string(version));
    staged.live.resize(kNativeFrameBytes);
    reader.bytes(staged.live.data(), staged.live.size());
    LoadResult result = read_latch(reader, staged.latches[0], "background 2");
    if (result.ok()) result = read_latch(reader, staged.latches[1], "background 3");
    return result;
}

} // namespace

LoadResult TovaPpu::check(SnapshotReader reader) const {
    StagedPpu staged;
    return stage(reader, staged);
}

LoadResult TovaPpu::deserialize(SnapshotReader& reader) {
    StagedPpu staged;
    LoadResult result = stage(reader, staged);
    if (!result.ok()) return result;
    foreign_presentation_internal::clear();
    line = staged.line;
    dot = staged.dot;
    dot_cycles = staged.dot_cycles;
    vcount = staged.vcount;
    frame_count = staged.frame_count;
    const std::vector<uint8_t>& picture = staged.picture;
    const bool no_margins = margin_left == 0 && margin_right == 0 && margin_top == 0 && margin_bottom == 0;
    // Without the extension the live frame takes the latched picture.
    const std::vector<uint8_t>& live = staged.extended ? staged.live : picture;
    if (no_margins) {
        latched_valid = staged.latched_valid != 0;
        std::memcpy(latched_framebuffer.get(), picture.data(), picture.size());
        std::memcpy(live_framebuffer.get(), live.data(), live.size());
    } else {
        // The stored pictures have no margins: put the live one into the live frame only, so the next
        // presentation draws the wider frame afresh.
        const size_t stride = size_t{frame_width()} * 3;
        const size_t row_bytes = size_t{kScreenWidth} * 3;
        for (uint32_t y = 0; y < kScreenHeight; ++y) {
            std::memcpy(live_framebuffer.get() + (size_t{margin_top} + y) * stride + size_t{margin_left} * 3,
                        live.data() + y * row_bytes, row_bytes);
        }
        latched_valid = false;
        // The loaded picture has no margin content: bar the side margins unless they are authored.
        g_ws_pillarbox_left = 0;
        g_ws_pillarbox_right = 0;
        g_ws_pillarbox = g_ws_authored_margin_layers == 0 ? 1 : 0;
    }
    bg2_ref = staged.extended ? staged.latches[0] : AffineReferenceLatch{};
    bg3_ref = staged.extended ? staged.latches[1] : AffineReferenceLatch{};
    return LoadResult::success();
}

} // namespace tova
