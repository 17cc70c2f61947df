// The mod table's defaults, the failure-message rule and the feature and package listing rules.
#include "launcher/launcher_mods.h"

#include "launcher/launcher_model.h"
#include "launcher/launcher_text.h"

#include <cstring>

namespace tovaquarn {

const char* launcher_mod_package_extension(const QuarnLauncherCModCallbacks* mods) {
    if (mods == nullptr || mods->package_extension == nullptr || mods->package_extension[0] == '\0')
        return kModPackageExtension;
    return mods->package_extension;
}

const char* launcher_mod_package_filter_label(const QuarnLauncherCModCallbacks* mods) {
    if (mods == nullptr || mods->package_filter_label == nullptr || mods->package_filter_label[0] == '\0')
        return kModPackageFilterLabel;
    return mods->package_filter_label;
}

bool launcher_mod_supports_features(const QuarnLauncherCModCallbacks* mods) {
    return mods != nullptr && mods->feature_count != nullptr && mods->get_feature != nullptr &&
           mods->get_feature_option != nullptr && mods->set_feature_enabled != nullptr &&
           mods->set_feature_option != nullptr;
}

void launcher_mod_report_failure(LauncherModel* model) {
    if (model == nullptr) return;
    const QuarnLauncherCModCallbacks* mods = model->mods;
    const char* text = mods != nullptr && mods->last_error != nullptr ? mods->last_error(mods->user_data) : nullptr;
    launcher_copy_text(model->status_text, text != nullptr && text[0] != '\0' ? text : kModFailedText);
}

int launcher_mod_feature_concealed(const QuarnLauncherCModCallbacks* mods, const QuarnLauncherCModFeature* feature) {
    return feature != nullptr && feature->concealable != 0 && mods != nullptr && mods->conceal_features != 0 ? 1 : 0;
}

int launcher_mod_feature_listed(const QuarnLauncherCModCallbacks* mods, const QuarnLauncherCModFeature* feature) {
    if (feature == nullptr) return 0;
    if (feature->concealable == 0) return 1;
    if (mods != nullptr && mods->conceal_features != 0) return 0;
    return feature->enabled != 0 ? 1 : 0;
}

int launcher_mod_package_listed(const QuarnLauncherCModCallbacks* mods, const char* package_id) {
    if (mods == nullptr || mods->feature_count == nullptr || mods->get_feature == nullptr || package_id == nullptr ||
        mods->conceal_features == 0)
        return 1;
    const int32_t count = mods->feature_count(mods->user_data);
    if (count <= 0) return 1;
    bool concealed_seen = false;
    for (int32_t i = 0; i < count; ++i) {
        QuarnLauncherCModFeature feature{};
        if (mods->get_feature(mods->user_data, i, &feature) == 0) continue;
        if (std::strcmp(feature.package_id, package_id) != 0) continue;
        // The host may switch concealment off while it answers, so the flag is read again per feature.
        if (feature.concealable == 0 || mods->conceal_features == 0) return 1;
        concealed_seen = true;
    }
    return concealed_seen ? 0 : 1;
}

int launcher_mod_listed_feature_count(const QuarnLauncherCModCallbacks* mods) {
    if (mods == nullptr || mods->feature_count == nullptr || mods->get_feature == nullptr) return 0;
    const int32_t count = mods->feature_count(mods->user_data);
    int listed = 0;
    for (int32_t i = 0; i < count; ++i) {
        QuarnLauncherCModFeature feature{};
        if (mods->get_feature(mods->user_data, i, &feature) == 0) continue;
        listed += launcher_mod_feature_listed(mods, &feature);
    }
    return listed;
}

} // namespace tovaquarn
