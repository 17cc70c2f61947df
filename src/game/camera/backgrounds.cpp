// Backgrounds 0 and 3: their automatic movement offsets, background 3's parallax codes from the
// room's setting, its per-frame position against the camera and its start at room load.
#include "game/camera/backgrounds.h"

#include "game/camera/camera.h"
#include "game/camera/resume_points.h"
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

constexpr uint32_t kReturnBg3Codes = kScrollBg3Resume[0], kReturnInitCodes = kInitialBg3Resume[0];
constexpr uint32_t kKind = 0, kCounter = 1, kStage = 2, kXOffset = 4, kYOffset = 6;
constexpr uint32_t kBg3Scrolling = 6;      // gCurrentRoomEntry
constexpr uint32_t kSelectorFixedMax = 6;  // a selector above this puts background 3 at 0
constexpr uint32_t kBg3YAbove = 128;       // background 3 sits 32 pixels above the screen

// Adds `delta` to the u16 at `address`.
void add16(uint32_t address, uint32_t delta) {
    store16(address, (load16(address) + delta) & 0xFFFFu);
    cost(2);
}

int32_t signed_byte(uint32_t address) { return static_cast<int8_t>(load8(address)); }

} // namespace

void gf_ScrollAutoBg0() {
    if (routine_entry(kScrollAutoBg0, true) == kModPerformed) return;
    const uint32_t movement = pool_word(kWordAutoBg0Movement);
    const uint32_t kind = load8(movement + kKind);
    const uint32_t counter = load8(movement + kCounter);
    cost(4);
    if (kind == 1 && (counter & 7) == 0) add16(movement + kXOffset, 1);
    if (kind == 2 && (counter & 3) == 0) add16(movement + kXOffset, 1);
    if (kind == 3 && (counter & 7) == 0) add16(movement + kYOffset, 1);
    if (kind == 4 && (counter & 7) == 0) add16(movement + kYOffset, 0xFFFFu);
    store8(movement + kCounter, (counter + 1) & 0xFFu);
    ret(lr(), true);
}

void gf_ScrollGetBg3Scroll() {
    if (routine_entry(kScrollGetBg3Scroll, true) == kModPerformed) return;
    uint32_t horizontal = 0, vertical = 0;
    const uint32_t setting = load8(pool_word(kWordBg3RoomEntry) + kBg3Scrolling);
    cost(4);
    if (setting < kBg3ScrollSettings) {
        // The case is the body that the cartridge's table names; any other entry is the common exit.
        const uint32_t target = table_word(pool_word(kWordBg3JumpTable), setting) & ~1u;
        for (const Bg3ScrollBody& body : kBg3ScrollBodies)
            if (body.address == target) horizontal = body.horizontal, vertical = body.vertical;
        cost(4);
    }
    reg(0) = (vertical << 16) | horizontal;
    ret(lr(), true);
}

namespace {

// After the scroll codes came back in r0.
void scroll_bg3_rest();
void initial_bg3_rest();

}  // namespace

// Both routines start with PUSH and the BL of gf_ScrollGetBg3Scroll, so the codes come back at
// entry + 6, a resume point where the rest runs from r0.
void gf_ScrollBg3() {
    const uint32_t pc = routine_entry(kScrollBg3, true);
    if (pc == kModPerformed) return;
    if (pc == kReturnBg3Codes) return scroll_bg3_rest();
    if (pc != 0) resume_unknown(kScrollBg3);
    push(kR4 | kLr);
    if (!call(kScrollGetBg3Scroll, kReturnBg3Codes)) return;
    scroll_bg3_rest();
}

void gf_ScrollSetInitialBg3Position() {
    const uint32_t pc = routine_entry(kScrollSetInitialBg3Position, true);
    if (pc == kModPerformed) return;
    if (pc == kReturnInitCodes) return initial_bg3_rest();
    if (pc != 0) resume_unknown(kScrollSetInitialBg3Position);
    push(kR4 | kLr);
    if (!call(kScrollGetBg3Scroll, kReturnInitCodes)) return;
    initial_bg3_rest();
}

namespace {

void scroll_bg3_rest() {
    const uint32_t horizontal = reg(0) & 0xFFu;
    const int32_t vertical = static_cast<int32_t>(reg(0)) >> 16;
    cost(4);
    switch (horizontal) {
        case 0:
            add16(pool_word(kWordBg3XCode0),
                  static_cast<uint32_t>(signed_byte(pool_word(kWordBg3CameraCode0) + kCameraXLookVelocity)));
            break;
        case 1:
            store16(pool_word(kWordBg3XCode1), load16(pool_word(kWordBg3CameraXCode1)));
            break;
        case 2: {
            const uint32_t camera_record = pool_word(kWordBg3CameraCode2);
            int32_t step = signed_byte(camera_record + kCameraXVelocity);
            step = (step < 0 ? step + 1 : step) >> 1;
            add16(pool_word(kWordBg3XCode2),
                  static_cast<uint32_t>(step + signed_byte(camera_record + kCameraXLookVelocity)));
            break;
        }
        case 3: {
            const uint32_t camera_record = pool_word(kWordBg3CameraCode3);
            int32_t step = signed_byte(camera_record + kCameraXVelocity);
            step = (step < 0 ? step + 3 : step) >> 2;
            add16(pool_word(kWordBg3XCode3),
                  static_cast<uint32_t>(step + signed_byte(camera_record + kCameraXLookVelocity)));
            break;
        }
        default:
            break;
    }
    if (vertical == 0) {
        if (load8(pool_word(kWordBg3Selector)) > kSelectorFixedMax)
            store16(pool_word(kWordBg3YZero), 0);
        else
            store16(pool_word(kWordBg3YFixed), pool_word(kWordBg3FixedY) & 0xFFFFu);
    } else if (vertical == 1) {
        store16(pool_word(kWordBg3YCode1), (load16(pool_word(kWordBg3CameraYCode1)) - kBg3YAbove) & 0xFFFFu);
    } else {
        store16(pool_word(kWordBg3YCode2), ((load16(pool_word(kWordBg3CameraYCode2)) >> 1) - kBg3YAbove) & 0xFFFFu);
    }
    cost(6);
    ret(pop(kR4 | kPc), false);
}

void initial_bg3_rest() {
    const uint32_t horizontal = reg(0) & 0xFFu;
    cost(3);
    if (horizontal == 0) {
        if (load8(pool_word(kWordInitSelector)) > kSelectorFixedMax)
            store16(pool_word(kWordInitXZero), 0);
        else
            store16(pool_word(kWordInitXFixed), pool_word(kWordInitStartX) & 0xFFFFu);
    } else if (horizontal == 2) {
        store16(pool_word(kWordInitXCode2), load16(pool_word(kWordInitCameraXCode2)) >> 1);
    } else if (horizontal == 3) {
        store16(pool_word(kWordInitXCode3), load16(pool_word(kWordInitCameraXCode3)) >> 2);
    }
    cost(4);
    ret(pop(kR4 | kPc), false);
}

}  // namespace

void gf_ScrollAutoBg3() {
    if (routine_entry(kScrollAutoBg3, true) == kModPerformed) return;
    const uint32_t movement = pool_word(kWordAutoBg3Movement);
    const uint32_t kind = load8(movement + kKind);
    cost(3);
    if (kind == 0) return ret(lr(), true);
    uint32_t counter = load8(movement + kCounter);
    bool drift_forward = kind == 1, drift_back = kind == 2;
    if (kind == 3) {
        const uint32_t stage = load8(movement + kStage);
        cost(2);
        if (stage == 0) {
            drift_forward = true;
        } else if (stage == 1) {
            counter = 0;
            store8(movement + kCounter, 0);
            store8(movement + kStage, 2);
        } else if (stage == 2) {
            if (counter & 1) {
                const uint32_t step = load8(pool_word(kWordAutoBg3StepTable) + (counter >> 1));
                add16(movement + kXOffset, static_cast<uint32_t>(static_cast<int8_t>(step)));
            }
            if (counter == 255) {
                counter = 0;
                store8(movement + kCounter, 0);
                store8(movement + kStage, 3);
            }
        } else {
            drift_back = true;
        }
    }
    if (drift_forward && (counter & 7) == 0) add16(movement + kXOffset, 1);
    if (drift_back && (counter & 7) == 0) add16(movement + kXOffset, 0xFFFFu);
    store8(movement + kCounter, (counter + 1) & 0xFFu);
    cost(3);
    ret(lr(), true);
}

} // namespace tovaquarn::game
