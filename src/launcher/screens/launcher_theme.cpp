// The per-console palettes of the launcher theme and the shared measures.
#include "launcher/screens/launcher_theme.h"

#include <cctype>
#include <cstring>

namespace tovaquarn {
namespace {

struct Column {
    const char* prefix; // id prefix compared without case; null for the default column
    float rgb[13][3];
    int scanlines;
};

// Colours 0..12 per console; the last row is the default for every other id.
constexpr Column kColumns[] = {
    {"tov", {{0.047f, 0.043f, 0.09f}, {0.082f, 0.075f, 0.145f}, {0.094f, 0.086f, 0.165f}, {0.145f, 0.133f, 0.247f},
             {0.118f, 0.11f, 0.2f}, {0.161f, 0.149f, 0.271f}, {0.204f, 0.188f, 0.325f}, {0.463f, 0.427f, 0.945f},
             {0.325f, 0.29f, 0.741f}, {1, 1, 1}, {0.463f, 0.427f, 0.945f}, {0.922f, 0.918f, 0.957f},
             {0.525f, 0.51f, 0.647f}}, 0},
    {"lumboc", {{0.055f, 0.039f, 0.063f}, {0.09f, 0.063f, 0.102f}, {0.102f, 0.071f, 0.114f}, {0.157f, 0.106f, 0.176f},
                {0.129f, 0.09f, 0.145f}, {0.18f, 0.125f, 0.204f}, {0.235f, 0.161f, 0.263f}, {0.859f, 0.239f, 0.616f},
                {0.643f, 0.157f, 0.451f}, {1, 1, 1}, {0.604f, 0.361f, 1.0f}, {0.937f, 0.918f, 0.945f},
                {0.596f, 0.541f, 0.62f}}, 0},
    {"lum", {{0.043f, 0.055f, 0.031f}, {0.071f, 0.09f, 0.051f}, {0.082f, 0.102f, 0.059f}, {0.122f, 0.153f, 0.086f},
             {0.098f, 0.125f, 0.071f}, {0.141f, 0.176f, 0.098f}, {0.18f, 0.22f, 0.125f}, {0.545f, 0.675f, 0.059f},
             {0.376f, 0.51f, 0.098f}, {0.043f, 0.055f, 0.031f}, {0.604f, 0.361f, 1.0f}, {0.914f, 0.929f, 0.878f},
             {0.545f, 0.573f, 0.475f}}, 0},
    {"gen", {{0.035f, 0.047f, 0.075f}, {0.059f, 0.082f, 0.129f}, {0.067f, 0.094f, 0.149f}, {0.106f, 0.153f, 0.235f},
             {0.082f, 0.114f, 0.176f}, {0.122f, 0.173f, 0.263f}, {0.149f, 0.204f, 0.298f}, {0.09f, 0.635f, 0.902f},
             {0.055f, 0.451f, 0.702f}, {1, 1, 1}, {0.09f, 0.635f, 0.902f}, {0.914f, 0.929f, 0.961f},
             {0.498f, 0.545f, 0.643f}}, 1},
    {"dua", {{0.035f, 0.043f, 0.055f}, {0.059f, 0.071f, 0.086f}, {0.075f, 0.086f, 0.102f}, {0.114f, 0.133f, 0.157f},
             {0.094f, 0.11f, 0.129f}, {0.133f, 0.165f, 0.192f}, {0.204f, 0.235f, 0.267f}, {0.078f, 0.788f, 0.886f},
             {0.047f, 0.553f, 0.667f}, {0.02f, 0.043f, 0.055f}, {0.329f, 0.573f, 0.929f}, {0.925f, 0.941f, 0.957f},
             {0.557f, 0.596f, 0.639f}}, 0},
    {"dro", {{0.075f, 0.078f, 0.086f}, {0.106f, 0.11f, 0.122f}, {0.098f, 0.102f, 0.114f}, {0.145f, 0.153f, 0.169f},
             {0.125f, 0.129f, 0.145f}, {0.176f, 0.184f, 0.204f}, {0.204f, 0.212f, 0.235f}, {0.878f, 0.227f, 0.184f},
             {0.686f, 0.145f, 0.114f}, {1, 1, 1}, {0.204f, 0.451f, 0.878f}, {0.929f, 0.933f, 0.945f},
             {0.541f, 0.557f, 0.596f}}, 0},
    {"kes", {{0.051f, 0.055f, 0.063f}, {0.086f, 0.094f, 0.106f}, {0.098f, 0.106f, 0.118f}, {0.149f, 0.161f, 0.18f},
             {0.125f, 0.137f, 0.153f}, {0.173f, 0.188f, 0.212f}, {0.2f, 0.216f, 0.239f}, {0.898f, 0.196f, 0.153f},
             {0.659f, 0.118f, 0.09f}, {1, 1, 1}, {0.898f, 0.196f, 0.153f}, {0.925f, 0.925f, 0.933f},
             {0.541f, 0.557f, 0.588f}}, 1},
    {"psx", {{0.039f, 0.047f, 0.078f}, {0.063f, 0.078f, 0.122f}, {0.071f, 0.094f, 0.149f}, {0.11f, 0.153f, 0.251f},
             {0.086f, 0.114f, 0.18f}, {0.129f, 0.176f, 0.271f}, {0.157f, 0.196f, 0.282f}, {0.18f, 0.49f, 1.0f},
             {0.102f, 0.353f, 0.839f}, {1, 1, 1}, {0.18f, 0.49f, 1.0f}, {0.91f, 0.925f, 0.961f},
             {0.494f, 0.541f, 0.639f}}, 0},
    {nullptr, {{0.039f, 0.051f, 0.086f}, {0.071f, 0.09f, 0.145f}, {0.078f, 0.102f, 0.157f}, {0.125f, 0.165f, 0.243f},
               {0.106f, 0.137f, 0.208f}, {0.145f, 0.188f, 0.278f}, {0.169f, 0.208f, 0.314f}, {0.604f, 0.361f, 1.0f},
               {0.431f, 0.247f, 0.812f}, {1, 1, 1}, {0.604f, 0.361f, 1.0f}, {0.925f, 0.933f, 0.965f},
               {0.529f, 0.565f, 0.659f}}, 1},
};

bool starts_with_ci(const char* text, const char* prefix) {
    for (; *prefix != '\0'; ++prefix, ++text) {
        if (*text == '\0') return false;
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    }
    return true;
}

const Column& column_for(const char* id) {
    const size_t count = sizeof(kColumns) / sizeof(kColumns[0]);
    if (id != nullptr) {
        for (size_t i = 0; i + 1 < count; ++i)
            if (starts_with_ci(id, kColumns[i].prefix)) return kColumns[i];
    }
    return kColumns[count - 1];
}

} // namespace

LauncherTheme launcher_theme_for_system(const char* system_id) {
    const Column& c = column_for(system_id);
    auto rgb = [&](int i) { return ThemeColor{c.rgb[i][0], c.rgb[i][1], c.rgb[i][2], 1.0f}; };
    LauncherTheme t{};
    t.bg = rgb(0);
    t.bg_mid = rgb(1);
    t.panel = rgb(2);
    t.panel_hi = rgb(3);
    t.control = rgb(4);
    t.control_hover = rgb(5);
    t.border = rgb(6);
    t.accent = rgb(7);
    t.accent_deep = rgb(8);
    t.on_accent = rgb(9);
    t.accent_text = rgb(10);
    t.text = rgb(11);
    t.text_dim = rgb(12);
    t.ok = {0.275f, 0.89f, 0.608f, 1.0f};
    t.warn = {0.961f, 0.698f, 0.235f, 1.0f};
    t.focus = {0.22f, 0.882f, 0.902f, 1.0f};
    t.scanline = {0.0f, 0.0f, 0.0f, 0.18f};
    t.gap_xs = 4;
    t.gap_s = 8;
    t.gap = 16;
    t.pad = 24;
    t.rounding = 6;
    t.panel_rounding = 14;
    t.metric_44 = 44;
    t.font_px = 18;
    t.metric_34 = 34;
    t.metric_13 = 13;
    t.focus_ring = 2.5f;
    t.scanlines = c.scanlines;
    return t;
}

} // namespace tovaquarn
