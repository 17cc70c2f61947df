// The monochrome fade: a request byte starts fade type 20 or 19 with the palette saved, the fade is
// stepped once a frame, and its end masks the display and marks the byte finished.
#include "game/screen_fades/fade_common.h"
#include "game/screen_fades/resume_points.h"

namespace tovaquarn::game {

using namespace screen_fades;

void gf_ColorFadingApplyMonochrome() {
    switch (resume_case(kMonoResume, routine_entry(kApplyMonochrome, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterMonoStep:
        goto after_step;
    case kAfterMonoStart20:
        goto after_start_20;
    case kAfterMonoSuspend:
    case kAfterMonoStart19:
        goto save_palette;
    case kAfterMonoCopy:
        goto after_copy;
    default:
        resume_unknown(kApplyMonochrome);
        break;
    }
    push(kLr);
    {
        const uint32_t state_word = pool_word(0x0806ED34);
        const uint32_t state = load8(state_word);
        cost(3);
        if (state == 255) return ret(pop(kPc), false);
        if (state & 0x80) {
            reg(0) = 1;
            reg(1) = 0;
            cost(2);
            if (!call(kUpdate, kMonoResume[0].address)) return;
            goto after_step;
        }
        if (state == 1) {
            reg(0) = 20;
            if (!call(kStart, kMonoResume[1].address)) return;
            goto after_start_20;
        }
        if (state == 2) {
            reg(0) = 19;
            if (!call(kStart, kMonoResume[3].address)) return;
            goto save_palette;
        }
        store8(state_word, 0);
        goto save_palette;
    }
after_step:
    cost(1);
    if (reg(0) != 0) {
        display_control_and(pool_word(0x0806ED38));
        store8(pool_word(0x0806ED34), 255);
    }
    return ret(pop(kPc), false);
after_start_20 : {
    const uint32_t byte = pool_word(0x0806ED58);
    cost(2);
    if (load8(byte) != 0) {
        store8(byte, 0);
        if (!call(kScanlineEffectSuspend, kMonoResume[2].address)) return;
    }
}
save_palette:
    if (!call(kCopyPalramToEwramPal2And1, kMonoResume[4].address)) return;
after_copy : {
    const uint32_t state_word = pool_word(0x0806ED80);
    store8(state_word, load8(state_word) | 0x80);
    cost(3);
}
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
