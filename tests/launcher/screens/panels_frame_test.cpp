// Solar, identity and shader rows drawn in headless UI frames across their states (no window needed), and
// the small value rules the panels show.
#include "launcher/screens/launcher_theme.h"
#include "launcher/screens/shader_presets.h"
#include "launcher/screens/solar_identity_panels.h"
#include "launcher/screens/widgets.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <functional>
#include <memory>

namespace tovaquarn {
namespace {

TEST(SolarPanel, captions_and_the_full_sun_shown_for_unset_values) {
    char out[32];
    EXPECT_STREQ(solar_source_caption("Live", true, out, sizeof out), "Live \xE2\x9C\x93");
    EXPECT_STREQ(solar_source_caption("Fixed", false, out, sizeof out), "Fixed");
    for (const auto& [stored, shown] : {std::pair{0, 900}, {-5, 900}, {300, 300}, {1200, 1200}})
        EXPECT_EQ(solar_full_sun_shown(stored), shown) << stored;
}

TEST(SolarPanel, registry_tests_follow_the_offers) {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof(LauncherModel));
    EXPECT_FALSE(panel_solar_available(m.get()));
    EXPECT_FALSE(panel_identity_available(m.get()));
    m->solar_sensor = 1;
    m->identity_offered = 1;
    EXPECT_TRUE(panel_solar_available(m.get()));
    EXPECT_TRUE(panel_identity_available(m.get()));
}

// Runs `frames` UI frames of a 1100 x 880 window drawing `body`.
void run_frames(int frames, const std::function<void()>& body) {
    for (int i = 0; i < frames; ++i) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1100, 880);
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("frame");
        body();
        ImGui::End();
        ImGui::Render();
    }
}

TEST(SolarPanel, panels_draw_in_every_state_without_touching_the_settings) {
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no settings file beside the test
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    const LauncherTheme theme = launcher_theme_for_system("tova");
    g_th = &theme;
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof(LauncherModel));
    m->solar_sensor = 1;
    m->identity_offered = 1;
    m->shader_offered = 1;
    m->identity_note = "Shown to other players.";
    const QuarnLauncherCSettings before = m->settings;
    for (int source : {0, 1}) {
        m->settings.solar_source = source;
        run_frames(3, [&] {
            panel_solar_draw(m.get(), &theme);
            panel_identity_draw(m.get(), &theme);
            draw_shader_row(m.get(), theme);
        });
    }
    std::strcpy(m->settings.shader_path, "/nowhere/custom.glslp");
    run_frames(2, [&] { draw_shader_row(m.get(), theme); });
    m->settings.solar_source = 0;
    std::memset(m->settings.shader_path, 0, sizeof m->settings.shader_path);
    EXPECT_EQ(std::memcmp(&before, &m->settings, sizeof before), 0);
    g_th = nullptr;
    ImGui::DestroyContext();
}

} // namespace
} // namespace tovaquarn
