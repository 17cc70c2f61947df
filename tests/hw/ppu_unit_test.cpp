// The video unit: dot and line timing with its event word, margins, frame latch, the affine reference latch
// and the "PPU0" snapshot payload.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"
#include "hw/ppu.h"
#include "hw/ppu_reference_model.h"

namespace {

using namespace tova;

// Advances `ppu` by whole lines of cycles, in event-sized chunks as the device ticker does.
uint32_t run_cycles(TovaPpu& ppu, uint64_t cycles, uint16_t line_match) {
    uint32_t events = 0;
    while (cycles != 0) {
        const uint32_t step =
            static_cast<uint32_t>(std::min<uint64_t>(cycles, ppu.cycles_until_next_event()));
        events |= ppu.tick(step, line_match);
        cycles -= step;
    }
    return events;
}

TEST(PpuTiming, tick_reports_blanks_line_match_and_wrap) {
    TovaPpu ppu;
    EXPECT_EQ(ppu.tick(3, 255), 0u);
    EXPECT_EQ(ppu.dot, 0u);
    EXPECT_EQ(ppu.dot_cycles, 3u);
    EXPECT_EQ(ppu.tick(1, 255), 0u);
    EXPECT_EQ(ppu.dot, 1u);

    TovaPpu fresh;
    EXPECT_EQ(fresh.cycles_until_next_event(), 1008u);
    EXPECT_EQ(fresh.tick(1008, 255), kPpuEventHblank);
    EXPECT_EQ(fresh.dot, 252u);
    EXPECT_EQ(fresh.cycles_until_next_event(), 224u);
    EXPECT_EQ(fresh.tick(224, 1), kPpuEventLineMatch);
    EXPECT_EQ(fresh.line, 1u);
    EXPECT_EQ(fresh.vcount, 1);

    // Line 159 to 160: vertical blank; 227 to 0: wrap, frame count and the match of line 0.
    TovaPpu frame;
    EXPECT_EQ(run_cycles(frame, uint64_t{kCyclesPerLine} * 159 + 1232 - 1, 255) & kPpuEventVblank, 0u);
    EXPECT_EQ(frame.tick(1, 255), kPpuEventVblank);
    EXPECT_EQ(frame.line, 160u);
    run_cycles(frame, uint64_t{kCyclesPerLine} * 67, 255);
    EXPECT_EQ(frame.line, 227u);
    EXPECT_EQ(frame.frame_count, 0u);
    EXPECT_EQ(run_cycles(frame, kCyclesPerLine, 0),
              kPpuEventHblank | kPpuEventFrameWrap | kPpuEventLineMatch);
    EXPECT_EQ(frame.line, 0u);
    EXPECT_EQ(frame.vcount, 0);
    EXPECT_EQ(frame.frame_count, 1u);
}

TEST(PpuTiming, one_large_tick_equals_many_small_ones) {
    TovaPpu big, small;
    const uint32_t events = big.tick(kCyclesPerFrame * 2 + 7, 100);
    uint32_t small_events = 0;
    for (uint32_t i = 0; i < kCyclesPerFrame * 2 + 7; i += 5) {
        small_events |= small.tick(std::min(5u, kCyclesPerFrame * 2 + 7 - i), 100);
    }
    EXPECT_EQ(events, small_events);
    EXPECT_EQ(big.line, small.line);
    EXPECT_EQ(big.dot, small.dot);
    EXPECT_EQ(big.dot_cycles, small.dot_cycles);
    EXPECT_EQ(big.frame_count, 2u);
    EXPECT_EQ(small.frame_count, 2u);
    EXPECT_GE(big.cycles_until_next_event(), 1u);
}

TEST(PpuFrame, margins_clamp_and_invalidate_only_on_change) {
    TovaPpu ppu;
    ppu.mark_framebuffer_latched();
    ppu.set_view_margins(500, 0, 400, 0);
    EXPECT_EQ(ppu.margin_left, 168u);
    EXPECT_EQ(ppu.margin_top, 352u);
    EXPECT_FALSE(ppu.latched_valid);
    ppu.mark_framebuffer_latched();
    ppu.set_view_margins(168, 0, 352, 0);
    EXPECT_TRUE(ppu.latched_valid);
    EXPECT_EQ(ppu.frame_width(), 408u);
    EXPECT_EQ(ppu.frame_height(), 512u);
}

TEST(PpuFrame, reset_whitens_both_buffers_and_keeps_margins) {
    TovaPpu ppu;
    ppu.set_view_margins(8, 8, 0, 0);
    ppu.tick(5000, 0);
    ppu.mark_framebuffer_latched();
    ppu.reset();
    EXPECT_EQ(ppu.line, 0u);
    EXPECT_EQ(ppu.dot, 0u);
    EXPECT_FALSE(ppu.latched_valid);
    EXPECT_EQ(ppu.margin_left, 8u);
    EXPECT_EQ(ppu.live_framebuffer[kFramebufferBytes - 1], 0xFF);
    EXPECT_EQ(ppu.latched_framebuffer[0], 0xFF);
}

// A mode-1 picture whose affine background 2 shows its reference point: one 256-colour texel colour per
// map tile, so the sampled position shows in the colour.
struct AffineScene {
    std::vector<uint8_t> io = std::vector<uint8_t>(0x400);
    std::vector<uint8_t> vram = std::vector<uint8_t>(0x18000);
    std::vector<uint8_t> oam = std::vector<uint8_t>(0x400);
    std::vector<uint8_t> pal = std::vector<uint8_t>(0x400);
    const uint16_t dispcnt = 0x0401;

    AffineScene() {
        io[0x0C] = 0x00;
        io[0x0D] = 0xA0 | 0x08; // screen block 8, 256 x 256, wraparound
        for (uint32_t i = 0; i < 32 * 32; ++i)
            vram[0x4000 + i] = static_cast<uint8_t>(i % 255 + 1);
        for (uint32_t t = 1; t < 256; ++t)
            std::memset(vram.data() + t * 64, static_cast<int>(t), 64);
        for (uint32_t i = 0; i < 512; ++i)
            pal[i] = static_cast<uint8_t>(i * 37 + 11);
        set16(0x20, 0x100); // PA = 1
        set16(0x22, 0x030); // PB
        set16(0x24, 0x010); // PC
        set16(0x26, 0x0F0); // PD
        set32(0x28, 0x1234);
        set32(0x2C, 0x0FFFFF00); // -1 pixel
    }
    void set16(uint32_t off, uint32_t v) {
        io[off] = static_cast<uint8_t>(v);
        io[off + 1] = static_cast<uint8_t>(v >> 8);
    }
    void set32(uint32_t off, uint32_t v) {
        set16(off, v & 0xFFFF);
        set16(off + 2, v >> 16);
    }
    std::vector<uint8_t> reference(uint32_t line) const {
        std::vector<uint8_t> row(720);
        ppu_reference::render_line(row.data(), line, dispcnt, io.data(), vram.data(), oam.data(), pal.data());
        return row;
    }
};

TEST(PpuAffineLatch, written_x_reloads_while_y_continues_from_its_latch) {
    AffineScene scene;
    TovaPpu ppu;
    for (uint32_t line = 0; line <= 50; ++line) {
        ppu.render_scanline(line, scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
                            scene.pal.data());
    }
    // The program rewrites both registers, but tells the unit only of X.
    const uint32_t new_x = 0x5678;
    scene.set32(0x28, new_x);
    scene.set32(0x2C, 0x00777700);
    ppu.note_affine_reference_write(2, false);
    ppu.render_scanline(51, scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
                        scene.pal.data());

    // Expected: X sampled from the new register value, Y from the old reference carried 51 lines.
    AffineScene expected;
    expected.set32(0x28, (new_x - 51 * 0x30) & 0x0FFFFFFF);
    const auto want = expected.reference(51);
    EXPECT_EQ(0, std::memcmp(want.data(), ppu.live_framebuffer.get() + 51 * 720, 720));
    // Without the note, the next line keeps walking from the latch and ignores the registers.
    ppu.render_scanline(52, scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
                        scene.pal.data());
    expected.set32(0x28, (new_x - 51 * 0x30) & 0x0FFFFFFF);
    const auto want52 = expected.reference(52);
    EXPECT_EQ(0, std::memcmp(want52.data(), ppu.live_framebuffer.get() + 52 * 720, 720));
    // Line 0 reloads both from the registers.
    ppu.render_scanline(0, scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
                        scene.pal.data());
    const auto want0 = scene.reference(0);
    EXPECT_EQ(0, std::memcmp(want0.data(), ppu.live_framebuffer.get(), 720));
    // Notes for other backgrounds are ignored.
    ppu.note_affine_reference_write(1, true);
    ppu.note_affine_reference_write(3, true);
    EXPECT_TRUE(ppu.bg3_ref.y_written);
    EXPECT_FALSE(ppu.bg2_ref.y_written);
}

TEST(PpuAffineLatch, presentation_unit_draws_with_the_source_units_reference_points) {
    AffineScene scene;
    TovaPpu emulating, presenting;
    for (uint32_t line = 0; line < 30; ++line) {
        emulating.render_scanline(line, scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
                                  scene.pal.data());
    }
    scene.set32(0x28, 0); // not noted: the source's latch still holds the old point
    presenting.render_presentation_scanline(emulating, 30, scene.dispcnt, scene.io.data(), scene.vram.data(),
                                            scene.oam.data(), scene.pal.data());
    emulating.render_scanline(30, scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
                              scene.pal.data());
    EXPECT_EQ(0, std::memcmp(emulating.live_framebuffer.get() + 30 * 720,
                             presenting.live_framebuffer.get() + 30 * 720, 720));
}

TEST(PpuFrame, latch_copies_the_frame_and_render_draws_margin_rows_black_and_continues_the_picture) {
    AffineScene scene;
    TovaPpu ppu;
    ppu.latch_framebuffer(scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
                          scene.pal.data());
    EXPECT_TRUE(ppu.latched_valid);
    EXPECT_EQ(0, std::memcmp(ppu.latched_framebuffer.get() + 77 * 720, scene.reference(77).data(), 720));

    ppu.set_view_margins(4, 2, 3, 1);
    std::vector<uint8_t> wide(ppu.frame_bytes(), 0x55);
    ppu.render(wide.data(), scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
               scene.pal.data());
    const size_t stride = ppu.frame_width() * 3;
    EXPECT_EQ(wide[0], 0);                  // top margin row
    EXPECT_EQ(wide[wide.size() - 1], 0);    // bottom margin row
    EXPECT_EQ(0, std::memcmp(wide.data() + (3 + 77) * stride + 4 * 3, scene.reference(77).data(), 720));
    // The left margin continues the affine transform: the native picture of a reference point moved four
    // pixels to the left (X - 4 PA, Y - 4 PC).
    AffineScene moved;
    moved.set32(0x28, 0x1234 - 4 * 0x100);
    moved.set32(0x2C, (0x0FFFFF00 - 4 * 0x10) & 0x0FFFFFFF);
    EXPECT_EQ(0, std::memcmp(wide.data() + (3 + 77) * stride, moved.reference(77).data(), 4 * 3));
}

// Counts calls so the observer's slots are known to fire.
struct CountingObserver : PpuFrameObserver {
    int lines = 0;
    int latches = 0;
    void on_scanline(TovaPpu&, uint32_t, uint16_t, const uint8_t*, const uint8_t*, const uint8_t*,
                     const uint8_t*) override {
        ++lines;
    }
    void on_frame_latched(TovaPpu&) override { ++latches; }
};

TEST(PpuFrame, observer_sees_each_line_and_latch) {
    AffineScene scene;
    TovaPpu ppu;
    CountingObserver observer;
    ppu.observer = &observer;
    ppu.render_scanline(0, scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
                        scene.pal.data());
    ppu.mark_framebuffer_latched();
    EXPECT_EQ(observer.lines, 1);
    EXPECT_EQ(observer.latches, 1);
}

// A unit in a distinctive state with a drawn, latched frame.
void make_busy(TovaPpu& ppu) {
    AffineScene scene;
    ppu.latch_framebuffer(scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
                          scene.pal.data());
    ppu.tick(kCyclesPerFrame * 3 + kCyclesPerLine * 99 + 777, 0);
}

TEST(PpuSnapshot, payload_round_trips) {
    TovaPpu source;
    make_busy(source);
    tovaquarn::debug::SnapshotWriter writer;
    source.serialize(writer);
    ASSERT_EQ(writer.size(), kPpuSnapshotSize + kPpuSnapshotExtensionSize);

    TovaPpu target;
    tovaquarn::debug::SnapshotReader reader(writer.data().data(), writer.size());
    ASSERT_TRUE(target.check(reader).ok());
    ASSERT_EQ(target.line, 0u); // check applies nothing
    ASSERT_TRUE(target.deserialize(reader).ok());
    EXPECT_EQ(target.line, source.line);
    EXPECT_EQ(target.dot, source.dot);
    EXPECT_EQ(target.dot_cycles, source.dot_cycles);
    EXPECT_EQ(target.vcount, source.vcount);
    EXPECT_EQ(target.frame_count, 3u);
    EXPECT_TRUE(target.latched_valid);
    EXPECT_EQ(0, std::memcmp(target.latched_framebuffer.get(), source.latched_framebuffer.get(),
                             kNativeFrameBytes));
    EXPECT_EQ(
        0, std::memcmp(target.live_framebuffer.get(), source.latched_framebuffer.get(), kNativeFrameBytes));

    // Loading into a unit with margins puts the picture into the live frame's native area only.
    TovaPpu wide;
    wide.set_view_margins(10, 10, 5, 5);
    tovaquarn::debug::SnapshotReader again(writer.data().data(), writer.size());
    ASSERT_TRUE(wide.deserialize(again).ok());
    EXPECT_FALSE(wide.latched_valid);
    const size_t stride = wide.frame_width() * 3;
    EXPECT_EQ(0, std::memcmp(wide.live_framebuffer.get() + (5 + 42) * stride + 30,
                             source.latched_framebuffer.get() + 42 * 720, 720));
}

// A state saved mid-frame: the lines drawn so far and the affine latches carried between them come back,
// so the rest of the frame continues exactly; a payload without the extension still loads as before.
TEST(PpuSnapshot, mid_frame_lines_and_affine_latches_survive_a_load) {
    AffineScene scene;
    TovaPpu source;
    make_busy(source);
    for (uint32_t line = 0; line < 70; ++line)
        source.render_scanline(line, scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
                               scene.pal.data());
    tovaquarn::debug::SnapshotWriter writer;
    source.serialize(writer);

    TovaPpu target;
    tovaquarn::debug::SnapshotReader reader(writer.data().data(), writer.size());
    ASSERT_TRUE(target.deserialize(reader).ok());
    EXPECT_EQ(0, std::memcmp(target.live_framebuffer.get(), source.live_framebuffer.get(), kNativeFrameBytes));
    for (uint32_t line = 70; line < kScreenHeight; ++line) {
        for (TovaPpu* unit : {&source, &target})
            unit->render_scanline(line, scene.dispcnt, scene.io.data(), scene.vram.data(), scene.oam.data(),
                                  scene.pal.data());
    }
    EXPECT_EQ(0, std::memcmp(target.live_framebuffer.get(), source.live_framebuffer.get(), kNativeFrameBytes));

    // The base payload alone: the live frame takes the latched picture and the latches start clear.
    TovaPpu legacy;
    tovaquarn::debug::SnapshotReader base(writer.data().data(), kPpuSnapshotSize);
    ASSERT_TRUE(legacy.deserialize(base).ok());
    EXPECT_EQ(0, std::memcmp(legacy.live_framebuffer.get(), source.latched_framebuffer.get(), kNativeFrameBytes));
    EXPECT_FALSE(legacy.bg2_ref.x_valid);

    // Damaged extension fields are refused like the base ones.
    const size_t extension = kPpuSnapshotSize;
    const size_t latch = extension + 4 + kNativeFrameBytes;
    const std::pair<size_t, uint8_t> damage[] = {{extension, 2}, {latch + 3, 0x40}, {latch + 8, 2}, {latch + 23, 7}};
    for (auto [offset, value] : damage) {
        std::vector<uint8_t> bad = writer.data();
        bad[offset] = value;
        tovaquarn::debug::SnapshotReader damaged(bad.data(), bad.size());
        EXPECT_FALSE(target.check(damaged).ok()) << offset;
    }
}

TEST(PpuSnapshot, corrupted_payloads_are_refused_with_the_unit_unchanged) {
    TovaPpu source;
    make_busy(source);
    tovaquarn::debug::SnapshotWriter writer;
    source.serialize(writer);
    const std::vector<uint8_t> good = writer.data();

    struct Corruption {
        const char* what;
        size_t offset; // byte to overwrite, or SIZE_MAX to cut the payload short
        uint8_t value;
    };
    const Corruption cases[] = {
        {"short payload", SIZE_MAX, 0},        {"trailing byte", SIZE_MAX - 1, 0},
        {"line beyond 227", 0, 228},           {"dot beyond 307", 5, 0x02},
        {"dot cycles beyond 3", 8, 4},         {"vcount differs from line", 12, 0x33},
        {"latch flag neither 0 nor 1", 22, 2},
    };
    for (const Corruption& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.offset == SIZE_MAX) {
            bad.resize(bad.size() - 1);
        } else if (c.offset == SIZE_MAX - 1) {
            bad.push_back(0);
        } else {
            bad[c.offset] = c.value;
        }
        TovaPpu target;
        make_busy(target);
        target.tick(1234, 0);
        const uint32_t line = target.line, dot = target.dot, dot_cycles = target.dot_cycles;
        const uint64_t frames = target.frame_count;
        std::vector<uint8_t> latched(target.latched_framebuffer.get(),
                                     target.latched_framebuffer.get() + kNativeFrameBytes);
        std::vector<uint8_t> live(target.live_framebuffer.get(),
                                  target.live_framebuffer.get() + kNativeFrameBytes);

        tovaquarn::debug::SnapshotReader reader(bad.data(), bad.size());
        EXPECT_FALSE(target.check(reader).ok()) << c.what;
        const auto result = target.deserialize(reader);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_FALSE(result.error().empty()) << c.what;
        EXPECT_EQ(target.line, line) << c.what;
        EXPECT_EQ(target.dot, dot) << c.what;
        EXPECT_EQ(target.dot_cycles, dot_cycles) << c.what;
        EXPECT_EQ(target.frame_count, frames) << c.what;
        EXPECT_TRUE(target.latched_valid) << c.what;
        EXPECT_EQ(0, std::memcmp(latched.data(), target.latched_framebuffer.get(), kNativeFrameBytes))
            << c.what;
        EXPECT_EQ(0, std::memcmp(live.data(), target.live_framebuffer.get(), kNativeFrameBytes)) << c.what;
    }
}

} // namespace
