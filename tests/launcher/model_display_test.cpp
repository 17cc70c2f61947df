// Display, video and audio options: every cycler and clamp as a table of stored value -> next value, the
// view-mode sequences, the renderer choices and the labels.
#include "launcher/launcher_model_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

std::unique_ptr<LauncherModel> make_model() {
    auto model = std::make_unique<LauncherModel>();
    model->profile = &kSystemProfileTova;
    model->sharp_filter_offered = model->vsync_offered = model->rewind_offered = model->fmv_filter_offered = 1;
    model->scanlines_offered = model->shader_offered = model->run_ahead_offered = 1;
    return model;
}

struct CyclerCase {
    const char* name;
    int32_t QuarnLauncherCSettings::*field;
    std::function<void(LauncherModel*)> step;
    std::vector<std::pair<int, int>> before_after;
};

TEST(LauncherModelDisplay, cyclers_and_clamps_move_each_stored_value_to_the_next_allowed_one) {
    using S = QuarnLauncherCSettings;
    const std::vector<CyclerCase> cases = {
        {"scale", &S::window_scale, [](LauncherModel* m) { launcher_model_cycle_scale(m); },
         {{1, 2}, {5, 6}, {6, 1}, {9, 1}, {0, 1}, {-4, 1}}},
        {"set_scale 9", &S::window_scale, [](LauncherModel* m) { launcher_model_set_scale(m, 9); }, {{3, 6}}},
        {"set_scale -3", &S::window_scale, [](LauncherModel* m) { launcher_model_set_scale(m, -3); }, {{3, 1}}},
        {"freq", &S::sample_rate, [](LauncherModel* m) { launcher_model_cycle_freq(m); },
         {{32000, 44100}, {44100, 48000}, {48000, 32040}, {32040, 32000}, {22050, 32000}}},
        {"volume +15", &S::volume, [](LauncherModel* m) { launcher_model_volume_delta(m, 15); }, {{50, 65}, {90, 100}}},
        {"volume -15", &S::volume, [](LauncherModel* m) { launcher_model_volume_delta(m, -15); }, {{10, 0}}},
        {"window size", &S::window_width, [](LauncherModel* m) { launcher_model_cycle_window_size(m); },
         {{960, 1280}, {1600, 1920}, {1920, 960}, {1000, 1280}}},
        {"vsync", &S::vsync_mode, [](LauncherModel* m) { launcher_model_cycle_vsync(m); },
         {{1, 2}, {2, 3}, {3, 1}, {0, 2}, {7, 2}}},
        {"toggle vsync", &S::vsync_mode, [](LauncherModel* m) { launcher_model_toggle_vsync(m); },
         {{2, 1}, {1, 2}, {3, 2}}},
        {"set vsync", &S::vsync_mode, [](LauncherModel* m) { launcher_model_set_vsync(m, 4); }, {{3, 3}}},
        {"supersampling", &S::supersampling, [](LauncherModel* m) { launcher_model_cycle_supersampling(m); },
         {{1, 2}, {3, 4}, {4, 1}, {0, 2}, {-1, 2}, {5, 1}}},
        {"antialiasing", &S::antialiasing, [](LauncherModel* m) { launcher_model_cycle_aa(m); },
         {{0, 2}, {2, 4}, {4, 8}, {8, 0}, {3, 0}}},
        {"fmv filter", &S::fmv_filter, [](LauncherModel* m) { launcher_model_cycle_fmv_filter(m); },
         {{1, 2}, {4, 1}, {0, 1}, {9, 1}}},
        {"interp fps", &S::interp_fps, [](LauncherModel* m) { launcher_model_cycle_interp_fps(m); },
         {{0, 90}, {90, 120}, {165, 240}, {240, 0}, {60, 90}}},
        {"rewind depth", &S::rewind_depth, [](LauncherModel* m) { launcher_model_cycle_rewind_depth(m); },
         {{50, 100}, {200, 50}, {75, 100}}},
        {"rewind interval", &S::rewind_interval, [](LauncherModel* m) { launcher_model_cycle_rewind_interval(m); },
         {{1, 4}, {15, 30}, {30, 1}, {7, 30}}},
        {"fullscreen", &S::fullscreen, [](LauncherModel* m) { launcher_model_cycle_fullscreen(m); },
         {{0, 1}, {1, 2}, {2, 0}, {-1, 1}, {3, 0}}},
        {"set fullscreen", &S::fullscreen, [](LauncherModel* m) { launcher_model_set_fullscreen(m, 7); }, {{0, 2}}},
        {"toggle fullscreen", &S::fullscreen, [](LauncherModel* m) { launcher_model_toggle_fullscreen(m); },
         {{0, 1}, {2, 0}}},
        {"run ahead", &S::run_ahead, [](LauncherModel* m) { launcher_model_set_run_ahead(m, 9); }, {{0, 4}}},
        {"scanline strength", &S::scanline_strength,
         [](LauncherModel* m) { launcher_model_set_scanline_strength_pct(m, 0); }, {{50, 1}}},
        {"screen kind (Tova: five kinds)", &S::screen_kind,
         [](LauncherModel* m) { launcher_model_cycle_screen_kind(m); }, {{0, 1}, {4, 0}, {-3, 1}, {8, 4}}},
    };
    for (const CyclerCase& c : cases) {
        for (const auto& [before, after] : c.before_after) {
            auto model = make_model();
            model->settings.*c.field = before;
            c.step(model.get());
            EXPECT_EQ(model->settings.*c.field, after) << c.name << " from " << before;
        }
    }
}

TEST(LauncherModelDisplay, options_that_are_not_offered_stay_untouched_and_null_models_are_ignored) {
    auto model = std::make_unique<LauncherModel>();
    model->settings.vsync_mode = 3;
    model->settings.rewind_depth = 75;
    model->settings.fmv_filter = 9;
    launcher_model_cycle_vsync(model.get());
    launcher_model_cycle_rewind_depth(model.get());
    launcher_model_cycle_fmv_filter(model.get());
    launcher_model_set_run_ahead(model.get(), 3);
    launcher_model_toggle_widescreen(model.get());
    launcher_model_set_shader_path(model.get(), "a.glslp");
    EXPECT_EQ(model->settings.vsync_mode, 3);
    EXPECT_EQ(model->settings.rewind_depth, 75);
    EXPECT_EQ(model->settings.fmv_filter, 9);
    EXPECT_EQ(model->settings.run_ahead, 0);
    EXPECT_EQ(model->settings.widescreen, 0);
    EXPECT_STREQ(model->settings.shader_path, "");
    EXPECT_EQ(launcher_model_ws_cells_delta(model.get(), 1), 0); // no profile with adjustable cells
    EXPECT_EQ(launcher_model_cycle_scale(nullptr), 0);
    EXPECT_STREQ(launcher_model_vsync_label(nullptr), "On");
    EXPECT_STREQ(launcher_model_scaling_filter_label(nullptr), "Nearest");
    EXPECT_STREQ(launcher_model_view_mode_label(nullptr), "Native");
    EXPECT_EQ(launcher_model_scanline_strength_pct(nullptr), 50);
}

TEST(LauncherModelDisplay, labels_show_each_value_and_fall_back_for_odd_ones) {
    auto model = make_model();
    auto& s = model->settings;
    const std::vector<std::tuple<std::function<void()>, std::function<const char*()>, std::string>> cases = {
        {[&] { s.window_scale = 0; }, [&] { return launcher_model_scale_label(model.get()); }, "1x"},
        {[&] { s.window_scale = 4; }, [&] { return launcher_model_scale_label(model.get()); }, "4x"},
        {[&] { s.antialiasing = 3; }, [&] { return launcher_model_aa_label(model.get()); }, "On"},
        {[&] { s.antialiasing = 8; }, [&] { return launcher_model_aa_label(model.get()); }, "8x"},
        {[&] { s.supersampling = 7; }, [&] { return launcher_model_supersampling_label(model.get()); }, "4x"},
        {[&] { s.supersampling = 0; }, [&] { return launcher_model_supersampling_label(model.get()); }, "1x"},
        {[&] { s.interp_fps = 0; }, [&] { return launcher_model_interp_fps_label(model.get()); }, "Display refresh"},
        {[&] { s.interp_fps = 144; }, [&] { return launcher_model_interp_fps_label(model.get()); }, "144 fps"},
        {[&] { s.rewind_depth = 75; }, [&] { return launcher_model_rewind_depth_label(model.get()); }, "50"},
        {[&] { s.rewind_interval = 7; }, [&] { return launcher_model_rewind_interval_label(model.get()); }, "15"},
        {[&] { s.rewind_interval = 30; }, [&] { return launcher_model_rewind_interval_label(model.get()); }, "30"},
        {[&] { s.sample_rate = 48000; }, [&] { return launcher_model_freq_label(model.get()); }, "48000 Hz"},
        {[&] { s.vsync_mode = 3; }, [&] { return launcher_model_vsync_label(model.get()); }, "Adaptive"},
        {[&] { s.fmv_filter = 0; }, [&] { return launcher_model_fmv_filter_label(model.get()); }, "Bicubic"},
        {[&] { s.fullscreen = 5; }, [&] { return launcher_model_fullscreen_label(model.get()); }, "Exclusive"},
        {[&] { s.screen_kind = 9; }, [&] { return launcher_model_screen_kind_label(model.get()); }, "Classic"},
        {[&] { s.ws_cells = 0; }, [&] { return launcher_model_ws_cells_label(model.get()); }, "8 cells"},
        {[&] { s.texture_filter = 1; }, [&] { return launcher_model_texture_filter_label(model.get()); }, "Bilinear"},
        {[&] { s.window_width = 1920, s.aspect_index = 2; },
         [&] { return launcher_model_window_size_label(model.get()); }, "1920 \xC3\x97 822"},
        {[&] { s.window_width = 0, s.aspect_index = 1; },
         [&] { return launcher_model_window_size_label(model.get()); }, "960 \xC3\x97 540"},
        {[&] { s.window_width = 1280, s.aspect_index = -1; },
         [&] { return launcher_model_window_size_label(model.get()); }, "1280 \xC3\x97 960"},
    };
    for (const auto& [set, label, expected] : cases) {
        set();
        EXPECT_EQ(label(), expected);
    }
    model->profile = nullptr;
    s.screen_kind = 3;
    EXPECT_STREQ(launcher_model_screen_kind_label(model.get()), "Aperture Grille");
}

TEST(LauncherModelDisplay, screen_kind_reports_the_wrap_and_scanlines_get_a_default_strength) {
    auto model = make_model();
    model->settings.screen_kind = 4;
    EXPECT_EQ(launcher_model_cycle_screen_kind(model.get()), 1);
    EXPECT_EQ(model->settings.screen_kind, 0);
    EXPECT_EQ(launcher_model_cycle_screen_kind(model.get()), 0);

    launcher_model_toggle_scanlines(model.get());
    EXPECT_EQ(model->settings.scanlines_enabled, 1);
    EXPECT_EQ(model->settings.scanline_strength, 50);
    model->settings.scanline_strength = 150;
    EXPECT_EQ(launcher_model_scanline_strength_pct(model.get()), 50);
}

TEST(LauncherModelDisplay, scaling_filter_cycles_nearest_linear_sharp) {
    auto model = make_model();
    auto& s = model->settings;
    s.linear_filter = 1;
    launcher_model_cycle_scaling_filter(model.get());
    EXPECT_EQ(s.linear_filter, 0);
    EXPECT_EQ(s.sharp_filter, 1);
    EXPECT_STREQ(launcher_model_scaling_filter_label(model.get()), "Sharp fractional");
    launcher_model_toggle_filter(model.get()); // from Sharp: Linear on, Sharp off
    EXPECT_EQ(s.linear_filter, 1);
    EXPECT_EQ(s.sharp_filter, 0);
    s.linear_filter = 0;
    s.sharp_filter = 1;
    launcher_model_cycle_scaling_filter(model.get());
    EXPECT_STREQ(launcher_model_scaling_filter_label(model.get()), "Nearest");
    launcher_model_cycle_scaling_filter(model.get());
    EXPECT_STREQ(launcher_model_scaling_filter_label(model.get()), "Linear");
}

// Runs the view-mode cycle `steps` times and collects the labels.
std::vector<std::string> view_mode_sequence(LauncherModel* model, int steps) {
    std::vector<std::string> labels;
    for (int i = 0; i < steps; ++i) {
        launcher_model_cycle_view_mode(model);
        labels.emplace_back(launcher_model_view_mode_label(model));
    }
    return labels;
}

TEST(LauncherModelDisplay, view_mode_follows_the_mask_then_the_adaptive_view) {
    auto model = make_model();
    model->adaptive_view_offered = 1;
    model->aspect_mask = 0b110;
    EXPECT_EQ(view_mode_sequence(model.get(), 5),
              (std::vector<std::string>{"16:9 (Widescreen)", "21:9 (Ultrawide)", "Adaptive", "4:3 (Native)",
                                        "16:9 (Widescreen)"}));
    model = make_model();
    model->adaptive_view_offered = 1;
    model->aspect_mask = 0b100;
    EXPECT_EQ(view_mode_sequence(model.get(), 3),
              (std::vector<std::string>{"21:9 (Ultrawide)", "Adaptive", "4:3 (Native)"}));
}

TEST(LauncherModelDisplay, view_mode_with_configured_choices_and_with_the_fixed_widescreen_toggle) {
    static const char* const kChoices[] = {"Native", "Wide", "Tall"};
    auto model = make_model();
    model->aspect_labels = kChoices;
    model->aspect_label_count = 3;
    model->adaptive_view_offered = 1;
    EXPECT_EQ(view_mode_sequence(model.get(), 4), (std::vector<std::string>{"Wide", "Tall", "Adaptive", "Native"}));

    model = make_model();
    model->widescreen_offered = 1;
    model->adaptive_view_offered = 1;
    EXPECT_EQ(view_mode_sequence(model.get(), 3), (std::vector<std::string>{"16:9 fixed", "Adaptive", "Native"}));
    model->adaptive_view_offered = 0;
    EXPECT_EQ(view_mode_sequence(model.get(), 2), (std::vector<std::string>{"16:9 fixed", "Native"}));
}

TEST(LauncherModelDisplay, aspect_cycle_respects_the_mask_and_the_adaptive_view_in_fullscreen) {
    auto model = make_model();
    model->aspect_mask = 0b100; // 4:3 and 21:9 only
    launcher_model_cycle_aspect(model.get());
    EXPECT_EQ(model->settings.aspect_index, 2);
    launcher_model_cycle_aspect(model.get());
    EXPECT_EQ(model->settings.aspect_index, 0);
    model->adaptive_view_offered = 1;
    model->settings.adaptive_view = 1;
    model->settings.fullscreen = 1;
    launcher_model_cycle_aspect(model.get());
    EXPECT_EQ(model->settings.aspect_index, 0);
}

TEST(LauncherModelDisplay, renderer_choices_keep_the_identifier) {
    static const char* const kIds[] = {"A", "B", "C"};
    static const char* const kLabels[] = {"Vulkan", "", "OpenGL 3"};
    auto model = make_model();
    model->renderer_offered = 1;
    model->renderer_ids = kIds;
    model->renderer_label_count = 2;
    std::snprintf(model->settings.renderer_id, sizeof model->settings.renderer_id, "B");
    launcher_model_apply_renderer_settings(model.get());
    EXPECT_EQ(model->settings.renderer_index, 1);
    std::snprintf(model->settings.renderer_id, sizeof model->settings.renderer_id, "Z");
    launcher_model_apply_renderer_settings(model.get());
    EXPECT_EQ(model->settings.renderer_index, 0);
    EXPECT_STREQ(model->settings.renderer_id, "A");
    launcher_model_toggle_renderer(model.get());
    EXPECT_STREQ(launcher_model_renderer_id(model.get()), "B");
    launcher_model_set_renderer(model.get(), 99);
    EXPECT_STREQ(model->settings.renderer_id, "B");
    launcher_model_set_renderer_id(model.get(), "nope");
    EXPECT_EQ(model->settings.renderer_index, 1);

    model->renderer_label_count = 3;
    model->renderer_labels = kLabels;
    EXPECT_STREQ(launcher_model_renderer_label_at(model.get(), 0), "Vulkan");
    EXPECT_STREQ(launcher_model_renderer_label_at(model.get(), 1), "B"); // empty label: the identifier
    EXPECT_STREQ(launcher_model_renderer_label_at(model.get(), 5), "");

    model->renderer_ids = nullptr; // labels only: an out-of-range index becomes the first OpenGL label
    model->settings.renderer_index = 7;
    launcher_model_apply_renderer_settings(model.get());
    EXPECT_EQ(model->settings.renderer_index, 2);

    model->renderer_labels = nullptr; // neither: the profile's pair, else the built-in texts
    EXPECT_EQ(launcher_model_renderer_count(model.get()), 2);
    EXPECT_STREQ(launcher_model_renderer_label_at(model.get(), 0), "Software");
    model->profile = &kSystemProfileKesto;
    EXPECT_STREQ(launcher_model_renderer_label_at(model.get(), 3), "Software");
    EXPECT_STREQ(launcher_model_renderer_label_at(model.get(), 0), "Accelerated");
}

TEST(LauncherModelDisplay, shader_path_selects_the_second_renderer) {
    static const char* const kIds[] = {"gl", "shader", "soft"};
    auto model = make_model();
    model->renderer_ids = kIds;
    model->renderer_label_count = 3;
    launcher_model_set_shader_path(model.get(), "crt.glslp");
    EXPECT_EQ(model->settings.output_method, 2);
    EXPECT_EQ(model->settings.renderer_index, 1);
    EXPECT_STREQ(model->settings.renderer_id, "shader");
    auto other = make_model();
    launcher_model_set_shader_path(other.get(), "");
    EXPECT_EQ(other->settings.output_method, 0);
    EXPECT_STREQ(other->settings.shader_path, "");
}

TEST(LauncherModelDisplay, layouts_languages_and_widescreen_cells_wrap_or_clamp) {
    static const char* const kNames[] = {"One", "Two"};
    auto model = make_model();
    model->layout_labels = model->language_labels = kNames;
    model->layout_count = model->language_count = 2;
    model->settings.layout_index = -5;
    launcher_model_cycle_display_layout(model.get());
    EXPECT_EQ(model->settings.layout_index, 1);
    launcher_model_cycle_display_layout(model.get());
    EXPECT_STREQ(launcher_model_display_layout_label(model.get()), "One");
    model->settings.language_index = -7;
    launcher_model_cycle_language(model.get());
    EXPECT_EQ(model->settings.language_index, 0);
    launcher_model_cycle_language(model.get());
    EXPECT_STREQ(launcher_model_language_label(model.get()), "Two");

    model->profile = &kSystemProfileCart16;
    EXPECT_EQ(launcher_model_ws_cells_delta(model.get(), 3), 11); // 0 counts as 8
    EXPECT_EQ(launcher_model_ws_cells_delta(model.get(), 20), 16);
    EXPECT_EQ(launcher_model_ws_cells_delta(model.get(), -40), 1);
}

} // namespace
} // namespace tovaquarn
