// Hatch locking: a hatch drawn in its locked look (the entry hatch open, then closing in front of
// the player; the others closed at once), the two lock routines by mask and the lock of every
// hatch with the timed release.
#include "game/common/guest_routine.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr uint32_t kHatches = 6;
constexpr uint32_t kStateOpening = 1, kStateClosing = 3, kLockFlag = 4, kLockedType = 0xA0;

void set_state_and_stage(uint32_t record, uint32_t state, uint32_t stage) {
    store8(record + 1, (load8(record + 1) & ~3u) | (state & 3));
    store8(record, (load8(record) & ~0x0Eu) | (stage << 1));
    cost(8);
}

// The shared body of the two lock routines; `mask_variable` records the locked hatches. r4 = hatch
// index, r5 = mask, r6 = the mask variable.
void lock_hatches(uint32_t entry, std::span<const ResumeLabel> resume, const uint32_t* resume_addresses,
                  uint32_t mask_variable_word) {
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto next;
    default:
        resume_unknown(entry);
        break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    reg(5) = reg(0) & 0xFF;
    reg(6) = mask_variable_word == 0 ? kLockedHatches : pool_word(mask_variable_word);
    store8(reg(6), 0);
    cost(4);
    for (reg(4) = 0; reg(4) < kHatches; reg(4) += 1) {
        {
            const uint32_t i = reg(4);
            const uint32_t record = kHatchData + 4 * i;
            cost(5);
            if (!(load8(record) & 1) || !((reg(5) >> i) & 1)) continue;
            store8(reg(6), load8(reg(6)) | (1u << i));
            store8(record + 1, load8(record + 1) | kLockFlag);
            store8(record, (load8(record) & 0x1F) | kLockedType);
            const uint32_t door = load8(kHatchDoorIds + i);
            const uint32_t last = load8(kLastDoorUsed);
            reg(0) = i;
            cost(6);
            if (door == last) {
                reg(1) = 2;
                reg(2) = 3;
                if (!call(kRoomEffectStartHatchLockAnimation, resume_addresses[0])) return;
            } else {
                reg(1) = 0;
                reg(2) = 0;
                if (!call(kRoomEffectStartHatchLockAnimation, resume_addresses[1])) return;
            }
        }
    next:;
    }
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

} // namespace

void gf_RoomEffectStartHatchLockAnimation() {
    switch (
        resume_case(kResumeHatchLockAnimationList, routine_entry(kRoomEffectStartHatchLockAnimation, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_draw;
    default:
        resume_unknown(kRoomEffectStartHatchLockAnimation);
        break;
    }
    // r4 = hatch, r5 = final state.
    push(kR4 | kR5 | kLr);
    reg(4) = reg(0) & 0xFF;
    reg(5) = reg(2) & 0xFF;
    set_state_and_stage(kHatchData + 4 * reg(4), (reg(1) & 0xFF) == 2 ? kStateOpening : kStateClosing, 4);
    reg(0) = reg(4);
    if (!call(kFxBgClipUpdateHatchAnimation, kResumeHatchLockAnimation[0])) return;
after_draw:
    set_state_and_stage(kHatchData + 4 * reg(4), reg(5) & 3, 0);
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_RoomEffectLockHatches() {
    lock_hatches(kRoomEffectLockHatches, kResumeLockHatchesList, kResumeLockHatches.data(), 0);
}

void gf_RoomEffectLockHatchesWithTimer() {
    lock_hatches(kRoomEffectLockHatchesWithTimer, kResumeLockHatchesWithTimerList,
                 kResumeLockHatchesWithTimer.data(), kTimedLockMaskWord);
}

void gf_RoomEffectCheckLockHatchesWithTimer() {
    switch (resume_case(kResumeCheckLockWithTimerList,
                        routine_entry(kRoomEffectCheckLockHatchesWithTimer, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_lock;
    default:
        resume_unknown(kRoomEffectCheckLockHatchesWithTimer);
        break;
    }
    push(kLr);
    reg(0) = 63;
    cost(1);
    if (!call(kRoomEffectLockHatchesWithTimer, kResumeCheckLockWithTimer[0])) return;
after_lock:
    store8(pool_word(kTimedLockStateWord), 2);
    cost(2);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
