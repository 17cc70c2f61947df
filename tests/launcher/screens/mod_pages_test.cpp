// The Mods page against a fake mod host: list order and selection rules, the all-or-nothing switch, the
// option controls' arithmetic, search, author links and filters as tables, and walks through the features
// and packages pages in headless frames and, under an X display, in a real window with screenshots.
#include "launcher/fake_mod_host.h"
#include "ui_frame_driver.h"

#include "launcher/launcher_model_init.h"
#include "launcher/launcher_picker.h"
#include "launcher/launcher_platform.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/builtin_picker.h"
#include "launcher/screens/mod_features_page.h"
#include "launcher/screens/mod_widgets.h"
#include "launcher/screens/pages.h"
#include "launcher/screens/widgets.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher/model_test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace tovaquarn {
namespace {

using testing_support::FakeModHost;
using testing_support::make_feature;
using testing_support::make_package;
using testing_support::put_text;
using test::id_in;
using test::UiFrameDriver;
using test::window_named;

constexpr int kWidth = 1100;
constexpr int kHeight = 880;

// ---------------------------------------------------------------------------------------------------------
// Rules without drawing.

TEST(ModControls, integer_commit_limits_and_snaps_to_the_grid_from_min) {
    struct Case {
        int64_t value, min, max, step, expected;
    } cases[] = {{17, 0, 100, 5, 15},  {250, 0, 100, 5, 100}, {9, 3, 100, 5, 8},   {-4, 0, 100, 5, 0},
                 {100, 0, 100, 7, 98}, {5, 0, 10, 0, 5},      {5, 0, 10, -3, 5},   {7, 10, 5, 1, 10},
                 {-7, -10, 10, 4, -10}, {-5, -10, 10, 4, -6}};
    for (const Case& c : cases)
        EXPECT_EQ(mod_integer_commit(c.value, c.min, c.max, c.step), c.expected)
            << c.value << " in " << c.min << ".." << c.max << " step " << c.step;
    // Extreme ranges: the snap agrees with wide arithmetic and never overflows.
    const int64_t lo = INT64_MIN, hi = INT64_MAX;
    for (int64_t step : {int64_t{3}, int64_t{1000003}, hi}) {
        for (int64_t v : {lo, lo + 1, int64_t{0}, hi - 1, hi}) {
            const __int128 above = static_cast<__int128>(v) - lo;
            const __int128 want = static_cast<__int128>(v) - above % step;
            EXPECT_EQ(static_cast<__int128>(mod_integer_commit(v, lo, hi, step)), want) << v << " step " << step;
        }
    }
}

TEST(ModControls, integer_value_text_parsing) {
    struct Case {
        const char* text;
        int64_t min, expected;
    } cases[] = {{"", 7, 0},   {"42", 0, 42},   {"-3", -10, -3}, {"abc", 3, 3}, {"12x", 1, 1},
                 {"99999999999999999999", 4, 4}, {" 8", 0, 8},   {nullptr, 5, 0}};
    for (const Case& c : cases) EXPECT_EQ(mod_integer_parse(c.text, c.min), c.expected) << (c.text ? c.text : "null");
}

TEST(ModControls, searches_lower_only_ascii_letters_and_keep_spaces) {
    QuarnLauncherCModPackage p = make_package("pkg.cam", "Free Camera", "2.0");
    put_text(p.author, "Ana");
    put_text(p.description, "Looks around ÄRGER");
    struct Case {
        const char* query;
        bool match;
    } cases[] = {{"", true},           {nullptr, true},         {"free camera", true}, {"FREE CAM", true},
                 {"camera pkg", true}, {"freecamera", false},   {"PKG.CAM", true},     {"ana looks", true},
                 {"ärger", false},     {"ÄRGER", true},         {"2.0", false}};
    for (const Case& c : cases) EXPECT_EQ(mod_text_matches(c.query, p), c.match) << (c.query ? c.query : "null");

    QuarnLauncherCModFeature f = make_feature("vis", "bloom", "Bloom", "Visual");
    put_text(f.status, "needs a fast card");
    f.stability = 1;
    EXPECT_TRUE(mod_feature_text_matches("experimental", f));
    EXPECT_TRUE(mod_feature_text_matches("visual author", f) == false);
    EXPECT_TRUE(mod_feature_text_matches("bloom visual", f));
    EXPECT_TRUE(mod_feature_text_matches("FAST CARD", f));
    f.stability = 2;
    EXPECT_TRUE(mod_feature_text_matches("developer", f));
    EXPECT_FALSE(mod_feature_text_matches("experimental", f));
}

TEST(ModControls, author_links_in_text_order_and_filter_patterns) {
    QuarnLauncherCModAuthorLink links[3]{};
    put_text(links[0].label, "Bo");
    put_text(links[0].url, "https://example.invalid/bo");
    put_text(links[1].label, "Ana");
    put_text(links[1].url, "https://example.invalid/ana");
    put_text(links[2].label, "Cy");
    using S = ModAuthorSegment;
    EXPECT_EQ(mod_author_segments("Ana and Bo, with Cy", links, 3),
              (std::vector<S>{{"Ana", "https://example.invalid/ana"}, {" and ", ""},
                              {"Bo", "https://example.invalid/bo"}, {", with Cy", ""}}));
    EXPECT_EQ(mod_author_segments("Ana and Bo", links, 1),
              (std::vector<S>{{"Ana and ", ""}, {"Bo", "https://example.invalid/bo"}}))
        << "only the first link_count links";
    EXPECT_EQ(mod_author_segments("Ana", links, 0), (std::vector<S>{{"Ana", ""}}));
    EXPECT_TRUE(mod_author_segments("", links, 3).empty());
    EXPECT_EQ(mod_author_segments("BoBo", links, 1), (std::vector<S>{{"Bo", links[0].url}, {"Bo", links[0].url}}));

    EXPECT_EQ(mod_filter_patterns("*.pak,,*.bin"), (std::vector<std::string>{"*.pak", "*.bin"}));
    EXPECT_EQ(mod_filter_patterns("*.pak, *.bin"), (std::vector<std::string>{"*.pak", " *.bin"}));
    EXPECT_EQ(mod_filter_patterns(",,"), std::vector<std::string>{});
    EXPECT_EQ(mod_filter_patterns(nullptr), std::vector<std::string>{});
}

// A host with five features: two sharing group, name and package (told apart by feature id), one in the
// general group, one camera feature and one concealable feature that is off.
void five_features(FakeModHost& host) {
    host.packages = {make_package("vis", "Visuals", "1.2"), make_package("cam", "Camera Pack", "0.9")};
    host.features = {make_feature("vis", "bloom", "Bloom", "Visual"),   make_feature("cam", "free", "Free camera", "Camera", 1),
                     make_feature("vis", "crt", "CRT mask"),            make_feature("cam", "hidden", "Hidden", "", 0, 1),
                     make_feature("vis", "aaa", "Bloom", "Visual")};
    put_text(host.features[2].package_name, "Visuals");
}

std::unique_ptr<LauncherModel> blank_model(const QuarnLauncherCModCallbacks* mods) {
    auto model = std::make_unique<LauncherModel>();
    *model = LauncherModel{};
    model->mods = mods;
    return model;
}

std::vector<int32_t> order(const ModFeatureList& list) {
    std::vector<int32_t> out;
    for (const ModFeatureListItem& item : list.items) out.push_back(item.index);
    return out;
}

TEST(ModFeatureList, sorted_by_group_name_package_feature_and_selection_corrected) {
    FakeModHost host;
    five_features(host);
    QuarnLauncherCModCallbacks table = host.table();
    auto m = blank_model(&table);
    ModFeatureList list = mod_build_feature_list(m.get());
    EXPECT_EQ(order(list), (std::vector<int32_t>{2, 1, 4, 0})) << "general group first, hidden one left out";
    EXPECT_EQ(list.listed, 4);
    EXPECT_EQ(m->mod_feature_selected, 0);

    struct Case {
        int32_t selected_before;
        const char* search;
        int32_t selected_after;
    } cases[] = {{9, "", 4}, {3, "", 2}, {3, "bloom", 4}, {3, "nothing matches", 0}, {1, "nothing matches", 1}};
    for (const Case& c : cases) {
        m->mod_feature_selected = c.selected_before;
        launcher_copy_text(m->mod_search, c.search);
        list = mod_build_feature_list(m.get());
        EXPECT_EQ(m->mod_feature_selected, c.selected_after) << c.selected_before << " '" << c.search << "'";
    }
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.listed, 4) << "a search that matches nothing still counts the listed features";

    // Equal in all four keys: host order is kept.
    host.features = {make_feature("p", "f", "Same"), make_feature("p", "f", "Same"), make_feature("p", "e", "Same")};
    m->mod_search[0] = '\0';
    EXPECT_EQ(order(mod_build_feature_list(m.get())), (std::vector<int32_t>{2, 0, 1}));
    host.features.clear();
    m->mod_feature_selected = 5;
    list = mod_build_feature_list(m.get());
    EXPECT_EQ(m->mod_feature_selected, 0);
    EXPECT_EQ(list.listed, 0);
}

TEST(ModFeatureList, enable_all_is_all_or_nothing) {
    struct Case {
        const char* what;
        int refuse_call;     // set_feature_enabled call that fails, -1 none
        std::string error;   // host's last_error
        std::vector<int> failing_gets;
        int conceal;
        std::vector<int> enabled_after; // per feature
        const char* status;
    } cases[] = {
        {"all succeed, concealment off switches the concealable one on", -1, "", {}, 0, {1, 1, 1, 1, 1},
         "All mod features enabled. Changes apply on PLAY."},
        {"concealment on skips the concealable one", -1, "", {}, 1, {1, 1, 1, 0, 1},
         "All mod features enabled. Changes apply on PLAY."},
        {"third change fails: first two switched back", 2, "disk is read-only", {}, 0, {0, 1, 0, 0, 0},
         "disk is read-only"},
        {"failure without a host text", 2, "", {}, 0, {0, 1, 0, 0, 0}, "The mod operation failed."},
        {"a snapshot failure changes nothing", -1, "", {3}, 0, {0, 1, 0, 0, 0}, "The mod operation failed."},
    };
    for (const Case& c : cases) {
        FakeModHost host;
        five_features(host);
        host.refuse_switch_call = c.refuse_call;
        host.error_text = c.error;
        host.failing_features = c.failing_gets;
        QuarnLauncherCModCallbacks table = host.table();
        table.conceal_features = static_cast<uint32_t>(c.conceal);
        auto m = blank_model(&table);
        set_all_mod_features(m.get(), true);
        std::vector<int> enabled;
        for (const auto& f : host.features) enabled.push_back(f.enabled);
        EXPECT_EQ(enabled, c.enabled_after) << c.what;
        EXPECT_STREQ(m->status_text, c.status) << c.what;
        if (c.refuse_call == 2) {
            // Undo runs from the most recent change back to the first; the rest are never touched.
            EXPECT_EQ(host.calls, (std::vector<std::string>{"feature_enabled vis/bloom 1", "feature_enabled vis/crt 1",
                                                            "feature_enabled cam/hidden 1 refused",
                                                            "feature_enabled vis/crt 0", "feature_enabled vis/bloom 0"}))
                << c.what;
        }
    }
    FakeModHost empty;
    QuarnLauncherCModCallbacks table = empty.table();
    auto m = blank_model(&table);
    set_all_mod_features(m.get(), false);
    EXPECT_STREQ(m->status_text, "All mod features disabled. Changes apply on PLAY.");
    set_all_mod_features(nullptr, true);
}

// ---------------------------------------------------------------------------------------------------------
// Walks through the pages.

std::unique_ptr<LauncherModel> dashboard_model() {
    QuarnLauncherCConfig config{};
    config.players = 1;
    config.title = "Vorbak Kelmar";
    config.system_name = "TOVA";
    QuarnLauncherCSettings settings{};
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), &settings, &config, nullptr, test::empty_sidecar_folder());
    return model;
}

QuarnLauncherCModOption option(const char* id, const char* label, int kind, const char* value) {
    QuarnLauncherCModOption o{};
    put_text(o.id, id);
    put_text(o.label, label);
    put_text(o.value, value);
    o.kind = kind;
    return o;
}

void walk_features(LauncherPlatform* platform, const std::string& shots) {
    FakeModHost host;
    five_features(host);
    QuarnLauncherCModFeature& crt = host.features[2];
    crt.option_count = 4;
    crt.stability = 1;
    crt.has_warning = 1;
    put_text(crt.status, "Needs the shader folder");
    put_text(crt.author, "Ana and Bo");
    crt.author_link_count = 1;
    put_text(crt.author_links[0].label, "Bo");
    put_text(crt.author_links[0].url, "https://example.invalid/bo");
    put_text(crt.description, "Draws a shadow mask over the picture.");
    host.features[1].camera_controls = 1;
    QuarnLauncherCModOption strength = option("strength", "Strength", kModOptionInteger, "15");
    strength.max = 100;
    strength.step = 5;
    QuarnLauncherCModOption locked = option("locked", "Locked switch", kModOptionSwitch, "false");
    locked.read_only = 1;
    QuarnLauncherCModOption mask = option("mask", "Mask", kModOptionChoice, "slot");
    mask.choice_count = 2;
    put_text(mask.group, "Look");
    host.feature_options = {option("scanlines", "Scanlines", kModOptionSwitch, "True"), strength, locked, mask};
    QuarnLauncherCModChoice slot{}, grille{};
    put_text(slot.value, "slot");
    put_text(slot.label, "Slot mask");
    put_text(grille.value, "grille");
    host.choices = {slot, grille};
    QuarnLauncherCModResource folder{}, file{};
    put_text(folder.id, "shader_dir");
    put_text(folder.label, "Shader folder");
    put_text(folder.kind, "folder");
    put_text(folder.path, "/home/player/shaders");
    folder.verified = 1;
    put_text(file.id, "mask_png");
    put_text(file.label, "Mask picture");
    put_text(file.filters, "*.png,,*.bmp");
    file.required = 1;
    host.resources = {folder, file};
    QuarnLauncherCModDiagnostic finding{};
    finding.severity = 2;
    put_text(finding.message, "Mask picture is missing");
    put_text(finding.resource, "mask_png");
    put_text(finding.related_b, "shader_dir");
    host.findings = {finding};
    QuarnLauncherCModDiagnostic broken{};
    put_text(broken.message, "manifest: unknown key 'sise'");
    put_text(broken.resource, "/mods/broken.derode");
    host.load_failures = {broken};
    QuarnLauncherCModCallbacks table = host.table();

    auto model = dashboard_model();
    LauncherModel& m = *model;
    UiFrameDriver ui(model.get(), platform, shots);
    ui.frames(2);
    EXPECT_EQ(id_in(window_named("##launcher"), {"Mods"}) != 0, true);
    m.mods = &table;
    ui.frames(2);
    ui.frame("1_dashboard_with_mods");
    ui.press(id_in(window_named("##launcher"), {"Mods"}));
    ASSERT_EQ(m.view, kViewMods);
    ui.frames(2);

    // The list's checkbox switches one feature.
    ImGuiWindow* list = window_named("##mod_feature_list");
    ASSERT_NE(list, nullptr);
    ui.press(id_in(list, {"##general", "vis", "crt", "##enabled"}));
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back(), "feature_enabled vis/crt 1");

    // The detail pane of the CRT feature: options, files.
    m.mod_feature_selected = 2;
    ui.frames(2);
    ui.frame("2_features_detail");
    auto call_after = [&host](size_t count) { return [&host, count] { return host.calls.size() > count; }; };
    const char* detail = "##mod_feature_detail";
    ASSERT_TRUE(ui.press_in(detail, {"scanlines", "Scanlines"}, call_after(host.calls.size())));
    EXPECT_EQ(host.calls.back(), "feature_option vis/crt scanlines=true") << "\"True\" shows unticked";
    ASSERT_TRUE(ui.press_in(detail, {"strength", "##integer", "+"}, call_after(host.calls.size())));
    EXPECT_EQ(host.calls.back(), "feature_option vis/crt strength=20");
    EXPECT_FALSE(ui.press_in(detail, {"locked", "Locked switch"}, call_after(host.calls.size())))
        << "a read-only option never commits";
    // The choice combo lists the choices; one without a label shows its value and stores it when picked.
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ASSERT_TRUE(ui.press_in(detail, {"mask", "##choice"}, [&g] { return !g.OpenPopupStack.empty(); }));
    ImGuiWindow* combo = g.OpenPopupStack.back().Window;
    ASSERT_NE(combo, nullptr);
    const int second = 1;
    ui.press(ImHashStr("grille", 0, ImHashData(&second, sizeof second, combo->ID)));
    EXPECT_EQ(host.calls.back(), "feature_option vis/crt mask=grille");
    ASSERT_TRUE(ui.press_in(detail, {"shader_dir", "Clear selection"}, call_after(host.calls.size())));
    EXPECT_EQ(host.calls.back(), "resource vis/crt shader_dir=");
    EXPECT_STREQ(m.status_text, "Shader folder selection cleared. Changes apply on PLAY.");
    const size_t before_required = host.calls.size();
    EXPECT_FALSE(ui.press_in(detail, {"mask_png", "Clear selection"}, call_after(before_required)))
        << "a required file has no Clear selection";

    // The required file goes through the picker; its completion stores the path.
    if (!launcher_native_file_picker_available()) {
        ASSERT_TRUE(ui.press_in(detail, {"mask_png", "Select file"}, [] { return builtin_picker_open(); }));
        EXPECT_TRUE(builtin_picker_matches("/x/mask.PNG"));
        EXPECT_TRUE(builtin_picker_matches("/x/mask.bmp"));
        EXPECT_FALSE(builtin_picker_matches("/x/mask.jpg"));
        builtin_picker_finish("/x/mask.png");
        EXPECT_EQ(host.calls.back(), "resource vis/crt mask_png=/x/mask.png");
        EXPECT_STREQ(m.status_text, "Mask picture verified. Changes apply on PLAY.");
    }
    ImGui::SetScrollY(window_named(detail), 0);

    // Enable all through the button.
    ui.press(id_in(window_named("##launcher/body_"), {"Enable all"}));
    EXPECT_STREQ(m.status_text, "All mod features enabled. Changes apply on PLAY.");
    for (const auto& f : host.features) EXPECT_EQ(f.enabled, 1) << f.feature_id;
    ui.frames(2);
    ui.frame("3_all_enabled");

    // Installed packages sub-page.
    ui.press(id_in(window_named("##launcher/body_"), {"Installed packages"}));
    EXPECT_EQ(m.mods_show_packages, 1);
    ui.frames(2);
    ui.frame("4_packages_in_feature_mode");
}

void walk_packages(LauncherPlatform* platform, const std::string& shots) {
    FakeModHost host;
    host.packages = {make_package("p0", "Zero"), make_package("p1", "One"), make_package("p2", "Two"),
                     make_package("p3", "Three", "3.1")};
    for (auto& p : host.packages) p.removable = 1;
    host.packages[1].enabled = 1;
    host.packages[2].has_warning = 1;
    put_text(host.packages[2].warning, "Made for an older release");
    host.packages[3].option_count = 1;
    put_text(host.packages[3].description, "Adds a speed-run timer.");
    put_text(host.packages[3].license, "MIT");
    put_text(host.packages[3].source_url, "https://example.invalid/three");
    QuarnLauncherCModVersion v1{}, v2{};
    put_text(v1.version, "3.0");
    put_text(v2.version, "3.1");
    v2.current = 1;
    host.versions = {v1, v2};
    host.package_options = {option("timer", "Show timer", kModOptionSwitch, "false")};
    QuarnLauncherCModCallbacks table = host.table();
    table.feature_count = nullptr; // no feature support: the packages page is the whole Mods page
    auto model = dashboard_model();
    LauncherModel& m = *model;
    m.mods = &table;
    m.view = kViewMods;
    m.mod_package_selected = 3;
    UiFrameDriver ui(model.get(), platform, shots);
    ui.frames(2);
    EXPECT_EQ(m.mods_show_packages, 1);
    ui.frame("5_packages");
    ImGuiWindow* detail = window_named("##mod_detail");
    ASSERT_NE(detail, nullptr);
    ui.press(id_in(detail, {"Enabled"}));
    EXPECT_EQ(host.calls.back(), "package_enabled p3 1");
    ui.press(id_in(detail, {"timer", "Show timer"}));
    EXPECT_EQ(host.calls.back(), "package_option p3 timer=true");

    // A search that matches nothing keeps the detail pane's package.
    launcher_copy_text(m.mod_search, "no such package");
    ui.frames(2);
    EXPECT_EQ(m.mod_package_selected, 3);
    m.mod_search[0] = '\0';

    // Remove the package at index 3 through its confirmation: index 2 is selected next.
    ui.press(id_in(detail, {"Remove"}));
    ui.frame("6_remove_prompt");
    ImGuiWindow* prompt = window_named("Remove mod package?");
    ASSERT_NE(prompt, nullptr);
    ui.press(prompt->GetID("Remove"));
    EXPECT_EQ(host.calls.back(), "remove p3 3.1");
    EXPECT_EQ(m.mod_package_selected, 2);
    host.packages.pop_back();
    ui.frames(2);

    // A refused removal of index 0 reports the host's text and keeps the selection.
    host.refuse_all_sets = 1;
    host.error_text = "package is in use";
    m.mod_package_selected = 0;
    ui.frames(2);
    ui.press(id_in(window_named("##mod_detail"), {"Remove"}));
    ui.press(window_named("Remove mod package?")->GetID("Remove"));
    EXPECT_EQ(m.mod_package_selected, 0);
    EXPECT_STREQ(m.status_text, "package is in use");
    ui.frames(2);
    ui.frame("7_refused_removal");
}

TEST(ModPages, features_page_walk_in_headless_frames) {
    walk_features(nullptr, "");
}

TEST(ModPages, packages_page_walk_in_headless_frames) {
    walk_packages(nullptr, "");
}

void walk_rom_patch(LauncherPlatform* platform, const std::string& shots) {
    auto model = dashboard_model();
    LauncherModel& m = *model;
    m.rom_patch_offered = 1;
    m.view = kViewMods;
    UiFrameDriver ui(model.get(), platform, shots);
    ui.frames(2);
    const char* block = "##rom_patch";
    ASSERT_NE(window_named(block), nullptr) << "the block shows without a mod host";
    ui.press(id_in(window_named(block), {"Enable ROM patch"}));
    EXPECT_EQ(m.settings.rom_patch_enabled, 0);
    EXPECT_STREQ(m.patch_status, "Select a patch file first.");
    if (!launcher_native_file_picker_available()) {
        ui.press(id_in(window_named(block), {"Browse..."}));
        ASSERT_TRUE(builtin_picker_open());
        EXPECT_TRUE(builtin_picker_matches("/p/fix.IPS32"));
        EXPECT_FALSE(builtin_picker_matches("/p/fix.zip"));
        builtin_picker_finish("/p/fix.bps");
        EXPECT_STREQ(m.settings.rom_patch_path, "/p/fix.bps");
        EXPECT_EQ(m.settings.rom_patch_enabled, 1);
        ui.frames(2);
        ui.frame("8_rom_patch");
        ui.press(id_in(window_named(block), {"Clear"}));
        EXPECT_STREQ(m.settings.rom_patch_path, "");
        EXPECT_EQ(m.settings.rom_patch_enabled, 0);
    }
    m.rom_patch_offered = 0;
    ui.frames(2);
    EXPECT_EQ(window_named(block), nullptr);
}

TEST(ModPages, rom_patch_block_in_headless_frames) {
    walk_rom_patch(nullptr, "");
}

TEST(ModPages, walks_in_a_window_with_screenshots) {
    test::ScreenshotWindow window("Mod pages", kWidth, kHeight, "TOVAQUARN_MOD_SHOTS", "tovaquarn_mod_shots_", false);
    if (!window.skip_reason().empty()) GTEST_SKIP() << window.skip_reason();
    walk_features(window.platform(), window.shots());
    walk_packages(window.platform(), window.shots());
    walk_rom_patch(window.platform(), window.shots());
    window.expect_shots({"1_dashboard_with_mods", "2_features_detail", "5_packages", "6_remove_prompt"});
}

} // namespace
} // namespace tovaquarn
