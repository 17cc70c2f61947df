// Lumbo key entries, their duplicate rule, the runtime_prefs.ini lines they own and the process-wide store.
#include "launcher/stores/lumbo_binds_store.h"

#include "launcher/stores/binding_text.h"

#include <string>

namespace tovaquarn {
namespace {

constexpr const char* kTag = "[lumbo_binds]";
constexpr const char* kActionNames[kLumboActions] = {"up", "down", "left", "right", "a", "b", "start", "select"};
constexpr int32_t kDefaults[kLumboActions * kLumboSlots] = {82, 26, 81, 22, 80, 4, 79, 7, 29, 13, 27, 14, 40, 0, 42, 229};

bool in_range(int action, int slot) {
    return action >= 0 && action < kLumboActions && slot >= 0 && slot < kLumboSlots;
}

std::string entry_key(int entry) {
    return std::string("keyboard.") + kActionNames[entry / kLumboSlots] + "." + std::to_string(entry % kLumboSlots);
}

} // namespace

int32_t lumbo_default_key(int action, int slot) {
    return in_range(action, slot) ? kDefaults[action * kLumboSlots + slot] : 0;
}

const char* lumbo_action_name(int action) {
    return action >= 0 && action < kLumboActions ? kActionNames[action] : "?";
}

int32_t LumboKeyStore::get(int action, int slot) const {
    return in_range(action, slot) ? keys_[static_cast<size_t>(action * kLumboSlots + slot)] : 0;
}

bool LumboKeyStore::set(int action, int slot, int32_t scancode) {
    if (!in_range(action, slot) || scancode < 0 || scancode >= 512) return false;
    const size_t target = static_cast<size_t>(action * kLumboSlots + slot);
    if (scancode != 0)
        for (size_t i = 0; i < keys_.size(); ++i)
            if (i != target && keys_[i] == scancode) keys_[i] = 0;
    keys_[target] = scancode;
    return true;
}

void LumboKeyStore::reset() {
    for (size_t i = 0; i < keys_.size(); ++i)
        keys_[i] = kDefaults[i];
}

void LumboKeyStore::load_text(std::string_view text) {
    binding_for_each_line(text, kLumboMaxLine, kTag, [&](std::string_view raw, int number) {
        const std::string_view line = binding_strip_front(raw, " \t");
        if (line.empty() || line[0] == '#' || line[0] == ';') return;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return;
        const std::string_view key = binding_strip_back(line.substr(0, equals));
        const std::string_view value = binding_strip(line.substr(equals + 1), kBindingSpace);
        for (size_t entry = 0; entry < keys_.size(); ++entry) {
            if (key != entry_key(static_cast<int>(entry))) continue;
            if (value == "none") {
                keys_[entry] = 0;
            } else if (value.substr(0, 4) == "key:") {
                const std::optional<int32_t> code = binding_parse_int(value.substr(4));
                if (code && *code >= 0 && *code < 512)
                    keys_[entry] = *code;
                else
                    binding_warn(kTag, "line " + std::to_string(number) + " holds no key from 0 to 511; skipped");
            } else {
                binding_warn(kTag, "line " + std::to_string(number) + " holds neither key:<n> nor none; skipped");
            }
            return;
        }
    });
}

void LumboKeyStore::remove_duplicates() {
    // Lower rank keeps the key: moved off its default first, then slot 0, then the lower action.
    const auto rank = [&](size_t entry) {
        const int at_default = keys_[entry] == kDefaults[entry] ? 1 : 0;
        return at_default * 100 + static_cast<int>(entry % kLumboSlots) * 10 + static_cast<int>(entry / kLumboSlots);
    };
    for (size_t entry = 0; entry < keys_.size(); ++entry) {
        const int32_t key = keys_[entry];
        if (key == 0) continue;
        size_t keeper = entry;
        for (size_t other = 0; other < keys_.size(); ++other)
            if (keys_[other] == key && rank(other) < rank(keeper)) keeper = other;
        for (size_t other = 0; other < keys_.size(); ++other)
            if (other != keeper && keys_[other] == key) keys_[other] = 0;
    }
}

std::vector<OwnedLine> LumboKeyStore::owned_lines() const {
    std::vector<OwnedLine> lines;
    for (size_t entry = 0; entry < keys_.size(); ++entry) {
        const std::string key = entry_key(static_cast<int>(entry));
        const std::string value = keys_[entry] ? "key:" + std::to_string(keys_[entry]) : "none";
        lines.push_back({key, key + "=" + value});
    }
    return lines;
}

namespace {

constexpr auto process_lumbo = &ProcessStore<LumboKeyStore>::instance;

LumboKeyStore& loaded_store(const char* path) {
    return process_lumbo().ready(path, qnui_lumbo_binds_init);
}

void write_prefs(const char* path) {
    if (path) rewrite_owned_lines(path, "", process_lumbo().store.owned_lines(), kLumboMaxLine, kTag);
}

} // namespace

void qnui_lumbo_binds_init(const char* path) {
    ProcessStore<LumboKeyStore>& lumbo = process_lumbo();
    lumbo.store.reset();
    if (path) {
        const StoreFileText file = read_store_file(path, kTag);
        if (file.state == StoreFileState::Read) lumbo.store.load_text(file.text);
    }
    lumbo.store.remove_duplicates();
    lumbo.loaded = true;
}

int32_t qnui_lumbo_binds_get_slot(const char* path, int action, int slot) {
    return loaded_store(path).get(action, slot);
}

int32_t qnui_lumbo_binds_get(const char* path, int action) {
    return qnui_lumbo_binds_get_slot(path, action, 0);
}

void qnui_lumbo_binds_set_slot(const char* path, int action, int slot, int32_t scancode) {
    if (loaded_store(path).set(action, slot, scancode)) write_prefs(path);
}

void qnui_lumbo_binds_set(const char* path, int action, int32_t scancode) {
    qnui_lumbo_binds_set_slot(path, action, 0, scancode);
}

void qnui_lumbo_binds_reset(const char* path) {
    loaded_store(path).reset();
    write_prefs(path);
}

} // namespace tovaquarn
