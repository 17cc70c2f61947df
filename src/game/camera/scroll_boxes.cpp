// The scroll boxes of a room: the choice of up to two boxes that contain the player, with their
// switchable bounds, and the camera target that one box allows on each axis.
#include "game/camera/camera.h"
#include "game/common/guest_routine.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

constexpr uint32_t kBoxSize = 8;
constexpr uint32_t kBoxTriggerColumn = 4, kBoxTriggerRow = 5, kBoxSwitchedBound = 6, kBoxExtension = 7;
constexpr uint32_t kNone = 255;
constexpr uint32_t kBoundCount = 4, kBoundTableBytes = 16;
constexpr uint32_t kClipdataInfo = 24, kClipdataWidth = 28, kClipdataHeight = 30; // in gBackgroundsData
constexpr uint32_t kPadRight = 0, kPadLeft = 2, kPadTop = 4, kPadBottom = 6;
constexpr int32_t kNearX = 480, kNearY = 384;

int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

// Sets entry `bound` of the bound index table at `table` to the extension's offset. Only the four
// bounds exist: a record naming another is outside the format, and its switch is ignored rather
// than let it write past the table into the saved registers.
void switch_bound(uint32_t table, uint32_t bound) {
    if (bound < kBoundCount) store32(table + 4 * bound, kBoxExtension);
    cost(2);
}

// Applies the box's extension to the bound index table when its condition holds.
void apply_extension(uint32_t box, uint32_t table, uint32_t clipdata_info, uint32_t pose) {
    const uint32_t trigger_column = load8(box + kBoxTriggerColumn);
    const uint32_t extension = load8(box + kBoxExtension);
    const uint32_t bound = load8(box + kBoxSwitchedBound);
    cost(4);
    if (trigger_column != kNone && extension != kNone) {
        const uint32_t width = load16(clipdata_info + (kClipdataWidth - kClipdataInfo));
        const uint32_t index = load8(box + kBoxTriggerRow) * width + trigger_column;
        if (load16(load32(clipdata_info) + 2 * index) == 0 && bound != kNone) switch_bound(table, bound);
        cost(5);
        return;
    }
    if (pose == kPoseElevator && extension != kNone && (bound == 2 || bound == 3)) switch_bound(table, bound);
}

// Fills `slot` with the edges of the box whose bounds are left..right, top..bottom (blocks).
void fill_slot(uint32_t slot, uint32_t left, uint32_t right, uint32_t top, uint32_t bottom, uint32_t padding,
               uint32_t backgrounds) {
    const int32_t width = static_cast<int32_t>(load16(backgrounds + kClipdataWidth));
    const int32_t height = static_cast<int32_t>(load16(backgrounds + kClipdataHeight));
    const int32_t x_start = max32(static_cast<int32_t>(load16(padding + kPadLeft)), static_cast<int32_t>(left * 64));
    store16(slot + kSlotXStart, static_cast<uint32_t>(x_start) & 0xFFFFu);
    const int32_t x_end = min32(width * 64 - static_cast<int32_t>(load16(padding + kPadRight)),
                                static_cast<int32_t>((right + 1) * 64));
    store16(slot + kSlotXEnd, static_cast<uint32_t>(x_end) & 0xFFFFu);
    const int32_t y_start = max32(static_cast<int32_t>(load16(padding + kPadTop)), static_cast<int32_t>(top * 64));
    store16(slot + kSlotYStart, static_cast<uint32_t>(y_start) & 0xFFFFu);
    const int32_t y_end = min32(height * 64 - static_cast<int32_t>(load16(padding + kPadBottom)),
                                static_cast<int32_t>((bottom + 1) * 64));
    store16(slot + kSlotYEnd, static_cast<uint32_t>(y_end) & 0xFFFFu);
    store8(slot + kSlotStatus, kSlotFilled);
    cost(20);
}

} // namespace

void gf_ScrollUpdateCurrent() {
    if (routine_entry(kScrollUpdateCurrent, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    push(kR8 | kR9 | kR10);
    sp() -= kBoundTableBytes;
    const uint32_t table = sp();
    const uint32_t scrolls = pool_word(kWordCurrentScrolls);
    store8(scrolls + kSlotStatus, 0);
    store8(scrolls + kSlotSize + kSlotStatus, 0);
    const uint32_t ravik = pool_word(kWordCurrentRavik);
    const uint32_t column = load16(ravik + kRavikX) >> 6;
    const uint32_t row = load16(ravik + kRavikY) >> 6;
    const uint32_t list = load32(pool_word(kWordCurrentPointer));
    const uint32_t count = load8(list + 1);
    const uint32_t backgrounds = pool_word(kWordCurrentBackgrounds);
    const uint32_t padding = pool_word(kWordCurrentPadding);
    cost(12);

    uint32_t slot = 0;
    for (uint32_t i = 0; i < count && slot < 2; ++i) {
        const uint32_t box = list + 2 + kBoxSize * i;
        for (uint32_t b = 0; b < kBoundCount; ++b) store32(table + 4 * b, b);
        apply_extension(box, table, backgrounds + kClipdataInfo, load8(ravik + kRavikPose));
        const uint32_t left = load8(box + load32(table));
        const uint32_t right = load8(box + load32(table + 4));
        const uint32_t top = load8(box + load32(table + 8));
        const uint32_t bottom = load8(box + load32(table + 12));
        cost(10);
        if (column < left || column > right || row < top || row > bottom) continue;
        fill_slot(scrolls + kSlotSize * slot, left, right, top, bottom, padding, backgrounds);
        ++slot;
    }
    if (slot == 0) {
        store8(scrolls + kSlotStatus, 0);
        store16(scrolls + kSlotXEnd, 0);
        store16(scrolls + kSlotXStart, 0);
        store16(scrolls + kSlotYStart, 0);
        store16(scrolls + kSlotYEnd, 0);
        cost(6);
    }
    sp() += kBoundTableBytes;
    pop(kR8 | kR9 | kR10);
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

void gf_ScrollProcessX() {
    if (routine_entry(kScrollProcessX, true) == kModPerformed) return;
    push(kR4);
    const uint32_t slot = reg(0), point = reg(1);
    const int32_t x = static_cast<int32_t>(load16(point));
    const int32_t start = static_cast<int32_t>(load16(slot + kSlotXStart));
    int32_t result;
    if (x < start + kNearX) {
        result = start;
    } else {
        const uint32_t end = load16(slot + kSlotXEnd);
        if (x <= static_cast<int32_t>(end + pool_word(kWordRightThreshold)))
            result = static_cast<int32_t>(static_cast<uint32_t>(x) + pool_word(kWordXFollowOffset));
        else
            result = static_cast<int32_t>(end + pool_word(kWordRightPosition));
    }
    cost(10);
    reg(0) = static_cast<uint32_t>(result);
    pop(kR4);
    ret(lr(), true);
}

void gf_ScrollProcessY() {
    if (routine_entry(kScrollProcessY, true) == kModPerformed) return;
    push(kR4);
    const uint32_t slot = reg(0), point = reg(1);
    int32_t result;
    if (load8(slot + kSlotStatus) != kSlotFilled) {
        result = static_cast<int32_t>(load16(slot + kSlotYEnd) + pool_word(kWordStatusFallback));
    } else {
        const int32_t y = static_cast<int32_t>(load16(point + 2));
        const int32_t start = static_cast<int32_t>(load16(slot + kSlotYStart));
        if (y < start + kNearY) {
            result = start;
        } else {
            const uint32_t end = load16(slot + kSlotYEnd);
            if (y <= static_cast<int32_t>(end + pool_word(kWordBottomThreshold))) {
                result = static_cast<int32_t>(static_cast<uint32_t>(y) + pool_word(kWordYFollowOffset));
            } else {
                const int32_t v = static_cast<int32_t>(end + pool_word(kWordBottomPosition));
                result = v >= start ? v : start;
            }
        }
    }
    cost(12);
    reg(0) = static_cast<uint32_t>(result);
    pop(kR4);
    ret(lr(), true);
}

} // namespace tovaquarn::game
