// Solar, identity and shader rows in headless UI frames (no window needed): drawn in every state, driven by
// mouse and keyboard (source buttons, edit rows, the full-sun slider, the player name), and their value rules.
#include "launcher/screens/launcher_theme.h"
#include "launcher/screens/shader_presets.h"
#include "launcher/screens/solar_identity_panels.h"
#include "launcher/screens/widgets.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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

// Drives a UI context headlessly: frames of a body, finding an item by hovering, clicks, typing and Enter.
class UiDriver {
public:
    explicit UiDriver(std::function<void()> body) : body_(std::move(body)) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.KeyMap[ImGuiKey_Enter] = kEnter;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        frame();
        frame();
    }
    ~UiDriver() { ImGui::DestroyContext(); }
    void frame() { run_frames(1, body_); }
    // A screen point over the item `label` of the child window `child`, found by hovering; none when absent.
    std::optional<ImVec2> find(const char* child, const char* label) {
        ImGuiWindow* window = nullptr;
        for (ImGuiWindow* w : GImGui->Windows)
            if (std::string(w->Name).find(std::string("/") + child + "_") != std::string::npos) window = w;
        if (window == nullptr) return std::nullopt;
        const ImGuiID id = window->GetID(label);
        for (float y = window->Pos.y + 2; y < window->Pos.y + window->Size.y; y += 5) {
            for (float x = window->Pos.x + 2; x < window->Pos.x + window->Size.x; x += 10) {
                ImGui::GetIO().MousePos = ImVec2(x, y);
                frame();
                if (GImGui->HoveredId == id) return ImVec2(x, y);
            }
        }
        return std::nullopt;
    }
    // The left-most point of the item on the row where `find` met it.
    std::optional<ImVec2> find_left_edge(const char* child, const char* label) {
        std::optional<ImVec2> at = find(child, label);
        if (!at) return at;
        const ImGuiID id = GImGui->HoveredId;
        for (ImVec2 p = *at; p.x > 0; p.x -= 1) {
            ImGui::GetIO().MousePos = p;
            frame();
            if (GImGui->HoveredId != id) return ImVec2(p.x + 1, p.y);
        }
        return at;
    }
    void click_at(ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
    }
    bool click(const char* child, const char* label) {
        const std::optional<ImVec2> at = find(child, label);
        if (at) click_at(*at);
        return at.has_value();
    }
    void type(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(*c));
        frame();
    }
    void enter() {
        ImGui::GetIO().KeysDown[kEnter] = true;
        frame();
        ImGui::GetIO().KeysDown[kEnter] = false;
        frame();
    }

private:
    static constexpr int kEnter = 13;
    std::function<void()> body_;
};

TEST(SolarPanel, source_buttons_and_the_edit_rows_work_by_mouse_and_keyboard) {
    const LauncherTheme theme = launcher_theme_for_system("tova");
    g_th = &theme;
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof(LauncherModel));
    m->solar_sensor = 1;
    UiDriver ui([&] { panel_solar_draw(m.get(), &theme); });

    EXPECT_FALSE(ui.find("solar", "##solarlevel"));
    ASSERT_TRUE(ui.click("solar", "###solar_fixed"));
    EXPECT_EQ(m->settings.solar_source, 1);
    EXPECT_TRUE(ui.find("solar", "##solarlevel"));
    EXPECT_FALSE(ui.find("solar", "Edit"));
    ASSERT_TRUE(ui.click("solar", "###solar_live"));
    EXPECT_EQ(m->settings.solar_source, 0);

    // Both rows can be edited at once, each with its own buttons.
    ASSERT_TRUE(ui.click("solar", "Edit"));
    ASSERT_TRUE(ui.click("solar", "Edit##cc"));
    EXPECT_TRUE(ui.find("solar", "##solarzip"));
    EXPECT_TRUE(ui.find("solar", "Cancel##cc"));
    // A postal code typed with blanks around it and confirmed with Enter is stored trimmed; longer input is cut.
    ASSERT_TRUE(ui.click("solar", "##solarzip"));
    ui.type("  AB12  ");
    ui.enter();
    EXPECT_STREQ(m->settings.solar_zip, "AB12");
    EXPECT_FALSE(ui.find("solar", "##solarzip"));
    ASSERT_TRUE(ui.click("solar", "##solarcc"));
    ui.type("de");
    ASSERT_TRUE(ui.click("solar", "Cancel##cc"));
    EXPECT_STREQ(m->settings.solar_country, "");
    ASSERT_TRUE(ui.click("solar", "Edit"));
    ASSERT_TRUE(ui.click("solar", "##solarzip"));
    ui.type("1234567890123456789"); // typed at the click point, before "AB12"; the field holds 15 bytes
    ASSERT_TRUE(ui.click("solar", "Save"));
    EXPECT_STREQ(m->settings.solar_zip, "12345678901AB12");

    // Full sun stored as 0 is left alone until the slider moves; its far left stores 300.
    ui.frame();
    EXPECT_EQ(m->settings.solar_full_sun, 0);
    const std::optional<ImVec2> left = ui.find_left_edge("solar", "##solarfullsun");
    ASSERT_TRUE(left);
    ui.click_at(*left);
    EXPECT_EQ(m->settings.solar_full_sun, 300);
    g_th = nullptr;
}

TEST(IdentityPanel, the_player_name_is_stored_with_every_keystroke) {
    const LauncherTheme theme = launcher_theme_for_system("tova");
    g_th = &theme;
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof(LauncherModel));
    m->identity_offered = 1;
    UiDriver ui([&] { panel_identity_draw(m.get(), &theme); });
    ASSERT_TRUE(ui.click("identity", "##identity_name"));
    ui.type("Mi");
    EXPECT_STREQ(m->settings.player_name, "Mi");
    ui.type("ra");
    EXPECT_STREQ(m->settings.player_name, "Mira");
    g_th = nullptr;
}

} // namespace
} // namespace tovaquarn
