// The Drovan console's gamepad description for the shared input.ini profile store, and its forwarding operations.
#pragma once

#include "launcher/stores/pad_binds_store.h"

namespace tovaquarn {

// The Drovan console's 18 gamepad rows (a .. stick_right), dead zone 15, cardinals dpad_up..dpad_right.
extern const PadBindSpec kDrovanPadSpec;

// Each forwards to the qnui_pad_binds_ operation of the same ending (source: label) with kDrovanPadSpec; path is
// the input.ini beside input.cfg (qnui_drovan_pad_binds_path), guid SDL's joystick GUID text.
void qnui_drovan_pad_binds_init(const char* path);
void qnui_drovan_pad_binds_source(const char* path, const char* guid, int row, char* out, int capacity);
int qnui_drovan_pad_binds_set(const char* path, const char* guid, int row, int type, int code, int direction);
int qnui_drovan_pad_binds_reset(const char* path, const char* guid);
int qnui_drovan_pad_binds_remember(const char* path, const char* guid, const char* name, int deadzone);
int qnui_drovan_pad_binds_save_profile(const char* path, const char* guid, const char* name, int name_is_custom,
                                       int deadzone);
int qnui_drovan_pad_binds_rename(const char* path, const char* guid, const char* name);
int qnui_drovan_pad_binds_delete(const char* path, const char* guid);
int qnui_drovan_pad_binds_known_count(const char* path);
int qnui_drovan_pad_binds_known_at(const char* path, int index, char* guid_out, int guid_capacity, char* name_out,
                                   int name_capacity);
void qnui_drovan_pad_binds_name(const char* path, const char* guid, char* out, int capacity);
int qnui_drovan_pad_binds_name_is_custom(const char* path, const char* guid);
int qnui_drovan_pad_binds_deadzone(const char* path, const char* guid);

} // namespace tovaquarn
