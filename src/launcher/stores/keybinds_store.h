// The keyboard binding store of the live profile: one key per controller button for two players, kept in keybinds.ini.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovaquarn {

// Rows per player record (a, b, x, y, l, r, start, select, up, down, left, right, l2, r2, l3, r3).
inline constexpr int kKeybindRows = 16;
// Longest line the loader reads, characters; longer lines are skipped whole with a warning.
inline constexpr size_t kKeybindMaxLine = 255;

// Two player records of SDL scancodes (0 unbound), player 1 first; starts with the defaults.
class KeybindStore {
public:
    KeybindStore();

    // Scancode of `row` for player 2 when `player` is 2, player 1 otherwise; 0 for a row outside 0..15.
    int32_t get(int player, int row) const;
    // Stores a scancode (player chosen as in get); a row outside 0..15 is ignored.
    void set(int player, int row, int32_t scancode);
    // Copies the defaults over one player's record (player chosen as in get).
    void reset_player(int player);
    // Player 1's 16 values followed by player 2's.
    const int32_t* data() const { return binds_.data(); }

    // Reads keybinds.ini text over the current values: recognised rows of [player1]/[player2] are set, the
    // rest kept. Over-long lines and lines without "=" are skipped with a "[Keybinds] " warning on stderr.
    void load_text(std::string_view text);
    // The file text: the comment header, then each player's section of 16 "%-7s = %s" rows and a blank line.
    std::string to_text() const;

    // Pressed-button mask of a player from a key state array indexed by scancode (null gives 0).
    uint32_t read_player(const uint8_t* key_state, int player) const;

private:
    std::array<int32_t, 2 * kKeybindRows> binds_;
};

// The default record (both players alike).
const std::array<int32_t, kKeybindRows>& keybind_defaults();
// Scancode for a key name: SDL's names ignoring case, then the aliases ("enter", "lshift", "esc", ...); 0
// for an empty or unknown name.
int32_t keybind_scancode_from_name(std::string_view name);
// SDL's name of a scancode, or "None" for 0, codes outside 1..511 and codes SDL does not name.
std::string keybind_name(int32_t scancode);

// The process-wide store's file operations: choose keybinds.ini beside `path` (or in the working directory)
// and load it, or create it from the current values when it does not exist.
void quarnui_keybinds_init(const char* path);
// Writes the whole store to the chosen file through a temporary file and a rename; false when it cannot.
bool quarnui_keybinds_save();
// Address of the process-wide record: player 1's 16 scancodes, then player 2's.
const int32_t* quarnui_keybinds_get();
// 16.
int quarnui_keybinds_button_count();
// Row name for 0..15, "?" otherwise.
const char* quarnui_keybinds_button_name(int index);
// KeybindStore::get on the process-wide store.
int32_t quarnui_keybinds_get_button(int player, int row);
// KeybindStore::set on the process-wide store (the file is not written).
void quarnui_keybinds_set_button(int player, int row, int32_t scancode);
// KeybindStore::reset_player on the process-wide store (the file is not written).
void quarnui_keybinds_reset_player(int player);
// KeybindStore::read_player on the process-wide store.
uint32_t quarnui_keybinds_read_player(const uint8_t* key_state, int player);
// The path chosen by quarnui_keybinds_init ("keybinds.ini" before any init).
const char* quarnui_keybinds_path();

} // namespace tovaquarn
