// The shared gamepad-profile store of input.ini: a console's global button mapping plus one profile (bindings,
// name, dead zone) per gamepad GUID, one store per console description.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovaquarn {

// Most stores (console descriptions), profiles per store and buttons per description the store handles.
inline constexpr int kPadMaxStores = 4;
inline constexpr int kPadMaxProfiles = 16;
inline constexpr int kPadMaxButtons = 24;
// Longest input.ini line the store reads, characters; longest source text, GUID and name kept, bytes.
inline constexpr size_t kPadMaxLine = 255;
inline constexpr size_t kPadMaxSource = 47;
inline constexpr size_t kPadMaxGuid = 39;
inline constexpr size_t kPadMaxName = 63;

// A console's description of its gamepad buttons for the store.
struct PadBindSpec {
    const char* const* key_names;     // button names as written, lower case
    const char* const* defaults;      // default source per button (null or "" = none)
    int32_t count;                    // buttons; only the first 24 are used; negative: none
    int32_t cardinal_count;           // direction buttons repaired by the cardinal heal
    int32_t default_deadzone;         // percent, for new profiles and gamepads without one
    int32_t key_width;                // name column width when writing; below 1: max(11, longest name)
    const char* header;               // written at the top of a file that holds nothing else (may be null)
    const char* const* format_probes; // null-terminated line prefixes of the current layout (may be null)
    int32_t first_cardinal;           // first direction button (negative counts as 0)
};

// One gamepad's profile.
struct PadProfile {
    std::string guid;
    std::string name;
    int32_t name_custom = 0;
    int32_t deadzone = 0;
    std::array<std::string, kPadMaxButtons> mapping;
    bool in_use = false;
};

// The contents of one input.ini for one description, without any file access.
class PadBindStore {
public:
    PadBindStore() : PadBindStore(nullptr) {}
    explicit PadBindStore(const PadBindSpec* spec);

    // Global mapping at the defaults and every profile free, then `text` read over that ([mapping],
    // [mapping.<guid>], [gamepads]; other sections are not the store's). Over-long lines are skipped with a
    // "[pad_binds] " warning.
    void load_text(std::string_view text);
    // Repairs direction buttons bound to another direction's default, in the global mapping and every profile;
    // true when anything changed.
    bool heal_all();
    // The file: `old_text` without its managed sections and empty lines (or the header when nothing else
    // remains), then [gamepads], [mapping] and one [mapping.<guid>] per profile.
    std::string to_text(std::string_view old_text) const;
    // True when the description has format probes and no line of `text` starts (after blanks) with one.
    bool needs_upgrade(std::string_view text) const;

    // Display source of a button for a GUID: its profile's entry, else the global entry, else the default, else
    // "(unbound)".
    std::string label(std::string_view guid, int button) const;
    // Profile of a GUID, or null.
    const PadProfile* find(std::string_view guid) const;
    PadProfile* find(std::string_view guid);
    // Profile of a GUID, created from the defaults overlaid with the global mapping when new; null for an
    // invalid GUID or when all sixteen profiles are taken.
    PadProfile* alloc(std::string_view guid);
    // Frees the profile of a GUID; false when there is none.
    bool remove(std::string_view guid);
    // Number of profiles in use, and the index-th in slot order (null beyond).
    int known_count() const;
    const PadProfile* known_at(int index) const;
    // Buttons handled: min(count, 24), at least 0.
    int buttons() const;
    // Default source of a button ("" when none).
    std::string_view default_source(int button) const;
    // Global mapping entry of a button ("" = unbound).
    const std::string& global(int button) const { return mapping_[static_cast<size_t>(button)]; }

private:
    bool heal(std::array<std::string, kPadMaxButtons>& mapping) const;
    void parse_mapping_line(std::array<std::string, kPadMaxButtons>& mapping, std::string_view key,
                            std::string_view value) const;

    const PadBindSpec* spec_;
    std::array<std::string, kPadMaxButtons> mapping_;
    std::array<PadProfile, kPadMaxProfiles> profiles_;
};

// True for a GUID the store accepts: 1..39 characters, none of them blank, a control character or one of "[]=#;".
bool pad_guid_valid(std::string_view guid);
// "Controller" for an empty GUID, "Controller <guid>" below 8 characters, else "Controller …" and its last 8.
std::string pad_controller_label(std::string_view guid);

// Process-wide stores: each takes the description first and the input.ini path second (null: "input.ini"). The
// first call for a description claims a store (a fifth description is refused with a message and every call on
// it answers 0, an empty text or the default dead zone); a store is (re)loaded when first used or when another
// path is given: read, cardinals healed, and rewritten when the file is missing, was healed or lacks the
// description's format probes. Every change rewrites the file through a temporary file and a rename, keeping
// its foreign sections; a file that exists but cannot be read is never overwritten.
// Forces a reload of the file.
void qnui_pad_binds_init(const PadBindSpec* spec, const char* path);
// Display source of a button for a GUID, cut to capacity - 1 bytes; nothing for a null output or capacity <= 0.
void qnui_pad_binds_label(const PadBindSpec* spec, const char* path, const char* guid, int button, char* out,
                          int capacity);
// Sets one binding of the GUID's profile: type 1 SDL's controller-button name of `code`, type 2 SDL's axis name
// (or "axis") with "-" for a negative direction else "+", anything else unbound. 1 when stored, else 0.
int qnui_pad_binds_set(const PadBindSpec* spec, const char* path, const char* guid, int button, int type, int code,
                       int direction);
// Every binding of the GUID's profile back to the defaults (name and dead zone stay); 1 when done.
int qnui_pad_binds_reset(const PadBindSpec* spec, const char* path, const char* guid);
// Records a gamepad: its name unless the profile has a custom non-empty name or the name is empty or "Gamepad",
// and a dead zone (capped at 100) unless negative; 1 when done.
int qnui_pad_binds_remember(const PadBindSpec* spec, const char* path, const char* guid, const char* name,
                            int deadzone);
// Stores a non-empty name, the custom-name flag and a dead zone (negative: the default; clamped 0..100); 1 when done.
int qnui_pad_binds_save_profile(const PadBindSpec* spec, const char* path, const char* guid, const char* name,
                                int name_is_custom, int deadzone);
// Stores a non-empty user-chosen name; 1 when done.
int qnui_pad_binds_rename(const PadBindSpec* spec, const char* path, const char* guid, const char* name);
// Deletes the GUID's profile; 1 when there was one.
int qnui_pad_binds_delete(const PadBindSpec* spec, const char* path, const char* guid);
// Number of profiles (0..16).
int qnui_pad_binds_known_count(const PadBindSpec* spec, const char* path);
// 1 and the index-th profile's GUID and display name (its name, or the controller label when empty or
// "Gamepad"), outputs cut to their capacities; 0 when there is no such profile.
int qnui_pad_binds_known_at(const PadBindSpec* spec, const char* path, int index, char* guid_out, int guid_capacity,
                            char* name_out, int name_capacity);
// The profile's name, or an empty text.
void qnui_pad_binds_name(const PadBindSpec* spec, const char* path, const char* guid, char* out, int capacity);
// The profile's custom-name flag; 0 without a profile.
int qnui_pad_binds_name_is_custom(const PadBindSpec* spec, const char* path, const char* guid);
// The profile's dead zone clamped to 0..100, or the description's default.
int qnui_pad_binds_deadzone(const PadBindSpec* spec, const char* path, const char* guid);
// `file_name` in the directory of `path` (through its last "/" or "\\"), or alone when `path` is null or has no
// separator; cut to capacity - 1 bytes; an empty file name gives an empty text.
void qnui_pad_binds_sibling_path(const char* path, const char* file_name, char* out, int capacity);

} // namespace tovaquarn
