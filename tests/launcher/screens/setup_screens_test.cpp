// Setup wizard and progress prompt: console kinds, the status warning rule and two-line cut, the heading,
// and headless frames that open (or do not open) the wizard's popup.
#include "launcher/launcher_model_init.h"
#include "launcher/launcher_model_setup.h"
#include "launcher/screens/launcher_theme.h"
#include "launcher/screens/setup_progress.h"
#include "launcher/screens/setup_wizard.h"

#include "launcher/model_test_folder.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <string>

namespace tovaquarn {
namespace {

TEST(SetupWizard, ConsoleKindBySubtitle) {
    const struct {
        const char* subtitle;
        int kind;
    } cases[] = {{"TOVA", kSetupKindTova},          {"my tova handheld", kSetupKindTova},
                 {"DISC CONSOLE", kSetupKindDisc},  {"Disc", kSetupKindDisc},
                 {"SKESTO", kSetupKindSkesto},      {"skesto deluxe", kSetupKindSkesto},
                 {"CART16 CONSOLE", kSetupKindGeneric}, {"", kSetupKindGeneric},
                 {nullptr, kSetupKindGeneric}};
    for (const auto& c : cases) EXPECT_EQ(setup_console_kind(c.subtitle), c.kind) << (c.subtitle ? c.subtitle : "null");
}

TEST(SetupProgress, WarningRuleHeadingAndTwoLineCut) {
    const struct {
        const char* status;
        bool warn;
    } statuses[] = {{"WARNING: low disk", true}, {"Please, Do not close", true}, {"DO NOT unplug", true},
                    {"Working…", false},          {"Building game…", false},      {"warning lower case", false}};
    for (const auto& s : statuses) EXPECT_EQ(setup_status_is_warning(s.status), s.warn) << s.status;

    LauncherModel m{};
    EXPECT_EQ(setup_progress_heading(&m), "Setup");
    m.setup.prepare_button_label = "Convert raw dump…";
    EXPECT_EQ(setup_progress_heading(&m), "Convert raw dump…");
    std::snprintf(m.job_title, sizeof m.job_title, "Optimize FMV Playback");
    EXPECT_EQ(setup_progress_heading(&m), "Optimize FMV Playback");

    // "Fits" here means at most 20 bytes; the cut never ends inside a multi-byte character.
    const std::string text = "ééééééééééééééééééé tail"; // two bytes per é
    const auto fits = [](const std::string& s) { return s.size() <= 20; };
    const size_t keep = setup_status_fit_prefix(text, fits);
    EXPECT_LE(keep + std::string("…").size(), 20u);
    EXPECT_EQ(keep % 2, 0u);
    EXPECT_GE(keep, 16u); // the longest fitting prefix, not a shorter one
    EXPECT_EQ(setup_status_fit_prefix("abc", [](const std::string&) { return false; }), 0u);
}

// One headless UI frame (no renderer): runs `draw` between NewFrame and Render and returns `probe`'s answer
// taken inside the frame.
class HeadlessUi : public ::testing::Test {
  protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1100, 880);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    bool frame_with_wizard(LauncherModel* m, const char* popup) {
        const LauncherTheme theme = launcher_theme_for_system("tova");
        ImGui::NewFrame();
        ImGui::Begin("host");
        draw_setup_wizard_modal(m, theme);
        const bool open = ImGui::IsPopupOpen(popup);
        ImGui::End();
        ImGui::Render();
        return open;
    }
};

TEST_F(HeadlessUi, WizardDrawsOnlyWhenOfferedAndOpen) {
    auto m = std::make_unique<LauncherModel>();
    QuarnLauncherCConfig config{};
    config.system_name = "TOVA";
    config.offer_bios = 1;
    launcher_model_init(m.get(), nullptr, &config, "/nonexistent/game.tova", test::empty_sidecar_folder());
    m->wizard_open = 1; // open, but the wizard is not offered: nothing is drawn
    EXPECT_FALSE(frame_with_wizard(m.get(), "First-run setup"));
    m->setup_wizard_offered = 1;
    EXPECT_TRUE(frame_with_wizard(m.get(), "First-run setup"));
    EXPECT_TRUE(frame_with_wizard(m.get(), "First-run setup")); // and stays open on later frames
    m->setup.toolchain_step = 1;
    m->wizard_step = 0;
    EXPECT_TRUE(frame_with_wizard(m.get(), "First-run setup"));
    char reason[96];
    EXPECT_STREQ(setup_finish_blocker(m.get(), reason, sizeof reason), "Select a ROM first"); // unreadable file
    m->bios_verified = 0;
    EXPECT_STREQ(setup_finish_blocker(m.get(), reason, sizeof reason), "BIOS check required");
    m->job_running = 1; // a running job shows the progress prompt instead
    m->job_progress = -1.0f;
    EXPECT_TRUE(frame_with_wizard(m.get(), "Setup progress"));
    // The job ends with the wizard closed (as after a build started from Play): both popups close, so no
    // modal is left open to block the pages.
    m->job_running = 0;
    m->wizard_open = 0;
    EXPECT_FALSE(frame_with_wizard(m.get(), "Setup progress"));
    EXPECT_FALSE(frame_with_wizard(m.get(), "First-run setup"));
}

} // namespace
} // namespace tovaquarn
