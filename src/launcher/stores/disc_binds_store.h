// The disc console's binding stores: a two-slot key store for five players in keybinds.ini, and its gamepad
// description for the shared input.ini profile store.
#pragma once

#include "launcher/stores/pad_binds_store.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovaquarn {

// Players and input rows (up .. rs_right) of the key store.
inline constexpr int kDiscPlayers = 5;
inline constexpr int kDiscRows = 24;
// Longest keybinds.ini line the key store reads, characters.
inline constexpr size_t kDiscMaxLine = 255;

// The disc console's gamepad rows for the input.ini store.
extern const PadBindSpec kDiscPadSpec;

// Primary and alternate key codes (SDL scancodes, 513..517 mouse buttons, 0 unbound) of five players.
class DiscKeyStore {
public:
    DiscKeyStore();

    // Code of a slot (1 the alternate, any other the primary); 0 out of range.
    int32_t get(int player, int row, int slot) const;
    // Stores a code in a slot (1 the alternate, any other the primary); a non-zero code is cleared from the row's
    // other slot when that holds it; false out of range.
    bool set(int player, int row, int slot, int32_t code);
    // A player's primaries back to the defaults, its alternates unbound; false out of range.
    bool reset(int player);
    // Reads keybinds.ini text over the current codes ([player1]..[player5], "row = primary[, alternate]") and
    // returns how many lines it stored for rows the two-player file lacks (triangle .. square, l1, r1, the sticks).
    // Lines without "=" in a player section are skipped with a "[disc_binds] " warning.
    int load_text(std::string_view text);
    // Gives the default primaries to every player whose 24 primaries are all unbound.
    void restore_empty_players();
    // The file: a five-line header, then each player's section of "%-9s = %s[, %s]" rows and an empty line.
    std::string to_text() const;

private:
    std::array<std::array<int32_t, kDiscRows>, kDiscPlayers> primary_{};
    std::array<std::array<int32_t, kDiscRows>, kDiscPlayers> alternate_{};
};

// Key code for a key name of the file: SDL's scancode names (any case), then the aliases of the two-player store,
// "lalt", "ralt", "lmb", "mmb", "rmb", "mouse1".."mouse5", "comma", "keypad comma" and "none"; 0 for an empty or
// unknown name.
int32_t disc_key_code(std::string_view name);
// Written name of a key code: "None" for 0, "Mouse1".."Mouse5" for 513..517, "Comma" and "Keypad Comma" for the two
// keys whose SDL names hold the list separator, SDL's scancode name otherwise, or "None" where SDL has none.
std::string disc_key_name(int32_t code);

// Row name ("up" .. "rs_right"), "?" outside 0..23.
const char* disc_row_name(int row);
// Default primary code of a row (0 outside the table).
int32_t disc_default_key(int row);

// Process-wide key store; `path` is keybinds.ini (null or empty: "keybinds.ini"). Each operation loads the store
// first while it has not been loaded.
// Loads: defaults, then the file; a file with rows of this form keeps its contents (empty players get the
// defaults); a missing file, or an existing file of another form, is (re)written with the defaults (a non-empty
// file of another form is first copied to "<path>.bak"); a file that cannot be read is left alone.
void qnui_disc_binds_init(const char* path);
// Primary code; 0 for a player above 4 or a row above 23.
int32_t qnui_disc_binds_get(const char* path, int player, int row);
// Code of a slot (1 alternate, other primary); 0 out of range.
int32_t qnui_disc_binds_get_slot(const char* path, int player, int row, int slot);
// Stores a primary (clearing an equal alternate) and rewrites the file; nothing out of range.
void qnui_disc_binds_set(const char* path, int player, int row, int32_t code);
// Stores a code in a slot (clearing it from the other slot) and rewrites the file; nothing out of range.
void qnui_disc_binds_set_slot(const char* path, int player, int row, int slot, int32_t code);
// Rewrites the file from the store.
void qnui_disc_binds_save(const char* path);
// A player's primaries back to the defaults and alternates unbound, and the file rewritten; nothing above player 4.
void qnui_disc_binds_reset(const char* path, int player);

// The disc console's gamepad store: each forwards to the qnui_pad_binds_ operation of the same ending with
// kDiscPadSpec (path is input.ini beside the key file, guid SDL's joystick GUID text).
void qnui_disc_pad_binds_init(const char* path);
void qnui_disc_pad_binds_label(const char* path, const char* guid, int row, char* out, int capacity);
int qnui_disc_pad_binds_set(const char* path, const char* guid, int row, int type, int code, int direction);
int qnui_disc_pad_binds_reset(const char* path, const char* guid);
int qnui_disc_pad_binds_remember(const char* path, const char* guid, const char* name, int deadzone);
int qnui_disc_pad_binds_save_profile(const char* path, const char* guid, const char* name, int name_is_custom,
                                     int deadzone);
int qnui_disc_pad_binds_rename(const char* path, const char* guid, const char* name);
int qnui_disc_pad_binds_delete(const char* path, const char* guid);
int qnui_disc_pad_binds_known_count(const char* path);
int qnui_disc_pad_binds_known_at(const char* path, int index, char* guid_out, int guid_capacity, char* name_out,
                                 int name_capacity);
void qnui_disc_pad_binds_name(const char* path, const char* guid, char* out, int capacity);
int qnui_disc_pad_binds_name_is_custom(const char* path, const char* guid);
int qnui_disc_pad_binds_deadzone(const char* path, const char* guid);

} // namespace tovaquarn
