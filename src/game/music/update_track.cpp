// The per-frame step of one music player: fade, tempo ticks, and for every tick each sequence
// channel's note-length countdown, wait, modulation oscillator, sequence reading (waits, notes,
// commands) and the refresh of changed volume and pitch; then the player's end action.
//
// Registers across calls: r4 = player, r5 = channel, r6 = ticks left, r7 = channel index,
// r8 = the note or command being run, r9 = the read pointer before it. Each call's return address is a resume point; the code after
// it rebuilds everything else from these registers and guest memory.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/music/resume_points.h"

namespace tovaquarn::game {

using namespace music;

namespace {

constexpr uint32_t kChannelSize = 80;
constexpr uint32_t kFadeBits = 0xF8;
constexpr uint32_t kFadeOutBits = 0x98;
constexpr uint32_t kCrossFadeBits = 0xC0;
constexpr uint32_t kPlaying = 0x02;
constexpr uint32_t kSaved = kR4 | kR5 | kR6 | kR7 | kR8 | kR9;

uint32_t at(TrackCall c) {
    return kTrackResume[c].address;
}

// Triangle of the oscillator phase: rises from 0 to 64, falls to -63, rises from -64 to -1.
int32_t triangle(uint32_t phase) {
    if (phase < 64) return static_cast<int32_t>(phase);
    if (phase < 192) return 128 - static_cast<int32_t>(phase);
    return static_cast<int32_t>(phase) - 256;
}

} // namespace

void gf_UpdateTrack() {
    switch (resume_case(kTrackResume, routine_entry(kUpdateTrack, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFade:
        goto after_fade;
    case kAfterTempoStep:
        goto after_tempo_step;
    case kAfterMixerGate:
        goto after_mixer_gate;
    case kAfterPsgGate:
        goto after_psg_gate;
    case kAfterModulation:
        goto after_modulation;
    case kAfterCommand:
        goto after_command;
    case kAfterEnd:
        goto refresh;
    case kAfterNoteVoice:
        goto after_note_voice;
    case kAfterNotePitch:
        goto after_note_pitch;
    case kAfterNoteVolume:
        goto after_note_volume;
    case kAfterRefreshVolume:
        goto after_refresh_volume;
    case kAfterMixerMark:
        goto after_mixer_mark;
    case kAfterPsgMark:
        goto after_psg_mark;
    case kAfterRefreshPitch:
        goto after_refresh_pitch;
    case kAfterMixerFrequency:
        goto after_mixer_frequency;
    case kAfterPsgFrequency:
        goto after_psg_frequency;
    case kAfterPlayMusic:
        goto after_play_music;
    case kAfterResumeOther:
        goto after_resume_other;
    default:
        resume_unknown(kUpdateTrack);
        break;
    }
    push(kSaved | kLr);
    reg(4) = reg(0);
    {
        // One music-volume bit per call, even for a locked player.
        const uint32_t info = pool_word(kTrackMusicInfoWord);
        const uint32_t volume_flags = load8(info + 11);
        cost(4);
        if (volume_flags & 0x01) {
            store8(info + 11, volume_flags & ~0x01u);
        } else if (volume_flags & 0x02) {
            store8(info + 11, volume_flags & ~0x02u);
        }
        if (load8(reg(4) + kPlLock) != 0) {
            cost(2);
            ret(pop(kSaved | kPc), false);
            return;
        }
        store8(reg(4) + kPlLock, 1);
        cost(3);
        if (load8(reg(4) + kPlFlags) & 0x01) goto closing;
        const uint32_t status = load8(reg(4) + kPlStatus);
        cost(3);
        if (status & kFadeBits) {
            reg(0) = reg(4);
            const bool out = (status & kFadeOutBits) != 0;
            if (!call(out ? kTrackFadeOutStep : kTrackFadeInStep, at(out ? kCallFadeOut : kCallFadeIn))) return;
        }
    }
after_fade:
    cost(3);
    if ((load8(reg(4) + kPlStatus) & kPlaying) == 0) goto closing;
    reg(0) = reg(4);
    if (!call(kTrackTempoStep, at(kCallTempoStep))) return;
after_tempo_step:
    reg(6) = reg(0) & 0xFF;
    cost(2);
    if (reg(6) == 0) goto closing;
tick:
    reg(7) = 0;
channel_loop:
    cost(3);
    if (reg(7) >= load8(reg(4) + kPlChannelCount)) {
        reg(6) = (reg(6) - 1) & 0xFF;
        cost(2);
        if (reg(6) != 0) goto tick;
        goto closing;
    }
    reg(5) = load32(reg(4) + kPlChannelArray) + kChannelSize * reg(7);
    cost(4);
    if (load8(reg(5) + kChFlags) == 0) goto next_channel;
    if (load32(reg(5) + kChMixerHead) != 0) {
        reg(0) = reg(5);
        if (!call(kMixerGateCountdown, at(kCallMixerGate))) return;
    }
after_mixer_gate:
    cost(2);
    if (load32(reg(5) + kChToneRecord) != 0) {
        reg(0) = reg(5);
        if (!call(kPsgGateCountdown, at(kCallPsgGate))) return;
    }
after_psg_gate:
    {
        const uint32_t c = reg(5);
        const uint32_t wait = load8(c + kChWait);
        cost(3);
        if (wait == 0) goto reading;
        store8(c + kChWait, wait - 1);
        // The modulation oscillator runs only in ticks where the channel was waiting.
        const uint32_t delay = load8(c + kChLfoDelayCounter);
        cost(3);
        if (delay != 0) {
            store8(c + kChLfoDelayCounter, delay - 1);
            goto after_modulation;
        }
        const uint32_t speed = load8(c + kChLfoSpeed);
        const uint32_t depth = load8(c + kChModDepth);
        cost(4);
        if (speed == 0 || depth == 0) goto after_modulation;
        const uint32_t head = load32(c + kChMixerHead);
        const uint32_t target = head != 0 ? head : load32(c + kChToneRecord);
        cost(4);
        if (target == 0 || load8(target) == 0) goto after_modulation;
        const uint32_t phase = (load8(c + kChLfoPhase) + speed) & 0xFF;
        store8(c + kChLfoPhase, phase);
        const int32_t t = triangle(phase);
        cost(8);
        if (t == static_cast<int8_t>(load8(c + kChModValue))) goto after_modulation;
        store8(c + kChModValue, static_cast<uint32_t>((static_cast<int32_t>(depth + 1) * t) >> 7) & 0xFF);
        reg(0) = c;
        reg(1) = static_cast<uint32_t>(t);
        cost(6);
        if (head != 0) {
            if (!call(kMixerApplyModulation, at(kCallMixerModulation))) return;
        } else {
            if (!call(kPsgApplyModulation, at(kCallPsgModulation))) return;
        }
    }
after_modulation:
    cost(3);
    if (load8(reg(5) + kChWait) != 0) goto refresh;
reading:
    {
        const uint32_t c = reg(5);
        const uint32_t pl = reg(4);
        uint32_t pointer = load32(c + kChReadPointer);
        reg(9) = pointer;
        const uint32_t b = load8(pointer);
        uint32_t command = b;
        cost(4);
        if (b < 0x80) {
            command = load8(c + kChRunningStatus);
        } else if (b > 0xBC) {
            store8(c + kChRunningStatus, b);
            pointer += 1;
            store32(c + kChReadPointer, pointer);
            cost(3);
        }
        reg(8) = command;
        if (command >= 0xCF) {
            // Note: flags, length, oscillator delay, then the optional key and velocity bytes.
            store8(c + kChFlags, load8(c + kChFlags) | 0x02);
            store8(c + kChNoteLength, table_byte(pool_word(kNoteLengthTableWord), command - 0xCF));
            const uint32_t lfo_delay = load8(c + kChLfoDelay);
            if (lfo_delay != 0) store8(c + kChLfoDelayCounter, lfo_delay);
            cost(10);
            const uint32_t key = load8(pointer);
            if (key < 0x80) {
                store8(c + kChKey, key);
                pointer += 1;
                store32(c + kChReadPointer, pointer);
                const uint32_t velocity = load8(pointer);
                cost(5);
                if (velocity < 0x80) {
                    store8(c + kChVelocity, velocity);
                    store32(c + kChReadPointer, pointer + 1);
                    cost(3);
                }
            }
            cost(3);
            if ((load8(c + kChFlags) & 0xF0) > 0x3F) {
                reg(0) = c;
                if (!call(kTrackLoadNoteVoice, at(kCallNoteVoice))) return;
            }
            goto after_note_voice;
        }
        if (command <= 0xB0) {
            store8(c + kChWait, table_byte(pool_word(kWaitTableWord), command - 0x80));
            store32(c + kChReadPointer, load32(c + kChReadPointer) + 1);
            cost(6);
            goto refresh;
        }
        reg(0) = pl;
        reg(1) = c;
        cost(6);
        switch (command) {
        case 0xBB:
            if (!call(kCommandTempo, at(kCallTempo))) return;
            goto after_command;
        case 0xBD:
            if (!call(kCommandVoice, at(kCallVoice))) return;
            goto after_command;
        case 0xB1:
            if (!call(kCommandFine, at(kCallFine))) return;
            goto refresh;
        case 0xB6:
            if (!call(kCommandFineResume, at(kCallFineResume))) return;
            goto refresh;
        default:
            reg(0) = c;
            reg(1) = table_word(pool_word(kCommandTableWord), command - 0xB1);
            cost(3);
            if (!call(kMusicCallViaR1, at(kCallTable))) return;
            goto after_command;
        }
    }
after_note_voice:
    store8(reg(5) + kChModValue, 0);
    reg(0) = reg(5);
    cost(2);
    if (!call(kTrackComputePitch, at(kCallNotePitch))) return;
after_note_pitch:
    reg(0) = reg(5);
    if (!call(kComputeChannelVolumePan, at(kCallNoteVolume))) return;
after_note_volume:
    {
        const bool fading = (load8(reg(4) + kPlStatus) & kCrossFadeBits) != 0;
        const bool sampled = (load8(reg(5) + kChVoiceType) & 7) == 0;
        reg(0) = reg(4);
        reg(1) = reg(5);
        cost(8);
        const uint32_t target = sampled ? (fading ? kMixerChannelAllocateLimited : kMixerChannelAllocate)
                                        : (fading ? kPsgChannelAllocateFading : kPsgChannelAllocate);
        const TrackCall site = sampled ? (fading ? kCallMixerStartFading : kCallMixerStart)
                                       : (fading ? kCallPsgStartFading : kCallPsgStart);
        if (!call(target, at(site))) return;
    }
after_command:
    cost(3);
    // A handler that consumed nothing (a table entry without a function, an unknown extended
    // sub-command) would be read again at once without end: its tick's reading ends instead.
    if (load8(reg(5) + kChWait) == 0 && load32(reg(5) + kChReadPointer) != reg(9)) goto reading;
refresh:
    cost(3);
    if ((load8(reg(5) + kChFlags) & kFlagVolumeChanged) == 0) goto pitch_refresh;
    reg(0) = reg(5);
    if (!call(kComputeChannelVolumePan, at(kCallRefreshVolume))) return;
after_refresh_volume:
    cost(2);
    if (load32(reg(5) + kChMixerHead) != 0) {
        reg(0) = reg(5);
        if (!call(kMixerMarkVolumeChanged, at(kCallMixerMark))) return;
    }
after_mixer_mark:
    cost(2);
    if (load32(reg(5) + kChToneRecord) != 0) {
        reg(0) = reg(5);
        if (!call(kPsgMarkVolumeChanged, at(kCallPsgMark))) return;
    }
after_psg_mark:
    store8(reg(5) + kChFlags, load8(reg(5) + kChFlags) & ~kFlagVolumeChanged);
    cost(3);
pitch_refresh:
    cost(3);
    if ((load8(reg(5) + kChFlags) & kFlagPitchChanged) == 0) goto next_channel;
    reg(0) = reg(5);
    if (!call(kTrackComputePitch, at(kCallRefreshPitch))) return;
after_refresh_pitch:
    cost(2);
    if (load32(reg(5) + kChMixerHead) != 0) {
        reg(0) = reg(5);
        if (!call(kMixerUpdateFrequency, at(kCallMixerFrequency))) return;
    }
after_mixer_frequency:
    cost(2);
    if (load32(reg(5) + kChToneRecord) != 0) {
        reg(0) = reg(5);
        if (!call(kPsgUpdateFrequency, at(kCallPsgFrequency))) return;
    }
after_psg_frequency:
    store8(reg(5) + kChFlags, load8(reg(5) + kChFlags) & ~kFlagPitchChanged);
    cost(3);
next_channel:
    reg(7) += 1;
    cost(1);
    goto channel_loop;
closing:
    // The lock is free while a queued track starts or the other music player takes over: both
    // take player locks themselves.
    store8(reg(4) + kPlLock, 0);
    {
        const uint32_t action = load8(reg(4) + kPlEndAction);
        cost(4);
        if (action == 1) {
            reg(0) = load16(reg(4) + kPlQueuedTrack);
            reg(1) = load8(reg(4) + kPlQueuedMode);
            cost(3);
            if (!call(kPlayMusic, at(kCallPlayMusic))) return;
            goto after_play_music;
        }
        if ((action & 0x02) == 0) goto finish;
        if (action & 0x80) {
            if (!call(kResumeOtherMusicTrack, at(kCallResumeOther))) return;
        }
        goto after_resume_other;
    }
after_play_music:
    store8(reg(4) + kPlLock, 1);
    store16(reg(4) + kPlQueuedTrack, 0);
    store8(reg(4) + kPlQueuedMode, 0);
    store8(reg(4) + kPlEndAction, 0);
    store8(reg(4) + kPlLock, 0);
    cost(6);
    goto finish;
after_resume_other:
    store8(reg(4) + kPlEndAction, 0);
    cost(2);
finish:
    ret(pop(kSaved | kPc), false);
}

} // namespace tovaquarn::game
