// DMA copy and fill in chunks of at most 0x800 bytes, each started by its control word and waited for.
#include "game/common/guest_routine.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

constexpr uint32_t kChunk = 0x800;
constexpr uint32_t kEnable = 0x80000000u;

// The cartridge words one family member reads: register-block bases and the size decrement.
struct DmaFamily {
    uint32_t entry;
    bool fill;
    uint32_t constant;        // enable, and for the fill the fixed source step
    uint32_t frame;           // bytes reserved below the saved registers
    uint32_t base_word;       // block base at entry
    uint32_t loop_base_word;  // block base re-read after each full chunk
    uint32_t last_base_word;  // block base of the last chunk (0: the entry's)
    uint32_t decrement_word;
};
constexpr DmaFamily kTransfer{kDmaTransfer, false, 0x80000000u, 4, 0x08002F4C, 0x08002FA4, 0x08002FE8, 0x08002FA8};
constexpr DmaFamily kFill{kDmaFill, true, 0x81000000u, 8, 0x0800301C, 0x08003060, 0, 0x08003074};

// Reads the control word once, then polls until the enable bit reads clear (every poll ticks).
void wait_for(uint32_t block) {
    load32(block + 8);
    while (load32(block + 8) & kEnable) cost(2);
    cost(2);
}

void dma_family(const DmaFamily& f) {
    if (routine_entry(f.entry, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    push(kR8 | kR9 | kR10);
    sp() -= f.frame;
    const uint32_t frame = sp();
    if (f.fill) store32(frame + 4, reg(1));  // the parked fill value is every chunk's source
    const uint32_t channel = reg(0) & 0xFFu;
    const uint32_t width = load32(frame + f.frame + 32) & 0xFFu;  // the caller's stacked word
    // Units other than 32 bits are 16-bit units, and the count follows the unit actually used.
    const uint32_t unit_flag = width == 32 ? 0x04000000u : 0u;
    const uint32_t shift = width == 32 ? 2u : 1u;
    store32(frame, unit_flag);
    uint32_t block = pool_word(f.base_word) + 12 * channel;
    uint32_t source = f.fill ? frame + 4 : reg(1);
    uint32_t destination = reg(2);
    uint32_t remaining = reg(3);
    const uint32_t full = f.constant | (kChunk >> shift);
    cost(10);
    while (remaining > kChunk) {
        store32(block, source);
        store32(block + 4, destination);
        store32(block + 8, load32(frame) | full);
        wait_for(block);
        remaining += pool_word(f.decrement_word);  // minus 0x800
        destination += kChunk;
        if (!f.fill) source += kChunk;
        block = pool_word(f.loop_base_word) + 12 * channel;
        cost(5);
    }
    if (f.last_base_word != 0) block = pool_word(f.last_base_word) + 12 * channel;
    const uint32_t count = remaining >> shift;
    cost(3);
    // A last chunk without a whole unit would program a count of 0, which the DMA unit reads as
    // its largest count: it is skipped instead of overrunning the destination.
    if (count != 0) {
        store32(block, source);
        store32(block + 4, destination);
        store32(block + 8, count | f.constant | load32(frame));
        wait_for(block);
    }
    sp() += f.frame;
    pop(kR3 | kR4 | kR5);
    reg(8) = reg(3);
    reg(9) = reg(4);
    reg(10) = reg(5);
    pop(kR4 | kR5 | kR6 | kR7);
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

}  // namespace

void gf_DmaTransfer() { dma_family(kTransfer); }
void gf_DmaFill() { dma_family(kFill); }

}  // namespace tovaquarn::game
