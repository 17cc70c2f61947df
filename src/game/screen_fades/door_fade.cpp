// The door transition: the fade-out that blacks the screen, puts the door panel up on layer 3 and
// ramps the blend weights; the reveal that slides the panel away, restores the display values and
// fades the room in; and the one-call finish of a door fade used by other fade types.
#include "game/screen_fades/fade_common.h"
#include "game/screen_fades/resume_points.h"

namespace tovaquarn::game {

using namespace screen_fades;

namespace {

constexpr uint32_t kOutStageBodies[] = {0x0806E6AC, 0x0806E6B2, 0x0806E6D4,
                                        0x0806E728, 0x0806E848, 0x0806E8B0};
constexpr uint32_t kInStepBodies[] = {0x0806EB48, 0x0806EBA4, 0x0806EBD6, 0x0806EC80, 0x0806ECA6};

// The body a stage table word names: its index in `bodies`, or `fallback` for any other word.
template <size_t N> uint32_t body_index(const uint32_t (&bodies)[N], uint32_t word, uint32_t fallback) {
    for (uint32_t i = 0; i < N; ++i)
        if (bodies[i] == (word & ~1u)) return i;
    return fallback;
}

// Writes (Evb << 8) | Eva to the blend-alpha value.
void publish_blend(uint32_t evb_word, uint32_t eva_word, uint32_t destination_word) {
    const uint32_t evb = load16(pool_word(evb_word));
    const uint32_t eva = load16(pool_word(eva_word));
    store16(pool_word(destination_word), (evb << 8 | eva) & 0xFFFF);
    cost(4);
}

} // namespace

// The frame keeps one word below the saved registers for the DMA copy's fifth argument; r4 holds
// the result.
void gf_ColorFadingProcess_DoorTransition() {
    switch (resume_case(kDoorOutResume, routine_entry(kProcessDoorTransition, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDoorSetup:
        goto after_setup;
    case kAfterDoorStep:
        goto after_step;
    case kAfterDoorGradients:
        goto done;
    case kAfterDoorSuspend:
        goto after_suspend;
    case kAfterDoorDecompress:
        goto after_decompress;
    case kAfterDoorPanelCopy:
        goto after_panel_copy;
    default:
        resume_unknown(kProcessDoorTransition);
        break;
    }
    push(kR4 | kLr);
    sp() -= 4;
    reg(4) = 0;
    {
        const uint32_t stage = load8(pool_word(0x0806E68C) + kStage);
        cost(4);
        const uint32_t body =
            stage > 5 ? 5 : body_index(kOutStageBodies, table_word(pool_word(0x0806E690), stage), 6);
        switch (body) {
        case 0:
            if (!call(kStartDoorTransition, kDoorOutResume[0].address)) return;
            goto after_setup;
        case 1:
            reg(0) = 1;
            reg(1) = 1;
            cost(2);
            if (!call(kUpdate, kDoorOutResume[1].address)) return;
            goto after_step;
        case 2:
            if (!call(kScanlineEffectSuspend, kDoorOutResume[3].address)) return;
            goto after_suspend;
        case 3:
            reg(0) = 0;
            reg(1) = pool_word(0x0806E758);
            reg(2) = pool_word(0x0806E75C);
            cost(3);
            if (!call(kRoomRleDecompress, kDoorOutResume[4].address)) return;
            goto after_decompress;
        case 4: {
            const uint32_t evb_word = pool_word(0x0806E864);
            const uint32_t evb = load16(evb_word);
            const uint32_t eva_word = pool_word(0x0806E868);
            cost(4);
            if (evb != 0) {
                store16(evb_word, evb - 1);
            } else if (load16(eva_word) > 15) {
                display_control_and(pool_word(0x0806E8AC));
                const uint32_t record = pool_word(0x0806E844);
                store8(record + kTimer, 0);
                store8(record + kStage, 5);
                cost(3);
                goto done;
            }
            const uint32_t eva = load16(pool_word(0x0806E87C));
            store16(pool_word(0x0806E87C), eva > 15 ? 16 : eva + 1);
            publish_blend(0x0806E864, 0x0806E87C, 0x0806E894);
            goto done;
        }
        case 5:
            reg(4) = 1;
            store8(pool_word(0x0806E844) + kStage, 0);
            cost(2);
            goto done;
        default:
            goto done; // a table word that names no stage body
        }
    }
after_setup:
    advance_stage(pool_word(0x0806E6D0));
    goto done;
after_step:
    if (reg(0) != 0) advance_stage(pool_word(0x0806E6D0));
    reg(0) = 0;
    cost(2);
    if (!call(kGradients, kDoorOutResume[2].address)) return;
    goto done;
after_suspend:
    store16(kPaletteMemory, 0);
    program_dma(0x0806E70C, 0x0806E710, 0x0806E714, 0x0806E718);
    display_control_and(pool_word(0x0806E71C));
    store8(pool_word(0x0806E720), 0);
    advance_stage(pool_word(0x0806E724));
    goto done;
after_decompress:
    if (!copy_0x1000(pool_word(0x0806E75C), pool_word(0x0806E760), kDoorOutResume[5].address)) return;
after_panel_copy : {
    const uint32_t selector = load16(pool_word(0x0806E764));
    const uint32_t positions = pool_word(selector == 0 ? 0x0806E800 : 0x0806E768);
    store16(positions + kDoorTransitionX, selector == 0 ? 560 : 304);
    const uint32_t y = load16(pool_word(0x0806E804) + 2);
    const uint32_t camera_y = load16(pool_word(0x0806E808));
    const uint32_t vertical = panel_position(y, camera_y);
    store16(positions + kDoorTransitionY, vertical);
    store16(pool_word(0x0806E80C), load16(positions + kDoorTransitionX));
    store16(pool_word(0x0806E810), vertical);
    store16(pool_word(0x0806E814), pool_word(0x0806E818) & 0xFFFF);
    const uint32_t keep = load8(pool_word(0x0806E81C) + 1);
    cost(16);
    if (((keep - 67) & 0xFF) > 2) {
        store16(pool_word(0x0806E820), 16);
        store16(pool_word(0x0806E824), 0);
    }
    publish_blend(0x0806E820, 0x0806E824, 0x0806E828);
    store16(pool_word(0x0806E82C), pool_word(0x0806E830) & 0xFFFF);
    store16(pool_word(0x0806E834), load16(pool_word(0x0806E838)) | 1);
    const uint32_t display = (load16(kDisplayControl) | 0x0800) & pool_word(0x0806E840);
    store16(pool_word(0x0806E83C), display & 0xFFFF);
    const uint32_t record = pool_word(0x0806E844);
    store8(record + kStage, 4);
    store8(record + kTimer, 0);
    cost(14);
}
done:
    reg(0) = reg(4);
    sp() += 4;
    pop(kR4);
    ret(pop(kPc), false);
}

// r4 holds the result; the frame keeps one word for the DMA copy's fifth argument.
void gf_ColorFadingUpdate_DoorTransition() {
    switch (resume_case(kDoorInResume, routine_entry(kUpdateDoorTransition, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterRevealLock:
        goto after_lock;
    case kAfterRestoreCopy:
        goto after_restore_copy;
    case kAfterDoorFadeIn:
        goto after_fade_in;
    default:
        resume_unknown(kUpdateDoorTransition);
        break;
    }
    push(kR4 | kLr);
    sp() -= 4;
    reg(4) = 0;
    {
        const uint32_t record = pool_word(0x0806EB2C);
        count_timer(record);
        const uint32_t stage = load8(record + kStage);
        cost(2);
        if (stage > 4) goto done;
        switch (body_index(kInStepBodies, table_word(pool_word(0x0806EB30), stage), 5)) {
        case 0: {
            const bool was_560 = load16(pool_word(0x0806EB60) + kDoorTransitionX) == 560;
            const uint32_t pair = pool_word(was_560 ? 0x0806EB64 : 0x0806EB98);
            store16(pair, was_560 ? 304 : 560);
            const uint32_t y = load16(pair + 2);
            const uint32_t camera_y = load16(pool_word(0x0806EB9C));
            store16(pair + 2, panel_position(y, camera_y));
            const uint32_t request = load8(pool_word(0x0806EBA0));
            cost(12);
            if (request == 1 && !call(kRoomEffectCheckLockHatchesWithTimer, kDoorInResume[0].address)) return;
            goto after_lock;
        }
        case 1: {
            const uint32_t target = load16(pool_word(0x0806EBB8) + 2);
            const uint32_t positions = pool_word(0x0806EBBC);
            const uint32_t v = load16(positions + kDoorTransitionY);
            cost(4);
            if (target > v) {
                store16(positions + kDoorTransitionY, v + 1);
            } else if (target < v) {
                store16(positions + kDoorTransitionY, v - 1);
            } else {
                advance_stage(pool_word(0x0806EC98));
                store8(pool_word(0x0806EC7C) + kTimer, 0);
            }
            goto done;
        }
        case 2: {
            const uint32_t target = load16(pool_word(0x0806EBF8));
            const uint32_t positions = pool_word(0x0806EBFC);
            const uint32_t h = load16(positions + kDoorTransitionX);
            cost(4);
            if (target > h) {
                store16(positions + kDoorTransitionX, target - h < 6 ? target : h + 6);
                goto done;
            }
            if (target < h) {
                store16(positions + kDoorTransitionX, h - target < 6 ? target : h - 6);
                goto done;
            }
            if (!copy_0x1000(pool_word(0x0806EC64), pool_word(0x0806EC68), kDoorInResume[1].address)) return;
            goto after_restore_copy;
        }
        case 3:
            reg(0) = 0;
            reg(1) = 0;
            cost(2);
            if (!call(kUpdate, kDoorInResume[2].address)) return;
            goto after_fade_in;
        case 4: {
            const uint32_t flags_byte = pool_word(0x0806ECD4);
            store8(flags_byte, 0);
            const uint32_t last_door = load8(pool_word(0x0806ECD8));
            const uint32_t ids = pool_word(0x0806ECDC);
            const uint32_t hatches = pool_word(0x0806ECE0);
            cost(6);
            for (uint32_t i = 0; i < 6; ++i) {
                cost(3);
                if (load8(ids + i) != last_door) continue;
                const uint32_t value = (load8(hatches + 4 * i) & 0x10) ? 0x88 : 0x48;
                store8(flags_byte, load8(flags_byte) | value);
                cost(4);
                break;
            }
            reg(4) = 1;
            store8(record + kStage, 0);
            cost(2);
            goto done;
        }
        default:
            goto done;
        }
    }
after_lock:
    advance_stage(pool_word(0x0806EC98));
    goto done;
after_restore_copy : {
    const uint32_t backup = pool_word(0x0806EC70);
    const uint32_t p = pool_word(0x0806EC6C);
    store16(p, load16(backup + 16));
    store16(p + 6, load16(backup + 14));
    const uint32_t positions = pool_word(0x0806EBFC);
    store16(positions + kDoorTransitionY, load16(positions + kBg3Y));
    store16(positions + kDoorTransitionX, load16(positions + kBg3X));
    const uint32_t scanline = pool_word(0x0806EC74);
    const uint32_t flags = load8(scanline + 7);
    if (flags & 0x7F) store8(scanline + 7, flags | 0x80);
    const uint32_t q = pool_word(0x0806EC78);
    store16(q, load16(backup + 2));
    store16(q - 80, load16(backup + 0));
    store8(pool_word(0x0806EC7C) + kTimer, 0);
    advance_stage(pool_word(0x0806EC98));
    cost(20);
}
    goto done;
after_fade_in:
    if (reg(0) != 0) advance_stage(pool_word(0x0806EC98));
done:
    reg(0) = reg(4);
    sp() += 4;
    pop(kR4);
    ret(pop(kPc), false);
}

// The frame keeps one word for the DMA copy's fifth argument.
void gf_ColorFadingFinishDoorFade() {
    switch (resume_case(kFinishResume, routine_entry(kFinishDoorFade, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFinishSuspend:
        goto after_suspend;
    case kAfterFinishDecompress:
        goto after_decompress;
    case kAfterFinishCopy:
        goto after_copy;
    default:
        resume_unknown(kFinishDoorFade);
        break;
    }
    push(kLr);
    sp() -= 4;
    if (!call(kScanlineEffectSuspend, kFinishResume[0].address)) return;
after_suspend:
    store16(kPaletteMemory, 0);
    display_control_and(pool_word(0x0806E390));
    reg(0) = 0;
    reg(1) = pool_word(0x0806E394);
    reg(2) = pool_word(0x0806E398);
    cost(3);
    if (!call(kRoomRleDecompress, kFinishResume[1].address)) return;
after_decompress:
    if (!copy_0x1000(pool_word(0x0806E398), pool_word(0x0806E39C), kFinishResume[2].address)) return;
after_copy : {
    store16(pool_word(0x0806E3A0), pool_word(0x0806E3A4) & 0xFFFF);
    const uint32_t positions = pool_word(0x0806E3A8);
    store16(positions + kBg3Y, 64);
    store16(positions + kDoorTransitionY, 64);
    store16(pool_word(0x0806E3AC), 64);
    store16(kDisplayControl, load16(kDisplayControl) | 0x0800);
    program_dma(0x0806E3B0, 0x0806E3B4, 0x0806E3B8, 0x0806E3BC);
    cost(10);
}
    sp() += 4;
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
