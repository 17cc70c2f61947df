// Kesto keys, camera keys and light-gun switches: defaults, the keybinds.ini reader, the new-file form and the
// process-wide store that writes single key lines.
#include "launcher/stores/kesto_binds_store.h"

#include "launcher/stores/binding_text.h"
#include "launcher/stores/ini_kv_write.h"
#include "launcher/stores/keybinds_store.h"
#include "launcher/stores/store_file.h"

namespace tovaquarn {
namespace {

constexpr const char* kTag = "[kesto_binds]";
constexpr const char* kButtonNames[kKestoButtons] = {"up", "down", "left", "right", "a", "b", "start", "select"};
constexpr int kRunnerOrder[kKestoButtons] = {4, 5, 7, 6, 0, 1, 2, 3};
constexpr int32_t kDefaultKeys[2][kKestoButtons] = {{82, 81, 80, 79, 29, 27, 40, 49}, {26, 22, 4, 7, 14, 15, 49, 229}};
constexpr const char* kCameraNames[kKestoCameraKeys] = {"look_up",  "look_down", "look_left",      "look_right",
                                                        "roll_left", "roll_right", "zoom_in",       "zoom_out",
                                                        "sprite_smaller", "sprite_larger", "reset", "toggle"};
constexpr int32_t kCameraDefaults[kKestoCameraKeys] = {96, 90, 92, 94, 95, 97, 87, 86, 89, 91, 93, 98};

constexpr const char* kHeader = "# Kesto Controller Keybinds\n"
                                "# Edit key names to customize. Use SDL key names.\n"
                                "# Common keys: Z, X, Tab, Return, Up, Down, Left, Right\n"
                                "# A, B, C, ..., W, S, D, K, L, Space, Left Shift, Right Shift\n"
                                "\n";

constexpr const char* kGamepadComment =
    "# Gamepad bindings (SDL game-controller button names).\n"
    "# Values may list multiple buttons separated by commas, e.g. \"a, b\".\n"
    "# Valid names: a b x y back start guide leftshoulder rightshoulder\n"
    "#   leftstick rightstick dpup dpdown dpleft dpright (use \"none\" to unbind).\n"
    "# deadzone: left-stick threshold 0-32767.  analog: stick also moves the d-pad.\n"
    "# Names are positional (a=bottom, b=right, x=left, y=top on the usual pad layout).\n"
    "\n";

constexpr const char* kGamepadBody = "a = a,b\n"
                                     "b = x,y\n"
                                     "select = back\n"
                                     "start = start\n"
                                     "up = dpup\n"
                                     "down = dpdown\n"
                                     "left = dpleft\n"
                                     "right = dpright\n"
                                     "deadzone = 16000\n"
                                     "analog = true\n"
                                     "\n";

enum class Mode { None, Player, Lumigun, Camera };

const char* switch_text(int on) {
    return on ? "true" : "false";
}

} // namespace

int32_t kesto_default_key(int player, int button) {
    return player >= 0 && player < 2 && button >= 0 && button < kKestoButtons ? kDefaultKeys[player][button] : 0;
}

int32_t kesto_default_camera_key(int index) {
    return index >= 0 && index < kKestoCameraKeys ? kCameraDefaults[index] : 0;
}

const char* kesto_button_name(int button) {
    return button >= 0 && button < kKestoButtons ? kButtonNames[button] : "?";
}

const char* kesto_camera_key_name(int index) {
    return index >= 0 && index < kKestoCameraKeys ? kCameraNames[index] : "?";
}

void KestoBindStore::reset_all() {
    for (int player = 0; player < kKestoPlayers; ++player)
        for (int button = 0; button < kKestoButtons; ++button)
            keys[static_cast<size_t>(player)][static_cast<size_t>(button)] = kesto_default_key(player, button);
    for (int index = 0; index < kKestoCameraKeys; ++index) {
        camera[static_cast<size_t>(index)] = kCameraDefaults[index];
        camera_seen[static_cast<size_t>(index)] = false;
    }
    mouse = 1;
    crosshair = 1;
}

void KestoBindStore::load_text(std::string_view text) {
    Mode mode = Mode::None;
    int player = 0;
    binding_for_each_line(text, kKestoMaxLine, kTag, [&](std::string_view raw, int number) {
        const std::string_view line = binding_strip(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') return;
        if (line[0] == '[') {
            const std::string_view name = line.substr(1, line.find(']') == std::string_view::npos
                                                             ? std::string_view::npos
                                                             : line.find(']') - 1);
            mode = Mode::None;
            if (name.size() == 7 && name.substr(0, 6) == "player" && name[6] >= '1' && name[6] <= '4') {
                mode = Mode::Player;
                player = name[6] - '1';
            } else if (name == "lumigun") {
                mode = Mode::Lumigun;
            } else if (name == "camera") {
                mode = Mode::Camera;
            }
            return;
        }
        if (mode == Mode::None) return;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            binding_warn(kTag, "line " + std::to_string(number) + " has no \"=\"; skipped");
            return;
        }
        const std::string key = binding_lower(binding_strip_back(line.substr(0, equals)));
        const std::string_view value = binding_strip(line.substr(equals + 1));
        if (mode == Mode::Player) {
            for (int button = 0; button < kKestoButtons; ++button)
                if (key == kButtonNames[button])
                    keys[static_cast<size_t>(player)][static_cast<size_t>(button)] = keybind_scancode_from_name(value);
        } else if (mode == Mode::Lumigun) {
            const std::string word = binding_lower(value, 15);
            const int on = word == "true" || word == "1" || word == "yes" ? 1 : 0;
            if (key == "mouse") mouse = on;
            if (key == "crosshair") crosshair = on;
        } else {
            for (int index = 0; index < kKestoCameraKeys; ++index) {
                if (key != kCameraNames[index]) continue;
                camera[static_cast<size_t>(index)] = keybind_scancode_from_name(value);
                camera_seen[static_cast<size_t>(index)] = true;
            }
        }
    });
}

std::string KestoBindStore::new_file_text() const {
    std::string out = kHeader;
    for (int player = 0; player < 2; ++player) {
        out += "[player" + std::to_string(player + 1) + "]\n";
        for (const int button : kRunnerOrder)
            out += std::string(kButtonNames[button]) + " = " +
                   keybind_name(keys[static_cast<size_t>(player)][static_cast<size_t>(button)]) + "\n";
        out += "\n";
    }
    out += "[lumigun]\n"
           "# Mouse as the Lumigun light gun (default on for Lumigun games):\n"
           "# left click = trigger, mouse position = aim.  Set false to disable.\n";
    out += std::string("mouse = ") + switch_text(mouse) + "\n";
    out += "# Show a crosshair at the aim point (and hide the OS cursor).\n";
    out += std::string("crosshair = ") + switch_text(crosshair) + "\n\n";
    out += "[camera]\n"
           "# Optional Voxel/3D camera keys. Gamepad look defaults to the right stick.\n";
    for (int index = 0; index < kKestoCameraKeys; ++index)
        out += std::string(kCameraNames[index]) + " = " + keybind_name(camera[static_cast<size_t>(index)]) + "\n";
    out += "\n";
    out += kGamepadComment;
    for (int pad = 1; pad <= 2; ++pad)
        out += "[gamepad" + std::to_string(pad) + "]\n" + kGamepadBody;
    return out;
}

namespace {

constexpr auto process_kesto = &ProcessStore<KestoBindStore>::instance;

std::string file_path(const char* path) {
    return store_path(path, "keybinds.ini");
}

KestoBindStore& loaded_store(const char* path) {
    return process_kesto().ready(path, qnui_kesto_binds_init);
}

void write_key(const char* path, const std::string& section, const char* key, const std::string& value) {
    launcher_ini_kv_write(file_path(path).c_str(), section.c_str(), key, value.c_str());
}

std::string player_section(int player) {
    return "player" + std::to_string(player + 1);
}

} // namespace

void qnui_kesto_binds_init(const char* path) {
    ProcessStore<KestoBindStore>& kesto = process_kesto();
    kesto.store.reset_all();
    const std::string file = file_path(path);
    const StoreFileText text = read_store_file(file, kTag);
    if (text.state == StoreFileState::Read) {
        kesto.store.load_text(text.text);
        // Older files gain the camera keys they lack, without touching what they hold.
        for (int index = 0; index < kKestoCameraKeys; ++index)
            if (!kesto.store.camera_seen[static_cast<size_t>(index)])
                write_key(path, "camera", kCameraNames[index], keybind_name(kesto.store.camera[static_cast<size_t>(index)]));
    } else if (text.state == StoreFileState::Missing) {
        publish_store_file(file, kesto.store.new_file_text(), kTag);
    }
    kesto.loaded = true;
}

int32_t qnui_kesto_binds_get(const char* path, int player, int button) {
    const KestoBindStore& store = loaded_store(path);
    if (player < 0 || player >= kKestoPlayers || button < 0 || button >= kKestoButtons) return 0;
    return store.keys[static_cast<size_t>(player)][static_cast<size_t>(button)];
}

void qnui_kesto_binds_set(const char* path, int player, int button, int32_t scancode) {
    KestoBindStore& store = loaded_store(path);
    if (player < 0 || player >= kKestoPlayers || button < 0 || button >= kKestoButtons) return;
    store.keys[static_cast<size_t>(player)][static_cast<size_t>(button)] = scancode;
    write_key(path, player_section(player), kButtonNames[button], keybind_name(scancode));
}

void qnui_kesto_binds_reset(const char* path, int player) {
    KestoBindStore& store = loaded_store(path);
    if (player < 0 || player >= kKestoPlayers) return;
    for (int button = 0; button < kKestoButtons; ++button) {
        const int32_t key = kesto_default_key(player, button);
        store.keys[static_cast<size_t>(player)][static_cast<size_t>(button)] = key;
        write_key(path, player_section(player), kButtonNames[button], keybind_name(key));
    }
}

void qnui_kesto_lumigun_get(const char* path, int* mouse, int* crosshair) {
    const KestoBindStore& store = loaded_store(path);
    if (mouse) *mouse = store.mouse;
    if (crosshair) *crosshair = store.crosshair;
}

void qnui_kesto_lumigun_set(const char* path, int mouse, int crosshair) {
    KestoBindStore& store = process_kesto().store;
    store.mouse = mouse ? 1 : 0;
    store.crosshair = crosshair ? 1 : 0;
    write_key(path, "lumigun", "mouse", switch_text(store.mouse));
    write_key(path, "lumigun", "crosshair", switch_text(store.crosshair));
}

int32_t qnui_kesto_camera_bind_get(const char* path, int index) {
    const KestoBindStore& store = loaded_store(path);
    return index >= 0 && index < kKestoCameraKeys ? store.camera[static_cast<size_t>(index)] : 0;
}

void qnui_kesto_camera_bind_set(const char* path, int index, int32_t scancode) {
    KestoBindStore& store = loaded_store(path);
    if (index < 0 || index >= kKestoCameraKeys) return;
    store.camera[static_cast<size_t>(index)] = scancode;
    write_key(path, "camera", kCameraNames[index], keybind_name(scancode));
}

void qnui_kesto_camera_bind_reset(const char* path) {
    KestoBindStore& store = loaded_store(path);
    for (int index = 0; index < kKestoCameraKeys; ++index) {
        store.camera[static_cast<size_t>(index)] = kCameraDefaults[index];
        write_key(path, "camera", kCameraNames[index], keybind_name(kCameraDefaults[index]));
    }
}

} // namespace tovaquarn
