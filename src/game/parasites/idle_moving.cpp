// The states that carry a free parasite from its set-up to its end when nothing else happens to it:
// idle (hover, mosaic appearing phase, wait), moving (seeking a host for a lifetime of 300 frames;
// a hunting parasite of class 0x30 blinks and cannot be touched) and flying off (speeding away
// until off screen). A touched parasite starts its absorption.
#include "game/common/guest_routine.h"
#include "game/parasites/parasites.h"
#include "game/parasites/resume_points.h"

namespace tovaquarn::game {

using namespace parasites;

namespace {

constexpr uint32_t kHoverYTableWord = 0x08061C24;
constexpr uint32_t kHoverEndWord = 0x08061C28;
constexpr uint32_t kHoverXTableWord = 0x08061C2C;
constexpr uint32_t kIdleMosaicValueWord = 0x08061C30;
constexpr uint32_t kIdleMosaicTableWord = 0x08061C34;
constexpr uint32_t kIdleMaskWord = 0x08061C74;
constexpr uint32_t kMovingBlinkCounterWord = 0x08061CEC;
constexpr uint32_t kMovingHoldByteWord = 0x08061D60;
constexpr uint32_t kFlyingHoldByteWord = 0x08062080;

uint32_t parasite_class() { return load8(kCurrentSprite + kRoomEntryByte) & 0xF0; }

// One hover step on one axis: the entry at the index (entry 0 at the end marker) moves the position.
void hover(uint32_t table_word, int32_t end_marker, uint32_t index_field, uint32_t position_field) {
    const uint32_t cs = kCurrentSprite;
    const uint32_t table = pool_word(table_word);
    uint32_t index = load8(cs + index_field);
    int32_t offset = static_cast<int16_t>(table_half(table, index));
    cost(5);
    if (offset == end_marker) {
        offset = static_cast<int16_t>(table_half(table, 0));
        index = 0;
    }
    store8(cs + index_field, index + 1);
    store16(cs + position_field, load16(cs + position_field) + static_cast<uint32_t>(offset));
    cost(4);
}

// The hold mark: while it is set nothing else happens; it is cleared once the byte reads 0.
void release_hold_when_clear(uint32_t byte_word) {
    const uint32_t cs = kCurrentSprite;
    cost(2);
    if (load8(pool_word(byte_word)) == 0) store8(cs + kStun, load8(cs + kStun) & 0x7F);
}

} // namespace

void gf_QParasiteSetWaiting() {
    if (routine_entry(kSetWaiting, true) == kModPerformed) return;
    const uint32_t cs = kCurrentSprite;
    store8(cs + kPose, kPoseMoving);
    store16(cs + kTimer, 300);
    store16(cs + kWork, 0);
    store8(cs + kBrakeX, 0);
    store8(cs + kSpeedX, 1);
    store8(cs + kBrakeY, 0);
    store8(cs + kSpeedY, 1);
    cost(9);
    if (load8(cs + kSpriteId) != kFreeParasiteId) store8(cs + kSpriteId, kFreeParasiteId);
    ret(lr(), true);
}

void gf_QParasiteIdle() {
    switch (resume_case(kIdleResume, routine_entry(kIdle, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterAppearingAbsorb:
    case kAfterHunterStart:
    case kAfterWaitAbsorb:
        goto done;
    case kAfterWaitStart:
        goto wait_touch;
    default:
        resume_unknown(kIdle);
        break;
    }
    push(kLr);
    {
        const uint32_t cs = kCurrentSprite;
        cost(2);
        if ((load8(cs + kStun) & kHoldMark) == 0) {
            const int32_t end_marker = static_cast<int32_t>(pool_word(kHoverEndWord));
            hover(kHoverYTableWord, end_marker, kSpeedY, kY);
            hover(kHoverXTableWord, end_marker, kSpeedX, kX);
        }
        const uint32_t status = load16(cs + kStatus);
        const uint32_t timer = (load16(cs + kTimer) - 1) & 0xFFFF;
        store16(cs + kTimer, timer);
        cost(4);
        if ((status & kStatusMosaic) == 0) {
            if (timer != 0) goto wait_touch;
            if (!call(kSetWaiting, kIdleResume[2].address)) return;
            goto wait_touch;
        }
        if (timer == 0) {
            store16(cs + kStatus, load16(cs + kStatus) & pool_word(kIdleMaskWord) & 0xFFFF);
            cost(3);
            if (parasite_class() == 0x30) {
                store8(cs + kIgnoreContact, 1);
                if (!call(kSetWaiting, kIdleResume[1].address)) return;
            } else {
                store16(cs + kTimer, 60);
            }
            goto done;
        }
        const uint32_t value = table_half(pool_word(kIdleMosaicTableWord), timer);
        store16(pool_word(kIdleMosaicValueWord), value);
        cost(3);
        if (parasite_class() == 0x30 || timer > 22) {
            store8(cs + kIgnoreContact, 1);
            goto done;
        }
        if (load16(cs + kStatus) & kStatusTouched) {
            if (load8(cs + kSpriteId) != kFreeParasiteId) store8(cs + kSpriteId, kFreeParasiteId);
            cost(3);
            if (!call(kStartAbsorption, kIdleResume[0].address)) return;
        }
        goto done;
    }
wait_touch:
    cost(2);
    if (load16(kCurrentSprite + kStatus) & kStatusTouched) {
        if (!call(kStartAbsorption, kIdleResume[3].address)) return;
    }
done:
    ret(pop(kPc), false);
}

void gf_QParasiteMoving() {
    switch (resume_case(kMovingResume, routine_entry(kMoving, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterHunterSeek:
        goto after_hunter_seek;
    case kAfterMovingAbsorb:
    case kAfterSeek:
        goto done;
    default:
        resume_unknown(kMoving);
        break;
    }
    push(kLr);
    {
        const uint32_t cs = kCurrentSprite;
        cost(2);
        if (parasite_class() == 0x30) {
            store8(cs + kIgnoreContact, 1);
            const uint32_t counter = load8(pool_word(kMovingBlinkCounterWord));
            cost(3);
            if ((counter & 7) == 0) {
                const uint32_t row = load8(cs + kPaletteRow);
                if (row != 0) {
                    store8(cs + kPaletteRow, 0);
                } else {
                    const uint32_t kind = load8(cs + kKind);
                    store8(cs + kPaletteRow, kind == 17 ? 3 : kind == 16 ? 2 : 1);
                }
                cost(5);
            }
            const uint32_t timer = load16(cs + kTimer);
            cost(2);
            if (timer == 0) {
                store8(cs + kPaletteRow, 0);
                store8(cs + kPose, kPoseFlyingOff);
                goto done;
            }
            store16(cs + kTimer, timer - 1);
            if (!call(kSeekTarget, kMovingResume[0].address)) return;
            goto after_hunter_seek;
        }
        if (load16(cs + kStatus) & kStatusTouched) {
            if (!call(kStartAbsorption, kMovingResume[1].address)) return;
            goto done;
        }
        cost(2);
        if (load8(cs + kStun) & kHoldMark) {
            release_hold_when_clear(kMovingHoldByteWord);
            goto done;
        }
        const uint32_t timer = load16(cs + kTimer);
        cost(2);
        if (timer == 0) {
            store8(cs + kPose, kPoseFlyingOff);
            goto done;
        }
        store16(cs + kTimer, timer - 1);
        if (!call(kSeekTarget, kMovingResume[2].address)) return;
        goto done;
    }
after_hunter_seek:
    cost(2);
    if ((reg(0) & 0xFF) == 0) {
        store8(kCurrentSprite + kRoomEntryByte, 0x20);
        store8(kCurrentSprite + kPaletteRow, 0);
    }
done:
    ret(pop(kPc), false);
}

void gf_QParasiteFlyingOff() {
    switch (resume_case(kFlyingOffResume, routine_entry(kFlyingOff, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFlyingAbsorb:
        goto done;
    default:
        resume_unknown(kFlyingOff);
        break;
    }
    push(kLr);
    {
        const uint32_t cs = kCurrentSprite;
        cost(2);
        if (load16(cs + kStatus) & kStatusTouched) {
            if (!call(kStartAbsorption, kFlyingOffResume[0].address)) return;
            goto done;
        }
        cost(2);
        if (load8(cs + kStun) & kHoldMark) {
            release_hold_when_clear(kFlyingHoldByteWord);
            goto done;
        }
        struct Axis {
            uint32_t speed, position, bit;
        };
        for (const Axis axis : {Axis{kSpeedX, kX, kStatusRight}, Axis{kSpeedY, kY, kStatusDown}}) {
            uint32_t speed = load8(cs + axis.speed);
            if (speed <= 199) store8(cs + axis.speed, ++speed);
            const uint32_t step = speed >> 3;
            const uint32_t position = load16(cs + axis.position);
            const bool growing = (load16(cs + kStatus) & axis.bit) != 0;
            store16(cs + axis.position, growing ? position + step : position - step);
            cost(8);
        }
        cost(2);
        if ((load16(cs + kStatus) & kStatusOnScreen) == 0) store16(cs + kStatus, 0);
    }
done:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
