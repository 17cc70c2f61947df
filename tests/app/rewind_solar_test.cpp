// The rewind history's capacity, trimming and target search, slot file names, and the solar override keys.
#include <gtest/gtest.h>

#include "app/resize_view.h"
#include "app/rewind_ring.h"
#include "app/solar_override.h"
#include "app/state_paths.h"

namespace {

using tovaquarn::RewindRing;

TEST(RewindRing, capacity_trimming_and_targets) {
    EXPECT_EQ(RewindRing::capacity_for(0, 15), 0u);
    EXPECT_EQ(RewindRing::capacity_for(10, 15), 41u);
    EXPECT_EQ(RewindRing::capacity_for(1, 0), 61u); // interval 0 is taken as 1
    RewindRing none(0, 15, 0);
    EXPECT_FALSE(none.due(1000));
    EXPECT_EQ(none.target(1000), nullptr);

    RewindRing ring(10, 15, 0);
    for (uint64_t frame = 0; frame <= 15 * 45; frame += 15) {
        ASSERT_TRUE(ring.due(frame));
        ring.add(frame, {static_cast<uint8_t>(frame / 15)});
        EXPECT_FALSE(ring.due(frame + 14));
    }
    ASSERT_EQ(ring.points().size(), 41u); // 46 captures: the 5 oldest were dropped
    EXPECT_EQ(ring.points().front().frame, 75u);

    // Frame 50 targets 0: only a point taken at frame 0 qualifies.
    RewindRing early(10, 15, 0);
    early.add(15, {1});
    EXPECT_EQ(early.target(50), nullptr);
    RewindRing zero(10, 15, 0);
    zero.add(0, {0});
    zero.add(15, {1});
    ASSERT_NE(zero.target(50), nullptr);
    EXPECT_EQ(zero.target(50)->frame, 0u);

    // A rewind keeps the loaded point as the newest; the next goes back further.
    const tovaquarn::RewindPoint* point = ring.target(675);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->frame, 615u);
    ring.keep_through(point);
    EXPECT_EQ(ring.points().back().frame, 615u);
    EXPECT_EQ(ring.next_due(), 630u);
    EXPECT_EQ(ring.target(615)->frame, 555u);
    ring.clear(700);
    EXPECT_TRUE(ring.points().empty());
    EXPECT_TRUE(ring.due(700));
}

TEST(StatePaths, slot_and_suspend_names_sit_beside_the_image) {
    EXPECT_EQ(tovaquarn::slot_state_path("dir/game.tova", 3), "dir/game.state3");
    EXPECT_EQ(tovaquarn::slot_state_path("game.tova", -1), "game.state-1");
    EXPECT_EQ(tovaquarn::suspend_state_path("a/game.tova"), "a/game.suspend.state");
    EXPECT_EQ(tovaquarn::suspend_pending_path("a/game.tova"), "a/game.suspend.pending");
}

TEST(SolarOverride, keys_move_the_step_and_live_releases_it) {
    tovaquarn::g_solar_override_step = -1;
    tovaquarn::g_solar_game_provider = nullptr;
    EXPECT_EQ(tovaquarn::solar_host_brightness(), 0);
    EXPECT_EQ(tovaquarn::apply_solar_keys(false, true, false),
              "solar_level=1/9 brightness=0 (override; SolarLive releases)\n");
    for (int i = 0; i < 9; ++i)
        tovaquarn::apply_solar_keys(false, true, false);
    EXPECT_EQ(tovaquarn::g_solar_override_step, 8);
    EXPECT_EQ(tovaquarn::solar_host_brightness(), 159);
    EXPECT_EQ(tovaquarn::apply_solar_keys(false, true, true), ""); // both: nothing changes
    EXPECT_EQ(tovaquarn::apply_solar_keys(true, true, false), "solar_override=off (no provider, sensor dark)\n");
    EXPECT_EQ(tovaquarn::g_solar_override_step, -1);
    EXPECT_EQ(tovaquarn::apply_solar_keys(false, false, true),
              "solar_level=9/9 brightness=159 (override; SolarLive releases)\n");
    tovaquarn::g_solar_game_provider = [] { return 0x1FF; };
    EXPECT_EQ(tovaquarn::apply_solar_keys(true, false, false), "solar_override=off (game provider resumes)\n");
    EXPECT_EQ(tovaquarn::solar_host_brightness(), 0xFF);
    tovaquarn::g_solar_game_provider = nullptr;
}

} // namespace

namespace {

using tovaquarn::ResizeView;
using tovaquarn::ResizeViewInput;

TEST(ResizeView, logical_size_and_margins_from_the_drawable) {
    ResizeViewInput wide;
    wide.drawable_w = 1920;
    wide.drawable_h = 1080;
    wide.max_resize_width = 576;
    ResizeView view = tovaquarn::choose_resize_view(wide);
    EXPECT_EQ(view.width, 284u);
    EXPECT_EQ(view.height, 160u);
    EXPECT_EQ(view.left, 22u);
    EXPECT_EQ(view.right, 22u);

    ResizeViewInput square;
    square.drawable_w = 1000;
    square.drawable_h = 1000;
    square.max_resize_width = 576;
    square.max_resize_height = 864;
    view = tovaquarn::choose_resize_view(square);
    EXPECT_EQ(view.width, 240u);
    EXPECT_EQ(view.height, 240u);
    EXPECT_EQ(view.top, 40u);
    EXPECT_EQ(view.bottom, 40u);

    // This program's limits keep 240 x 160 whatever the window; so do the native flag and no drawable.
    ResizeViewInput fixed = square;
    fixed.max_resize_width = 240;
    fixed.max_resize_height = 160;
    view = tovaquarn::choose_resize_view(fixed);
    EXPECT_EQ(view.width * 1000 + view.height, 240160u);
    square.native = true;
    view = tovaquarn::choose_resize_view(square);
    EXPECT_EQ(view.width * 1000 + view.height, 240160u);
    wide.drawable_h = 0;
    view = tovaquarn::choose_resize_view(wide);
    EXPECT_EQ(view.width * 1000 + view.height, 240160u);

    // Density: 0.3 mm per view pixel at 10 px/mm wants 3 drawable pixels per view pixel.
    ResizeViewInput dense;
    dense.drawable_w = 1200;
    dense.drawable_h = 600;
    dense.max_resize_width = 576;
    dense.max_resize_height = 864;
    dense.view_density = true;
    dense.px_per_mm = 10.0f;
    view = tovaquarn::choose_resize_view(dense);
    EXPECT_EQ(view.width, 400u);
    EXPECT_EQ(view.height, 200u);
}

} // namespace
