// A thin owner of one Unicorn ARMv4T engine (TI925T model) with the register and memory calls the
// differential tests need.
#pragma once

#include <unicorn/unicorn.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "armv4t/interpreter.h"

namespace tovaquarn::test {

class UnicornCpu {
  public:
    UnicornCpu() {
        uc_engine* raw = nullptr;
        check(uc_open(UC_ARCH_ARM, UC_MODE_ARM, &raw), "uc_open");
        engine_.reset(raw);
        check(uc_ctl_set_cpu_model(raw, UC_CPU_ARM_TI925T), "cpu model");
    }
    // Maps `size` bytes (a multiple of 4 KiB) of readable, writable, executable memory at `base`.
    void map(uint32_t base, uint32_t size) { check(uc_mem_map(uc(), base, size, UC_PROT_ALL), "uc_mem_map"); }
    void write(uint32_t address, const void* bytes, size_t size) {
        check(uc_mem_write(uc(), address, bytes, size), "uc_mem_write");
        uc_ctl_remove_cache(uc(), address, address + size); // drop translations of rewritten code
    }
    void read(uint32_t address, void* bytes, size_t size) {
        check(uc_mem_read(uc(), address, bytes, size), "uc_mem_read");
    }
    uint32_t reg(int id) {
        uint32_t value = 0;
        uc_reg_read(uc(), id, &value);
        return value;
    }
    void set_reg(int id, uint32_t value) { uc_reg_write(uc(), id, &value); }

    // Puts every register and bank of `s` into the engine (CPSR writes switch banks in the engine).
    void load(const armv4t::CPUState& s) {
        static const uint32_t kModes[] = {0x11, 0x12, 0x13, 0x17, 0x1B};
        for (int bank = 1; bank <= 5; ++bank) {
            set_reg(UC_ARM_REG_CPSR, kModes[bank - 1] | 0xC0);
            set_reg(UC_ARM_REG_R13, s.r13_bank[bank]);
            set_reg(UC_ARM_REG_R14, s.r14_bank[bank]);
            set_reg(UC_ARM_REG_SPSR, s.spsr[bank]);
            if (bank == 1) {
                for (int i = 0; i < 5; ++i)
                    set_reg(UC_ARM_REG_R8 + i, s.fiq_r8_r12[i]);
            }
        }
        set_reg(UC_ARM_REG_CPSR, 0xDF);
        for (int i = 0; i < 5; ++i)
            set_reg(UC_ARM_REG_R8 + i, s.usr_r8_r12[i]);
        set_reg(UC_ARM_REG_R13, s.r13_bank[0]);
        set_reg(UC_ARM_REG_R14, s.r14_bank[0]);
        set_reg(UC_ARM_REG_CPSR, s.cpsr);
        for (int i = 0; i < 16; ++i)
            set_reg(reg_id(i), s.R[i]);
    }
    // Executes one instruction at `pc` in the given state; returns Unicorn's status.
    uc_err step(uint32_t pc, bool thumb) {
        return uc_emu_start(uc(), pc | (thumb ? 1 : 0), 0xFFFFFFFFu, 0, 1);
    }
    static int reg_id(int r) {
        return r == 13   ? UC_ARM_REG_R13
               : r == 14 ? UC_ARM_REG_R14
               : r == 15 ? UC_ARM_REG_R15
                         : UC_ARM_REG_R0 + r;
    }

  private:
    struct Closer {
        void operator()(uc_engine* e) const { uc_close(e); }
    };
    uc_engine* uc() { return engine_.get(); }
    static void check(uc_err err, const char* what) {
        if (err != UC_ERR_OK)
            throw std::runtime_error(std::string("unicorn ") + what + ": " + uc_strerror(err));
    }
    std::unique_ptr<uc_engine, Closer> engine_;
};

} // namespace tovaquarn::test
