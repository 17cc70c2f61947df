// The profile table and the lookup by console name.
#include "launcher/launcher_profiles.h"

#include "launcher/launcher_text.h"

#include <array>
#include <cstring>

namespace tovaquarn {
namespace {

constexpr const char* kDiscNames[] = {"DISC CONSOLE"};
constexpr const char* kSkestoNames[] = {"SKESTO"};
constexpr const char* kDrovanNames[] = {"DROVAN"};
constexpr const char* kCart16Names[] = {"CART16 CONSOLE", "CART16"};
constexpr const char* kTovaNames[] = {"TOVA"};
constexpr const char* kKestoNames[] = {"KESTO", "HOLBRIN"};
constexpr const char* kLumbocNames[] = {"LUMBOC"};
constexpr const char* kLumboNames[] = {"LUMBO"};
constexpr const char* kDualoNames[] = {"DUALO"};
constexpr const char* kCart8Names[] = {"CART8 CONSOLE"};
constexpr const char* kVorlinNames[] = {"VORLIN"};

constexpr LauncherPadMode kCart16PadModes[] = {{0, "3-Button", 8}, {1, "6-Button", 12}};
constexpr const char* kTovaScreenKinds[] = {"Raw", "Unlit", "Frontlit", "Backlit", "Classic"};
constexpr const char* kLumboScreenKinds[] = {"Raw", "Green", "Grey", "Amber", "Blue", "Sepia", "Classic"};
constexpr const char* kKestoRendererLabels[] = {"Accelerated", "Software"};

template <size_t N>
constexpr int32_t count_of(const char* const (&)[N]) {
    return static_cast<int32_t>(N);
}

} // namespace

// Fields: id, name, match names, count, cap, forced, buttons, pad modes, count, paks follow players,
// memory-card reader, adjustable cells, screen kinds, count, renderer labels, disc media.
const LauncherSystemProfile kSystemProfileDisc = {"disc", "Disc console", kDiscNames, count_of(kDiscNames), 8, false, 24,
                                                  nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, true};
const LauncherSystemProfile kSystemProfileSkesto = {"skesto", "Skesto", kSkestoNames, count_of(kSkestoNames), 2, false,
                                                    12, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, false};
const LauncherSystemProfile kSystemProfileDrovan = {"drovan", "Drovan", kDrovanNames, count_of(kDrovanNames), 4, false,
                                                    18, nullptr, 0, 1, nullptr, 0, nullptr, 0, nullptr, false};
const LauncherSystemProfile kSystemProfileCart16 = {"cart16", "Cart16 console", kCart16Names, count_of(kCart16Names),
                                                    4, false, 12, kCart16PadModes, 2, 0, nullptr, 1, nullptr, 0,
                                                    nullptr, false};
const LauncherSystemProfile kSystemProfileTova = {"tova", "Tova", kTovaNames, count_of(kTovaNames), 1, true, 10,
                                                  nullptr, 0, 0, nullptr, 0, kTovaScreenKinds,
                                                  count_of(kTovaScreenKinds), nullptr, false};
const LauncherSystemProfile kSystemProfileKesto = {"kesto", "Kesto", kKestoNames, count_of(kKestoNames), 4, false, 8,
                                                   nullptr, 0, 0, nullptr, 0, nullptr, 0, kKestoRendererLabels,
                                                   false};
const LauncherSystemProfile kSystemProfileLumboc = {"lumboc", "Lumboc", kLumbocNames, count_of(kLumbocNames), 1, true,
                                                    8, nullptr, 0, 0, nullptr, 0, kLumboScreenKinds,
                                                    count_of(kLumboScreenKinds), nullptr, false};
const LauncherSystemProfile kSystemProfileLumbo = {"lumbo", "Lumbo", kLumboNames, count_of(kLumboNames), 1, true, 8,
                                                   nullptr, 0, 0, nullptr, 0, kLumboScreenKinds,
                                                   count_of(kLumboScreenKinds), nullptr, false};
const LauncherSystemProfile kSystemProfileDualo = {"dualo", "Dualo", kDualoNames, count_of(kDualoNames), 1, true, 12,
                                                   nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, false};
const LauncherSystemProfile kSystemProfileCart8 = {"cart8", "Cart8 console", kCart8Names, count_of(kCart8Names), 2,
                                                   false, 12, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, false};
const LauncherSystemProfile kSystemProfileVorlin = {"vorlin", "Vorlin", kVorlinNames, count_of(kVorlinNames), 2, false,
                                                    12, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, false};

bool launcher_profile_is(const LauncherSystemProfile* profile, const char* id) {
    return profile != nullptr && profile->id != nullptr && id != nullptr && std::strcmp(profile->id, id) == 0;
}

const LauncherSystemProfile* launcher_profile_for_name(const char* system_name) {
    if (system_name == nullptr || system_name[0] == '\0') return nullptr;
    static constexpr std::array<const LauncherSystemProfile*, 11> kOrder = {
        &kSystemProfileDisc,   &kSystemProfileSkesto, &kSystemProfileDrovan, &kSystemProfileCart16,
        &kSystemProfileTova,   &kSystemProfileKesto,  &kSystemProfileLumboc, &kSystemProfileLumbo,
        &kSystemProfileDualo,  &kSystemProfileCart8,  &kSystemProfileVorlin};
    for (const LauncherSystemProfile* profile : kOrder) {
        for (int32_t i = 0; i < profile->match_name_count; ++i) {
            if (launcher_text_equal_ci(system_name, profile->match_names[i])) return profile;
        }
    }
    return nullptr;
}

} // namespace tovaquarn
