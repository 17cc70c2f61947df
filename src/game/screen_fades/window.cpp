// The door window of fade type 13: closing onto the player's screen point and expanding again to
// the whole screen, one step a frame.
#include <algorithm>

#include "game/screen_fades/fade_common.h"

namespace tovaquarn::game {

using namespace screen_fades;

void gf_ColorFadingExpandWindow() {
    if (routine_entry(kExpandWindow, true) == kModPerformed) return;
    const uint32_t window = pool_word(0x0806DF58);
    uint32_t counter = load8(window + kCounter);
    cost(3);
    if (counter == 0) store16(pool_word(0x0806DF5C), 0);
    counter = counter == 255 ? 255 : counter + 1;
    store8(window + kCounter, counter);
    const uint32_t step = counter / 2 + 2;
    uint32_t arrived = 0;
    const uint32_t left = load8(window + kLeft);
    if (left <= step) {
        store8(window + kLeft, 0);
        ++arrived;
    } else {
        store8(window + kLeft, left - step);
    }
    const uint32_t top = load8(window + kTop);
    if (top <= step) {
        store8(window + kTop, 0);
        ++arrived;
    } else {
        store8(window + kTop, top - step);
    }
    const uint32_t right = load8(window + kRight);
    if (right >= 240 - step) {
        store8(window + kRight, 240);
        ++arrived;
    } else {
        store8(window + kRight, right + step);
    }
    const uint32_t bottom = load8(window + kBottom);
    if (static_cast<int32_t>(bottom) >= 160 - static_cast<int32_t>(step)) {
        store8(window + kBottom, 160);
        ++arrived;
    } else {
        store8(window + kBottom, bottom + step);
    }
    const uint32_t result = arrived / 4;
    if (result == 1) store8(window + kCounter, 0);
    cost(30);
    reg(0) = result;
    ret(lr(), true);
}

void gf_ColorFadingCloseWindowOnRavik() {
    if (routine_entry(kCloseWindowOnRavik, true) == kModPerformed) return;
    const uint32_t window = pool_word(0x0806DFE4);
    cost(2);
    if (load8(window + kCounter) == 0) store8(window + kCounter, 1);
    const uint32_t ravik = pool_word(0x0806DFE8);
    const int32_t x = static_cast<int32_t>(load16(ravik + 22));
    const int32_t y = static_cast<int32_t>(load16(ravik + 24));
    const int32_t camera_x = static_cast<int32_t>(load16(pool_word(0x0806DFEC)));
    const int32_t camera_y = static_cast<int32_t>(load16(pool_word(0x0806DFF0)));
    int32_t px = x - camera_x;
    px = px < 0 ? 0 : std::min(px >> 2, 240);
    int32_t py = y - (camera_y + 63);
    py = py < 0 ? 0 : std::min(py >> 2, 160);
    const int32_t left = load8(window + kLeft), right = load8(window + kRight);
    const int32_t top = load8(window + kTop), bottom = load8(window + kBottom);
    const int32_t d[4] = {px - left, right - px, py - top, bottom - py};
    const int32_t dmax = std::max(std::max(d[0], d[1]), std::max(d[2], d[3]));
    const int32_t s = dmax - 2 - (dmax >> 3);
    int32_t m[4];
    for (int i = 0; i < 4; ++i)
        m[i] = d[i] > s ? d[i] - s : 0;
    int32_t nl = left, nr = right, nt = top, nb = bottom;
    if (m[0] != 0) nl = left >= px - m[0] ? px : left + m[0];
    if (m[1] != 0) nr = right <= px + m[1] ? px : right - m[1];
    if (m[2] != 0) nt = top >= py - m[2] ? py : top + m[2];
    if (m[3] != 0) nb = bottom <= py + m[3] ? py : bottom - m[3];
    // An edge that lies beyond the point (the player left the rectangle) would never be moved and
    // the window would never close: it goes onto the point at once.
    if (d[0] < 0) nl = px;
    if (d[1] < 0) nr = px;
    if (d[2] < 0) nt = py;
    if (d[3] < 0) nb = py;
    store8(window + kLeft, static_cast<uint32_t>(nl) & 0xFF);
    store8(window + kRight, static_cast<uint32_t>(nr) & 0xFF);
    store8(window + kTop, static_cast<uint32_t>(nt) & 0xFF);
    store8(window + kBottom, static_cast<uint32_t>(nb) & 0xFF);
    cost(60);
    uint32_t result = 0;
    if (nl == px && nr == px && nt == py && nb == py) {
        store16(pool_word(0x0806E100), 0x00FF);
        store16(pool_word(0x0806E104), 16);
        store8(window + kCounter, 0);
        cost(6);
        result = 1;
    }
    reg(0) = result;
    ret(lr(), true);
}

} // namespace tovaquarn::game
