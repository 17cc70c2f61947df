// The mod listing rules and the failure-message rule against a fake mod host.
#include "launcher/launcher_mods.h"

#include "launcher/fake_mod_host.h"
#include "launcher/launcher_model.h"

#include <gtest/gtest.h>

#include <memory>

namespace tovaquarn {
namespace {

using testing_support::FakeModHost;
using testing_support::make_feature;

TEST(ModListing, feature_rules_by_concealment_and_state) {
    FakeModHost host;
    QuarnLauncherCModCallbacks off = host.table();
    QuarnLauncherCModCallbacks on = host.table();
    on.conceal_features = 1;
    struct Case {
        const QuarnLauncherCModCallbacks* mods;
        int concealable, enabled;
        int concealed, listed;
    } cases[] = {
        {nullptr, 0, 0, 0, 1}, {nullptr, 1, 0, 0, 0}, {nullptr, 1, 1, 0, 1},
        {&off, 0, 0, 0, 1},    {&off, 1, 0, 0, 0},    {&off, 1, 1, 0, 1},
        {&on, 0, 0, 0, 1},     {&on, 0, 1, 0, 1},     {&on, 1, 0, 1, 0},  {&on, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        const QuarnLauncherCModFeature f = make_feature("p", "f", "F", "", c.enabled, c.concealable);
        const char* which = c.mods == nullptr ? "null" : c.mods == &on ? "on" : "off";
        EXPECT_EQ(launcher_mod_feature_concealed(c.mods, &f), c.concealed) << which << c.concealable << c.enabled;
        EXPECT_EQ(launcher_mod_feature_listed(c.mods, &f), c.listed) << which << c.concealable << c.enabled;
    }
    EXPECT_EQ(launcher_mod_feature_concealed(&on, nullptr), 0);
    EXPECT_EQ(launcher_mod_feature_listed(&on, nullptr), 0);
}

TEST(ModListing, packages_hide_only_when_every_feature_is_concealed) {
    FakeModHost host;
    host.features = {make_feature("hidden", "a", "A", "", 1, 1),     make_feature("hidden", "b", "B", "", 0, 1),
                     make_feature("mixed", "c", "C", "", 0, 1),      make_feature("mixed", "d", "D", "", 0, 0),
                     make_feature("failing", "e", "E", "", 0, 1)};
    host.failing_features = {4};
    QuarnLauncherCModCallbacks t = host.table();
    struct Case {
        const char* id;
        int off, on;
    } cases[] = {{"hidden", 1, 0}, {"mixed", 1, 1}, {"no_features", 1, 1}, {"failing", 1, 1}, {nullptr, 1, 1}};
    for (const Case& c : cases) {
        t.conceal_features = 0;
        EXPECT_EQ(launcher_mod_package_listed(&t, c.id), c.off) << (c.id ? c.id : "null");
        t.conceal_features = 1;
        EXPECT_EQ(launcher_mod_package_listed(&t, c.id), c.on) << (c.id ? c.id : "null");
    }
    EXPECT_EQ(launcher_mod_package_listed(nullptr, "hidden"), 1);
    QuarnLauncherCModCallbacks no_query = t;
    no_query.get_feature = nullptr;
    EXPECT_EQ(launcher_mod_package_listed(&no_query, "hidden"), 1);
    // The rule reads the host's features only; it changes nothing.
    EXPECT_TRUE(host.calls.empty());
}

TEST(ModListing, listed_feature_count) {
    FakeModHost host;
    host.features = {make_feature("p", "a", "A", "", 0, 0), make_feature("p", "b", "B", "", 1, 1),
                     make_feature("p", "c", "C", "", 0, 1), make_feature("p", "d", "D", "", 1, 0)};
    QuarnLauncherCModCallbacks t = host.table();
    EXPECT_EQ(launcher_mod_listed_feature_count(&t), 3);
    t.conceal_features = 1;
    EXPECT_EQ(launcher_mod_listed_feature_count(&t), 2);
    host.failing_features = {0};
    EXPECT_EQ(launcher_mod_listed_feature_count(&t), 1);
    t.get_feature = nullptr;
    EXPECT_EQ(launcher_mod_listed_feature_count(&t), 0) << "feature_count without get_feature";
    EXPECT_EQ(launcher_mod_listed_feature_count(nullptr), 0);
    host.features.clear();
    t = host.table();
    EXPECT_EQ(launcher_mod_listed_feature_count(&t), 0);
}

TEST(ModListing, failure_message_rule_and_table_defaults) {
    FakeModHost host;
    QuarnLauncherCModCallbacks t = host.table();
    auto model = std::make_unique<LauncherModel>();
    *model = LauncherModel{};
    struct Case {
        bool table;
        bool has_last_error;
        const char* error;
        const char* expected;
    } cases[] = {{true, true, "disk full", "disk full"},
                 {true, true, "", "The mod operation failed."},
                 {true, false, "ignored", "The mod operation failed."},
                 {false, true, "ignored", "The mod operation failed."}};
    for (const Case& c : cases) {
        host.error_text = c.error;
        t = host.table();
        if (!c.has_last_error) t.last_error = nullptr;
        model->mods = c.table ? &t : nullptr;
        launcher_mod_report_failure(model.get());
        EXPECT_STREQ(model->status_text, c.expected);
    }
    host.error_text = std::string(400, 'e');
    t = host.table();
    model->mods = &t;
    launcher_mod_report_failure(model.get());
    EXPECT_EQ(std::string(model->status_text), std::string(255, 'e'));

    EXPECT_STREQ(launcher_mod_package_extension(nullptr), ".derode");
    EXPECT_STREQ(launcher_mod_package_extension(&t), ".derode");
    t.package_extension = "";
    EXPECT_STREQ(launcher_mod_package_extension(&t), ".derode");
    t.package_extension = ".zip";
    EXPECT_STREQ(launcher_mod_package_extension(&t), ".zip");
    EXPECT_STREQ(launcher_mod_package_filter_label(&t), kModPackageFilterLabel);
    t.package_filter_label = "Packs";
    EXPECT_STREQ(launcher_mod_package_filter_label(&t), "Packs");

    EXPECT_TRUE(launcher_mod_supports_features(&t));
    for (auto slot : {&QuarnLauncherCModCallbacks::get_feature_option}) {
        QuarnLauncherCModCallbacks missing = t;
        missing.*slot = nullptr;
        EXPECT_FALSE(launcher_mod_supports_features(&missing));
    }
    QuarnLauncherCModCallbacks missing = t;
    missing.set_feature_option = nullptr;
    EXPECT_FALSE(launcher_mod_supports_features(&missing));
    missing = t;
    missing.feature_count = nullptr;
    EXPECT_FALSE(launcher_mod_supports_features(&missing));
    EXPECT_FALSE(launcher_mod_supports_features(nullptr));
}

} // namespace
} // namespace tovaquarn
