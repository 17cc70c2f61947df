// Blocks destroyed for good: the per-area never-reform store and its removal from a freshly loaded
// room's maps, and the never-reform broken-block list with its short breaking animation.
#include "game/destructible_terrain/terrain_common.h"

namespace tovaquarn::game {

using namespace terrain;

namespace {

constexpr uint32_t kStoreStoreWord = 0x0806B0F0;
constexpr uint32_t kRemoveFlagWord = 0x0806B160, kRemoveStoreWord = 0x0806B1FC;
constexpr uint32_t kLastArea = 7, kFreeEntry = 0xFF, kSquareTopLeft = 17, kBombChainType = 9;

// First byte and capacity (entries of 3 bytes) of an area's list in the store.
uint32_t list_start(uint32_t area) {
    return area == 0 ? 0 : (area + 1) * 512;
}
uint32_t list_capacity(uint32_t area) {
    return area == 0 ? 340 : 170;
}

void clear_both(uint32_t index) {
    store16(clip_element(index), 0);
    store16(bg1_element(index), 0);
    cost(6);
}

} // namespace

void gf_BlockStoreSingleNeverReformBlock() {
    if (routine_entry(kBlockStoreSingleNeverReformBlock, true) == kModPerformed) return;
    const uint32_t column = reg(0) & 0xFFFF, row = reg(1) & 0xFFFF;
    const uint32_t area = load8(kCurrentArea);
    reg(0) = 0;
    cost(4);
    if (area <= kLastArea) {
        const uint32_t list = pool_word(kStoreStoreWord) + list_start(area);
        reg(0) = 1; // full unless a free entry turns up
        for (uint32_t i = 0; i < list_capacity(area); ++i) {
            const uint32_t entry = list + 3 * i;
            cost(5);
            if (load8(entry) != kFreeEntry) continue;
            store8(entry, load8(kCurrentRoom));
            store8(entry + 1, column);
            store8(entry + 2, row);
            store8(kNumberOfNeverReformBlocks + area, load8(kNumberOfNeverReformBlocks + area) + 1);
            cost(10);
            reg(0) = 0;
            break;
        }
    }
    ret(lr(), true);
}

void gf_BlockRemoveNeverReformBlocks() {
    if (routine_entry(kBlockRemoveNeverReformBlocks, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    cost(4);
    if (load8(pool_word(kRemoveFlagWord)) == 0) {
        const uint32_t area = load8(kCurrentArea);
        if (area <= kLastArea) {
            const uint32_t list = pool_word(kRemoveStoreWord) + list_start(area);
            const uint32_t room = load8(kCurrentRoom);
            for (uint32_t i = 0; i < list_capacity(area); ++i) {
                const uint32_t entry = list + 3 * i;
                const uint32_t entry_room = load8(entry);
                cost(5);
                if (entry_room == kFreeEntry) break;
                if (entry_room != room) continue;
                const uint32_t column = load8(entry + 1), row = load8(entry + 2);
                const uint32_t width = clip_width();
                const uint32_t index = row * width + column;
                const uint32_t behaviour = room_behaviour(load16(clip_element(index)));
                clear_both(index);
                if (behaviour == kSquareTopLeft) {
                    clear_both(index + 1);
                    clear_both(index + width);
                    clear_both(index + width + 1);
                }
            }
        }
    }
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

void gf_BlockStoreBrokenNonReformBlock() {
    switch (resume_case(kResumeStoreNonReformList, routine_entry(kBlockStoreBrokenNonReformBlock, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
    case 2:
        goto fill;
    case 3:
        goto drawn;
    default:
        resume_unknown(kBlockStoreBrokenNonReformBlock);
        break;
    }
    // r4 = column, r5 = row, r6 = type, r7 = slot.
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(4) = reg(0) & 0xFFFF;
    reg(5) = reg(1) & 0xFFFF;
    reg(6) = reg(2) & 0xFF;
    for (uint32_t slot = 0; slot < 32; ++slot) {
        cost(4);
        if (stage_of(load8(kBrokenNonReformBlocks + 4 * slot)) == 0) {
            reg(7) = slot;
            store16(kBrokenBlockBg1Values + 2 * slot, 0);
            goto fill;
        }
    }
    // Every record busy: the first record of a stage at least 4, 2, then 1 that is not a bomb-chain
    // block ends at once with background 1 value 0.
    for (uint32_t threshold : {4u, 2u, 1u}) {
        for (uint32_t slot = 0; slot < 32; ++slot) {
            const uint32_t byte0 = load8(kBrokenNonReformBlocks + 4 * slot);
            cost(5);
            if (stage_of(byte0) >= threshold && (byte0 >> 4) != kBombChainType) {
                const uint32_t record = kBrokenNonReformBlocks + 4 * slot;
                reg(7) = slot;
                reg(0) = 0;
                reg(1) = load8(record + 3);
                reg(2) = load8(record + 2);
                if (!call(kTerBgClipSetBg1BlockValue, kResumeStoreNonReform[0])) return;
                goto fill;
            }
        }
    }
    {
        // Every record a bomb-chain block: the threshold halves per record passed over, and the
        // taken block ends with its saved value plus one.
        uint32_t threshold = 4, slot = 0;
        while (slot < 31 && stage_of(load8(kBrokenNonReformBlocks + 4 * slot)) < threshold) {
            threshold >>= 1;
            ++slot;
            cost(5);
        }
        const uint32_t record = kBrokenNonReformBlocks + 4 * slot;
        reg(7) = slot;
        reg(0) = (load16(kBrokenBlockBg1Values + 2 * slot) + 1) & 0xFFFF;
        reg(1) = load8(record + 3);
        reg(2) = load8(record + 2);
        cost(8);
        if (!call(kTerBgClipSetBg1BlockValue, kResumeStoreNonReform[1])) return;
    }
fill: {
    const uint32_t record = kBrokenNonReformBlocks + 4 * reg(7);
    store8(record + 2, reg(4));
    store8(record + 3, reg(5));
    store8(record + 1, 0);
    store8(record, ((reg(6) << 4) | 2) & 0xFF);
    reg(0) = record;
    reg(1) = reg(7);
    cost(8);
}
    if (!call(kBlockUpdateBrokenBlockAnimation, kResumeStoreNonReform[2])) return;
drawn:
    reg(0) = reg(7);
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

void gf_BlockUpdateNonReformBlocksAnimation() {
    uint32_t byte0 = 0, timer = 0;
    switch (resume_case(kResumeNonReformAnimationList, routine_entry(kBlockUpdateNonReformBlocksAnimation, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto drawn;
    default:
        resume_unknown(kBlockUpdateNonReformBlocksAnimation);
        break;
    }
    // r4 = slot, r5 = its record.
    push(kR4 | kR5 | kLr);
    reg(4) = 0;
    while (reg(4) < 32) {
        reg(5) = kBrokenNonReformBlocks + 4 * reg(4);
        byte0 = load8(reg(5));
        cost(5);
        if (stage_of(byte0) == 0 || stage_of(byte0) == 15) goto next;
        timer = (load8(reg(5) + 1) + 1) & 0xFF;
        store8(reg(5) + 1, timer);
        cost(4);
        if (timer <= 3) goto next;
        store8(reg(5) + 1, 0);
        store8(reg(5), with_stage(byte0, stage_of(byte0) + 1));
        reg(0) = reg(5);
        reg(1) = reg(4);
        if (!call(kBlockUpdateBrokenBlockAnimation, kResumeNonReformAnimation[0])) return;
    drawn:
        byte0 = load8(reg(5));
        cost(3);
        if (stage_of(byte0) > 6) {
            store8(reg(5), byte0 & 0xF0);
            store8(reg(5) + 2, 0);
            store8(reg(5) + 3, 0);
        }
    next:
        reg(4) += 1;
    }
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
