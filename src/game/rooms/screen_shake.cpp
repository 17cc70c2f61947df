// Screen shake (start and per-frame step of the vertical and horizontal shakes) and the background
// offsets that follow the camera, the auto-scroll and the shake.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/rooms/resume_points.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game {

using namespace rooms;

namespace {

// One shake axis: the cartridge words of its record and offset byte in the start and update routines.
struct ShakeAxis {
    uint32_t entry;  // the routine that uses these words
    uint32_t record_word;
    uint32_t offset_word;
};
constexpr ShakeAxis kStartVertical{kScreenShakeStartVertical, 0x080625B8, 0x080625BC};
constexpr ShakeAxis kStartHorizontal{kScreenShakeStartHorizontal, 0x080625EC, 0x080625F0};
constexpr ShakeAxis kStartHorizontalUnused{kScreenShakeStartHorizontalUnused, 0x0806261C, 0x08062620};
constexpr ShakeAxis kUpdateVertical{kScreenShakeUpdateVertical, 0x08062640, 0x0806263C};
constexpr ShakeAxis kUpdateHorizontal{kScreenShakeUpdateHorizontal, 0x080626A8, 0x080626A4};

void start_shake(const ShakeAxis& axis, uint32_t duration, uint32_t intensity) {
    const uint32_t record = pool_word(axis.record_word);
    const uint32_t timer = load8(record);
    cost(4);
    if (duration != 0 && duration > timer) {
        store8(record + 0, duration);
        store8(record + 1, 0);
        store8(record + 2, intensity);
        store8(record + 3, 0);
        store8(pool_word(axis.offset_word), 0);
    }
    reg(0) = load8(record);
    ret(lr(), true);
}

// One update step; returns the offset as a signed value.
int32_t update_shake(const ShakeAxis& axis) {
    const uint32_t offset = pool_word(axis.offset_word);
    const uint32_t record = pool_word(axis.record_word);
    store8(offset, 0);
    uint32_t timer = load8(record);
    cost(4);
    if (timer == 0) return 0;
    timer = (timer - 1) & 0xFFu;
    store8(record, timer);
    const uint32_t counter = load8(record + 1);
    if (counter <= 1) {
        store8(record + 1, counter + 1);
        return 0;
    }
    store8(record + 1, 0);
    const uint32_t direction = load8(record + 3);
    int32_t value = -2;
    if (direction != 0) value = (load8(record + 2) & 0x7F) != 0 ? 2 : 0;
    store8(record + 3, direction ^ 1);
    if (timer <= 15) value >>= 1;
    store8(offset, static_cast<uint32_t>(value) & 0xFFu);
    cost(10);
    return value;
}

void update_shake_routine(const ShakeAxis& axis) {
    if (routine_entry(axis.entry, true) == kModPerformed) return;
    reg(0) = static_cast<uint32_t>(update_shake(axis));
    ret(lr(), true);
}

// gf_RoomUpdateBackgroundPositions's cartridge words.
constexpr uint32_t kPositionsWord = 0x08065DCC;
constexpr uint32_t kPositionsBg3XWord = 0x08065E5C;
constexpr uint32_t kPositionsBg3YWord = 0x08065E74;
constexpr uint32_t kBg1XWord = 0x08065DC0;
constexpr uint32_t kBg1YWord = 0x08065DC8;
constexpr uint32_t kBg2XWord = 0x08065DD0;
constexpr uint32_t kBg2YWord = 0x08065DD4;
constexpr uint32_t kBg0FlagSetWords[3] = {0x08065DDC, 0x08065DE4, 0x08065DE0};    // x, y, movement
constexpr uint32_t kBg0FlagClearWords[3] = {0x08065E3C, 0x08065E44, 0x08065E40};  // x, y, movement
constexpr uint32_t kBg3XWord = 0x08065E48;
constexpr uint32_t kBg3YWord = 0x08065E54;
constexpr uint32_t kBg3MovementWord = 0x08065E4C;
constexpr uint32_t kMaskWord = 0x08065DC4;
constexpr uint32_t kMask3Word = 0x08065E50;
constexpr uint32_t kFlagsBg0Word = 0x08065DD8;
constexpr uint32_t kFlagsBg3Word = 0x08065E58;

uint32_t pixels(uint32_t word) { return load16(pool_word(word)) >> 2; }

}  // namespace

void gf_ScreenShakeStartVertical() {
    if (routine_entry(kStartVertical.entry, true) == kModPerformed) return;
    start_shake(kStartVertical, reg(0) & 0xFFu, reg(1) & 0xFFu);
}

void gf_ScreenShakeStartHorizontal() {
    if (routine_entry(kStartHorizontal.entry, true) == kModPerformed) return;
    start_shake(kStartHorizontal, reg(0) & 0xFFu, reg(1) & 0xFFu);
}

void gf_ScreenShakeStartHorizontal_Unused() {
    if (routine_entry(kStartHorizontalUnused.entry, true) == kModPerformed) return;
    start_shake(kStartHorizontalUnused, reg(0) & 0xFFu, 0);
}

void gf_ScreenShakeUpdateVertical() { update_shake_routine(kUpdateVertical); }
void gf_ScreenShakeUpdateHorizontal() { update_shake_routine(kUpdateHorizontal); }

namespace {

// After both shake updates: r4 holds the vertical shake, r0 the horizontal one.
void background_positions_rest() {
    const uint32_t sy = reg(4);
    const uint32_t sx = reg(0);
    const uint32_t mask = pool_word(kMaskWord);
    const uint32_t positions = pool_word(kPositionsWord);
    store16(positions + 4, sx + (mask & pixels(kBg1XWord)));
    store16(positions + 6, sy + (mask & pixels(kBg1YWord)));
    store16(positions + 8, sx + (mask & pixels(kBg2XWord)));
    store16(positions + 10, sy + (mask & pixels(kBg2YWord)));
    const bool bg0_still = (load16(pool_word(kFlagsBg0Word)) & 0x100) != 0;
    const uint32_t* bg0 = bg0_still ? kBg0FlagSetWords : kBg0FlagClearWords;
    const uint32_t movement0 = pool_word(bg0[2]);
    const uint32_t bg0_x = pixels(bg0[0]);  // each position before its movement
    const uint32_t x0 = mask & (bg0_x + load16(movement0 + 4));
    const uint32_t bg0_y = pixels(bg0[1]);
    const uint32_t y0 = mask & (bg0_y + load16(movement0 + 6));
    store16(positions + 0, bg0_still ? x0 : x0 + sx);
    store16(positions + 2, bg0_still ? y0 : y0 + sy);
    const uint32_t mask3 = pool_word(kMask3Word);
    const uint32_t bg3_x = pixels(kBg3XWord);
    const uint32_t x3 = mask3 & (bg3_x + load16(pool_word(kBg3MovementWord) + 4));
    const uint32_t y3 = mask3 & pixels(kBg3YWord);
    const bool bg3_still = (load16(pool_word(kFlagsBg3Word)) & 0x800) != 0;
    const uint32_t half_x = static_cast<uint32_t>(static_cast<int32_t>(sx) >> 1);
    const uint32_t half_y = static_cast<uint32_t>(static_cast<int32_t>(sy) >> 1);
    store16(pool_word(kPositionsBg3XWord) + 12, bg3_still ? x3 : x3 + half_x);
    store16(pool_word(kPositionsBg3YWord) + 14, bg3_still ? y3 : y3 + half_y);
    cost(40);
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void background_positions_horizontal() {
    reg(4) = reg(0);  // the vertical shake, kept in r4 across the second call
    if (!call(kScreenShakeUpdateHorizontal, kPositionsResume[1].address)) return;
    background_positions_rest();
}

}  // namespace

// PUSH {r4, r5, lr}, then the two shake updates: BL at +2 (back at +6), the vertical result moved to
// r4, BL at +8 (back at +12). Both returns are resume points.
void gf_RoomUpdateBackgroundPositions() {
    const uint32_t label = resume_case(kPositionsResume, routine_entry(kRoomUpdateBackgroundPositions, true));
    if (label == kResumeMod) return;
    if (label == 1) return background_positions_horizontal();
    if (label == 2) return background_positions_rest();
    if (label == kResumeUnknown) resume_unknown(kRoomUpdateBackgroundPositions);
    push(kR4 | kR5 | kLr);
    if (!call(kScreenShakeUpdateVertical, kPositionsResume[0].address)) return;
    background_positions_horizontal();
}

}  // namespace tovaquarn::game
