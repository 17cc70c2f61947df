// The start-up intro: set-up (clear, sound bias, interrupt enables, the mode-switch branch, the boot
// graphics, background 3, the sound driver and its two players), 211 animation frames with the flying
// objects, two display stages and the start-up song, the header check, the wait stage for the link
// receiver, a 51-frame fade-out and the hand-over to the soft reset.
//
// The routine runs as a chain of segments, each ending in a call that may yield (a halt, or code
// that runs in the interpreter); the return address of such a call is a resume point, and every
// value that a later segment needs is in r7 or in the routine's 72-byte stack frame.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"
#include "firmware/intro_objects.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kIntro = 0x1928;

// Callees.
constexpr uint32_t kClear = 0x09C2;
constexpr uint32_t kSoundBias = 0x0800;
constexpr uint32_t kModeSwitch = 0x0284;
constexpr uint32_t kBootGraphics = 0x0874;
constexpr uint32_t kPresetRecords = 0x0726;
constexpr uint32_t kLinkRestart = 0x2D68;
constexpr uint32_t kDriverInit = 0x1664;
constexpr uint32_t kDriverMode = 0x179C;
constexpr uint32_t kPlayerOpen = 0x13C4;
constexpr uint32_t kPlayerStart = 0x1434;
constexpr uint32_t kDriverMain = 0x1DC4;
constexpr uint32_t kLinkPoll = 0x2B34;
constexpr uint32_t kWaitForVBlank = 0x3728;
constexpr uint32_t kDivideReversed = 0x3720;
constexpr uint32_t kBlendPalette = 0x07BC;
constexpr uint32_t kHeaderCheck = 0x06E8;
constexpr uint32_t kVSyncOff = 0x1878;

// Resume points: the return addresses of the intro's calls (chosen: the layout is not pinned).
constexpr uint32_t kAfterClear = 0x1938;
constexpr uint32_t kAfterSoundBias = 0x1942;
constexpr uint32_t kAfterModeSwitch = 0x1964;
constexpr uint32_t kAfterBootGraphics = 0x1968;
constexpr uint32_t kAfterPreset = 0x1990;
constexpr uint32_t kAfterStageDivide = 0x1B90;
constexpr uint32_t kAfterGlow = 0x1C3E;
constexpr uint32_t kAfterHeaderCheck = 0x1C72;
constexpr uint32_t kAfterWaitBlend = 0x1CD8;
constexpr uint32_t kAfterExitClear = 0x1D20;
constexpr uint32_t kAfterLinkRestart = 0x1994;
constexpr uint32_t kAfterDriverInit = 0x199A;
constexpr uint32_t kAfterDriverMode = 0x19A0;
constexpr uint32_t kAfterOpen1 = 0x19AA;
constexpr uint32_t kAfterOpen2 = 0x19B4;
constexpr uint32_t kAfterFrameMain = 0x1BC4;
constexpr uint32_t kAfterStart16 = 0x1BD0;
constexpr uint32_t kAfterStart162 = 0x1BDC;
constexpr uint32_t kAfterRequestStart = 0x1C0A;
constexpr uint32_t kAfterFramePoll = 0x1C46;
constexpr uint32_t kAfterFrameWait = 0x1C50;
constexpr uint32_t kAfterWaitPoll = 0x1C80;
constexpr uint32_t kAfterWaitMain = 0x1C8C;
constexpr uint32_t kAfterWaitWait = 0x1C90;
constexpr uint32_t kAfterWaitSong = 0x1CB4;
constexpr uint32_t kAfterFadeMain = 0x1CF0;
constexpr uint32_t kAfterFadeWait = 0x1CF4;
constexpr uint32_t kAfterVSyncOff = 0x1D10;
// Segment heads that are not return addresses.
constexpr uint32_t kFrameTop = 0x19B8;
constexpr uint32_t kAfterStarts = 0x1BE0;
constexpr uint32_t kFramePoll = 0x1C40;
constexpr uint32_t kFrameEnd = 0x1C52;
constexpr uint32_t kWaitTop = 0x1C78;
constexpr uint32_t kWaitChoice = 0x1C92;
constexpr uint32_t kFade = 0x1CDC;
constexpr uint32_t kFadeTop = 0x1CE8;
constexpr uint32_t kExit = 0x1D12;

// The stack frame (bytes above sp).
constexpr uint32_t kGlow = kIntroGlowWeight;
constexpr uint32_t kRefY = 4;
constexpr uint32_t kRefX = 8;
constexpr uint32_t kCoefB = 12;
constexpr uint32_t kCoefA = 16;
constexpr uint32_t kFadeLevel = 20;
constexpr uint32_t kSecondSound = kIntroSecondSound;
constexpr uint32_t kFrameBytes = 52;

constexpr uint32_t kDispcnt = kIoBase;

uint32_t local(uint32_t offset) {
    return load32(sp() + offset);
}
void set_local(uint32_t offset, uint32_t value) {
    store32(sp() + offset, value);
}
int32_t frame_number() {
    return static_cast<int32_t>(reg(7));
}

uint32_t display_values(uint32_t pc) {
    return fw_word(pc, 0x1D38);
}
uint32_t status_bytes(uint32_t pc) {
    return fw_word(pc, 0x1D98);
}

// The coefficient halfword (B x 256) | A at J + 18.
void store_coefficients() {
    const uint32_t value = (local(kCoefB) << 8) | local(kCoefA);
    store16(display_values(0x1B98) + 18, value & 0xFFFF);
    cost(6);
}

void step_coefficients() {
    at(0x1B92);
    set_local(kCoefA, local(kCoefA) + 1);
    set_local(kCoefB, local(kCoefB) - 1);
    cost(4);
    store_coefficients();
}

bool start_song(uint32_t player_word, uint32_t song_word, uint32_t back) {
    reg(0) = fw_word(back - 8, player_word);
    reg(1) = fw_word(back - 6, song_word);
    cost(2);
    return call(kPlayerStart, back);
}

bool set_up() {
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= kFrameBytes;
    at(0x192E);
    set_local(kFadeLevel, 0);
    set_local(kCoefB, 16);
    set_local(kCoefA, 0);
    set_local(kGlow, 0);
    set_local(kSecondSound, 0);
    reg(7) = static_cast<uint32_t>(-1);
    reg(0) = 0xFF;
    cost(8);
    return call(kClear, kAfterClear);
}

bool bias_up() {
    reg(0) = 1;
    store8(fw_word(0x193A, 0x1D2C), reg(0));
    cost(2);
    return call(kSoundBias, kAfterSoundBias);
}

// Items 4-5: the interrupt enables and the branch to the mode-switch screen.
bool interrupts_and_mode() {
    const uint32_t interrupt_base = fw_word(0x1944, 0x1D30);
    at(0x1946);
    store16(interrupt_base, 1);
    store16(kIoBase + 4, 8);
    const uint32_t mode = load16(interrupt_base + 4);
    cost(8);
    return (mode & 0x8000) == 0 || call(kModeSwitch, kAfterModeSwitch);
}

// Items 7-8: background 3 and the first display value.
void background_set_up() {
    at(0x196A);
    store16(kIoBase + 0x0E, 0x7780);
    set_local(kRefX, 84);
    set_local(kRefY, 118);
    store32(kIoBase + 0x38, 84u << 8);
    store32(kIoBase + 0x3C, 118u << 8);
    store32(display_values(0x1984) + 16, fw_word(0x1986, 0x1D34));
    cost(14);
}

// Item 2 of the animation frame: the display stages, from `resume` (0, the entry copy of the second
// stage or the division).
bool stage_changes(uint32_t resume) {
    if (resume == 0) {
        const int32_t frame = frame_number();
        cost(3);
        if (frame == 108 || frame == 180) {
            at(0x1B14);
            set_local(kRefX, local(kRefX) - 56);
            set_local(kRefY, local(kRefY) - 128);
            set_local(kCoefA, 6);
            set_local(kCoefB, 10);
            store32(display_values(0x1B24) + 16, fw_word(0x1B26, 0x1D70));
            cost(10);
            return true;
        }
        if (frame <= 107) {
            at(0x1B2C);
            store16(kDispcnt, fw_word(0x1B2A, 0x1D7C) & 0xFFFF);
            cost(3);
            return true;
        }
        at(0x1B40);
        set_local(kRefX, local(kRefX) - 3);
        cost(3);
    }
    if (resume != kAfterStageDivide) {
        if (!intro_second_stage_effects(resume)) return false;
        reg(0) = 6;
        reg(1) = reg(7);
        cost(2);
        if (!call(kDivideReversed, kAfterStageDivide)) return false;
    }
    if (reg(1) == 0) step_coefficients();
    at(0x1BA4);
    store16(display_values(0x1BA2) + 10, fw_word(0x1BA4, 0x1D74) & 0xFFFF);
    store16(kDispcnt, fw_word(0x1BA8, 0x1D78) & 0xFFFF);
    cost(6);
    return true;
}

bool is_object_resume(uint32_t address) {
    for (uint32_t resume : kIntroObjectResumes)
        if (resume == address) return true;
    return false;
}

// Items 1-4 of the animation frame, up to the sound driver's frame, from `resume` (0 at the frame's
// start, or a resume point of the object steps or the display stages).
bool frame_head(uint32_t resume) {
    if (resume == 0) {
        reg(4) = 6;
        cost(1);
    }
    if (resume == 0 || is_object_resume(resume)) {
        if (!intro_object_steps(resume)) return false;
        resume = 0;
    }
    if (!stage_changes(resume)) return false;
    at(0x1BB0);
    store32(kIoBase + 0x38, local(kRefX) << 8);
    store32(kIoBase + 0x3C, local(kRefY) << 8);
    cost(8);
    if (frame_number() >= 16) return call(kDriverMain, kAfterFrameMain);
    return true;
}

// Item 6: the request song, at most once, while 65 <= F <= 143.
bool request_test() {
    const int32_t frame = frame_number();
    cost(4);
    if (frame < 65 || frame > 143) return true;
    at(0x1BE8);
    if (local(kSecondSound) != 0) return true;
    cost(3);
    if (load32(fw_word(0x1BEC, 0x1D88) + 36) == 0xFFFFFFFFu) return true;
    cost(3);
    if (load8(fw_word(0x1BF4, 0x1D8C)) != 0xF3) return true;
    cost(2);
    return start_song(0x1D50, 0x1D90, kAfterRequestStart) && (set_local(kSecondSound, 1), true);
}

// Item 7: the glow of palette slots 31-33 once the request song has started.
bool glow() {
    at(0x1C10);
    cost(4);
    if (frame_number() <= 56 || local(kSecondSound) != 1) return true;
    if (static_cast<int32_t>(local(kGlow)) < 32) set_local(kGlow, local(kGlow) + 2);
    reg(0) = 6;
    reg(1) = local(kGlow);
    reg(2) = 31;
    cost(6);
    return call(kBlendPalette, kAfterGlow);
}

// Items 10-11: the coefficient steps of frames 0-15 and the next frame.
uint32_t frame_end() {
    cost(2);
    if (frame_number() < 16) step_coefficients();
    reg(7) += 1;
    cost(3);
    return frame_number() > 210 ? 0x1C60u : kFrameTop;
}

// The header check and the choice of the next stage.
bool call_header_check() {
    reg(0) = fw_word(0x1C6A, 0x1D94);
    cost(1);
    return call(kHeaderCheck, kAfterHeaderCheck);
}

uint32_t choose_after_check() {
    reg(7) = reg(0);
    reg(6) = 0;
    const uint32_t status = status_bytes(0x1C74);
    at(0x1C76);
    cost(4);
    if (reg(7) == 0 && local(kSecondSound) == 0) return kFade;
    store8(status + 11, 1);
    store8(status + 7, 0);
    cost(4);
    return kWaitTop;
}

// Items 3-6 of a wait pass, after the driver's frame and the vertical-blank wait.
uint32_t wait_choice() {
    cost(2);
    if (reg(7) != 0) return kWaitTop;
    const uint32_t status = status_bytes(0x1C94);
    at(0x1C96);
    cost(3);
    if (load8(status + 7) != 0) return kWaitTop;
    cost(3);
    if (load8(status + 11) != 0) {
        at(0x1CA0);
        const uint32_t keys = load8(fw_word(0x1CA0, 0x1D8C));
        cost(4);
        if ((keys & 0xF3) == 0xF3) return kWaitTop;
        if (!start_song(0x1D50, 0x1D9C, kAfterWaitSong)) return 0;
        return kAfterWaitSong;
    }
    at(0x1CBC);
    const int32_t weight = static_cast<int32_t>(local(kGlow));
    cost(3);
    if (weight <= 0) return kFade;
    set_local(kGlow, static_cast<uint32_t>(weight - 1));
    reg(0) = 6;
    reg(1) = static_cast<uint32_t>(weight - 1);
    reg(2) = 31;
    cost(5);
    if (!call(kBlendPalette, kAfterWaitBlend)) return 0;
    return kWaitTop;
}

void fade_set_up() {
    const uint32_t values = display_values(0x1CDC);
    at(0x1CDE);
    store32(values + 16, fw_word(0x1CDE, 0x1DA0));
    store32(values + 20, 0);
    cost(5);
    intro_clear_object_modes();
    reg(7) = 0;
    cost(1);
}

// Item 3 of a fade frame after the wait; the next segment.
uint32_t fade_step() {
    cost(3);
    at(0x1CF6);
    if ((reg(7) & 1) == 0 && local(kFadeLevel) != 16) {
        set_local(kFadeLevel, local(kFadeLevel) + 1);
        store32(display_values(0x1CFE) + 20, local(kFadeLevel));
        cost(6);
    }
    reg(7) += 1;
    cost(2);
    return static_cast<int32_t>(reg(7)) <= 50 ? kFadeTop : 0x1D08u;
}

void release_and_return() {
    sp() += kFrameBytes;
    pop(kR4 | kR5 | kR6 | kR7);
    reg(3) = pop(kPc);
    cost(2);
    ret(reg(3), true);
}

// The exit: the final clear, chosen by byte R + 10, then the frame is released.
void exit_intro() {
    at(0x1D14);
    const uint32_t result = load8(status_bytes(0x1D12) + 10);
    reg(0) = result != 0 ? 0xDE : 0xFF;
    cost(4);
    if (!call(kClear, kAfterExitClear)) return;
    release_and_return();
}

// Runs the routine from segment head or resume point `segment` until it yields or returns.
void run_from(uint32_t segment) {
    for (;;) {
        switch (segment) {
        case kIntro:
            if (!set_up()) return;
            [[fallthrough]];
        case kAfterClear:
            if (!bias_up()) return;
            [[fallthrough]];
        case kAfterSoundBias:
            if (!interrupts_and_mode()) return;
            [[fallthrough]];
        case kAfterModeSwitch:
            if (!call(kBootGraphics, kAfterBootGraphics)) return;
            [[fallthrough]];
        case kAfterBootGraphics:
            background_set_up();
            if (!call(kPresetRecords, kAfterPreset)) return;
            [[fallthrough]];
        case kAfterPreset:
            if (!call(kLinkRestart, kAfterLinkRestart)) return;
            [[fallthrough]];
        case kAfterLinkRestart:
            reg(0) = fw_word(0x1996, 0x1D3C);
            cost(1);
            if (!call(kDriverInit, kAfterDriverInit)) return;
            [[fallthrough]];
        case kAfterDriverInit:
            reg(0) = fw_word(0x199C, 0x1D40);
            cost(1);
            if (!call(kDriverMode, kAfterDriverMode)) return;
            [[fallthrough]];
        case kAfterDriverMode:
            reg(0) = fw_word(0x19A2, 0x1D48);
            reg(1) = fw_word(0x19A4, 0x1D44);
            reg(2) = 6;
            cost(3);
            if (!call(kPlayerOpen, kAfterOpen1)) return;
            [[fallthrough]];
        case kAfterOpen1:
            reg(0) = fw_word(0x19AC, 0x1D50);
            reg(1) = fw_word(0x19AE, 0x1D4C);
            reg(2) = 6;
            cost(3);
            if (!call(kPlayerOpen, kAfterOpen2)) return;
            [[fallthrough]];
        case kAfterOpen2:
            reg(7) = 0;
            cost(1);
            [[fallthrough]];
        case kFrameTop:
            if (!frame_head(0)) return;
            segment = kAfterFrameMain;
            continue;
        case kAfterFrameMain:
            if (frame_number() == 16) {
                if (!start_song(0x1D48, 0x1D80, kAfterStart16)) return;
            } else if (frame_number() == 162) {
                if (!start_song(0x1D48, 0x1D84, kAfterStart162)) return;
            }
            [[fallthrough]];
        case kAfterStart16:
        case kAfterStart162:
        case kAfterStarts:
            if (!request_test()) return;
            segment = kFramePoll;
            continue;
        case kAfterRequestStart:
            at(kAfterRequestStart);
            set_local(kSecondSound, 1);
            cost(2);
            [[fallthrough]];
        case kFramePoll:
            if (!glow()) return;
            [[fallthrough]];
        case kAfterGlow:
            if (!call(kLinkPoll, kAfterFramePoll)) return;
            [[fallthrough]];
        case kAfterFramePoll:
            at(0x1C48);
            store16(fw_word(0x1C46, 0x1D30) + 8, 1);
            cost(3);
            if (!call(kWaitForVBlank, kAfterFrameWait)) return;
            [[fallthrough]];
        case kAfterFrameWait:
        case kFrameEnd:
            if ((segment = frame_end()) == kFrameTop) continue;
            if (!call_header_check()) return;
            [[fallthrough]];
        case kAfterHeaderCheck:
            segment = choose_after_check();
            continue;
        case kWaitTop:
            if (!call(kLinkPoll, kAfterWaitPoll)) return;
            [[fallthrough]];
        case kAfterWaitPoll:
            reg(0) &= 0xFF;
            at(0x1C82);
            store8(status_bytes(0x1C80) + 10, reg(0));
            cost(4);
            if (reg(0) != 0) {
                segment = kFade;
                continue;
            }
            if (!call(kDriverMain, kAfterWaitMain)) return;
            [[fallthrough]];
        case kAfterWaitMain:
            if (!call(kWaitForVBlank, kAfterWaitWait)) return;
            [[fallthrough]];
        case kAfterWaitWait:
        case kWaitChoice:
            if ((segment = wait_choice()) == 0) return;
            continue;
        case kAfterWaitBlend:
            segment = kWaitTop;
            continue;
        case kAfterWaitSong:
            store8(status_bytes(0x1CB6) + 11, 0);
            cost(3);
            segment = kWaitTop;
            continue;
        case kFade:
            fade_set_up();
            [[fallthrough]];
        case kFadeTop:
            if (!call(kDriverMain, kAfterFadeMain)) return;
            [[fallthrough]];
        case kAfterFadeMain:
            if (!call(kWaitForVBlank, kAfterFadeWait)) return;
            [[fallthrough]];
        case kAfterFadeWait:
            if ((segment = fade_step()) == kFadeTop) continue;
            if (!call(kVSyncOff, kAfterVSyncOff)) return;
            [[fallthrough]];
        case kAfterVSyncOff:
        case kExit:
            return exit_intro();
        case kAfterExitClear:
            return release_and_return();
        default:
            // A resume point inside the frame's object steps or display stages.
            if (is_object_resume(segment) || segment == kIntroEntryCopyResume ||
                segment == kAfterStageDivide) {
                if (!frame_head(segment)) return;
                segment = kAfterFrameMain;
                continue;
            }
            segment = kIntro;
            continue;
        }
    }
}

} // namespace

void FirmwareStartupIntro() {
    const uint32_t segment = routine_entry(kIntro, true);
    if (segment == kModPerformed) return;
    run_from(segment == 0 ? kIntro : segment);
}

namespace {
constexpr uint32_t kIntroResumes[] = {
    kAfterLinkRestart, kAfterDriverInit, kAfterDriverMode, kAfterOpen1,        kAfterOpen2,
    kAfterFrameMain,   kAfterStart16,    kAfterStart162,   kAfterRequestStart, kAfterFramePoll,
    kAfterFrameWait,   kAfterWaitPoll,   kAfterWaitMain,   kAfterWaitWait,     kAfterWaitSong,
    kAfterFadeMain,    kAfterFadeWait,   kAfterVSyncOff,
};
constexpr GuestRoutine kStartupIntroRoutines[] = {
    GuestRoutine{kIntro, 1, FirmwareStartupIntro, "FirmwareStartupIntro", kIntroResumes},
};
} // namespace

std::span<const GuestRoutine> startup_intro_routines() {
    return kStartupIntroRoutines;
}

} // namespace tovaquarn::firmware
