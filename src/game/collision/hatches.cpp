// The hatches: the per-frame step of opening and closing hatches with their sounds, the drawing of
// one hatch's current frame into both maps, and weapon hits that open a closed hatch.
#include "game/collision/collision_common.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

constexpr uint32_t kUpdateHatchesWord = 0x0806C890;
constexpr uint32_t kAnimationBaseWord = 0x0806C984, kAnimationHatchesWord = 0x0806C988,
                   kLockBaseWord = 0x0806C98C, kClosedKind0Word = 0x0806C99C, kClosedKind1Word = 0x0806C9AC,
                   kClosedKind2Word = 0x0806C9BC, kHighClosedWord = 0x0806CA78;
constexpr uint32_t kHitHatchesWord = 0x0806CBD8, kSecurityWord = 0x0806CB68;
constexpr uint32_t kSlots = 6;
constexpr uint32_t kOpening = 1, kOpen = 2, kClosing = 3;
constexpr uint32_t kSoundOpen = 250, kSoundClose = 251;

uint32_t stage_of(uint32_t byte0) {
    return (byte0 >> 1) & 7;
}
uint32_t with_stage(uint32_t byte0, uint32_t stage) {
    return (byte0 & ~0x0Eu) | ((stage & 7) << 1);
}

// The four block values of slot `slot`'s current frame start at the returned value.
uint32_t frame_value(uint32_t slot) {
    const uint32_t record = pool_word(kAnimationHatchesWord) + 4 * slot;
    const uint32_t byte0 = load8(record), byte1 = load8(record + 1);
    const uint32_t stage = stage_of(byte0), side = (byte0 >> 4) & 1, kind = byte0 >> 5;
    uint32_t base = pool_word(kAnimationBaseWord) + (side ? 5 : 0);
    int32_t offset = static_cast<int32_t>(stage) - 1;
    if ((byte1 & 3) == kClosing) {
        offset = 3 - static_cast<int32_t>(stage);
        if (offset < 0) {
            offset = 0;
            if ((byte1 & 4) || kind == 5) {
                base = pool_word(kLockBaseWord) + side;
            } else {
                uint32_t closed;
                switch (kind) {
                case 0:
                    closed = pool_word(kClosedKind0Word);
                    break;
                case 1:
                    closed = pool_word(kClosedKind1Word);
                    break;
                case 2:
                    closed = pool_word(kClosedKind2Word);
                    break;
                case 3:
                    closed = pool_word(kHighClosedWord) - 64;
                    break;
                default:
                    closed = pool_word(kHighClosedWord);
                    break;
                }
                base = closed + (side ? 6 : 0) + slot;
            }
        }
    }
    if (kind == 5) offset += 384;
    cost(20);
    return base + static_cast<uint32_t>(offset);
}

} // namespace

void gf_BgClipUpdateHatches() {
    switch (resume_case(kResumeUpdateHatchesList, routine_entry(kBgClipUpdateHatches, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_sound;
    case 2:
        goto after_frame;
    default:
        resume_unknown(kBgClipUpdateHatches);
        break;
    }
    // r4 = slot, r5 = gHatchData.
    push(kR4 | kR5 | kLr);
    reg(5) = pool_word(kUpdateHatchesWord);
    for (reg(4) = 0; reg(4) < kSlots; reg(4) += 1) {
        {
            const uint32_t record = reg(5) + 4 * reg(4);
            const uint32_t byte0 = load8(record), state = load8(record + 1) & 3;
            cost(6);
            if (!(byte0 & 1) || state == 0 || state == kOpen) continue;
            if (stage_of(byte0) == 0) {
                if (state == kOpening) {
                    reg(0) = kSoundOpen;
                } else {
                    reg(0) = kSoundClose;
                }
                if (!call(kColSoundPlay, kResumeUpdateHatches[0])) return;
                goto after_sound;
            }
            const uint32_t timer = load8(record + 1) >> 3;
            if (timer <= 1) {
                store8(record + 1, (load8(record + 1) & 7) | ((timer + 1) << 3));
                continue;
            }
            store8(record + 1, load8(record + 1) & 7);
            reg(0) = reg(4);
            if (!call(kBgClipUpdateHatchAnimation, kResumeUpdateHatches[1])) return;
            goto after_frame;
        }
    after_sound : {
        const uint32_t record = reg(5) + 4 * reg(4);
        store8(record + 1, load8(record + 1) & 7);
        store8(record, with_stage(load8(record), stage_of(load8(record)) + 1));
        cost(6);
        continue;
    }
    after_frame : {
        const uint32_t record = reg(5) + 4 * reg(4);
        const uint32_t stage = (stage_of(load8(record)) + 1) & 7;
        store8(record, with_stage(load8(record), stage));
        if (stage == 5) {
            const uint32_t byte1 = load8(record + 1);
            if ((byte1 & 3) == kOpening) {
                store8(record + 1, (byte1 & ~3u) | kOpen);
            } else if ((byte1 & 3) == kClosing) {
                store8(record + 1, byte1 & ~3u);
            }
            store8(record, with_stage(load8(record), 0));
        }
        cost(10);
    }
    }
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_BgClipUpdateHatchAnimation() {
    switch (resume_case(kResumeHatchAnimationList, routine_entry(kBgClipUpdateHatchAnimation, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_bg1;
    case 2:
        goto after_clipdata;
    default:
        resume_unknown(kBgClipUpdateHatchAnimation);
        break;
    }
    // r4 = first value, r5 = row, r6 = column, r7 = block 0-3.
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    {
        const uint32_t slot = reg(0) & 0xFF;
        const uint32_t record = pool_word(kAnimationHatchesWord) + 4 * slot;
        reg(4) = frame_value(slot);
        reg(5) = load8(record + 3);
        reg(6) = load8(record + 2);
    }
    for (reg(7) = 0; reg(7) < 4; reg(7) += 1) {
        reg(0) = (reg(4) + 16 * reg(7)) & 0xFFFF;
        reg(1) = reg(5) + reg(7);
        reg(2) = reg(6);
        if (!call(kBgClipSetBg1BlockValueCommon, kResumeHatchAnimation[0])) return;
    after_bg1:;
    }
    for (reg(7) = 0; reg(7) < 4; reg(7) += 1) {
        reg(0) = (reg(4) + 16 * reg(7)) & 0xFFFF;
        reg(1) = reg(5) + reg(7);
        reg(2) = reg(6);
        if (!call(kBgClipSetClipdataBlockValue, kResumeHatchAnimation[1])) return;
    after_clipdata:;
    }
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

void gf_BgClipCheckProjectileHitHatch() {
    if (routine_entry(kBgClipCheckProjectileHitHatch, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    const uint32_t column = reg(0) & 0xFFFF, row = reg(1) & 0xFFFF;
    const uint32_t level = load8(pool_word(kSecurityWord) + 13);
    uint32_t result = 0;
    cost(4);
    if (level <= 4) {
        const uint32_t hatches = pool_word(kHitHatchesWord);
        for (uint32_t slot = 0; slot < kSlots; ++slot) {
            const uint32_t record = hatches + 4 * slot;
            const uint32_t byte0 = load8(record), byte1 = load8(record + 1);
            cost(8);
            if (!(byte0 & 1) || (byte1 & 3) != 0 || (byte1 & 4)) continue;
            const uint32_t top = load8(record + 3);
            if (load8(record + 2) != column || row < top || row > top + 3) continue;
            if ((byte0 >> 5) <= level) {
                store8(record + 1, (load8(record + 1) & ~3u) | kOpening);
                result = 1;
            }
            break;
        }
    }
    reg(0) = result;
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
