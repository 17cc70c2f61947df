// A note's voice (drum kit or key split), its pitch offset and its right and left volumes.
#include "game/common/guest_routine.h"
#include "game/sound_driver/sound_driver.h"

namespace tovaquarn::game {

using namespace sound_driver;

namespace {

int32_t s8(uint32_t value) { return static_cast<int8_t>(value & 0xFF); }

int32_t limit_pan(int32_t p) { return p >= 63 ? 63 : p < -64 ? -64 : p; }

}  // namespace

// r0 = sequence channel. r4 = channel, r5 = the chosen voice entry across the wave-pattern load.
// A drum kit (upper flag bits exactly 0x80) takes the entry of the note key and its base key and
// pan; anything else takes the key-split table's entry. The entry's voice is copied in by kind.
void gf_TrackLoadNoteVoice() {
    uint32_t kind = 0;
    switch (resume_case(kLoadNoteVoiceResume, routine_entry(kTrackLoadNoteVoice, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterWaveLoad:
        goto envelope;
    default:
        resume_unknown(kTrackLoadNoteVoice);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = reg(0);
    {
        const uint32_t ch = reg(4);
        const uint32_t key = load8(ch + kNsKey);
        const uint32_t table = load32(ch + kNsSubVoices);
        cost(8);
        if ((load8(ch + kNsFlags) & 0xF0) == 0x80) {
            reg(5) = table + kVoiceEntrySize * key;
            store8(ch + kNsDrumKey, load8(reg(5) + 1));
            const uint32_t pan = load8(reg(5) + 3);
            cost(8);
            if (pan == 0) store8(ch + kNsPan, 64);
            else if (pan >= 128) store8(ch + kNsPan, pan - 128);
        } else {
            reg(5) = table + kVoiceEntrySize * load8(load32(ch + kNsKeySplit) + key);
            cost(6);
        }
        const uint32_t type = load8(reg(5));
        store8(ch + kNsVoiceType, type);
        store8(ch + kNsVoiceByte2, load8(reg(5) + 2));
        kind = type & 7;
        cost(8);
        if (kind == 0) {
            store32(ch + kNsVoiceData, load32(reg(5) + 4));
        } else if (kind == 1 || kind == 2) {
            const uint32_t sweep = load8(reg(5) + 3);
            store8(ch + kNsSweep, (sweep & 0x80) == 0 && (sweep & 0x70) != 0 ? sweep : 8);
            store8(ch + kNsVoiceData, (load32(reg(5) + 4) << 6) & 0xFF);
            cost(10);
        } else if (kind == 3) {
            reg(0) = load32(reg(5) + 4);
            if (!call(kPsgLoadWaveRam, kLoadNoteVoiceResume[0].address)) return;
        } else if (kind == 4) {
            store8(ch + kNsVoiceData, (load32(reg(5) + 4) << 3) & 0xFF);
            cost(4);
        }
    }
envelope:
    store32(reg(4) + kNsEnvelope, load32(reg(5) + 8));
    cost(4);
    ret(pop(kR4 | kR5 | kPc), false);
}

// r0 = sequence channel. Bend x range, key shifts, the tune term (bits 14-23 of the word at +28,
// which takes the top two bits of the player key shift with it), the player fine shift and the
// pitch modulation give one offset in 1/256 key: key offset and fine pitch.
void gf_TrackComputePitch() {
    if (routine_entry(kTrackComputePitch, true) == kModPerformed) return;
    const uint32_t ch = reg(0);
    int32_t bend = s8(load8(ch + kNsBend));
    if (bend > 0) bend += 1;
    int32_t p = bend * static_cast<int32_t>(load8(ch + kNsBendRange)) * 4;
    const uint32_t w = load32(ch + kNsKeyShift);
    p += s8(w) * 256;
    p += s8(w >> 8) * 256;
    p += 4 * (static_cast<int32_t>(w << 8) >> 22);
    p += static_cast<int32_t>(w >> 24);
    const uint32_t lfo = load32(ch + kNsLfoSpeed);
    cost(24);
    if ((lfo & 0xFF) != 0 && ((lfo >> 8) & 0xFF) != 0 && ((lfo >> 16) & 0xFF) == 0) p += s8(lfo >> 24) * 48;
    store8(ch + kNsKeyOffset, static_cast<uint32_t>(p >> 8) & 0xFF);
    store8(ch + kNsFinePitch, static_cast<uint32_t>(p) & 0xFF);
    cost(6);
    ret(lr(), true);
}

// r0 = sequence channel. Volume x fade volume, the volume or pan modulation, pan and pan offset
// (limited to -64..63) give the right and left volumes.
void gf_ComputeChannelVolumePan() {
    if (routine_entry(kComputeChannelVolumePan, true) == kModPerformed) return;
    const uint32_t ch = reg(0);
    const uint32_t word = load32(ch + kNsVolume);
    const uint32_t modulation = load16(ch + kNsModulationType);
    const uint32_t type = modulation & 0xFF;
    const int32_t value = s8(modulation >> 8);
    int32_t v = static_cast<int32_t>(((word & 0xFF) * ((word >> 8) & 0xFF)) >> 5);
    cost(12);
    if (type == 1) {
        v = (v * (value + 65)) >> 6;
        if (v >= 255) v = 255;
        cost(6);
    }
    int32_t p = limit_pan(static_cast<int32_t>((word >> 16) & 0xFF) + s8(word >> 24) - 64);
    if (type == 2) p = limit_pan(p + value);
    const uint32_t right = (static_cast<uint32_t>(p + 64) * static_cast<uint32_t>(v)) >> 7;
    const uint32_t left = (static_cast<uint32_t>(64 - p) * static_cast<uint32_t>(v)) >> 7;
    store16(ch + kNsRightVolume, (right | left << 8) & 0xFFFF);
    cost(16);
    ret(lr(), true);
}

}  // namespace tovaquarn::game
