// Blanking and scrolling of the conversation's two text boxes by DMA on channel 3 in 32-bit
// units: area 1 clears the current box, area 2 scrolls it up one line, 3 to 6 name a box
// directly and every other area clears both boxes.
#include "game/common/guest_routine.h"
#include "game/text_engine/resume_points.h"
#include "game/text_engine/text_engine.h"

namespace tovaquarn::game {

using namespace text_engine;

namespace {

// One box's literal words: its whole area, and for the scroll the second line and the first.
struct Box {
    uint32_t area_word;
    uint32_t second_line_word;
    uint32_t first_line_word;
    uint32_t clear_return;
    uint32_t copy_return;
    uint32_t fill_return;
};

constexpr Box kBoxes[2] = {
    {0x08079A74, 0x08079A84, 0x08079A88, kClearResume[0].address, kClearResume[1].address,
     kClearResume[2].address},
    {0x08079AA4, 0x08079AD4, 0x08079AD8, kClearResume[3].address, kClearResume[4].address,
     kClearResume[5].address},
};

// DMA channel 3, 32-bit units, `size` bytes of 0 at `destination`.
[[nodiscard]] bool fill_zero(uint32_t destination, uint32_t size, uint32_t return_address) {
    store32(sp(), 32);
    reg(0) = 3;
    reg(1) = 0;
    reg(2) = destination;
    reg(3) = size;
    cost(6);
    return call(kDmaFill, return_address);
}

// The second half of a scroll: the second line emptied.
[[nodiscard]] bool empty_second_line(const Box& box) {
    return fill_zero(pool_word(box.second_line_word), 0x800, box.fill_return);
}

} // namespace

void gf_TextClearGraphics() {
    switch (resume_case(kClearResume, routine_entry(kTextClearGraphics, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterClearFill:
        goto done;
    case kAfterScrollCopy0:
        if (!empty_second_line(kBoxes[0])) return;
        goto done;
    case kAfterScrollCopy1:
        if (!empty_second_line(kBoxes[1])) return;
        goto done;
    default:
        resume_unknown(kTextClearGraphics);
        break;
    }
    {
        uint32_t area = reg(0) & 0xFF;
        push(kLr);
        sp() -= 4;
        cost(3);
        if (area == 1 || area == 2) {
            const uint32_t record = pool_word(area == 1 ? 0x08079A54 : 0x08079A70);
            const bool box1 = load8(record + kConvCurrentBox) != 0;
            area += box1 ? 4 : 2;
            cost(4);
        }
        if (area == 3 || area == 5) {
            const Box& box = kBoxes[area == 5];
            if (!fill_zero(pool_word(box.area_word), 0x1000, box.clear_return)) return;
        } else if (area == 4 || area == 6) {
            const Box& box = kBoxes[area == 6];
            store32(sp(), 32);
            reg(0) = 3;
            reg(1) = pool_word(box.second_line_word);
            reg(2) = pool_word(box.first_line_word);
            reg(3) = 0x800;
            cost(6);
            if (!call(kDmaTransfer, box.copy_return)) return;
            if (!empty_second_line(box)) return;
        } else {
            if (!fill_zero(pool_word(0x08079AF8), 0x2000, kClearResume[6].address)) return;
        }
    }
done:
    sp() += 4;
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
