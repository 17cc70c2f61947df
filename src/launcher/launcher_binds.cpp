// The binding facade's dispatch: the store paths, the branch table by system id, the operations every
// console shares (load, refresh, argument checks) and the display texts of binding codes.
#include "launcher/launcher_binds.h"

#include "launcher/launcher_binds_branch.h"
#include "launcher/launcher_text.h"
#include "launcher/stores/ini_kv_write.h"

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>
#include <SDL_keyboard.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tovaquarn {

const char* g_launcher_config_path = nullptr;
const char* g_launcher_keybinds_path = nullptr;

namespace {

constexpr const char* kMouseNames[] = {"Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5"};
constexpr const char* kUnbound = "(unbound)";

const LauncherBindsBranch* const kBranches[] = {&kBindsBranchTova,  &kBindsBranchSkesto, &kBindsBranchDisc,
                                                &kBindsBranchKesto, &kBindsBranchDrovan, &kBindsBranchCart16,
                                                &kBindsBranchLumbo, &kBindsBranchLumboc};

bool player_ok(const LauncherBindsBranch* branch, int player) {
    return player >= 1 && player <= branch->max_player;
}

void reload_all_players(LauncherModel* model) {
    const LauncherBindsBranch* branch = launcher_binds_branch(model);
    if (branch->reload_player == nullptr) return;
    for (int p = 1; p <= kLauncherMaxPlayers; ++p)
        if (player_ok(branch, p)) branch->reload_player(model, p);
}

} // namespace

const char* const kHotkeyKey[kLauncherHotkeyCount] = {
    "Fullscreen", "Reset",         "Pause",          "PauseDimmed",   "Turbo",       "WindowBigger",
    "WindowSmaller", "VolumeUp",   "VolumeDown",     "DisplayPerf",   "ToggleRenderer", "SolarBrighter",
    "SolarDimmer", "SolarLive",    "Rewind",         "SaveStateMenu", "OpenLauncher", "TurboToggle"};
const char* const kHotkeyDef[kLauncherHotkeyCount] = {
    "Alt+Return", "Ctrl+R", "Shift+P", "P", "Tab", "", "", "Keypad +", "Keypad -",
    "F",          "R",      "",        "",  "",    "F8", "F7", "Ctrl+L", "F9"};

const LauncherBindsBranch* launcher_binds_branch(const LauncherModel* model) {
    if (model == nullptr || model->profile == nullptr || model->profile->id == nullptr) return &kBindsBranchKeyboard;
    for (const LauncherBindsBranch* branch : kBranches)
        if (std::strcmp(branch->id, model->profile->id) == 0) return branch;
    return &kBindsBranchKeyboard;
}

const char* launcher_binds_key_path(const char* default_name) {
    return g_launcher_keybinds_path != nullptr && g_launcher_keybinds_path[0] != '\0' ? g_launcher_keybinds_path
                                                                                      : default_name;
}

const char* launcher_binds_config_path() {
    return g_launcher_config_path != nullptr && g_launcher_config_path[0] != '\0' ? g_launcher_config_path
                                                                                  : "config.ini";
}

bool launcher_binds_read_config(std::string* text) {
    text->clear();
    std::ifstream in(launcher_binds_config_path(), std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kIniKvMaxFile) {
        std::fprintf(stderr, "launcher: %s is too large to read\n", launcher_binds_config_path());
        return false;
    }
    in.seekg(0, std::ios::beg);
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        text->clear();
        return false;
    }
    return true;
}

std::vector<std::string_view> launcher_binds_config_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        if (line.size() > kIniKvMaxLine) {
            std::fprintf(stderr, "launcher: %s line %d is too long; skipped\n", launcher_binds_config_path(), number);
            continue;
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

bool launcher_binds_equal_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

void launcher_binds_set_label(char (&label)[32], const char* text) { launcher_copy_text(label, text); }

void launcher_binds_key_text(int32_t code, char* out, size_t size) {
    if (code >= kBindMouseFirst && code <= kBindMouseLast) {
        launcher_copy_text(out, size, kMouseNames[code - kBindMouseFirst]);
        return;
    }
    const char* name = code == 0 ? nullptr : SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    launcher_copy_text(out, size < 32 ? size : 32, name != nullptr && name[0] != '\0' ? name : kUnbound);
}

void launcher_binds_pad_text(int type, int32_t code, int direction, char* out, size_t size) {
    const size_t cap = size < 32 ? size : 32;
    if (type == kPadBindButton) {
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
        launcher_copy_text(out, cap, name != nullptr && name[0] != '\0' ? name : kUnbound);
    } else if (type == kPadBindAxis) {
        const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(code));
        char text[32];
        std::snprintf(text, sizeof text, "%s%c", name != nullptr && name[0] != '\0' ? name : "axis",
                      direction < 0 ? '-' : '+');
        launcher_copy_text(out, cap, text);
    } else {
        launcher_copy_text(out, cap, kUnbound);
    }
}

void launcher_binds_load(LauncherModel* model, const char* config_path, const char* keybinds_path) {
    g_launcher_config_path = config_path;
    g_launcher_keybinds_path = keybinds_path;
    const LauncherBindsBranch* branch = launcher_binds_branch(model);
    if (branch->start != nullptr) branch->start(model, keybinds_path);
    if (model == nullptr) return;
    reload_all_players(model);
    if (branch->refresh_camera != nullptr) branch->refresh_camera(model);
    launcher_binds_load_hotkeys(model);
}

void launcher_binds_refresh(LauncherModel* model) {
    if (model != nullptr) reload_all_players(model);
}

void launcher_binds_set_button(LauncherModel* model, int player, int button, int32_t code) {
    const LauncherBindsBranch* branch = launcher_binds_branch(model);
    if (branch->set_button != nullptr && player_ok(branch, player)) branch->set_button(model, player, button, code);
}

void launcher_binds_set_button_slot(LauncherModel* model, int player, int button, int slot, int32_t code) {
    const LauncherBindsBranch* branch = launcher_binds_branch(model);
    if (model == nullptr || branch->set_button_slot == nullptr || !player_ok(branch, player)) return;
    if (slot != 0 && slot != 1) return;
    branch->set_button_slot(model, player, button, slot, code);
}

void launcher_binds_set_field(LauncherModel* model, int player, int field, int slot, int kind, int32_t value) {
    const LauncherBindsBranch* branch = launcher_binds_branch(model);
    if (model == nullptr || branch->set_field == nullptr || !player_ok(branch, player)) return;
    if (field < 0 || field > 17) return;
    branch->set_field(model, player, field, slot, kind, value);
}

void launcher_binds_set_pad_button(LauncherModel* model, int player, int button, int type, int32_t code,
                                   int direction) {
    const LauncherBindsBranch* branch = launcher_binds_branch(model);
    if (model == nullptr || branch->set_pad_button == nullptr || !player_ok(branch, player)) return;
    branch->set_pad_button(model, player, button, type, code, direction);
}

void launcher_binds_reset_player(LauncherModel* model, int player) {
    const LauncherBindsBranch* branch = launcher_binds_branch(model);
    if (branch->reset_player == nullptr || !player_ok(branch, player)) return;
    branch->reset_player(model, player);
    if (model != nullptr && branch->reload_player != nullptr) branch->reload_player(model, player);
}

void launcher_binds_refresh_camera(LauncherModel* model) {
    const LauncherBindsBranch* branch = launcher_binds_branch(model);
    if (model != nullptr && branch->refresh_camera != nullptr) branch->refresh_camera(model);
}

void launcher_binds_set_camera(LauncherModel* model, int index, int32_t code) {
    const LauncherBindsBranch* branch = launcher_binds_branch(model);
    if (model == nullptr || branch->set_camera == nullptr || index < 0 || index >= kLauncherCameraCount) return;
    branch->set_camera(model, index, code);
}

void launcher_binds_reset_camera(LauncherModel* model) {
    const LauncherBindsBranch* branch = launcher_binds_branch(model);
    if (model == nullptr || branch->reset_camera == nullptr) return;
    branch->reset_camera(model);
    if (branch->refresh_camera != nullptr) branch->refresh_camera(model);
}

void launcher_binds_set_lumigun(int mouse_aim, int crosshair) {
    launcher_binds_kesto_store_lumigun(mouse_aim, crosshair);
}

} // namespace tovaquarn
