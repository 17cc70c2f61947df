// Cartridge image and firmware resolution: the given path, then a one-line path cache, then a dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/args.h"
#include "platform/dialog.h"

namespace tovaquarn {

// What to look for.
struct AssetSpec {
    std::string label;                         // name in messages, caption of message boxes
    std::vector<platform::FileFilter> filters; // empty: "All Files" / "*.*"
    std::string dialog_title;
    std::string cache_name;      // file name of the path cache beside the program
    uint64_t expected_size = 0;  // bytes, 0 = any size
    std::string expected_sha1;   // 40 hexadecimal digits (either case), empty = no test
    uint32_t expected_crc32 = 0; // 0 = no test
    bool strict = false;         // a digest mismatch is an error, else a warning
    bool use_cache = false;      // read and write the path cache
};

// What resolution found.
struct AssetResult {
    bool ok = false;
    std::string path; // the path tested last (the accepted one when ok)
    std::vector<uint8_t> data;
    std::string sha1; // lower-case hexadecimal
    uint32_t crc32 = 0;
    std::string warning; // accepted despite a digest mismatch
    std::string error;   // why the file was refused
};

// The user-facing side of resolution; the default shows native dialogs, tests script their answers.
class AssetDialogs {
  public:
    virtual ~AssetDialogs() = default;
    virtual platform::DialogChoice open_file(const std::string& title,
                                             const std::vector<platform::FileFilter>& filters) = 0;
    virtual void message(const std::string& caption, const std::string& text, platform::MessageIcon icon) = 0;
    // False when no user can answer (a run without a window): resolution then never opens the dialog and
    // reports why the given path was refused instead.
    virtual bool can_ask() const { return true; }
};

// Native dialogs (cancelled at once when there is no display).
AssetDialogs& platform_asset_dialogs();

// Dialogs that are always cancelled: for headless runs, which must never wait on a user.
AssetDialogs& cancelled_asset_dialogs();

// Whether start-up will open a window for these settings: no run limit, no control port and no explicit
// window choice, or an explicit "--window" without a control port.
bool run_wants_window(const Args& args);

// Native dialogs for a run that opens a window, always-cancelled ones for a headless run.
AssetDialogs& asset_dialogs_for(const Args& args);

// The directory of the path caches: the parent of argv0 made absolute, else its own parent, else ".".
std::string asset_cache_directory(const std::string& argv0);

// Settles one file: the given path, the cache, then the dialog until a usable file or a cancel. The cached
// path stands in only for a file whose SHA-1 (and CRC-32, when one is expected) match an expected SHA-1 that
// is given, so a remembered image never replaces a path that names another one. Without dialogs a failure
// names the given path and why it was refused.
AssetResult resolve_asset(const std::string& path, const AssetSpec& spec, const std::string& argv0,
                          AssetDialogs& dialogs = platform_asset_dialogs());

// Reads one candidate and tests its size, SHA-1 and CRC-32.
AssetResult load_and_validate(const std::string& path, const AssetSpec& spec);

// Checks a path typed or picked elsewhere: empty, missing and non-regular paths are refused first.
AssetResult validate_asset_path(const std::string& path, const AssetSpec& spec);

// Writes asset_path and a line end to cache_path through a temporary file and a rename; failures ignored.
void write_cache(const std::string& cache_path, const std::string& asset_path);

// Start-up's two specs.
AssetSpec bios_asset_spec(const Args& args);
AssetSpec rom_asset_spec(const Args& args);

} // namespace tovaquarn
