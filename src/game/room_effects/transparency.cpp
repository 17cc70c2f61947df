// The room's look at every room load: background controls and priorities, blend mode and
// coefficients, window 1, the displayed layers, the default transparency and the blend cycle; on
// the rebuild after the pause screen only the stored copies are written back to the registers.
#include "game/common/guest_routine.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr uint32_t kPauseWord = 0x08062768, kKeepLightingWord = 0x0806276C;
constexpr uint32_t kRebuildAlphaWord = 0x08062780, kSetupAlphaWord = 0x08062B04,
                   kOverrideAlphaWord = 0x08062C84;
constexpr uint32_t kOnTopClearWord = 0x080627B4, kOnTopKind6Word = 0x08062948, kOnTopKind7Word = 0x08062988;
constexpr uint32_t kBg0ConstWord = 0x08062804, kBg1ConstWord = 0x08062808, kBg2ConstWord = 0x0806280C,
                   kBg3ConstWord = 0x08062810;
constexpr uint32_t kLayerTable = 0x0806281C, kLayerEntries = 52;
constexpr uint32_t kBlendTable = 0x08062994, kBlendEntries = 44, kBlendFirstKind = 8;
constexpr uint32_t kDefaultModeWord = 0x08062A88, kDefaultValuesWord = 0x08062B00;
constexpr uint32_t kBrightnessWord = 0x08062B08, kBlendCycleWord = 0x08062B0C;
constexpr uint32_t kViewXWord = 0x08062B1C, kViewYWord = 0x08062B48, kClearedByteWord = 0x08062BE4;
constexpr uint32_t kBlendControlWord = 0x08062C08, kKind20MaskWord = 0x08062C78;
constexpr uint32_t kOverrideFlagWord = 0x08062C7C, kOverrideWord = 0x08062C80;

// gIoRegisters fields.
constexpr uint32_t kIoDispcnt = 0, kIoBldcnt = 2, kIoEva = 4, kIoEvb = 5, kIoWinin = 6, kIoWinout = 7,
                   kIoBg0 = 8, kIoBg1 = 10, kIoBg2 = 12, kIoBg3 = 14, kIoBg0Again = 16;
// Room record fields.
constexpr uint32_t kRoomBg0Kind = 1, kRoomTransparency = 7, kRoomFirstTarget = 16, kRoomBg0Size = 24,
                   kRoomBg3Size = 25;
// The routine's frame: the four background-control values (u16 each).
constexpr uint32_t kFrameSize = 8;

// The layer-arrangement bodies and what each ORs into backgrounds 0, 1 and 2.
struct LayerBody {
    uint32_t address, bg0, bg1, bg2, on_top_word;
};
constexpr LayerBody kLayerDefault{0x080628EC, 0, 1, 2, 0};
constexpr LayerBody kLayerBodies[] = {
    {0x08062902, 1, 0, 2, 0}, {0x08062922, 1, 0, 2, kOnTopKind6Word}, {0x0806294C, 2, 0, 1, kOnTopKind7Word}};

// The coefficient bodies: a first-target coefficient (mode 1, EVB 16) or a second-target one.
struct BlendBody {
    uint32_t address, eva, evb, mode;
};
constexpr BlendBody kBlendDefault{0x08062A6E, 16, 0, 0};
constexpr BlendBody kBlendBodies[] = {
    {0x08062A60, 7, 16, 1}, {0x08062A64, 10, 16, 1}, {0x08062A68, 13, 16, 1}, {0x08062A6C, 16, 16, 1},
    {0x08062A44, 16, 0, 0}, {0x08062A48, 13, 3, 0},  {0x08062A4C, 10, 6, 0},  {0x08062A50, 7, 9, 0},
    {0x08062A54, 5, 11, 0}, {0x08062A58, 3, 13, 0},  {0x08062A5C, 0, 16, 0}};

LayerBody layer_body(uint32_t kind) {
    if (kind >= kLayerEntries) return kLayerDefault;
    const uint32_t target = table_word(kLayerTable, kind) & ~1u;
    for (const LayerBody& b : kLayerBodies)
        if (b.address == target) return b;
    return kLayerDefault;
}

BlendBody blend_body(uint32_t kind) {
    if (kind < kBlendFirstKind || kind - kBlendFirstKind >= kBlendEntries) return kBlendDefault;
    const uint32_t target = table_word(kBlendTable, kind - kBlendFirstKind) & ~1u;
    for (const BlendBody& b : kBlendBodies)
        if (b.address == target) return b;
    return kBlendDefault;
}

void write_window1() {
    const uint32_t left = load8(kWindow1Border), right = load8(kWindow1Border + 1);
    store16(kRegWin1H, (left << 8) | right);
    const uint32_t top = load8(kWindow1Border + 2), bottom = load8(kWindow1Border + 3);
    store16(kRegWin1V, (top << 8) | bottom);
}

// Window 1 as a point at the player's screen position (the start of the reveal).
void window_at_player() {
    const uint32_t px = load16(kRavikData + 22), vx = load16(pool_word(kViewXWord));
    uint32_t left = ((px - vx) >> 2) & 0xFF;
    if (left > 240) left = px >= vx ? 240 : 0;
    const uint32_t py = load16(kRavikData + 24), vy = load16(pool_word(kViewYWord));
    uint32_t top = ((py - (vy + 63)) >> 2) & 0xFF;
    if (top > 160) top = static_cast<int32_t>(py - 63) >= static_cast<int32_t>(vy) ? 160 : 0;
    store8(kWindow1Border, left);
    store8(kWindow1Border + 1, left);
    store8(kWindow1Border + 2, top);
    store8(kWindow1Border + 3, top);
    store8(kWindow1Border + 4, 0);
    cost(24);
}

} // namespace

void gf_RoomEffectSetTransparency() {
    switch (resume_case(kResumeTransparencyList, routine_entry(kRoomEffectSetTransparency, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_rebuild_lighting;
    case 2:
        goto after_bg0_size;
    case 3:
        goto after_bg3_size;
    case 4:
        goto after_lighting;
    default:
        resume_unknown(kRoomEffectSetTransparency);
        break;
    }
    push(kR4 | kR5 | kLr);
    sp() -= kFrameSize;
    cost(2);
    if (load8(pool_word(kPauseWord)) != 0) {
        if (load8(pool_word(kKeepLightingWord)) != 0) goto rebuild_registers;
        if (!call(kRoomEffectCheckLightingConditions, kResumeTransparency[0])) return;
    after_rebuild_lighting:
        if ((reg(0) & 0xFFFF) != 0) {
            const uint32_t value = (load16(kIoRegisters + kIoDispcnt) | 0x100) & reg(0);
            store16(kIoRegisters + kIoDispcnt, value);
        }
    rebuild_registers:
        store16(kRegBg1Control, load16(kIoRegisters + kIoBg1));
        store16(kRegBg2Control, load16(kIoRegisters + kIoBg2));
        store8(kRegWinoutLow, load8(kIoRegisters + kIoWinout));
        store8(kRegWininHigh, load8(kIoRegisters + kIoWinin));
        write_window1();
        {
            const uint32_t evb = load8(kIoRegisters + kIoEvb);
            const uint32_t eva = load8(kIoRegisters + kIoEva);
            store16(pool_word(kRebuildAlphaWord), (evb << 8) | eva);
        }
        cost(10);
        goto done;
    }
    // Step 1: the four values and the on-top flag start at 0.
    for (uint32_t i = 0; i < 4; ++i)
        store16(sp() + 2 * i, 0);
    store8(pool_word(kOnTopClearWord), 0);
    // Step 2: background 0 from its own size, or the constant.
    if (load8(kCurrentRoomEntry + kRoomBg0Kind) & 0x40) {
        reg(0) = load8(kCurrentRoomEntry + kRoomBg0Size);
        if (!call(kRoomEffectGetBgSizeFlag, kResumeTransparency[1])) return;
    after_bg0_size:
        store16(sp(), (reg(0) | 8) & 0xFFFF);
    } else {
        store16(sp(), pool_word(kBg0ConstWord) & 0xFFFF);
    }
    store16(sp() + 2, pool_word(kBg1ConstWord) & 0xFFFF);
    store16(sp() + 4, pool_word(kBg2ConstWord) & 0xFFFF);
    reg(0) = load8(kCurrentRoomEntry + kRoomBg3Size);
    cost(6);
    if (!call(kRoomEffectGetBgSizeFlag, kResumeTransparency[2])) return;
after_bg3_size:
    store16(sp() + 6, (pool_word(kBg3ConstWord) | 8 | reg(0)) & 0xFFFF);
    {
        const uint32_t kind = load8(kCurrentRoomEntry + kRoomTransparency);
        // Step 3: the layer arrangement.
        const LayerBody layers = layer_body(kind);
        store16(sp(), load16(sp()) | layers.bg0);
        store16(sp() + 2, load16(sp() + 2) | layers.bg1);
        store16(sp() + 4, load16(sp() + 4) | layers.bg2);
        if (layers.on_top_word != 0) store8(pool_word(layers.on_top_word), 1);
        // Step 4: the coefficients.
        const BlendBody blend = blend_body(kind);
        store8(kIoRegisters + kIoEvb, blend.evb);
        store8(kIoRegisters + kIoEva, blend.eva);
        store8(pool_word(kDefaultModeWord), blend.mode);
        cost(20);
        // Step 5: the default transparency and the outputs.
        const uint32_t defaults = pool_word(kDefaultValuesWord);
        const uint32_t evb = load8(kIoRegisters + kIoEvb);
        store8(defaults + 1, evb);
        const uint32_t eva = load8(kIoRegisters + kIoEva);
        store8(defaults + 2, eva);
        store16(pool_word(kSetupAlphaWord), (evb << 8) | eva);
        store16(pool_word(kBrightnessWord), 0);
        // Step 6: the blend cycle.
        const uint32_t cycle = pool_word(kBlendCycleWord);
        store8(cycle, 0);
        store8(cycle + 1, 0);
        if (load8(kCurrentRoomEntry + kRoomBg0Kind) == 18) store8(cycle, 1);
        // Step 7: window 1.
        if (load8(kColorFading) == 13) {
            window_at_player();
        } else {
            store8(kWindow1Border, 0);
            store8(kWindow1Border + 1, 240);
            store8(kWindow1Border + 2, 0);
            store8(kWindow1Border + 3, 160);
            store8(kWindow1Border + 4, 0);
        }
        // Step 8: the windows' registers.
        store8(pool_word(kClearedByteWord), 0);
        store16(kRegWin0H, 0);
        store16(kRegWin0V, 0);
        store8(kIoRegisters + kIoWinin, 63);
        store8(kIoRegisters + kIoWinout, 32);
        store8(kRegWinoutLow, 32);
        store8(kRegWininHigh, 63);
        write_window1();
        // Step 9: the background controls.
        store16(kRegBg1Control, load16(sp() + 2));
        store16(kRegBg2Control, load16(sp() + 4));
        store16(kIoRegisters + kIoBg0, load16(sp()));
        store16(kIoRegisters + kIoBg0Again, load16(sp()));
        store16(kIoRegisters + kIoBg1, load16(sp() + 2));
        store16(kIoRegisters + kIoBg2, load16(sp() + 4));
        store16(kIoRegisters + kIoBg3, load16(sp() + 6));
        // Steps 10 and 11: the blend control.
        uint32_t control = kind <= 7 ? 0x3F40 : pool_word(kBlendControlWord) & 0xFFFF;
        const uint32_t first = load8(kCurrentRoomEntry + kRoomFirstTarget);
        if (first == 9)
            control |= 8;
        else if (first == 10)
            control |= 4;
        store16(kIoRegisters + kIoBldcnt, control);
        if (load8(kCurrentRoomEntry + kRoomBg0Kind) == 20) {
            const uint32_t masked = load16(kIoRegisters + kIoBldcnt) & pool_word(kKind20MaskWord);
            store16(kIoRegisters + kIoBldcnt, masked);
        }
        cost(40);
    }
    // Step 12: the displayed layers.
    if (!call(kRoomEffectCheckLightingConditions, kResumeTransparency[3])) return;
after_lighting : {
    uint32_t dispcnt = 0x5F00;
    if ((reg(0) & 0xFFFF) != 0) dispcnt &= reg(0);
    store16(kIoRegisters + kIoDispcnt, dispcnt);
    // Step 13: the room's blend override.
    if (load8(pool_word(kOverrideFlagWord)) != 0) {
        const uint32_t override = pool_word(kOverrideWord);
        if (load16(override + 2) != 0) {
            store8(kIoRegisters + kIoEva, load8(override + 3));
            store8(kIoRegisters + kIoEvb, load8(override + 2));
            const uint32_t evb = load8(kIoRegisters + kIoEvb);
            const uint32_t eva = load8(kIoRegisters + kIoEva);
            store16(pool_word(kOverrideAlphaWord), (evb << 8) | eva);
        }
        const uint32_t control = load16(override);
        if (control != 0) store16(kIoRegisters + kIoBldcnt, control);
    }
    cost(16);
}
done:
    sp() += kFrameSize;
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_RoomEffectGetBgSizeFlag() {
    if (routine_entry(kRoomEffectGetBgSizeFlag, true) == kModPerformed) return;
    const uint32_t code = reg(0) & 0xFF;
    reg(0) = code == 0 ? 0 : code == 2 ? 0x8000 : 0x4000;
    cost(5);
    ret(lr(), true);
}

} // namespace tovaquarn::game
