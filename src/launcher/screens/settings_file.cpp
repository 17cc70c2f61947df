// The Skesto launcher settings file: a table of 26 keys mapped onto the settings record, read line by line
// (damaged lines cost only their own key) and written back key by key through the INI key writer.
#include "launcher/screens/settings_file.h"

#include "launcher/launcher_text.h"
#include "launcher/stores/ini_kv_write.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace tovaquarn {
namespace {

enum class ValueType { Integer, Boolean, OutputMethod, Vsync, Aspect, Text };
// The configuration offer a row depends on (None: always used).
enum class Offer { None, Shader, Aspect, FrameBlend, Vsync, Renderer, StreamAudio, RunAhead, Rewind };

struct SettingsRow {
    const char* section;
    const char* key;
    size_t offset; // of the field in QuarnLauncherCSettings
    ValueType type;
    int32_t low, high; // accepted range of non-text rows
    size_t size;       // bytes of a text field
    Offer offer;
};

#define FIELD(name) offsetof(QuarnLauncherCSettings, name)
const SettingsRow kSettings[] = {
    {"Graphics", "WindowScale", FIELD(window_scale), ValueType::Integer, 1, 8, 0, Offer::None},
    {"Graphics", "Fullscreen", FIELD(fullscreen), ValueType::Integer, 0, 2, 0, Offer::None},
    {"Graphics", "IgnoreAspectRatio", FIELD(ignore_aspect), ValueType::Boolean, 0, 1, 0, Offer::None},
    {"Graphics", "LinearFiltering", FIELD(linear_filter), ValueType::Boolean, 0, 1, 0, Offer::None},
    {"Graphics", "OutputMethod", FIELD(output_method), ValueType::OutputMethod, 0, 2, 0, Offer::None},
    {"Graphics", "Shader", FIELD(shader_path), ValueType::Text, 0, 0, 512, Offer::Shader},
    {"Graphics", "DisplayAspect", FIELD(aspect_index), ValueType::Aspect, 0, 2, 0, Offer::Aspect},
    {"Graphics", "FrameBlend", FIELD(frame_blend), ValueType::Boolean, 0, 1, 0, Offer::FrameBlend},
    {"Graphics", "VSync", FIELD(vsync_mode), ValueType::Vsync, 1, 3, 0, Offer::Vsync},
    {"Graphics", "Renderer", FIELD(renderer_id), ValueType::Text, 0, 0, 64, Offer::Renderer},
    {"Sound", "EnableAudio", FIELD(audio_enabled), ValueType::Boolean, 0, 1, 0, Offer::None},
    {"Sound", "AudioFreq", FIELD(sample_rate), ValueType::Integer, 8000, 96000, 0, Offer::None},
    {"Sound", "Volume", FIELD(volume), ValueType::Integer, 0, 100, 0, Offer::None},
    {"Sound", "Msu1Enabled", FIELD(stream_audio_enabled), ValueType::Boolean, 0, 1, 0, Offer::StreamAudio},
    {"Sound", "Msu1Dir", FIELD(stream_audio_dir), ValueType::Text, 0, 0, 512, Offer::StreamAudio},
    {"General", "SkipLauncher", FIELD(skip_launcher), ValueType::Boolean, 0, 1, 0, Offer::None},
    {"General", "RunAhead", FIELD(run_ahead), ValueType::Integer, 0, 4, 0, Offer::RunAhead},
    {"Rewind", "Enabled", FIELD(rewind_enabled), ValueType::Boolean, 0, 1, 0, Offer::Rewind},
    {"Rewind", "Depth", FIELD(rewind_depth), ValueType::Integer, 1, 600, 0, Offer::Rewind},
    {"Rewind", "Interval", FIELD(rewind_interval), ValueType::Integer, 1, 60, 0, Offer::Rewind},
    {"Controller", "SourceP1", FIELD(player_source), ValueType::Integer, 0, 2, 0, Offer::None},
    {"Controller", "SourceP2", FIELD(player_source) + sizeof(int32_t), ValueType::Integer, 0, 2, 0, Offer::None},
    {"GamepadMap", "Deadzone", FIELD(deadzone), ValueType::Integer, 0, 100, 0, Offer::None},
    {"GamepadMap", "DeadzoneP2", FIELD(deadzone) + sizeof(int32_t), ValueType::Integer, 0, 100, 0, Offer::None},
    {"Controller", "GuidP1", FIELD(pad_guid), ValueType::Text, 0, 0, 40, Offer::None},
    {"Controller", "GuidP2", FIELD(pad_guid) + 40, ValueType::Text, 0, 0, 40, Offer::None},
};
#undef FIELD

constexpr size_t kMaxLine = 2047;
constexpr size_t kMaxSection = 63;

bool offered(const QuarnLauncherCConfig& c, Offer offer) {
    switch (offer) {
    case Offer::None: return true;
    case Offer::Shader: return c.offer_shader != 0;
    case Offer::Aspect: return c.aspect_mask != 0 || (c.aspects != nullptr && c.aspect_count > 0);
    case Offer::FrameBlend: return c.offer_frame_blend != 0;
    case Offer::Vsync: return c.offer_vsync != 0;
    case Offer::Renderer: return c.offer_renderer != 0;
    case Offer::StreamAudio: return c.offer_stream_audio != 0;
    case Offer::RunAhead: return c.offer_run_ahead != 0;
    case Offer::Rewind: return c.offer_rewind != 0;
    }
    return false;
}

const char* file_of(const QuarnLauncherCConfig& c) {
    return c.settings_path != nullptr && c.settings_path[0] != '\0' ? c.settings_path : "config.ini";
}

int32_t& int_field(QuarnLauncherCSettings& s, const SettingsRow& row) {
    return *reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(&s) + row.offset);
}
int32_t int_field(const QuarnLauncherCSettings& s, const SettingsRow& row) {
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&s) + row.offset, sizeof value);
    return value;
}
char* text_field(QuarnLauncherCSettings& s, const SettingsRow& row) {
    return reinterpret_cast<char*>(&s) + row.offset;
}
const char* text_field(const QuarnLauncherCSettings& s, const SettingsRow& row) {
    return reinterpret_cast<const char*>(&s) + row.offset;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string trim(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && is_space(text[a])) ++a;
    while (b > a && is_space(text[b - 1])) --b;
    return text.substr(a, b - a);
}

// A complete base-10 number without overflow inside [low, high].
bool parse_integer(const std::string& text, int32_t low, int32_t high, int32_t* out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || is_space(text[0])) return false;
    if (value < low || value > high) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

struct Name {
    const char* text;
    int32_t value;
};
const Name kOutputNames[] = {{"SDL", 0}, {"SDL-Software", 1}, {"OpenGL", 2}};
const Name kVsyncNames[] = {{"1", 1}, {"true", 1}, {"0", 2}, {"false", 2}, {"adaptive", 3}};
const Name kAspectNames[] = {{"4:3", 0},          {"CRT", 0}, {"0", 0}, {"8:7", 1}, {"SquarePixels", 1},
                             {"1", 1},            {"1:1", 2}, {"SquareFrame", 2}, {"2", 2}};

template <size_t N>
bool parse_name(const std::string& text, const Name (&names)[N], int32_t* out) {
    for (const Name& n : names) {
        if (launcher_text_equal_ci(text.c_str(), n.text)) {
            *out = n.value;
            return true;
        }
    }
    return false;
}

bool parse_value(const SettingsRow& row, const std::string& text, int32_t* out) {
    switch (row.type) {
    case ValueType::Integer: return parse_integer(text, row.low, row.high, out);
    case ValueType::Boolean:
        if (launcher_text_equal_ci(text.c_str(), "true")) {
            *out = 1;
            return true;
        }
        if (launcher_text_equal_ci(text.c_str(), "false")) {
            *out = 0;
            return true;
        }
        return parse_integer(text, 0, 1, out);
    case ValueType::OutputMethod: return parse_name(text, kOutputNames, out);
    case ValueType::Vsync: return parse_name(text, kVsyncNames, out);
    case ValueType::Aspect: return parse_name(text, kAspectNames, out);
    case ValueType::Text: return false;
    }
    return false;
}

// The text written for a non-text value, or empty when the value is out of the row's range.
std::string format_value(const SettingsRow& row, int32_t value) {
    if (value < row.low || value > row.high) return {};
    switch (row.type) {
    case ValueType::OutputMethod: return kOutputNames[value].text;
    case ValueType::Aspect: return value == 0 ? "4:3" : value == 1 ? "8:7" : "1:1";
    case ValueType::Vsync: return value == 1 ? "1" : value == 2 ? "0" : "adaptive";
    default: return std::to_string(value);
    }
}

const SettingsRow* find_row(const QuarnLauncherCConfig& c, const std::string& section, const std::string& key) {
    for (const SettingsRow& row : kSettings)
        if (launcher_text_equal_ci(section.c_str(), row.section) && launcher_text_equal_ci(key.c_str(), row.key) &&
            offered(c, row.offer))
            return &row;
    return nullptr;
}

void apply_line(QuarnLauncherCSettings& s, const QuarnLauncherCConfig& c, const std::string& section,
                const std::string& line) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return;
    const SettingsRow* row = find_row(c, section, trim(line.substr(0, eq)));
    if (row == nullptr) return;
    std::string value = trim(line.substr(eq + 1));
    if (row->type == ValueType::Text) {
        if (value.size() < row->size) std::memcpy(text_field(s, *row), value.c_str(), value.size() + 1);
        return;
    }
    const size_t note = value.find_first_of(";#");
    if (note != std::string::npos) value = trim(value.substr(0, note));
    int32_t parsed = 0;
    if (parse_value(*row, value, &parsed)) int_field(s, *row) = parsed;
}

bool terminated(const char* text, size_t size) {
    return std::memchr(text, '\0', size) != nullptr;
}

} // namespace

bool launcher_settings_supported(const QuarnLauncherCConfig* config) {
    return config != nullptr && config->system_name != nullptr &&
           launcher_text_equal_ci(config->system_name, "SKESTO");
}

void launcher_settings_load(QuarnLauncherCSettings* settings, const QuarnLauncherCConfig* config) {
    if (settings == nullptr || !launcher_settings_supported(config)) return;
    std::ifstream in(file_of(*config), std::ios::binary);
    if (!in) return;
    std::string section;
    for (std::string raw; std::getline(in, raw);) {
        if (raw.size() > kMaxLine) continue; // an over-long line is dropped whole
        const std::string line = trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            section = close == std::string::npos ? std::string() : trim(line.substr(1, close - 1));
            if (section.size() > kMaxSection) section.resize(kMaxSection);
            continue;
        }
        apply_line(*settings, *config, section, line);
    }
}

void launcher_settings_save(const QuarnLauncherCSettings* current, const QuarnLauncherCSettings* baseline,
                            const QuarnLauncherCConfig* config) {
    if (current == nullptr || baseline == nullptr || !launcher_settings_supported(config)) return;
    const char* path = file_of(*config);
    for (const SettingsRow& row : kSettings) {
        if (!offered(*config, row.offer)) continue;
        if (row.type == ValueType::Text) {
            const char* now = text_field(*current, row);
            const char* before = text_field(*baseline, row);
            if (!terminated(now, row.size) || !terminated(before, row.size) || std::strcmp(now, before) == 0 ||
                std::strpbrk(now, "\r\n") != nullptr)
                continue;
            launcher_ini_kv_write(path, row.section, row.key, now);
            continue;
        }
        const int32_t value = int_field(*current, row);
        if (value == int_field(*baseline, row)) continue;
        const std::string text = format_value(row, value);
        if (!text.empty()) launcher_ini_kv_write(path, row.section, row.key, text.c_str());
    }
    for (int p = 0; p < 2; ++p) {
        if (current->player_source[p] == baseline->player_source[p]) continue;
        launcher_ini_kv_write(path, "GamepadMap", p == 0 ? "EnableGamepad1" : "EnableGamepad2",
                              current->player_source[p] == 2 ? "true" : "false");
    }
}

} // namespace tovaquarn
