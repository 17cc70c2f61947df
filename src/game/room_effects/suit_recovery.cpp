// The suit-recovery sequence: its request, the scene of twenty stages run one frame per call
// (blend slide, copies, particles, window 1 shrinking onto the player, opening, the new suit bits,
// closing back onto the player, then everything restored), and the edge moves of the closing.
#include "game/common/guest_routine.h"
#include "game/room_effects/jump_tables.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr uint32_t kInitCurrentWord = 0x080631C0, kInitQueuedWord = 0x080631C4, kInitInfoWord = 0x080631C8,
                   kInitRequestWord = 0x080631CC;
constexpr uint32_t kRavikWord = 0x08063F0C, kViewXWord = 0x08063F10, kViewYWord = 0x08063F38,
                   kCounterBorderWord = 0x08063F74, kStageInfoWord = 0x08063F78, kTableWord = 0x08063F7C,
                   kAdvanceInfoWord = 0x08064460, kMailboxBorderWord = 0x08064464, kWin1HWord = 0x08064468,
                   kWin1VWord = 0x0806446C;
constexpr uint32_t kReleaseWord = 0x08063FDC;
constexpr uint32_t kS1EvbWord = 0x08063FF0, kS1IoWord = 0x08063FF4, kS1EvaWord = 0x08063FF8;
constexpr uint32_t kS2EvbWord = 0x08064024, kS2EvaWord = 0x08064044, kAlphaWord = 0x08064410;
constexpr uint32_t kS3DestinationWord = 0x08064068, kS3SourceWord = 0x0806406C, kS3MaskWord = 0x08064070,
                   kS3DmaWord = 0x08064074, kS3DmaSourceWord = 0x08064078, kS3DmaDestinationWord = 0x0806407C,
                   kS3DmaControlWord = 0x08064080;
constexpr uint32_t kS4HalfWord = 0x080640A4, kS4DmaWord = 0x080640A8, kS4DmaDestinationWord = 0x080640AC,
                   kS4DmaControlWord = 0x080640B0;
constexpr uint32_t kS7DestinationWord = 0x08064128, kS7SourceWord = 0x0806412C, kS7LayersAWord = 0x08064130,
                   kS7LayersBWord = 0x08064134, kS7TargetAWord = 0x08064138, kS7ValueAWord = 0x0806413C,
                   kS7TargetBWord = 0x08064140, kS7ValueBWord = 0x08064144, kS7BorderWord = 0x08064148;
constexpr uint32_t kS8BorderWord = 0x08064248, kS9BorderWord = 0x0806426C;
constexpr uint32_t kS11EventWord = 0x080641F8, kS11EquipmentWord = 0x080641FC, kS11AbilityWord = 0x08064200,
                   kS11FreezeWord = 0x08064204;
constexpr uint32_t kS13BorderWord = 0x080642B0, kS14BorderWord = 0x080642D4;
constexpr uint32_t kS15DispcntWord = 0x0806432C, kS15IoWord = 0x08064330, kS15MaskWord = 0x08064334,
                   kS15WinoutWord = 0x08064338, kS15WininWord = 0x0806433C, kS15AlphaWord = 0x08064340,
                   kS15EvbWord = 0x08064344, kS15EvaWord = 0x08064348, kS15BldcntWord = 0x0806434C,
                   kS15BorderWord = 0x08064350, kS15ClearedWord = 0x08064354, kS15FreezeWord = 0x08064358;
constexpr uint32_t kS16DmaWord = 0x08064378, kS16SourceWord = 0x0806437C, kS16DestinationWord = 0x08064380,
                   kS16ControlWord = 0x08064384, kS16IoWord = 0x08064388;
constexpr uint32_t kS17DestinationWord = 0x08064398, kS17SourceWord = 0x0806439C;
constexpr uint32_t kS18EvbWord = 0x080643C4, kS18IoWord = 0x080643C8, kS18EvaWord = 0x080643F0;
constexpr uint32_t kS19FreezeWord = 0x0806445C;
constexpr uint32_t kStages = 20;
constexpr uint32_t kOwnStages[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19};
// The background-0 control register lies this far below DMA channel 3's register block.
constexpr uint32_t kBg0BelowDma = 0xCC;
enum Label : uint32_t {
    kAfterSpawn1 = 1,
    kAfterSpawn2,
    kAfterSound,
    kAfterCloseVertical,
    kAfterCloseHorizontal
};

struct Box {
    uint32_t sx, ex, sy, ey;
};

// The 2 x 2 box at the player's screen position.
Box player_box() {
    const uint32_t ravik = pool_word(kRavikWord);
    const int32_t dx =
        static_cast<int32_t>(load16(ravik + 22)) - static_cast<int32_t>(load16(pool_word(kViewXWord)));
    const int32_t dy =
        static_cast<int32_t>(load16(ravik + 24)) - 96 - static_cast<int32_t>(load16(pool_word(kViewYWord)));
    Box box{};
    box.sx = dx < 0 ? 0 : dx > 952 ? 238 : static_cast<uint32_t>(dx) >> 2;
    box.sy = dy < 0 ? 0 : dy > 632 ? 158 : static_cast<uint32_t>(dy) >> 2;
    box.ex = box.sx + 2;
    box.ey = box.sy + 2;
    cost(16);
    return box;
}

uint32_t timer() {
    return load16(pool_word(kStageInfoWord) + 2);
}

void advance() {
    const uint32_t info = pool_word(kAdvanceInfoWord);
    store16(info, load16(info) + 1);
    store16(info + 2, 0);
    cost(3);
}

void dma3(uint32_t base, uint32_t source, uint32_t destination, uint32_t control) {
    store32(base, source);
    store32(base + 4, destination);
    store32(base + 8, control);
    load32(base + 8);
    cost(4);
}

// Moves the u16 at `address` one unit toward `goal`; true when it already was there.
bool step_toward(uint32_t address, uint32_t goal) {
    const uint32_t value = load16(address);
    cost(3);
    if (value == goal) return true;
    store16(address, value > goal ? value - 1 : value + 1);
    return false;
}

// The opening of stages 8 (top/bottom, 4 pixels) and 9 (left/right, 7 pixels): true when both
// edges were already at their limits.
bool open_window(uint32_t border, uint32_t low_edge, uint32_t high_edge, uint32_t step, uint32_t limit) {
    uint32_t finished = 0;
    const uint32_t low = load8(border + low_edge);
    if (low == 0)
        ++finished;
    else
        store8(border + low_edge, low <= step ? 0 : low - step);
    const uint32_t high = load8(border + high_edge);
    if (high >= limit)
        ++finished;
    else
        store8(border + high_edge, high + step > limit ? limit : high + step);
    cost(10);
    return finished == 2;
}

// The closing of stages 13 and 14 after the moves `moves` (m1 << 8 | m2): true when both edges were
// already at their targets.
bool close_window(uint32_t border, uint32_t first_edge, uint32_t second_edge, uint32_t t1, uint32_t t2,
                  uint32_t moves) {
    uint32_t finished = 0;
    const uint32_t e1 = load8(border + first_edge);
    if (e1 >= t1)
        ++finished;
    else
        store8(border + first_edge, e1 + ((moves >> 8) & 0xFF) > t1 ? t1 : e1 + ((moves >> 8) & 0xFF));
    const int32_t e2 = static_cast<int32_t>(load8(border + second_edge));
    if (e2 <= static_cast<int32_t>(t2)) {
        ++finished;
    } else {
        const int32_t moved = e2 - static_cast<int32_t>(moves & 0xFF);
        store8(border + second_edge, moved < static_cast<int32_t>(t2) ? t2 : static_cast<uint32_t>(moved));
    }
    cost(12);
    return finished == 2;
}

// The two distances of the closing stage (`first_edge`, `second_edge` of the window) to the box.
void closing_arguments(uint32_t border, uint32_t first_edge, uint32_t second_edge, uint32_t t1, uint32_t t2,
                       uint32_t step) {
    reg(0) = step;
    reg(1) = (t1 - load8(border + first_edge)) & 0xFF;
    reg(2) = (load8(border + second_edge) - t2) & 0xFF;
    cost(6);
}

} // namespace

void gf_RoomEffectRecoveringSuitInit() {
    if (routine_entry(kRoomEffectRecoveringSuitInit, true) == kModPerformed) return;
    const uint32_t current = pool_word(kInitCurrentWord);
    const uint32_t effect = load8(current);
    cost(4);
    if (effect == 0 || effect == 144) {
        store8(current, 22);
        store8(pool_word(kInitQueuedWord), 22);
        const uint32_t info = pool_word(kInitInfoWord);
        store16(info, 0);
        store16(info + 2, 0);
        store8(pool_word(kInitRequestWord), 1);
        cost(6);
    }
    ret(lr(), true);
}

void gf_RoomEffectCalculateSuitFlashOffset() {
    if (routine_entry(kRoomEffectCalculateSuitFlashOffset, true) == kModPerformed) return;
    const int32_t step = static_cast<int32_t>(reg(0) & 0xFF);
    const int32_t a = static_cast<int32_t>(reg(1) & 0xFF), b = static_cast<int32_t>(reg(2) & 0xFF);
    int32_t move_a = step, move_b = step;
    if (a > b)
        move_b = b > a - step ? b - (a - step) : 0;
    else if (a < b)
        move_a = a > b - step ? a - (b - step) : 0;
    reg(0) = (static_cast<uint32_t>(move_a) & 0xFF) << 8 | (static_cast<uint32_t>(move_b) & 0xFF);
    cost(12);
    ret(lr(), true);
}

void gf_RoomEffectRecoveringSuitCutscene() {
    // r4 = the result; r5 = the stage being run.
    switch (resume_case(kResumeSuitList, routine_entry(kRoomEffectRecoveringSuitCutscene, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSpawn1:
        goto after_spawn1;
    case kAfterSpawn2:
        goto after_spawn2;
    case kAfterSound:
        advance();
        goto mailboxes;
    case kAfterCloseVertical:
        goto after_close_vertical;
    case kAfterCloseHorizontal:
        goto after_close_horizontal;
    default:
        resume_unknown(kRoomEffectRecoveringSuitCutscene);
        break;
    }
    push(kR4 | kR5 | kLr);
    sp() -= 4;
    reg(4) = 0;
    {
        const Box box = player_box();
        const uint32_t counter_border = pool_word(kCounterBorderWord);
        const uint32_t counter = load8(counter_border + 4);
        if (counter != 255) store8(counter_border + 4, counter + 1);
        reg(5) = load16(pool_word(kStageInfoWord));
        cost(6);
        if (reg(5) >= kStages) goto mailboxes;
        switch (case_of(pool_word(kTableWord), reg(5), 0, kOwnStages)) {
        case 0:
            if (load8(pool_word(kReleaseWord)) == 2) advance();
            break;
        case 1: {
            const uint32_t io = pool_word(kS1IoWord);
            store16(pool_word(kS1EvbWord), load8(io + 5));
            store16(pool_word(kS1EvaWord), load8(io + 4));
            advance();
            break;
        }
        case 2: {
            if (timer() & 1) break;
            const uint32_t evb_address = pool_word(kS2EvbWord), eva_address = pool_word(kS2EvaWord);
            uint32_t finished = 0;
            const uint32_t evb = load16(evb_address);
            if (evb == 16)
                ++finished;
            else
                store16(evb_address, evb + 1 > 16 ? 16 : evb + 1);
            const uint32_t eva = load16(eva_address);
            if (eva == 0)
                ++finished;
            else
                store16(eva_address, eva - 1);
            const uint32_t new_evb = load16(evb_address);
            const uint32_t new_eva = load16(eva_address);
            store16(pool_word(kAlphaWord), (new_evb << 8) | new_eva);
            cost(10);
            if (finished == 2) advance();
            break;
        }
        case 3: {
            const uint32_t value = load16(pool_word(kS3SourceWord)) & pool_word(kS3MaskWord) & 0xFFFF;
            store16(pool_word(kS3DestinationWord), value);
            dma3(pool_word(kS3DmaWord), pool_word(kS3DmaSourceWord), pool_word(kS3DmaDestinationWord),
                 pool_word(kS3DmaControlWord));
            advance();
            break;
        }
        case 4: {
            store16(sp(), pool_word(kS4HalfWord) & 0xFFFF);
            const uint32_t base = pool_word(kS4DmaWord);
            dma3(base, sp(), pool_word(kS4DmaDestinationWord), pool_word(kS4DmaControlWord));
            store16(base - kBg0BelowDma, 0x0104);
            advance();
            break;
        }
        case 5:
            goto spawn1;
        case 6:
            if (timer() > 30) advance();
            break;
        case 7: {
            store16(pool_word(kS7DestinationWord), load16(pool_word(kS7SourceWord)));
            store8(pool_word(kS7LayersAWord), 63);
            store8(pool_word(kS7LayersBWord), 30);
            store16(pool_word(kS7TargetAWord), pool_word(kS7ValueAWord) & 0xFFFF);
            store16(pool_word(kS7TargetBWord), pool_word(kS7ValueBWord) & 0xFFFF);
            const uint32_t border = pool_word(kS7BorderWord);
            store8(border, box.sx);
            store8(border + 1, box.ex);
            store8(border + 2, box.sy);
            store8(border + 3, box.ey);
            store8(border + 4, 0);
            advance();
            break;
        }
        case 8:
            if (open_window(pool_word(kS8BorderWord), 2, 3, 4, 160)) advance();
            break;
        case 9:
            if (open_window(pool_word(kS9BorderWord), 0, 1, 7, 240)) advance();
            break;
        case 10:
            if (timer() > 5) advance();
            break;
        case 11: {
            const uint32_t event = load8(pool_word(kS11EventWord));
            const uint32_t entry = event == 51 ? 8 : event == 81 ? 14 : 0;
            const uint32_t bits = load8(pool_word(kS11AbilityWord) + 8 * entry + 2);
            const uint32_t equipment = pool_word(kS11EquipmentWord);
            store8(equipment + 12, load8(equipment + 12) | bits);
            store16(pool_word(kS11FreezeWord), 1000);
            cost(8);
            advance();
            break;
        }
        case 13: {
            const uint32_t border = pool_word(kS13BorderWord);
            closing_arguments(border, 2, 3, box.sy, box.ey, 3);
            if (!call(kRoomEffectCalculateSuitFlashOffset, kResumeSuit[kAfterCloseVertical - 1])) return;
            goto after_close_vertical;
        }
        case 14: {
            const uint32_t border = pool_word(kS14BorderWord);
            closing_arguments(border, 0, 1, box.sx, box.ex, 9);
            if (!call(kRoomEffectCalculateSuitFlashOffset, kResumeSuit[kAfterCloseHorizontal - 1])) return;
            goto after_close_horizontal;
        }
        case 15: {
            const uint32_t io = pool_word(kS15IoWord);
            store16(pool_word(kS15DispcntWord), load16(io) & pool_word(kS15MaskWord) & 0xFFFF);
            store8(pool_word(kS15WinoutWord), load8(io + 7));
            store8(pool_word(kS15WininWord), load8(io + 6));
            const uint32_t evb = load16(pool_word(kS15EvbWord));
            const uint32_t eva = load16(pool_word(kS15EvaWord));
            store16(pool_word(kS15AlphaWord), (evb << 8) | eva);
            store16(pool_word(kS15BldcntWord), load16(io + 2));
            const uint32_t border = pool_word(kS15BorderWord);
            store8(border, 0);
            store8(border + 1, 240);
            store8(border + 2, 0);
            store8(border + 3, 160);
            store8(pool_word(kS15ClearedWord), 0);
            store16(pool_word(kS15FreezeWord), 1000);
            cost(12);
            advance();
            break;
        }
        case 16: {
            const uint32_t base = pool_word(kS16DmaWord);
            dma3(base, pool_word(kS16SourceWord), pool_word(kS16DestinationWord), pool_word(kS16ControlWord));
            store16(base - kBg0BelowDma, load16(pool_word(kS16IoWord) + 8));
            advance();
            break;
        }
        case 17:
            store16(pool_word(kS17DestinationWord), load16(pool_word(kS17SourceWord)));
            advance();
            break;
        case 18: {
            if (timer() & 1) break;
            const uint32_t io = pool_word(kS18IoWord);
            const bool evb_done = step_toward(pool_word(kS18EvbWord), load8(io + 5));
            const bool eva_done = step_toward(pool_word(kS18EvaWord), load8(io + 4));
            const uint32_t evb = load16(pool_word(kS18EvbWord));
            const uint32_t eva = load16(pool_word(kS18EvaWord));
            store16(pool_word(kAlphaWord), (evb << 8) | eva);
            if (evb_done && eva_done) advance();
            break;
        }
        case 19:
            store16(pool_word(kS19FreezeWord), 0);
            reg(4) = 1;
            break;
        default:
            break;
        }
        goto mailboxes;
    }
spawn1 : {
    const uint32_t ravik = pool_word(kRavikWord);
    const int32_t half_top = static_cast<int16_t>(load16(ravik + 38)) / 2;
    reg(0) = (load16(ravik + 24) + static_cast<uint32_t>(half_top)) & 0xFFFF;
    reg(1) = load16(ravik + 22);
    reg(2) = 65;
    cost(8);
    if (!call(kFxParticleSpawn, kResumeSuit[kAfterSpawn1 - 1])) return;
}
after_spawn1 : {
    const uint32_t ravik = pool_word(kRavikWord);
    const int32_t half_top = static_cast<int16_t>(load16(ravik + 38)) / 2;
    reg(0) = (load16(ravik + 24) + static_cast<uint32_t>(half_top)) & 0xFFFF;
    reg(1) = load16(ravik + 22);
    reg(2) = 66;
    cost(8);
    if (!call(kFxParticleSpawn, kResumeSuit[kAfterSpawn2 - 1])) return;
}
after_spawn2:
    reg(0) = 77;
    if (!call(kFxSoundPlay3b1c, kResumeSuit[kAfterSound - 1])) return;
    advance();
    goto mailboxes;
after_close_vertical : {
    const Box box = player_box();
    if (close_window(pool_word(kS13BorderWord), 2, 3, box.sy, box.ey, reg(0))) advance();
    goto mailboxes;
}
after_close_horizontal : {
    const Box box = player_box();
    if (close_window(pool_word(kS14BorderWord), 0, 1, box.sx, box.ex, reg(0))) advance();
}
mailboxes : {
    const uint32_t border = pool_word(kMailboxBorderWord);
    const uint32_t left = load8(border), right = load8(border + 1);
    store16(pool_word(kWin1HWord), (left << 8) | right);
    const uint32_t top = load8(border + 2), bottom = load8(border + 3);
    store16(pool_word(kWin1VWord), (top << 8) | bottom);
    cost(8);
}
    reg(0) = reg(4);
    sp() += 4;
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
