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
};

LoadResult refuse(const std::string& reason) {
    return LoadResult::failure("PPU0: " + reason);
}

LoadResult stage(SnapshotReader& reader, StagedPpu& staged) {
    if (reader.remaining() != kPpuSnapshotSize) {
        return refuse("payload holds " + std::to_string(reader.remaining()) + " bytes, expected " +
                      std::to_string(kPpuSnapshotSize));
    }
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
    return LoadResult::success();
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
    line = staged.line;
    dot = staged.dot;
    dot_cycles = staged.dot_cycles;
    vcount = staged.vcount;
    frame_count = staged.frame_count;
    const std::vector<uint8_t>& picture = staged.picture;
    const bool no_margins = margin_left == 0 && margin_right == 0 && margin_top == 0 && margin_bottom == 0;
    if (no_margins) {
        latched_valid = staged.latched_valid != 0;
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

} // namespace tova
