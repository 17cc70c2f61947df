// The Mods page's "Features" sub-page: every listed feature grouped and sorted, switches for one or all,
// search, and a detail pane with notes, files to supply, validation findings and options.
#pragma once

#include "launcher/launcher_mods.h"
#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

#include <string>
#include <vector>

namespace tovaquarn {

// One row of the feature list: the host index and a copy of the feature's record.
struct ModFeatureListItem {
    int32_t index;
    QuarnLauncherCModFeature feature;
};

// The list as the page draws it this frame.
struct ModFeatureList {
    std::vector<ModFeatureListItem> items; // listed features that match the search, sorted
    int listed = 0;                        // listed features before the search
};

// Draws the features page into the current window; nothing unless the table supports features.
void draw_mod_features(LauncherModel* model, const LauncherTheme& theme);
// Builds this frame's list and corrects mod_feature_selected (past the end: the last index; not listed:
// the first sorted item, else the first listed index; no features: 0).
ModFeatureList mod_build_feature_list(LauncherModel* model);
// Switches every feature that is not concealed to `enable`, all or nothing: the first refusal switches the
// features already changed back and reports the host's error; status_text tells the outcome.
void set_all_mod_features(LauncherModel* model, bool enable);
// Feature search: the query in name, feature id, group, author, description, package name, package id,
// status and the stability word.
bool mod_feature_text_matches(const char* query, const QuarnLauncherCModFeature& feature);
// List order: group, name, package id, feature id, compared byte-wise.
bool mod_feature_less(const ModFeatureListItem& a, const ModFeatureListItem& b);
// The picker patterns of a resource's filter text: cut at every ",", no trimming, empty pieces dropped.
std::vector<std::string> mod_filter_patterns(const char* filters);

} // namespace tovaquarn
