// Frame services of the in-game frame: the play-time clock, the two shadow display-register
// flushes and the pause request.
//
// The clock and the flushes are also described a second time in one text; the two agree.
#include "game/story_events/story_common.h"

namespace tovaquarn::game {

using namespace story_events;

namespace {

constexpr uint32_t kMaxHours = 99;
constexpr uint32_t kPauseFade = 2, kDemoEndFade = 14, kDemoRunEndFade = 16;

// One flush over `slots`: each pending shadow reaches its register and is emptied.
template <size_t N> void flush_slots(const FlushSlot (&slots)[N]) {
    for (const FlushSlot& slot : slots) {
        if (slot.width == 4) {
            const uint32_t horizontal = pool_word(slot.shadow_word);
            const uint32_t vertical = pool_word(slot.second_word);
            const uint32_t h = load16(horizontal);
            const uint32_t v = load16(vertical);
            cost(3);
            if ((h | v) == 0) continue;
            const uint32_t target = pool_word(slot.register_word);
            store16(target, h);
            store16(target + 4, v);
            store16(horizontal, 0);
            store16(vertical, 0);
            cost(2);
            continue;
        }
        const uint32_t shadow = pool_word(slot.shadow_word);
        const uint32_t value = slot.width == 2 ? load16(shadow) : load8(shadow);
        cost(2);
        if (value == 0) continue;
        uint32_t target = kDisplayControl;
        if (slot.register_word != 0) {
            target = pool_word(slot.register_word);
        } else {
            cost(2); // 0x80 << 19
        }
        if (slot.width == 2) {
            store16(target, value);
            store16(shadow, 0);
        } else {
            store8(target, value);
            store8(shadow, 0);
        }
    }
}

// The two transfers at the end of both flushes.
void flush_transfers(std::span<const uint32_t> resume) {
    if (!call(kSeColorEffectCheckTransferFadedPalette, resume[0])) return;
    if (!call(kSeAnimatedGraphicsTransfer, resume[1])) return;
    leave_frame();
}

void flush_animated(std::span<const uint32_t> resume) {
    if (!call(kSeAnimatedGraphicsTransfer, resume[1])) return;
    leave_frame();
}

void pause_fade(uint32_t type) {
    reg(0) = type;
    if (!call(kSeColorFadingStart, kResumePause[1])) return;
    leave_frame_with(1);
}

} // namespace

void gf_InGameTimerUpdate() {
    if (routine_entry(kInGameTimerUpdate, true) == kModPerformed) return;
    cost(2);
    if (load8(pool_word(kClFlagWord)) != 0) return ret(lr(), true);
    const uint32_t timer = pool_word(kClTimerWord);
    uint32_t frames = (load8(timer + 3) + 1) & 0xFF;
    store8(timer + 3, frames);
    cost(3);
    while (frames > 63) {
        store8(timer + 3, 0);
        const uint32_t seconds = (load8(timer + 2) + 1) & 0xFF;
        store8(timer + 2, seconds);
        cost(4);
        if (seconds <= 59) break;
        store8(timer + 2, 0);
        const uint32_t minutes = (load8(timer + 1) + 1) & 0xFF;
        store8(timer + 1, minutes);
        cost(4);
        if (minutes <= 59) break;
        store8(timer + 1, 0);
        const uint32_t hours = load8(timer);
        if (hours <= kMaxHours) store8(timer, hours + 1);
        // The carry into a new hour counts one more frame.
        frames = (load8(timer + 3) + 1) & 0xFF;
        store8(timer + 3, frames);
        cost(6);
    }
    cost(2);
    if (load8(timer) > kMaxHours) {
        store8(pool_word(kClFlagWord), 1);
        store8(timer + 0, 99);
        store8(timer + 1, 59);
        store8(timer + 2, 59);
        store8(timer + 3, 59);
        cost(4);
    }
    ret(lr(), true);
}

void gf_IoWriteRegisters() {
    switch (resume_case(kResumeFlushList, routine_entry(kIoWriteRegisters, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return flush_animated(kResumeFlush);
    case 2:
        return leave_frame();
    default:
        resume_unknown(kIoWriteRegisters);
        break;
    }
    enter_frame();
    flush_slots(kFlushSlots);
    flush_transfers(kResumeFlush);
}

void gf_IoWriteRegistersDuringTransition() {
    switch (resume_case(kResumeTransitionFlushList, routine_entry(kIoWriteRegistersDuringTransition, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return flush_animated(kResumeTransitionFlush);
    case 2:
        return leave_frame();
    default:
        resume_unknown(kIoWriteRegistersDuringTransition);
        break;
    }
    enter_frame();
    flush_slots(kTransitionFlushSlots);
    flush_transfers(kResumeTransitionFlush);
}

// Also described a second time; that text names the demo byte and selector the fade-choice byte
// and halfword, with the same outcome.
void gf_ProcessPauseButtonPress() {
    switch (resume_case(kResumePauseList, routine_entry(kProcessPauseButtonPress, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return pause_fade(kPauseFade);
    case 2:
        return leave_frame_with(1);
    default:
        resume_unknown(kProcessPauseButtonPress);
        break;
    }
    enter_frame();
    uint32_t result = 1;
    cost(2);
    if (load16(pool_word(kPaBlockingHalfWord)) != 0) {
        result = 0;
    } else {
        const uint32_t record = pool_word(kPaBlockingRecordWord);
        const uint32_t first = load8(record);
        const uint32_t second = load8(record + 16);
        cost(3);
        if ((first | second) != 0) {
            result = 0;
        } else if (load8(pool_word(kPaDisableWord)) != 0) {
            result = 0;
        }
    }
    const uint32_t pose = load8(pool_word(kPaRavikWord) + 1);
    cost(4);
    if (pose - 32 <= 30) {
        // The table names one of two places of this routine; a word naming neither leaves the
        // result as it is.
        const uint32_t target = load32(pool_word(kPaPoseTableWord) + 4 * (pose - 32)) & ~1u;
        cost(3);
        if (target == kPauseRefuse) result = 0;
    }
    if (result != 1) return leave_frame_with(0);
    const uint32_t demo = load8(pool_word(kPaDemoByteWord));
    cost(2);
    if (demo == 0) {
        if (!call(kSeLowerMusicVolume, kResumePause[0])) return;
        return pause_fade(kPauseFade);
    }
    const uint32_t selector = load16(pool_word(kPaSelectorWord));
    cost(2);
    pause_fade(selector == 0 ? kDemoRunEndFade : kDemoEndFade);
}

} // namespace tovaquarn::game
