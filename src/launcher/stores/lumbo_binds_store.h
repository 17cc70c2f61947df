// The Lumbo consoles' key store: eight actions with two keys each, kept as sixteen lines of runtime_prefs.ini.
#pragma once

#include "launcher/stores/store_file.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tovaquarn {

// Actions (up, down, left, right, a, b, start, select) and key slots per action.
inline constexpr int kLumboActions = 8;
inline constexpr int kLumboSlots = 2;
// Longest runtime_prefs.ini line the store reads or matches, characters.
inline constexpr size_t kLumboMaxLine = 255;

// Sixteen SDL scancodes (0 unbound), entry order action 0 slot 0, action 0 slot 1, action 1 slot 0, ...
class LumboKeyStore {
public:
    LumboKeyStore() { reset(); }

    // Key of an entry; 0 for an action outside 0..7 or a slot outside 0..1.
    int32_t get(int action, int slot) const;
    // Stores a scancode (0..511) after removing a non-zero key from every other entry; false (nothing changed)
    // for an action, slot or scancode out of range, mouse-button codes included.
    bool set(int action, int slot, int32_t scancode);
    // Every entry back to its default.
    void reset();
    // Reads runtime_prefs.ini text over the current entries: "keyboard.<action>.<slot>" lines with "key:<n>" or
    // "none"; other lines are not the store's and are ignored; a malformed value of a store line is skipped with a
    // "[lumbo_binds] " warning.
    void load_text(std::string_view text);
    // Leaves each non-zero key on one entry only: a key moved off its default wins, then slot 0, then the lower action.
    void remove_duplicates();
    // The sixteen lines the store owns ("keyboard.up.0=key:82", "keyboard.start.1=none", ...), in entry order.
    std::vector<OwnedLine> owned_lines() const;

private:
    std::array<int32_t, kLumboActions * kLumboSlots> keys_{};
};

// Default key of an entry (0 outside the table).
int32_t lumbo_default_key(int action, int slot);
// Name of an action ("up" ... "select"), "?" outside 0..7.
const char* lumbo_action_name(int action);

// Process-wide store. `path` is runtime_prefs.ini; a null path reads and writes no file. Each operation loads the
// store first while it has not been loaded.
// Loads: defaults, the file read over them (a missing file changes nothing and writes nothing), duplicates removed.
void qnui_lumbo_binds_init(const char* path);
// Key of an entry; 0 for an action above 7 or a slot above 1.
int32_t qnui_lumbo_binds_get_slot(const char* path, int action, int slot);
// The slot 0 key of an action; 0 for an action above 7.
int32_t qnui_lumbo_binds_get(const char* path, int action);
// LumboKeyStore::set, then the sixteen lines written into the file (other lines kept); nothing when refused.
void qnui_lumbo_binds_set_slot(const char* path, int action, int slot, int32_t scancode);
// qnui_lumbo_binds_set_slot for slot 0.
void qnui_lumbo_binds_set(const char* path, int action, int32_t scancode);
// Every entry back to its default, and the file written.
void qnui_lumbo_binds_reset(const char* path);

} // namespace tovaquarn
