// Renderer choices: a list of identifiers, of labels, both or neither; the chosen identifier is kept so that
// a choice survives a reordering of the list.
#include "launcher/launcher_model_display.h"

#include "launcher/launcher_text.h"

#include <algorithm>
#include <cstring>

namespace tovaquarn {
namespace {

bool has_ids(const LauncherModel* model) {
    return model->renderer_ids != nullptr;
}

bool has_labels(const LauncherModel* model) {
    return model->renderer_labels != nullptr && model->renderer_label_count > 0;
}

int id_count(const LauncherModel* model) {
    return std::max(model->renderer_label_count, 0);
}

// Selects identifier i (in range) and copies it into the settings; a null entry stores an empty text.
void select_id(LauncherModel* model, int i) {
    model->settings.renderer_index = i;
    const char* id = i >= 0 && i < id_count(model) ? model->renderer_ids[i] : nullptr;
    launcher_copy_text(model->settings.renderer_id, id);
}

} // namespace

void launcher_model_apply_renderer_settings(LauncherModel* model) {
    if (model == nullptr || !model->renderer_offered) return;
    QuarnLauncherCSettings& s = model->settings;
    if (has_ids(model)) {
        int found = 0;
        if (s.renderer_id[0] != '\0') {
            for (int i = 0; i < id_count(model); ++i) {
                const char* id = model->renderer_ids[i];
                if (id != nullptr && std::strcmp(id, s.renderer_id) == 0) {
                    found = i;
                    break;
                }
            }
        }
        select_id(model, found);
    } else if (has_labels(model)) {
        if (s.renderer_index < 0 || s.renderer_index >= model->renderer_label_count) {
            s.renderer_index = 0;
            for (int i = 0; i < model->renderer_label_count; ++i) {
                const char* label = model->renderer_labels[i];
                if (label != nullptr && std::strstr(label, "OpenGL") != nullptr) {
                    s.renderer_index = i;
                    break;
                }
            }
        }
    } else {
        s.renderer_index = s.renderer_index != 0 ? 1 : 0;
    }
}

void launcher_model_toggle_renderer(LauncherModel* model) {
    if (model == nullptr) return;
    QuarnLauncherCSettings& s = model->settings;
    if (has_ids(model)) {
        if (id_count(model) > 0) select_id(model, (std::max(s.renderer_index, -1) + 1) % id_count(model));
    } else if (has_labels(model)) {
        s.renderer_index = (std::max(s.renderer_index, -1) + 1) % model->renderer_label_count;
    } else {
        s.renderer_index = s.renderer_index != 0 ? 0 : 1;
    }
}

void launcher_model_set_renderer(LauncherModel* model, int i) {
    if (model == nullptr || !model->renderer_offered) return;
    QuarnLauncherCSettings& s = model->settings;
    if (has_ids(model)) {
        if (id_count(model) > 0) select_id(model, std::clamp(i, 0, id_count(model) - 1));
        return;
    }
    const int last = has_labels(model) ? model->renderer_label_count - 1 : 1;
    s.renderer_index = std::clamp(i, 0, last);
    s.renderer_id[0] = '\0';
}

void launcher_model_set_renderer_id(LauncherModel* model, const char* id) {
    if (model == nullptr || !model->renderer_offered || !has_ids(model) || id == nullptr || id[0] == '\0') return;
    for (int i = 0; i < id_count(model); ++i) {
        const char* candidate = model->renderer_ids[i];
        if (candidate != nullptr && std::strcmp(candidate, id) == 0) {
            select_id(model, i);
            return;
        }
    }
}

int launcher_model_renderer_count(const LauncherModel* model) {
    if (model == nullptr) return 0;
    if (has_ids(model)) return id_count(model);
    return has_labels(model) ? model->renderer_label_count : 2;
}

bool launcher_model_renderer_offered(const LauncherModel* model) {
    if (model == nullptr || !model->renderer_offered) return false;
    return !has_ids(model) || id_count(model) > 0;
}

const char* launcher_model_renderer_id(const LauncherModel* model) {
    return model != nullptr ? model->settings.renderer_id : "";
}

const char* launcher_model_renderer_note(const LauncherModel* model) {
    return model != nullptr ? launcher_i18n_text(model->renderer_note) : "";
}

const char* launcher_model_renderer_label_at(const LauncherModel* model, int i) {
    if (model == nullptr) return "";
    if (has_ids(model)) {
        if (i < 0 || i >= id_count(model)) return "";
        if (model->renderer_labels != nullptr && model->renderer_labels[i] != nullptr &&
            model->renderer_labels[i][0] != '\0') {
            return model->renderer_labels[i];
        }
        return launcher_i18n_text(model->renderer_ids[i]);
    }
    if (has_labels(model)) {
        return i >= 0 && i < model->renderer_label_count ? launcher_i18n_text(model->renderer_labels[i]) : "";
    }
    const LauncherSystemProfile* profile = model->profile;
    if (profile != nullptr && profile->renderer_labels != nullptr) return profile->renderer_labels[i != 0 ? 1 : 0];
    return i != 0 ? "OpenGL" : "Software";
}

const char* launcher_model_renderer_label(const LauncherModel* model) {
    if (model == nullptr) return "";
    int index = model->settings.renderer_index;
    if (!has_ids(model) && has_labels(model)) index = std::clamp(index, 0, model->renderer_label_count - 1);
    return launcher_model_renderer_label_at(model, index);
}

} // namespace tovaquarn
