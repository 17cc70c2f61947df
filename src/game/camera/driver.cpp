// The camera driver of a frame: the followed point, the choice of camera, background 2 following
// background 1, and the background scrolls in their fixed order.
#include "game/camera/camera.h"
#include "game/camera/resume_points.h"
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

// Background 0's automatic movement (when its kind is set), the effect position, background 3's
// scroll and automatic movement, from step `from` (0-3); `first` is the label of the first step's
// return. False when a callee unwound.
bool run_backgrounds(uint32_t focus, uint32_t first, uint32_t from) {
    if (from == 0) {
        cost(3);
        if (load8(pool_word(kWordGeneralBg0Movement)) != 0 &&
            !call(kScrollAutoBg0, driver_return(first)))
            return false;
    }
    if (from <= 1) {
        reg(0) = focus;
        if (!call(kScrollUpdateEffectAndHazePosition, driver_return(first + 1))) return false;
    }
    if (from <= 2 && !call(kScrollBg3, driver_return(first + 2))) return false;
    if (from <= 3) return call(kScrollAutoBg3, driver_return(first + 3));
    return true;
}

void finish() {
    sp() += 4;
    ret(pop(kR4 | kPc), false);
}

// After the camera: background 2 follows background 1, then the backgrounds.
void after_camera(uint32_t focus) {
    const uint32_t copy_x_to = pool_word(kWordGeneralCopyXTo);
    store16(copy_x_to, load16(pool_word(kWordGeneralCopyXFrom)));
    const uint32_t copy_y_to = pool_word(kWordGeneralCopyYTo);
    store16(copy_y_to, load16(pool_word(kWordGeneralCopyYFrom)));
    cost(6);
    if (!run_backgrounds(focus, kDriverAutoBg0, 0)) return;
    finish();
}

} // namespace

void gf_ScrollProcessGeneral() {
    const uint32_t label = resume_case(kDriverResume, routine_entry(kScrollProcessGeneral, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kScrollProcessGeneral);
    if (label != 0 && label != kResumeUnknown) {
        const uint32_t focus = sp();  // the frame word below the saved registers
        if (label >= kDriverOnlyAutoBg0 && label <= kDriverOnlyAutoBg3) {
            if (!run_backgrounds(focus, kDriverOnlyAutoBg0, label - kDriverOnlyAutoBg0 + 1)) return;
            return finish();
        }
        if (label >= kDriverAutoBg0 && label <= kDriverAutoBg3) {
            if (!run_backgrounds(focus, kDriverAutoBg0, label - kDriverAutoBg0 + 1)) return;
            return finish();
        }
        return after_camera(focus);  // after one of the three cameras
    }
    push(kR4 | kLr);
    sp() -= 4;
    const uint32_t focus = sp();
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
        if (disable == kDisableBackgroundsOnly && !run_backgrounds(focus, kDriverOnlyAutoBg0, 0)) return;
        return finish();
    }

    reg(0) = focus;
    if (load8(pool_word(kWordGeneralFreeToggle)) != 0 &&
        static_cast<int16_t>(load16(pool_word(kWordGeneralSubMode))) == kSubModeFreeMovement) {
        if (!call(kScrollNoClipUnlockedCamera, driver_return(kDriverFreeCamera))) return;
    } else if (load8(pool_word(kWordGeneralRoomEntry) + kScrollsFlag) == kScrollsFlagList) {
        if (!call(kScrollProcess, driver_return(kDriverScrollBoxes))) return;
    } else {
        if (!call(kScrollWithNoScrolls, driver_return(kDriverNoScrolls))) return;
    }
    after_camera(focus);
}

} // namespace tovaquarn::game
