// The refresh of notes that are already sounding: the oscillator's modulation value, changed
// volume or pan and changed pitch reach the channel's mixer channels (a new sample step or a
// volume flag) and its tone record (a new frequency value, envelope byte or flag).
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/music/resume_points.h"

namespace tovaquarn::game {

using namespace music;

namespace {

constexpr uint32_t kStepOneToOne = 0x4000;
constexpr uint32_t kMixerVolumeFlag = 0x10;
constexpr uint32_t kMixerFrequencyFlag = 0x04;

// Played key + the channel's pitch offset, limited to 0..127.
uint32_t clamped_key(uint32_t played, uint32_t ch) {
    const int32_t key = static_cast<int32_t>(played) + static_cast<int8_t>(load8(ch + kChPitchOffset));
    cost(5);
    return static_cast<uint32_t>(key < 0 ? 0 : key > 127 ? 127 : key);
}

// Sets `flag` in every mixer channel of the list starting at `m`.
void flag_list(uint32_t m, uint32_t flag) {
    for (; m != 0; m = load32(m + kMxNext)) {
        store8(m + kMxChangeFlags, load8(m + kMxChangeFlags) | flag);
        cost(4);
    }
}

// Sets up the key-to-frequency call for mixer channel `m` of channel `ch` with sample header `header`.
void key_frequency_args(uint32_t m, uint32_t ch, uint32_t header) {
    const uint32_t key = clamped_key(load8(m + kMxPlayedKey), ch);
    reg(0) = header;
    reg(1) = key;
    reg(2) = load8(ch + kChPitchFraction);
    cost(3);
}

} // namespace

// r0 = channel; r4 = channel, r5 = the mixer channel being stepped. Volume and pan modulation flag
// every note of the list; pitch modulation computes the pitch again and, when the newest note is a
// plain or reversed sample, gives every note a new step from the channel's current sample header.
void gf_MixerApplyModulation() {
    switch (resume_case(kMixerModulationResume, routine_entry(kMixerApplyModulation, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterChannelVolume:
        goto after_volume;
    case kAfterChannelPitch:
        goto after_pitch;
    case kAfterKeyFrequency:
        goto after_key_frequency;
    case kAfterStepMultiply:
        goto after_multiply;
    default:
        resume_unknown(kMixerApplyModulation);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = reg(0);
    {
        const uint32_t type = load8(reg(4) + kChModType);
        cost(3);
        if (type == 1 || type == 2) {
            if (!call(kComputeChannelVolumePan, kMixerModulationResume[0].address)) return;
            goto after_volume;
        }
        if (type != 0) goto done;
        if (!call(kTrackComputePitch, kMixerModulationResume[1].address)) return;
        goto after_pitch;
    }
after_volume:
    flag_list(load32(reg(4) + kChMixerHead), kMixerVolumeFlag);
    goto done;
after_pitch:
    {
        const uint32_t head = load32(reg(4) + kChMixerHead);
        const uint32_t voice_type = load8(head + kMxVoiceType);
        cost(4);
        if (voice_type != 0 && voice_type != 0x20) goto done;
        reg(5) = head;
    }
next_note:
    cost(2);
    if (reg(5) == 0) goto done;
    key_frequency_args(reg(5), reg(4), load32(reg(4) + kChVoiceData));
    if (!call(kKeyToFrequency, kMixerModulationResume[2].address)) return;
after_key_frequency:
    {
        const uint32_t info = pool_word(kModulationInfoWord);
        cost(3);
        if (reg(0) == load16(info + 18)) {
            store32(reg(5) + kMxStep, kStepOneToOne);
            reg(5) = load32(reg(5) + kMxNext);
            cost(4);
            goto next_note;
        }
        reg(1) = load32(info + 24);
        if (!call(kUMulShift18, kMixerModulationResume[3].address)) return;
    }
after_multiply:
    store32(reg(5) + kMxStep, reg(0));
    reg(5) = load32(reg(5) + kMxNext);
    cost(4);
    goto next_note;
done:
    ret(pop(kR4 | kR5 | kPc), false);
}

// r0 = channel, r1 = the oscillator's triangle value (signed 16-bit); r4 = channel, r5 = that value.
// Volume: the envelope byte becomes (envelope volume + modulation / divisor[value]) x 16, unclamped,
// with an envelope rewrite; pitch: a new frequency value; pan: a volume-or-pan flag.
void gf_PsgApplyModulation() {
    switch (resume_case(kPsgModulationResume, routine_entry(kPsgApplyModulation, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterChannelVolume:
        goto after_volume;
    case kAfterDivide:
        goto after_divide;
    case kAfterChannelPitch:
        goto after_pitch;
    case kAfterToneFrequency:
        goto after_frequency;
    case kAfterChannelPan:
        goto after_pan;
    default:
        resume_unknown(kPsgApplyModulation);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = reg(0);
    reg(5) = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(reg(1))));
    {
        const uint32_t type = load8(reg(4) + kChModType);
        cost(4);
        if (type == 1) {
            if (!call(kComputeChannelVolumePan, kPsgModulationResume[0].address)) return;
            goto after_volume;
        }
        if (type == 0) {
            if (!call(kTrackComputePitch, kPsgModulationResume[2].address)) return;
            goto after_pitch;
        }
        if (type != 2) goto done;
        if (!call(kComputeChannelVolumePan, kPsgModulationResume[4].address)) return;
        goto after_pan;
    }
after_volume:
    reg(0) = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(load8(reg(4) + kChModValue))));
    reg(1) = load8(pool_word(kTremoloDivisorWord) + reg(5));
    cost(5);
    if (!call(kMusicDivideSigned, kPsgModulationResume[1].address)) return;
after_divide:
    {
        const uint32_t t = load32(reg(4) + kChToneRecord);
        const int32_t volume = static_cast<int8_t>(load8(t + kPsVolume));
        store8(t + kPsEnvelopeRegister, static_cast<uint32_t>((volume + static_cast<int32_t>(reg(0))) * 16) & 0xFF);
        store8(t + kPsChangeFlags, load8(t + kPsChangeFlags) | 0x20);
        cost(8);
    }
    goto done;
after_pitch:
    {
        const uint32_t t = load32(reg(4) + kChToneRecord);
        const uint32_t key = clamped_key(load8(t + kPsPlayedKey), reg(4));
        reg(0) = reg(4);
        reg(1) = key;
        reg(2) = load8(reg(4) + kChPitchFraction);
        cost(4);
        if (!call(kGetNoteDelay, kPsgModulationResume[3].address)) return;
    }
after_frequency:
    {
        const uint32_t t = load32(reg(4) + kChToneRecord);
        store16(t + kPsFrequency, reg(0));
        store8(t + kPsChangeFlags, load8(t + kPsChangeFlags) | 0x04);
        cost(5);
    }
    goto done;
after_pan:
    {
        const uint32_t t = load32(reg(4) + kChToneRecord);
        store8(t + kPsChangeFlags, load8(t + kPsChangeFlags) | 0x10);
        cost(4);
    }
done:
    ret(pop(kR4 | kR5 | kPc), false);
}

// r0 = channel: every mixer channel of the list gets the volume-or-pan flag.
void gf_MixerMarkVolumeChanged() {
    if (routine_entry(kMixerMarkVolumeChanged, true) == kModPerformed) return;
    flag_list(load32(reg(0) + kChMixerHead), kMixerVolumeFlag);
    ret(lr(), true);
}

// r0 = channel; r4 = channel, r5 = the mixer channel being stepped. Every note of the list gets a new
// step from its own sample header and the frequency flag.
void gf_MixerUpdateFrequency() {
    switch (resume_case(kMixerFrequencyResume, routine_entry(kMixerUpdateFrequency, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterKeyFrequency:
        goto after_key_frequency;
    case kAfterStepMultiply:
        goto after_multiply;
    default:
        resume_unknown(kMixerUpdateFrequency);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = reg(0);
    reg(5) = load32(reg(4) + kChMixerHead);
next_note:
    cost(2);
    if (reg(5) == 0) goto done;
    key_frequency_args(reg(5), reg(4), load32(reg(5) + kMxSampleHeader));
    if (!call(kKeyToFrequency, kMixerFrequencyResume[0].address)) return;
after_key_frequency:
    {
        const uint32_t info = pool_word(kPitchInfoWord);
        cost(3);
        if (reg(0) == load16(info + 18)) {
            reg(0) = kStepOneToOne;
            goto after_multiply;
        }
        reg(1) = load32(info + 24);
        if (!call(kUMulShift18, kMixerFrequencyResume[1].address)) return;
    }
after_multiply:
    store32(reg(5) + kMxStep, reg(0));
    store8(reg(5) + kMxChangeFlags, load8(reg(5) + kMxChangeFlags) | kMixerFrequencyFlag);
    reg(5) = load32(reg(5) + kMxNext);
    cost(6);
    goto next_note;
done:
    ret(pop(kR4 | kR5 | kPc), false);
}

// r0 = channel: its tone record gets the volume-or-pan flag.
void gf_PsgMarkVolumeChanged() {
    if (routine_entry(kPsgMarkVolumeChanged, true) == kModPerformed) return;
    const uint32_t t = load32(reg(0) + kChToneRecord);
    store8(t + kPsChangeFlags, load8(t + kPsChangeFlags) | 0x10);
    cost(5);
    ret(lr(), true);
}

// r0 = channel; r4 = channel across the lookup. The tone record gets a new frequency value and the
// frequency flag.
void gf_PsgUpdateFrequency() {
    switch (resume_case(kPsgFrequencyResume, routine_entry(kPsgUpdateFrequency, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterToneFrequency:
        goto after_frequency;
    default:
        resume_unknown(kPsgUpdateFrequency);
        break;
    }
    push(kR4 | kLr);
    reg(4) = reg(0);
    {
        const uint32_t t = load32(reg(4) + kChToneRecord);
        const uint32_t key = clamped_key(load8(t + kPsPlayedKey), reg(4));
        reg(0) = reg(4);
        reg(1) = key;
        reg(2) = load8(reg(4) + kChPitchFraction);
        cost(4);
        if (!call(kGetNoteDelay, kPsgFrequencyResume[0].address)) return;
    }
after_frequency:
    {
        const uint32_t t = load32(reg(4) + kChToneRecord);
        store16(t + kPsFrequency, reg(0));
        store8(t + kPsChangeFlags, load8(t + kPsChangeFlags) | 0x04);
        cost(5);
    }
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
