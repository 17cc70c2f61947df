// The launcher hotkeys: their display texts read from section "KeyMap" of the settings file, and a captured
// key with its modifiers written back there.
#include "launcher/launcher_binds.h"

#include "launcher/launcher_binds_branch.h"
#include "launcher/stores/ini_kv_write.h"

#include <SDL_keyboard.h>

#include <string>
#include <string_view>

namespace tovaquarn {
namespace {

constexpr uint32_t kModCtrl = 0x00C0;
constexpr uint32_t kModAlt = 0x0300;
constexpr uint32_t kModShift = 0x0003;

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

int hotkey_index_of(std::string_view key) {
    for (int i = 0; i < kLauncherHotkeyCount; ++i)
        if (launcher_binds_equal_ci(key, kHotkeyKey[i])) return i;
    return -1;
}

// Applies the "KeyMap" lines of a settings file's text to the hotkey labels; a later line of a key wins.
void apply_keymap(std::string_view text, char (&labels)[kLauncherHotkeyCount][32]) {
    bool in_keymap = false;
    for (const std::string_view line : launcher_binds_config_lines(text)) {
        if (line.front() == '#') continue;
        if (line.front() == '[') {
            const std::string_view name = line.substr(1);
            in_keymap = launcher_binds_equal_ci(name.substr(0, name.find(']')), "KeyMap");
            continue;
        }
        const size_t eq = line.find('=');
        if (!in_keymap || eq == std::string_view::npos) continue;
        const int index = hotkey_index_of(trim_blanks(line.substr(0, eq)));
        if (index < 0) continue;
        std::string_view value = trim_blanks(line.substr(eq + 1));
        value = trim_blanks(value.substr(0, value.find('#')));
        if (value.empty() || launcher_binds_equal_ci(value, "None") || launcher_binds_equal_ci(value, "(unbound)"))
            launcher_binds_set_label(labels[index], "(unbound)");
        else
            launcher_binds_set_label(labels[index], std::string(value.substr(0, 31)).c_str());
    }
}

} // namespace

void launcher_binds_load_hotkeys(LauncherModel* model) {
    for (int i = 0; i < kLauncherHotkeyCount; ++i) launcher_binds_set_label(model->hotkey_labels[i], kHotkeyDef[i]);
    std::string text;
    if (launcher_binds_read_config(&text)) apply_keymap(text, model->hotkey_labels);
}

void launcher_binds_set_hotkey(LauncherModel* model, int index, int32_t sdl_keycode, uint32_t sdl_modifiers) {
    if (model == nullptr || index < 0 || index >= kLauncherHotkeyCount) return;
    std::string text;
    const char* name = sdl_keycode != 0 ? SDL_GetKeyName(static_cast<SDL_Keycode>(sdl_keycode)) : nullptr;
    if (name != nullptr && name[0] != '\0') {
        if (sdl_modifiers & kModCtrl) text += "Ctrl+";
        if (sdl_modifiers & kModAlt) text += "Alt+";
        if (sdl_modifiers & kModShift) text += "Shift+";
        text += name;
        if (text.size() > 63) text.resize(63);
    }
    // The label follows the file: a write that fails leaves the shown hotkey as it was.
    if (!launcher_ini_kv_write(launcher_binds_config_path(), "KeyMap", kHotkeyKey[index],
                               text.empty() ? "None" : text.c_str()))
        return;
    launcher_binds_set_label(model->hotkey_labels[index], text.empty() ? "(unbound)" : text.c_str());
}

} // namespace tovaquarn
