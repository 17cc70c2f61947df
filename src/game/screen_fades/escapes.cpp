// The fade processes of the lab escape, a failed escape, the final escape and the end of a demo,
// which leave their requests for the main loop.
#include "game/screen_fades/fade_common.h"
#include "game/screen_fades/resume_points.h"

namespace tovaquarn::game {

using namespace screen_fades;

namespace {

uint32_t stage_at(uint32_t record_word) {
    const uint32_t stage = load8(pool_word(record_word) + kStage);
    cost(3);
    return stage;
}

// A process's return with `result`.
void leave(uint32_t result) {
    reg(0) = result;
    ret(pop(kPc), false);
}

} // namespace

void gf_ColorFadingProcess_LabEscape() {
    switch (resume_case(kLabResume, routine_entry(kProcessLabEscape, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterLabSetup:
        goto after_setup;
    case kAfterLabStep:
        goto after_step;
    case kAfterLabGradients:
        return leave(0);
    case kAfterLabFinish:
        goto after_finish;
    case kAfterLabStart:
        return leave(1);
    default:
        resume_unknown(kProcessLabEscape);
        break;
    }
    push(kLr);
    switch (stage_at(0x0806E944)) {
    case 0:
        if (!call(kStartDoorTransition, kLabResume[0].address)) return;
        goto after_setup;
    case 1: {
        const uint32_t record = pool_word(0x0806E944);
        cost(2);
        if (load8(record + kTimer) <= 30) return leave(0);
        const uint32_t byte = pool_word(0x0806E974);
        if (load8(byte) != 0) store8(byte, 0);
        store8(record + kTimer, 0);
        advance_stage(record);
        return leave(0);
    }
    case 2:
        reg(0) = 1;
        reg(1) = 3;
        cost(2);
        if (!call(kUpdate, kLabResume[1].address)) return;
        goto after_step;
    case 3:
        if (!call(kFinishDoorFade, kLabResume[3].address)) return;
        goto after_finish;
    default:
        return leave(0);
    }
after_setup : {
    const uint32_t record = pool_word(0x0806E944);
    store8(record + kTimer, 0);
    advance_stage(record);
    return leave(0);
}
after_step:
    if (reg(0) != 0) advance_stage(pool_word(0x0806E944));
    reg(0) = 7;
    cost(2);
    if (!call(kGradients, kLabResume[2].address)) return;
    return leave(0);
after_finish:
    reg(0) = 2;
    cost(1);
    if (!call(kStart, kLabResume[4].address)) return;
    leave(1);
}

void gf_ColorFadingProcess_EscapeFailed() {
    switch (resume_case(kFailedResume, routine_entry(kProcessEscapeFailed, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFailedSetup:
        goto after_setup;
    case kAfterFailedStep:
        goto after_step;
    case kAfterFailedStop:
        goto after_stop;
    case kAfterFailedSuspend:
        goto after_suspend;
    default:
        resume_unknown(kProcessEscapeFailed);
        break;
    }
    push(kLr);
    switch (stage_at(0x0806E9C0)) {
    case 0:
        if (!call(kStartDoorTransition, kFailedResume[0].address)) return;
        goto after_setup;
    case 1:
        reg(0) = 1;
        reg(1) = 3;
        cost(2);
        if (!call(kUpdate, kFailedResume[1].address)) return;
        goto after_step;
    case 2:
        if (!call(kScanlineEffectSuspend, kFailedResume[3].address)) return;
        goto after_suspend;
    default:
        return leave(0);
    }
after_setup : {
    const uint32_t request = pool_word(0x0806E9E4);
    store8(request, 0);
    store8(pool_word(0x0806E9E8), 0);
    const uint32_t counter = load8(pool_word(0x0806E9EC));
    store8(request, counter == 93 ? 11 : counter <= 102 ? 12 : 0x81);
    advance_stage(pool_word(0x0806E9C0));
    cost(8);
    return leave(0);
}
after_step:
    cost(1);
    if (reg(0) == 0) return leave(0);
    if (!call(kStopAllMusicAndSounds, kFailedResume[2].address)) return;
after_stop:
    advance_stage(pool_word(0x0806EA08));
    return leave(0);
after_suspend:
    store16(kPaletteMemory, pool_word(0x0806EA3C) & 0xFFFF);
    cost(2);
    leave(1);
}

void gf_ColorFadingProcess_FinalEscape() {
    switch (resume_case(kFinalResume, routine_entry(kProcessFinalEscape, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFinalSuspend:
        goto after_suspend;
    case kAfterFinalMusic:
        goto after_music;
    default:
        resume_unknown(kProcessFinalEscape);
        break;
    }
    push(kLr);
    switch (stage_at(0x0806EA54)) {
    case 0:
        store16(kPaletteMemory, 0);
        store16(pool_word(0x0806EA74), load16(kDisplayControl) & pool_word(0x0806EA78) & 0xFFFF);
        advance_stage(pool_word(0x0806EA54));
        cost(4);
        return leave(0);
    case 1:
        if (!call(kScanlineEffectSuspend, kFinalResume[0].address)) return;
        goto after_suspend;
    default:
        return leave(0);
    }
after_suspend:
    reg(0) = 105;
    cost(1);
    if (!call(kFadeMusic, kFinalResume[1].address)) return;
after_music:
    store8(pool_word(0x0806EA9C), 0);
    store8(pool_word(0x0806EAA0), 0x80);
    cost(4);
    leave(1);
}

void gf_ColorFadingProcess_DemoEnd() {
    switch (resume_case(kDemoResume, routine_entry(kProcessDemoEnd, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDemoSetup:
        goto after_setup;
    case kAfterDemoEnd:
        goto after_end;
    case kAfterDemoStep:
        goto after_step;
    case kAfterDemoGradients:
        return leave(0);
    case kAfterDemoSuspend:
        goto after_suspend;
    default:
        resume_unknown(kProcessDemoEnd);
        break;
    }
    push(kLr);
    switch (stage_at(0x0806EABC)) {
    case 0:
        if (!call(kStartDoorTransition, kDemoResume[0].address)) return;
        goto after_setup;
    case 1:
        reg(0) = 1;
        reg(1) = 2;
        cost(2);
        if (!call(kUpdate, kDemoResume[2].address)) return;
        goto after_step;
    case 2:
        if (!call(kScanlineEffectSuspend, kDemoResume[4].address)) return;
        goto after_suspend;
    default:
        return leave(0);
    }
after_setup:
    if (!call(kDemoEnd, kDemoResume[1].address)) return;
after_end:
    advance_stage(pool_word(0x0806EABC));
    return leave(0);
after_step:
    if (reg(0) != 0) advance_stage(pool_word(0x0806EABC));
    reg(0) = 3;
    cost(2);
    if (!call(kGradients, kDemoResume[3].address)) return;
    return leave(0);
after_suspend:
    store16(kPaletteMemory, 0);
    cost(1);
    leave(1);
}

} // namespace tovaquarn::game
