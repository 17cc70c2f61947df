// Transition blocks: the four body probes that hand a door or area-transition block to the
// connection routines (and, with no transition in sight, go on to the tank pick-up), and the probe
// ahead of an elevator ride.
#include "game/collision/collision_common.h"
#include "game/collision/tank_pickup.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

constexpr uint32_t kElevatorFixedWord = 0x0806C0F0, kElevatorMaskWord = 0x0806C0F4;
constexpr uint32_t kSideFixedWord = 0x0806C248, kSideMaskWord = 0x0806C24C;
constexpr uint32_t kCentreFixedWord = 0x0806C2BC, kCentreMaskWord = 0x0806C2C0;
constexpr uint32_t kProbeSlotTableWord = 0x0806C34C;
constexpr uint32_t kUpBit = 0x40;

// Clamps a signed position to 0 .. limit × 64.
int32_t clamp_position(int32_t position, uint32_t limit) {
    if (position < 0) return 0;
    const int32_t top = static_cast<int32_t>(limit * 64);
    return position > top ? top : position;
}

// Behaviour of the block (row, column), with the fixed table of `fixed_word`.
uint32_t probe_behaviour(uint32_t row, uint32_t column, uint32_t fixed_word, uint32_t mask_word) {
    return behaviour_of(clip_value(row, column), fixed_word, mask_word);
}

// Row and column handed on for probe `k`: the slots that entry k of the slot table names.
void probe_block(uint32_t frame, uint32_t table, uint32_t k, uint32_t& row, uint32_t& column) {
    row = load32(frame + kProbeRows + 4 * load8(table + 2 * k)) & 0xFFFF;
    column = load32(frame + kProbeColumns + 4 * load8(table + 2 * k + 1)) & 0xFFFF;
}

} // namespace

void gf_BgClipCheckTouchingTransitionOrTank() {
    switch (
        resume_case(kResumeTransitionOrTankList, routine_entry(kBgClipCheckTouchingTransitionOrTank, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_door;
    case 2:
        goto done;
    case 3:
        tank_after_minimap();
        return;
    case 4:
        tank_after_spawn();
        return;
    default:
        resume_unknown(kBgClipCheckTouchingTransitionOrTank);
        break;
    }
    // r4 = the transition probe; the frame at sp holds the outgoing stacked words, the slots and B0-B3.
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= kProbeFrameSize;
    {
        const uint32_t frame = sp();
        const int32_t x = static_cast<int32_t>(load16(kRavikData + kRavikX));
        const int32_t y = static_cast<int32_t>(load16(kRavikData + kRavikY));
        const int32_t left = sext16(load16(kRavikData + kRavikLeft));
        const int32_t top = sext16(load16(kRavikData + kRavikTop));
        const int32_t right = sext16(load16(kRavikData + kRavikRight));
        const uint32_t width = clip_width(), height = clip_height();
        store32(frame + kProbeColumns + 0,
                static_cast<uint32_t>(clamp_position(x + (right >> 1), width)) >> 6);
        store32(frame + kProbeColumns + 4,
                static_cast<uint32_t>(clamp_position(x + (left >> 1), width)) >> 6);
        store32(frame + kProbeColumns + 8, static_cast<uint32_t>(clamp_position(x, width)) >> 6);
        store32(frame + kProbeRows + 0, static_cast<uint32_t>(clamp_position(y + (top >> 1), height)) >> 6);
        store32(frame + kProbeRows + 4, static_cast<uint32_t>(clamp_position(y + (top >> 2), height)) >> 6);
        store32(frame + kProbeRows + 8,
                static_cast<uint32_t>(clamp_position(y + (top >> 2) + (top >> 1), height)) >> 6);
        cost(30);
        struct Probe {
            uint32_t row, column, fixed, mask;
        };
        constexpr Probe kProbes[4] = {{0, 0, kSideFixedWord, kSideMaskWord},
                                      {0, 1, kSideFixedWord, kSideMaskWord},
                                      {1, 2, kCentreFixedWord, kCentreMaskWord},
                                      {2, 2, kCentreFixedWord, kCentreMaskWord}};
        for (uint32_t k = 0; k < 4; ++k) {
            const Probe& p = kProbes[k];
            const uint32_t b = probe_behaviour(load32(frame + kProbeRows + 4 * p.row),
                                               load32(frame + kProbeColumns + 4 * p.column), p.fixed, p.mask);
            store32(frame + kProbeBehaviours + 4 * k, b);
            cost(4);
        }
        constexpr uint32_t kWanted[4] = {3, 3, 4, 5};
        reg(4) = 4;
        for (uint32_t k = 0; k < 4; ++k) {
            if (load32(frame + kProbeBehaviours + 4 * k) == kWanted[k]) {
                reg(4) = k;
                break;
            }
        }
        cost(8);
    }
    if (reg(4) == 4) {
        tank_contact_step();
        return;
    }
    {
        uint32_t row, column;
        probe_block(sp(), pool_word(kProbeSlotTableWord), reg(4), row, column);
        reg(0) = row;
        reg(1) = column;
    }
    if (!call(kColConnectionCheckEnterDoor, kResumeTransitionOrTank[0])) return;
after_door:
    if (reg(0) == 0) {
        uint32_t row, column;
        probe_block(sp(), pool_word(kProbeSlotTableWord), reg(4), row, column);
        reg(0) = row;
        reg(1) = column;
        if (!call(kColConnectionCheckAreaConnection, kResumeTransitionOrTank[1])) return;
    }
done:
    probe_frame_return();
}

void gf_BgClipCheckTouchingTransitionOnElevator() {
    switch (
        resume_case(kResumeOnElevatorList, routine_entry(kBgClipCheckTouchingTransitionOnElevator, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_area;
    case 2:
        goto done;
    default:
        resume_unknown(kBgClipCheckTouchingTransitionOnElevator);
        break;
    }
    // r4 = row, r5 = column.
    push(kR4 | kR5 | kLr);
    {
        const bool up = load16(kRavikData + kRavikElevatorDirection) == kUpBit;
        const uint32_t width = clip_width(), height = clip_height();
        uint32_t x = load16(kRavikData + kRavikX);
        if (x > width * 64) x = width * 64;
        reg(5) = x >> 6;
        const int32_t y = static_cast<int32_t>(load16(kRavikData + kRavikY));
        int32_t probe;
        uint32_t wanted;
        if (up) {
            probe = y + sext16(load16(kRavikData + kRavikBottom)) + 128;
            wanted = 4;
        } else {
            probe = y + sext16(load16(kRavikData + kRavikTop)) - 128;
            wanted = 5;
        }
        uint32_t py;
        if (probe < 0) {
            py = 0;
        } else {
            py = static_cast<uint32_t>(probe) & 0xFFFF;
            if (py > height * 64) py = height * 64;
        }
        reg(4) = py >> 6;
        cost(20);
        if (probe_behaviour(reg(4), reg(5), kElevatorFixedWord, kElevatorMaskWord) != wanted) goto done;
    }
    reg(0) = reg(4);
    reg(1) = reg(5);
    if (!call(kColConnectionCheckAreaConnection, kResumeOnElevator[0])) return;
after_area:
    if (reg(0) == 0) {
        reg(0) = reg(4);
        reg(1) = reg(5);
        if (!call(kColConnectionCheckEnterDoor, kResumeOnElevator[1])) return;
    }
done:
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
