// The window's touch configuration operations: touch policy, the [Touch] folder and the pad's visibility.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/touch_config.h"
#include "host/touch_hub.h"
#include "host/touch_pad.h"
#include "host/window_backend.h"

namespace tovaquarn {
namespace {

// Long-press time when the game claims long presses / otherwise, ms.
constexpr uint32_t kClaimedLongPressMs = 450;
constexpr uint32_t kHostLongPressMs = 650;
constexpr uint32_t kTapMs = 350;

} // namespace

void HostWindow::configure_touch(bool game_policy, uint32_t claims, int pad_mode, bool emulation) {
    if (!backend_) return;
    Backend& b = *backend_;
    b.touch_pad.game_policy = game_policy;
    b.touch_pad.claims = claims;
    b.touch_pad.emulation = emulation;
    if (emulation) {
        SDL_SetHint("SDL_MOUSE_TOUCH_EVENTS", "1");
        b.touch_controls = true;
    }
    if (!b.touch_pad.pad_visible_set) b.pad_visible = pad_mode > 0 && b.touch_controls;
    TouchHub& hub = TouchHub::instance();
    hub.set_claims(game_policy ? claims : 0);
    hub.set_timing(kTapMs,
                   game_policy && (claims & kClaimLongPress) ? kClaimedLongPressMs : kHostLongPressMs);
    std::fprintf(stderr,
                 "host_window: touch policy=%s claims=0x%x pad=%s(%s) emulation=%s px_per_mm=%.2f "
                 "insets=%d,%d,%d,%d\n",
                 game_policy ? "game" : "none", claims, b.pad_visible ? "visible" : "hidden",
                 b.touch_pad.pad_visible_set ? "saved" : "default", emulation ? "on" : "off",
                 static_cast<double>(b.touch_px_per_mm), b.inset_left, b.inset_top, b.inset_right,
                 b.inset_bottom);
    std::fflush(stderr);
}

void HostWindow::set_touch_config_dir(const char* dir) {
    if (!backend_ || !dir) return;
    Backend& b = *backend_;
    b.touch_pad.config_dir = dir;
    std::ifstream in(touch_config_path(b.touch_pad.config_dir), std::ios::binary);
    if (!in) return; // a missing or unreadable file changes nothing
    std::ostringstream text;
    text << in.rdbuf();
    apply_touch_section(text.str(), b.touch_controls, b.pad_visible, b.touch_pad);
}

bool HostWindow::touch_pad_visible() const {
    return backend_ && backend_->pad_visible;
}

void HostWindow::set_touch_pad_visible(bool visible) {
    if (backend_) set_pad_visible(*backend_, visible);
}

} // namespace tovaquarn
