// Start of a sampled note on a mixer channel, and the unsigned (a x b) >> 18 it scales the step with.
#include "game/common/guest_routine.h"
#include "game/sound_driver/sound_driver.h"

namespace tovaquarn::game {

using namespace sound_driver;

namespace {

enum : uint32_t {
    kMxFlags = 19, kMxLengthField = 20, kMxNoteKey = 6, kMxPitchKey = 7, kMxEnvelope = 8, kMxEcho = 12,
    kChEcho = 12, kChKeyOffset = 23, kChFinePitch = 24, kChMixerHead = 72,
};

void umul_shift18() {
    const uint64_t product = uint64_t{reg(0)} * reg(1);
    reg(0) = static_cast<uint32_t>(product >> 18);
    reg(2) = static_cast<uint32_t>(product);
    reg(3) = static_cast<uint32_t>(product >> 32);
    cost(5);
    ret(lr(), true);
}

}  // namespace

// r0 = a, r1 = b: r0 = bits 18-49 of the unsigned 64-bit product (r2 and r3 changed).
void gf_UMulShift18() {
    if (routine_entry(kUMulShift18, true) == kModPerformed) return;
    cost(2);  // the switch to the ARM body
    umul_shift18();
}

void gf_UMulShift18Body() {
    if (routine_entry(kUMulShift18Body, false) == kModPerformed) return;
    umul_shift18();
}

// r0 = mixer channel, r1 = sequence channel, r2 = note priority. r4 = mixer channel, r5 = sequence
// channel, r6 = priority across the calls. Detaches the mixer channel, links it at the head of the
// sequence channel's list, copies the note's voice, envelope and settings and computes the step.
void gf_MixerChannelStartNote() {
    switch (resume_case(kStartNoteResume, routine_entry(kMixerChannelStartNote, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterUnlink:
        goto after_unlink;
    case kAfterFrequency:
        goto after_frequency;
    case kAfterScale:
        goto after_scale;
    default:
        resume_unknown(kMixerChannelStartNote);
        break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(0);
    reg(5) = reg(1);
    reg(6) = reg(2);
    store8(reg(4) + kMxFlags, load8(reg(4) + kMxFlags) | 0x02);
    cost(8);
    reg(0) = reg(4);
    if (!call(kMixerChannelUnlink, kStartNoteResume[0].address)) return;
after_unlink: {
    const uint32_t m = reg(4), t = reg(5);
    const uint32_t head = load32(t + kChMixerHead);
    if (head != 0) store32(head + kMixerPrevious, m);
    store32(m + kMixerNext, head);
    store32(m + kMixerPrevious, 0);
    store32(m + kMixerOwner, t);
    store32(t + kChMixerHead, m);
    store32(m, 1 | load8(t + kNsVoiceType) << 8 | (reg(6) & 0xFF) << 16 | load8(t + kNsPan) << 24);
    store32(m + kMxEnvelope, load32(t + kNsEnvelope));
    store32(m + kMxEcho, load32(t + kChEcho));
    const uint32_t wave = load32(t + kNsVoiceData);
    store32(m + kMixerWave, wave);
    store32(m + kMixerSamples, wave + 16);
    store32(m + kMxLengthField, wave + 12);
    const uint32_t note = load8(t + kNsKey);
    store8(m + kMxNoteKey, note);
    const uint32_t pitch_key = (load8(t + kNsFlags) & 0xF0) == 0x80 ? load8(t + kNsDrumKey) : note;
    store8(m + kMxPitchKey, pitch_key);
    int32_t key = static_cast<int32_t>(pitch_key) + static_cast<int8_t>(load8(t + kChKeyOffset));
    key = key < 0 ? 0 : key > 127 ? 127 : key;
    reg(0) = wave;
    reg(1) = static_cast<uint32_t>(key);
    reg(2) = load8(t + kChFinePitch);
    cost(40);
    if (!call(kKeyToFrequency, kStartNoteResume[1].address)) return;
}
after_frequency:
    cost(5);
    if (reg(0) == load16(kMusicInfoAddress + kMiMixingRate)) {
        reg(0) = 0x4000;
        goto after_scale;
    }
    reg(1) = load32(kMusicInfoAddress + kMiStepMultiplier);
    if (!call(kUMulShift18, kStartNoteResume[2].address)) return;
after_scale:
    store32(reg(4) + kMixerStep, reg(0));
    cost(3);
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

}  // namespace tovaquarn::game
