// Controls of a playing player under its lock: tempo, and per selected channel the volume scale,
// pitch, pan, modulation depth and modulation speed. A held lock drops the request.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace music;
using namespace sound_control;

namespace {

// What a channel control writes into each selected channel.
struct ChannelControl {
    uint32_t entry;
    uint32_t value_mask; // width of the value argument
    uint32_t bit_offset; // channel k is selected by mask bit (count - bit_offset - k)
    uint32_t flag;       // ORed into the channel's flags, 0 = none
    bool skip_while_fading;
    void (*write)(uint32_t channel, uint32_t value);
};

// r0 = player, r1 = channel mask (u16), r2 = value. Channels in order, selected by a bit counted down
// from the last channel; bit numbers of 16 or more select nothing. Ended channels are written too.
void channel_control(const ChannelControl& c) {
    if (routine_entry(c.entry, true) == kModPerformed) return;
    const uint32_t player = reg(0);
    const uint32_t mask = reg(1) & 0xFFFF;
    const uint32_t value = reg(2) & c.value_mask;
    cost(5);
    if (load8(player + kPlLock) != 0) {
        ret(lr(), true);
        return;
    }
    store8(player + kPlLock, 1);
    cost(3);
    if (!(c.skip_while_fading && (load8(player + kPlStatus) & kStatusAnyFade))) {
        const uint32_t channels = load32(player + kPlChannelArray);
        const uint32_t count = load8(player + kPlChannelCount);
        cost(5);
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t bit = count - c.bit_offset - k;
            cost(5);
            if (bit >= 16 || ((mask >> bit) & 1) == 0) continue;
            const uint32_t ch = channels + k * kTvSize;
            c.write(ch, value);
            if (c.flag) store8(ch + kTvFlags, load8(ch + kTvFlags) | c.flag);
            cost(5);
        }
    }
    store8(player + kPlLock, 0);
    cost(2);
    ret(lr(), true);
}

constexpr ChannelControl kVolume{kSetTrackVolume, 0xFFFF, 1, kTvVolumeChanged, true,
                                 [](uint32_t ch, uint32_t v) { store8(ch + kTvFadeVolume, (v & 0x3FC) >> 2); }};
constexpr ChannelControl kPitch{kSetTrackPitch, 0xFFFF, 0, kTvPitchChanged, false, [](uint32_t ch, uint32_t v) {
                                    store8(ch + kTvPitchKeyShift, v >> 8);
                                    store8(ch + kTvPitchFine, v & 0xFF);
                                }};
constexpr ChannelControl kPan{kSetTrackPan, 0xFF, 0, kTvVolumeChanged, false, [](uint32_t ch, uint32_t v) {
                                  store8(ch + kTvPanOffset, uint32_t(int32_t(int8_t(v)) >> 1) & 0xFF);
                              }};
constexpr ChannelControl kDepth{kSetTrackModulationDepth, 0xFF, 0, 0, false,
                                [](uint32_t ch, uint32_t v) { store8(ch + kTvModulationDepth, v & 0x7F); }};
constexpr ChannelControl kLfo{kSetTrackLfoSpeed, 0xFF, 0, 0, false,
                              [](uint32_t ch, uint32_t v) { store8(ch + kTvLfoSpeed, v & 0x7F); }};

} // namespace

void gf_SetTrackVolume() { channel_control(kVolume); }
void gf_SetTrackPitch() { channel_control(kPitch); }
void gf_SetTrackPan() { channel_control(kPan); }
void gf_SetTrackModulationDepth() { channel_control(kDepth); }
void gf_SetTrackLfoSpeed() { channel_control(kLfo); }

// r0 = player, r1 = multiplier (u16; its high byte is a whole-number factor). The increment becomes
// ((tempo x factor) & 0xFFFF) x 256 / 150; the tempo and the tick counter stay.
void gf_SetTrackTempo() {
    if (routine_entry(kSetTrackTempo, true) == kModPerformed) return;
    const uint32_t player = reg(0);
    const uint32_t factor = (reg(1) & 0xFFFF) >> 8;
    cost(5);
    if (load8(player + kPlLock) == 0) {
        store8(player + kPlLock, 1);
        const uint32_t scaled = (load16(player + kTdTempo) * factor) & 0xFFFF;
        store16(player + kTdTempoIncrement, uint32_t(int32_t(scaled * 256) / 150) & 0xFFFF);
        store8(player + kPlLock, 0);
        cost(12);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
