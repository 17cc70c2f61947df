// The power-bomb blast: its rectangle from the explosion's size, clipped to the room, and in the
// destroying stage the power-bomb action applied along one edge of it per frame.
#include "game/destructible_terrain/terrain_common.h"

namespace tovaquarn::game {

using namespace terrain;

namespace {

constexpr uint32_t kScaleHighWord = 0x0806824C, kScaleLowWord = 0x08068250;
constexpr uint32_t kStage = 0x00, kSize = 0x02, kX = 0x04, kY = 0x06, kLeft = 0x08, kRight = 0x0A, kTop = 0x0C,
                   kBottom = 0x0E;
constexpr uint32_t kLastDestroyingStage = 3;
// The walk's state in the routine's frame.
constexpr uint32_t kLow = 0, kHigh = 2, kLowBound = 4, kHighBound = 6, kFixed = 8, kPhase = 10, kSecond = 12,
                   kMiddle = 14, kFrameSize = 16;
// Phases: first column of a column frame, its second column, the row of a row frame.
constexpr uint32_t kPhaseFirstColumn = 0, kPhaseSecondColumn = 1, kPhaseRow = 2;

// Visits the block at `cursor` of the current walk: false when the call unwound.
bool visit(uint32_t cursor, uint32_t return_address) {
    const bool column_walk = load16(sp() + kPhase) != kPhaseRow;
    const uint32_t fixed = load16(sp() + kFixed);
    const uint32_t row = column_walk ? cursor : fixed;
    const uint32_t column = column_walk ? fixed : cursor;
    cost(8);
    // The right column and bottom row may lie one past the map: such visits are skipped.
    if (column >= clip_width() || row >= clip_height()) return true;
    const uint32_t value = load16(clip_element(clip_index(column, row)));
    if (value == 0) return true;
    reg(0) = row;
    reg(1) = column;
    reg(2) = value;
    return call(kBlockApplyClipdataAction, return_address);
}

// Starts a walk from `middle` toward both bounds.
void start_walk(uint32_t middle, uint32_t low_bound, uint32_t high_bound) {
    store16(sp() + kLow, middle);
    store16(sp() + kHigh, middle);
    store16(sp() + kLowBound, low_bound);
    store16(sp() + kHighBound, high_bound);
    cost(6);
}

} // namespace

void gf_PowerBombExplosion() {
    uint32_t cursor = 0;
    bool low_done = false, high_done = false;
    switch (resume_case(kResumeBlastList, routine_entry(kPowerBombExplosion, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto half_height_2;
    case 2:
        goto half_height_3;
    case 3:
        goto half_height_done;
    case 4:
        goto half_width_2;
    case 5:
        goto half_width_3;
    case 6:
        goto half_width_done;
    case 7:
        low_done = false;
        goto high_side;
    case 8:
        goto pass_continues;
    default:
        resume_unknown(kPowerBombExplosion);
        break;
    }
    // r4 = half-height, r5 = half-width; the walk's state lives in this frame.
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= kFrameSize;
    reg(0) = 4 * load8(kCurrentPowerBomb + kSize);
    if (!call(kTerIntToDouble, kResumeBlast[0])) return;
half_height_2:
    reg(2) = pool_word(kScaleHighWord);
    reg(3) = pool_word(kScaleLowWord);
    if (!call(kTerDoubleMultiply, kResumeBlast[1])) return;
half_height_3:
    if (!call(kTerDoubleToInt, kResumeBlast[2])) return;
half_height_done:
    reg(4) = reg(0);
    reg(0) = 8 * load8(kCurrentPowerBomb + kSize);
    if (!call(kTerIntToDouble, kResumeBlast[3])) return;
half_width_2:
    reg(2) = pool_word(kScaleHighWord);
    reg(3) = pool_word(kScaleLowWord);
    if (!call(kTerDoubleMultiply, kResumeBlast[4])) return;
half_width_3:
    if (!call(kTerDoubleToInt, kResumeBlast[5])) return;
half_width_done:
    reg(5) = reg(0);
    {
        const uint32_t bomb = kCurrentPowerBomb;
        const int32_t hx = sext16(reg(5)), hy = sext16(reg(4));
        const int32_t x = static_cast<int32_t>(load16(bomb + kX)), y = static_cast<int32_t>(load16(bomb + kY));
        const int32_t room_w = 64 * static_cast<int32_t>(clip_width());
        const int32_t room_h = 64 * static_cast<int32_t>(clip_height());
        const int32_t left = x - hx < 0 ? -x : -hx;
        const int32_t top = y - hy < 0 ? -y : -hy;
        const int32_t right = x + hx > room_w ? room_w - x : hx;
        const int32_t bottom = y + hy > room_h ? room_h - y : hy;
        store16(bomb + kLeft, static_cast<uint32_t>(left));
        store16(bomb + kRight, static_cast<uint32_t>(right));
        store16(bomb + kTop, static_cast<uint32_t>(top));
        store16(bomb + kBottom, static_cast<uint32_t>(bottom));
        cost(30);
        if (load8(bomb + kStage) > kLastDestroyingStage) goto exit;
        const uint32_t c_left = static_cast<uint32_t>((x + sext16(static_cast<uint32_t>(left))) >> 6) & 0xFFFF;
        const uint32_t c_right = static_cast<uint32_t>((x + sext16(static_cast<uint32_t>(right))) >> 6) & 0xFFFF;
        const uint32_t r_top = static_cast<uint32_t>((y + sext16(static_cast<uint32_t>(top))) >> 6) & 0xFFFF;
        const uint32_t r_bottom = static_cast<uint32_t>((y + sext16(static_cast<uint32_t>(bottom))) >> 6) & 0xFFFF;
        const uint32_t frame = load8(kFrameCounter8Bit);
        store8(kCurrentClipdataAffectingAction, kActionPowerBomb);
        cost(16);
        if ((frame & 1) == 0) {
            const uint32_t middle = (r_top + r_bottom) >> 1;
            store16(sp() + kPhase, kPhaseFirstColumn);
            store16(sp() + kFixed, c_left);
            store16(sp() + kSecond, c_right);
            store16(sp() + kMiddle, middle);
            start_walk(middle, r_top, r_bottom);
        } else {
            store16(sp() + kPhase, kPhaseRow);
            store16(sp() + kFixed, (frame & 2) ? r_bottom : r_top);
            start_walk((c_left + c_right) >> 1, c_left, c_right);
        }
    }
    for (;;) {
        cursor = load16(sp() + kLow);
        low_done = sext16(cursor) < static_cast<int32_t>(load16(sp() + kLowBound));
        cost(5);
        if (!low_done) {
            store16(sp() + kLow, cursor - 1);
            if (!visit(cursor, kResumeBlast[6])) return;
        }
    high_side:
        cursor = load16(sp() + kHigh);
        high_done = sext16(cursor) > static_cast<int32_t>(load16(sp() + kHighBound));
        cost(5);
        if (!high_done) {
            store16(sp() + kHigh, cursor + 1);
            if (!visit(cursor, kResumeBlast[7])) return;
            goto pass_continues;
        }
        if (!low_done) goto pass_continues;
        // Both sides finished: the next column of a column frame, or the frame's end.
        if (load16(sp() + kPhase) != kPhaseFirstColumn) break;
        store16(sp() + kPhase, kPhaseSecondColumn);
        store16(sp() + kFixed, load16(sp() + kSecond));
        start_walk(load16(sp() + kMiddle), load16(sp() + kLowBound), load16(sp() + kHighBound));
    pass_continues:
        cost(2);
    }
    store8(kCurrentClipdataAffectingAction, 0);
exit:
    sp() += kFrameSize;
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
