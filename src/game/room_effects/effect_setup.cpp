// The event-based effect set-up at room entry: the room's hatch locks, then (normal entry) the
// effect's stage and timer reset and the current effect's own preparation, or (rebuild after the
// pause screen) one of two restoring copies.
#include "game/common/guest_routine.h"
#include "game/room_effects/jump_tables.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr uint32_t kPauseWord = 0x0806347C, kInfoWord = 0x080634DC, kCurrentWord = 0x080634E0,
                   kTableWord = 0x080634E4;
constexpr uint32_t kRestoreAWord = 0x08063480, kDmaAWord = 0x08063484, kSourceAWord = 0x08063488,
                   kDestinationAWord = 0x0806348C, kRestoreBWord = 0x080634AC, kDmaBWord = 0x080634B0,
                   kSourceBWord = 0x080634B4, kDestinationBWord = 0x080634B8, kCopyControlWord = 0x080634BC;
constexpr uint32_t kE1HalfWord = 0x08063564, kE1MaskWord = 0x08063568, kE1Byte1Word = 0x0806356C,
                   kE1Byte2Word = 0x08063570, kE1Byte3Word = 0x08063574;
constexpr uint32_t kE6TestWord = 0x08063594, kE6SoundWord = 0x08063598;
constexpr uint32_t kE3EventWord = 0x080635EC, kE3FlagWord = 0x080635F0, kE10ByteWord = 0x08063610;
constexpr uint32_t kE13GateWord = 0x08063630, kE13HalfWord = 0x08063634, kE13MaskWord = 0x08063638,
                   kE13ByteWord = 0x0806363C;
constexpr uint32_t kE16FlagWord = 0x08063660, kE16IoWord = 0x08063664, kE16AlphaWord = 0x08063668,
                   kE16CompanionWord = 0x0806366C;
constexpr uint32_t kE20IoWord = 0x080635C8, kE20AlphaWord = 0x080635CC, kE20CompanionWord = 0x080635D0,
                   kE19NibbleWord = 0x080635C4, kE18HalfWord = 0x08063688;
constexpr uint32_t kFirstEffect = 1, kEntries = 20;
constexpr uint32_t kOwnCode[] = {1, 3, 4, 6, 8, 10, 11, 13, 14, 16, 18, 19, 20};
enum Label : uint32_t {
    kAfterNavigation = 1,
    kAfterEventLocks,
    kAfterSpriteFlag,
    kAfterLockAll,
    kAfterScanline,
    kAfterEffect6Sound,
    kAfterPalette,
    kAfterEffect10Sound,
    kAfterEffect11Sound,
    kAfterOmega,
    kAfterAnimatedPalette
};

uint32_t resume_at(Label label) {
    return kResumeSetup[label - 1];
}

void dma_copy(uint32_t block_word, uint32_t source_word, uint32_t destination_word) {
    const uint32_t dma = pool_word(block_word);
    store32(dma, pool_word(source_word));
    store32(dma + 4, pool_word(destination_word));
    store32(dma + 8, pool_word(kCopyControlWord));
    load32(dma + 8);
    cost(6);
}

void mask_halfword(uint32_t half_word, uint32_t mask_word) {
    const uint32_t half = pool_word(half_word);
    store16(half, load16(half) & pool_word(mask_word));
    cost(3);
}

// EVB = 16, EVA = 0, the mailbox and the companion halfword (the end of effects 19 and 20).
void full_second_target() {
    const uint32_t io = pool_word(kE20IoWord);
    store8(io + 5, 16);
    store8(io + 4, 0);
    store16(pool_word(kE20AlphaWord), 0x1000);
    store16(pool_word(kE20CompanionWord), 0);
    cost(6);
}

} // namespace

void gf_RoomEffectSetupCurrentEventBased() {
    switch (resume_case(kResumeSetupList, routine_entry(kRoomEffectSetupCurrentEventBased, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterNavigation:
        goto after_navigation;
    case kAfterEventLocks:
        goto after_event_locks;
    case kAfterSpriteFlag:
        goto after_sprite_flag;
    case kAfterLockAll:
        goto animated_palette;
    case kAfterScanline:
        goto after_scanline;
    case kAfterEffect6Sound:
    case kAfterPalette:
    case kAfterEffect11Sound:
        goto animated_palette;
    case kAfterEffect10Sound:
        goto after_effect10_sound;
    case kAfterOmega:
        goto after_omega;
    case kAfterAnimatedPalette:
        goto done;
    default:
        resume_unknown(kRoomEffectSetupCurrentEventBased);
        break;
    }
    push(kR4 | kLr);
    if (!call(kRoomEffectDetermineNavigationRoomHatchesToLock, resume_at(kAfterNavigation))) return;
after_navigation:
    cost(3);
    if (reg(0) != 0 && load8(pool_word(kPauseWord)) == 0) {
        if (!call(kRoomEffectCheckHatchLockEvents, resume_at(kAfterEventLocks))) return;
    }
after_event_locks:
    if (load8(pool_word(kPauseWord)) != 0) {
        // The rebuild after the pause screen restores at most one copy.
        if (load8(pool_word(kRestoreAWord)) != 0) {
            dma_copy(kDmaAWord, kSourceAWord, kDestinationAWord);
        } else if (load8(pool_word(kRestoreBWord)) == 18) {
            dma_copy(kDmaBWord, kSourceBWord, kDestinationBWord);
        }
        goto done;
    }
    {
        const uint32_t info = pool_word(kInfoWord);
        store16(info, 0);
        store16(info + 2, 0);
        const uint32_t n = load8(pool_word(kCurrentWord));
        cost(5);
        if (n - kFirstEffect > kEntries - 1) goto animated_palette;
        switch (case_of(pool_word(kTableWord), n - kFirstEffect, kFirstEffect, kOwnCode)) {
        case 1:
            if (!call(kFxSpriteUtilCheckSpriteIdFlagClear, resume_at(kAfterSpriteFlag))) return;
            goto after_sprite_flag;
        case 3:
            if (load8(pool_word(kE3EventWord)) == 90) break;
            [[fallthrough]];
        case 4:
            store8(pool_word(kE3FlagWord), 0);
            break;
        case 6:
            if (load8(pool_word(kE6TestWord)) != 82) break;
            reg(0) = pool_word(kE6SoundWord) & 0xFFFF;
            if (!call(kFxSoundPlay, resume_at(kAfterEffect6Sound))) return;
            break;
        case 8:
            if (!call(kFxColorEffectCopyPalramToEwramPal2And1, resume_at(kAfterPalette))) return;
            break;
        case 10:
            reg(0) = 288;
            if (!call(kFxSoundPlay, resume_at(kAfterEffect10Sound))) return;
            goto after_effect10_sound;
        case 14:
            reg(0) = 300;
            if (!call(kFxSoundPlay, resume_at(kAfterEffect10Sound))) return;
            goto after_effect10_sound;
        case 11:
            reg(0) = 294;
            if (!call(kFxSoundPlay, resume_at(kAfterEffect11Sound))) return;
            break;
        case 13:
            if (load8(pool_word(kE13GateWord)) <= 72) break;
            mask_halfword(kE13HalfWord, kE13MaskWord);
            store8(pool_word(kE13ByteWord), 0);
            break;
        case 16: {
            store8(pool_word(kE16FlagWord), 0);
            const uint32_t io = pool_word(kE16IoWord);
            store8(io + 4, 0);
            const uint32_t evb = load8(io + 5);
            const uint32_t eva = load8(io + 4);
            store16(pool_word(kE16AlphaWord), (evb << 8) | eva);
            store16(pool_word(kE16CompanionWord), 0);
            cost(8);
            break;
        }
        case 18:
            if (!call(kRoomEffectProcessOmegaVorbakRoom, resume_at(kAfterOmega))) return;
            goto after_omega;
        case 19: {
            const uint32_t nibble = pool_word(kE19NibbleWord);
            store8(nibble, load8(nibble) & 0xF0);
            full_second_target();
            break;
        }
        case 20:
            full_second_target();
            break;
        default:
            break;
        }
        goto animated_palette;
    }
after_sprite_flag:
    if (reg(0) != 0) {
        reg(0) = 255;
        if (!call(kRoomEffectLockHatches, resume_at(kAfterLockAll))) return;
        goto animated_palette;
    }
    reg(0) = 0;
    if (!call(kFxScanlineEffectStart, resume_at(kAfterScanline))) return;
after_scanline:
    mask_halfword(kE1HalfWord, kE1MaskWord);
    store8(pool_word(kE1Byte1Word), 0);
    store8(pool_word(kE1Byte2Word), 0);
    store8(pool_word(kE1Byte3Word), 1);
    goto animated_palette;
after_effect10_sound:
    store8(pool_word(kE10ByteWord), 0);
    goto animated_palette;
after_omega:
    store16(pool_word(kE18HalfWord), 0x0900);
animated_palette:
    if (!call(kFxAnimatedPaletteCheckDisableOnTransition, resume_at(kAfterAnimatedPalette))) return;
done:
    pop(kR4);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
