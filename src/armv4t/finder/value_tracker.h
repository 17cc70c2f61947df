// The per-function register tracking state of discovery: known values, bounds, copies, table descriptors,
// stores.
#pragma once

#include <array>
#include <cstdint>

namespace tovaquarn {

// What discovery knows about the guest registers while it traces one function. Fixed-size; reset per
// function.
struct ValueTracker {
    static constexpr uint8_t kNoRegister = 255;
    static constexpr int kStoreSlots = 8;

    struct Register {
        bool known = false; // holds `value`
        uint32_t value = 0;
        bool bounded = false; // holds at most `max` (unsigned, inclusive)
        uint32_t max = 0;
        bool has_copy = false; // equals register `copy_source` + `copy_offset`
        uint8_t copy_source = 0;
        uint32_t copy_offset = 0;
        bool has_index = false; // holds an index shifted left by `index_shift`
        uint8_t index_shift = 0;
        bool index_bounded = false;
        uint32_t index_max = 0;
        uint8_t index_register = kNoRegister;
        bool has_table = false; // holds `table_base` + index x `table_scale`
        uint32_t table_base = 0;
        uint32_t table_scale = 0;
        bool table_bounded = false;
        uint32_t table_max = 0;
    };
    // A known value stored at [register `base` + `offset`].
    struct StoreSlot {
        bool used = false;
        uint8_t base = 0;
        uint32_t offset = 0;
        uint32_t value = 0;
    };
    // A CMP rn, #imm waiting for the next instruction.
    struct PendingCompare {
        bool active = false;
        uint32_t addr = 0;
        uint8_t reg = 0;
        uint32_t imm = 0;
    };
    // A word loaded from a table, waiting for its dispatch.
    struct PendingTableLoad {
        bool active = false;
        uint8_t reg = 0;
        uint32_t base = 0;
        uint32_t entry_size = 4;
        bool bounded = false;
        uint32_t want = 0;
    };

    std::array<Register, 16> regs{};
    std::array<StoreSlot, kStoreSlots> slots{};
    PendingCompare compare{};
    PendingTableLoad table_load{};

    // Forgets the register's value, its copy relation, the stores keyed by it and the copies made from it.
    void forget_value(uint8_t r) {
        if (r > 15) return;
        regs[r].known = false;
        regs[r].has_copy = false;
        drop_slots_of(r);
        for (Register& other : regs)
            if (other.has_copy && other.copy_source == r) other.has_copy = false;
    }
    // Forgets everything about the register.
    void forget_all(uint8_t r) {
        if (r > 15) return;
        forget_value(r);
        regs[r].bounded = false;
        regs[r].has_index = false;
        regs[r].has_table = false;
    }
    void drop_slots_of(uint8_t base) {
        for (StoreSlot& slot : slots)
            if (slot.used && slot.base == base) slot.used = false;
    }
    void clear_slots() { slots = {}; }
    // Records a known value stored at (base, offset): same key updated, else the first free slot, else slot
    // 0.
    void store(uint8_t base, uint32_t offset, uint32_t value) {
        StoreSlot* target = nullptr;
        for (StoreSlot& slot : slots)
            if (slot.used && slot.base == base && slot.offset == offset) target = &slot;
        if (!target)
            for (StoreSlot& slot : slots)
                if (!slot.used) {
                    target = &slot;
                    break;
                }
        if (!target) target = &slots[0];
        *target = {true, base, offset, value};
    }
    void drop_slot(uint8_t base, uint32_t offset) {
        for (StoreSlot& slot : slots)
            if (slot.used && slot.base == base && slot.offset == offset) slot.used = false;
    }
    // The stored value at (base, offset), or null.
    const StoreSlot* find_slot(uint8_t base, uint32_t offset) const {
        for (const StoreSlot& slot : slots)
            if (slot.used && slot.base == base && slot.offset == offset) return &slot;
        return nullptr;
    }
    // The key (register, offset) of [r + offset] after following r's copy relation.
    void resolve(uint8_t r, uint32_t offset, uint8_t& base, uint32_t& total) const {
        if (r <= 15 && regs[r].has_copy) {
            base = regs[r].copy_source;
            total = offset + regs[r].copy_offset;
        } else {
            base = r;
            total = offset;
        }
    }
};

} // namespace tovaquarn
