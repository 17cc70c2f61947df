// Solar sensor settings of the launcher model: source, fixed level, full-sun irradiance, postal code, country.
#include "launcher/launcher_model_solar.h"

#include "launcher/launcher_text.h"

#include <algorithm>
#include <string>

namespace tovaquarn {
namespace {

bool solar_offered(const LauncherModel* model) {
    return model != nullptr && model->solar_sensor != 0;
}

// `text` without spaces and tabs at both ends (null: empty).
std::string trimmed(const char* text) {
    const std::string s = text != nullptr ? text : "";
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

} // namespace

void launcher_model_set_solar_source(LauncherModel* model, int source) {
    if (solar_offered(model)) model->settings.solar_source = source != 0 ? 1 : 0;
}

void launcher_model_set_solar_manual_step(LauncherModel* model, int step) {
    if (solar_offered(model)) model->settings.solar_manual_step = std::clamp(step, 0, 8);
}

void launcher_model_set_solar_full_sun(LauncherModel* model, int value) {
    if (solar_offered(model)) model->settings.solar_full_sun = std::clamp(value, 300, 1200);
}

void launcher_model_set_solar_zip(LauncherModel* model, const char* text) {
    if (solar_offered(model)) launcher_copy_text(model->settings.solar_zip, trimmed(text).c_str());
}

void launcher_model_set_solar_country(LauncherModel* model, const char* text) {
    if (solar_offered(model)) launcher_copy_text(model->settings.solar_country, trimmed(text).c_str());
}

} // namespace tovaquarn
