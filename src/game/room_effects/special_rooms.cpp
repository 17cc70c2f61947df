// The two special-room scripts of the event-based effects: the operations room (wait for two
// signals, then a long horizontal shake) and the omega room (a palette row copied every eight
// frames once two bytes compare).
#include "game/common/guest_routine.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr uint32_t kOperationsInfoWord = 0x080644D8, kOperationsStartWord = 0x080644FC,
                   kOperationsEndWord = 0x08064524, kOperationsSignalWord = 0x08064528,
                   kOperationsSoundWord = 0x0806452C;
constexpr uint32_t kOmegaRecordWord = 0x080645A8, kOmegaFirstWord = 0x080645AC, kOmegaSecondWord = 0x080645B0,
                   kOmegaDmaWord = 0x080645B4, kOmegaPaletteWord = 0x080645B8,
                   kOmegaDestinationWord = 0x080645BC, kOmegaControlWord = 0x080645C0;
constexpr uint32_t kShakeFrames = 240, kSoundEvent = 154, kTriggerKind = 11;

void advance_stage() {
    const uint32_t info = pool_word(kOperationsInfoWord);
    store16(info, load16(info) + 1);
    cost(3);
}

} // namespace

void gf_RoomEffectProcessOperationsRoom() {
    switch (resume_case(kResumeOperationsList, routine_entry(kRoomEffectProcessOperationsRoom, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_sound_event;
    case 2:
        goto after_first_shake;
    case 3:
        goto after_shake_sound;
    case 4:
        goto after_second_shake;
    default:
        resume_unknown(kRoomEffectProcessOperationsRoom);
        break;
    }
    push(kR4 | kLr);
    {
        const uint32_t info = pool_word(kOperationsInfoWord);
        const uint32_t stage = load16(info);
        cost(4);
        if (stage == 0) {
            if (load16(pool_word(kOperationsStartWord)) == 0) goto stay;
            reg(0) = kSoundEvent;
            reg(1) = kTriggerKind;
            if (!call(kFxSoundEventUpdate, kResumeOperations[0])) return;
            goto after_sound_event;
        }
        if (stage == 1) {
            if (load16(pool_word(kOperationsEndWord)) != 0) goto stay;
            store8(pool_word(kOperationsSignalWord) + 2, 1);
            reg(0) = kShakeFrames;
            reg(1) = 1;
            if (!call(kFxScreenShakeStartHorizontal, kResumeOperations[1])) return;
            goto after_first_shake;
        }
        if (stage == 2 && load16(info + 2) > kShakeFrames - 1) {
            reg(0) = kShakeFrames;
            reg(1) = 0;
            if (!call(kFxScreenShakeStartHorizontal, kResumeOperations[3])) return;
            goto after_second_shake;
        }
        goto stay;
    }
after_sound_event:
    advance_stage();
    goto stay;
after_first_shake:
    reg(0) = pool_word(kOperationsSoundWord) & 0xFFFF;
    if (!call(kFxSoundPlay, kResumeOperations[2])) return;
after_shake_sound:
    advance_stage();
    store16(pool_word(kOperationsInfoWord) + 2, 0);
    goto stay;
after_second_shake:
    reg(0) = 1;
    pop(kR4);
    ret(pop(kPc), false);
    return;
stay:
    reg(0) = 0;
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_RoomEffectProcessOmegaVorbakRoom() {
    if (routine_entry(kRoomEffectProcessOmegaVorbakRoom, true) == kModPerformed) return;
    const uint32_t record = pool_word(kOmegaRecordWord);
    cost(3);
    if (load8(record + 2) == 0) {
        const uint32_t first = load8(pool_word(kOmegaFirstWord) + 4);
        const uint32_t second = load8(pool_word(kOmegaSecondWord) + 4);
        cost(3);
        if (first >= second) {
            ret(lr(), true);
            return;
        }
        store8(record + 2, 8);
    }
    if (load8(record + 2) > 7) {
        store8(record + 2, 0);
        uint32_t step = (load8(record + 3) + 1) & 0xFF;
        store8(record + 3, step);
        if (static_cast<int8_t>(step) > 5) {
            step = 0;
            store8(record + 3, 0);
        }
        const int32_t row = static_cast<int8_t>(load8(record + 3));
        const uint32_t dma = pool_word(kOmegaDmaWord);
        store32(dma, pool_word(kOmegaPaletteWord) + static_cast<uint32_t>(32 * row));
        store32(dma + 4, pool_word(kOmegaDestinationWord));
        store32(dma + 8, pool_word(kOmegaControlWord));
        load32(dma + 8);
        cost(12);
    }
    store8(record + 2, load8(record + 2) + 1);
    cost(2);
    ret(lr(), true);
}

} // namespace tovaquarn::game
