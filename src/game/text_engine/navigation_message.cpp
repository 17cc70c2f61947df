// The navigation-message printer: the first line typed one character per eight calls (per call
// while A, B or DOWN is held and the latch is clear), the second line drawn whole in the call that
// reaches it. r4 holds the record, r5 the message number, r6 the result and r7 the second-line
// run across the calls per character; the unit itself is read again from the message.
#include "game/common/guest_routine.h"
#include "game/text_engine/resume_points.h"
#include "game/text_engine/text_engine.h"

namespace tovaquarn::game {

using namespace text_engine;

namespace {

// The unit at the record's message index of navigation message `message` of the current language.
uint32_t message_unit(uint32_t record, uint32_t message) {
    const int32_t language = static_cast<int8_t>(load8(kLanguage));
    const uint32_t list = load32(pool_word(0x0807A174) + 4 * static_cast<uint32_t>(language));
    const uint32_t text = load32(list + 4 * (43 + message));
    cost(8);
    return load16(text + 2 * load8(record + kNavIndex));
}

void step_index(uint32_t record) {
    store8(record + kNavIndex, (load8(record + kNavIndex) + 1) & 0xFF);
    cost(3);
}

} // namespace

void gf_TextProcessNavigationMessage() {
    switch (resume_case(kNavResume, routine_entry(kTextProcessNavigationMessage, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kNavAfterWidth:
        goto after_width;
    case kNavAfterSound:
        goto after_sound;
    case kNavAfterDraw:
        goto after_draw;
    default:
        resume_unknown(kTextProcessNavigationMessage);
        break;
    }
    {
        const uint32_t message = reg(0) & 0xFF;
        const uint32_t record = pool_word(0x0807A120);
        cost(4);
        if ((load16(record + kConvFlags) & kConvBox0Open) == 0) {
            reg(0) = 0;
            return ret(lr(), true);
        }
        push(kR4 | kR5 | kR6 | kR7 | kLr);
        sp() -= 4; // the glyph's colour word
        reg(4) = record;
        reg(5) = message;
        reg(6) = 0;
        reg(7) = 0;
    }
fetch : {
    const uint32_t record = reg(4);
    const uint32_t unit = message_unit(record, reg(5));
    const uint32_t pen = load16(record + kNavPen);
    if (unit == kTextSeparator || (unit & 0xFF00) == kTextAdvance || (unit & 0xFF00) == kTextPenPosition) {
        uint32_t new_pen = kSecondLinePen;
        if ((unit & 0xFF00) == kTextAdvance) new_pen = pen + (unit & 0xFF);
        if ((unit & 0xFF00) == kTextPenPosition) {
            new_pen = (pen > 223 ? kSecondLinePen : 0) + (unit & 0xFF);
            if (unit == pool_word(0x0807A1DC)) new_pen -= 16;
        }
        store8(record + kNavDelay, 0);
        store16(record + kNavPen, new_pen & 0xFFFF);
        step_index(record);
        cost(6);
        goto fetch;
    }
    if (reg(7) == 0 && unit != kTextSpace && pen <= 223) {
        const uint32_t latch_record = pool_word(0x0807A2D8);
        const uint32_t held = load16(pool_word(0x0807A2D4)) & kTextSpeedButtons;
        if (load8(latch_record + kConvLatch) != 0 && held == 0) store8(latch_record + kConvLatch, 0);
        const uint32_t delay = (load8(latch_record + kNavDelay) + 1) & 0xFF;
        store8(latch_record + kNavDelay, delay);
        cost(10);
        const bool speed = held != 0 && load8(latch_record + kConvLatch) == 0;
        if (!speed && delay <= 7) {
            goto done;
        }
    }
    store8(record + kNavDelay, 0);
    reg(0) = unit;
    cost(2);
    if (!call(kTextGetCharacterWidth, kNavResume[0].address)) return;
}
after_width : {
    const uint32_t record = reg(4);
    const uint32_t width = reg(0) & 0xFF;
    store8(record + kConvWidth, width);
    const uint32_t pen = load16(record + kNavPen);
    if (pen + width > kSecondLinePen && pen <= 223) store16(record + kNavPen, kSecondLinePen);
    cost(6);
    const uint32_t unit = message_unit(record, reg(5));
    if (unit == kTextSpace) goto advance;
    reg(0) = unit;
    reg(1) = 1;
    if (!call(kPlayCharacterAppearingSound, kNavResume[1].address)) return;
}
after_sound : {
    const uint32_t record = reg(4);
    const uint32_t pen = load16(record + kNavPen);
    const uint32_t area = pool_word(0x0807A17C);
    uint32_t line = area, column = pen;
    if (pen > 223) {
        reg(7) = 1;
        line = area + kSecondLineBytes;
        column = pen - kSecondLinePen;
    }
    reg(0) = message_unit(record, reg(5));
    reg(1) = line + (column >> 3) * 32;
    reg(2) = load8(record + kConvWidth);
    reg(3) = pen & 7;
    store32(sp(), 0);
    cost(10);
    if (!call(kTextDrawCharacter, kNavResume[2].address)) return;
}
after_draw:
advance : {
    const uint32_t record = reg(4);
    store16(record + kNavPen, (load16(record + kNavPen) + load8(record + kConvWidth)) & 0xFFFF);
    step_index(record);
    if (message_unit(record, reg(5)) == kTextEnd) reg(6) = 1;
    cost(6);
    if (reg(7) != 0 && reg(6) == 0) goto fetch;
}
done:
    reg(0) = reg(6);
    sp() += 4;
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace tovaquarn::game
