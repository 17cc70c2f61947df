// Drovan input.cfg bindings: defaults, the line reader and writer, display names and the process-wide store.
#include "launcher/stores/drovan_binds_store.h"

#include "launcher/stores/binding_text.h"
#include "launcher/stores/pad_binds_store.h"
#include "launcher/stores/store_file.h"

#include <SDL_scancode.h>
#include <SDL_keyboard.h>


namespace tovaquarn {
namespace {

constexpr const char* kTag = "[drovan_binds]";
constexpr const char* kInputNames[kDrovanInputs] = {
    "A",      "B",       "Z",        "START",     "DPAD_UP",  "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT", "L",
    "R",      "C_UP",    "C_DOWN",   "C_LEFT",    "C_RIGHT",  "STICK_UP",  "STICK_DOWN", "STICK_LEFT", "STICK_RIGHT"};
constexpr const char* kDeviceWords[kDrovanDevices] = {"kb", "pad"};
// Field words by kind; kind 0 is "none".
constexpr const char* kKindWords[8] = {"none", "key", "button", "axis+", "axis-", "joybtn", "joyaxis+", "joyaxis-"};

constexpr DrovanBinding kNone{};
constexpr DrovanBinding key(int32_t code) { return {1, code}; }
constexpr DrovanBinding button(int32_t index) { return {2, index}; }
constexpr DrovanBinding axis_plus(int32_t index) { return {3, index}; }
constexpr DrovanBinding axis_minus(int32_t index) { return {4, index}; }

// Defaults by device, input and slot.
constexpr DrovanBinding kDefaults[kDrovanDevices][kDrovanInputs][kDrovanSlots] = {
    {{key(27), kNone},  {key(29), kNone},  {key(225), key(44)}, {key(40), key(88)}, {key(82), kNone},
     {key(81), kNone},  {key(80), kNone},  {key(79), kNone},    {key(20), kNone},   {key(8), kNone},
     {key(12), kNone},  {key(14), kNone},  {key(13), kNone},    {key(15), kNone},   {key(26), kNone},
     {key(22), kNone},  {key(4), kNone},   {key(7), kNone}},
    {{button(0), kNone},     {button(1), kNone},     {axis_plus(4), axis_plus(5)}, {button(6), kNone},
     {button(11), kNone},    {button(12), kNone},    {button(13), kNone},          {button(14), kNone},
     {button(9), kNone},     {button(10), kNone},    {axis_minus(3), kNone},       {axis_plus(3), kNone},
     {axis_minus(2), kNone}, {axis_plus(2), kNone},  {axis_minus(1), kNone},       {axis_plus(1), kNone},
     {axis_minus(0), kNone}, {axis_plus(0), kNone}}};

constexpr const char* kHeader = "# CritterdexArenaQuarn input bindings - managed by the launcher's\n"
                                "# per-controller rebinding menu. Format: <dev>.<input>.<idx>=<field>\n"
                                "#   dev:   kb (keyboard) | pad (controller, shared by all gamepads)\n"
                                "#   field: key:<scancode> | button:<n> | axis+:<n> | axis-:<n> | none\n";

bool in_range(int device, int input, int slot) {
    return device >= 0 && device < kDrovanDevices && input >= 0 && input < kDrovanInputs && slot >= 0 &&
           slot < kDrovanSlots;
}

size_t index_of(int device, int input, int slot) {
    return static_cast<size_t>((device * kDrovanInputs + input) * kDrovanSlots + slot);
}

int find_name(std::string_view name, const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
        if (name == names[i]) return i;
    return -1;
}

} // namespace

const char* drovan_input_name(int input) {
    return input >= 0 && input < kDrovanInputs ? kInputNames[input] : "?";
}

DrovanBindStore::DrovanBindStore() {
    reset_device(0);
    reset_device(1);
}

DrovanBinding DrovanBindStore::get(int device, int input, int slot) const {
    return in_range(device, input, slot) ? bindings_[index_of(device, input, slot)] : DrovanBinding{};
}

bool DrovanBindStore::set(int device, int input, int slot, DrovanBinding binding) {
    if (!in_range(device, input, slot)) return false;
    bindings_[index_of(device, input, slot)] = binding;
    return true;
}

bool DrovanBindStore::reset_device(int device) {
    if (device < 0 || device >= kDrovanDevices) return false;
    for (int input = 0; input < kDrovanInputs; ++input)
        for (int slot = 0; slot < kDrovanSlots; ++slot)
            bindings_[index_of(device, input, slot)] = kDefaults[device][input][slot];
    return true;
}

void DrovanBindStore::load_text(std::string_view text) {
    binding_for_each_line(text, kDrovanMaxLine, kTag, [&](std::string_view raw, int number) {
        const std::string_view line = binding_strip_back(raw, "\r\n");
        if (line.empty() || line[0] == '#') return;
        const auto skip = [&](const char* reason) {
            binding_warn(kTag, "line " + std::to_string(number) + " " + reason + "; skipped");
        };
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return skip("has no \"=\"");
        const std::string_view name = line.substr(0, equals);
        const size_t first_dot = name.find('.');
        const size_t last_dot = name.rfind('.');
        if (first_dot == std::string_view::npos || first_dot == last_dot) return skip("names no <dev>.<input>.<idx>");
        const int device = find_name(name.substr(0, first_dot), kDeviceWords, kDrovanDevices);
        const int input = find_name(name.substr(first_dot + 1, last_dot - first_dot - 1), kInputNames, kDrovanInputs);
        const std::string_view slot_text = name.substr(last_dot + 1);
        const int slot = slot_text == "0" ? 0 : slot_text == "1" ? 1 : -1;
        if (device < 0 || input < 0 || slot < 0) return skip("names an unknown device, input or slot");
        const std::string_view field = line.substr(equals + 1);
        DrovanBinding binding;
        if (field != "none") {
            const size_t colon = field.find(':');
            const int kind = colon == std::string_view::npos ? -1 : find_name(field.substr(0, colon), kKindWords, 8);
            const std::optional<int32_t> value =
                colon == std::string_view::npos ? std::nullopt : binding_parse_int(field.substr(colon + 1));
            if (kind < 1 || !value) return skip("holds no known field");
            binding = {kind, *value};
        }
        bindings_[index_of(device, input, slot)] = binding;
        if (slot == 0) bindings_[index_of(device, input, 1)] = DrovanBinding{};
    });
}

std::string DrovanBindStore::to_text() const {
    std::string out = kHeader;
    for (int device = 0; device < kDrovanDevices; ++device) {
        for (int input = 0; input < kDrovanInputs; ++input) {
            for (int slot = 0; slot < kDrovanSlots; ++slot) {
                const DrovanBinding binding = bindings_[index_of(device, input, slot)];
                if (binding.kind == 0) continue;
                std::string field = "none";
                if (binding.kind > 0 && binding.kind < 8)
                    field = std::string(kKindWords[binding.kind]) + ":" + std::to_string(binding.value);
                out += std::string(kDeviceWords[device]) + "." + kInputNames[input] + "." + std::to_string(slot) +
                       "=" + field + "\n";
            }
        }
    }
    return out;
}

void qnui_drovan_binds_label(int32_t kind, int32_t value, char* out, int capacity) {
    static constexpr const char* kButtons[15] = {"A",  "B",  "X",        "Y",          "Back",
                                                 "Guide", "Start", "L3",   "R3",         "LB",
                                                 "RB", "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right"};
    static constexpr const char* kAxesPlus[6] = {"L-Stick Right", "L-Stick Down", "R-Stick Right",
                                                 "R-Stick Down",  "LT",           "RT"};
    static constexpr const char* kAxesMinus[6] = {"L-Stick Left", "L-Stick Up", "R-Stick Left", "R-Stick Up", "LT", "RT"};
    std::string text = "\xE2\x80\x94"; // em dash: nothing bound
    switch (kind) {
    case 1: {
        const char* name = value > 0 && value < SDL_NUM_SCANCODES ? SDL_GetScancodeName(static_cast<SDL_Scancode>(value)) : nullptr;
        text = name && *name ? name : "Key " + std::to_string(value);
        break;
    }
    case 2: text = value >= 0 && value < 15 ? kButtons[value] : "Button"; break;
    case 3: text = value >= 0 && value < 6 ? kAxesPlus[value] : "Axis+"; break;
    case 4: text = value >= 0 && value < 6 ? kAxesMinus[value] : "Axis-"; break;
    case 5: text = "Btn " + std::to_string(value); break;
    case 6: text = "Axis " + std::to_string(value) + "+"; break;
    case 7: text = "Axis " + std::to_string(value) + "-"; break;
    default: break;
    }
    binding_copy_out(text, out, capacity);
}

void qnui_drovan_pad_binds_path(const char* input_cfg_path, char* out, int capacity) {
    qnui_pad_binds_sibling_path(input_cfg_path, "input.ini", out, capacity);
}

namespace {

constexpr auto process_drovan = &ProcessStore<DrovanBindStore>::instance;

std::string file_path(const char* path) {
    return store_path(path, "input.cfg");
}

DrovanBindStore& loaded_store(const char* path) {
    return process_drovan().ready(path, qnui_drovan_binds_init);
}

void write_file(const char* path) {
    process_drovan().publish(file_path(path), process_drovan().store.to_text(), kTag);
}

} // namespace

void qnui_drovan_binds_init(const char* path) {
    ProcessStore<DrovanBindStore>& drovan = process_drovan();
    drovan.store = DrovanBindStore();
    const StoreFileText file = read_store_file(file_path(path), kTag);
    drovan.blocked = file.state == StoreFileState::Unreadable;
    if (file.state == StoreFileState::Read) drovan.store.load_text(file.text);
    drovan.loaded = true;
}

void qnui_drovan_binds_get(const char* path, int device, int input, int slot, int32_t* kind, int32_t* value) {
    if (kind) *kind = 0;
    if (value) *value = -1;
    if (!in_range(device, input, slot)) return;
    const DrovanBinding binding = loaded_store(path).get(device, input, slot);
    if (kind) *kind = binding.kind;
    if (value) *value = binding.value;
}

void qnui_drovan_binds_set(const char* path, int device, int input, int slot, int32_t kind, int32_t value) {
    if (!in_range(device, input, slot)) return;
    loaded_store(path).set(device, input, slot, {kind, value});
    write_file(path);
}

void qnui_drovan_binds_reset_device(const char* path, int device) {
    if (device < 0 || device >= kDrovanDevices) return;
    loaded_store(path).reset_device(device);
    write_file(path);
}

} // namespace tovaquarn
