// The fade-out process: once a frame of the transition sub-mode it counts the fade's timer, runs
// the process of the fade type and, on the frame the process ends, stops the music players, draws
// the HUD and particles once and resets the free sprite entries; and the type-1 fade-out.
#include "game/screen_fades/fade_common.h"
#include "game/screen_fades/resume_points.h"

namespace tovaquarn::game {

using namespace screen_fades;

namespace {

constexpr uint32_t kRecordWord = 0x0806E4E4;
constexpr uint32_t kTableWord = 0x0806E4E8;

// The case bodies of the type switch and the process each one calls.
struct CaseBody {
    uint32_t address;
    uint32_t type;
};
constexpr CaseBody kBodies[] = {{0x0806E534, 1},  {0x0806E540, 3},  {0x0806E5C0, 7},
                                {0x0806E54C, 9},  {0x0806E546, 10}, {0x0806E574, 12},
                                {0x0806E5EC, 13}, {0x0806E568, 14}, {0x0806E552, 18}};

uint32_t body_type(uint32_t word) {
    for (const CaseBody& b : kBodies)
        if (b.address == (word & ~1u)) return b.type;
    return 0; // the plain return, or a word naming no body
}

// A process whose non-zero result ends the fade with result `r`.
struct ProcessCall {
    uint32_t type, routine, resume, result;
};
constexpr ProcessCall kProcessCalls[] = {
    {1, kProcessDefault, kProcessResume[0].address, 2},
    {3, kProcessDoorTransition, kProcessResume[1].address, 1},
    {10, kProcessLabEscape, kProcessResume[2].address, 1},
    {9, kProcessEscapeFailed, kProcessResume[3].address, 1},
    {18, kProcessFinalEscape, kProcessResume[4].address, 1},
    {14, kProcessDemoEnd, kProcessResume[5].address, 1},
};

} // namespace

// r4 holds the result R; r5 the type whose process was called.
void gf_ColorFadingProcess() {
    const uint32_t label = resume_case(kProcessResume, routine_entry(kProcess, true));
    switch (label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDefault:
    case kAfterDoor:
    case kAfterLab:
    case kAfterFailed:
    case kAfterFinal:
    case kAfterDemo:
        goto after_process;
    case kAfter12Setup:
        goto after_12_setup;
    case kAfter12Copy:
        goto after_12_copy;
    case kAfter7Setup:
        goto after_7_setup;
    case kAfter7Finish:
        goto after_7_finish;
    case kAfter13Setup:
        goto after_13_setup;
    case kAfter13Window:
        goto after_13_window;
    case kAfter13Finish:
        goto after_13_finish;
    case kAfterStop1:
        goto after_stop1;
    case kAfterStop2:
        goto after_stop2;
    case kAfterStop3:
        goto after_stop3;
    case kAfterHud:
        goto after_hud;
    case kAfterParticles:
        goto after_particles;
    case kAfterOam:
        goto after_oam;
    default:
        resume_unknown(kProcess);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = 0;
    {
        const uint32_t record = pool_word(kRecordWord);
        count_timer(record);
        const uint32_t type = load8(record + kType);
        cost(3);
        if (type - 1 > 17) goto done;
        reg(5) = body_type(table_word(pool_word(kTableWord), type - 1));
        cost(3);
        switch (reg(5)) {
        case 7:
            if (load8(record + kStage) == 0) {
                if (!call(kStartDoorTransition, kProcessResume[8].address)) return;
                goto after_7_setup;
            }
            goto type_7_level;
        case 12:
            if (!call(kStartDoorTransition, kProcessResume[6].address)) return;
            goto after_12_setup;
        case 13:
            if (load8(record + kStage) == 0) {
                if (!call(kStartDoorTransition, kProcessResume[10].address)) return;
                goto after_13_setup;
            }
            goto type_13_window;
        case 0:
            goto done;
        default:
            for (const ProcessCall& p : kProcessCalls) {
                if (p.type != reg(5)) continue;
                if (!call(p.routine, p.resume)) return;
                goto after_process;
            }
            goto done;
        }
    }
after_process : {
    const uint32_t result = reg(0);
    cost(2);
    if (result == 0) goto done;
    if (reg(5) == 18) {
        store8(pool_word(0x0806E564), 1);
        cost(2);
    }
    reg(4) = reg(5) == 1 ? 2 : 1;
    goto end_actions;
}
after_7_setup:
    advance_stage(pool_word(kRecordWord));
type_7_level : {
    const uint32_t level_word = pool_word(0x0806E5E0);
    const uint32_t level = load16(level_word);
    cost(3);
    if (level <= 15) {
        store16(level_word, level + 1);
        goto done;
    }
    if (!call(kFinishDoorFade, kProcessResume[9].address)) return;
}
after_7_finish:
    reg(4) = 2;
    goto end_actions;
after_12_setup:
    store16(kPaletteMemory, 0);
    program_dma(0x0806E5A8, 0x0806E5AC, 0x0806E5B0, 0x0806E5B4);
    store16(pool_word(0x0806E5B8), load16(kDisplayControl) & pool_word(0x0806E5BC) & 0xFFFF);
    cost(4);
    if (!call(kCopyPalramToEwramPal2And1, kProcessResume[7].address)) return;
after_12_copy:
    reg(4) = 1;
    goto end_actions;
after_13_setup:
    advance_stage(pool_word(kRecordWord));
type_13_window:
    if (!call(kCloseWindowOnRavik, kProcessResume[11].address)) return;
after_13_window:
    cost(2);
    if (reg(0) == 0) goto done;
    if (!call(kFinishDoorFade, kProcessResume[12].address)) return;
after_13_finish:
    reg(4) = 2;
end_actions : {
    const uint32_t kind = load8(pool_word(0x0806E654) + 1);
    const uint32_t hold = load8(pool_word(0x0806E658));
    cost(6);
    if (kind == 23 || hold != 0) goto after_stop3;
    reg(0) = pool_word(0x0806E65C);
    if (!call(kStopTrack, kProcessResume[13].address)) return;
}
after_stop1:
    reg(0) = pool_word(0x0806E660);
    if (!call(kStopTrack, kProcessResume[14].address)) return;
after_stop2:
    reg(0) = pool_word(0x0806E664);
    if (!call(kStopTrack, kProcessResume[15].address)) return;
after_stop3:
    store8(pool_word(0x0806E668), 0);
    cost(2);
    if (!call(kHudDraw, kProcessResume[16].address)) return;
after_hud:
    if (!call(kParticleProcessAll, kProcessResume[17].address)) return;
after_particles:
    if (!call(kResetFreeOam, kProcessResume[18].address)) return;
after_oam:
    store8(pool_word(0x0806E66C) + 1, 0);
    cost(2);
done:
    reg(0) = reg(4);
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_ColorFadingProcess_Default() {
    switch (resume_case(kProcessDefaultResume, routine_entry(kProcessDefault, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDefaultSetup:
        goto after_setup;
    case kAfterDefaultMusic:
        goto after_music;
    case kAfterDefaultStep:
        goto after_step;
    case kAfterDefaultGradients:
        goto stage_done;
    case kAfterDefaultFinish:
        goto after_finish;
    default:
        resume_unknown(kProcessDefault);
        break;
    }
    push(kLr);
    {
        const uint32_t stage = load8(pool_word(0x0806E8D8) + kStage);
        cost(3);
        if (stage == 0) {
            if (!call(kStartDoorTransition, kProcessDefaultResume[0].address)) return;
            goto after_setup;
        }
        if (stage == 1) {
            reg(0) = 1;
            reg(1) = 0;
            cost(2);
            if (!call(kUpdate, kProcessDefaultResume[2].address)) return;
            goto after_step;
        }
        if (stage == 2) {
            if (!call(kFinishDoorFade, kProcessDefaultResume[4].address)) return;
            goto after_finish;
        }
        goto stage_done;
    }
after_setup:
    cost(3);
    if (load8(pool_word(0x0806E900)) == 3) {
        reg(0) = 6;
        if (!call(kSoundEventUpdateMusic, kProcessDefaultResume[1].address)) return;
    }
after_music:
    advance_stage(pool_word(0x0806E8D8));
    goto stage_done;
after_step:
    if (reg(0) != 0) advance_stage(pool_word(0x0806E8D8));
    reg(0) = 0;
    cost(2);
    if (!call(kGradients, kProcessDefaultResume[3].address)) return;
stage_done:
    reg(0) = 0;
    ret(pop(kPc), false);
    return;
after_finish:
    reg(0) = 1;
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
