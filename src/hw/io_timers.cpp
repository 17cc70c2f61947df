// The four timers of the I/O unit: register writes, prescaled counting, count-up cascade and FIFO clocking.
#include <algorithm>

#include "hw/audio.h"
#include "hw/io.h"

namespace tova {

namespace {

// Cycles per count for prescaler selections 0-3 (control bits 0-1).
constexpr uint32_t kPrescalers[4] = {1, 64, 256, 1024};

constexpr uint16_t kTimerEnable = 0x80;
constexpr uint16_t kTimerIrq = 0x40;
constexpr uint16_t kTimerCountUp = 0x04;

uint32_t prescaler_of(uint16_t control) {
    return kPrescalers[control & 3];
}

} // namespace

void TovaIo::write_timer16(uint32_t offset, uint16_t value) {
    const int n = static_cast<int>((offset - 0x100) / 4);
    const uint32_t counter_offset = 0x100 + 4 * static_cast<uint32_t>(n);
    if ((offset & 2) == 0) {
        timer_reload[n] = value;
        set_reg16(offset, value);
        return;
    }
    const uint16_t old_control = timer_control[n];
    timer_control[n] = value;
    set_reg16(offset, value);
    if ((old_control & kTimerEnable) == 0 && (value & kTimerEnable) != 0) {
        timer_counter[n] = timer_reload[n];
        timer_prescale_acc[n] = 0;
        set_reg16(counter_offset, timer_reload[n]);
    }
}

// Sound notification of one overflow of timer 0 or 1: asks which FIFOs fed by this timer run low, clocks
// the FIFOs, then refills the ones that were low through DMA channel 1 (FIFO A) or 2 (FIFO B).
void TovaIo::notify_sound_overflow(int timer) {
    const uint16_t sound_control = reg16(0x082);
    const int timer_a = (sound_control & 0x0400) != 0 ? 1 : 0;
    const int timer_b = (sound_control & 0x4000) != 0 ? 1 : 0;
    const bool refill_a = timer_a == timer && audio->fifo_needs_dma(0);
    const bool refill_b = timer_b == timer && audio->fifo_needs_dma(1);
    audio->timer_overflow(timer);
    if (refill_a) run_sound_fifo_dma(1);
    if (refill_b) run_sound_fifo_dma(2);
}

void TovaIo::advance_timer(int n, uint64_t counts, std::array<uint32_t, 4>& overflows) {
    const uint16_t irq_bit = static_cast<uint16_t>(kIrqTimer0 << n);
    const bool feeds_sound = n < 2 && audio != nullptr;
    while (counts > 0) {
        const uint64_t room = 0x10000u - timer_counter[n];
        if (counts < room) {
            timer_counter[n] = static_cast<uint16_t>(timer_counter[n] + counts);
            break;
        }
        counts -= room;
        timer_counter[n] = timer_reload[n];
        ++overflows[n];
        if ((timer_control[n] & kTimerIrq) != 0) request_irq(irq_bit);
        if (feeds_sound) {
            notify_sound_overflow(n);
        } else if (counts > 0) {
            // Nothing observes single overflows here: take the remaining whole periods at once.
            const uint64_t period = 0x10000u - timer_reload[n];
            const uint64_t whole = counts / period;
            overflows[n] += static_cast<uint32_t>(std::min<uint64_t>(whole, 0xFFFFFFFFu - overflows[n]));
            counts -= whole * period;
            timer_counter[n] = static_cast<uint16_t>(timer_counter[n] + counts);
            break;
        }
    }
    set_reg16(0x100 + 4 * static_cast<uint32_t>(n), timer_counter[n]);
}

void TovaIo::tick_timers(uint32_t cycles) {
    std::array<uint32_t, 4> overflows{};
    for (int n = 0; n < 4; ++n) {
        const uint16_t control = timer_control[n];
        if ((control & kTimerEnable) == 0) continue;
        uint64_t counts = 0;
        if (n > 0 && (control & kTimerCountUp) != 0) {
            counts = overflows[n - 1];
        } else {
            const uint32_t prescaler = prescaler_of(control);
            const uint64_t total = static_cast<uint64_t>(timer_prescale_acc[n]) + cycles;
            timer_prescale_acc[n] = static_cast<uint32_t>(total % prescaler);
            counts = total / prescaler;
        }
        if (counts > 0) advance_timer(n, counts, overflows);
    }
}

uint32_t TovaIo::cycles_until_next_timer_event() const {
    uint64_t best = 0xFFFFFFFFu;
    for (int n = 0; n < 4; ++n) {
        const uint16_t control = timer_control[n];
        if ((control & kTimerEnable) == 0) continue;
        if (n > 0 && (control & kTimerCountUp) != 0) continue;
        const uint64_t need = (0x10000u - static_cast<uint64_t>(timer_counter[n])) * prescaler_of(control);
        const uint64_t value = timer_prescale_acc[n] >= need ? 1 : need - timer_prescale_acc[n];
        best = std::min(best, value);
    }
    return static_cast<uint32_t>(best);
}

} // namespace tova
