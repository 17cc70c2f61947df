// gf_OrvinMain: the game's main routine, its once-per-frame loop and the case of each main game mode.
#include "game/common/guest_routine.h"
#include "game/system_core/resume_points.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

// Literal words of the loop.
constexpr uint32_t kFrameCounter8Word = 0x08000268;
constexpr uint32_t kFrameCounter16Word = 0x0800026C;
constexpr uint32_t kMainGameModeWord = 0x08000270;
constexpr uint32_t kModeTableWord = 0x08000274;
constexpr uint32_t kInterruptFlagsWord = 0x08000788;
constexpr uint32_t kWaitMaskWord = 0x0800078C;
constexpr uint32_t kClearedEveryFrameWord = 0x08000790;
constexpr uint32_t kRebootGameWord = 0x08000794;
constexpr uint32_t kSubModeZeroWord = 0x080006CC;  // gSubGameMode1, written by the shared continuation
constexpr uint32_t kPauseExitTableWord = 0x080004F8;

// Writes through the variable whose address is the literal word `word`.
void put8(uint32_t word, uint32_t value) { store8(pool_word(word), value); }
void put16(uint32_t word, uint32_t value) { store16(pool_word(word), value); }
int32_t signed8(uint32_t value) { return static_cast<int8_t>(value); }

// A plain branch (MOV pc) to a table target that is not one of the routine's own pieces.
void leave_to(uint32_t target) {
    reg(15) = target & ~1u;
    cost(3);
    runtime_dispatch(target & ~1u);
}

}  // namespace

void gf_OrvinMain() {
    uint32_t v = 0;
    switch (resume_case(kOrvinMainResumeList, routine_entry(kOrvinMain, true))) {
        case 0: break;
        case kResumeMod: return;
        case kAtAfterInitialize: goto after_initialize;
        case kAtLoopTop: goto loop_top;
        case kAtAfterInput: goto after_input;
        case kAtAfterCheck: goto after_check;
        case kAtTail: goto tail;
        case kAtAfterHalt: goto after_halt;
        case kAtPerFrameByte: goto per_frame_byte;
        case kAtAfterAudio: goto after_audio;
        case kAtModeTitle: goto mode_title;
        case kAtModeGameplay: goto mode_gameplay;
        case kAtModeSoftReset: goto mode_soft_reset;
        case kAtModePause: goto mode_pause;
        case kAtModeCutscene: goto mode_cutscene;
        case kAtModeStill: goto mode_still;
        case kAtModeEraseSave: goto mode_erase_save;
        case kAtModeFileSelect: goto mode_file_select;
        case kAtModeGameOver: goto mode_game_over;
        case kAtModeEnding: goto mode_ending;
        case kAtModeGameOverCutscene: goto mode_game_over_cutscene;
        case kAtModeCredits: goto mode_credits;
        case kAtModeDemo: goto mode_demo;
        case kAtModeReplay: goto mode_replay;
        case kAtSetMode: goto set_mode;
        case kAtSubModeZero: goto sub_mode_zero;
        case kAtPauseDefault: goto pause_default;
        case kAtPauseExit1: goto pause_exit_1;
        case kAtPauseExit4: goto pause_exit_4;
        case kAtPauseExit5: goto pause_exit_5;
        case kAtAfterTitleStub0: goto after_title_stub_0;
        case kAtAfterIntro: goto after_intro;
        case kAtAfterTitleAlt: goto after_title_alt;
        case kAtAfterTitleStub1: goto after_title_stub_1;
        case kAtAfterTitle: goto after_title;
        case kAtAfterTitleDemoInit: goto after_title_demo_init;
        case kAtAfterFileSelect: goto after_file_select;
        case kAtAfterNewFileIntro: goto after_new_file_intro;
        case kAtAfterInGame: goto after_in_game;
        case kAtAfterPause: goto after_pause;
        case kAtAfterCutscene: goto after_cutscene;
        case kAtAfterStill: goto after_still;
        case kAtAfterEraseSave: goto after_erase_save;
        case kAtAfterGameOver: goto after_game_over;
        case kAtAfterContinue: goto after_continue;
        case kAtAfterEnding: goto after_ending;
        case kAtAfterGameOverCutscene: goto after_game_over_cutscene;
        case kAtAfterCredits: goto after_credits;
        case kAtAfterDemo: goto after_demo;
        case kAtAfterDemoInit: goto after_demo_init;
        case kAtAfterReplay: goto after_replay;
        default: resume_unknown(kOrvinMain); break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    if (!call(kInitializeGame, 0x08000236)) return;
after_initialize:
    cost(1);
    goto per_frame_byte;  // the first pass samples nothing, runs no case and does not wait

loop_top:
    if (!call(kUpdateInput, 0x0800023C)) return;
after_input:
    if (!call(kSoftresetCheck, 0x08000240)) return;
after_check: {
    uint32_t counter = pool_word(kFrameCounter8Word);
    store8(counter, load8(counter) + 1);
    counter = pool_word(kFrameCounter16Word);
    store16(counter, load16(counter) + 1);
    cost(4);
    const uint32_t mode = static_cast<uint32_t>(static_cast<int16_t>(load16(pool_word(kMainGameModeWord))));
    cost(2);
    if (mode > 14) goto tail;  // unsigned: also every negative value
    v = table_word(pool_word(kModeTableWord), mode);
    cost(2);
}
    switch (v & ~1u) {
        case 0x080002B4: goto mode_title;
        case 0x08000448: goto mode_gameplay;
        case 0x08000548: goto mode_soft_reset;
        case 0x080004D0: goto mode_pause;
        case 0x0800054E: goto mode_cutscene;
        case 0x080005D0: goto mode_still;
        case 0x080005E4: goto mode_erase_save;
        case 0x080003AC: goto mode_file_select;
        case 0x08000624: goto mode_game_over;
        case 0x0800069C: goto mode_ending;
        case 0x080006B0: goto mode_game_over_cutscene;
        case 0x080006D0: goto mode_credits;
        case 0x080006E4: goto mode_demo;
        case 0x08000730: goto mode_replay;
        case kMainTail: goto tail;
        default: return leave_to(v);  // the cartridge's own target (mode 14's word among them)
    }

// ---- Mode 0: title and intro, by the title sub-state byte (r5), read signed into r4 ----
mode_title:
    reg(5) = pool_word(0x080002D0);
    reg(4) = static_cast<uint32_t>(signed8(load8(reg(5))));
    cost(3);
    switch (static_cast<int32_t>(reg(4))) {
        case 0:
            reg(0) = 0;
            if (!call(kTitleModeStub, 0x080002C4)) return;
            goto after_title_stub_0;
        case 1:
            if (!call(kIntroHandler, 0x080002E0)) return;
            goto after_intro;
        case 2:
            reg(4) = pool_word(0x08000314);
            if (!call(kTitleScreenAltHandler, 0x08000302)) return;
            goto after_title_alt;
        case 3:
            reg(0) = 1;
            if (!call(kTitleModeStub, 0x08000322)) return;
            goto after_title_stub_1;
        case 4:
            reg(4) = pool_word(0x08000364);
            if (!call(kTitleScreenHandler, 0x08000344)) return;
            goto after_title;
        default: goto tail;
    }
after_title_stub_0:
    cost(1);
    if (reg(0) == 0) goto tail;
    put16(0x080002D4, reg(4));  // r4 still holds the sub-state, 0
    store8(reg(5), 1);
    goto tail;
after_intro:
    cost(1);
    if (reg(0) == 0) goto tail;
    put16(0x080002F4, 0);
    store8(reg(5), 4);
    goto tail;
after_title_stub_1:
    cost(1);
    if (reg(0) == 0) goto tail;
    put16(0x08000334, 0);
    store8(reg(5), 1);
    goto tail;
after_title_alt:
after_title:
    v = reg(0) & 0xFFu;
    store8(reg(4), v);
    cost(2);
    if (v == 1) {
        put16(0x08000368, 7);
        store8(reg(4), 0);
        put16(0x0800036C, 0);
        store8(reg(5), 0);
    } else if (v == 2) {
        store8(reg(4), 0);
        put16(0x08000384, 0);
        store8(reg(5), 3);
    } else if (v == 100) {
        if (!call(kDemoInit, 0x08000392)) return;
        goto after_title_demo_init;
    }
    goto tail;
after_title_demo_init:
    put16(0x080003A4, 0);
    put16(0x080003A8, 12);
    store8(reg(4), 0);
    goto tail;

// ---- Mode 7: file select and new-file cutscene, by the file-select sub-state byte (r6) ----
mode_file_select:
    reg(6) = pool_word(0x080003CC);
    reg(4) = static_cast<uint32_t>(signed8(load8(reg(6))));
    cost(3);
    if (reg(4) == 0) {
        reg(5) = pool_word(0x080003D0);
        if (!call(kFileSelectHandler, 0x080003BC)) return;
        goto after_file_select;
    }
    if (reg(4) == 1) {
        if (!call(kNewFileIntroHandler, 0x08000422)) return;
        goto after_new_file_intro;
    }
    goto tail;
after_file_select:
    v = reg(0) & 0xFFu;
    store8(reg(5), v);
    cost(2);
    if (v == 1) {
        store8(reg(5), 0);
        put16(0x080003D4, 0);
        store8(reg(6), 1);
    } else if (v == 2) {
        put16(0x080003F0, 1);
        store8(reg(5), 0);
        put16(0x080003F4, 0);
        store8(reg(6), 0);
    } else if (v == 3) {
        put16(0x08000410, 0);
        store8(reg(5), 0);
        put16(0x08000414, 0);
        store8(reg(6), 1);
    }
    goto tail;
after_new_file_intro:
    cost(1);
    if (reg(0) == 0) goto tail;
    put16(0x0800043C, 3);
    put8(0x08000440, 1);
    put16(0x08000444, 0);
    store8(reg(6), 0);
    goto tail;

// ---- Mode 1: gameplay ----
mode_gameplay:
    if (!call(kInGameHandler, 0x0800044C)) return;
after_in_game:
    cost(1);
    if (reg(0) == 0) goto tail;
    v = load8(pool_word(0x0800046C));  // pause request
    cost(1);
    if (v != 0) {
        if (v == 6)
            put16(0x08000470, 5);
        else
            put16(0x0800047C, 3);
        goto tail;
    }
    v = load8(pool_word(0x0800049C));  // cutscene request
    cost(2);
    if (v == 0) {
        put16(0x080004C8, 0);
        put16(0x080004CC, 0);
        goto tail;
    }
    reg(0) = (v & 0x80u) == 0 ? 4u : v == 0x81 ? 10u : 9u;
    reg(1) = pool_word((v & 0x80u) == 0 ? 0x080004B8 : v == 0x81 ? 0x080004A0 : 0x080004AC);
    goto set_mode;

// ---- Mode 2: soft reset; the cleared RAM decides the next mode ----
mode_soft_reset:
    if (!call(kSoftReset, 0x0800054C)) return;
    goto tail;

// ---- Mode 3: pause screen, left through the pause-exit table ----
mode_pause:
    if (!call(kPauseScreenHandler, 0x080004D4)) return;
after_pause:
    cost(1);
    if (reg(0) == 0) goto tail;
    reg(2) = pool_word(0x080004F4);
    v = (load8(reg(2)) - 1u) & 0xFFu;
    cost(3);
    if (v > 5) goto pause_default;
    v = table_word(pool_word(kPauseExitTableWord), v);
    cost(2);
    switch (v & ~1u) {
        case 0x08000524: goto pause_exit_1;
        case 0x08000514: goto pause_exit_4;
        case 0x0800051A: goto pause_exit_5;
        case 0x0800053C: goto pause_default;
        case 0x080006BC: goto set_mode;
        case 0x080006BE: goto sub_mode_zero;
        case kMainTail: goto tail;
        default: return leave_to(v);  // entries without a body among the routine's pieces
    }
pause_exit_1:
    put16(0x08000534, 1);
    store8(reg(2), 0);
    put8(0x08000538, 0);
    goto sub_mode_zero;
pause_exit_4:
    store8(reg(2), 0);
    goto pause_default;
pause_exit_5:
    reg(0) = 4;
    reg(1) = pool_word(0x08000520);
    goto set_mode;
pause_default:
    reg(1) = pool_word(0x08000544);
    reg(0) = 1;
    goto set_mode;

// ---- Mode 4: in-game cutscene ----
mode_cutscene:
    if (!call(kInGameCutsceneHandler, 0x08000552)) return;
after_cutscene:
    cost(1);
    if (reg(0) == 0) goto tail;
    reg(3) = pool_word(0x0800056C);
    reg(2) = static_cast<uint32_t>(signed8(load8(reg(3))));
    cost(2);
    if (reg(2) != 0) {
        put16(0x08000570, 14);
        store8(reg(3), 0);
        goto tail;
    }
    v = load8(pool_word(0x08000588));  // played cutscene
    cost(2);
    if (v == 9) {
        put8(0x0800058C, 4);
        put16(0x08000590, 3);
    } else if (v == 11 || v == 12) {
        put16(0x080005AC, 8);
        put8(0x080005B0, reg(2));
    } else {
        put16(0x080005C8, 1);
    }
    put16(0x080005CC, 0);
    store8(reg(3), 0);
    goto tail;

// ---- Mode 5: still screen ----
mode_still:
    if (!call(kMode5Handler, 0x080005D4)) return;
after_still:
    cost(1);
    if (reg(0) == 0) goto tail;
    reg(0) = 1;
    reg(1) = pool_word(0x080005E0);
    goto set_mode;

// ---- Mode 6: erase-save screen; no mode number is written ----
mode_erase_save:
    if (!call(kEraseSaveScreenHandler, 0x080005E8)) return;
after_erase_save:
    cost(1);
    if (reg(0) == 0) goto tail;
    reg(3) = pool_word(0x08000604);
    cost(1);
    if (signed8(load8(reg(3))) == 1)
        put8(0x08000608, 2);
    else
        put16(0x0800061C, 0);
    put16(0x08000620, 0);
    store8(reg(3), 0);
    goto tail;

// ---- Mode 8: game-over menu; the choice stays in r4 ----
mode_game_over:
    reg(4) = pool_word(0x08000648);
    if (!call(kGameOverHandler, 0x0800062A)) return;
after_game_over:
    store8(reg(4), reg(0) & 0xFFu);
    reg(4) = reg(0) & 0xFFu;
    cost(2);
    if (reg(4) == 1) {
        if (!call(kContinueFromSave, 0x08000638)) return;
        goto after_continue;
    }
    if (reg(4) == 2) put16(0x08000694, 2);
    put8(0x08000698, 0);
    goto tail;
after_continue:
    cost(1);
    if (reg(0) != 0) {
        put16(0x0800064C, 1);
        put8(0x08000650, 0);
    } else {
        put16(0x08000670, 3);
        put8(0x08000674, 1);
    }
    put8(0x08000678, 0);
    put8(0x0800067C, 0);
    put16(0x08000680, 0);
    put8(0x08000698, 0);
    goto tail;

// ---- Modes 9, 10, 11: ending, game-over cutscene, credits ----
mode_ending:
    if (!call(kEndingCutsceneHandler, 0x080006A0)) return;
after_ending:
    cost(1);
    if (reg(0) == 0) goto tail;
    reg(0) = 11;
    reg(1) = pool_word(0x080006AC);
    goto set_mode;
mode_game_over_cutscene:
    if (!call(kGameOverCutsceneHandler, 0x080006B4)) return;
after_game_over_cutscene:
    cost(1);
    if (reg(0) == 0) goto tail;
    reg(0) = 8;
    reg(1) = pool_word(0x080006C8);
    goto set_mode;
mode_credits:
    if (!call(kCreditsHandler, 0x080006D4)) return;
after_credits:
    cost(1);
    if (reg(0) == 0) goto tail;
    put16(0x080006E0, 2);
    goto tail;

// ---- Mode 12: demo ----
mode_demo:
    if (!call(kInGameHandler, 0x080006E8)) return;
after_demo:
    cost(1);
    if (reg(0) == 0) goto tail;
    put8(0x0800070C, 0);
    put8(0x08000710, 0);
    put16(0x08000714, 0);
    v = load8(pool_word(0x08000718));
    cost(2);
    if (v == 0) {
        put16(0x0800071C, v);
        goto tail;
    }
    if (!call(kDemoInit, 0x08000724)) return;
after_demo_init:
    put16(0x0800072C, 12);
    goto tail;

// ---- Mode 13: cutscene replay ----
mode_replay:
    if (!call(kCutscenePlayerHandler, 0x08000734)) return;
after_replay:
    cost(1);
    if (reg(0) == 0) goto tail;
    reg(2) = pool_word(0x08000780);
    cost(1);
    if (signed8(load8(reg(2))) != 0) put16(0x08000784, 14);
    store8(reg(2), 0);
    goto tail;

// ---- Shared continuations: the new main mode (r0 to the address in r1), then sub-mode 0 ----
set_mode:
    store16(reg(1), reg(0));
sub_mode_zero:
    put16(kSubModeZeroWord, 0);
    cost(1);

// ---- Common tail: wait for a vertical blank that comes after the mask write ----
tail:
    reg(2) = pool_word(kInterruptFlagsWord);
    store16(reg(2), load16(reg(2)) & pool_word(kWaitMaskWord));
    reg(3) = 1;
    cost(3);
wait_loop:
    if (!swi(0x02, kMainWaitHaltReturn)) return;  // the halt unwinds; the guest resumes below
    goto wait_test;
after_halt:
    // Resumed after the halt: the frame boundary may be taken here, where the loop can go on.
    if (!safe_point(kMainWaitHaltReturn)) return;
wait_test:
    v = load16(reg(2)) & reg(3);
    cost(2);
    if (v == 0) goto wait_loop;
per_frame_byte:
    put8(kClearedEveryFrameWord, 0);
    if (!call(kUpdateAudio, 0x08000770)) return;
after_audio:
    v = load8(pool_word(kRebootGameWord));
    cost(2);
    if (v == 0) goto loop_top;
    pop(kR4 | kR5 | kR6);
    reg(0) = pop(kPc);
    ret(reg(0), true);  // POP {r0}; BX r0: to the restart branch in ARM state
}

}  // namespace tovaquarn::game
