// The moderation table, its line reader and its writer.
#include "launcher/stores/moderation_list.h"

#include "launcher/stores/replace_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace tovaquarn {
namespace {

struct ModerationEntry {
    char id[kModerationIdMax + 1];
    char name[kModerationNameMax + 1];
    int level;
};

constexpr size_t kLineMax = 511;
constexpr const char kHeader[] =
    "# Players you have chosen not to hear from, or not to meet.\n"
    "#\n"
    "# The key on the left is an opaque account id from the lobby server.\n"
    "# The name on the right is only a LABEL, so this file is readable --\n"
    "# it is never matched on, and it is whatever the player was last\n"
    "# called. Renaming does not escape this list, and nobody inherits an\n"
    "# entry by taking a name.\n"
    "#\n"
    "#   [ignored]  their chat is hidden\n"
    "#   [blocked]  hidden everywhere, and the matchmaker is asked not to\n"
    "#              pair you\n"
    "#\n"
    "# Written by the launcher; safe to edit by hand while it is closed.\n";
static_assert(sizeof kHeader - 1 == 561, "the header is 561 bytes");

bool g_loaded = false;
char g_path[1024];
int g_count = 0;
ModerationEntry g_entries[kModerationMaxEntries];

void copy_cut(char* out, size_t capacity, std::string_view text) {
    const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    if (n != 0) std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

int find(const char* id) {
    if (id == nullptr || id[0] == '\0') return -1;
    for (int i = 0; i < g_count; ++i)
        if (std::strcmp(g_entries[i].id, id) == 0) return i;
    return -1;
}

// Whether `id` would be read back unchanged from an entry line.
bool id_round_trips(std::string_view id) {
    if (id.empty() || id.size() > static_cast<size_t>(kModerationIdMax)) return false;
    if (id.front() == '#' || id.front() == ';' || id.front() == '[') return false;
    if (trim(id).size() != id.size()) return false;
    for (const char c : id)
        if (c == '=' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// Copies a label, storing control characters (line breaks above all) as spaces so a label stays one line.
void copy_label(char* out, const char* name) {
    copy_cut(out, kModerationNameMax + 1, name);
    for (char* c = out; *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) *c = ' ';
}

void parse_line(std::string_view line, int* section) {
    line = trim(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') return;
    if (line.front() == '[') {
        *section = line == "[ignored]" ? kModerationIgnored : line == "[blocked]" ? kModerationBlocked : 0;
        return;
    }
    if (*section == 0) return;
    const size_t equals = line.find('=');
    const std::string_view id = trim(line.substr(0, equals));
    const std::string_view name = equals == std::string_view::npos ? std::string_view() : trim(line.substr(equals + 1));
    if (id.empty() || id.size() > static_cast<size_t>(kModerationIdMax)) return;
    ModerationEntry& entry = g_entries[g_count++];
    entry = ModerationEntry{};
    copy_cut(entry.id, sizeof entry.id, id);
    copy_cut(entry.name, sizeof entry.name, name);
    entry.level = *section;
}

void append_section(std::string* text, int level, const char* title) {
    bool any = false;
    for (int i = 0; i < g_count; ++i) {
        if (g_entries[i].level != level) continue;
        if (!any) *text += std::string("\n") + title + "\n";
        any = true;
        *text += std::string(g_entries[i].id) + " = " + g_entries[i].name + "\n";
    }
}

} // namespace

void quarn_moderation_load(const char* directory) {
    g_count = 0;
    g_loaded = true;
    g_path[0] = '\0';
    const char* dir = directory != nullptr && directory[0] != '\0' ? directory : ".";
    const std::string path = std::string(dir) + "/moderation.ini";
    if (path.size() >= sizeof g_path) return; // a cut path would name another file
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    std::ifstream in(path, std::ios::binary);
    int section = 0;
    std::string line;
    // Only a line's first 511 characters count; the rest of an over-long line is dropped with it rather
    // than read as a line of its own.
    while (g_count < kModerationMaxEntries && std::getline(in, line)) {
        if (line.size() > kLineMax) line.resize(kLineMax);
        parse_line(line, &section);
    }
}

int quarn_moderation_save() {
    if (!g_loaded || g_path[0] == '\0') return -1;
    std::string text(kHeader, sizeof kHeader - 1);
    append_section(&text, kModerationIgnored, "[ignored]");
    append_section(&text, kModerationBlocked, "[blocked]");
    return replace_file(g_path, text, nullptr) ? 0 : -1;
}

int quarn_moderation_level(const char* id) {
    const int i = find(id);
    return i < 0 ? 0 : g_entries[i].level;
}

int quarn_moderation_is_ignored(const char* id) {
    return quarn_moderation_level(id) != 0 ? 1 : 0;
}

int quarn_moderation_is_blocked(const char* id) {
    return quarn_moderation_level(id) == kModerationBlocked ? 1 : 0;
}

void quarn_moderation_set(const char* id, const char* name, int level) {
    if (id == nullptr || !id_round_trips(id) || level < kModerationNone || level > kModerationBlocked) return;
    const int i = find(id);
    if (i >= 0) {
        if (level == kModerationNone) {
            g_entries[i] = g_entries[g_count - 1];
            --g_count;
        } else {
            if (name != nullptr && name[0] != '\0') copy_label(g_entries[i].name, name);
            g_entries[i].level = level;
        }
    } else {
        if (level == kModerationNone || g_count >= kModerationMaxEntries) return;
        ModerationEntry& entry = g_entries[g_count++];
        entry = ModerationEntry{};
        copy_cut(entry.id, sizeof entry.id, id);
        if (name != nullptr && name[0] != '\0') copy_label(entry.name, name);
        entry.level = level;
    }
    quarn_moderation_save();
}

int quarn_moderation_count() {
    return g_count;
}

int quarn_moderation_get(int index, char* id_out, size_t id_cap, char* name_out, size_t name_cap, int* level_out) {
    if (index < 0 || index >= g_count) return 0;
    const ModerationEntry& entry = g_entries[index];
    if (id_out != nullptr && id_cap != 0) copy_cut(id_out, id_cap, entry.id);
    if (name_out != nullptr && name_cap != 0) copy_cut(name_out, name_cap, entry.name);
    if (level_out != nullptr) *level_out = entry.level;
    return 1;
}

int quarn_moderation_blocked_list(char* out, size_t capacity) {
    const bool fill = out != nullptr && capacity != 0;
    if (fill) out[0] = '\0';
    size_t total = 0, used = 0;
    bool fits = true;
    for (int i = 0; i < g_count; ++i) {
        if (g_entries[i].level != kModerationBlocked) continue;
        const size_t separator = total == 0 ? 0 : 1;
        const size_t length = std::strlen(g_entries[i].id);
        total += separator + length;
        if (!fill || !fits) continue;
        if (used + separator + length + 1 > capacity) {
            fits = false;
            continue;
        }
        if (separator != 0) out[used++] = ';';
        std::memcpy(out + used, g_entries[i].id, length + 1);
        used += length;
    }
    return static_cast<int>(total);
}

} // namespace tovaquarn
