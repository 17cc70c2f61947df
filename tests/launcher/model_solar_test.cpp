// Solar sensor settings operations: clamps, trimming and cuts, and nothing changes without the sensor.
#include "launcher/launcher_model_solar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace tovaquarn {
namespace {

std::unique_ptr<LauncherModel> solar_model(bool offered) {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof(LauncherModel));
    m->solar_sensor = offered ? 1 : 0;
    return m;
}

TEST(LauncherModelSolar, numbers_are_clamped_and_any_non_zero_source_is_fixed) {
    struct Case {
        void (*set)(LauncherModel*, int);
        int32_t QuarnLauncherCSettings::*field;
        int value, expected;
    };
    const Case cases[] = {
        {launcher_model_set_solar_source, &QuarnLauncherCSettings::solar_source, 7, 1},
        {launcher_model_set_solar_source, &QuarnLauncherCSettings::solar_source, -1, 1},
        {launcher_model_set_solar_source, &QuarnLauncherCSettings::solar_source, 0, 0},
        {launcher_model_set_solar_manual_step, &QuarnLauncherCSettings::solar_manual_step, -3, 0},
        {launcher_model_set_solar_manual_step, &QuarnLauncherCSettings::solar_manual_step, 5, 5},
        {launcher_model_set_solar_manual_step, &QuarnLauncherCSettings::solar_manual_step, 9, 8},
        {launcher_model_set_solar_full_sun, &QuarnLauncherCSettings::solar_full_sun, 0, 300},
        {launcher_model_set_solar_full_sun, &QuarnLauncherCSettings::solar_full_sun, 750, 750},
        {launcher_model_set_solar_full_sun, &QuarnLauncherCSettings::solar_full_sun, 5000, 1200},
    };
    for (const Case& c : cases) {
        auto on = solar_model(true);
        on->settings.*c.field = 42;
        c.set(on.get(), c.value);
        EXPECT_EQ(on->settings.*c.field, c.expected) << c.value;
        auto off = solar_model(false);
        off->settings.*c.field = 42;
        c.set(off.get(), c.value);
        EXPECT_EQ(off->settings.*c.field, 42) << "not offered";
    }
    launcher_model_set_solar_source(nullptr, 1); // a null model is ignored
}

TEST(LauncherModelSolar, texts_are_trimmed_of_spaces_and_tabs_and_cut_to_their_fields) {
    struct Case {
        const char* input;
        const char* zip;
        const char* country;
    };
    const Case cases[] = {
        {"  12345  ", "12345", "12345"},
        {"\t SW1A 1AA \t", "SW1A 1AA", "SW1A 1A"},
        {"1234567890123456789", "123456789012345", "1234567"},
        {"   ", "", ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        auto m = solar_model(true);
        std::strcpy(m->settings.solar_zip, "old");
        launcher_model_set_solar_zip(m.get(), c.input);
        launcher_model_set_solar_country(m.get(), c.input);
        EXPECT_STREQ(m->settings.solar_zip, c.zip) << (c.input ? c.input : "null");
        EXPECT_STREQ(m->settings.solar_country, c.country) << (c.input ? c.input : "null");
    }
    auto off = solar_model(false);
    std::strcpy(off->settings.solar_zip, "kept");
    launcher_model_set_solar_zip(off.get(), "999");
    launcher_model_set_solar_country(off.get(), "de");
    EXPECT_STREQ(off->settings.solar_zip, "kept");
    EXPECT_STREQ(off->settings.solar_country, "");
}

} // namespace
} // namespace tovaquarn
