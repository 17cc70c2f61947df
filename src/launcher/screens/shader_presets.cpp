// Shader preset listing, path matching and the "Shader" row of the display panel.
#include "launcher/screens/shader_presets.h"

#include "launcher/launcher_model_display.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/pick.h"
#include "launcher/screens/widgets.h"
#include "platform/open_in_shell.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tovaquarn {

std::vector<ShaderPresetEntry> g_shader_presets;

namespace {

namespace fs = std::filesystem;

constexpr const char* kShaderFolder = "assets/shaders";

// Hovered long enough for an ordinary tooltip (the UI library of this build has no delay flag).
bool hovered_with_delay() {
    return ImGui::IsItemHovered() && GImGui->HoveredIdTimer >= 0.40f;
}

bool listed_extension(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".glsl" || ext == ".glslp";
}

bool hidden_component(const fs::path& relative) {
    for (const fs::path& part : relative) {
        const std::string s = part.string();
        if (!s.empty() && (s[0] == '_' || s[0] == '.')) return true;
    }
    return false;
}

bool regular_file(const fs::directory_entry& entry) {
    std::error_code ec;
    const fs::file_status cached = entry.symlink_status(ec);
    if (!ec && cached.type() != fs::file_type::symlink && cached.type() != fs::file_type::unknown &&
        cached.type() != fs::file_type::none)
        return cached.type() == fs::file_type::regular;
    return fs::is_regular_file(fs::status(entry.path(), ec)) && !ec;
}

} // namespace

std::string shader_preset_name(const std::string& relative_path) {
    std::string name = fs::path(relative_path).replace_extension().generic_string();
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '-' || c == '/' || c == '_'; }, ' ');
    bool word_start = true;
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (word_start && std::isalpha(u)) c = static_cast<char>(std::toupper(u));
        word_start = std::isspace(u) != 0;
    }
    return name;
}

std::vector<ShaderPresetEntry> scan_shader_presets(const std::string& root_text) {
    std::vector<ShaderPresetEntry> found;
    const fs::path root(root_text);
    std::error_code ec;
    const fs::file_status root_status = fs::status(root, ec);
    if (ec || !fs::exists(root_status)) return found;
    fs::recursive_directory_iterator it(root, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        if (!regular_file(entry) || !listed_extension(entry.path())) continue;
        const fs::path relative = entry.path().lexically_relative(root);
        if (relative.empty() || hidden_component(relative)) continue;
        found.push_back({shader_preset_name(relative.generic_string()), (root / relative).generic_string()});
    }
    std::sort(found.begin(), found.end(),
              [](const ShaderPresetEntry& a, const ShaderPresetEntry& b) { return a.name < b.name; });
    return found;
}

void refresh_shader_presets() {
    static const std::string s_root = asset(kShaderFolder);
    g_shader_presets = scan_shader_presets(s_root);
}

bool shader_path_matches(const std::string& path, const char* stored) {
    if (stored == nullptr || stored[0] == '\0') return false;
    std::error_code ec;
    if (fs::equivalent(path, stored, ec) && !ec) return true;
    ec.clear();
    return fs::equivalent(path, asset(stored), ec) && !ec;
}

std::string shader_path_to_store(const std::string& path, bool skesto, const std::string& base) {
    std::error_code ec;
    const fs::path relative = fs::relative(path, base, ec);
    if (ec || relative.empty()) return path;
    return (skesto ? fs::path(kShaderFolder) / relative : relative).generic_string();
}

void draw_shader_row(LauncherModel* m, const LauncherTheme& t) {
    if (m == nullptr || !m->shader_offered) return;
    const char* stored = m->settings.shader_path;
    const bool has_stored = stored[0] != '\0';
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("Shader"));
    ImGui::SameLine(0, t.gap);
    const float w = ImGui::GetContentRegionAvail().x;
    const float s = t.gap_s;
    refresh_shader_presets();
    std::string preview = has_stored ? launcher_i18n_text("Custom") : launcher_i18n_text("None");
    for (const ShaderPresetEntry& e : g_shader_presets) {
        if (shader_path_matches(e.path, stored)) {
            preview = e.name;
            break;
        }
    }
    const bool custom = has_stored && preview == launcher_i18n_text("Custom");
    ImGui::SetNextItemWidth(std::max(120.0f, w - 78 - 72 - 64 - 3 * s));
    if (ImGui::BeginCombo("##shader_preset", preview.c_str())) {
        refresh_shader_presets();
        if (ImGui::Selectable(launcher_i18n_text("None"), !has_stored)) launcher_model_clear_shader_path(m);
        for (const ShaderPresetEntry& e : g_shader_presets) {
            if (ImGui::Selectable(e.name.c_str(), shader_path_matches(e.path, stored))) {
                std::error_code ec;
                const std::string base = m->is_skesto ? asset(kShaderFolder) : fs::current_path(ec).string();
                launcher_model_set_shader_path(m, shader_path_to_store(e.path, m->is_skesto != 0, base).c_str());
            }
            if (hovered_with_delay()) ImGui::SetTooltip("%s", e.path.c_str());
        }
        if (custom) ImGui::Selectable(launcher_i18n_text("Custom"), true, ImGuiSelectableFlags_Disabled);
        ImGui::EndCombo();
    }
    if (has_stored && hovered_with_delay()) ImGui::SetTooltip("%s", stored);
    ImGui::SameLine(0, s);
    if (ImGui::Button(launcher_i18n_text("Browse"), ImVec2(78, 30))) {
        ui_pick_file(m, "Select GLSL shader", {"*.glsl", "*.glslp"}, "GLSL shader (.glsl .glslp)",
                     [m](const char* path) {
                         if (path != nullptr) launcher_model_set_shader_path(m, path);
                     });
    }
    ImGui::SameLine(0, s);
    if (ImGui::Button(launcher_i18n_text("Folder"), ImVec2(72, 30))) {
        const std::string folder = asset(kShaderFolder);
        std::error_code ec;
        fs::create_directories(folder, ec);
        platform::open_in_shell(folder);
    }
    if (hovered_with_delay()) ImGui::SetTooltip("%s", launcher_i18n_text("Open assets/shaders to add presets."));
    ImGui::SameLine(0, s);
    ImGui::BeginDisabled(!has_stored);
    if (ImGui::Button(launcher_i18n_text("Clear"), ImVec2(64, 30))) launcher_model_clear_shader_path(m);
    ImGui::EndDisabled();
}

} // namespace tovaquarn
