// The scroll-box camera of a frame and its helpers: the room's scroll list found at room load, the
// target combined from the current boxes, and the screen's limited step towards it.
#include "game/camera/camera.h"
#include "game/camera/resume_points.h"
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

// Return addresses of ScrollProcess's calls (chosen inside the routine; its callees are
// hand-written leaves that always come back).

constexpr int32_t kMaxStep = 48;   // quarter pixels per frame
constexpr int32_t kCatchUp = 4;    // how far the screen may outrun the player per frame

// The step of one axis: screen `screen` towards `target`, the player having moved `moved`.
int32_t axis_step(uint32_t screen, uint32_t target, int32_t moved) {
    if (target == screen) return 0;
    int32_t distance = static_cast<int32_t>(target) - static_cast<int32_t>(screen);
    if (distance > 0) {
        if (distance > kMaxStep) distance = kMaxStep;
        if (moved < 0) return 0;
        return distance < moved + kCatchUp ? distance : moved + kCatchUp;
    }
    if (distance < -kMaxStep) distance = -kMaxStep;
    if (moved > 0) return 0;
    return distance > moved - kCatchUp ? distance : moved - kCatchUp;
}

// Steps the u16 screen position at `screen_address` towards `target` and stores the step (a signed
// byte) at `velocity_address`.
void step_axis(uint32_t screen_address, uint32_t target, int32_t moved, uint32_t velocity_address) {
    const uint32_t screen = load16(screen_address);
    const int32_t step = axis_step(screen, target, moved);
    store8(velocity_address, static_cast<uint32_t>(step) & 0xFFu);
    store16(screen_address, (screen + static_cast<uint32_t>(step)) & 0xFFFFu);
    cost(10);
}

} // namespace

void gf_ScrollLoad() {
    if (routine_entry(kScrollLoad, true) == kModPerformed) return;
    const uint32_t area = load8(pool_word(kWordLoadArea));
    uint32_t entry = table_word(pool_word(kWordLoadAreaTable), area);
    const uint32_t room = load8(pool_word(kWordLoadRoom));
    cost(6);
    // The array ends with the address of a record whose first byte is 255.
    for (;; entry += 4) {
        const uint32_t list = load32(entry);
        const uint32_t number = load8(list);
        cost(5);
        if (number == room) {
            store32(pool_word(kWordLoadPointer), list);
            store8(pool_word(kWordLoadRoomEntry) + kScrollsFlag, kScrollsFlagList);
            break;
        }
        if (number == kNoScrollList) {
            store32(pool_word(kWordLoadPointer), list);
            break;
        }
    }
    ret(lr(), true);
}

namespace {

// gf_ScrollProcess's steps after each call. The followed point stays in r5; across the second
// call of a pair the first result stays in r6 (and slot 1's y in r4), so every resume point
// rebuilds the step from guest registers.
void process_screen(uint32_t x, uint32_t y) {
    reg(0) = x & 0xFFFFu;
    reg(1) = y & 0xFFFFu;
    if (!call(kScrollScreen, process_return(kProcessScreen))) return;
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

void process_after_slot1_y() {
    const uint32_t y = static_cast<uint32_t>(static_cast<int32_t>(reg(4) + reg(0)) >> 1);
    const uint32_t x = reg(6);
    cost(6);
    process_screen(x, y);
}

void process_after_slot1_x(uint32_t scrolls) {
    reg(6) = static_cast<uint32_t>(static_cast<int32_t>(reg(6) + reg(0)) >> 1);
    reg(0) = scrolls + kSlotSize;
    reg(1) = reg(5);
    if (!call(kScrollProcessY, process_return(kProcessSlot1Y))) return;
    process_after_slot1_y();
}

void process_slot1(uint32_t scrolls, uint32_t x, uint32_t y) {
    if (load8(scrolls + kSlotSize + kSlotStatus) == 0) return process_screen(x, y);
    reg(4) = y;
    reg(6) = x;
    reg(0) = scrolls + kSlotSize;
    reg(1) = reg(5);
    if (!call(kScrollProcessX, process_return(kProcessSlot1X))) return;
    process_after_slot1_x(scrolls);
}

void process_after_slot0_x(uint32_t scrolls) {
    reg(6) = reg(0);  // x
    reg(0) = scrolls;
    reg(1) = reg(5);
    if (!call(kScrollProcessY, process_return(kProcessSlot0Y))) return;
    process_slot1(scrolls, reg(6), reg(0));
}

void process_after_current() {
    const uint32_t camera_record = pool_word(kWordProcessCamera);
    const uint32_t x = load16(camera_record + kCameraXPosition);
    const uint32_t y = load16(camera_record + kCameraYPosition);
    const uint32_t scrolls = pool_word(kWordProcessScrolls);
    cost(6);
    if (load8(scrolls + kSlotStatus) == 0) return process_slot1(scrolls, x, y);
    reg(0) = scrolls;
    reg(1) = reg(5);
    if (!call(kScrollProcessX, process_return(kProcessSlot0X))) return;
    process_after_slot0_x(scrolls);
}

}  // namespace

void gf_ScrollProcess() {
    const uint32_t label = resume_case(kProcessResume, routine_entry(kScrollProcess, true));
    switch (label) {
        case 0: break;
        case kResumeMod: return;
        case kProcessCurrent: return process_after_current();
        case kProcessSlot0X: return process_after_slot0_x(pool_word(kWordProcessScrolls));
        case kProcessSlot0Y: return process_slot1(pool_word(kWordProcessScrolls), reg(6), reg(0));
        case kProcessSlot1X: return process_after_slot1_x(pool_word(kWordProcessScrolls));
        case kProcessSlot1Y: return process_after_slot1_y();
        case kProcessScreen: return ret(pop(kR4 | kR5 | kR6 | kPc), false);
        default: resume_unknown(kScrollProcess); break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    reg(5) = reg(0); // the followed point, kept across the calls
    if (!call(kScrollUpdateCurrent, process_return(kProcessCurrent))) return;
    process_after_current();
}

void gf_ScrollScreen() {
    if (routine_entry(kScrollScreen, true) == kModPerformed) return;
    push(kR4 | kR5 | kLr);
    const uint32_t x = reg(0) & 0xFFFFu, y = reg(1) & 0xFFFFu;
    const uint32_t camera_record = pool_word(kWordScreenCamera);
    store16(camera_record + kCameraXPosition, x);
    store16(camera_record + kCameraYPosition, y);
    cost(6);
    if (static_cast<int16_t>(load16(pool_word(kWordScreenSubMode))) != 0) {
        const uint32_t ravik = pool_word(kWordScreenRavik);
        const int32_t moved_y = static_cast<int32_t>(load16(ravik + kRavikY)) -
                                static_cast<int32_t>(load16(pool_word(kWordScreenPreviousY)));
        step_axis(pool_word(kWordScreenY), y, moved_y, camera_record + kCameraYVelocity);
        const int32_t moved_x = static_cast<int32_t>(load16(pool_word(kWordScreenRavik2) + kRavikX)) -
                                static_cast<int32_t>(load16(pool_word(kWordScreenPreviousX)));
        step_axis(pool_word(kWordScreenX), x, moved_x, pool_word(kWordScreenCamera2) + kCameraXVelocity);
    }
    ret(pop(kR4 | kR5 | kPc), false);
}

} // namespace tovaquarn::game
