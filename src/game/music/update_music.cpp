// The per-frame software mixing step: the slice of the output ring ahead of playback, the reverb
// seeding of the accumulator, one envelope step and one mixing call per active mixer channel (under
// an optional scanline deadline), and the conversion of the accumulator into the ring.
//
// Registers across calls: r10 = first block S, r5 = first part's blocks, r6 = second part's blocks,
// r7 = deadline (0 = none), r8 = channel index, r9 = mixer channel; r4 carries the seeding routine's
// address for its call-through-r4 stub.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/music/resume_points.h"

namespace tovaquarn::game {

using namespace music;

namespace {

constexpr uint32_t kBlockBytes = 16;
constexpr uint32_t kSaved = kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10;

// The line counter with the vertical-blank lines first: lines 0-159 count as 228-387.
uint32_t adjusted_line(uint32_t word) {
    const uint32_t line = load8(pool_word(word));
    cost(4);
    return line <= 159 ? line + 228 : line;
}

uint32_t at(MixLabel label) {
    for (const ResumeLabel& r : kMixResume)
        if (r.label == label) return r.address;
    return 0;
}

} // namespace

void gf_UpdateMusic() {
    switch (resume_case(kMixResume, routine_entry(kUpdateMusic, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFirstSeed:
        goto after_first_seed;
    case kAfterSecondSeed:
        goto after_second_seed;
    case kAfterOwnerVolume:
        goto after_owner_volume;
    case kAfterReleaseUnlink:
        goto next_channel;
    case kAfterEchoUnlink:
        goto mix;
    case kAfterChannelMix:
        goto next_channel;
    case kAfterFirstConvert:
        goto after_first_convert;
    case kAfterSecondConvert:
        goto finish;
    default:
        resume_unknown(kUpdateMusic);
        break;
    }
    push(kSaved | kLr);
    {
        const uint32_t info = pool_word(kMixInfoWord);
        const uint32_t budget = load8(info + 9);
        cost(3);
        reg(7) = budget == 0 ? 0 : budget + adjusted_line(kMixLineCounterWord);
        const uint32_t a = load8(info + 16);
        const uint32_t p = load8(info + 17);
        const uint32_t f = load8(info + 12);
        const uint32_t n = load8(info + 14);
        uint32_t e = (a + 2 * f - 1) & 0xFF;
        if (e >= n) e = (e - n) & 0xFF;
        const uint32_t after_e = (e + 1) & 0xFF;
        const uint32_t wrapped_after_e = after_e == n ? 0 : after_e;
        uint32_t s = 0, l1 = 0, l2 = 0, next = 0;
        if ((a <= e && e <= p) || (p <= a && a <= e)) {
            s = (e - f + 1) & 0xFF, l1 = f, next = wrapped_after_e;
        } else if (e <= p && p <= a) {
            s = 0, l1 = after_e, next = after_e;
        } else if (p < e) {
            s = p, l1 = (e - p + 1) & 0xFF, next = wrapped_after_e;
        } else {
            s = p, l1 = (n - p) & 0xFF, l2 = after_e, next = after_e;
        }
        store8(info + 17, next);
        cost(30);
        reg(10) = s;
        reg(5) = l1;
        reg(6) = l2;
        if (l1 == 0) goto finish;
        reg(0) = pool_word(kMixRingWord) + kBlockBytes * s;
        reg(1) = reg(0);
        reg(2) = pool_word(kMixRingWord) + pool_word(kMixRingToAccWord);
        reg(3) = (l1 * 8) & 0xFF;
        reg(4) = load32(pool_word(kMixSeedPointerWord));
        cost(10);
        if (!call(kMusicCallViaR4, at(kAfterFirstSeed))) return;
    }
after_first_seed:
    if (reg(6) != 0) {
        reg(2) = reg(0);
        reg(0) = pool_word(kMixRingWord);
        reg(1) = reg(0);
        reg(3) = (reg(6) * 8) & 0xFF;
        cost(5);
        if (!call(kMusicCallViaR4, at(kAfterSecondSeed))) return;
    }
after_second_seed:
    store8(pool_word(kMixRingWord) + pool_word(kMixRingToInfoWord) + 10, 0);
    reg(8) = 0;
    cost(4);
channel_loop:
    cost(3);
    if (reg(8) >= load8(pool_word(kMixInfoWord) + 5)) goto convert;
    if (reg(7) != 0 && adjusted_line(kMixLineCounterWord2) >= reg(7)) goto convert;
    reg(9) = pool_word(kMixChannelsWord) + kMixerChannelSize * reg(8);
    cost(4);
    if (load8(reg(9) + kMxStatus) == 0) goto next_channel;
    {
        const uint32_t count = pool_word(kMixChannelsWord) + pool_word(kMixChannelsToInfoWord) + 10;
        store8(count, load8(count) + 1);
        cost(5);
    }
flag_loop:
    {
        const uint32_t m = reg(9);
        const uint32_t flags = load8(m + kMxChangeFlags);
        cost(3);
        if (flags & 0x02) {
            const uint32_t position =
                load8(m + kMxVoiceType) == 0x20 ? load32(load32(m + kMxSampleHeader) + 12) << 14 : 0;
            store32(m + kMxPosition, position);
            store8(m + kMxLevel, 0);
            store8(m + kMxChangeFlags, (load8(m + kMxChangeFlags) & ~0x02u) | 0x10);
            cost(10);
            goto flag_loop;
        }
        if (flags & 0x04) {
            store8(m + kMxChangeFlags, flags & ~0x04u);
            cost(2);
            goto flag_loop;
        }
        // Bits other than these three are not the writers'; they are left alone rather than looped on.
        if ((flags & 0x10) == 0) goto envelope;
        const uint32_t owner = load32(m + kMxOwner);
        cost(2);
        if (owner == 0) goto volume_done;
        if ((load8(owner + kChFlags) & 0x80) == 0) goto after_owner_volume;
        store8(owner + kChPan, load8(m + kMxPan));
        reg(0) = owner;
        cost(4);
        if (!call(kComputeChannelVolumePan, at(kAfterOwnerVolume))) return;
    }
after_owner_volume:
    {
        const uint32_t m = reg(9);
        const uint32_t owner = load32(m + kMxOwner);
        const uint32_t velocity = load8(m + kMxVelocity) + 1;
        store8(m + kMxRightVolume, (velocity * load8(owner + kChRightVolume)) >> 7);
        store8(m + kMxLeftVolume, (velocity * load8(owner + kChLeftVolume)) >> 7);
        cost(10);
    }
volume_done:
    store8(reg(9) + kMxChangeFlags, load8(reg(9) + kMxChangeFlags) & ~0x10u);
    cost(3);
    goto flag_loop;
envelope:
    {
        const uint32_t m = reg(9);
        uint32_t level = load8(m + kMxLevel);
        const uint32_t state = load8(m + kMxStatus) & 0x0F;
        cost(4);
        if (state == 10) {
            store8(m + kMxStatus, 0);
            goto next_channel;
        }
        uint32_t target = 0;
        if (state == 1) {
            if (load8(m + kMxAttack) == 255) goto attack_end;
            level = 0;
            store8(m + kMxStatus, 2);
            target = kEnvelopeAttack;
        } else if (state >= 2 && state <= 8) {
            target = table_word(pool_word(kMixEnvelopeTableWord), state - 2) & ~1u;
            cost(4);
        } else {
            goto store_level;
        }
        switch (target) {
        case kEnvelopeAttack:
            level = (level + load8(m + kMxAttack)) & 0xFFFF;
            cost(3);
            if (level <= 254) goto store_level;
            goto attack_end;
        case kEnvelopeDecay:
            goto decay_step;
        case kEnvelopeReleaseStart:
            store8(m + kMxStatus, 6);
            goto release_step;
        case kEnvelopeRelease:
            goto release_step;
        case kEnvelopeEcho: {
            const uint32_t length = (load8(m + kMxEchoLength) - 1) & 0xFF;
            store8(m + kMxEchoLength, length);
            cost(4);
            if (length != 0) goto store_level;
            store8(m + kMxStatus, 0);
            reg(0) = m;
            if (!call(kMixerChannelUnlink, at(kAfterEchoUnlink))) return;
            goto mix;
        }
        default:
            // States 4 and 7 (and any other branch the table holds) keep the level and mix.
            goto store_level;
        }
    attack_end:
        if (load8(m + kMxDecay) == 0) {
            level = load8(m + kMxSustain);
            store8(m + kMxStatus, 4);
            cost(4);
            goto store_level;
        }
        level = 255;
        store8(m + kMxStatus, 3);
    decay_step:
        level = ((level * load8(m + kMxDecay)) >> 8) & 0xFFFF;
        cost(4);
        {
            const uint32_t sustain = load8(m + kMxSustain);
            if (level > sustain) goto store_level;
            if (sustain != 0) {
                level = sustain;
                store8(m + kMxStatus, 4);
                goto store_level;
            }
        }
        store8(m + kMxStatus, 6);
    release_step:
        level = ((level * load8(m + kMxRelease)) >> 8) & 0xFFFF;
        cost(4);
        if (level > 0) goto store_level;
        store8(m + kMxStatus, 0);
        cost(4);
        if (load8(m + kMxEchoVolume) != 0 && load8(m + kMxEchoLength) != 0) {
            store8(m + kMxStatus, 8);
            goto next_channel;
        }
        reg(0) = m;
        if (!call(kMixerChannelUnlink, at(kAfterReleaseUnlink))) return;
        goto next_channel;
    store_level:
        store8(m + kMxLevel, level);
        cost(2);
    }
mix:
    {
        const uint32_t m = reg(9);
        const uint32_t level = load8(m + kMxLevel);
        const uint32_t info = pool_word(kMixInfoWord2);
        const uint32_t scaled = ((level * (load8(info + 6) + 1)) >> 4) & 0xFFFF;
        store8(m + kMxFinalRight, (load8(m + kMxRightVolume) * scaled) >> 8);
        store8(m + kMxFinalLeft, (load8(m + kMxLeftVolume) * scaled) >> 8);
        reg(0) = m;
        reg(1) = info + 36;
        reg(2) = ((reg(5) + reg(6)) * 4) & 0xFF;
        reg(3) = load32(pool_word(kMixChannelPointerWord));
        cost(16);
        if (!call(kMusicCallViaR3, at(kAfterChannelMix))) return;
    }
next_channel:
    reg(8) = (reg(8) + 1) & 0xFFFF;
    cost(2);
    goto channel_loop;
convert:
    reg(0) = pool_word(kMixRingWord2) + kBlockBytes * reg(10);
    reg(1) = pool_word(kMixRingWord2) + pool_word(kMixRingToAccWord2);
    reg(2) = (reg(5) * 4) & 0xFF;
    reg(3) = load32(pool_word(kMixOutputPointerWord));
    cost(8);
    if (!call(kMusicCallViaR3, at(kAfterFirstConvert))) return;
after_first_convert:
    if (reg(6) != 0) {
        reg(1) = reg(0);
        reg(0) = pool_word(kMixRingWord2);
        reg(2) = (reg(6) * 4) & 0xFF;
        reg(3) = load32(pool_word(kMixOutputPointerWord));
        cost(6);
        if (!call(kMusicCallViaR3, at(kAfterSecondConvert))) return;
    }
finish:
    ret(pop(kSaved | kPc), false);
}

} // namespace tovaquarn::game
