// Reading and publishing the binding stores' files, and rewriting only a store's own lines of a shared file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovaquarn {

// Largest binding file a store reads or edits, bytes; a larger file counts as unreadable and is left alone.
inline constexpr size_t kStoreFileMax = 4u * 1024 * 1024;

// Whether a store's file was there and could be read.
enum class StoreFileState { Missing, Read, Unreadable };

// A file's whole text and whether it could be read.
struct StoreFileText {
    StoreFileState state = StoreFileState::Missing;
    std::string text;
};

// Reads the file at `path`: Missing when it does not exist, Unreadable when it exists but cannot be read in full
// or is larger than kStoreFileMax (a "<tag> " warning goes to standard error then), else Read with its text.
StoreFileText read_store_file(const std::string& path, const char* tag);

// Publishes `text` as the file at `path` through a temporary file and a rename; false with a "<tag> " warning on
// standard error when it cannot (the old file is then unchanged).
bool publish_store_file(const std::string& path, const std::string& text, const char* tag);

// `path` unless it is null or empty, else `fallback`.
std::string store_path(const char* path, const char* fallback);

// The warning of a blocked store's write.
void warn_blocked(const std::string& path, const char* tag);

// A console's binding store kept for the whole process: loaded on first use, and blocked when its file exists but
// could not be read, so that such a file is never replaced by what the store holds.
template <class Store>
struct ProcessStore {
    Store store;
    bool loaded = false;
    bool blocked = false;

    // The one process-wide ProcessStore of `Store`, made on first use.
    static ProcessStore& instance() {
        static ProcessStore s_instance;
        return s_instance;
    }
    // The store, loaded first through `init(path)` while it has not been loaded.
    Store& ready(const char* path, void (*init)(const char*)) {
        if (!loaded) init(path);
        return store;
    }
    // publish_store_file unless blocked (then a "<tag> " warning: the change stays in memory only).
    bool publish(const std::string& path, const std::string& text, const char* tag) {
        if (!blocked) return publish_store_file(path, text, tag);
        warn_blocked(path, tag);
        return false;
    }
};

// `lines` joined, each followed by a line feed.
std::string join_store_lines(const std::vector<std::string>& lines);

// One line a store owns in a shared file: its key text and the whole line that holds its value.
struct OwnedLine {
    std::string key;
    std::string line;
};

// Puts each owned line into `lines`, in order. With an empty `header` the whole file is searched: the first line
// that starts (after spaces and tabs) with the key, optional blanks and "=" is replaced, else the line is appended
// at the end. With a header, the search covers the section of the first line that starts (after blanks) with the
// header, up to the next line starting with "["; a missing line goes after the section's last non-blank line, and
// a missing section is appended (after an empty line when the file's last line is not empty). Lines longer than
// `max_line` are kept as they stand and never taken as a header or a key. Keys are compared exactly.
void set_owned_lines(std::vector<std::string>& lines, std::string_view header, const std::vector<OwnedLine>& owned,
                     size_t max_line);

// Reads the file at `path`, applies set_owned_lines and publishes the result; every other line is copied
// through (carriage returns before line feeds are dropped). False with a warning, and the file untouched, when
// it exists but cannot be read or cannot be replaced. A missing file is created holding the owned lines.
bool rewrite_owned_lines(const std::string& path, std::string_view header, const std::vector<OwnedLine>& owned,
                         size_t max_line, const char* tag);

} // namespace tovaquarn
