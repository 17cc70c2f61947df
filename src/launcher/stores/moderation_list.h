// The player's moderation list: other players ignored or blocked by their opaque lobby account id, kept in
// "moderation.ini" and rewritten (temporary file and rename) after every change.
#pragma once

#include <cstddef>

namespace tovaquarn {

constexpr int kModerationMaxEntries = 512;
constexpr int kModerationIdMax = 39;   // characters of an account id
constexpr int kModerationNameMax = 63; // characters of a label
enum ModerationLevel : int { kModerationNone = 0, kModerationIgnored = 1, kModerationBlocked = 2 };

// Empties the table and reads "<directory>/moderation.ini" (null or empty directory: "."). A missing or
// unreadable file leaves the table empty; a path longer than 1023 characters is not used (saves then fail).
void quarn_moderation_load(const char* directory);
// Rewrites the file from the table; 0 written, -1 before the first load or when the write failed (the
// file on disk is then unchanged).
int quarn_moderation_save();
// 0 none, 1 ignored, 2 blocked for the first entry of `id` (exact); 0 for a null or empty id.
int quarn_moderation_level(const char* id);
// 1 when `id` is ignored or blocked.
int quarn_moderation_is_ignored(const char* id);
// 1 when `id` is blocked.
int quarn_moderation_is_blocked(const char* id);
// Level 0 removes the entry of `id` (the last entry takes its place); 1 or 2 changes it (a non-empty
// `name` replaces the label) or appends it while fewer than 512 exist; then saves. Ignored: a null or
// empty id, an id that could not be read back from the file (over 39 characters, control characters,
// "=", surrounding blanks, a leading "#", ";" or "["), a level outside 0..2, and removals of absent ids.
// Control characters in `name` are stored as spaces.
void quarn_moderation_set(const char* id, const char* name, int level);
// Number of entries (0..512).
int quarn_moderation_count();
// Copies entry `index` (id and name cut to their buffers when given, level when `level_out` is set);
// 1 done, 0 for an index outside 0..count-1.
int quarn_moderation_get(int index, char* id_out, size_t id_cap, char* name_out, size_t name_cap, int* level_out);
// Blocked ids in table order joined by ";": returns the full length; `out` (when non-null with a non-zero
// capacity) receives the longest prefix of whole ids that fits with its terminating zero.
int quarn_moderation_blocked_list(char* out, size_t capacity);

} // namespace tovaquarn
