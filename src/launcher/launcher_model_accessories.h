// Launcher model operations around the game rather than in it: memory cards and the multitap, the virtual
// stylus, the cartridge-transfer accessory ports, the audio device, the battery save's import and clear, the
// streamed soundtrack folder, integer scaling, HD packs, the light gun and game passwords.
// Every operation ignores a null model; an option whose offer flag is off is left untouched.
#pragma once

#include "launcher/launcher_model.h"

#include <cstdint>

namespace tovaquarn {

// Largest battery save the launcher imports or backs up, bytes.
inline constexpr int64_t kMaxSaveFileBytes = 16LL << 20;
// Password record inside the password save file: marker, version, twelve digits 1..8, check byte.
inline constexpr int kPasswordRecordBytes = 22;

// Memory cards, slot 0 or 1 (others ignored).
// Stores the card path (511 characters, null as empty), clears the slot's new/inspected/formatted flags and
// inspects the card through the host's callback when there is one.
void launcher_model_set_memcard_path(LauncherModel* model, int slot, const char* path);
// Writes a freshly formatted card image to `path` and selects it as a new card; false (slot unchanged) for
// an empty path or when the image cannot be written.
bool launcher_model_new_memcard(LauncherModel* model, int slot, const char* path);
void launcher_model_toggle_memcard(LauncherModel* model, int slot);
// Used-block mask (bits 0..14) of the slot's card: the inspected mask; 0 for a new card or when a callback
// exists; else the profile's reader; else the placeholder 37 (slot 0) or 9 (slot 1). 0 without a model.
uint16_t launcher_model_memcard_blocks_used(LauncherModel* model, int slot);

// Multitap of the disc console with more than two players.
bool launcher_model_multitap_available(const LauncherModel* model);
bool launcher_model_multitap_enabled(const LauncherModel* model);
// Flips the multitap (disc console, 3 or more players) and moves the current player into the visible range.
void launcher_model_toggle_multitap(LauncherModel* model);
bool launcher_model_multitap_analog_available(const LauncherModel* model);
bool launcher_model_multitap_analog_enabled(const LauncherModel* model);
void launcher_model_toggle_multitap_analog(LauncherModel* model);

// Virtual stylus (tri-state setting; 0 counts as on).
bool launcher_model_virtual_stylus_available(const LauncherModel* model);
bool launcher_model_virtual_stylus_enabled(const LauncherModel* model);
void launcher_model_toggle_virtual_stylus(LauncherModel* model);

// Cartridge-transfer accessory ports: how many (0..4), and per port (below that count) the cartridge and
// battery-save paths (511 characters), each change asking the host for a new report.
int launcher_model_pak_ports(const LauncherModel* model);
void launcher_model_set_rpak_rom(LauncherModel* model, int port, const char* path);
void launcher_model_set_rpak_save(LauncherModel* model, int port, const char* path);
void launcher_model_clear_rpak(LauncherModel* model, int port);
// 1 when the setting is positive, 0 when negative, and for 0 whether a cartridge is set.
bool launcher_model_rpak_enabled(const LauncherModel* model, int port);
// Effectively on -> -1, otherwise 1.
void launcher_model_toggle_rpak(LauncherModel* model, int port);
// Clears the port's report and asks the host for a new one when a cartridge is set.
void lm_inspect_rpak(LauncherModel* model, int port);

// Audio device name (127 characters, null as empty) and its label ("(system default)" when empty).
void launcher_model_set_audio_device(LauncherModel* model, const char* name);
const char* launcher_model_audio_device_label(const LauncherModel* model);

// Copies the chosen file over the battery save after backing an existing save up to "<save>.bak". The save
// is replaced through a temporary file and a rename; true when it was. A file that cannot be read, a backup
// that cannot be written, or a failed write keep the old save as it was.
bool launcher_model_import_sram(LauncherModel* model, const char* path);
// Backs the battery save up to "<save>.bak" and deletes it; true when it was deleted. Without a backup
// the save stays.
bool launcher_model_clear_sram(LauncherModel* model);

// Streamed soundtrack add-on: flip it (offered only) and its folder (511 characters).
void launcher_model_toggle_stream_audio(LauncherModel* model);
void launcher_model_set_stream_audio_dir(LauncherModel* model, const char* path);

// The solar sensor's settings are in launcher_model_solar.h.
void launcher_model_toggle_integer_scale(LauncherModel* model);
void launcher_model_toggle_hdpack(LauncherModel* model);
void launcher_model_set_hdpack_dir(LauncherModel* model, const char* path);
// Light gun: flip one option and store both with launcher_binds_set_lumigun.
void launcher_model_toggle_lumigun_mouse(LauncherModel* model);
void launcher_model_toggle_lumigun_crosshair(LauncherModel* model);

// Reads the password back: from the record in the password save file ("dddd-dddd-dddd" when the record is
// whole and valid, else empty), or else the first line of the password text file (127 characters).
void launcher_model_password_reload(LauncherModel* model);
// Stores a password: as a line in the text file, or (with a save file) as a record of twelve digits 1..8
// (blanks and "-" skipped, anything else refused) written into the save file, which grows with zeros to
// fit; the file is replaced through a temporary file and a rename. The password is then read back. False
// when the text is refused or nothing could be written.
bool launcher_model_password_commit(LauncherModel* model, const char* text);

} // namespace tovaquarn
