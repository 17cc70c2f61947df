// The per-game configuration file ("game.toml"): choosing it, reading its TOML subset, regional overlays.
#pragma once

#include <filesystem>
#include <string>

#include "app/args.h"

namespace tovaquarn {

// Largest configuration file read, bytes; larger files are refused before reading.
inline constexpr uintmax_t kMaxConfigFileBytes = 1024 * 1024;

// The configuration path named on the command line: "--config" with a value, or the last bare word
// (values of kCliValueFlags options are skipped); "game.toml" when none. Never fails.
std::string find_config_path(int argc, const char* const* argv);

// The path a configuration value names: absolute values as given, relative ones below base_dir, both
// made lexically normal.
std::string resolve_config_path(const std::filesystem::path& base_dir, const std::string& value);

// Applies one file's keys to args. region_out receives [game] default_region (ignored when null). On the
// first failing key, or when the file cannot be read, returns false with the message in *error; keys
// applied before stay applied.
bool apply_toml_file(const std::filesystem::path& file, Args& args, std::string* region_out,
                     std::string* error);

// Finds and applies args.config_path and then its regional overlays ("config/<region>.toml",
// "config/<short_name>_<region>.toml", "config/<short name without _>_<region>.toml"). A missing default
// "game.toml" succeeds with nothing applied; another missing file fails.
bool load_config(Args& args, std::string* error);

// Start-up's first steps: initial settings, the configuration-path scan, the configuration file (fatal
// only when the path names an existing file-system object) and the command line. Returns false with the
// message (without the log prefix) when the run must end with exit code 1.
bool load_run_settings(int argc, const char* const* argv, const RunOptions& options, Args& args,
                       std::string* error);

} // namespace tovaquarn
