// Pieces shared by the mod packages and features pages: the option row with its text and integer
// controls, the author line with links, the package search test, the install button and the arithmetic
// behind them.
#pragma once

#include "launcher/launcher_mods.h"
#include "launcher/screens/launcher_theme.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tovaquarn {

struct LauncherModel;

// Reads choice `index` of the option being drawn into a zero-filled record; false skips the index.
using ModChoiceReader = std::function<bool(int32_t index, QuarnLauncherCModChoice* out)>;

// One piece of an author line: plain text (empty url) or a link.
struct ModAuthorSegment {
    std::string text;
    std::string url;
    bool operator==(const ModAuthorSegment&) const = default;
};

// Case-insensitive (A-Z only) substring test of `query` in `haystack`; an empty or null query matches.
bool mod_query_matches(const char* query, const std::string& haystack);
// Package search: the query in "name id author description".
bool mod_text_matches(const char* query, const QuarnLauncherCModPackage& package);

// The option value text as an integer: base 10, an empty text reads 0, a range error or characters after
// the number read `min`.
int64_t mod_integer_parse(const char* text, int64_t min);
// The committed value of an integer edit: limited to at most `max`, then at least `min`, then snapped down
// to the grid of `step` (0 or less means 1) that starts at `min`.
int64_t mod_integer_commit(int64_t value, int64_t min, int64_t max, int64_t step);
// Splits an author text at the earliest occurrence of each usable link label (both label and url
// non-empty, only the first `link_count` links, ties to the earlier link).
std::vector<ModAuthorSegment> mod_author_segments(const char* author, const QuarnLauncherCModAuthorLink* links,
                                                  int link_count);

// Draws a clickable link; a click opens `url` in the browser (web links only).
void draw_mod_link(const char* label, const char* url, const LauncherTheme& theme);
// "by: " and the author text with its links; nothing for an empty author.
void draw_linkified_mod_author(const char* author, const QuarnLauncherCModAuthorLink* links, int link_count,
                               const LauncherTheme& theme);
// Text option: true when an edit was committed (the field lost focus after a change); `value_out` (128
// bytes) then holds the new value.
bool draw_mod_text_option(const QuarnLauncherCModOption& option, char* value_out);
// Integer option: true when a value was committed (step button, or focus lost after typing).
bool draw_mod_integer_option(const QuarnLauncherCModOption& option, char* value_out);
// One option row of either page; `read_only` draws it disabled and never commits. True with the new value
// in `value_out` (128 bytes) when a change was committed.
bool draw_mod_option_row(const QuarnLauncherCModOption& option, const ModChoiceReader& read_choice, bool read_only,
                         char* value_out);
// "Install <extension>": picks a package file and hands it to the host's install_package.
void draw_mod_install_button(LauncherModel* model);
// The install completion: nothing for a null path, else install_package and the outcome in status_text.
void mod_install_package(LauncherModel* model, const char* path);

} // namespace tovaquarn
