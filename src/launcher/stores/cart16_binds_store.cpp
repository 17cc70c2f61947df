// Cart16 keys and pad sources, their settings.ini sections and the process-wide store.
#include "launcher/stores/cart16_binds_store.h"

#include "launcher/stores/binding_text.h"

#include <string>

namespace tovaquarn {
namespace {

constexpr const char* kTag = "[cart16_binds]";
constexpr const char* kButtonNames[kCart16Buttons] = {"Up", "Down", "Left", "Right", "A", "B",
                                                      "C",  "Start", "X",  "Y",     "Z", "Mode"};
constexpr int32_t kDefaultKeys[2][kCart16Buttons] = {{82, 81, 80, 79, 29, 27, 6, 40, 4, 22, 7, 42},
                                                     {12, 14, 13, 15, 17, 16, 54, 229, 24, 18, 19, 56}};
// Default controller buttons: d-pad, face buttons, Start, shoulders and Back.
constexpr int32_t kDefaultPadButtons[kCart16Buttons] = {11, 12, 13, 14, 1, 0, 2, 6, 3, 9, 10, 4};

bool in_range(int player, int button) {
    return player >= 0 && player < kCart16Players && button >= 0 && button < kCart16Buttons;
}

// The leading decimal digits of `text`, saturated; 0 when it does not start with a digit.
int32_t leading_digits(std::string_view text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9' ? binding_leading_int(text) : 0;
}

Cart16PadSource parse_source(std::string_view value) {
    Cart16PadSource source;
    if (value.substr(0, 7) == "button:") {
        source.kind = 1;
        source.index = leading_digits(value.substr(7));
    } else if (value.substr(0, 5) == "axis:") {
        source.kind = 2;
        source.index = leading_digits(value.substr(5));
        const size_t colon = value.rfind(':');
        source.direction = colon + 1 < value.size() && value[colon + 1] == '-' ? -1 : 1;
    }
    return source;
}

std::string source_text(const Cart16PadSource& source) {
    if (source.kind == 1) return "button:" + std::to_string(source.index);
    if (source.kind == 2) return "axis:" + std::to_string(source.index) + (source.direction < 0 ? ":-" : ":+");
    return "none";
}

std::string section_header(int player) {
    return "[input.p" + std::to_string(player + 1) + "]";
}

} // namespace

const char* cart16_button_name(int button) {
    return button >= 0 && button < kCart16Buttons ? kButtonNames[button] : "?";
}

Cart16BindStore::Cart16BindStore() {
    for (int player = 0; player < kCart16Players; ++player)
        reset(player);
}

int32_t Cart16BindStore::key(int player, int button) const {
    return in_range(player, button) ? keys_[static_cast<size_t>(player)][static_cast<size_t>(button)] : 0;
}

Cart16PadSource Cart16BindStore::pad(int player, int button) const {
    return in_range(player, button) ? pads_[static_cast<size_t>(player)][static_cast<size_t>(button)]
                                    : Cart16PadSource{};
}

bool Cart16BindStore::set_key(int player, int button, int32_t scancode) {
    if (!in_range(player, button)) return false;
    keys_[static_cast<size_t>(player)][static_cast<size_t>(button)] = scancode;
    return true;
}

bool Cart16BindStore::set_pad(int player, int button, int32_t kind, int32_t index, int32_t direction) {
    if (!in_range(player, button)) return false;
    Cart16PadSource source;
    if (kind == 1 || kind == 2) {
        source.kind = kind;
        source.index = index;
        source.direction = kind == 2 ? (direction < 0 ? -1 : 1) : 0;
    }
    pads_[static_cast<size_t>(player)][static_cast<size_t>(button)] = source;
    return true;
}

bool Cart16BindStore::reset(int player) {
    if (player < 0 || player >= kCart16Players) return false;
    for (int button = 0; button < kCart16Buttons; ++button) {
        set_key(player, button, player < 2 ? kDefaultKeys[player][button] : 0);
        set_pad(player, button, 1, kDefaultPadButtons[button], 0);
    }
    return true;
}

void Cart16BindStore::load_text(std::string_view text) {
    int player = -1;
    binding_for_each_line(text, kCart16MaxLine, kTag, [&](std::string_view raw, int) {
        const std::string_view line = binding_strip_back(binding_strip_front(raw, " \t"), " \t\r\n");
        if (line.empty() || line[0] == '#' || line[0] == ';') return;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos) return;
            const std::string_view name = line.substr(1, close - 1);
            player = -1;
            for (int p = 0; p < kCart16Players; ++p)
                if (name == section_header(p).substr(1, 8)) player = p;
            return;
        }
        const size_t equals = line.find('=');
        if (player < 0 || equals == std::string_view::npos) return;
        const std::string_view key = binding_strip(line.substr(0, equals), " \t");
        const std::string_view value = binding_strip(line.substr(equals + 1), " \t");
        const bool is_key = key.substr(0, 4) == "key.";
        if (!is_key && key.substr(0, 4) != "pad.") return;
        for (int button = 0; button < kCart16Buttons; ++button) {
            if (key.substr(4) != kButtonNames[button]) continue;
            if (is_key)
                keys_[static_cast<size_t>(player)][static_cast<size_t>(button)] = leading_digits(value);
            else
                pads_[static_cast<size_t>(player)][static_cast<size_t>(button)] = parse_source(value);
            return;
        }
    });
}

std::vector<OwnedLine> Cart16BindStore::owned_lines(int player) const {
    std::vector<OwnedLine> lines;
    for (int button = 0; button < kCart16Buttons; ++button) {
        const std::string key = std::string("key.") + kButtonNames[button];
        lines.push_back({key, key + " = " + std::to_string(this->key(player, button))});
    }
    for (int button = 0; button < kCart16Buttons; ++button) {
        const std::string key = std::string("pad.") + kButtonNames[button];
        lines.push_back({key, key + " = " + source_text(pad(player, button))});
    }
    return lines;
}

namespace {

constexpr auto process_cart16 = &ProcessStore<Cart16BindStore>::instance;

std::string file_path(const char* path) {
    return store_path(path, "settings.ini");
}

Cart16BindStore& loaded_store(const char* path) {
    return process_cart16().ready(path, qnui_cart16_binds_init);
}

void write_player(const char* path, int player) {
    rewrite_owned_lines(file_path(path), section_header(player), process_cart16().store.owned_lines(player),
                        kCart16MaxLine, kTag);
}

} // namespace

void qnui_cart16_binds_init(const char* path) {
    ProcessStore<Cart16BindStore>& cart16 = process_cart16();
    cart16.store = Cart16BindStore();
    const StoreFileText file = read_store_file(file_path(path), kTag);
    if (file.state == StoreFileState::Read) cart16.store.load_text(file.text);
    cart16.loaded = true;
}

int32_t qnui_cart16_binds_get_key(const char* path, int player, int button) {
    return loaded_store(path).key(player, button);
}

void qnui_cart16_binds_get_pad(const char* path, int player, int button, int32_t* kind, int32_t* index,
                               int32_t* direction) {
    const Cart16PadSource source = loaded_store(path).pad(player, button);
    if (kind) *kind = source.kind;
    if (index) *index = source.index;
    if (direction) *direction = source.direction;
}

void qnui_cart16_binds_set_key(const char* path, int player, int button, int32_t scancode) {
    if (loaded_store(path).set_key(player, button, scancode)) write_player(path, player);
}

void qnui_cart16_binds_set_pad(const char* path, int player, int button, int32_t kind, int32_t index,
                               int32_t direction) {
    if (loaded_store(path).set_pad(player, button, kind, index, direction)) write_player(path, player);
}

void qnui_cart16_binds_reset(const char* path, int player) {
    if (loaded_store(path).reset(player)) write_player(path, player);
}

} // namespace tovaquarn
