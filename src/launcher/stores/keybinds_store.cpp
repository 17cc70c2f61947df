// Keybind rows, defaults, the keybinds.ini reader and writer, and the process-wide store with its file.
#include "launcher/stores/keybinds_store.h"

#include "launcher/stores/replace_file.h"

#include <SDL_scancode.h>
#include <SDL_keyboard.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tovaquarn {
namespace {

constexpr const char* kRowNames[kKeybindRows] = {"a",  "b",    "x",    "y",     "l",  "r",  "start", "select",
                                                 "up", "down", "left", "right", "l2", "r2", "l3",    "r3"};

constexpr std::array<int32_t, kKeybindRows> kDefaults = {27, 29, 22, 4, 6, 25, 40, 229, 82, 81, 80, 79, 20, 8, 0, 0};

struct KeyAlias {
    const char* name;
    int32_t scancode;
};
constexpr KeyAlias kAliases[] = {{"enter", 40},     {"return", 40},    {"tab", 43},        {"space", 44},
                                 {"lshift", 225},   {"rshift", 229},   {"lctrl", 224},     {"rctrl", 228},
                                 {"backslash", 49}, {"escape", 41},    {"esc", 41},        {"backspace", 42}};

// Button bit of each row in the pressed mask; -1 for rows without a bit (l2, r2, l3, r3).
constexpr int kRowBit[kKeybindRows] = {3, 11, 2, 10, 1, 0, 8, 9, 7, 6, 5, 4, -1, -1, -1, -1};

constexpr const char* kHeader =
    "# Controller Keybinds\n"
    "# Edit values to customize. Restart the game to apply.\n"
    "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,\n"
    "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,\n"
    "# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.\n"
    "#\n"
    "# l2/r2/l3/r3 are only used by systems with a deeper button set than\n"
    "# Skesto (e.g. disc console L2/R2 shoulders, L3/R3 stick clicks); harmless if unused.\n"
    "#\n"
    "# Both players default to the same keys. Only a player whose Input\n"
    "# source is Keyboard reads them, so this is not a conflict unless you\n"
    "# put BOTH players on the keyboard -- rebind one if you do.\n"
    "\n";

std::string_view strip(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int player_base(int player) {
    return player == 2 ? kKeybindRows : 0;
}

} // namespace

const std::array<int32_t, kKeybindRows>& keybind_defaults() {
    return kDefaults;
}

int32_t keybind_scancode_from_name(std::string_view name) {
    if (name.empty()) return 0;
    const std::string text(name);
    const SDL_Scancode code = SDL_GetScancodeFromName(text.c_str());
    if (code != SDL_SCANCODE_UNKNOWN) return code;
    const std::string key = lower(name.substr(0, 31));
    for (const KeyAlias& alias : kAliases)
        if (key == alias.name) return alias.scancode;
    return 0;
}

std::string keybind_name(int32_t scancode) {
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return "None";
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    return name && *name ? name : "None";
}

KeybindStore::KeybindStore() {
    reset_player(1);
    reset_player(2);
}

int32_t KeybindStore::get(int player, int row) const {
    if (row < 0 || row >= kKeybindRows) return 0;
    return binds_[player_base(player) + row];
}

void KeybindStore::set(int player, int row, int32_t scancode) {
    if (row < 0 || row >= kKeybindRows) return;
    binds_[player_base(player) + row] = scancode;
}

void KeybindStore::reset_player(int player) {
    for (int row = 0; row < kKeybindRows; ++row)
        binds_[player_base(player) + row] = kDefaults[row];
}

void KeybindStore::load_text(std::string_view text) {
    int player = 0; // 0 until a recognised section opens
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) feed = text.size();
        const std::string_view raw = text.substr(start, feed - start);
        start = feed + 1;
        ++number;
        // A long line is dropped whole, so no tail of it can pass for a section or a key.
        if (raw.size() > kKeybindMaxLine) {
            std::fprintf(stderr, "[Keybinds] line %d is longer than %zu characters; skipped\n", number,
                         kKeybindMaxLine);
            continue;
        }
        const std::string_view line = strip(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            const std::string_view name = line.substr(1, line.find(']') == std::string_view::npos
                                                             ? std::string_view::npos
                                                             : line.find(']') - 1);
            player = name == "player1" ? 1 : name == "player2" ? 2 : 0;
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            std::fprintf(stderr, "[Keybinds] line %d has no \"=\"; skipped\n", number);
            continue;
        }
        if (player == 0) continue;
        const std::string key = lower(strip(line.substr(0, equals)));
        for (int row = 0; row < kKeybindRows; ++row) {
            if (key == kRowNames[row]) {
                set(player, row, keybind_scancode_from_name(strip(line.substr(equals + 1))));
                break;
            }
        }
    }
}

std::string KeybindStore::to_text() const {
    std::string out = kHeader;
    char line[96];
    for (int player = 1; player <= 2; ++player) {
        std::snprintf(line, sizeof line, "[%s]\n", player == 1 ? "player1" : "player2");
        out += line;
        for (int row = 0; row < kKeybindRows; ++row) {
            std::snprintf(line, sizeof line, "%-7s = %s\n", kRowNames[row], keybind_name(get(player, row)).c_str());
            out += line;
        }
        out += '\n';
    }
    return out;
}

uint32_t KeybindStore::read_player(const uint8_t* key_state, int player) const {
    if (!key_state) return 0;
    uint32_t mask = 0;
    for (int row = 0; row < kKeybindRows; ++row) {
        const int32_t code = get(player, row);
        if (kRowBit[row] >= 0 && code >= 1 && code <= 511 && key_state[code]) mask |= 1u << kRowBit[row];
    }
    return mask;
}

namespace {

struct ProcessKeybinds {
    KeybindStore store;
    std::string path = "keybinds.ini";
};

ProcessKeybinds& process_keybinds() {
    static ProcessKeybinds s_keybinds;
    return s_keybinds;
}

} // namespace

void quarnui_keybinds_init(const char* path) {
    ProcessKeybinds& keybinds = process_keybinds();
    keybinds.path = "keybinds.ini";
    if (path) {
        const std::string_view given = path;
        const size_t slash = given.find_last_of("/\\");
        if (slash != std::string_view::npos && slash + 1 + 12 + 1 <= 511)
            keybinds.path = std::string(given.substr(0, slash + 1)) + "keybinds.ini";
    }
    std::ifstream in(keybinds.path, std::ios::binary);
    if (in) {
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        keybinds.store.load_text(text);
        std::printf("[Keybinds] Loaded %s\n", keybinds.path.c_str());
        return;
    }
    // An existing file that cannot be read is left alone rather than replaced by the defaults.
    std::error_code status;
    if (std::filesystem::exists(keybinds.path, status)) return;
    quarnui_keybinds_save();
}

bool quarnui_keybinds_save() {
    ProcessKeybinds& keybinds = process_keybinds();
    std::string error;
    if (!replace_file(keybinds.path, keybinds.store.to_text(), &error)) {
        std::fprintf(stderr, "[Keybinds] %s\n", error.c_str());
        return false;
    }
    std::printf("[Keybinds] Wrote %s\n", keybinds.path.c_str());
    return true;
}

const int32_t* quarnui_keybinds_get() {
    return process_keybinds().store.data();
}

int quarnui_keybinds_button_count() {
    return kKeybindRows;
}

const char* quarnui_keybinds_button_name(int index) {
    return index >= 0 && index < kKeybindRows ? kRowNames[index] : "?";
}

int32_t quarnui_keybinds_get_button(int player, int row) {
    return process_keybinds().store.get(player, row);
}

void quarnui_keybinds_set_button(int player, int row, int32_t scancode) {
    process_keybinds().store.set(player, row, scancode);
}

void quarnui_keybinds_reset_player(int player) {
    process_keybinds().store.reset_player(player);
}

uint32_t quarnui_keybinds_read_player(const uint8_t* key_state, int player) {
    return process_keybinds().store.read_player(key_state, player);
}

const char* quarnui_keybinds_path() {
    return process_keybinds().path.c_str();
}

} // namespace tovaquarn
