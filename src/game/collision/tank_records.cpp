// The collected-tank records: appending a record per collected tank, erasing the recorded tanks
// from a room's maps at load, revealing hidden tanks and counting the tanks of one map screen.
#include "game/collision/collision_common.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

// gf_BgClipSetTankAsCollected.
constexpr uint32_t kSetAreaWord = 0x0806CD1C, kSetTableWord = 0x0806CD70, kSetRoomWord = 0x0806CD74,
                   kSetCountsWord = 0x0806CD78;
// gf_BgClipRemoveCollectedTanks.
constexpr uint32_t kRemoveSkipWord = 0x0806CE6C, kRemoveAreaWord = 0x0806CE70, kRemoveTableWord = 0x0806CED4,
                   kRemoveBehavioursWord = 0x0806CED8, kRemoveRoomWord = 0x0806CEDC,
                   kRemoveBackgroundsWord = 0x0806CEE0, kRemoveAfterWord = 0x0806CEE4;
// gf_BgClipRevealHiddenTank.
constexpr uint32_t kReveal40Word = 0x0806CC04, kReveal39Word = 0x0806CC1C, kReveal41Word = 0x0806CC48;
// gf_BgClipCountTanksWithinScreen.
constexpr uint32_t kCountBackgroundsWord = 0x0806CE34, kCountBehavioursWord = 0x0806CE38,
                   kCountExtraWord = 0x0806CE3C;

constexpr uint32_t kEmpty = 0xFF;
constexpr uint32_t kLastArea = 7;

// Section of area `area` in the table at `table`: its first record and its record limit.
void section(uint32_t table, uint32_t area, uint32_t& first, uint32_t& limit) {
    if (area == 0) {
        first = table;
        limit = 128;
    } else {
        first = table + (area + 1) * 256;
        limit = 64;
    }
}

} // namespace

void gf_BgClipSetTankAsCollected() {
    if (routine_entry(kBgClipSetTankAsCollected, true) == kModPerformed) return;
    push(kR4 | kR5 | kLr);
    const uint32_t column = reg(0) & 0xFFFF, row = reg(1) & 0xFFFF, kind = reg(2) & 0xFF;
    const uint32_t area = load8(pool_word(kSetAreaWord));
    cost(4);
    if (area <= kLastArea) {
        uint32_t first, limit;
        section(pool_word(kSetTableWord), area, first, limit);
        for (uint32_t i = 0; i < limit; ++i) {
            const uint32_t record = first + 4 * i;
            cost(4);
            if (load8(record) != kEmpty) continue;
            store8(record + 0, load8(pool_word(kSetRoomWord)));
            store8(record + 1, kind);
            store8(record + 2, column & 0xFF);
            store8(record + 3, row & 0xFF);
            const uint32_t counter = pool_word(kSetCountsWord) + area;
            store8(counter, (load8(counter) + 1) & 0xFF);
            cost(6);
            break;
        }
    }
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_BgClipRemoveCollectedTanks() {
    if (routine_entry(kBgClipRemoveCollectedTanks, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    cost(3);
    const uint32_t area = load8(pool_word(kRemoveAreaWord));
    if (load8(pool_word(kRemoveSkipWord)) == 0 && area <= kLastArea) {
        uint32_t first, limit;
        section(pool_word(kRemoveTableWord), area, first, limit);
        const uint32_t room = load8(pool_word(kRemoveRoomWord));
        const uint32_t backgrounds = pool_word(kRemoveBackgroundsWord);
        for (uint32_t i = 0; i < limit; ++i) {
            const uint32_t record = first + 4 * i;
            const uint32_t owner = load8(record);
            cost(4);
            if (owner == kEmpty) break;
            if (owner != room) continue;
            const uint32_t index = load8(record + 3) * load16(backgrounds + kClipWidth) + load8(record + 2);
            const uint32_t clip = load32(backgrounds + kClipMap) + 2 * index;
            const uint32_t behaviours = load32(pool_word(kRemoveBehavioursWord) + kClipBehaviorsField);
            const uint32_t b = load16(behaviours + 2 * load16(clip));
            store16(clip, (b >= 42 && b <= 44) ? (pool_word(kRemoveAfterWord) & 0xFFFF) : 0);
            store16(load32(backgrounds + kBg1Map) + 2 * index, 0);
            cost(12);
        }
    }
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

void gf_BgClipRevealHiddenTank() {
    switch (resume_case(kResumeRevealList, routine_entry(kBgClipRevealHiddenTank, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_bg1;
    case 2:
        goto revealed;
    default:
        resume_unknown(kBgClipRevealHiddenTank);
        break;
    }
    // r4 = the block record, r5 = the revealed value.
    push(kR4 | kR5 | kLr);
    reg(4) = reg(0);
    {
        const uint32_t b = load16(reg(4) + 4);
        cost(4);
        if (b == 40) {
            reg(5) = pool_word(kReveal40Word);
        } else if (b == 39) {
            reg(5) = pool_word(kReveal39Word);
        } else if (b == 41) {
            reg(5) = pool_word(kReveal41Word);
        } else {
            reg(0) = 0;
            pop(kR4 | kR5);
            return ret(pop(kPc), false);
        }
    }
    reg(0) = reg(5);
    reg(1) = load16(reg(4) + 2);
    reg(2) = load16(reg(4) + 0);
    if (!call(kBgClipSetBg1BlockValueCommon, kResumeReveal[0])) return;
after_bg1:
    reg(0) = reg(5);
    reg(1) = load16(reg(4) + 2);
    reg(2) = load16(reg(4) + 0);
    if (!call(kBgClipSetClipdataBlockValue, kResumeReveal[1])) return;
revealed:
    reg(0) = 1;
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_BgClipCountTanksWithinScreen() {
    switch (resume_case(kResumeCountTanksList, routine_entry(kBgClipCountTanksWithinScreen, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_columns;
    case 2:
        goto after_rows;
    default:
        resume_unknown(kBgClipCountTanksWithinScreen);
        break;
    }
    // r4 = row, then the screen row; r5 = the screen column.
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(1) & 0xFFFF;
    reg(0) = (reg(0) & 0xFFFF) - 2;
    reg(1) = 15;
    if (!call(kColDivideSigned, kResumeCountTanks[0])) return;
after_columns:
    reg(5) = reg(0);
    reg(0) = reg(4) - 2;
    reg(1) = 10;
    if (!call(kColDivideSigned, kResumeCountTanks[1])) return;
after_rows : {
    const uint32_t sy = reg(0), sx = reg(5);
    const uint32_t backgrounds = pool_word(kCountBackgroundsWord);
    const uint32_t map = load32(backgrounds + kClipMap), width = load16(backgrounds + kClipWidth);
    const uint32_t behaviours = load32(pool_word(kCountBehavioursWord) + kClipBehaviorsField);
    const uint32_t extra = pool_word(kCountExtraWord);
    uint32_t count = 0;
    for (uint32_t r = 10 * sy + 2; r != 10 * sy + 12; ++r) {
        for (uint32_t c = 15 * sx + 2; c != 15 * sx + 17; ++c) {
            const uint32_t v = load16(map + 2 * (r * width + c));
            const uint32_t b = (v & 0x8000) ? v : load16(behaviours + 2 * v);
            cost(8);
            if (b != 0 && (b - 36 <= 8 || b + extra <= 1)) ++count;
        }
    }
    reg(0) = count;
}
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
