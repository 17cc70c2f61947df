// A mod host for tests: packages, features, options, versions, resources and findings held in vectors,
// every call recorded, and refusals that a test can arrange, reached through a real callback table.
#pragma once

#include "launcher/launcher_mods.h"

#include <cstring>
#include <string>
#include <vector>

namespace tovaquarn::testing_support {

inline void put_text(char* out, size_t size, const std::string& text) {
    std::strncpy(out, text.c_str(), size - 1);
    out[size - 1] = '\0';
}
template <size_t N>
void put_text(char (&out)[N], const std::string& text) {
    put_text(out, N, text);
}

inline QuarnLauncherCModFeature make_feature(const std::string& package_id, const std::string& feature_id,
                                             const std::string& name, const std::string& group = "",
                                             int enabled = 0, int concealable = 0) {
    QuarnLauncherCModFeature f{};
    put_text(f.package_id, package_id);
    put_text(f.feature_id, feature_id);
    put_text(f.name, name);
    put_text(f.group, group);
    f.enabled = enabled;
    f.concealable = concealable;
    return f;
}

inline QuarnLauncherCModPackage make_package(const std::string& id, const std::string& name,
                                             const std::string& version = "1.0") {
    QuarnLauncherCModPackage p{};
    put_text(p.id, id);
    put_text(p.name, name);
    put_text(p.version, version);
    return p;
}

class FakeModHost {
  public:
    std::vector<QuarnLauncherCModPackage> packages;
    std::vector<QuarnLauncherCModFeature> features;
    std::vector<QuarnLauncherCModOption> package_options;  // offered for every package
    std::vector<QuarnLauncherCModOption> feature_options;  // offered for every feature
    std::vector<QuarnLauncherCModChoice> choices;          // offered for every choice option
    std::vector<QuarnLauncherCModVersion> versions;        // offered for every package
    std::vector<QuarnLauncherCModResource> resources;      // offered for every feature
    std::vector<QuarnLauncherCModDiagnostic> findings;     // offered for every feature
    std::vector<QuarnLauncherCModDiagnostic> load_failures;
    std::vector<int> failing_features;                     // get_feature refuses these indices
    int refuse_switch_call = -1;                           // set_feature_enabled call (0-based) that answers 0
    int refuse_all_sets = 0;                               // every set_/install/remove call answers 0
    std::string error_text;                                // last_error answer; empty answers null
    std::vector<std::string> calls;                        // "slot args" of every changing call
    int get_feature_calls = 0;
    int feature_count_calls = 0;

    // The table with every slot filled; tests null slots on the copy they hand out.
    QuarnLauncherCModCallbacks table() {
        QuarnLauncherCModCallbacks t{};
        t.user_data = this;
        t.package_count = [](void* u) { return static_cast<int32_t>(self(u).packages.size()); };
        t.get_package = [](void* u, int32_t i, QuarnLauncherCModPackage* out) {
            auto& h = self(u);
            if (i < 0 || i >= static_cast<int32_t>(h.packages.size())) return 0;
            *out = h.packages[static_cast<size_t>(i)];
            return 1;
        };
        t.get_package_option = [](void* u, const char*, int32_t i, QuarnLauncherCModOption* out) {
            return copy_at(self(u).package_options, i, out);
        };
        t.get_package_option_choice = [](void* u, const char*, const QuarnLauncherCModOption*, int32_t i,
                                         QuarnLauncherCModChoice* out) { return copy_at(self(u).choices, i, out); };
        t.package_version_count = [](void* u, const char*) { return static_cast<int32_t>(self(u).versions.size()); };
        t.get_package_version = [](void* u, const char*, int32_t i, QuarnLauncherCModVersion* out) {
            return copy_at(self(u).versions, i, out);
        };
        t.install_package = [](void* u, const char* path) { return self(u).record("install " + std::string(path)); };
        t.remove_package = [](void* u, const char* id, const char* version) {
            return self(u).record("remove " + std::string(id) + " " + version);
        };
        t.set_package_enabled = [](void* u, const char* id, bool on) {
            return self(u).record("package_enabled " + std::string(id) + (on ? " 1" : " 0"));
        };
        t.select_package_version = [](void* u, const char* id, const QuarnLauncherCModVersion* v) {
            return self(u).record("version " + std::string(id) + " " + v->version);
        };
        t.set_package_option = [](void* u, const char* id, const QuarnLauncherCModOption* o, const char* value) {
            return self(u).record("package_option " + std::string(id) + " " + o->id + "=" + value);
        };
        t.prepare_launch = [](void* u, const char* path) { return self(u).record("prepare " + std::string(path)); };
        t.last_error = [](void* u) -> const char* {
            auto& h = self(u);
            return h.error_text.empty() ? nullptr : h.error_text.c_str();
        };
        t.feature_count = [](void* u) {
            ++self(u).feature_count_calls;
            return static_cast<int32_t>(self(u).features.size());
        };
        t.get_feature = [](void* u, int32_t i, QuarnLauncherCModFeature* out) {
            auto& h = self(u);
            ++h.get_feature_calls;
            for (int f : h.failing_features)
                if (f == i) return 0;
            return copy_at(h.features, i, out);
        };
        t.get_feature_option = [](void* u, const char*, const char*, int32_t i, QuarnLauncherCModOption* out) {
            return copy_at(self(u).feature_options, i, out);
        };
        t.get_feature_option_choice = [](void* u, const char*, const char*, const QuarnLauncherCModOption*, int32_t i,
                                         QuarnLauncherCModChoice* out) { return copy_at(self(u).choices, i, out); };
        t.set_feature_enabled = [](void* u, const char* package, const char* feature, bool on) {
            auto& h = self(u);
            const int call = h.switch_calls++;
            const std::string text = "feature_enabled " + std::string(package) + "/" + feature + (on ? " 1" : " 0");
            if (call == h.refuse_switch_call) {
                h.calls.push_back(text + " refused");
                return 0;
            }
            const int32_t ok = h.record(text);
            if (ok != 0)
                for (auto& f : h.features)
                    if (std::strcmp(f.package_id, package) == 0 && std::strcmp(f.feature_id, feature) == 0)
                        f.enabled = on ? 1 : 0;
            return ok;
        };
        t.set_feature_option = [](void* u, const char* package, const char* feature, const QuarnLauncherCModOption* o,
                                  const char* value) {
            return self(u).record("feature_option " + std::string(package) + "/" + feature + " " + o->id + "=" + value);
        };
        t.validation_count = [](void* u, const char*, const char*) {
            return static_cast<int32_t>(self(u).findings.size());
        };
        t.get_validation = [](void* u, const char*, const char*, int32_t i, QuarnLauncherCModDiagnostic* out) {
            return copy_at(self(u).findings, i, out);
        };
        t.package_extension = nullptr;
        t.package_filter_label = nullptr;
        t.prepare_netplay_launch = nullptr;
        t.resource_count = [](void* u, const char*, const char*) {
            return static_cast<int32_t>(self(u).resources.size());
        };
        t.get_resource = [](void* u, const char*, const char*, int32_t i, QuarnLauncherCModResource* out) {
            return copy_at(self(u).resources, i, out);
        };
        t.set_resource = [](void* u, const char* package, const char* feature, const char* id, const char* path) {
            return self(u).record("resource " + std::string(package) + "/" + feature + " " + id + "=" + path);
        };
        t.load_failure_count = [](void* u) { return static_cast<int32_t>(self(u).load_failures.size()); };
        t.get_load_failure = [](void* u, int32_t i, QuarnLauncherCModDiagnostic* out) {
            return copy_at(self(u).load_failures, i, out);
        };
        t.conceal_features = 0;
        return t;
    }

  private:
    static FakeModHost& self(void* user) { return *static_cast<FakeModHost*>(user); }
    template <class T>
    static int32_t copy_at(const std::vector<T>& list, int32_t i, T* out) {
        if (i < 0 || i >= static_cast<int32_t>(list.size())) return 0;
        *out = list[static_cast<size_t>(i)];
        return 1;
    }
    int32_t record(const std::string& text) {
        calls.push_back(refuse_all_sets != 0 ? text + " refused" : text);
        return refuse_all_sets != 0 ? 0 : 1;
    }
    int switch_calls = 0;
};

} // namespace tovaquarn::testing_support
