// Gamepad matching: pads and stored profiles assigned to gamepad players, instance ids and names kept
// current, profiles saved before a launch, and the controller label, against a fake profile store.
#include "launcher/launcher_pad_match.h"

#include "launcher/launcher_model_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

// A profile store in memory, reached through the plain-function table.
struct FakeProfile {
    std::string guid, name;
    bool custom = false;
    int deadzone = 15;
};
std::vector<FakeProfile> g_profiles;
std::vector<std::string> g_writes;

FakeProfile* find(const char* guid) {
    for (FakeProfile& p : g_profiles)
        if (p.guid == guid) return &p;
    return nullptr;
}

const PadProfileStore kFakeStore = {
    [] { return static_cast<int>(g_profiles.size()); },
    [](int i, char* guid, size_t gs, char* name, size_t ns) {
        if (i < 0 || i >= static_cast<int>(g_profiles.size())) return 0;
        std::snprintf(guid, gs, "%s", g_profiles[i].guid.c_str());
        std::snprintf(name, ns, "%s", g_profiles[i].name.c_str());
        return 1;
    },
    [](const char* guid) { return find(guid) != nullptr && find(guid)->custom ? 1 : 0; },
    [](const char* guid, char* out, size_t size) { std::snprintf(out, size, "%s", find(guid) ? find(guid)->name.c_str() : ""); },
    [](const char* guid, const char* name, int) { g_writes.push_back(std::string("remember ") + guid + " " + name); },
    [](const char* guid, const char* name, int custom, int deadzone) {
        g_writes.push_back(std::string("save ") + guid + " " + name + " " + std::to_string(custom) + " " +
                           std::to_string(deadzone));
    },
};

LauncherGamepadInfo pad(int id, const char* name, const char* guid) {
    LauncherGamepadInfo p{};
    p.instance_id = id;
    std::snprintf(p.name, sizeof p.name, "%s", name);
    std::snprintf(p.guid, sizeof p.guid, "%s", guid);
    return p;
}

std::unique_ptr<LauncherModel> model_with_gamepad_players(int players, std::initializer_list<int> gamepad_players) {
    auto model = std::make_unique<LauncherModel>();
    model->profile = &kSystemProfileSkesto;
    model->player_count = players;
    for (int p : gamepad_players) model->settings.player_source[p] = kSourceGamepad;
    g_profiles.clear();
    g_writes.clear();
    return model;
}

TEST(PadMatch, controller_label_by_guid_length) {
    char out[64];
    launcher_pad_controller_label("", out, sizeof out);
    EXPECT_STREQ(out, "Controller");
    launcher_pad_controller_label(nullptr, out, sizeof out);
    EXPECT_STREQ(out, "Controller");
    launcher_pad_controller_label("abcde", out, sizeof out);
    EXPECT_STREQ(out, "Controller abcde");
    const std::string guid32 = "0300000012345678abcdef0123456789";
    launcher_pad_controller_label(guid32.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), "Controller \xE2\x80\xA6" + guid32.substr(24));
    launcher_pad_controller_label("abcdefgh", out, sizeof out);
    EXPECT_EQ(std::string(out), "Controller \xE2\x80\xA6" "abcdefgh");
}

TEST(PadMatch, two_gamepad_players_and_one_pad_share_it) {
    auto model = model_with_gamepad_players(2, {0, 1});
    const LauncherGamepadInfo pads[] = {pad(4, "Arcade Stick", "guid-a")};
    launcher_pads_sync(model.get(), pads, 1, &kFakeStore);
    EXPECT_STREQ(model->settings.pad_guid[0], "guid-a");
    EXPECT_STREQ(model->settings.pad_guid[1], "guid-a");
    EXPECT_EQ(model->pad_instance[1], 4);
    EXPECT_STREQ(model->pad_name[1], "Arcade Stick");
}

TEST(PadMatch, free_pads_go_in_list_order_and_invisible_players_are_left_alone) {
    auto model = model_with_gamepad_players(2, {0, 1, 5});
    std::snprintf(model->settings.pad_guid[5], 40, "%s", "guid-a"); // an invisible player still holds guid-a
    const LauncherGamepadInfo pads[] = {pad(1, "A", "guid-a"), pad(2, "Nameless", ""), pad(3, "B", "guid-b"),
                                        pad(6, "C", "guid-c")};
    launcher_pads_sync(model.get(), pads, 4, nullptr);
    EXPECT_STREQ(model->settings.pad_guid[0], "guid-b");
    EXPECT_STREQ(model->settings.pad_guid[1], "guid-c");
    EXPECT_EQ(model->settings.pad_instance_plus1[1], 7);
    EXPECT_EQ(model->pad_instance[5], 0) << "player 6 is not visible";
}

TEST(PadMatch, without_pads_the_stored_profiles_are_taken_in_order_with_instance_zero) {
    auto model = model_with_gamepad_players(2, {0, 1});
    g_profiles = {{"guid-s1", "Stick One"}, {"guid-s2", "Gamepad"}};
    launcher_pads_sync(model.get(), nullptr, 0, &kFakeStore);
    EXPECT_STREQ(model->settings.pad_guid[0], "guid-s1");
    EXPECT_STREQ(model->pad_name[0], "Stick One");
    EXPECT_STREQ(model->settings.pad_guid[1], "guid-s2");
    EXPECT_STREQ(model->pad_name[1], "Controller guid-s2") << "placeholder name replaced by the label";
    EXPECT_EQ(model->pad_instance[0], 0);
    EXPECT_EQ(model->pad_instance[1], 0);
    EXPECT_TRUE(g_writes.empty());

    auto other = model_with_gamepad_players(1, {0});
    launcher_pads_sync(other.get(), nullptr, 0, nullptr);
    EXPECT_STREQ(other->settings.pad_guid[0], "") << "no pad and no store: stays without GUID";
}

TEST(PadMatch, pad_names_follow_the_device_unless_the_user_named_the_profile) {
    auto model = model_with_gamepad_players(1, {0});
    launcher_model_set_source(model.get(), 0, kSourceGamepad, 9, "Old", "guid-a");
    const LauncherGamepadInfo placeholder[] = {pad(2, "Gamepad", "guid-a")};
    launcher_pads_sync(model.get(), placeholder, 1, &kFakeStore);
    EXPECT_STREQ(model->pad_name[0], "Old") << "a pad named Gamepad never overwrites";
    EXPECT_EQ(model->pad_instance[0], 2);
    EXPECT_TRUE(g_writes.empty());

    const LauncherGamepadInfo named[] = {pad(3, "Fight Pad", "guid-a")};
    launcher_pads_sync(model.get(), named, 1, &kFakeStore);
    EXPECT_STREQ(model->pad_name[0], "Fight Pad");
    ASSERT_EQ(g_writes.size(), 1u);
    EXPECT_EQ(g_writes[0], "remember guid-a Fight Pad");
    launcher_pads_sync(model.get(), named, 1, &kFakeStore);
    EXPECT_EQ(g_writes.size(), 1u) << "unchanged name is not remembered again";

    g_profiles = {{"guid-a", "My Pad", true}};
    launcher_pads_sync(model.get(), named, 1, &kFakeStore);
    EXPECT_STREQ(model->pad_name[0], "My Pad");

    launcher_pads_sync(model.get(), nullptr, 0, &kFakeStore); // unplugged: keeps GUID, instance 0
    EXPECT_STREQ(model->settings.pad_guid[0], "guid-a");
    EXPECT_EQ(model->pad_instance[0], 0);
    EXPECT_EQ(model->settings.pad_instance_plus1[0], 0);
    EXPECT_STREQ(model->pad_name[0], "My Pad");
}

TEST(PadMatch, unplugged_pad_without_a_usable_name_shows_the_label) {
    auto model = model_with_gamepad_players(1, {0});
    launcher_model_set_source(model.get(), 0, kSourceGamepad, 1, nullptr, "0300000012345678abcdef0123456789");
    launcher_pads_sync(model.get(), nullptr, 0, nullptr);
    EXPECT_EQ(std::string(model->pad_name[0]), "Controller \xE2\x80\xA6" "23456789");
}

TEST(PadMatch, launch_preparation_assigns_and_saves_every_gamepad_player) {
    auto model = model_with_gamepad_players(1, {0, 2, 3});
    model->settings.deadzone[2] = 140;
    g_profiles = {{"guid-b", "Chosen", true}};
    const LauncherGamepadInfo pads[] = {pad(1, "A", "guid-a"), pad(2, "B", "guid-b")};
    launcher_pads_prepare_launch(model.get(), pads, 2, &kFakeStore);
    EXPECT_STREQ(model->settings.pad_guid[0], "guid-a") << "player 1 takes the first pad";
    EXPECT_STREQ(model->settings.pad_guid[2], "guid-b") << "first pad not held by players before it";
    EXPECT_STREQ(model->settings.pad_guid[3], "guid-a") << "all held: the first pad";
    const std::vector<std::string> expected = {"save guid-a A 0 0", "save guid-b Chosen 1 100", "save guid-a A 0 0"};
    EXPECT_EQ(g_writes, expected);
}

TEST(PadMatch, hydrate_fills_only_missing_names_and_tova_sync_uses_no_store) {
    auto model = model_with_gamepad_players(1, {0, 1});
    launcher_model_set_source(model.get(), 0, kSourceGamepad, 1, "Gamepad", "guid-a");
    launcher_model_set_source(model.get(), 1, kSourceGamepad, 2, "Kept", "guid-b");
    g_profiles = {{"guid-a", "Stored A"}};
    launcher_pads_hydrate_names(model.get(), &kFakeStore);
    EXPECT_STREQ(model->pad_name[0], "Stored A");
    EXPECT_STREQ(model->pad_name[1], "Kept");

    auto tova = model_with_gamepad_players(1, {0});
    tova->profile = &kSystemProfileTova;
    const LauncherGamepadInfo pads[] = {pad(0, "Pad Zero", "guid-z")};
    launcher_binds_sync_pad_sources(tova.get(), pads, 1);
    EXPECT_STREQ(tova->settings.pad_guid[0], "guid-z");
    EXPECT_EQ(tova->settings.pad_instance_plus1[0], 1) << "instance 0 is a real pad";
    tova->profile = &kSystemProfileKesto;
    launcher_model_set_source(tova.get(), 0, kSourceGamepad, 0, nullptr, nullptr);
    launcher_binds_sync_pad_sources(tova.get(), pads, 1);
    EXPECT_STREQ(tova->settings.pad_guid[0], "") << "other consoles are not matched here";
}

} // namespace
} // namespace tovaquarn
