// The camera driver of a frame: the followed point, the choice of camera, background 2 following
// background 1, and the background scrolls in their fixed order.
#include "game/camera/camera.h"
#include "game/common/guest_routine.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

// Return addresses of the driver's calls (chosen inside the routine).
constexpr uint32_t kReturnOnlyAutoBg0 = 0x08069EF6, kReturnOnlyEffect = 0x08069EFE;
constexpr uint32_t kReturnOnlyBg3 = 0x08069F02, kReturnOnlyAutoBg3 = 0x08069F06;
constexpr uint32_t kReturnFreeCamera = 0x08069F4A, kReturnScrollBoxes = 0x08069F52, kReturnNoScrolls = 0x08069F5A;
constexpr uint32_t kReturnAutoBg0 = 0x08069F66, kReturnEffect = 0x08069F6E;
constexpr uint32_t kReturnBg3 = 0x08069F72, kReturnAutoBg3 = 0x08069F76;

struct BackgroundReturns {
    uint32_t auto_bg0, effect, bg3, auto_bg3;
};

// Background 0's automatic movement (when its kind is set), the effect position, background 3's
// scroll and automatic movement. False when a callee unwound.
bool run_backgrounds(uint32_t focus, const BackgroundReturns& r) {
    cost(3);
    if (load8(pool_word(kWordGeneralBg0Movement)) != 0 && !call(kScrollAutoBg0, r.auto_bg0)) return false;
    reg(0) = focus;
    if (!call(kScrollUpdateEffectAndHazePosition, r.effect)) return false;
    if (!call(kScrollBg3, r.bg3)) return false;
    return call(kScrollAutoBg3, r.auto_bg3);
}

} // namespace

void gf_ScrollProcessGeneral() {
    if (routine_entry(kScrollProcessGeneral, true) == kModPerformed) return;
    push(kR4 | kLr);
    sp() -= 4;
    const uint32_t focus = sp();
    const auto finish = [] {
        sp() += 4;
        ret(pop(kR4 | kPc), false);
    };
    cost(3);
    if (load8(pool_word(kWordGeneralFreeze) + 1) != 0) return finish();

    const uint32_t ravik = pool_word(kWordGeneralRavik);
    const uint32_t y = (load16(ravik + kRavikY) + 1) & 0xFFFFu;
    uint32_t word = load16(ravik + kRavikX) | (y << 16);
    store32(focus, word);
    if (y & 0x8000u) {
        word &= pool_word(kWordGeneralMask);
        store32(focus, word);
    }
    cost(8);

    const uint32_t disable = load8(pool_word(kWordGeneralDisable));
    if (disable != 0) {
        if (disable == kDisableBackgroundsOnly &&
            !run_backgrounds(focus, {kReturnOnlyAutoBg0, kReturnOnlyEffect, kReturnOnlyBg3, kReturnOnlyAutoBg3}))
            return;
        return finish();
    }

    reg(0) = focus;
    if (load8(pool_word(kWordGeneralFreeToggle)) != 0 &&
        static_cast<int16_t>(load16(pool_word(kWordGeneralSubMode))) == kSubModeFreeMovement) {
        if (!call(kScrollNoClipUnlockedCamera, kReturnFreeCamera)) return;
    } else if (load8(pool_word(kWordGeneralRoomEntry) + kScrollsFlag) == kScrollsFlagList) {
        if (!call(kScrollProcess, kReturnScrollBoxes)) return;
    } else {
        if (!call(kScrollWithNoScrolls, kReturnNoScrolls)) return;
    }
    store16(pool_word(kWordGeneralCopyXTo), load16(pool_word(kWordGeneralCopyXFrom)));
    store16(pool_word(kWordGeneralCopyYTo), load16(pool_word(kWordGeneralCopyYFrom)));
    cost(6);
    if (!run_backgrounds(focus, {kReturnAutoBg0, kReturnEffect, kReturnBg3, kReturnAutoBg3})) return;
    finish();
}

} // namespace tovaquarn::game
