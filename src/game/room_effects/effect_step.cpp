// The per-frame step of the active event-based effect: the timer, one step of the current effect
// (sounds, sound events, shakes, blend fades, palette copy, waits on guest variables and the three
// larger scripts) and the common tail that applies the frame's outcome.
#include "game/common/guest_routine.h"
#include "game/room_effects/jump_tables.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr uint32_t kInfoWord = 0x08063848, kCurrentWord = 0x0806384C, kTableWord = 0x08063850;
// The tail's words: outcome 1, outcome 2, outcome 3, and the end of effect 22.
constexpr uint32_t kNextInfoWord = 0x08063C88;
constexpr uint32_t kReleaseTimerWord = 0x08063C54, kReleaseCurrentWord = 0x08063C50,
                   kReleaseInfoWord = 0x08063C58;
constexpr uint32_t kFinishCurrentWord = 0x08063C6C, kFinishInfoWord = 0x08063C70;
constexpr uint32_t kEndQueuedWord = 0x08063C4C, kEndCurrentWord = 0x08063C50;
// Per-effect words.
constexpr uint32_t kE1RequestWord = 0x080638C4, kE1WaitWord = 0x080638EC, kE1DmaWord = 0x080638F0,
                   kE1DestinationWord = 0x080638F4, kE1ControlWord = 0x080638F8, kE1EndWord = 0x08063924;
constexpr uint32_t kE2StartWord = 0x080639EC, kE2EndWord = 0x08063A08, kE2DestinationWord = 0x08063A0C,
                   kE2SourceWord = 0x08063A10;
constexpr uint32_t kE3FlagWord = 0x08063B2C;
constexpr uint32_t kE5WaitWord = 0x0806394C, kE5CounterWord = 0x08063994, kE5ThresholdWord = 0x08063998,
                   kE5Result1Word = 0x0806399C, kE5Result2Word = 0x080639A0, kE5HoldWord = 0x080639A4;
constexpr uint32_t kE6WaitWord = 0x080639BC;
constexpr uint32_t kE7StartWord = 0x08063A28, kE7EndWord = 0x08063A50, kE7DestinationWord = 0x08063A54,
                   kE7SourceWord = 0x08063A58;
constexpr uint32_t kE11RavikWord = 0x08063B4C, kE11ThresholdWord = 0x08063B50, kE11SoundWord = 0x08063B54;
constexpr uint32_t kE12HalfWord = 0x08063B70;
constexpr uint32_t kE13GateWord = 0x08063B8C, kE13HalfWord = 0x08063B90, kE13MaskWord = 0x08063B94,
                   kE13CopyWord = 0x08063B98;
constexpr uint32_t kE16ConditionWord = 0x08063BBC, kE16FlagWord = 0x08063BC0, kE16PaceFlagWord = 0x08063BE0,
                   kE16CounterWord = 0x08063C04;
constexpr uint32_t kE19NibbleWord = 0x08063AD8, kE20SoundWord = 0x08063AFC;
constexpr uint32_t kFirstEffect = 1, kEntries = 22, kTrigger = 11;
constexpr uint32_t kOwnCode[] = {1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 16, 17, 18, 19, 20, 22};

enum Label : uint32_t {
    kE1AfterFade = 1,
    kE1AfterPace,
    kE5AfterPlay,
    kE5AfterStop,
    kE5AfterEndStop,
    kE5AfterShake,
    kStage0Event,
    kSharedPace,
    kE7AfterEndEvent,
    kE8AfterEvent,
    kE8AfterShake,
    kE8AfterEndEvent,
    kE11AfterSound,
    kE12AfterEvent,
    kE16AfterFade,
    kE17AfterScript,
    kE20AfterPace,
    kE18AfterScript,
    kE19AfterPace,
    kE20AfterShake,
    kE20AfterSound,
    kE22AfterScript
};

uint32_t at(Label label) {
    return kResumeProcess[label - 1];
}
uint32_t info() {
    return pool_word(kInfoWord);
}
uint32_t stage() {
    return load16(info());
}
uint32_t timer() {
    return load16(info() + 2);
}

// The fade pace: when the timer is above 8 it restarts at 0 and the fade of kind `kind` is asked
// for a step. False when the call unwound.
enum class Pace { kWait, kCalled, kUnwound };
Pace fade_pace(uint32_t kind, Label label) {
    cost(3);
    if (timer() <= 8) return Pace::kWait;
    store16(info() + 2, 0);
    reg(0) = kind;
    return call(kRoomEffectFade, at(label)) ? Pace::kCalled : Pace::kUnwound;
}

void copy_byte(uint32_t destination_word, uint32_t source_word, uint32_t offset) {
    const uint32_t value = load8(pool_word(source_word) + offset);
    store8(pool_word(destination_word), value);
    cost(3);
}

} // namespace

void gf_RoomEffectProcessEventBased() {
    // r4 = the frame's outcome.
    switch (resume_case(kResumeProcessList, routine_entry(kRoomEffectProcessEventBased, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kE1AfterFade:
        goto e1_after_fade;
    case kE1AfterPace:
        goto e1_after_pace;
    case kE5AfterPlay:
        goto e5_after_play;
    case kE5AfterStop:
    case kStage0Event:
    case kE8AfterShake:
        reg(4) = 1;
        goto tail;
    case kE5AfterEndStop:
        goto e5_after_end_stop;
    case kE5AfterShake:
    case kE11AfterSound:
    case kE16AfterFade:
    case kE18AfterScript:
        goto tail;
    case kSharedPace:
        goto shared_pace;
    case kE7AfterEndEvent:
        goto e7_after_end_event;
    case kE8AfterEvent:
        goto e8_after_event;
    case kE8AfterEndEvent:
        reg(4) = 2;
        goto tail;
    case kE12AfterEvent:
        reg(4) = 3;
        goto tail;
    case kE17AfterScript:
    case kE20AfterPace:
        goto finish_on_result;
    case kE19AfterPace:
        goto e19_after_pace;
    case kE20AfterShake:
        goto e20_after_shake;
    case kE20AfterSound:
        goto e20_after_sound;
    case kE22AfterScript:
        goto e22_after_script;
    default:
        resume_unknown(kRoomEffectProcessEventBased);
        break;
    }
    push(kR4 | kLr);
    store16(info() + 2, timer() + 1);
    reg(4) = 0;
    {
        const uint32_t n = load8(pool_word(kCurrentWord)) & 0x7F;
        cost(5);
        if (n - kFirstEffect > kEntries - 1) goto tail;
        const uint32_t s = stage();
        switch (case_of(pool_word(kTableWord), n - kFirstEffect, kFirstEffect, kOwnCode)) {
        case 1:
            if (s == 0) {
                reg(0) = 1;
                if (!call(kRoomEffectFade, at(kE1AfterFade))) return;
                goto e1_after_fade;
            }
            if (s == 1) {
                if (load8(pool_word(kE1WaitWord)) != 0) goto tail;
                const uint32_t dma = pool_word(kE1DmaWord);
                store32(dma, 0x05000000);
                store32(dma + 4, pool_word(kE1DestinationWord));
                store32(dma + 8, pool_word(kE1ControlWord));
                load32(dma + 8);
                reg(4) = 1;
                goto tail;
            }
            if (s == 2) {
                switch (fade_pace(2, kE1AfterPace)) {
                case Pace::kWait:
                    goto tail;
                case Pace::kUnwound:
                    return;
                case Pace::kCalled:
                    goto e1_after_pace;
                }
            }
            goto tail;
        case 2:
            if (s == 0) {
                if (load16(pool_word(kE2StartWord)) != 0) reg(4) = 1;
            } else if (s == 1 && load16(pool_word(kE2EndWord)) == 0) {
                copy_byte(kE2DestinationWord, kE2SourceWord, 13);
                reg(4) = 2;
            }
            goto tail;
        case 3:
            store8(pool_word(kE3FlagWord), 1);
            reg(4) = 3;
            goto tail;
        case 5:
            if (s == 0) {
                if (load16(pool_word(kE5WaitWord)) != 0) goto tail;
                reg(0) = 286;
                if (!call(kFxSoundPlay, at(kE5AfterPlay))) return;
                goto e5_after_play;
            }
            if (s == 1) {
                const uint32_t record = pool_word(kE5CounterWord);
                const uint32_t counter = (load16(record + 8) + 1) & 0xFFFF;
                store16(record + 8, counter);
                cost(6);
                if (static_cast<int32_t>(counter << 16) > static_cast<int32_t>(pool_word(kE5ThresholdWord))) {
                    reg(4) = 2;
                    reg(0) = 286;
                    if (!call(kFxSoundStop, at(kE5AfterEndStop))) return;
                    goto e5_after_end_stop;
                }
                goto e5_shake;
            }
            goto tail;
        case 6:
            if (s == 0) {
                if (load16(pool_word(kE6WaitWord)) != 0) goto tail;
                reg(0) = 81;
                goto stage0_event;
            }
            if (s == 1) goto pace_kind_3;
            goto tail;
        case 7:
            if (s == 0) {
                if (load16(pool_word(kE7StartWord)) == 0) goto tail;
                reg(0) = 106;
                goto stage0_event;
            }
            if (s == 1) {
                if (load16(pool_word(kE7EndWord)) != 0) goto tail;
                reg(0) = 107;
                reg(1) = kTrigger;
                if (!call(kFxSoundEventUpdate, at(kE7AfterEndEvent))) return;
                goto e7_after_end_event;
            }
            goto tail;
        case 8:
            if (s == 0) {
                reg(0) = 20;
                reg(1) = kTrigger;
                if (!call(kFxSoundEventUpdate, at(kE8AfterEvent))) return;
                goto e8_after_event;
            }
            if (s == 1 && timer() > 20) {
                reg(0) = 21;
                reg(1) = kTrigger;
                if (!call(kFxSoundEventUpdate, at(kE8AfterEndEvent))) return;
                reg(4) = 2;
            }
            goto tail;
        case 9:
            switch (fade_pace(4, kSharedPace)) {
            case Pace::kWait:
                goto tail;
            case Pace::kUnwound:
                return;
            case Pace::kCalled:
                goto shared_pace;
            }
            goto tail;
        case 11: {
            const uint32_t y = load16(pool_word(kE11RavikWord) + 24);
            cost(4);
            if (y <= pool_word(kE11ThresholdWord)) {
                store16(info() + 2, 0);
            } else if ((timer() & 15) == 0) {
                reg(0) = pool_word(kE11SoundWord) & 0xFFFF;
                if (!call(kFxSoundPlay, at(kE11AfterSound))) return;
            }
            goto tail;
        }
        case 12:
            reg(4) = 3;
            if (load16(pool_word(kE12HalfWord)) == 100) {
                reg(0) = 100;
                reg(1) = kTrigger;
                if (!call(kFxSoundEventUpdate, at(kE12AfterEvent))) return;
            }
            goto tail;
        case 13:
            if (load8(pool_word(kE13GateWord)) > 72) {
                const uint32_t half = pool_word(kE13HalfWord);
                const uint32_t value = load16(half) & pool_word(kE13MaskWord) & 0xFFFF;
                store16(half, value);
                store16(pool_word(kE13CopyWord), value);
                reg(4) = 3;
            }
            goto tail;
        case 16: {
            const uint32_t condition = load8(pool_word(kE16ConditionWord));
            const uint32_t flag_address = pool_word(kE16FlagWord);
            const uint32_t flag = load8(flag_address);
            const bool agrees = condition == 128 ? flag != 0 : flag == 0;
            cost(6);
            if (agrees) {
                store16(info() + 2, 0);
            } else if (timer() > 60) {
                store8(flag_address, condition == 128 ? 1 : 0);
                store16(info() + 2, 0);
            }
            const uint32_t mask = load8(pool_word(kE16PaceFlagWord)) == 1 ? 31 : 15;
            if ((load8(pool_word(kE16CounterWord)) & mask) == 0) {
                reg(0) = 7;
                if (!call(kRoomEffectFade, at(kE16AfterFade))) return;
            }
            goto tail;
        }
        case 17:
            if (!call(kRoomEffectProcessOperationsRoom, at(kE17AfterScript))) return;
            goto finish_on_result;
        case 18:
            if (!call(kRoomEffectProcessOmegaVorbakRoom, at(kE18AfterScript))) return;
            goto tail;
        case 19:
            switch (fade_pace(5, kE19AfterPace)) {
            case Pace::kWait:
                goto tail;
            case Pace::kUnwound:
                return;
            case Pace::kCalled:
                goto e19_after_pace;
            }
            goto tail;
        case 20:
            if (s == 0) {
                reg(0) = 16;
                reg(1) = 1;
                if (!call(kFxScreenShakeStartVertical, at(kE20AfterShake))) return;
                goto e20_after_shake;
            }
            if (s == 1) {
                if (timer() > 10) reg(4) = 1;
                goto tail;
            }
            switch (fade_pace(6, kE20AfterPace)) {
            case Pace::kWait:
                goto tail;
            case Pace::kUnwound:
                return;
            case Pace::kCalled:
                goto finish_on_result;
            }
            goto tail;
        case 22:
            if (!call(kRoomEffectRecoveringSuitCutscene, at(kE22AfterScript))) return;
            goto e22_after_script;
        default:
            goto tail;
        }
    }
pace_kind_3:
    switch (fade_pace(3, kSharedPace)) {
    case Pace::kWait:
        goto tail;
    case Pace::kUnwound:
        return;
    case Pace::kCalled:
        break;
    }
shared_pace:
    if (reg(0) != 0) reg(4) = 2;
    goto tail;
stage0_event:
    reg(1) = kTrigger;
    if (!call(kFxSoundEventUpdate, at(kStage0Event))) return;
    reg(4) = 1;
    goto tail;
e1_after_fade:
    store8(pool_word(kE1RequestWord), 1);
    reg(4) = 1;
    goto tail;
e1_after_pace:
    if (reg(0) != 0) {
        store8(pool_word(kE1EndWord), 30);
        reg(4) = 2;
    }
    goto tail;
e5_after_play:
    reg(0) = 278;
    if (!call(kFxSoundStop, at(kE5AfterStop))) return;
    reg(4) = 1;
    goto tail;
e5_after_end_stop:
    store8(pool_word(kE5Result1Word), 1);
    store8(pool_word(kE5Result2Word), 1);
    store16(pool_word(kE5CounterWord) + 8, 640);
e5_shake:
    cost(3);
    if (load8(pool_word(kE5HoldWord)) == 0) {
        reg(0) = 20;
        reg(1) = 129;
        if (!call(kFxScreenShakeStartVertical, at(kE5AfterShake))) return;
    }
    goto tail;
e7_after_end_event:
    copy_byte(kE7DestinationWord, kE7SourceWord, 27);
    reg(4) = 2;
    goto tail;
e8_after_event:
    reg(0) = 30;
    reg(1) = 1;
    if (!call(kFxScreenShakeStartHorizontal, at(kE8AfterShake))) return;
    reg(4) = 1;
    goto tail;
e19_after_pace:
    if (reg(0) != 0) {
        const uint32_t nibble = pool_word(kE19NibbleWord);
        store8(nibble, (load8(nibble) & 0xF0) | 1);
        reg(4) = 3;
    }
    goto tail;
e20_after_shake:
    reg(0) = pool_word(kE20SoundWord) & 0xFFFF;
    if (!call(kFxSoundPlay, at(kE20AfterSound))) return;
e20_after_sound:
    reg(0) = 95;
    goto stage0_event;
finish_on_result:
    if (reg(0) != 0) reg(4) = 3;
    goto tail;
e22_after_script:
    if (reg(0) != 0) {
        store8(pool_word(kEndQueuedWord), 0);
        store8(pool_word(kEndCurrentWord), 0);
    }
tail:
    cost(4);
    switch (reg(4)) {
    case 1: {
        const uint32_t next = pool_word(kNextInfoWord);
        store16(next, load16(next) + 1);
        store16(next + 2, 0);
        break;
    }
    case 2: {
        const uint32_t timer_address = pool_word(kReleaseTimerWord);
        if (load8(timer_address) == 0) store8(timer_address, 1);
        store8(pool_word(kReleaseCurrentWord), 0x80);
        const uint32_t released = pool_word(kReleaseInfoWord);
        store16(released, 0);
        store16(released + 2, 0);
        break;
    }
    case 3: {
        store8(pool_word(kFinishCurrentWord), 0x80);
        const uint32_t finished = pool_word(kFinishInfoWord);
        store16(finished, 0);
        store16(finished + 2, 0);
        break;
    }
    default:
        break;
    }
    pop(kR4);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
