// The Drovan console's input.cfg store: one keyboard and one shared controller layout, two sources per input.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovaquarn {

// Devices (0 keyboard "kb", 1 controller "pad"), console inputs (A .. STICK_RIGHT) and slots per input.
inline constexpr int kDrovanDevices = 2;
inline constexpr int kDrovanInputs = 18;
inline constexpr int kDrovanSlots = 2;
// Longest input.cfg line the store reads, characters.
inline constexpr size_t kDrovanMaxLine = 255;

// One binding: kind 0 none (value -1), 1 key (SDL scancode), 2 controller button, 3/4 controller axis positive/
// negative, 5 raw joystick button, 6/7 raw joystick axis positive/negative.
struct DrovanBinding {
    int32_t kind = 0;
    int32_t value = -1;
    bool operator==(const DrovanBinding&) const = default;
};

// Both devices' bindings; starts with the defaults.
class DrovanBindStore {
public:
    DrovanBindStore();

    // Binding of a device, input and slot; none out of range.
    DrovanBinding get(int device, int input, int slot) const;
    // Stores a binding; false out of range.
    bool set(int device, int input, int slot, DrovanBinding binding);
    // Restores one device's 18 inputs (both slots); false for a device outside 0..1.
    bool reset_device(int device);
    // Reads input.cfg text over the current bindings ("<dev>.<INPUT>.<slot>=<field>" lines; a slot 0 line also
    // clears slot 1); malformed lines are skipped with a "[drovan_binds] " warning.
    void load_text(std::string_view text);
    // The file: four comment lines, then every bound slot of "kb" and of "pad" in input order, slot 0 first.
    std::string to_text() const;

private:
    std::array<DrovanBinding, kDrovanDevices * kDrovanInputs * kDrovanSlots> bindings_{};
};

// Name of an input as written in input.cfg ("A" ... "STICK_RIGHT"), "?" outside 0..17.
const char* drovan_input_name(int input);

// Process-wide store; `path` is input.cfg (null or empty: "input.cfg"). Each operation loads the store first
// while it has not been loaded.
// Defaults, then the file read over them; a missing file is not created.
void qnui_drovan_binds_init(const char* path);
// Outputs (each may be null) preset to kind 0 and value -1, then filled from the binding when in range.
void qnui_drovan_binds_get(const char* path, int device, int input, int slot, int32_t* kind, int32_t* value);
// Stores a binding and rewrites the file; nothing out of range.
void qnui_drovan_binds_set(const char* path, int device, int input, int slot, int32_t kind, int32_t value);
// Restores one device's defaults and rewrites the file; nothing for a device of 2 or more.
void qnui_drovan_binds_reset_device(const char* path, int device);
// Display name of a binding ("X", "Key 500", "D-Pad Up", "R-Stick Up", "Btn 3", "Axis 2+", "—") cut to capacity - 1
// bytes; nothing for a null output or a capacity of 0 or less.
void qnui_drovan_binds_label(int32_t kind, int32_t value, char* out, int capacity);
// The gamepad-profile file beside input.cfg: "input.ini" in the same directory.
void qnui_drovan_pad_binds_path(const char* input_cfg_path, char* out, int capacity);

} // namespace tovaquarn
