// The tank pick-up: the contact step that raises a capacity and shows the tank's message, and the
// finishing step that removes the tank's block and records it.
#include "game/collision/tank_pickup.h"
#include "game/collision/collision_common.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

constexpr uint32_t kTankGateWord = 0x0806C3E8, kContactTableWord = 0x0806C3F0,
                   kTankSlotTableWord = 0x0806C3F4;
constexpr uint32_t kEnergyLimitWord = 0x0806C41C;
constexpr uint32_t kFinishTableWord = 0x0806C4F0, kClipdataAfterWord = 0x0806C4F4;
constexpr uint32_t kFirstTank = 36, kTankSpan = 8;
constexpr uint32_t kMessageBox = 33, kMessageGraphicsSlot = 6, kMessageRoomEntry = 16;
// gEquipment fields.
constexpr uint32_t kEnergy = 0, kMaxEnergy = 2, kMissiles = 4, kMaxMissiles = 6, kPowerBombs = 8,
                   kMaxPowerBombs = 9;
// TankBehaviorEntry fields.
constexpr uint32_t kTankKind = 0, kClipdataAfter = 1, kMessageNumber = 2;

uint32_t behaviour_of_probe(uint32_t k) {
    return load32(sp() + kProbeBehaviours + 4 * k);
}

// Block column and row of probe `k` through the tank slot table.
void tank_block(uint32_t k, uint32_t& column, uint32_t& row) {
    const uint32_t pair = pool_word(kTankSlotTableWord) + 2 * k;
    row = load32(sp() + kProbeRows + 4 * load8(pair)) & 0xFF;
    column = load32(sp() + kProbeColumns + 4 * load8(pair + 1)) & 0xFF;
}

void raise_capacity(uint32_t kind) {
    if (kind == 1) {
        const int32_t n = static_cast<int32_t>(load16(kEquipment + kMaxMissiles)) + 5;
        if (n <= 255) {
            store16(kEquipment + kMaxMissiles, static_cast<uint32_t>(n));
            store16(kEquipment + kMissiles, load16(kEquipment + kMissiles) + 5);
        }
    } else if (kind == 2) {
        const int32_t n = static_cast<int32_t>(load16(kEquipment + kMaxEnergy)) + 100;
        if (n <= static_cast<int32_t>(pool_word(kEnergyLimitWord))) {
            store16(kEquipment + kMaxEnergy, static_cast<uint32_t>(n));
            store16(kEquipment + kEnergy, static_cast<uint32_t>(n));
        }
    } else if (kind == 3) {
        const int32_t n = static_cast<int32_t>(load8(kEquipment + kMaxPowerBombs)) + 2;
        if (n <= 254) {
            store8(kEquipment + kMaxPowerBombs, static_cast<uint32_t>(n));
            store8(kEquipment + kPowerBombs, load8(kEquipment + kPowerBombs) + 2);
        }
    }
    cost(8);
}

// Step 3.6: after a pick-up the scan ends; otherwise it goes on with the next probe. False: the
// routine has returned.
bool end_or_next() {
    cost(3);
    if (static_cast<int8_t>(load8(kCollectingTank)) != 0) {
        probe_frame_return();
        return false;
    }
    reg(4) -= 1;
    return true;
}

// Probes reg(4) down to 0. Returns when the routine returned or a callee unwound.
void scan() {
    for (;;) {
        if (static_cast<int32_t>(reg(4)) < 0) return probe_frame_return();
        const uint32_t b = behaviour_of_probe(reg(4));
        cost(5);
        if (b == 0 || b - kFirstTank > kTankSpan) {
            reg(4) -= 1;
            continue;
        }
        const uint32_t entry = pool_word(kContactTableWord) + 4 * (b - kFirstTank);
        if (load8(entry + kTankKind) == 0) {
            if (!end_or_next()) return;
            continue;
        }
        uint32_t column, row;
        tank_block(reg(4), column, row);
        reg(0) = column;
        reg(1) = row;
        if (!call(kColMinimapCheckItemCollected, kResumeTransitionOrTank[2])) return;
        return tank_after_minimap();
    }
}

} // namespace

namespace collision {

void probe_frame_return() {
    sp() += kProbeFrameSize;
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

void tank_contact_step() {
    cost(4);
    if (load8(pool_word(kTankGateWord)) != 0) return probe_frame_return();
    if (static_cast<int8_t>(load8(kCollectingTank)) != 0) return probe_frame_return();
    reg(4) = 3;
    scan();
}

void tank_after_minimap() {
    // Re-enter the scan's continuation: the probe is still r4 and the minimap's answer r0.
    if (reg(0) == 0) {
        if (end_or_next()) scan();
        return;
    }
    const uint32_t k = reg(4);
    const uint32_t b = behaviour_of_probe(k);
    const uint32_t e = pool_word(kContactTableWord) + 4 * (b - kFirstTank);
    uint32_t c, r;
    tank_block(k, c, r);
    store8(kCollectingTank, 1);
    store16(kLastTankCollected, b);
    store8(kLastTankCollected + 2, c);
    store8(kLastTankCollected + 3, r);
    raise_capacity(load8(e + kTankKind));
    const uint32_t message = load8(e + kMessageNumber);
    if (message != 0) {
        store32(sp() + kProbeOutgoing + 0, load16(kRavikData + kRavikY));
        store32(sp() + kProbeOutgoing + 4, load16(kRavikData + kRavikX));
        store32(sp() + kProbeOutgoing + 8, 0);
        reg(0) = kMessageBox;
        reg(1) = message;
        reg(2) = kMessageGraphicsSlot;
        reg(3) = kMessageRoomEntry;
        if (!call(kColSpriteSpawnPrimary, kResumeTransitionOrTank[3])) return;
    }
    tank_after_spawn();
}

void tank_after_spawn() {
    if (end_or_next()) scan();
}

} // namespace collision

} // namespace tovaquarn::game

namespace tovaquarn::game {

using namespace collision;

namespace {

// The finishing step's view of gLastTankCollected and its table entry.
struct Collected {
    uint32_t row, column, entry;
};
Collected collected() {
    const uint32_t b = load16(kLastTankCollected);
    return {load8(kLastTankCollected + 3), load8(kLastTankCollected + 2),
            pool_word(kFinishTableWord) + 4 * (b - kFirstTank)};
}

} // namespace

void gf_BgClipFinishCollectingTank() {
    switch (resume_case(kResumeFinishTankList, routine_entry(kBgClipFinishCollectingTank, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_bg1;
    case 2:
        goto after_clipdata;
    case 3:
        goto after_record;
    case 4:
        goto done;
    default:
        resume_unknown(kBgClipFinishCollectingTank);
        break;
    }
    push(kLr);
    store8(kCollectingTank, 0);
    cost(3);
    if (load8(collected().entry + kTankKind) == 0) goto done;
    reg(0) = 0;
    reg(1) = collected().row;
    reg(2) = collected().column;
    if (!call(kBgClipSetBg1BlockValue, kResumeFinishTank[0])) return;
after_bg1:
    reg(0) = load8(collected().entry + kClipdataAfter) == 0 ? 0 : pool_word(kClipdataAfterWord);
    reg(1) = collected().row;
    reg(2) = collected().column;
    if (!call(kBgClipSetClipdataBlockValue, kResumeFinishTank[1])) return;
after_clipdata:
    reg(0) = collected().column;
    reg(1) = collected().row;
    reg(2) = load8(collected().entry + kTankKind);
    if (!call(kBgClipSetTankAsCollected, kResumeFinishTank[2])) return;
after_record:
    reg(0) = collected().column;
    reg(1) = collected().row;
    if (!call(kColMinimapSetItemCollected, kResumeFinishTank[3])) return;
done:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
