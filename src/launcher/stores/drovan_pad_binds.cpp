// The Drovan gamepad rows, defaults and new-file header, and the operations that pass them to the profile store.
#include "launcher/stores/drovan_pad_binds.h"
#include <iterator>

namespace tovaquarn {
namespace {

constexpr const char* kRowNames[] = {"a",     "b",      "z",      "start",   "dpad_up",  "dpad_down",
                                     "dpad_left", "dpad_right", "l",  "r",       "c_up",     "c_down",
                                     "c_left", "c_right", "stick_up", "stick_down", "stick_left", "stick_right"};
constexpr const char* kDefaults[] = {"a",       "b",       "lefttrigger+", "start",   "dpup",    "dpdown",
                                     "dpleft",  "dpright", "leftshoulder", "rightshoulder", "righty-", "righty+",
                                     "rightx-", "rightx+", "lefty-",       "lefty+",  "leftx-",  "leftx+"};
static_assert(std::size(kRowNames) == 18 && std::size(kDefaults) == 18);

} // namespace

const PadBindSpec kDrovanPadSpec = {
    kRowNames, kDefaults, 18, 4, 15, 0,
    "; drovanlle input mapping. An Drovan input is active when its listed source is\n"
    "; pressed. Per-device overrides live in [mapping.<guid>], keyed by SDL\n"
    "; joystick GUID so each controller keeps its own layout.\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "; Keyboard binds are NOT here \xE2\x80\x94 they stay in the runners' own input.cfg.\n"
    "\n",
    nullptr, 4};

void qnui_drovan_pad_binds_init(const char* path) {
    qnui_pad_binds_init(&kDrovanPadSpec, path);
}
void qnui_drovan_pad_binds_source(const char* path, const char* guid, int row, char* out, int capacity) {
    qnui_pad_binds_label(&kDrovanPadSpec, path, guid, row, out, capacity);
}
int qnui_drovan_pad_binds_set(const char* path, const char* guid, int row, int type, int code, int direction) {
    return qnui_pad_binds_set(&kDrovanPadSpec, path, guid, row, type, code, direction);
}
int qnui_drovan_pad_binds_reset(const char* path, const char* guid) {
    return qnui_pad_binds_reset(&kDrovanPadSpec, path, guid);
}
int qnui_drovan_pad_binds_remember(const char* path, const char* guid, const char* name, int deadzone) {
    return qnui_pad_binds_remember(&kDrovanPadSpec, path, guid, name, deadzone);
}
int qnui_drovan_pad_binds_save_profile(const char* path, const char* guid, const char* name, int name_is_custom,
                                       int deadzone) {
    return qnui_pad_binds_save_profile(&kDrovanPadSpec, path, guid, name, name_is_custom, deadzone);
}
int qnui_drovan_pad_binds_rename(const char* path, const char* guid, const char* name) {
    return qnui_pad_binds_rename(&kDrovanPadSpec, path, guid, name);
}
int qnui_drovan_pad_binds_delete(const char* path, const char* guid) {
    return qnui_pad_binds_delete(&kDrovanPadSpec, path, guid);
}
int qnui_drovan_pad_binds_known_count(const char* path) {
    return qnui_pad_binds_known_count(&kDrovanPadSpec, path);
}
int qnui_drovan_pad_binds_known_at(const char* path, int index, char* guid_out, int guid_capacity, char* name_out,
                                   int name_capacity) {
    return qnui_pad_binds_known_at(&kDrovanPadSpec, path, index, guid_out, guid_capacity, name_out, name_capacity);
}
void qnui_drovan_pad_binds_name(const char* path, const char* guid, char* out, int capacity) {
    qnui_pad_binds_name(&kDrovanPadSpec, path, guid, out, capacity);
}
int qnui_drovan_pad_binds_name_is_custom(const char* path, const char* guid) {
    return qnui_pad_binds_name_is_custom(&kDrovanPadSpec, path, guid);
}
int qnui_drovan_pad_binds_deadzone(const char* path, const char* guid) {
    return qnui_pad_binds_deadzone(&kDrovanPadSpec, path, guid);
}

} // namespace tovaquarn
