// The controller pages' rules that do not need a window: the card grid, pad binding texts, the binding
// table's columns and dead-zone range, the disc console's duplicate-key rule and the hotkeys shown.
#include "launcher/screens/controller_config_view.h"
#include "launcher/screens/controller_panels.h"
#include "launcher/screens/hotkeys_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaquarn {
namespace {

TEST(ControllerPanels, card_grid_fits_cards_of_at_least_300_pixels) {
    struct Case {
        float available;
        int visible;
        int columns;
        float width;
    } cases[] = {
        {1000, 1, 1, 1000},                    // one player: one card, whatever the width
        {250, 3, 1, 250},                      // below 300: fit 0, one card per row at full width
        {500, 3, 1, 500},                      // fit 1
        {948, 5, 3, (948 - 2 * 16) / 3.0f},    // rows of 3 and 2
        {2000, 2, 2, (2000 - 16) / 2.0f},      // more room than players: as many columns as players
        {1000, 0, 1, 1000},                    // visible clamps to 1
    };
    for (const Case& c : cases) {
        const ControllerGrid grid = controller_grid(c.available, c.visible, 16);
        EXPECT_EQ(grid.columns, c.columns) << c.available << " " << c.visible;
        EXPECT_FLOAT_EQ(grid.card_width, c.width) << c.available << " " << c.visible;
    }
}

TEST(ControllerPanels, pad_binding_codes_as_text) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, "(unbound)"},      {-3, "(unbound)"},   {1, "a"},           {5, "select"},   {10, "l1"},
        {11, "r1"},            {8, "l3"},           {12, "dpup"},       {101, "leftx+"}, {100, "leftx-"},
        {111, "righttrigger+"}, {1000 + 3, "a + b"}, {1000, "(unbound)"}, {2536, "l1 + r1"},
    };
    for (const Case& c : cases) {
        char out[96];
        const int length = settings_pad_label(c.code, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.code;
        EXPECT_EQ(length, static_cast<int>(std::string(c.text).size())) << c.code;
    }
    char small[5];
    EXPECT_EQ(settings_pad_label(2536, small, sizeof small), 7);
    EXPECT_STREQ(small, "l1 +") << "cut to the capacity like formatted output";
    EXPECT_STREQ(settings_pad_button_label(-1), "button");
}

TEST(ControllerConfigView, deadzone_range_and_table_columns) {
    EXPECT_EQ(deadzone_slider_max(0), 50);
    EXPECT_EQ(deadzone_slider_max(50), 50);
    EXPECT_EQ(deadzone_slider_max(80), 100) << "a stored 80 widens the slider";
    const float column = 70 + 160 + 16; // one slot, short names
    EXPECT_EQ(binding_table_columns(100, column), 1);
    EXPECT_EQ(binding_table_columns(2 * column, column), 2);
    EXPECT_EQ(binding_table_columns(10 * column, column), 4);
    EXPECT_EQ(binding_table_columns(100, 0), 1);
}

TEST(ControllerConfigView, duplicate_keys_list_the_other_actions_holding_them) {
    const std::vector<std::string> names = {"Up", "Down", "Cross", "Circle"};
    const std::vector<std::string> primary = {"W", "S", "K", "K"};
    const std::vector<std::string> alternate = {"(unbound)", "", "W", "(unbound)"};
    struct Case {
        int button, slot;
        std::vector<std::string> others;
    } cases[] = {
        {2, 0, {"Circle"}},       // primary K on Cross: the other primary
        {3, 0, {"Cross"}},
        {0, 0, {"Cross"}},        // primary W: Cross's alternate
        {2, 1, {"Up"}},           // alternate W: every primary (also Cross's own would count) holding W
        {1, 0, {}},               // unique
        {3, 1, {}},               // unbound texts are never duplicates
        {1, 1, {}},               // empty text
        {9, 0, {}},               // no such button
    };
    for (const Case& c : cases)
        EXPECT_EQ(binding_duplicates(primary, alternate, names, c.button, c.slot), c.others)
            << c.button << "/" << c.slot;
    // A button holding the same key in both slots lists itself once, from the other slot.
    EXPECT_EQ(binding_duplicates({"Q"}, {"Q"}, {"Start"}, 0, 0), std::vector<std::string>{"Start"});
    EXPECT_TRUE(binding_text_bound("Q"));
    EXPECT_FALSE(binding_text_bound("(unbound)"));
    EXPECT_FALSE(binding_text_bound(nullptr));
}

TEST(HotkeysPanel, shown_hotkeys_and_columns) {
    LauncherModel model{};
    model.profile = &kSystemProfileTova;
    EXPECT_EQ(shown_hotkey_mask(&model), 0x3F5u);
    EXPECT_EQ(__builtin_popcount(shown_hotkey_mask(&model)), 8) << "Tova without a solar sensor lists eight";
    model.solar_sensor = 1;
    EXPECT_EQ(__builtin_popcount(shown_hotkey_mask(&model)), 11) << "with one, eleven";
    model.profile = nullptr;
    model.solar_sensor = 0;
    EXPECT_EQ(shown_hotkey_mask(&model), 0x7FFu);
    EXPECT_EQ(hotkey_columns(559), 1);
    EXPECT_EQ(hotkey_columns(560), 2);
    EXPECT_EQ(hotkey_columns(900), 3);
    EXPECT_EQ(hotkey_columns(5000), 3);
    EXPECT_EQ(hotkey_columns(0), 1);
}

TEST(HotkeysPanel, controller_column_of_shortcut_tables) {
    LauncherModel model{};
    EXPECT_TRUE(assist_pad_column_available(nullptr));
    EXPECT_TRUE(assist_pad_column_available(&model));
    model.profile = &kSystemProfileTova;
    EXPECT_TRUE(assist_pad_column_available(&model)) << "always there on Tova";
    model.profile = &kSystemProfileDisc;
    model.settings.player_source[0] = 1;
    EXPECT_FALSE(assist_pad_column_available(&model)) << "disc console, player 1 on the keyboard";
}

} // namespace
} // namespace tovaquarn
