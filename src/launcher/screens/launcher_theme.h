// The launcher's look: 17 colour roles, 11 layout measures and the scan-line flag, chosen by console id.
#pragma once

namespace tovaquarn {

// One RGBA colour, components 0..1.
struct ThemeColor {
    float r, g, b, a;
};

// Colours by role, then the measures (logical UI pixels), then the scan-line flag.
struct LauncherTheme {
    ThemeColor bg, bg_mid, panel, panel_hi, control, control_hover, border, accent, accent_deep, on_accent,
        accent_text, text, text_dim, ok, warn, focus, scanline;
    float gap_xs, gap_s, gap, pad, rounding, panel_rounding, metric_44, font_px, metric_34, metric_13, focus_ring;
    int scanlines; // draw a scan line in `scanline` every third pixel
};

// The theme of a console id: its first letters, any case, pick the column; null or unknown ids get the
// default column. Every field is set.
LauncherTheme launcher_theme_for_system(const char* system_id);

} // namespace tovaquarn
