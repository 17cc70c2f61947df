// Presentation geometry (layouts, sharp factor), overlay tessellation counts and the present-cadence ring.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/host_overlay.h"
#include "host/present_cadence.h"
#include "host/presentation_layout.h"
#include "host/sdl_headless.h"
#include "host/window_backend.h"

namespace tovaquarn {
namespace {

TEST(PresentationLayout, table) {
    struct Case {
        const char* name;
        LayoutInput in;
        PresentationLayout want;
    } cases[] = {
        {"native letterboxed", {1920, 1080, 240, 160, false, false, false, 0}, {150, 0, 1620, 1080, 0}},
        {"native exact aspect", {480, 320, 240, 160, false, false, false, 0}, {0, 0, 480, 320, 0}},
        {"native tall", {1000, 2000, 240, 160, false, false, false, 0}, {0, 667, 1000, 666, 0}},
        {"native minimised", {0, 0, 240, 160, false, false, false, 0}, {0, 0, 0, 0, 0}},
        {"extended 432", {1920, 1080, 432, 160, true, false, false, 0}, {1, 185, 1917, 710, 0}},
        {"extended 480", {1920, 1080, 480, 160, true, false, false, 0}, {0, 220, 1920, 640, 4}},
        {"extended too small", {2, 1, 432, 160, true, false, false, 0}, {0, 0, 0, 0, 0}},
        {"resize-driven square", {1000, 1000, 240, 160, false, true, false, 0}, {0, 166, 1000, 667, 0}},
        {"resize-driven exact", {720, 480, 240, 160, false, true, false, 0}, {0, 0, 720, 480, 3}},
        {"resize-driven wide", {2000, 500, 240, 160, false, true, false, 0}, {625, 0, 750, 500, 0}},
        {"resize-driven empty", {0, 500, 240, 160, false, true, false, 0}, {0, 0, 0, 0, 0}},
        {"anchored to the top inset", {1000, 2000, 240, 160, false, true, true, 40}, {0, 40, 1000, 667, 0}},
        {"anchor clamps to the bottom",
         {1000, 2000, 240, 160, false, true, true, 5000},
         {0, 1333, 1000, 667, 0}},
        {"anchor ignored in landscape",
         {2000, 1000, 240, 160, false, true, true, 40},
         {250, 0, 1500, 1000, 0}},
        {"anchor ignored for native", {1000, 2000, 240, 160, false, false, true, 40}, {0, 667, 1000, 666, 0}},
    };
    for (const Case& c : cases) {
        const PresentationLayout got = compute_presentation_layout(c.in);
        EXPECT_EQ(got, c.want) << c.name << ": got " << got.x << "," << got.y << " " << got.w << "x" << got.h
                               << " scale " << got.scale;
    }
}

TEST(PresentationLayout, sharp_factor) {
    EXPECT_EQ(sharp_scaler_factor({0, 166, 1000, 667, 0}, 240, 160), 4);
    EXPECT_EQ(sharp_scaler_factor({0, 0, 300, 200, 0}, 240, 160), 1);
    EXPECT_EQ(sharp_scaler_factor({0, 0, 300, 200, 0}, 0, 160), 0);
}

TEST(OverlaySegments, circle_and_arc_counts) {
    EXPECT_EQ(fill_circle_segments(5), 12);
    EXPECT_EQ(fill_circle_segments(100), 64);
    EXPECT_EQ(fill_circle_segments(40), 32);
    EXPECT_EQ(stroke_circle_segments(200), 96);
    EXPECT_EQ(stroke_circle_segments(3), 8);
    EXPECT_EQ(arc_segments(100, 0.5f), 50);
    EXPECT_EQ(arc_segments(100, -0.5f), 8); // counter-clockwise sweeps use 8 segments
}

// Overlay geometry calls on a software renderer: joints of polylines, rectangles as four segments, view
// space without a presentation drawing nothing.
TEST(OverlaySegments, geometry_calls_per_shape) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    HostWindow::Backend backend;
    backend.layout = {80, 0, 960, 640, 4};
    backend.drawable_w = 1120;
    backend.drawable_h = 640;
    {
        SdlOverlay o(backend, 7, renderer);
        float x = 0, y = 0;
        o.to_drawable(120, 80, OverlaySpace::View, &x, &y);
        EXPECT_FLOAT_EQ(x, 560);
        EXPECT_FLOAT_EQ(y, 320);
        o.to_drawable(3, 4, OverlaySpace::Drawable, &x, nullptr);
        EXPECT_FLOAT_EQ(x, 3);
        EXPECT_EQ(o.host_ms(), 7u);
        const OverlayPoint two[] = {{0, 0}, {10, 0}};
        const OverlayPoint four[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        o.polyline(two, 2, 2, overlay_rgba(1, 2, 3, 255), OverlaySpace::Drawable);
        EXPECT_EQ(o.geometry_calls(), 1); // no joint
        o.polyline(four, 4, 2, overlay_rgba(1, 2, 3, 255), OverlaySpace::Drawable);
        EXPECT_EQ(o.geometry_calls(), 1 + 3 + 2); // three segments and two joints
        o.stroke_rect(1, 1, 5, 5, 0, 1, overlay_rgba(1, 2, 3, 255), OverlaySpace::View);
        EXPECT_EQ(o.geometry_calls(), 10);
        o.line(5, 5, 5, 5, 3, overlay_rgba(1, 2, 3, 255), OverlaySpace::Drawable); // zero length: nothing
        EXPECT_EQ(o.geometry_calls(), 10);
        o.stroke_circle(50, 50, 200, 1, overlay_rgba(1, 2, 3, 255), OverlaySpace::Drawable);
        EXPECT_EQ(o.geometry_calls(), 10 + 96);
    }
    backend.layout = {};
    {
        SdlOverlay o(backend, 0, renderer);
        float x = 9, y = 9;
        o.to_drawable(120, 80, OverlaySpace::View, &x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        o.line(0, 0, 10, 10, 1, overlay_rgba(1, 2, 3, 255), OverlaySpace::View);
        EXPECT_EQ(o.geometry_calls(), 0);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// A thin line in drawable space is drawn one pixel wide.
TEST(OverlaySegments, thin_line_is_one_pixel_wide) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    HostWindow::Backend backend;
    SdlOverlay o(backend, 0, renderer);
    o.line(0, 20, 40, 20, 0.3f, overlay_rgba(255, 255, 255, 255), OverlaySpace::Drawable);
    int lit = 0;
    SDL_LockSurface(surface);
    for (int y = 0; y < 40; ++y) {
        const auto* p = static_cast<const uint32_t*>(surface->pixels) + y * surface->pitch / 4 + 20;
        if ((*p & 0xFFFFFF00u) != 0) ++lit;
    }
    SDL_UnlockSurface(surface);
    EXPECT_EQ(lit, 1);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST(PresentCadence, summary_every_360_presents_and_csv_dump) {
    test::TempDir dir;
    PresentCadence cadence(1'000'000, dir.file("cadence.csv")); // a microsecond counter
    std::string summary;
    uint64_t t = 5000;
    for (int i = 0; i < 720; ++i) {
        const uint64_t gap = i % 2 ? 16000 : 17000;
        const uint64_t block = static_cast<uint64_t>(100 + i % 10);
        const std::string line = cadence.record(t, t + block, 0, i >= 700, 0.0);
        if (!line.empty()) {
            summary = line;
            EXPECT_TRUE(i == 359 || i == 719) << i;
        }
        t += gap;
    }
    EXPECT_EQ(summary, "[present-cadence] n=720 fps=60.61 block_us p50=104 p95=109 max=109 gap_us p50=16000 "
                       "rdel{0:0 1:0 2:0 3:0 4:0 5+:0 na:360} dwm_hz=0.00 fs=20/360\n");
    std::string message;
    ASSERT_TRUE(cadence.dump(message));
    EXPECT_EQ(message, "[present-cadence] dumped 720 presents -> " + dir.file("cadence.csv") + "\n");
    std::ifstream in(dir.file("cadence.csv"));
    std::string header, first, second;
    std::getline(in, header);
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(header, "idx,t_ms,gap_us,block_us,dwm_refresh,rdelta,fullscreen");
    EXPECT_EQ(first, "0,0.000,0,100,0,-1,0");
    EXPECT_EQ(second, "1,17.000,17000,101,0,-1,0");

    PresentCadence unwritable(1000, dir.file("missing/dir/x.csv"));
    unwritable.record(1, 2, 0, false, 0);
    EXPECT_FALSE(unwritable.dump(message));
    EXPECT_EQ(message, "[present-cadence] cannot write " + dir.file("missing/dir/x.csv") + "\n");
}

TEST(PresentCadence, refresh_deltas_restart_after_a_missing_count) {
    PresentCadence cadence(1000, "unused.csv");
    const uint64_t refresh[] = {10, 11, 13, 0, 20, 21, 30};
    for (int i = 0; i < 360; ++i) {
        const std::string line =
            cadence.record(static_cast<uint64_t>(i) * 16, static_cast<uint64_t>(i) * 16 + 1,
                           i < 7 ? refresh[i] : 0, false, 59.9);
        if (i == 359) {
            EXPECT_NE(line.find("rdel{0:0 1:2 2:1 3:0 4:0 5+:1 na:354}"), std::string::npos) << line;
            EXPECT_NE(line.find("dwm_hz=59.90"), std::string::npos) << line;
        }
    }
    const std::string csv = cadence.csv();
    EXPECT_NE(csv.find("\n4,64.000,16000,1000,20,7,0\n"), std::string::npos) << csv.substr(0, 300);
}

} // namespace
} // namespace tovaquarn
