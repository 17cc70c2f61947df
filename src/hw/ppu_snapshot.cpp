// The video unit's "PPU0" snapshot payload: timing counters, latch flag and the native latched picture.
#include <cstring>
#include <string>
#include <vector>

#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"
#include "hw/ppu.h"

namespace tova {

using tovaquarn::debug::LoadResult;
using tovaquarn::debug::SnapshotReader;
using tovaquarn::debug::SnapshotWriter;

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
}

LoadResult TovaPpu::deserialize(SnapshotReader& reader) {
    if (reader.remaining() < kPpuSnapshotSize) {
        return LoadResult::failure("snapshot: PPU0 section holds " + std::to_string(reader.remaining()) +
                                   " bytes, expected " + std::to_string(kPpuSnapshotSize));
    }
    const uint32_t new_line = reader.u32();
    const uint32_t new_dot = reader.u32();
    const uint32_t new_dot_cycles = reader.u32();
    const uint16_t new_vcount = reader.u16();
    const uint64_t new_frame_count = reader.u64();
    const uint8_t new_latched_valid = reader.u8();
    std::vector<uint8_t> picture(kNativeFrameBytes);
    reader.bytes(picture.data(), picture.size());
    if (!reader.ok()) return LoadResult::failure("snapshot: PPU0 section could not be read");
    if (new_line >= kLinesPerFrame) {
        return LoadResult::failure("snapshot: PPU0 line " + std::to_string(new_line) + " is beyond 227");
    }
    if (new_dot >= kDotsPerLine) {
        return LoadResult::failure("snapshot: PPU0 dot " + std::to_string(new_dot) + " is beyond 307");
    }
    if (new_dot_cycles >= kCyclesPerDot) {
        return LoadResult::failure("snapshot: PPU0 dot cycles " + std::to_string(new_dot_cycles) +
                                   " is beyond 3");
    }
    if (new_vcount != new_line) {
        return LoadResult::failure("snapshot: PPU0 vcount " + std::to_string(new_vcount) +
                                   " differs from line " + std::to_string(new_line));
    }
    if (new_latched_valid > 1) {
        return LoadResult::failure("snapshot: PPU0 latch flag " + std::to_string(new_latched_valid) +
                                   " is neither 0 nor 1");
    }
    // Fields added after this layout would follow here; they are skipped by this version.
    reader.skip(reader.remaining());

    line = new_line;
    dot = new_dot;
    dot_cycles = new_dot_cycles;
    vcount = new_vcount;
    frame_count = new_frame_count;
    const bool no_margins = margin_left == 0 && margin_right == 0 && margin_top == 0 && margin_bottom == 0;
    if (no_margins) {
        latched_valid = new_latched_valid != 0;
        std::memcpy(latched_framebuffer.get(), picture.data(), picture.size());
        std::memcpy(live_framebuffer.get(), picture.data(), picture.size());
    } else {
        // The stored picture has no margins: put it into the live frame only, so the next presentation
        // draws the wider frame afresh.
        const size_t stride = size_t{frame_width()} * 3;
        const size_t row_bytes = size_t{kScreenWidth} * 3;
        for (uint32_t y = 0; y < kScreenHeight; ++y) {
            std::memcpy(live_framebuffer.get() + (size_t{margin_top} + y) * stride + size_t{margin_left} * 3,
                        picture.data() + y * row_bytes, row_bytes);
        }
        latched_valid = false;
    }
    bg2_ref = AffineReferenceLatch{};
    bg3_ref = AffineReferenceLatch{};
    return LoadResult::success();
}

}  // namespace tova
