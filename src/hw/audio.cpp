// The sound unit: register decoding, sample events, channel generators and the mixer.
#include "hw/audio.h"

namespace tova {

TovaAudio::TovaAudio() : capture_(kCaptureRecords) { reset(); }

TovaAudio::~TovaAudio() = default;

void TovaAudio::reset() {
    state_ = AudioState{};
    trace_write_ = 0;
    trace_count_ = 0;
}

void TovaAudio::write_io8(uint32_t offset, uint8_t value) {
    (void)offset;
    (void)value;
}

void TovaAudio::write_io16(uint32_t offset, uint16_t value) {
    write_io8(offset, static_cast<uint8_t>(value));
    write_io8(offset + 1, static_cast<uint8_t>(value >> 8));
}

void TovaAudio::write_io32(uint32_t offset, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i) write_io8(offset + i, static_cast<uint8_t>(value >> (8 * i)));
}

void TovaAudio::tick(uint32_t cycles) {
    state_.cycle_accumulator += cycles;
    while (state_.cycle_accumulator >= kEventCycles) state_.cycle_accumulator -= kEventCycles;
}

uint32_t TovaAudio::cycles_until_next_sample() const {
    return state_.cycle_accumulator >= kEventCycles ? 1 : kEventCycles - state_.cycle_accumulator;
}

uint32_t TovaAudio::cycles_until_next_sample_event() const { return cycles_until_next_sample(); }

void TovaAudio::timer_overflow(int timer) { (void)timer; }

bool TovaAudio::fifo_needs_dma(int fifo) const {
    return (fifo == 0 ? state_.fifo_a : state_.fifo_b).count <= 3;
}

}  // namespace tova
