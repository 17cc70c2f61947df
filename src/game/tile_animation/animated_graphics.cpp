// The animated background tiles: entries chosen at room load, stepped by kind each frame with
// changed frames staged by DMA, and the staged frames copied to video memory by the register writer.
#include "game/common/guest_routine.h"
#include "game/tile_animation/dma_start.h"
#include "game/tile_animation/tile_animation.h"

namespace tovaquarn::game {

namespace tile_animation {

uint32_t transfer_source_word(uint32_t slot) {
    if (slot == 0) return 0x08069790;
    if (slot <= 11) return 0x0806979C + 8 * (slot - 1);
    return 0x080697F4 + 12 * (slot - 12);
}

uint32_t transfer_destination_word(uint32_t slot) { return transfer_source_word(slot) + 4; }

} // namespace tile_animation

namespace {

using namespace tile_animation;

constexpr uint32_t kTilesetTriples = 48, kTripleSize = 3, kDefinitionSize = 8;
constexpr uint32_t kKindForwardOnce = 3, kKindBackwardLoop = 6, kMaxKind = 6;
constexpr uint32_t kSteppingKinds[] = {1, 3, 4, 5, 6};

// The kind whose step the cartridge's jump table sends `kind` to: its own when it has one, the kind
// whose entry names the same code otherwise, 0 (no step) when none does.
uint32_t stepping_kind(uint32_t kind) {
    const uint32_t table = pool_word(kWordUpdateJumpTable);
    const uint32_t target = table_word(table, kind);
    for (uint32_t k : kSteppingKinds)
        if (k == kind || table_word(table, k) == target) return k;
    return 0;
}

// One timer step of entry `e`: true when the timer reached the duration (and was cleared).
bool timer_step(uint32_t e) {
    const uint32_t timer = (load8(e + kEntryTimer) + 1) & 0xFFu;
    store8(e + kEntryTimer, timer);
    cost(4);
    if (timer != load8(e + kEntryDuration)) return false;
    store8(e + kEntryTimer, 0);
    return true;
}

int32_t frame_of(uint32_t e) { return static_cast<int8_t>(load8(e + kEntryFrame)); }
void set_frame(uint32_t e, int32_t frame) { store8(e + kEntryFrame, static_cast<uint32_t>(frame) & 0xFFu); }

// Steps entry `e` by kind `kind`; true when its frame changed.
bool step_entry(uint32_t e, uint32_t kind) {
    const int32_t count = static_cast<int32_t>(load8(e + kEntryCount));
    switch (kind) {
        case 1:
            if (!timer_step(e)) return false;
            set_frame(e, frame_of(e) + 1);
            if (frame_of(e) == count) set_frame(e, 0);
            return true;
        case 3:
            if (frame_of(e) == count - 1 || !timer_step(e)) return false;
            set_frame(e, frame_of(e) + 1);
            return true;
        case 4:
            if (!timer_step(e)) return false;
            set_frame(e, frame_of(e) + 1);
            if (frame_of(e) == count) set_frame(e, 2 - count);
            return true;
        case 5:
            if (frame_of(e) == 0 || !timer_step(e)) return false;
            set_frame(e, frame_of(e) - 1);
            return true;
        case 6:
            if (!timer_step(e)) return false;
            set_frame(e, frame_of(e) - 1);
            if (frame_of(e) < 0) set_frame(e, count - 1);
            return true;
        default:
            return false;
    }
}

} // namespace

void gf_AnimatedGraphicsLoad() {
    if (routine_entry(kAnimatedGraphicsLoad, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    store16(pool_word(kWordLoadToUpdate), 0);
    const uint32_t data = pool_word(kWordLoadData);
    for (uint32_t i = 0; i < kSlots; ++i) {
        const uint32_t e = data + kEntrySize * i;
        const uint32_t tileset = load8(pool_word(kWordLoadPaletteAndTileset) + 1);
        const uint32_t triple = pool_word(kWordLoadTilesetTable) + kTilesetTriples * tileset + kTripleSize * i;
        const uint32_t flag_index = load8(triple + 1);
        const bool alternate = (load8(pool_word(kWordLoadAlternateFlags) + flag_index) & 1u) != 0;
        const uint32_t id = load8(triple + (alternate ? 2 : 0));
        const uint32_t d = pool_word(kWordLoadDefinitions) + kDefinitionSize * id;
        store8(e + kEntryKind, load8(d + 0));
        store8(e + kEntryDuration, load8(d + 1));
        store8(e + kEntryCount, load8(d + 2));
        store8(e + kEntryTimer, 0);
        store8(e + kEntryFrame, 0);
        store32(e + kEntryFrames, load32(d + 4));
        const uint32_t kind = load8(e + kEntryKind);
        if (kind == kKindForwardOnce || kind == kKindBackwardLoop) store8(e + kEntryFrame, (load8(e + kEntryCount) - 1) & 0xFFu);
        const int32_t frame = frame_of(e);
        dma_start(pool_word(kWordLoadDma), load32(e + kEntryFrames) + static_cast<uint32_t>(frame) * kFrameBytes,
                  pool_word(kWordLoadSlotBase) + kFrameBytes * i, pool_word(kWordLoadControl));
        cost(20);
    }
    dma_start(pool_word(kWordLoadLastDma), pool_word(kWordLoadLastSource), pool_word(kWordLoadLastDestination),
              pool_word(kWordLoadLastControl));
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

void gf_AnimatedGraphicsUpdate() {
    if (routine_entry(kAnimatedGraphicsUpdate, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    const uint32_t data = pool_word(kWordUpdateData);
    for (uint32_t i = 0; i < kSlots; ++i) {
        const uint32_t e = data + kEntrySize * i;
        const uint32_t kind = load8(e + kEntryKind);
        cost(4);
        if (kind > kMaxKind || !step_entry(e, stepping_kind(kind))) continue;
        int32_t frame = frame_of(e);
        if (frame < 0) frame = static_cast<int8_t>(static_cast<uint8_t>(-frame));
        const uint32_t shown = static_cast<uint32_t>(frame) & 0xFFu;
        dma_start(pool_word(kWordUpdateDma), load32(e + kEntryFrames) + kFrameBytes * shown,
                  pool_word(kWordUpdateSlotBase) + kFrameBytes * i, pool_word(kWordUpdateControl));
        const uint32_t mask = pool_word(kWordUpdateToUpdate);
        store16(mask, load16(mask) | (1u << i));
        cost(10);
    }
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

void gf_AnimatedGraphicsTransfer() {
    if (routine_entry(kAnimatedGraphicsTransfer, true) == kModPerformed) return;
    const uint32_t mask_address = pool_word(kWordTransferToUpdate);
    cost(3);
    if (load16(mask_address) == 0) return ret(lr(), true);
    const uint32_t dma = pool_word(kWordTransferDma);
    const uint32_t control = pool_word(kWordTransferControl);
    for (uint32_t i = 0; i < kSlots; ++i) {
        cost(3);
        if (!(load16(mask_address) & (1u << i))) continue; // the mask is read for every bit
        const uint32_t source = pool_word(transfer_source_word(i));
        dma_start(dma, source, pool_word(transfer_destination_word(i)), control);
        if (i >= 12) dma_start(dma, source, pool_word(transfer_destination_word(i) + 4), control);
    }
    store16(mask_address, 0);
    ret(lr(), true);
}

} // namespace tovaquarn::game
