// The cart16 console's binding store: a key and a gamepad source per button for four players, kept in the
// [input.pN] sections of the runner's settings.ini.
#pragma once

#include "launcher/stores/store_file.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tovaquarn {

// Players and buttons (Up, Down, Left, Right, A, B, C, Start, X, Y, Z, Mode) of the store.
inline constexpr int kCart16Players = 4;
inline constexpr int kCart16Buttons = 12;
// Longest settings.ini line the store reads or matches, characters.
inline constexpr size_t kCart16MaxLine = 511;

// A gamepad source: kind 0 none, 1 controller button, 2 controller axis; the button or axis number; for an
// axis the direction -1 or +1, else 0.
struct Cart16PadSource {
    int32_t kind = 0;
    int32_t index = 0;
    int32_t direction = 0;
    bool operator==(const Cart16PadSource&) const = default;
};

// Keys (SDL scancodes, 0 unbound) and pad sources of four players; starts with the defaults.
class Cart16BindStore {
public:
    Cart16BindStore();

    // Key of a button; 0 out of range.
    int32_t key(int player, int button) const;
    // Pad source of a button; none out of range.
    Cart16PadSource pad(int player, int button) const;
    // Stores a key; false out of range.
    bool set_key(int player, int button, int32_t scancode);
    // Stores a pad source: kinds other than 1 and 2 store none; an axis keeps only the sign of `direction`
    // (negative -1, else +1); false out of range.
    bool set_pad(int player, int button, int32_t kind, int32_t index, int32_t direction);
    // Players 0 and 1 get their default keys, 2 and 3 unbound keys, every player the default pad sources;
    // false for a player outside 0..3.
    bool reset(int player);
    // Reads settings.ini text over the current values: "key.<Button>" and "pad.<Button>" lines of the sections
    // "[input.p1]".."[input.p4]"; other sections and keys are not the store's and are ignored.
    void load_text(std::string_view text);
    // The 24 lines of a player's section: "key.<Button> = <n>" in button order, then "pad.<Button> = <source>".
    std::vector<OwnedLine> owned_lines(int player) const;

private:
    std::array<std::array<int32_t, kCart16Buttons>, kCart16Players> keys_{};
    std::array<std::array<Cart16PadSource, kCart16Buttons>, kCart16Players> pads_{};
};

// Name of a button as written in the file ("Up" ... "Mode"), "?" outside 0..11.
const char* cart16_button_name(int button);

// Process-wide store; `path` is settings.ini. Each operation loads the store first while it has not been loaded.
// Defaults, then the file read over them; a missing file is not created.
void qnui_cart16_binds_init(const char* path);
// Key of a button; 0 out of range.
int32_t qnui_cart16_binds_get_key(const char* path, int player, int button);
// Pad source of a button into the outputs (each may be null); zeros out of range.
void qnui_cart16_binds_get_pad(const char* path, int player, int button, int32_t* kind, int32_t* index,
                               int32_t* direction);
// Stores a key and rewrites the player's section (the rest of the file is kept); nothing out of range.
void qnui_cart16_binds_set_key(const char* path, int player, int button, int32_t scancode);
// Stores a pad source (as Cart16BindStore::set_pad) and rewrites the player's section; nothing out of range.
void qnui_cart16_binds_set_pad(const char* path, int player, int button, int32_t kind, int32_t index,
                               int32_t direction);
// Restores a player's defaults (as Cart16BindStore::reset) and rewrites its section; nothing above player 3.
void qnui_cart16_binds_reset(const char* path, int player);

} // namespace tovaquarn
