// Media half of the launcher model: selecting and checking the game image, the disc-set queries, and the
// sidecar files that remember the choices for the next start.
#pragma once

#include "launcher/launcher_model.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tovaquarn {

// Refusal text of an SBI file chosen without a disc image to resolve it against.
inline constexpr const char* kMediaTextSbiFirst = "Select a supported disc first, then select its matching SBI file.";
// Images larger than this are shown with their size but not read for hashing (bytes).
inline constexpr int64_t kMaxHashedImageBytes = 64LL << 20;

// Selects an image: a null or empty path deselects; otherwise the path (511 characters), its file-name part
// and its size text ("%.2f MB (%ld Mbit)", "--" for a missing or empty file) are stored, a cartridge image is
// read and hashed (CRC-32, SHA-256, SHA-1 when SHA-1 texts are configured) against the configuration, and a
// prepared patched copy is forgotten. A path ending in ".sbi" is refused with kMediaTextSbiFirst.
void launcher_model_set_rom(LauncherModel* model, const char* path);
// The selected image path; an empty text without model.
const char* launcher_model_rom_path(const LauncherModel* model);
// The prepared patched copy when there is one, else the selected image; "" without model.
const char* launcher_model_effective_rom_path(const LauncherModel* model);
// True when an image is chosen, at least one check is configured and every configured check passed.
bool launcher_model_rom_verified(const LauncherModel* model);
// True when every configured check passed (also when none is configured); false without model.
bool lm_configured_checks_pass(const LauncherModel* model);
// Copies the model's settings into `settings` (when not null), then writes the cartridge cache sidecar.
void launcher_model_commit(LauncherModel* model, QuarnLauncherCSettings* settings);

// Disc-set queries. This build's configuration carries no disc list, so the set is always empty; the
// queries answer their neutral values.
int launcher_model_disc_count(const LauncherModel* model);
int launcher_model_disc_selected(const LauncherModel* model);
const char* launcher_model_disc_path(const LauncherModel* model, int index);
const char* launcher_model_disc_label(const LauncherModel* model, int index);
const char* launcher_model_disc_suggested_name(const LauncherModel* model, int index);
bool launcher_model_disc_ready(const LauncherModel* model, int index);
int launcher_model_discs_ready_count(const LauncherModel* model);
// Makes disc `index` current and selects its path; nothing for an index out of range (always, here).
void launcher_model_select_disc(LauncherModel* model, int index);
// Stores the user's path of disc `index` (an SBI file is refused with kMediaTextSbiFirst); nothing for an
// index out of range (always, here).
void launcher_model_set_disc_path(LauncherModel* model, int index, const char* path);
// Fills the paths of the other discs of a set from the one found; the number filled (always 0 here).
int launcher_model_autofill_sibling_discs(LauncherModel* model);

// Writes "rom.cfg", "disc.cfg" and "bios.cfg" (one path and a line feed each; a missing text deletes the
// file) in the current directory, the executable's directory and the built executable's directory, then
// tells the host's setup callback.
void lm_persist_setup_sidecars(LauncherModel* model);
// Writes the absolute path of a verified (or, with no check configured, any readable) cartridge image to
// the configuration's cache name ("rom.cfg" by default), as given and in the executable's directory; only
// while the setup wizard is off and the profile's media is a cartridge.
void lm_persist_cart_rom(LauncherModel* model);
// Writes `text` plus a line feed to `name` in `dir` (the name alone for an empty directory) through a
// temporary file and a rename, or deletes the file for an empty text; false when the path is 1,100 bytes
// or longer or the write fails.
bool lm_write_sidecar_in_dir(const char* dir, const char* name, const char* text);

// Reads the first line of the sidecar `name` (in `sidecar_dir` alone when that is not empty, else as given,
// then in the executable's folder); true and the path in `out` when that line names a file that opens for
// reading.
bool lm_try_cached_rom_name(const char* sidecar_dir, const char* name, char* out, size_t out_size);
// The path for cache `name` in `dir`: the name itself when it holds a separator or a drive, or the directory
// is empty; false for an empty name or a result that does not fit.
bool lm_cache_candidate_path(const char* dir, const char* name, char* out, size_t out_size);
// Reads a whole file; false when it does not open or cannot be read in full.
bool lm_read_whole_file(const char* path, std::vector<uint8_t>* out);
// The file-name part without its last extension, lower-cased (A to Z), 127 characters at most.
std::string lm_path_stem(const char* path);
// Both non-empty and their file-name parts equal ignoring the case of A to Z.
bool lm_same_cache_name(const char* a, const char* b);

// The absolute, normalised form of `path`; empty for an empty path or when it cannot be formed.
std::string lm_absolute_path(const char* path);
// True when both paths are non-empty and name the same file: equal texts, or one existing file reached
// two ways.
bool lm_same_file(const char* a, const char* b);

// True when `path` is non-empty and the file opens for reading.
bool lm_file_readable(const char* path);

} // namespace tovaquarn
