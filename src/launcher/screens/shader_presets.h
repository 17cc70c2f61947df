// Shader presets of the display panel: the listing of preset files under the asset folder "assets/shaders",
// matching a stored preset path to a listed file, and the "Shader" row (preset list, Browse, Folder, Clear).
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

#include <string>
#include <vector>

namespace tovaquarn {

// One listed preset file.
struct ShaderPresetEntry {
    std::string name; // display name made from the path relative to the root
    std::string path; // full path with "/" separators
};

// The presets of the last refresh_shader_presets, sorted by name.
extern std::vector<ShaderPresetEntry> g_shader_presets;

// Display name of a preset from its path relative to the root: extension dropped, "-", "/" and "_" become
// spaces, and each letter that begins a word is upper-cased ("crt/crt-easymode.glslp" -> "Crt Crt Easymode").
std::string shader_preset_name(const std::string& relative_path);
// The ".glsl" and ".glslp" files (any letter case) below `root`, at any depth, except those with a path
// component beginning with "_" or "."; sorted by name (bytes). Empty when `root` is missing or unreadable;
// a walk error ends the walk with what was found.
std::vector<ShaderPresetEntry> scan_shader_presets(const std::string& root);
// Rebuilds g_shader_presets from the asset folder "assets/shaders" (resolved once, on the first call).
void refresh_shader_presets();
// True when `path` and the non-empty `stored` path name the same existing file, directly or with `stored`
// resolved below the asset folder.
bool shader_path_matches(const std::string& path, const char* stored);
// The text stored when a listed preset is chosen: its path relative to `base` ("/" separators), prefixed
// with "assets/shaders/" when `skesto`; the path unchanged when it cannot be made relative.
std::string shader_path_to_store(const std::string& path, bool skesto, const std::string& base);
// Draws the "Shader" row when the configuration offers shader presets.
void draw_shader_row(LauncherModel* model, const LauncherTheme& theme);

} // namespace tovaquarn
