// Forced interpretation: one guest instruction at r15 through the reference interpreter.
#include "runtime/force_interp.h"

#include <cstdio>

#include "armv4t/interpreter.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/decode_cache.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch.h"
#include "runtime/exceptions.h"
#include "runtime/exec_counters.h"
#include "runtime/guest_time.h"
#include "runtime/mod_hooks.h"
#include "runtime/runtime_devices.h"
#include "runtime/yield.h"

namespace {

// The bus a forced step hands to the interpreter: data accesses take the translated-code entry
// points (device catch-up before I/O, read overrides, write epochs); wait states come from the
// console bus.
class ForceInterpBus final : public armv4t::Bus {
public:
    explicit ForceInterpBus(armv4t::Bus& console) : console_(console) {}
    uint8_t read8(uint32_t address) override { return static_cast<uint8_t>(bus_read_u8(address)); }
    uint16_t read16(uint32_t address) override { return static_cast<uint16_t>(bus_read_u16(address)); }
    uint32_t read32(uint32_t address) override { return bus_read_u32(address); }
    void write8(uint32_t address, uint8_t value) override { bus_write_u8(address, value); }
    void write16(uint32_t address, uint16_t value) override { bus_write_u16(address, value); }
    void write32(uint32_t address, uint32_t value) override { bus_write_u32(address, value); }
    uint32_t access_cycles(uint32_t address, uint8_t width, bool sequential) const override {
        return console_.access_cycles(address, width, sequential);
    }

private:
    armv4t::Bus& console_;
};

}  // namespace

extern "C" {

void runtime_force_interp_step(void) {
    tovaquarn::RuntimeDevices* devices = tovaquarn::active_devices();
    if (devices == nullptr) return;
    bool thumb = (g_cpu.cpsr & tovaquarn::kCpsrT) != 0;
    if (tovaquarn::any_mod_hook_enabled() && tova_mod_function_entry(g_cpu.R[15], thumb ? 1u : 0u, &g_cpu)) return;
    const uintptr_t frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (!tovaquarn::yield_quiet_here(frame)) {
        g_runtime_force_interp_step_active = 1;
        const uint32_t yield = runtime_should_yield_at(frame);
        g_runtime_force_interp_step_active = 0;
        if (yield & 0xFFu) return;
    }

    // The interpreter steps g_cpu itself; its status word keeps no bits 8-27.
    g_cpu.cpsr &= tovaquarn::kCpsrDefinedBits;
    thumb = armv4t::is_thumb(g_cpu);
    const uint32_t pc = g_cpu.R[15];
    const uint32_t old_mode = g_cpu.cpsr & tovaquarn::kCpsrModeMask;
    tovaquarn::set_fetch_context(pc, pc <= 0x3FFFu, thumb);
    if (g_runtime_insn_trace) runtime_insn_fp();

    armv4t::Bus& console = devices->memory();
    // The cache slot stays valid through the step; a software interrupt or an interrupt handler may
    // run the bridge after it, which reuses the cache, so the service number is taken now.
    const armv4t::Instr& instr = tovaquarn::decode_guest_instruction(console, pc, thumb);
    const uint32_t swi_number = instr.imm;
    ForceInterpBus bus(console);
    uint32_t cycles = 1;
    const armv4t::StepResult result = armv4t::Interpreter::step(g_cpu, bus, instr, &cycles);
    ++g_exec_forced_interp;
    if (result == armv4t::StepResult::Undefined || result == armv4t::StepResult::NotImplemented) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "runtime_arm: FORCE-INTERP hit interpreter %s at pc=0x%08X. The reference interpreter cannot "
                      "execute this op; add its lowering in src/armv4t/interpreter.\n",
                      result == armv4t::StepResult::Undefined ? "Undefined" : "NotImplemented", pc);
        // A guest-caused stop: the run ends, reported, with the state at the instruction.
        tovaquarn::request_guest_stop(line, 96);
        return;
    }
    if (result == armv4t::StepResult::SoftwareInterrupt) {
        g_cpu.R[15] = pc + (thumb ? 2u : 4u);
        runtime_swi(swi_number);
    } else {
        if (result == armv4t::StepResult::ExceptionReturn) runtime_note_interpreted_exception_return(old_mode);
        // The ticking party is named only where device work may run (cycle-probe diagnostics).
        if (static_cast<int64_t>(cycles) < g_tick_quiet_cycles) {
            tovaquarn::tick(cycles);
        } else {
            g_tick_ctx = "finterp";
            runtime_tick(cycles);
            g_tick_ctx = "gen";
        }
    }
    const uint32_t now = g_cpu.R[15];
    tovaquarn::set_fetch_context(now, now <= 0x3FFFu, (g_cpu.cpsr & tovaquarn::kCpsrT) != 0);
    if (now <= 0x3FFFu && devices->halted()) devices->latch_firmware_fetch(now, (g_cpu.cpsr & tovaquarn::kCpsrT) != 0);
}

}  // extern "C"
