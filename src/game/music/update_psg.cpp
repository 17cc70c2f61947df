// The per-frame tone-channel update: each of the four tone records takes its pending voice,
// frequency, volume and restart work, runs one step of its envelope phase when its countdown is 0,
// and writes the tone channel's registers when a phase start or a volume change asks for it.
//
// Registers across calls: r4 = record index, r5 = record, r6 = the write-pending flag (one for the
// whole pass: a record that leaves without a register write hands a flag it set to the next).
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/music/resume_points.h"

namespace tovaquarn::game {

using namespace music;

namespace {

constexpr uint32_t kSaved = kR4 | kR5 | kR6;
constexpr uint32_t kWaveRecord = 2;
constexpr uint32_t kRestart = 0x8000;
constexpr uint32_t kLengthEnable = 0x4000;

uint32_t at(PsgLabel label) {
    for (const ResumeLabel& r : kPsgResume)
        if (r.label == label) return r.address;
    return 0;
}

// +20 = the note's frequency value with the restart bit.
void restart(uint32_t r) {
    store16(r + kPsControl, load16(r + kPsFrequency) | kRestart);
    cost(3);
}

} // namespace

void gf_UpdatePsgSounds() {
    switch (resume_case(kPsgResume, routine_entry(kUpdatePsgSounds, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFrequencyWrite:
    case kAfterRestartWrite:
        goto flag_loop;
    case kAfterToneOwnerVolume:
        goto after_owner_volume;
    case kAfterStopClear:
    case kAfterNoteEndClear:
    case kAfterEchoEndClear:
        goto next_record;
    case kAfterAttackWrite:
        goto attack_step;
    case kAfterTailWrite:
        goto countdown;
    default:
        resume_unknown(kUpdatePsgSounds);
        break;
    }
    push(kSaved | kLr);
    reg(6) = 0;
    reg(4) = 0;
record_loop:
    cost(2);
    if (reg(4) >= 4) goto finish;
    reg(5) = pool_word(kToneRecordsWord) + kPsgSoundSize * reg(4);
    cost(3);
    if (load8(reg(5) + kPsStatus) == 0) goto next_record;
flag_loop:
    {
        const uint32_t r = reg(5);
        const uint32_t flags = load8(r + kPsChangeFlags);
        const uint32_t o = load32(r + kPsOwner);
        cost(4);
        if (flags & 0x02) {
            store8(r + kPsVelocity, load8(o + kChVelocity));
            store8(r + kPsChannelVolume, load8(o + kChVolume));
            store8(r + kPsEchoVolume, load8(o + kChEchoVolume));
            store8(r + kPsEchoLength, load8(o + kChEchoLength));
            store8(r + kPsLength, load8(o + kChVoiceByte2));
            store8(r + kPsSweep, load8(o + kChSweep));
            store32(r + kPsVoiceData, load32(o + kChVoiceData));
            for (uint32_t k = 0; k < 4; ++k) store8(r + kPsAttack + k, load8(o + kChEnvelope + k));
            store8(r + kPsModType, load8(o + kChModType));
            store8(r + kPsChangeFlags, (flags & ~0x02u) | 0x10);
            cost(30);
            goto flag_loop;
        }
        if (flags & 0x04) {
            store16(r + kPsControl, load16(r + kPsFrequency));
            store8(r + kPsChangeFlags, flags & ~0x04u);
            reg(0) = r;
            cost(5);
            if (!call(kPsgWriteChannelRegisters, at(kAfterFrequencyWrite))) return;
            goto flag_loop;
        }
        if (flags & 0x10) {
            const uint32_t pan = load8(r + kPsPan);
            cost(4);
            if (pan == load8(o + kChPan)) goto after_owner_volume;
            store8(o + kChPan, pan);
            reg(0) = o;
            if (!call(kComputeChannelVolumePan, at(kAfterToneOwnerVolume))) return;
            goto after_owner_volume;
        }
        if (flags & 0x20) {
            restart(r);
            store8(r + kPsChangeFlags, flags & ~0x20u);
            reg(0) = r;
            cost(3);
            if (!call(kPsgWriteChannelRegisters, at(kAfterRestartWrite))) return;
            goto flag_loop;
        }
        // Bits other than these four are not the writers'; they are left alone rather than looped on.
        goto phase;
    }
after_owner_volume:
    {
        const uint32_t r = reg(5);
        const uint32_t i = reg(4);
        const uint32_t o = load32(r + kPsOwner);
        const uint32_t velocity = load8(r + kPsVelocity) + 1;
        store8(r + kPsRightLevel, (load8(o + kChRightVolume) * velocity) >> 7);
        store8(r + kPsLeftLevel, (load8(o + kChLeftVolume) * velocity) >> 7);
        const uint32_t a = load8(r + kPsRightLevel);
        const uint32_t b = load8(r + kPsLeftLevel);
        const uint32_t peak = (a + b) >> 4;
        store8(r + kPsPeak, peak);
        store8(r + kPsSustainVolume, (load8(r + kPsSustain) * peak + 15) >> 4);
        const uint32_t enable = pool_word(kOutputEnableWord);
        uint32_t bits = load8(enable) & ~(0x11u << i);
        if (a >= b && (a >> 1) > b) {
            bits |= 1u << i;
        } else if (a < b && (b >> 1) > a) {
            bits |= 0x10u << i;
        } else {
            bits |= 0x11u << i;
        }
        store8(enable, bits);
        store8(r + kPsEnvelopeRegister, 0);
        store16(r + kPsControl, load16(r + kPsControl) | kRestart);
        reg(6) = 1;
        store8(r + kPsChangeFlags, load8(r + kPsChangeFlags) & ~0x10u);
        cost(40);
    }
    goto flag_loop;
phase:
    {
        const uint32_t r = reg(5);
        const uint32_t i = reg(4);
        const uint32_t state = load8(r + kPsStatus) & 0x0F;
        cost(3);
        if (state == 10) {
            reg(0) = r;
            reg(1) = i;
            if (!call(kClearRegistersForPsg, at(kAfterStopClear))) return;
            goto next_record;
        }
        if (state == 1) {
            if (i == 0) store8(r + kPsRegister0, load8(r + kPsSweep));
            if (i == kWaveRecord) store8(r + kPsRegister0, 0x80);
            store8(r + kPsRegister1, i <= 1 ? load8(r + kPsVoiceData) : 0);
            restart(r);
            cost(6);
            const uint32_t length = load8(r + kPsLength);
            if (length != 0) {
                store8(r + kPsRegister1, load8(r + kPsRegister1) | length);
                store8(r + kPsEnvelopeRegister, 0);
                store8(r + kPsVolume, load8(r + kPsSustainVolume));
                store16(r + kPsControl, load16(r + kPsControl) | kLengthEnable);
                store8(r + kPsStatus, 9);
                reg(6) = 1;
                cost(10);
                goto timed_step;
            }
            const uint32_t attack = load8(r + kPsAttack);
            cost(2);
            if (attack == 0) goto attack_done;
            store8(r + kPsVolume, 0);
            store8(r + kPsEnvelopeRegister, i == kWaveRecord ? 0 : attack + 8);
            store8(r + kPsStatus, 2);
            reg(0) = r;
            cost(6);
            if (!call(kPsgWriteChannelRegisters, at(kAfterAttackWrite))) return;
            goto attack_step;
        }
        if (load8(r + kPsStepCounter) != 0) goto tail;
        if (state < 2 || state > 9) goto tail;
        const uint32_t target = table_word(pool_word(kPhaseTableWord), state - 2) & ~1u;
        cost(5);
        switch (target) {
        case kPhaseAttack:
            goto attack_step;
        case kPhaseDecay:
            goto decay_step;
        case kPhaseSustain:
            goto sustain_step;
        case kPhaseReleaseRequest: {
            const uint32_t release = load8(r + kPsRelease);
            cost(4);
            if (release == 0 || load8(r + kPsLength) != 0) goto note_end;
            if (i != kWaveRecord) {
                store8(r + kPsEnvelopeRegister, release);
                restart(r);
            }
            store8(r + kPsStatus, 6);
            reg(6) = 1;
            cost(4);
            goto release_step;
        }
        case kPhaseRelease:
            goto release_step;
        case kPhaseEchoEnd:
            store8(r + kPsStatus, 0);
            reg(0) = r;
            reg(1) = i;
            cost(3);
            if (!call(kClearRegistersForPsg, at(kAfterEchoEndClear))) return;
            goto next_record;
        case kPhaseTimed:
            goto timed_step;
        default:
            // Phase 7 (and any other branch the table holds) goes to the tail.
            goto tail;
        }
    }
attack_step:
    {
        const uint32_t r = reg(5);
        const uint32_t level = (load8(r + kPsVolume) + 1) & 0xFF;
        store8(r + kPsVolume, level);
        cost(4);
        if (static_cast<int8_t>(level) < static_cast<int32_t>(load8(r + kPsPeak))) {
            if (reg(4) == kWaveRecord) {
                store8(r + kPsEnvelopeRegister, 0);
                reg(6) = 1;
            }
            store8(r + kPsStepCounter, load8(r + kPsAttack));
            cost(4);
            goto tail;
        }
    }
attack_done:
    {
        const uint32_t r = reg(5);
        const uint32_t decay = load8(r + kPsDecay);
        cost(3);
        if (decay == 0) goto sustain_start;
        store8(r + kPsVolume, load8(r + kPsPeak));
        if (reg(4) == kWaveRecord) {
            store8(r + kPsEnvelopeRegister, 0);
        } else {
            store8(r + kPsEnvelopeRegister, decay);
            restart(r);
        }
        store8(r + kPsStatus, 3);
        reg(6) = 1;
        cost(6);
    }
decay_step:
    {
        const uint32_t r = reg(5);
        const uint32_t level = (load8(r + kPsVolume) - 1) & 0xFF;
        store8(r + kPsVolume, level);
        cost(4);
        if (static_cast<int8_t>(level) <= static_cast<int32_t>(load8(r + kPsSustainVolume))) goto sustain_start;
        if (reg(4) == kWaveRecord) {
            store8(r + kPsEnvelopeRegister, 0);
            reg(6) = 1;
        }
        store8(r + kPsStepCounter, load8(r + kPsDecay));
        cost(4);
        goto tail;
    }
sustain_start:
    {
        const uint32_t r = reg(5);
        store8(r + kPsVolume, load8(r + kPsSustainVolume));
        store8(r + kPsEnvelopeRegister, 0);
        if (reg(4) != kWaveRecord) restart(r);
        store8(r + kPsStatus, 4);
        reg(6) = 1;
        cost(6);
    }
sustain_step:
    store8(reg(5) + kPsVolume, load8(reg(5) + kPsSustainVolume));
    store8(reg(5) + kPsStepCounter, 1);
    cost(4);
    goto tail;
release_step:
    {
        const uint32_t r = reg(5);
        const uint32_t level = (load8(r + kPsVolume) - 1) & 0xFF;
        store8(r + kPsVolume, level);
        cost(4);
        if (level == 0 || (level & 0x80) != 0) goto note_end;
        if (reg(4) == kWaveRecord) {
            store8(r + kPsEnvelopeRegister, 0);
            reg(6) = 1;
        }
        store8(r + kPsStepCounter, load8(r + kPsRelease));
        cost(4);
        goto tail;
    }
note_end:
    {
        const uint32_t r = reg(5);
        store8(r + kPsStatus, 0);
        const uint32_t echo_volume = load8(r + kPsEchoVolume);
        const uint32_t echo_length = load8(r + kPsEchoLength);
        cost(5);
        if (echo_volume == 0 || echo_length == 0) {
            reg(0) = r;
            reg(1) = reg(4);
            if (!call(kClearRegistersForPsg, at(kAfterNoteEndClear))) return;
            goto next_record;
        }
        const uint32_t level = ((echo_volume * load8(r + kPsPeak) + 255) >> 8) & 0xFF;
        store8(r + kPsVolume, level);
        store8(r + kPsStepCounter, echo_length);
        if (reg(4) == kWaveRecord) {
            store8(r + kPsEnvelopeRegister,
                   load8(pool_word(kWaveVolumeEchoWord) + static_cast<uint32_t>(static_cast<int8_t>(level))));
        } else {
            store8(r + kPsEnvelopeRegister, 0);
            restart(r);
        }
        store8(r + kPsStatus, 8);
        cost(12);
        goto register_write;
    }
timed_step:
    store8(reg(5) + kPsStepCounter, 255);
    cost(3);
    if (reg(6) != 0) {
        store16(reg(5) + kPsControl, load16(reg(5) + kPsControl) | kLengthEnable);
        cost(3);
    }
tail:
    cost(2);
    if (reg(6) == 0) goto countdown;
register_write:
    {
        const uint32_t r = reg(5);
        reg(6) = 0;
        const uint32_t level = load8(r + kPsVolume);
        if (reg(4) == kWaveRecord) {
            store8(r + kPsEnvelopeRegister,
                   load8(pool_word(kWaveVolumeWriteWord) + static_cast<uint32_t>(static_cast<int8_t>(level))));
        } else {
            store8(r + kPsEnvelopeRegister, (load8(r + kPsEnvelopeRegister) | (level << 4)) & 0xFF);
        }
        reg(0) = r;
        cost(8);
        if (!call(kPsgWriteChannelRegisters, at(kAfterTailWrite))) return;
    }
countdown:
    store8(reg(5) + kPsStepCounter, (load8(reg(5) + kPsStepCounter) - 1) & 0xFF);
    cost(3);
next_record:
    reg(4) += 1;
    cost(1);
    goto record_loop;
finish:
    ret(pop(kSaved | kPc), false);
}

} // namespace tovaquarn::game
