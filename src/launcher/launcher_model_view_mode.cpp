// View modes and aspect choices: configured choices, the 16:9/21:9 mask or the fixed widescreen toggle,
// with the adaptive (window-following) view after them when it is offered.
#include "launcher/launcher_model_display.h"

#include "launcher/launcher_text.h"

#include <algorithm>

namespace tovaquarn {
namespace {

constexpr const char* kAspectNames[] = {"4:3 (Native)", "16:9 (Widescreen)", "21:9 (Ultrawide)"};

bool has_choices(const LauncherModel* model) {
    return model->aspect_labels != nullptr && model->aspect_label_count >= 1;
}

bool adaptive_on(const LauncherModel* model) {
    return model->adaptive_view_offered && model->settings.adaptive_view != 0;
}

// Ends a cycle: the adaptive view when it is offered (index kept), else back to the first choice.
void wrap_to_adaptive_or_first(LauncherModel* model) {
    if (model->adaptive_view_offered) {
        model->settings.adaptive_view = 1;
    } else {
        model->settings.aspect_index = 0;
    }
}

void cycle_configured(LauncherModel* model) {
    QuarnLauncherCSettings& s = model->settings;
    if (adaptive_on(model)) {
        s.adaptive_view = 0;
        s.aspect_index = 0;
        return;
    }
    const int next = s.aspect_index < 0 ? model->aspect_label_count : s.aspect_index + 1;
    if (next < model->aspect_label_count) {
        s.aspect_index = next;
    } else if (model->adaptive_view_offered) {
        s.adaptive_view = 1;
    } else {
        s.aspect_index = 0;
    }
}

void cycle_masked(LauncherModel* model) {
    QuarnLauncherCSettings& s = model->settings;
    if (adaptive_on(model)) {
        s.adaptive_view = 0;
        s.aspect_index = 0;
        return;
    }
    for (int next = std::max(s.aspect_index, -1) + 1; next <= 2; ++next) {
        if (launcher_model_aspect_offered(model, next)) {
            s.aspect_index = next;
            return;
        }
    }
    wrap_to_adaptive_or_first(model);
}

void cycle_fixed_widescreen(LauncherModel* model) {
    QuarnLauncherCSettings& s = model->settings;
    if (s.adaptive_view != 0 && !model->adaptive_view_offered) {
        s.widescreen = s.widescreen != 0 ? 0 : 1;
        return;
    }
    if (s.adaptive_view != 0) { // Adaptive -> Native
        s.adaptive_view = 0;
        s.widescreen = 0;
    } else if (s.widescreen == 0 && model->widescreen_offered) { // Native -> 16:9 fixed
        s.widescreen = 1;
    } else if (model->adaptive_view_offered) { // 16:9 fixed (or Native without it) -> Adaptive
        s.widescreen = 0;
        s.adaptive_view = 1;
    } else {
        s.widescreen = 0;
    }
}

} // namespace

void launcher_model_cycle_view_mode(LauncherModel* model) {
    if (model == nullptr) return;
    if (has_choices(model)) {
        cycle_configured(model);
    } else if (model->aspect_mask != 0) {
        cycle_masked(model);
    } else {
        cycle_fixed_widescreen(model);
    }
}

const char* launcher_model_view_mode_label(const LauncherModel* model) {
    if (model == nullptr) return "Native";
    if (adaptive_on(model)) return "Adaptive";
    if (has_choices(model)) return launcher_model_aspect_label(model);
    if (model->aspect_mask == 0) return model->settings.widescreen != 0 ? "16:9 fixed" : "Native";
    return kAspectNames[std::clamp(model->settings.aspect_index, 0, 2)];
}

bool launcher_model_aspect_offered(const LauncherModel* model, int i) {
    if (model == nullptr) return i == 0;
    switch (i) {
    case 0: return true;
    case 1: return (model->aspect_mask & 2) != 0;
    case 2: return (model->aspect_mask & 4) != 0;
    default: return false;
    }
}

void launcher_model_cycle_aspect(LauncherModel* model) {
    if (model == nullptr) return;
    QuarnLauncherCSettings& s = model->settings;
    if (adaptive_on(model) && s.fullscreen != 0) return; // the adaptive view owns the aspect
    if (has_choices(model)) {
        s.aspect_index = s.aspect_index < 0 ? 1 % model->aspect_label_count
                                            : (s.aspect_index + 1) % model->aspect_label_count;
        return;
    }
    if (model->aspect_mask == 0) return;
    const int next = (std::clamp(s.aspect_index, 0, 2) + 1) % 3;
    if (next == 0) {
        s.aspect_index = 0;
    } else if (next == 1 && launcher_model_aspect_offered(model, 1)) {
        s.aspect_index = 1;
    } else {
        s.aspect_index = launcher_model_aspect_offered(model, 2) ? 2 : 0;
    }
}

const char* launcher_model_aspect_label(const LauncherModel* model) {
    if (model == nullptr) return kAspectNames[0];
    if (has_choices(model)) {
        const int index = std::clamp(model->settings.aspect_index, 0, model->aspect_label_count - 1);
        return launcher_i18n_text(model->aspect_labels[index]);
    }
    return kAspectNames[std::clamp(model->settings.aspect_index, 0, 2)];
}

} // namespace tovaquarn
