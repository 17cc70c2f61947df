// Timers of the I/O unit: prescalers, start and stop, deadlines, count-up cascade and overflow interrupts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "hw/io.h"

namespace {

using tova::TovaIo;

void start_timer(TovaIo& io, int n, uint16_t reload, uint16_t control) {
    io.write16(0x100 + 4 * n, reload);
    io.write16(0x102 + 4 * n, control);
}

TEST(IoTimers, prescaler_64_deadline_and_partial_counts) {
    TovaIo io;
    start_timer(io, 0, 0xFFF0, 0x0081);
    EXPECT_EQ(io.cycles_until_next_timer_event(), 1024u);
    io.tick_timers(1024);
    EXPECT_EQ(io.timer_counter[0], 0xFFF0);
    EXPECT_EQ(io.timer_prescale_acc[0], 0u);

    TovaIo other;
    start_timer(other, 0, 0xFFF0, 0x0081);
    other.tick_timers(1000);
    EXPECT_EQ(other.timer_counter[0], 0xFFFF);
    EXPECT_EQ(other.timer_prescale_acc[0], 40u);
    EXPECT_EQ(other.cycles_until_next_timer_event(), 24u);
}

TEST(IoTimers, overflows_reload_and_raise_the_interrupt_when_enabled) {
    TovaIo io;
    start_timer(io, 0, 0xFFFF, 0x0080);
    io.tick_timers(5);
    EXPECT_EQ(io.timer_counter[0], 0xFFFF);
    EXPECT_EQ(io.if_reg(), 0);

    TovaIo irq;
    start_timer(irq, 0, 0xFFFF, 0x00C0);
    irq.tick_timers(5);
    EXPECT_EQ(irq.if_reg(), tova::kIrqTimer0);
    TovaIo irq3;
    start_timer(irq3, 3, 0xFFFE, 0x00C0);
    irq3.tick_timers(2);
    EXPECT_EQ(irq3.if_reg(), tova::kIrqTimer0 << 3);
}

TEST(IoTimers, only_16_bit_control_writes_start_a_timer) {
    TovaIo io;
    io.write16(0x104, 0x1234);
    io.write8(0x106, 0x80);
    EXPECT_EQ(io.timer_control[1], 0);
    io.tick_timers(10);
    EXPECT_EQ(io.timer_counter[1], 0);
    io.write16(0x106, 0x0080);
    EXPECT_EQ(io.timer_counter[1], 0x1234);
    // Writing the control again while running does not reload; clearing bit 7 stops in place.
    io.tick_timers(3);
    io.write16(0x106, 0x0080);
    EXPECT_EQ(io.timer_counter[1], 0x1237);
    io.write16(0x106, 0x0000);
    io.tick_timers(100);
    EXPECT_EQ(io.timer_counter[1], 0x1237);
}

TEST(IoTimers, word_reads_show_the_live_counter_byte_reads_the_register_bytes) {
    TovaIo io;
    start_timer(io, 0, 0x1000, 0x0080);
    io.write8(0x100, 0x77);
    io.timer_counter[0] = 0x1005; // as if counted without a step writing the register back
    EXPECT_EQ(io.read16(0x100), 0x1005);
    EXPECT_EQ(io.read8(0x100), 0x77);
    io.tick_timers(1);
    EXPECT_EQ(io.read8(0x100), 0x06);
}

// Count-up cascade: timer n+1 counts overflows of timer n within the same step.
TEST(IoTimers, count_up_cascade_table) {
    struct Case {
        const char* what;
        uint16_t reload1, counter1;
        uint32_t cycles;
        uint16_t expected_counter1;
        uint16_t expected_if;
    };
    // Timer 0: reload 0xFFFE, prescaler 1, so it overflows every 2 cycles (first after 2).
    const Case cases[] = {
        {"two overflows into 0xFFFF wrap once", 0x1000, 0xFFFF, 4, 0x1001, 0x10},
        {"one overflow counts one", 0x1000, 0x2000, 2, 0x2001, 0},
        {"no overflow leaves timer 1", 0x1000, 0x2000, 1, 0x2000, 0},
        {"reload 0xFFFF wraps each count", 0xFFFF, 0xFFFF, 6, 0xFFFF, 0x10},
        {"many overflows", 0x0000, 0x0000, 2000, 1000, 0},
    };
    for (const Case& c : cases) {
        TovaIo io;
        start_timer(io, 0, 0xFFFE, 0x0080);
        start_timer(io, 1, c.reload1, 0x00C4);
        io.timer_counter[1] = c.counter1;
        io.tick_timers(c.cycles);
        EXPECT_EQ(io.timer_counter[1], c.expected_counter1) << c.what;
        EXPECT_EQ(io.if_reg(), c.expected_if) << c.what;
        EXPECT_EQ(io.read16(0x104), c.expected_counter1) << c.what;
    }
    // A count-up timer has no deadline of its own.
    TovaIo io;
    start_timer(io, 1, 0xFFFF, 0x0084);
    EXPECT_EQ(io.cycles_until_next_timer_event(), 0xFFFFFFFFu);
}

// Naive per-cycle model of the four timers, for comparison with the stepped implementation.
struct NaiveTimers {
    std::array<uint16_t, 4> counter{}, reload{}, control{};
    std::array<uint32_t, 4> sub{};
    uint16_t irq = 0;
    void cycle() {
        bool carry = false;
        for (int n = 0; n < 4; ++n) {
            const bool enabled = (control[n] & 0x80) != 0;
            bool count = false;
            if (enabled) {
                if (n > 0 && (control[n] & 4)) {
                    count = carry;
                } else {
                    static constexpr uint32_t kPre[4] = {1, 64, 256, 1024};
                    if (++sub[n] == kPre[control[n] & 3]) {
                        sub[n] = 0;
                        count = true;
                    }
                }
            }
            carry = false;
            if (count) {
                if (counter[n] == 0xFFFF) {
                    counter[n] = reload[n];
                    carry = true;
                    if (control[n] & 0x40) irq |= static_cast<uint16_t>(0x08 << n);
                } else {
                    ++counter[n];
                }
            }
        }
    }
};

TEST(IoTimers, stepped_timers_match_a_per_cycle_model) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 40; ++round) {
        TovaIo io;
        NaiveTimers model;
        for (int n = 0; n < 4; ++n) {
            const uint16_t reload = static_cast<uint16_t>(0xFFFF - rng() % 300);
            uint16_t control = static_cast<uint16_t>(0x80 | (rng() % 2 ? 0x40 : 0) | (rng() % 3));
            if (n > 0 && rng() % 2) control |= 4;
            start_timer(io, n, reload, control);
            model.reload[n] = model.counter[n] = reload;
            model.control[n] = control;
        }
        uint32_t elapsed = 0;
        while (elapsed < 60000) {
            // Steps never cross the next deadline, as the device ticker guarantees.
            const uint32_t step = std::min<uint32_t>(io.cycles_until_next_timer_event(), 1 + rng() % 700);
            io.tick_timers(step);
            for (uint32_t i = 0; i < step; ++i)
                model.cycle();
            elapsed += step;
            ASSERT_EQ(io.timer_counter, model.counter) << "round " << round << " at " << elapsed;
        }
        EXPECT_EQ(io.if_reg(), model.irq) << "round " << round;
    }
}

TEST(IoTimers, large_steps_without_deadlines_match_single_cycle_steps) {
    TovaIo big;
    TovaIo small;
    for (TovaIo* io : {&big, &small}) {
        start_timer(*io, 2, 0xFFF0, 0x0080);
        start_timer(*io, 3, 0xFFFD, 0x0084);
    }
    big.tick_timers(1000);
    for (int i = 0; i < 1000; ++i)
        small.tick_timers(1);
    EXPECT_EQ(big.timer_counter, small.timer_counter);
}

} // namespace
