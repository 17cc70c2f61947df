// The input.ini gamepad-profile store: reader, cardinal heal, writer that keeps foreign sections, and the
// process-wide table of stores with its operations.
#include "launcher/stores/pad_binds_store.h"

#include "launcher/stores/binding_text.h"
#include "launcher/stores/ini_kv_write.h"
#include "launcher/stores/store_file.h"

#include <SDL_gamecontroller.h>

#include <algorithm>
#include <cstdio>

namespace tovaquarn {
namespace {

constexpr const char* kTag = "[pad_binds]";
constexpr const char* kUnbound = "(unbound)";

std::string cut(std::string_view text, size_t limit) {
    return std::string(text.substr(0, limit));
}

// Control characters of a name become blanks, so a name can never break a line of the file.
std::string clean_name(std::string_view name) {
    std::string out = cut(name, kPadMaxName);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

bool is_managed(std::string_view section) {
    return section == "mapping" || section == "gamepads" || section.substr(0, 8) == "mapping.";
}

// A header line's section name: after "[" up to "]" (or the end), at most 95 characters, lower case.
std::string section_name(std::string_view line) {
    std::string_view name = line.substr(1);
    name = name.substr(0, name.find(']'));
    return binding_lower(name, 95);
}

std::string formatted_line(int width, std::string_view key, std::string_view value) {
    std::string line(key);
    if (line.size() < static_cast<size_t>(width)) line.append(static_cast<size_t>(width) - line.size(), ' ');
    return line + " = " + std::string(value) + "\n";
}

} // namespace

bool pad_guid_valid(std::string_view guid) {
    if (guid.empty() || guid.size() > kPadMaxGuid) return false;
    for (const char c : guid)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || std::string_view("[]=#;").find(c) != std::string_view::npos)
            return false;
    return true;
}

std::string pad_controller_label(std::string_view guid) {
    if (guid.empty()) return "Controller";
    if (guid.size() < 8) return "Controller " + std::string(guid);
    return "Controller \xE2\x80\xA6" + std::string(guid.substr(guid.size() - 8));
}

PadBindStore::PadBindStore(const PadBindSpec* spec) : spec_(spec) {
    load_text({});
}

int PadBindStore::buttons() const {
    return spec_ ? std::clamp(spec_->count, 0, kPadMaxButtons) : 0;
}

std::string_view PadBindStore::default_source(int button) const {
    if (button < 0 || button >= buttons() || !spec_->defaults || !spec_->defaults[button]) return {};
    return std::string_view(spec_->defaults[button]).substr(0, kPadMaxSource);
}

const PadProfile* PadBindStore::find(std::string_view guid) const {
    if (guid.empty()) return nullptr;
    for (const PadProfile& profile : profiles_)
        if (profile.in_use && profile.guid == guid) return &profile;
    return nullptr;
}

PadProfile* PadBindStore::find(std::string_view guid) {
    return const_cast<PadProfile*>(static_cast<const PadBindStore*>(this)->find(guid));
}

PadProfile* PadBindStore::alloc(std::string_view guid) {
    if (!pad_guid_valid(guid)) return nullptr;
    if (PadProfile* existing = find(guid)) return existing;
    for (PadProfile& profile : profiles_) {
        if (profile.in_use) continue;
        profile = PadProfile{};
        profile.in_use = true;
        profile.deadzone = spec_ ? spec_->default_deadzone : 0;
        profile.guid = std::string(guid);
        // A new gamepad starts from the user's global layout.
        for (int button = 0; button < buttons(); ++button) {
            const std::string& global = mapping_[static_cast<size_t>(button)];
            profile.mapping[static_cast<size_t>(button)] = global.empty() ? std::string(default_source(button)) : global;
        }
        return &profile;
    }
    return nullptr;
}

bool PadBindStore::remove(std::string_view guid) {
    PadProfile* profile = find(guid);
    if (!profile) return false;
    *profile = PadProfile{};
    return true;
}

int PadBindStore::known_count() const {
    return static_cast<int>(std::count_if(profiles_.begin(), profiles_.end(), [](const PadProfile& p) { return p.in_use; }));
}

const PadProfile* PadBindStore::known_at(int index) const {
    if (index < 0) return nullptr;
    for (const PadProfile& profile : profiles_)
        if (profile.in_use && index-- == 0) return &profile;
    return nullptr;
}

std::string PadBindStore::label(std::string_view guid, int button) const {
    if (button < 0 || button >= buttons()) return kUnbound;
    if (const PadProfile* profile = find(guid))
        if (!profile->mapping[static_cast<size_t>(button)].empty()) return profile->mapping[static_cast<size_t>(button)];
    if (!mapping_[static_cast<size_t>(button)].empty()) return mapping_[static_cast<size_t>(button)];
    if (!default_source(button).empty()) return std::string(default_source(button));
    return kUnbound;
}

void PadBindStore::parse_mapping_line(std::array<std::string, kPadMaxButtons>& mapping, std::string_view key,
                                      std::string_view value) const {
    const std::string name = binding_lower(key, 31);
    for (int button = 0; button < buttons(); ++button) {
        if (name != spec_->key_names[button]) continue;
        std::string_view source = value.substr(0, kPadMaxSource);
        source = binding_strip(source.substr(0, source.find(',')));
        const std::string lowered = binding_lower(source);
        mapping[static_cast<size_t>(button)] = lowered == "none" || lowered == "disabled" ? "" : lowered;
        return;
    }
}

void PadBindStore::load_text(std::string_view text) {
    for (int button = 0; button < kPadMaxButtons; ++button)
        mapping_[static_cast<size_t>(button)] = std::string(default_source(button));
    for (PadProfile& profile : profiles_)
        profile = PadProfile{};
    std::string section;
    binding_for_each_line(text, kPadMaxLine, kTag, [&](std::string_view raw, int) {
        const std::string_view line = binding_strip(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') return;
        if (line[0] == '[') {
            section = section_name(line);
            if (section.size() > 8 && section.substr(0, 8) == "mapping.") alloc(cut(section.substr(8), kPadMaxGuid));
            return;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return;
        const std::string_view key = binding_strip_back(line.substr(0, equals));
        const std::string_view value = binding_strip_front(line.substr(equals + 1));
        if (section == "mapping") {
            parse_mapping_line(mapping_, key, value);
        } else if (section.size() > 8 && section.substr(0, 8) == "mapping.") {
            PadProfile* profile = find(cut(section.substr(8), kPadMaxGuid));
            if (!profile) return;
            const std::string name = binding_lower(key, 31);
            if (name == "deadzone")
                profile->deadzone = std::clamp(binding_leading_int(value), 0, 100);
            else if (name == "name_custom")
                profile->name_custom = binding_leading_int(value) != 0 ? 1 : 0;
            else if (name == "name")
                profile->name = profile->name.empty() ? clean_name(value) : profile->name;
            else
                parse_mapping_line(profile->mapping, key, value);
        } else if (section == "gamepads") {
            if (PadProfile* profile = alloc(binding_lower(key, kPadMaxGuid))) profile->name = clean_name(value);
        }
    });
}

bool PadBindStore::heal(std::array<std::string, kPadMaxButtons>& mapping) const {
    if (!spec_) return false;
    const int first = std::max(spec_->first_cardinal, 0);
    const int end = std::min({first + std::max(spec_->cardinal_count, 0), buttons(), kPadMaxButtons});
    bool changed = false;
    for (int i = first; i < end; ++i) {
        std::string& entry = mapping[static_cast<size_t>(i)];
        if (entry.empty() || entry == default_source(i)) continue;
        for (int j = first; j < end; ++j) {
            if (j != i && default_source(j) == entry && mapping[static_cast<size_t>(j)] == default_source(j)) {
                entry = std::string(default_source(i));
                changed = true;
                break;
            }
        }
    }
    return changed;
}

bool PadBindStore::heal_all() {
    bool changed = heal(mapping_);
    for (PadProfile& profile : profiles_)
        if (profile.in_use) changed = heal(profile.mapping) || changed;
    return changed;
}

bool PadBindStore::needs_upgrade(std::string_view text) const {
    if (!spec_ || !spec_->format_probes || !spec_->format_probes[0]) return false;
    bool found = false;
    binding_for_each_line(text, SIZE_MAX, kTag, [&](std::string_view line, int) {
        line = binding_strip_front(line);
        for (const char* const* probe = spec_->format_probes; *probe && !found; ++probe)
            if (line.substr(0, std::string_view(*probe).size()) == *probe) found = true;
    });
    return !found;
}

std::string PadBindStore::to_text(std::string_view old_text) const {
    int width = spec_ ? spec_->key_width : 0;
    if (width < 1) {
        width = 11;
        for (int button = 0; button < buttons(); ++button)
            width = std::max(width, static_cast<int>(std::string_view(spec_->key_names[button]).size()));
    }
    std::string out;
    bool keep = true;
    for (const std::string& line : ini_split_lines(old_text)) {
        if (line.empty()) continue;
        const std::string_view body = binding_strip_front(line, " \t");
        if (!body.empty() && body[0] == '[') keep = !is_managed(section_name(body));
        if (keep) out += line + "\n";
    }
    if (out.empty() && spec_ && spec_->header) out = spec_->header;
    std::string gamepads;
    for (const PadProfile& profile : profiles_)
        if (profile.in_use && !profile.name.empty()) gamepads += profile.guid + " = " + profile.name + "\n";
    if (!gamepads.empty()) out += "[gamepads]\n" + gamepads + "\n";
    const auto mapping_lines = [&](const std::array<std::string, kPadMaxButtons>& mapping) {
        for (int button = 0; button < buttons(); ++button) {
            const std::string& source = mapping[static_cast<size_t>(button)];
            out += formatted_line(width, spec_->key_names[button], source.empty() ? "none" : source);
        }
    };
    out += "[mapping]\n";
    mapping_lines(mapping_);
    out += "\n";
    for (const PadProfile& profile : profiles_) {
        if (!profile.in_use) continue;
        out += "[mapping." + profile.guid + "]\n";
        out += formatted_line(width, "deadzone", std::to_string(std::clamp(profile.deadzone, 0, 100)));
        out += formatted_line(width, "name_custom", profile.name_custom ? "1" : "0");
        mapping_lines(profile.mapping);
        out += "\n";
    }
    return out;
}

namespace {

struct StoreSlot {
    const PadBindSpec* spec = nullptr;
    PadBindStore store;
    bool loaded = false;
    std::string path;
};

std::array<StoreSlot, kPadMaxStores>& store_table() {
    static std::array<StoreSlot, kPadMaxStores> s_stores;
    return s_stores;
}

std::string file_path(const char* path) {
    return cut(path ? path : "input.ini", 1023);
}

StoreSlot* claim(const PadBindSpec* spec) {
    if (!spec) return nullptr;
    for (StoreSlot& slot : store_table())
        if (slot.spec == spec) return &slot;
    for (StoreSlot& slot : store_table()) {
        if (slot.spec) continue;
        slot = StoreSlot{};
        slot.spec = spec;
        slot.store = PadBindStore(spec);
        return &slot;
    }
    std::fprintf(stderr, "[pad_binds] no free store for spec %p \xE2\x80\x94 raise QNUI_PAD_MAX_STORES\n",
                 static_cast<const void*>(spec));
    return nullptr;
}

// Rewrites the file from the store, keeping the old file's foreign sections; an unreadable file is left alone.
bool write_ini(const StoreSlot& slot) {
    const StoreFileText old = read_store_file(slot.path, kTag);
    if (old.state == StoreFileState::Unreadable) return false;
    return publish_store_file(slot.path, slot.store.to_text(old.text), kTag);
}

StoreSlot* ensure_init(const PadBindSpec* spec, const char* path) {
    StoreSlot* slot = claim(spec);
    if (!slot) return nullptr;
    const std::string wanted = file_path(path);
    if (slot->loaded && slot->path == wanted) return slot;
    slot->path = wanted;
    const StoreFileText file = read_store_file(slot->path, kTag);
    slot->store.load_text(file.text);
    const bool healed = slot->store.heal_all();
    if (file.state == StoreFileState::Missing || (file.state == StoreFileState::Read &&
                                                  (healed || slot->store.needs_upgrade(file.text))))
        write_ini(*slot);
    slot->loaded = true;
    return slot;
}

std::string_view text_of(const char* text) {
    return text ? std::string_view(text) : std::string_view{};
}

} // namespace

void qnui_pad_binds_init(const PadBindSpec* spec, const char* path) {
    if (StoreSlot* slot = claim(spec)) {
        slot->loaded = false;
        ensure_init(spec, path);
    }
}

void qnui_pad_binds_label(const PadBindSpec* spec, const char* path, const char* guid, int button, char* out,
                          int capacity) {
    if (!out || capacity <= 0) return;
    const StoreSlot* slot = ensure_init(spec, path);
    binding_copy_out(slot ? slot->store.label(text_of(guid), button) : kUnbound, out, capacity);
}

int qnui_pad_binds_set(const PadBindSpec* spec, const char* path, const char* guid, int button, int type, int code,
                       int direction) {
    StoreSlot* slot = ensure_init(spec, path);
    if (!slot || button < 0 || button >= slot->store.buttons()) return 0;
    PadProfile* profile = slot->store.alloc(text_of(guid));
    if (!profile) return 0;
    std::string source;
    if (type == 1) {
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
        source = name ? name : "";
    } else if (type == 2) {
        const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(code));
        source = cut(name && *name ? name : "axis", 30) + (direction < 0 ? "-" : "+");
    }
    profile->mapping[static_cast<size_t>(button)] = cut(source, kPadMaxSource);
    write_ini(*slot);
    return 1;
}

int qnui_pad_binds_reset(const PadBindSpec* spec, const char* path, const char* guid) {
    StoreSlot* slot = ensure_init(spec, path);
    PadProfile* profile = slot ? slot->store.alloc(text_of(guid)) : nullptr;
    if (!profile) return 0;
    for (int button = 0; button < slot->store.buttons(); ++button)
        profile->mapping[static_cast<size_t>(button)] = std::string(slot->store.default_source(button));
    write_ini(*slot);
    return 1;
}

int qnui_pad_binds_remember(const PadBindSpec* spec, const char* path, const char* guid, const char* name,
                            int deadzone) {
    StoreSlot* slot = ensure_init(spec, path);
    PadProfile* profile = slot ? slot->store.alloc(text_of(guid)) : nullptr;
    if (!profile) return 0;
    const std::string_view given = text_of(name);
    if ((!profile->name_custom || profile->name.empty()) && !given.empty() && given != "Gamepad")
        profile->name = clean_name(given);
    if (deadzone >= 0) profile->deadzone = std::min(deadzone, 100);
    write_ini(*slot);
    return 1;
}

int qnui_pad_binds_save_profile(const PadBindSpec* spec, const char* path, const char* guid, const char* name,
                                int name_is_custom, int deadzone) {
    StoreSlot* slot = ensure_init(spec, path);
    PadProfile* profile = slot ? slot->store.alloc(text_of(guid)) : nullptr;
    if (!profile) return 0;
    if (!text_of(name).empty()) profile->name = clean_name(name);
    profile->name_custom = name_is_custom != 0 ? 1 : 0;
    profile->deadzone = std::clamp(deadzone < 0 ? spec->default_deadzone : deadzone, 0, 100);
    write_ini(*slot);
    return 1;
}

int qnui_pad_binds_rename(const PadBindSpec* spec, const char* path, const char* guid, const char* name) {
    if (text_of(name).empty()) return 0;
    StoreSlot* slot = ensure_init(spec, path);
    PadProfile* profile = slot ? slot->store.alloc(text_of(guid)) : nullptr;
    if (!profile) return 0;
    profile->name = clean_name(name);
    profile->name_custom = 1;
    write_ini(*slot);
    return 1;
}

int qnui_pad_binds_delete(const PadBindSpec* spec, const char* path, const char* guid) {
    StoreSlot* slot = ensure_init(spec, path);
    if (!slot || !slot->store.remove(text_of(guid))) return 0;
    write_ini(*slot);
    return 1;
}

int qnui_pad_binds_known_count(const PadBindSpec* spec, const char* path) {
    const StoreSlot* slot = ensure_init(spec, path);
    return slot ? slot->store.known_count() : 0;
}

int qnui_pad_binds_known_at(const PadBindSpec* spec, const char* path, int index, char* guid_out, int guid_capacity,
                            char* name_out, int name_capacity) {
    const StoreSlot* slot = ensure_init(spec, path);
    const PadProfile* profile = slot ? slot->store.known_at(index) : nullptr;
    if (!profile) return 0;
    binding_copy_out(profile->guid, guid_out, guid_capacity);
    const bool usable = !profile->name.empty() && profile->name != "Gamepad";
    binding_copy_out(usable ? profile->name : pad_controller_label(profile->guid.size() >= 8 ? profile->guid : ""),
                     name_out, name_capacity);
    return 1;
}

void qnui_pad_binds_name(const PadBindSpec* spec, const char* path, const char* guid, char* out, int capacity) {
    binding_copy_out("", out, capacity);
    const StoreSlot* slot = ensure_init(spec, path);
    if (const PadProfile* profile = slot ? slot->store.find(text_of(guid)) : nullptr)
        binding_copy_out(profile->name, out, capacity);
}

int qnui_pad_binds_name_is_custom(const PadBindSpec* spec, const char* path, const char* guid) {
    const StoreSlot* slot = ensure_init(spec, path);
    const PadProfile* profile = slot ? slot->store.find(text_of(guid)) : nullptr;
    return profile ? profile->name_custom : 0;
}

int qnui_pad_binds_deadzone(const PadBindSpec* spec, const char* path, const char* guid) {
    const StoreSlot* slot = ensure_init(spec, path);
    const PadProfile* profile = slot ? slot->store.find(text_of(guid)) : nullptr;
    if (profile) return std::clamp(profile->deadzone, 0, 100);
    return spec ? spec->default_deadzone : 0;
}

void qnui_pad_binds_sibling_path(const char* path, const char* file_name, char* out, int capacity) {
    if (!out || capacity <= 0) return;
    out[0] = '\0';
    const std::string_view name = text_of(file_name);
    if (name.empty()) return;
    const std::string_view given = text_of(path);
    const size_t separator = given.find_last_of("/\\");
    const std::string joined =
        separator == std::string_view::npos ? std::string(name) : std::string(given.substr(0, separator + 1)) + std::string(name);
    binding_copy_out(joined, out, capacity);
}

} // namespace tovaquarn
