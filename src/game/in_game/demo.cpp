// Demo recording and playback: run-length coded button streams (a mask array and a duration array
// of 256 entries) recorded from, or played into, the frame's held and newly pressed buttons.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/in_game/in_game.h"
#include "game/in_game/resume_points.h"

namespace tovaquarn::game {

namespace {

using namespace in_game;

// gf_DemoMainLoop.
constexpr uint32_t kWordMainDemoState = 0x0800C9F0;
// gf_RecordDemo.
constexpr uint32_t kWordRecordCounter = 0x0800CA14;
constexpr uint32_t kWordRecordChanged = 0x0800CA18;
constexpr uint32_t kWordRecordButtons = 0x0800CA54;
constexpr uint32_t kWordRecordInputs = 0x0800CA58;
constexpr uint32_t kWordRecordDurationsSame = 0x0800CA5C;
constexpr uint32_t kWordMaxDuration = 0x0800CA60; // value
constexpr uint32_t kWordRecordDurationsNew = 0x0800CA84;
// gf_UpdateDemoInput.
constexpr uint32_t kWordPlayCounter = 0x0800CAB8;
constexpr uint32_t kWordPlayButtons = 0x0800CABC;
constexpr uint32_t kWordPlayTimer = 0x0800CAC0;
constexpr uint32_t kWordEndTimerValue = 0x0800CAC4; // value
constexpr uint32_t kWordPlayChangedStop = 0x0800CAC8;
constexpr uint32_t kWordPlayDurations = 0x0800CB08;
constexpr uint32_t kWordPlayInputs = 0x0800CB0C;
constexpr uint32_t kWordPlayChanged = 0x0800CB10;
constexpr uint32_t kWordPlayDemoInput = 0x0800CB14;
// gf_CopyDemoInput.
constexpr uint32_t kWordCopyButtons = 0x0800CB38;
constexpr uint32_t kWordCopyInputs = 0x0800CB3C;
constexpr uint32_t kWordCopyCounter = 0x0800CB40;
constexpr uint32_t kWordCopyChanged = 0x0800CB44;
constexpr uint32_t kWordCopyDemoInput = 0x0800CB48;
// gf_ResetDemoInputAndDuration.
constexpr uint32_t kWordResetDemoState = 0x0800CB78;
constexpr uint32_t kWordRecordResetTimer = 0x0800CB7C;
constexpr uint32_t kWordRecordResetPairA = 0x0800CB80;
constexpr uint32_t kWordRecordResetPairB = 0x0800CB84;
constexpr uint32_t kWordRecordResetArrayA = 0x0800CB88;
constexpr uint32_t kWordRecordResetArrayB = 0x0800CB8C;
constexpr uint32_t kWordPlayResetTimer = 0x0800CBA8;
constexpr uint32_t kWordPlayResetDurations = 0x0800CBAC;
constexpr uint32_t kWordPlayResetPairA = 0x0800CBB0;
constexpr uint32_t kWordPlayResetPairB = 0x0800CBB4;

constexpr uint32_t kDemoRecording = 1;
constexpr uint32_t kDemoPlaying = 2;
constexpr uint32_t kLastIndex = 253; // an index above this stops recording and playback
constexpr uint32_t kEntries = 256;

// Entry `index` of the u16 array at `array`.
uint32_t entry_address(uint32_t array, uint32_t index) {
    return array + 2 * index;
}

// The held buttons become mask `m`, the newly pressed ones m AND NOT the previously played mask.
void play_mask(uint32_t buttons_word, uint32_t changed_word, uint32_t demo_input_word, uint32_t mask) {
    const uint32_t demo_input = pool_word(demo_input_word);
    store16(pool_word(buttons_word), mask);
    store16(pool_word(changed_word), mask & ~load16(demo_input) & 0xFFFFu);
    store16(demo_input, mask);
    cost(4);
}

} // namespace

void gf_DemoMainLoop() {
    const uint32_t entry = routine_entry(kDemoMainLoop, true);
    if (entry == kModPerformed) return;
    const uint32_t label = resume_case(kDemoMainLoopResume, entry);
    if (label == 1) return ret(pop(kPc), false);  // after either call only the return is left
    if (label == kResumeUnknown) resume_unknown(kDemoMainLoop);
    push(kLr);
    const uint32_t state = load8(pool_word(kWordMainDemoState));
    cost(3);
    if (state == kDemoRecording) {
        if (!call(kRecordDemo, kMainRecordReturn)) return;
    } else if (state == kDemoPlaying) {
        if (!call(kUpdateDemoInput, kMainPlayReturn)) return;
    }
    ret(pop(kPc), false);
}

void gf_RecordDemo() {
    if (routine_entry(kRecordDemo, true) == kModPerformed) return;
    push(kR4 | kR5 | kLr);
    const uint32_t counter = pool_word(kWordRecordCounter);
    const uint32_t index = load16(counter);
    cost(3);
    if (index > kLastIndex) {
        // Out of room: START as the only newly pressed button ends the recording through the pause test.
        store16(pool_word(kWordRecordChanged), kButtonStart);
        return ret(pop(kR4 | kR5 | kPc), false);
    }
    const uint32_t held = load16(pool_word(kWordRecordButtons));
    const uint32_t inputs = pool_word(kWordRecordInputs);
    cost(3);
    if (held == load16(entry_address(inputs, index))) {
        const uint32_t durations = pool_word(kWordRecordDurationsSame);
        uint32_t current = index;
        cost(3);
        if (load16(entry_address(durations, index)) == pool_word(kWordMaxDuration)) {
            // The entry is full: a new entry with the same mask continues the count.
            current = (index + 1) & 0xFFFFu;
            store16(counter, current);
            store16(entry_address(inputs, current), held);
            cost(2);
        }
        const uint32_t duration = entry_address(durations, current);
        store16(duration, (load16(duration) + 1) & 0xFFFFu);
    } else {
        const uint32_t next = (index + 1) & 0xFFFFu;
        store16(counter, next);
        store16(entry_address(inputs, next), held);
        store16(entry_address(pool_word(kWordRecordDurationsNew), next), 1);
        cost(3);
    }
    ret(pop(kR4 | kR5 | kPc), false);
}

void gf_UpdateDemoInput() {
    if (routine_entry(kUpdateDemoInput, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    const uint32_t counter = pool_word(kWordPlayCounter);
    const uint32_t timer = pool_word(kWordPlayTimer);
    const uint32_t buttons = pool_word(kWordPlayButtons);
    const uint32_t index = load16(counter);
    cost(4);
    bool stop = index > kLastIndex;
    if (!stop) stop = load16(timer) == pool_word(kWordEndTimerValue);
    if (!stop) stop = load16(buttons) != 0; // the player holds a real button
    cost(4);
    if (stop) {
        store16(pool_word(kWordPlayChangedStop), kButtonStart);
        if (load16(buttons) != 0) store16(buttons, 0);
        cost(2);
        return ret(pop(kR4 | kR5 | kR6 | kPc), false);
    }
    if (load16(timer) == 0) {
        const uint32_t next = (index + 1) & 0xFFFFu;
        store16(counter, next);
        store16(timer, load16(entry_address(pool_word(kWordPlayDurations), next)));
        cost(3);
    }
    const uint32_t mask = load16(entry_address(pool_word(kWordPlayInputs), load16(counter)));
    play_mask(kWordPlayButtons, kWordPlayChanged, kWordPlayDemoInput, mask);
    store16(timer, (load16(timer) - 1) & 0xFFFFu);
    cost(2);
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

void gf_CopyDemoInput() {
    if (routine_entry(kCopyDemoInput, true) == kModPerformed) return;
    const uint32_t mask =
        load16(entry_address(pool_word(kWordCopyInputs), load16(pool_word(kWordCopyCounter))));
    cost(2);
    play_mask(kWordCopyButtons, kWordCopyChanged, kWordCopyDemoInput, mask);
    ret(lr(), true);
}

void gf_ResetDemoInputAndDuration() {
    if (routine_entry(kResetDemoInputAndDuration, true) == kModPerformed) return;
    push(kR4 | kLr);
    const uint32_t state = load8(pool_word(kWordResetDemoState));
    cost(3);
    uint32_t pair_a = kWordPlayResetPairA, pair_b = kWordPlayResetPairB;
    if (state == kDemoRecording) {
        const uint32_t array_a = pool_word(kWordRecordResetArrayA);
        const uint32_t array_b = pool_word(kWordRecordResetArrayB);
        for (uint32_t i = 0; i < kEntries; ++i) {
            store16(entry_address(array_a, i), 0);
            store16(entry_address(array_b, i), 0);
            cost(3);
        }
        store16(pool_word(kWordRecordResetTimer), 0);
        pair_a = kWordRecordResetPairA;
        pair_b = kWordRecordResetPairB;
    } else {
        store16(pool_word(kWordPlayResetTimer), load16(pool_word(kWordPlayResetDurations)));
    }
    store16(pool_word(pair_a), 0);
    store16(pool_word(pair_b), 0);
    cost(3);
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
