// The escape countdown: its start (display transfers and the timer's particle), its start time by
// the running escape, the per-frame count of six digits with the seconds step and the time-up status,
// the timer's digit tiles, the reload of its graphics at room load, and the warning sounds.
#include <span>

#include "game/hud/hud_common.h"

namespace tovaquarn::game {

using namespace hud;

namespace {

constexpr uint32_t kCounting = 1, kTimeUp = 2;

uint32_t digit(uint32_t index) {
    return load8(kEscapeTimerDigits + index);
}
void set_digit(uint32_t index, uint32_t value) {
    store8(kEscapeTimerDigits + index, value);
}

// The seconds step: hundredths back to 99, then one second less (borrowing through the tens of
// seconds, the minutes and the tens of minutes). False at time up (all digits 0).
bool seconds_step() {
    set_digit(0, 9);
    set_digit(1, 9);
    cost(4);
    if (digit(2) != 0) {
        set_digit(2, digit(2) - 1);
        return true;
    }
    set_digit(2, 9);
    if (digit(3) != 0) {
        set_digit(3, digit(3) - 1);
        return true;
    }
    set_digit(3, 5);
    if (digit(4) != 0) {
        set_digit(4, digit(4) - 1);
        return true;
    }
    set_digit(4, 9);
    if (digit(5) != 0) {
        set_digit(5, digit(5) - 1);
        return true;
    }
    for (uint32_t i = 0; i < 6; ++i)
        set_digit(i, 0);
    store8(kEscapeStatus, kTimeUp);
    cost(8);
    return false;
}

// The hundredths: 2 less on odd counter values, 1 less on even ones, with a borrow into the tens.
void hundredths_step(uint32_t counter) {
    const uint32_t ones = digit(0);
    bool borrow = false;
    cost(4);
    if (counter & 1) {
        if (ones >= 2) {
            set_digit(0, ones - 2);
        } else {
            set_digit(0, ones + 8);
            borrow = true;
        }
    } else if (ones != 0) {
        set_digit(0, ones - 1);
    } else {
        set_digit(0, 9);
        borrow = true;
    }
    if (borrow) {
        const uint32_t tens = digit(1);
        cost(2);
        set_digit(1, tens != 0 ? tens - 1 : 9);
    }
}

} // namespace

void gf_EscapeUpdate() {
    const std::span<const ResumeLabel> list = kResumeEscapeUpdateList;
    switch (label_of(list, kEscapeUpdate)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_check;
    case 2:
        goto done;
    default:
        break;
    }
    push(kLr);
    if (!call(kScEventCheckOnEscape, list[0].address)) return;
after_check : {
    const uint32_t status = load8(kEscapeStatus);
    cost(3);
    if (reg(0) == 0 || status != kCounting) {
        store8(kEscapeStatus, 0);
        goto done;
    }
    const int32_t mode = static_cast<int16_t>(load16(kSubGameMode1));
    const uint32_t hold = load16(pool_word(0x08072CA0));
    cost(4);
    if (mode != 2 || hold != 0) goto done;
    const uint32_t counter = (load8(kEscapeTimerCounter) + 1) & 0xFF;
    store8(kEscapeTimerCounter, counter);
    hundredths_step(counter);
    cost(2);
    if ((counter & 63) != 0) goto done;
    if (!seconds_step()) goto done;
    if (!call(kEscapePlaySound, list[1].address)) return;
}
done:
    ret(pop(kPc), true);
}

void gf_EscapeSetDigits() {
    const std::span<const ResumeLabel> list = kResumeSetDigitsList;
    switch (label_of(list, kEscapeSetDigits)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_check;
    case 2:
        goto done;
    default:
        break;
    }
    push(kLr);
    if (!call(kScEventCheckOnEscape, list[0].address)) return;
after_check : {
    const uint32_t kind = reg(0) & 0xFF;
    store8(kEscapeTimerCounter, 255);
    // Start times 06:00.00, 01:00.00 and 03:00.00; any other kind shows 99:99.99.
    const uint32_t minutes = kind == 1 ? 6 : kind == 2 ? 1 : kind == 3 ? 3 : 99;
    cost(4);
    for (uint32_t i = 0; i < 4; ++i)
        set_digit(i, minutes == 99 ? 9 : 0);
    set_digit(4, minutes % 10);
    set_digit(5, minutes / 10);
    if (kind == 2 || kind == 3) {
        reg(0) = pool_word(kind == 2 ? 0x08072C08 : 0x08072C2C) & 0xFFFF;
        if (!call(kScSoundPlay, list[kind == 2 ? 1 : 2].address)) return;
    }
}
done:
    ret(pop(kPc), true);
}

void gf_EscapeStart() {
    const std::span<const ResumeLabel> list = kResumeStartList;
    switch (label_of(list, kEscapeStart)) {
    case 0:
        break;
    case kResumeMod:
        return;
    default:
        goto done;
    }
    {
        push(kLr);
        const uint32_t block = pool_word(0x08072B88);
        for (uint32_t word = 0x08072B8C; word < 0x08072BB0; word += 12) {
            const uint32_t source = pool_word(word);
            const uint32_t destination = pool_word(word + 4);
            const uint32_t control = pool_word(word + 8);
            dma_start(block, source, destination, control);
        }
        reg(0) = 2;
        reg(1) = 140;
        reg(2) = kEscapeTimerEffect;
        cost(3);
        if (!call(kParticleSpawn, list[0].address)) return;
    }
done:
    ret(pop(kPc), true);
}

void gf_EscapeCheckReloadGraphics() {
    const std::span<const ResumeLabel> list = kResumeReloadList;
    switch (label_of(list, kEscapeCheckReloadGraphics)) {
    case 0:
        break;
    case kResumeMod:
        return;
    default:
        goto after_check;
    }
    push(kLr);
    if (!call(kScEventCheckOnEscape, list[0].address)) return;
after_check:
    cost(2);
    if (reg(0) != 0) {
        const uint32_t block = pool_word(0x08072B30);
        for (uint32_t word = 0x08072B34; word < 0x08072B4C; word += 12) {
            const uint32_t source = pool_word(word);
            const uint32_t destination = pool_word(word + 4);
            const uint32_t control = pool_word(word + 8);
            dma_start(block, source, destination, control);
        }
    }
    ret(pop(kPc), true);
}

void gf_EscapeUpdateOam() {
    if (routine_entry(kEscapeUpdateOam, true) == kModPerformed) return;
    // Attribute word 2 of the parts that show digits 0-5: parts 7, 6, 4, 3, 1 and 0.
    constexpr uint32_t kPartOffset[6] = {48, 42, 30, 24, 12, 6};
    const uint32_t base = pool_word(0x08072AF8);
    for (uint32_t i = 0; i < 6; ++i) {
        store16(kEscapeDigitsOam + kPartOffset[i], (base + digit(i)) & 0xFFFF);
        cost(3);
    }
    ret(lr(), true);
}

namespace {

// The last eleven seconds by the seconds digit (cases 1-8 need the tens of seconds 0; case 0 takes
// 00:10 and 00:00): a constant sound or the sound of a literal word.
struct Sound {
    uint32_t value; // the sound, or the word's address when `word`
    bool word;
};
constexpr Sound kLastSeconds[9] = {{0x080727F8, true}, {0x0807282C, true}, {708, false},
                                   {0x08072870, true}, {0x08072894, true}, {0x080728B8, true},
                                   {704, false},       {0x080728FC, true}, {0x08072920, true}};
constexpr Sound kNone{0, false};
// x:59 by minutes ones 5..0 and kind 1..3.
constexpr Sound kMinuteMarks[6][3] = {
    {{0x080729D0, true}, kNone, {740, false}}, // 00:59
    {{724, false}, kNone, {0x080729B8, true}}, // 01:59
    {{0x08072994, true}, kNone, kNone},        // 02:59
    {{0x0807297C, true}, kNone, kNone},        // 03:59
    {{0x08072964, true}, kNone, kNone},        // 04:59
    {{720, false}, kNone, kNone},              // 05:59
};
// 00:09 to 00:49 by the tens of seconds 0..4 and kind 1..3.
constexpr Sound kTenSecondMarks[5][3] = {
    {{0x08072AC8, true}, {0x08072AC8, true}, {0x08072AC8, true}}, // 00:09
    {{0x08072A98, true}, {0x08072AA8, true}, {744, false}},       // 00:19
    {{728, false}, {0x08072A74, true}, {0x08072A84, true}},       // 00:29
    {{0x08072A30, true}, {716, false}, {0x08072A50, true}},       // 00:39
    {{0x080729FC, true}, {0x08072A0C, true}, {0x08072A1C, true}}, // 00:49
};

// The sound of case `s` for the digits and the kind; false when the case starts none.
bool case_sound(uint32_t s, uint32_t kind, uint32_t& sound) {
    const uint32_t seconds_tens = digit(3), minutes = digit(4), minutes_tens = digit(5);
    Sound chosen = kNone;
    cost(6);
    if (minutes_tens != 0) return false;
    if (s < 9) {
        if (minutes != 0) return false;
        if (s == 0 && seconds_tens == 1)
            chosen = {700, false};
        else if (seconds_tens == 0)
            chosen = kLastSeconds[s];
    } else if (seconds_tens == 5) {
        if (minutes <= 5 && kind >= 1 && kind <= 3) chosen = kMinuteMarks[minutes][kind - 1];
    } else if (minutes == 0 && seconds_tens <= 4) {
        // At 00:09 every kind, also one outside 1-3, takes the same word.
        if (seconds_tens == 0)
            chosen = kTenSecondMarks[0][0];
        else if (kind >= 1 && kind <= 3)
            chosen = kTenSecondMarks[seconds_tens][kind - 1];
    }
    if (chosen.value == 0) return false;
    sound = chosen.word ? pool_word(chosen.value) & 0xFFFF : chosen.value;
    return true;
}

// The case of seconds digit `s` with the kind in r4: its sound, if any, returning to the case's own
// resume point. False when the call unwound.
bool run_case(uint32_t s, std::span<const ResumeLabel> list) {
    uint32_t sound = 0;
    if (!case_sound(s, reg(4), sound)) return true;
    reg(0) = sound;
    cost(1);
    return call(kScSoundPlay, list[kSoundCase0 + 9 + s].address);
}

} // namespace

// Frame: the kind kept in r4 across the branch through the case table and the sound call.
void gf_EscapePlaySound() {
    const std::span<const ResumeLabel> list = kResumePlaySoundList;
    const uint32_t label = label_of(list, kEscapePlaySound);
    switch (label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kSoundAfterCheck:
        goto after_check;
    case kSoundAfterSound:
        goto done;
    default:
        if (label >= kSoundCase0 && label < kSoundCase0 + 10) {
            if (!run_case(label - kSoundCase0, list)) return;
            goto done;
        }
        break;
    }
    push(kR4 | kLr);
    if (!call(kScEventCheckOnEscape, list[0].address)) return;
after_check : {
    reg(4) = reg(0) & 0xFF;
    const uint32_t s = digit(2);
    cost(3);
    if (s > 9) goto done;
    // The branch goes through the cartridge's case table to the case's entry point. A table word
    // that names none of the case entries runs the case of the seconds digit here instead of
    // branching into code whose use of the registers is unknown.
    const uint32_t target = table_word(0x080727B0, s);
    for (uint32_t c = 0; c < 10; ++c) {
        if ((target & ~1u) == list[kSoundCase0 - 1 + c].address && (target & 1) != 0) {
            jump(target);
            return;
        }
    }
    if (!run_case(s, list)) return;
}
done:
    ret(pop(kR4 | kPc), true);
}

} // namespace tovaquarn::game
