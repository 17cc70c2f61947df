// The channel mixer: adds one sampled voice into the frame's mix accumulator (pairs of 32-bit words,
// A then B), forward with linear interpolation, at native rate or in reverse, looping or ending.
#include "game/common/guest_routine.h"
#include "game/sound_driver/sound_driver.h"

namespace tovaquarn::game {

using namespace sound_driver;

namespace {

constexpr uint32_t kR11 = 1u << 11;

struct Mixer {
    uint32_t position;
    uint32_t volume_a;
    uint32_t volume_b;
    uint32_t samples;
    uint32_t accumulator;

    static uint32_t sample(uint32_t address) { return static_cast<uint32_t>(static_cast<int8_t>(load8(address))); }

    void add(uint32_t v) {
        store32(accumulator, load32(accumulator) + v * volume_a);
        store32(accumulator + 4, load32(accumulator + 4) + v * volume_b);
        accumulator += 8;
    }
    // One interpolated sample at the position; the product is shifted logically, as the game does.
    void mix_interpolated() {
        const uint32_t i = position >> 14;
        const uint32_t s0 = sample(samples + i);
        const uint32_t s1 = sample(samples + i + 1);
        add(s0 + (((s1 - s0) * (position & 0x3FFF)) >> 14));
        cost(9);
    }
    void mix_native() {
        add(sample(samples + position));
        cost(5);
    }
};

// Returns false when the channel stopped (status written, position not stored).
bool mix_forward(Mixer& m, uint32_t record, uint32_t wave, uint32_t end, uint32_t groups) {
    const uint32_t step = load32(record + kMixerStep);
    const uint32_t loops = load16(wave + kWaveLoopFlag);
    const uint32_t loop_offset = load32(wave + kWaveLoopStart) - end;
    cost(5);
    do {
        cost(4);
        if (static_cast<int32_t>(end - ((m.position + 4 * step) >> 14)) > 0) {
            for (int k = 0; k < 4; ++k, m.position += step) m.mix_interpolated();
        } else if (loops == 0) {
            for (int k = 0; k < 3; ++k) {
                m.mix_interpolated();
                m.position += step;
                cost(3);
                if ((m.position >> 14) >= end) return false;
            }
            m.mix_interpolated();
            return false;
        } else {
            int k = 0;
            for (;;) {
                m.mix_interpolated();
                m.position += step;
                ++k;
                cost(3);
                if (k < 4 && (m.position >> 14) < end) continue;
                m.position = (((m.position >> 14) + loop_offset) << 14) + (m.position & 0x3FFF);
                for (; k < 4; ++k, m.position += step) m.mix_interpolated();
                break;
            }
        }
    } while (--groups != 0);
    return true;
}

bool mix_native_rate(Mixer& m, uint32_t wave, uint32_t end, uint32_t groups) {
    const uint32_t loops = load16(wave + kWaveLoopFlag);
    const uint32_t loop_start = load32(wave + kWaveLoopStart);
    cost(3);
    do {
        cost(4);
        if (static_cast<int32_t>(m.position + 4) < static_cast<int32_t>(end)) {
            for (int k = 0; k < 4; ++k, ++m.position) m.mix_native();
        } else {
            for (int k = 0; k < 4; ++k) {
                m.mix_native();
                ++m.position;
                cost(2);
                if (m.position == end) {
                    if (loops == 0) return false;
                    m.position = loop_start;
                }
            }
        }
    } while (--groups != 0);
    return true;
}

bool mix_reverse(Mixer& m, uint32_t record, uint32_t groups) {
    const uint32_t step = 0u - load32(record + kMixerStep);
    cost(3);
    do {
        cost(4);
        if ((static_cast<int32_t>(m.position + 4 * step) >> 14) > 0) {
            for (int k = 0; k < 4; ++k, m.position += step) m.mix_interpolated();
        } else {
            for (int k = 0; k < 3; ++k) {
                m.mix_interpolated();
                m.position += step;
                cost(3);
                if ((static_cast<int32_t>(m.position) >> 14) <= 0) return false;
            }
            m.mix_interpolated();
            return false;
        }
    } while (--groups != 0);
    return true;
}

}  // namespace

// r0 = mixer-channel record, r1 = first accumulator pair, r2 = groups of four output samples.
// Mixes the channel's voice at its two volumes, then stores the new play position; a sample that
// ends writes status 0 and leaves the position as it was.
void gf_MixChannelSamples() {
    if (routine_entry(kMixChannelSamples, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7);
    push(kR8 | kR9 | kR10 | kR11 | kLr);
    push(kR0);
    const uint32_t record = reg(0);
    const uint32_t wave = load32(record + kMixerWave);
    Mixer m{load32(record + kMixerPosition), load8(record + kMixerVolumeA), load8(record + kMixerVolumeB),
            load32(record + kMixerSamples), reg(1)};
    const uint32_t end = load32(wave + kWaveEnd);
    const uint32_t mode = load8(record + kMixerMode);
    const uint32_t groups = reg(2);
    cost(14);
    // A count of 0 would run 2^32 groups over all of memory; it mixes nothing instead.
    bool playing = true;
    if (groups != 0) {
        playing = mode == kModeReverse      ? mix_reverse(m, record, groups)
                  : mode == kModeNativeRate ? mix_native_rate(m, wave, end, groups)
                                            : mix_forward(m, record, wave, end, groups);
    }
    pop(kR0);
    if (playing) {
        store32(record + kMixerPosition, m.position);
    } else {
        store8(record + kMixerStatus, 0);
    }
    reg(1) = m.accumulator;
    cost(6);
    pop(kR8 | kR9 | kR10 | kR11 | kLr);
    pop(kR4 | kR5 | kR6 | kR7);
    ret(lr(), true);
}

}  // namespace tovaquarn::game
