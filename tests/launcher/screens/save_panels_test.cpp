// The save and accessory panels: registry tests, the save name cut to its room, and every panel state drawn
// in headless UI frames (the "Clear" button disabled while there is no save).
#include "launcher/screens/save_panels.h"

#include "launcher/launcher_model_accessories.h"
#include "launcher/screens/pages.h"
#include "launcher/screens/widgets.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<LauncherModel> blank_model(const LauncherSystemProfile* profile) {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof(LauncherModel));
    m->profile = profile;
    m->player_count = 1;
    return m;
}

TEST(SavePanels, registry_tests) {
    auto m = blank_model(nullptr);
    EXPECT_FALSE(panel_save_available(m.get()));
    m->profile = &kSystemProfileTova;
    EXPECT_FALSE(panel_save_available(m.get()));
    m->has_save_path = 1;
    EXPECT_TRUE(panel_save_available(m.get()));
    m->profile = &kSystemProfileDisc;
    m->has_save_path = 0;
    EXPECT_TRUE(panel_save_available(m.get()));
    EXPECT_EQ(launcher_panel_available(launcher_panel_find("save"), m.get()), 1);

    m->profile = &kSystemProfileDrovan;
    m->player_count = 4;
    m->pak_port_limit = 4;
    EXPECT_FALSE(panel_rpak_available(m.get()));
    m->settings.rpak_enabled[2] = 1;
    EXPECT_TRUE(panel_rpak_available(m.get()));
    m->settings.rpak_enabled[2] = -1;
    std::strcpy(m->settings.rpak_rom[2], "cart.lumbo");
    EXPECT_FALSE(panel_rpak_available(m.get()));
    m->settings.rpak_enabled[2] = 0;
    EXPECT_EQ(launcher_panel_available(launcher_panel_find("rpak"), m.get()), 1);
}

// One pixel per byte: "…" (three bytes) is three pixels wide.
float byte_width(const char* text) { return static_cast<float>(std::strlen(text)); }

TEST(SavePanels, save_name_is_cut_at_the_end_to_its_room) {
    struct Case {
        const char* name;
        float room;
        const char* shown;
    };
    const Case cases[] = {{"game.sav", 8, "game.sav"},           {"game.sav", 100, "game.sav"},
                          {"game.sav", 0, "game.sav"},           {"game.sav", 7, "game\xE2\x80\xA6"},
                          {"game.sav", 4, "g\xE2\x80\xA6"},        {"game.sav", 3, "\xE2\x80\xA6"},
                          {"game.sav", 1, "\xE2\x80\xA6"},         {"a", 0.5f, "\xE2\x80\xA6"}};
    char out[128];
    for (const Case& c : cases) {
        save_name_fit(c.name, c.room, byte_width, out, sizeof out);
        EXPECT_STREQ(out, c.shown) << c.name << " " << c.room;
    }
}

class SavePanelFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr; // no imgui.ini left in the working directory
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        theme_ = launcher_theme_for_system("tova");
        g_th = &theme_;
        dir_ = fs::temp_directory_path() / ("tovaquarn_savepanel_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        g_th = nullptr;
        ImGui::DestroyContext();
        fs::remove_all(dir_);
    }
    // Runs `frames` UI frames of a `width` x 880 window drawing `body`.
    static void run_frames(int frames, float width, const std::function<void()>& body) {
        for (int i = 0; i < frames; ++i) {
            ImGuiIO& io = ImGui::GetIO();
            io.DisplaySize = ImVec2(width, 880);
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

    LauncherTheme theme_{};
    fs::path dir_;
};

TEST_F(SavePanelFrames, clear_is_disabled_only_while_there_is_no_save) {
    auto m = blank_model(&kSystemProfileTova);
    const std::string save = (dir_ / "a_rather_long_battery_save_file_name_for_this_game.sav").string();
    m->save_path = save.c_str();
    m->has_save_path = 1;
    bool clear_disabled = false;
    const auto draw = [&] {
        panel_save_draw(m.get(), &theme_);
        draw_save_row(m.get(), theme_);
        clear_disabled = (ImGui::GetItemFlags() & ImGuiItemFlags_Disabled) != 0;
    };
    run_frames(2, 1100, draw);
    EXPECT_TRUE(clear_disabled);
    std::ofstream(save, std::ios::binary) << "SAVE";
    run_frames(2, 300, draw); // narrow: the name is cut
    EXPECT_FALSE(clear_disabled);
    EXPECT_EQ(fs::file_size(save), 4u);
}

TEST_F(SavePanelFrames, every_dormant_state_draws_without_changing_the_settings) {
    auto m = blank_model(&kSystemProfileDisc);
    m->player_count = 4;
    m->password_text_path = "pw.txt";
    m->settings.memcard_inserted[0] = 1;
    std::strcpy(m->settings.memcard_path[1], "/cards/");
    m->memcard_used_mask[0] = 37;
    m->memcard_inspected[0] = 1;
    const QuarnLauncherCSettings before = m->settings;
    for (float width : {1100.0f, 500.0f}) {
        for (bool fill : {false, true}) {
            run_frames(2, width, [&] {
                g_save_fill_h = fill;
                panel_save_draw(m.get(), &theme_);
                EXPECT_FALSE(g_save_fill_h); // the panel clears it when it returns
            });
        }
    }
    EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 37);

    auto d = blank_model(&kSystemProfileDrovan);
    d->player_count = 4;
    d->pak_port_limit = 4;
    d->settings.rpak_enabled[0] = 1;
    std::strcpy(d->settings.rpak_rom[2], "/carts/red.lumbo");
    std::strcpy(d->settings.rpak_save[2], "/carts/red.srm");
    d->rpak_inspected[2] = 1;
    std::memcpy(d->rpak_info[2] + 4, "Red Title", 10);
    std::memset(d->rpak_info[2] + 4 + 96, 'S', 40); // unterminated description and ID stay inside the record
    d->rpak_info[2][148] = 2;
    const QuarnLauncherCSettings drovan_before = d->settings;
    for (float width : {1100.0f, 400.0f})
        run_frames(2, width, [&] {
            panel_rpak_draw(d.get(), &theme_);
            pak_kind_picker(d.get(), 0, 120);
        });
    EXPECT_EQ(std::memcmp(&before, &m->settings, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&drovan_before, &d->settings, sizeof drovan_before), 0);
}

} // namespace
} // namespace tovaquarn
