// Scroll and event-based effect set-up at room load: the scroll list, the four-value record, the
// two auto-scroll records and the room's own event-based effect number.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/rooms/resume_points.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game {

using namespace rooms;

namespace {

constexpr uint32_t kSkipWord = 0x08064F8C;
constexpr uint32_t kFourValuesWord = 0x08064F90;
constexpr uint32_t kAreaWord = 0x08064F94;
constexpr uint32_t kBg3MovementWord = 0x08064F98;
constexpr uint32_t kBg3TemplateWord = 0x08064F9C;
constexpr uint32_t kEntryWord = 0x08064FA0;
constexpr uint32_t kEventWord = 0x08064FA4;
constexpr uint32_t kBg0MovementWord = 0x08064FC4;
constexpr uint32_t kBg0TemplateWord = 0x08064FC8;
constexpr uint32_t kEffectWord = 0x08064FF4;
constexpr uint32_t kFirstClearedWord = 0x0806501C;
constexpr uint32_t kJumpTableWord = 0x08065038;
// The story-event counter and the room number have a word per comparison (each after the code that
// makes it); every comparison reads its own.
constexpr uint32_t kEventBg0Word = 0x08065018;        // background 0 properties 70: above 31
constexpr uint32_t kEventTileset56Word = 0x080651D8;  // at most 73, exactly 73
constexpr uint32_t kEventTileset17Word = 0x0806520C;  // 12 or 70
constexpr uint32_t kEventTileset83Word = 0x08065274;  // at most 91
constexpr uint32_t kEventTileset89Word = 0x08065290;  // 102
constexpr uint32_t kRoomTileset56Word = 0x080651D4;   // 54
constexpr uint32_t kRoomFadeWord = 0x08065210;        // 34
constexpr uint32_t kRoomElevatorWord = 0x08065238;    // 43
constexpr uint32_t kRoomTileset55Word = 0x0806525C;   // 59
constexpr uint32_t kRoomTileset48Word = 0x080652A8;   // 3
constexpr uint32_t kSecondClearedWord = 0x080651DC;
constexpr uint32_t kFadeRoomWord = 0x08065214;
constexpr uint32_t kRavikWord = 0x0806523C;
constexpr uint32_t kThirdClearedWord = 0x08065278;
constexpr uint32_t kLastTableIndex = 90;

// The case bodies the effect jump table can name.
enum Body : uint32_t {
    kEffect13 = 0x080652B0,
    kEffect4 = 0x080651A8,
    kTileset17 = 0x080651E0,
    kArea5Room3 = 0x08065294,
    kArea0Room59 = 0x08065248,
    kTileset56 = 0x080651AC,
    kEffect16 = 0x080652B4,
    kEffect10 = 0x08065240,
    kEffect14 = 0x08065260,
    kTileset83 = 0x08065264,
    kTileset89 = 0x0806527C,
    kEffect3 = 0x08065244,
    kEffect18 = 0x080652AC,
};

void copy_template(uint32_t record_word, uint32_t template_word) {
    const uint32_t record = pool_word(record_word);
    const uint32_t source = pool_word(template_word);
    store32(record, load32(source));
    store32(record + 4, load32(source + 4));
}

// Runs the case body at `body`; returns the effect number it sets (0: none), false when a call
// unwound (set in `ok`).
uint32_t run_body(uint32_t body, bool& ok) {
    // Tests in the order of each body; the first that fails ends it with no effect.
    const auto area = [] { return load8(pool_word(kAreaWord)); };
    const auto byte_at = [](uint32_t word) { return load8(pool_word(word)); };
    cost(4);
    switch (body) {
        case kEffect13: return 13;
        case kEffect4: return 4;
        case kEffect16: return 16;
        case kEffect10: return 10;
        case kEffect14: return 14;
        case kEffect3: return 3;
        case kEffect18: return 18;
        case kArea5Room3: return area() == 5 && byte_at(kRoomTileset48Word) == 3 ? 15 : 0;
        case kArea0Room59: return area() == 0 && byte_at(kRoomTileset55Word) == 59 ? 11 : 0;
        case kTileset56: {
            if (area() != 0 || byte_at(kRoomTileset56Word) != 54) return 0;
            const uint32_t event = byte_at(kEventTileset56Word);
            if (event > 73) return 0;
            store8(pool_word(kSecondClearedWord), 0);
            return event == 73 ? 7 : 0;
        }
        case kTileset83:
            if (byte_at(kEventTileset83Word) <= 91) store8(pool_word(kThirdClearedWord), 0);
            return 0;
        case kTileset89:
            if (byte_at(kEventTileset89Word) != 102) return 0;
            store8(pool_word(kBg3MovementWord), 3);
            return 17;
        case kTileset17: {
            const uint32_t event = byte_at(kEventTileset17Word);
            if (event == 12) {
                if (area() != 0 || byte_at(kRoomFadeWord) != 34) return 0;
                store8(pool_word(kEffectWord), 8);
                if (!call(kColorFadingStartNoTransition, kEffectsSetupResume[1].address)) return ok = false, 0;
                reg(0) = 252;
                if (!call(kRoomsSoundPlay, kEffectsSetupResume[2].address)) return ok = false, 0;
                store8(pool_word(kFadeRoomWord), 4);
                return 8;
            }
            if (event == 70 && area() == 0 && byte_at(kRoomElevatorWord) == 43 && load8(pool_word(kRavikWord) + 1) == 23)
                return 20;
            return 0;
        }
        default: return 0;  // the routine's end: no effect
    }
}

}  // namespace

namespace {

// The tileset-17 body after its fade (label 2) or its sound (label 3): the fade-room byte, then
// effect 8 as the routine's end stores it.
void tileset17_rest(bool sound_done) {
    if (!sound_done) {
        reg(0) = 252;
        if (!call(kRoomsSoundPlay, kEffectsSetupResume[2].address)) return;
    }
    store8(pool_word(kFadeRoomWord), 4);
    store8(pool_word(kEffectWord), 8);
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void effects_setup_rest();

}  // namespace

// Also described under the bare name RoomLoadScrollsAndEventBasedEffects; that text, which pairs every
// comparison with its own word of the story-event counter or the room number, is followed.
void gf_RoomLoadScrollsAndEventBasedEffects() {
    const uint32_t label = resume_case(kEffectsSetupResume, routine_entry(kRoomLoadScrollsAndEventBasedEffects, true));
    if (label == kResumeMod) return;
    if (label == 1) return effects_setup_rest();
    if (label == 2 || label == 3) return tileset17_rest(label == 3);
    if (label == kResumeUnknown) resume_unknown(kRoomLoadScrollsAndEventBasedEffects);
    push(kR4 | kR5 | kLr);
    if (!call(kScrollLoad, kEffectsSetupResume[0].address)) return;
    effects_setup_rest();
}

namespace {

void effects_setup_rest() {
    cost(3);
    if (load8(pool_word(kSkipWord)) != 0) {
        pop(kR4 | kR5);
        return ret(pop(kPc), false);
    }
    const uint32_t four = pool_word(kFourValuesWord);
    for (uint32_t offset : {0u, 2u, 6u, 4u}) store16(four + offset, 128);
    if (load8(pool_word(kAreaWord)) > 6) {
        store16(four + 0, 0);
        store16(four + 2, 0);
    }
    const uint32_t entry = pool_word(kEntryWord);
    copy_template(kBg3MovementWord, kBg3TemplateWord);
    const uint32_t bg3_scrolling = load8(entry + 6);
    if (bg3_scrolling == 7 || bg3_scrolling == 8 || bg3_scrolling == 10)
        store8(pool_word(kBg3MovementWord), load8(pool_word(kEventWord)) <= 102 ? 1 : 2);
    copy_template(kBg0MovementWord, kBg0TemplateWord);
    const uint32_t bg0 = load8(entry + 1);
    const uint32_t effect_number = load8(entry + 16);
    if (bg0 == 71) {
        store8(pool_word(kBg0MovementWord), 3);
    } else if (effect_number == 1) {
        store8(pool_word(kBg0MovementWord), 1);
    } else if (effect_number == 5 || effect_number == 6) {
        store8(pool_word(kBg0MovementWord), 4);
    }
    const uint32_t effect = pool_word(kEffectWord);
    store8(effect, 0);
    cost(20);
    if (bg0 == 71) {
        store8(effect, 1);
    } else if (bg0 == 70) {
        if (load8(pool_word(kEventBg0Word)) <= 31) {
            store8(effect, 5);
        } else {
            store16(entry + 18, load16(entry + 18) + 640);
            store8(pool_word(kFirstClearedWord), 0);
        }
    } else {
        const uint32_t index = (load8(entry + 0) - 7) & 0xFFFFFFFFu;
        if (index <= kLastTableIndex) {
            const uint32_t body = table_word(pool_word(kJumpTableWord), index) & ~1u;
            bool ok = true;
            const uint32_t number = run_body(body, ok);
            if (!ok) return;
            if (number != 0) store8(effect, number);
        }
    }
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

}  // namespace

}  // namespace tovaquarn::game
