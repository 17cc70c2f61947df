// The Kesto console's binding store: keys of four players, twelve camera keys and the light-gun switches, kept in
// the runner's keybinds.ini and changed there one key line at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovaquarn {

// Players, buttons (up, down, left, right, a, b, start, select) and camera keys of the store.
inline constexpr int kKestoPlayers = 4;
inline constexpr int kKestoButtons = 8;
inline constexpr int kKestoCameraKeys = 12;
// Longest keybinds.ini line the store reads, characters.
inline constexpr size_t kKestoMaxLine = 255;

// Keys (SDL scancodes, 0 unbound), camera keys with the ones the file named, and the light-gun switches.
class KestoBindStore {
public:
    KestoBindStore() { reset_all(); }

    // Players 1 and 2 (indexes 0, 1) at their defaults, 3 and 4 unbound, camera defaults, none seen, both
    // light-gun switches on.
    void reset_all();
    // Reads keybinds.ini text over the current values: [player1]..[player4] button keys, [lumigun] mouse and
    // crosshair, [camera] keys (marked seen); other sections are the runner's and are ignored.
    void load_text(std::string_view text);
    // The whole file written when none exists: header, players 1 and 2, light gun, camera and the two gamepad
    // sections the runner reads.
    std::string new_file_text() const;

    std::array<std::array<int32_t, kKestoButtons>, kKestoPlayers> keys{};
    std::array<int32_t, kKestoCameraKeys> camera{};
    std::array<bool, kKestoCameraKeys> camera_seen{};
    int mouse = 1;
    int crosshair = 1;
};

// Default key of a player's button (players 2 and 3 and out of range: 0).
int32_t kesto_default_key(int player, int button);
// Default camera key (0 out of range).
int32_t kesto_default_camera_key(int index);
// Names as written in the file: buttons "up".."select", camera keys "look_up".."toggle"; "?" out of range.
const char* kesto_button_name(int button);
const char* kesto_camera_key_name(int index);

// Process-wide store; `path` is keybinds.ini (null or empty: "keybinds.ini"). Each operation except
// qnui_kesto_lumigun_set loads the store first while it has not been loaded. Every change goes to the file as
// one key line of its section through launcher_ini_kv_write; every other line of the file stays.
// Loads: defaults, then the file read over them and each camera key it did not name added to [camera]; a
// missing file is created with new_file_text; an existing file that cannot be read is left alone.
void qnui_kesto_binds_init(const char* path);
// Key of a button; 0 for a player above 3 or a button above 7.
int32_t qnui_kesto_binds_get(const char* path, int player, int button);
// Stores a key and writes its line in [player<n>]; nothing out of range.
void qnui_kesto_binds_set(const char* path, int player, int button, int32_t scancode);
// Players 0 and 1 back to their defaults, 2 and 3 unbound; all eight lines written; nothing above player 3.
void qnui_kesto_binds_reset(const char* path, int player);
// The light-gun switches (0 or 1) into the outputs (each may be null).
void qnui_kesto_lumigun_get(const char* path, int* mouse, int* crosshair);
// Stores both switches (non-zero counts as 1) and writes the "mouse" and "crosshair" lines of [lumigun].
void qnui_kesto_lumigun_set(const char* path, int mouse, int crosshair);
// Key of camera key 0..11; 0 above 11.
int32_t qnui_kesto_camera_bind_get(const char* path, int index);
// Stores a camera key and writes its line in [camera]; nothing above 11.
void qnui_kesto_camera_bind_set(const char* path, int index, int32_t scancode);
// The twelve camera keys back to their defaults, all twelve lines written.
void qnui_kesto_camera_bind_reset(const char* path);

} // namespace tovaquarn
