// The mod host's callback table with the plain records exchanged through it, the failure-message rule and
// the listing rules that decide which features and packages the launcher shows. The mod host is an outside
// component of a program that embeds the launcher; this build supplies none.
#pragma once

#include <cstdint>

namespace tovaquarn {

struct LauncherModel;

// A link target for a label that occurs inside an author text.
struct QuarnLauncherCModAuthorLink {
    char label[64];
    char url[256];
};

// One installed mod package.
struct QuarnLauncherCModPackage {
    char id[96];                                      // passed back to every package operation
    char version[32];                                 // current version text
    char name[128];                                   // display name
    char author[96];                                  // may contain link labels
    QuarnLauncherCModAuthorLink author_links[8];
    int32_t author_link_count;                        // valid entries of author_links
    char description[512];
    char license[64];
    char source_label[128];                           // empty: "Project page"
    char source_url[256];                             // empty: no source line
    char warning[256];                                // shown under the package while has_warning
    int32_t enabled;
    int32_t option_count;
    int32_t removable;
    int32_t has_warning;
};

// One feature of an installed package.
struct QuarnLauncherCModFeature {
    char feature_id[96];
    char package_id[96];
    char package_version[32];
    char package_name[128];                           // empty: show package_id
    char name[128];
    char author[96];
    QuarnLauncherCModAuthorLink author_links[8];
    int32_t author_link_count;
    char description[512];
    char source_label[128];
    char source_url[256];
    char group[96];                                   // empty: the general group
    char status[256];                                 // status or warning text
    int32_t enabled;
    int32_t option_count;
    int32_t has_warning;
    int32_t camera_controls;                          // the feature adds live camera input
    int32_t concealable;
    int32_t stability;                                // 0 normal, 1 experimental, 2 developer
};

// Option kinds of QuarnLauncherCModOption::kind; other values draw as integers.
enum QuarnModOptionKind : int32_t { kModOptionSwitch = 0, kModOptionChoice = 1, kModOptionInteger = 2, kModOptionText = 3 };

// One option of a package or feature.
struct QuarnLauncherCModOption {
    char id[96];                                      // also the widget identity of the option's row
    char label[128];
    char description[512];                            // tooltip; empty: none
    char group[96];                                   // heading under which the option is listed
    char value[128];                                  // current value as text
    char reserved[128];                               // not read by the launcher
    int32_t kind;
    int64_t min;
    int64_t max;
    int64_t step;                                     // 0 or less means 1
    int32_t choice_count;
    int32_t read_only;                                // honoured on the features page
};

// One choice of a choice option.
struct QuarnLauncherCModChoice {
    char value[128];                                  // stored when chosen
    char label[128];                                  // shown; empty: the value
};

// One installed version of a package.
struct QuarnLauncherCModVersion {
    char version[32];
    int32_t current;                                  // non-zero for the version in use
    int32_t reserved;                                 // not read by the launcher
};

// A file or folder that a feature asks the user to supply.
struct QuarnLauncherCModResource {
    char id[96];
    char label[128];                                  // name shown, picker title
    char description[512];
    char path[1024];                                  // empty: nothing chosen
    char status[256];                                 // empty: "Not selected"
    char filters[128];                                // comma-separated file patterns
    char filter_label[128];
    int32_t required;
    int32_t verified;                                 // the host accepted the chosen path
    char kind[64];                                    // "directory" or "folder" ask for a folder
};

// A validation finding, or a package file that failed to load.
struct QuarnLauncherCModDiagnostic {
    int32_t severity;                                 // 2 error, else a note
    char resource[192];
    char message[512];
    char related_a[96];
    char related_b[96];
};

// The mod host's table, owned by the host and outliving the launcher window; every callback receives
// `user_data` first; results named ok are non-zero on success; a null slot means "not offered".
struct QuarnLauncherCModCallbacks {
    void* user_data;
    int32_t (*package_count)(void* user);
    int32_t (*get_package)(void* user, int32_t index, QuarnLauncherCModPackage* out);
    int32_t (*get_package_option)(void* user, const char* package_id, int32_t index, QuarnLauncherCModOption* out);
    int32_t (*get_package_option_choice)(void* user, const char* package_id, const QuarnLauncherCModOption* option,
                                         int32_t index, QuarnLauncherCModChoice* out);
    int32_t (*package_version_count)(void* user, const char* package_id);
    int32_t (*get_package_version)(void* user, const char* package_id, int32_t index, QuarnLauncherCModVersion* out);
    int32_t (*install_package)(void* user, const char* path);
    int32_t (*remove_package)(void* user, const char* package_id, const char* version);
    int32_t (*set_package_enabled)(void* user, const char* package_id, bool enabled);
    int32_t (*select_package_version)(void* user, const char* package_id, const QuarnLauncherCModVersion* version);
    int32_t (*set_package_option)(void* user, const char* package_id, const QuarnLauncherCModOption* option,
                                  const char* value);
    int32_t (*prepare_launch)(void* user, const char* game_path);
    const char* (*last_error)(void* user);
    int32_t (*feature_count)(void* user);
    int32_t (*get_feature)(void* user, int32_t index, QuarnLauncherCModFeature* out);
    int32_t (*get_feature_option)(void* user, const char* package_id, const char* feature_id, int32_t index,
                                  QuarnLauncherCModOption* out);
    int32_t (*get_feature_option_choice)(void* user, const char* package_id, const char* feature_id,
                                         const QuarnLauncherCModOption* option, int32_t index,
                                         QuarnLauncherCModChoice* out);
    int32_t (*set_feature_enabled)(void* user, const char* package_id, const char* feature_id, bool enabled);
    int32_t (*set_feature_option)(void* user, const char* package_id, const char* feature_id,
                                  const QuarnLauncherCModOption* option, const char* value);
    int32_t (*validation_count)(void* user, const char* package_id, const char* feature_id);
    int32_t (*get_validation)(void* user, const char* package_id, const char* feature_id, int32_t index,
                              QuarnLauncherCModDiagnostic* out);
    const char* package_extension;                    // null or empty: ".derode"
    const char* package_filter_label;                 // null or empty: kModPackageFilterLabel
    int32_t (*prepare_netplay_launch)(void* user, const char* game_path);
    int32_t (*resource_count)(void* user, const char* package_id, const char* feature_id);
    int32_t (*get_resource)(void* user, const char* package_id, const char* feature_id, int32_t index,
                            QuarnLauncherCModResource* out);
    int32_t (*set_resource)(void* user, const char* package_id, const char* feature_id, const char* resource_id,
                            const char* path);
    int32_t (*load_failure_count)(void* user);
    int32_t (*get_load_failure)(void* user, int32_t index, QuarnLauncherCModDiagnostic* out);
    uint32_t conceal_features;                        // non-zero: concealable features are hidden
};

constexpr const char* kModPackageExtension = ".derode";
constexpr const char* kModPackageFilterLabel = "Quarn mod package (.derode)";
constexpr const char* kModFailedText = "The mod operation failed.";

// The table's package extension, or ".derode" when it gives none (never null).
const char* launcher_mod_package_extension(const QuarnLauncherCModCallbacks* mods);
// The table's package filter label, or kModPackageFilterLabel when it gives none (never null).
const char* launcher_mod_package_filter_label(const QuarnLauncherCModCallbacks* mods);
// True when the table offers features: feature_count, get_feature, get_feature_option, set_feature_enabled
// and set_feature_option are all present (false for a null table).
bool launcher_mod_supports_features(const QuarnLauncherCModCallbacks* mods);
// The failure-message rule: writes the host's last_error text into the model's status_text (255
// characters) when the model's table has last_error and it answers a non-empty text, else
// "The mod operation failed.".
void launcher_mod_report_failure(LauncherModel* model);

// 1 when `feature` is concealable and the table hides concealable features; 0 for null arguments.
int launcher_mod_feature_concealed(const QuarnLauncherCModCallbacks* mods, const QuarnLauncherCModFeature* feature);
// 1 when the feature list shows `feature`: always for an ordinary feature; a concealable one only while
// concealment is off and it is enabled. 0 for a null feature.
int launcher_mod_feature_listed(const QuarnLauncherCModCallbacks* mods, const QuarnLauncherCModFeature* feature);
// 1 when the package list shows the package `package_id`: 0 only while concealment is on and the package
// has at least one feature, all of them concealable.
int launcher_mod_package_listed(const QuarnLauncherCModCallbacks* mods, const char* package_id);
// How many features launcher_mod_feature_listed accepts (0 without a table, feature_count or get_feature).
int launcher_mod_listed_feature_count(const QuarnLauncherCModCallbacks* mods);

} // namespace tovaquarn
