// The controller pages in headless UI frames (no window needed): every console profile, input source and
// capture state draws the cards, the configuration view, the hotkeys, input and assist pages; a click on a
// binding cell starts its capture.
#include "launcher/launcher_binds.h"
#include "launcher/launcher_model_capture.h"
#include "launcher/screens/controller_config_view.h"
#include "launcher/screens/controller_panels.h"
#include "launcher/screens/hotkeys_panel.h"
#include "launcher/screens/launcher_theme.h"
#include "launcher/screens/widgets.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

// Runs `frames` UI frames of a 1100 x 880 window drawing `body`; `mouse` (when given) is where the pointer is
// and whether the left button is down in each frame.
void run_frames(int frames, const std::function<void()>& body,
                const std::function<void(int, ImVec2&, bool&)>& mouse = nullptr) {
    for (int i = 0; i < frames; ++i) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1100, 880);
        io.DeltaTime = 1.0f / 60;
        ImVec2 at(-1, -1);
        bool down = false;
        if (mouse) mouse(i, at, down);
        io.MousePos = at;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("frame");
        body();
        ImGui::End();
        ImGui::Render();
    }
}

class ControllerFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("tovaquarn_controller_frames_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_); // the stores the pages read keep their files in the working directory
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        theme_ = launcher_theme_for_system("tova");
        g_th = &theme_;
    }
    void TearDown() override {
        g_th = nullptr;
        g_pad_count = 0;
        ImGui::DestroyContext();
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }
    std::unique_ptr<LauncherModel> model(const LauncherSystemProfile* profile) {
        auto m = std::make_unique<LauncherModel>();
        std::memset(m.get(), 0, sizeof(LauncherModel));
        m->profile = profile;
        m->player_count = 4;
        launcher_binds_load(m.get(), "config.ini", nullptr);
        return m;
    }
    void draw_all(LauncherModel* m) {
        run_frames(3, [&] {
            panel_controller_draw(m, &theme_);
            draw_controller_config_view(m, theme_);
            panel_hotkeys_draw(m, &theme_);
            if (input_panel_available(m)) panel_input_draw(m, &theme_);
            draw_assist_tools(m, theme_);
        });
    }

    fs::path old_cwd_, dir_;
    LauncherTheme theme_{};
};

TEST_F(ControllerFrames, every_profile_source_and_capture_state_draws) {
    static const char* const kAssistNames[] = {"Rewind", "Fast-forward"};
    const LauncherSystemProfile* profiles[] = {&kSystemProfileTova,   &kSystemProfileDisc,  &kSystemProfileSkesto,
                                               &kSystemProfileDrovan, &kSystemProfileCart16, &kSystemProfileKesto,
                                               &kSystemProfileLumbo,  nullptr};
    g_pad_count = 1;
    g_pads[0] = LauncherGamepadInfo{};
    g_pads[0].instance_id = 3;
    std::strcpy(g_pads[0].name, "Test Pad");
    std::strcpy(g_pads[0].guid, "03000000aabbccdd");
    for (const LauncherSystemProfile* profile : profiles) {
        for (int source = 0; source <= 2; ++source) {
            for (int state = 0; state < 4; ++state) {
                auto m = model(profile);
                m->settings.player_source[0] = source;
                if (source == 2) std::strcpy(m->settings.pad_guid[0], "03000000aabbccdd");
                m->pad_modes_offered = m->mouse_offered = m->gyro_offered = m->lumigun_offered = 1;
                m->binds_in_settings = state == 3 ? 1 : 0;
                m->assist_count = 2;
                m->assist_names = kAssistNames;
                m->ff_multiplier_min = 2;
                m->ff_multiplier_max = 10;
                if (state == 1) launcher_model_begin_capture(m.get(), 1);
                if (state == 2) launcher_model_begin_hk_capture(m.get(), 4);
                if (state == 3) launcher_model_begin_map_all(m.get());
                SCOPED_TRACE(std::string(profile != nullptr ? profile->id : "none") + " source " +
                             std::to_string(source) + " state " + std::to_string(state));
                draw_all(m.get());
                EXPECT_EQ(m->exit_action, kExitNone);
            }
        }
    }
}

TEST_F(ControllerFrames, clicking_a_binding_cell_starts_its_capture) {
    auto m = model(&kSystemProfileTova);
    m->settings.player_source[0] = 1;
    // Press the page row by row, left to right, until a capture starts: the first cell reached is Up's key.
    for (float y = 120; y < 600 && !m->capture_active; y += 10) {
        for (float x = 60; x < 1000 && !m->capture_active; x += 30) {
            run_frames(3, [&] { draw_controller_config_view(m.get(), theme_); },
                       [&](int frame, ImVec2& at, bool& down) {
                           at = ImVec2(x, y);
                           down = frame == 1;
                       });
        }
    }
    ASSERT_TRUE(m->capture_active) << "no binding cell started a capture";
    EXPECT_FALSE(m->capture_pad);
    EXPECT_EQ(m->capture_button, 0);
    EXPECT_EQ(m->capture_slot, 0);
}

} // namespace
} // namespace tovaquarn
