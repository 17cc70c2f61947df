// The interpreter bridge: interprets guest code without a host function, instruction by
// instruction on g_cpu, until the guest returns to code that host functions cover.
#include "runtime/interp_bridge.h"

#include <cstdio>
#include <vector>

#include "armv4t/interpreter.h"
#include "runtime/call_stack.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/decode_cache.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch.h"
#include "runtime/entry_point_bus.h"
#include "runtime/exceptions.h"
#include "runtime/guest_time.h"
#include "runtime/mod_hooks.h"
#include "runtime/runtime_devices.h"
#include "runtime/runtime_env.h"
#include "runtime/self_heal.h"
#include "runtime/yield.h"

extern "C" {
uint32_t g_bridge_max_call_depth = 0;
uint64_t g_interp_insns = 0;
}

namespace {

using tovaquarn::ArmCpuState;

bool is_link_branch(armv4t::IrOp op) {
    return op == armv4t::IrOp::Bl || op == armv4t::IrOp::Blx || op == armv4t::IrOp::BlLo;
}

// Where a bridge run ends: its stop address and whether it runs inside an interrupt handler.
struct StopRule {
    uint32_t stop = 0;
    bool in_interrupt = false;
    bool top_level = false;
    bool innermost_return = false; // the stop is the innermost pending call's return address
};

StopRule choose_stop(uint32_t pc, uint32_t stop_pc, uint32_t depth) {
    StopRule rule;
    if (stop_pc != 0) {
        rule.stop = stop_pc & ~1u;
        return rule;
    }
    rule.in_interrupt = g_irq_nest_depth != 0;
    if (depth > 0) {
        rule.stop = runtime_call_stack_data()[depth - 1] & ~1u;
        rule.innermost_return = true;
        return rule;
    }
    rule.top_level = true;
    rule.stop = g_cpu.R[14] & ~1u;
    if (tovaquarn::self_heal_note_top_level_entry(pc & ~1u) &&
        tovaquarn::env_flag_on("TOVAQUARN_SELFHEAL_VERBOSE")) {
        std::fprintf(
            stderr,
            "runtime_arm: SELF-HEAL bridge entered at top level (empty call-return stack) for pc=0x%08X; "
            "LR=0x%08X (fallback stop) - will heal to the next static entry. [logged once/PC; see exit "
            "miss-report for counts]\n",
            pc, rule.stop);
    }
    return rule;
}

// Names the bridge as the ticking party while it runs (cycle-probe diagnostics) and restores the
// previous name when it ends.
class TickContext {
  public:
    TickContext() : saved_(g_tick_ctx) { g_tick_ctx = "bridge"; }
    ~TickContext() { g_tick_ctx = saved_; }
    TickContext(const TickContext&) = delete;
    TickContext& operator=(const TickContext&) = delete;

  private:
    const char* saved_;
};

} // namespace

extern "C" {

uint32_t runtime_bridge_interpret(uint32_t pc, uint32_t thumb, uint32_t stop_pc, uint64_t max_insns) {
    tovaquarn::RuntimeDevices* devices = tovaquarn::active_devices();
    if (devices == nullptr) {
        char line[160];
        std::snprintf(
            line, sizeof line,
            "runtime_arm: bridge interpret for pc=0x%08X with no active bus \xE2\x80\x94 cannot bridge.\n",
            pc);
        tovaquarn::runtime_fatal(line, 96);
    }
    const uint32_t depth = runtime_call_stack_depth();
    const StopRule rule = choose_stop(pc, stop_pc, depth);
    std::vector<uint32_t> saved_stack;
    if (depth > 0) saved_stack.assign(runtime_call_stack_data(), runtime_call_stack_data() + depth);

    // The interpreter steps g_cpu itself, so hooks, software interrupts and interrupt handlers always
    // see the current guest state. The core keeps no status bits 8-27.
    g_cpu.cpsr = (g_cpu.cpsr & tovaquarn::kCpsrDefinedBits & ~tovaquarn::kCpsrT) | (thumb != 0 ? tovaquarn::kCpsrT : 0);
    g_cpu.R[15] = pc;
    g_bridge_max_call_depth = 0;
    std::vector<uint32_t> pending_returns;
    uint64_t count = 0;
    tovaquarn::EntryPointBus data_bus;
    armv4t::Bus& console = devices->memory();
    bool performed_return = false;
    uint64_t frame_mark = g_runtime_vblank_starts;
    uint64_t since_frame = 0; // instructions since the last frame boundary the guest reached

    const TickContext tick_context;
    // The host-stack guard measures this frame: the bridge tests the yield fast path inline.
    const uintptr_t frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    for (;;) {
        const uint32_t cur = g_cpu.R[15];
        const bool cur_thumb = armv4t::is_thumb(g_cpu);
        const uint32_t old_mode = g_cpu.cpsr & tovaquarn::kCpsrModeMask;
        if (tovaquarn::any_mod_hook_enabled() && tova_mod_function_entry(cur, cur_thumb ? 1u : 0u, &g_cpu)) break;
        // Halts, frame yields, quit and a guest stop reach interpreted code too: hand the slice back
        // with the state stored; the session (or the interrupt loop) resumes at r15 later. The whole
        // guest state is in g_cpu, so a frame yield may end the bridge at any instruction.
        if (!tovaquarn::yield_quiet_here(frame)) {
            tovaquarn::g_yield_from_bridge = true;
            const uint32_t yield = runtime_should_yield_at(frame);
            tovaquarn::g_yield_from_bridge = false;
            if (yield & 0xFFu) {
                g_interp_insns += count;
                return 1;
            }
        }
        // A frame boundary that the guest reached (outside interrupt handlers, in user or system
        // mode) restarts the count of instructions without one.
        if (g_runtime_vblank_starts != frame_mark && g_irq_nest_depth == 0 &&
            tovaquarn::is_user_or_system(g_cpu.cpsr & tovaquarn::kCpsrModeMask)) {
            frame_mark = g_runtime_vblank_starts;
            since_frame = 0;
        }
        // A software interrupt or an interrupt handler run by generated code may have left status bits
        // 8-27 set; the interpreter's status word never holds them.
        g_cpu.cpsr &= tovaquarn::kCpsrDefinedBits;
        tovaquarn::set_fetch_context(cur, cur < 0x4000u, cur_thumb);
        if (g_runtime_insn_trace) runtime_insn_fp();

        // The cache slot stays valid through the step (nothing in it runs guest code); a nested
        // bridge run (an interrupt handler, a software interrupt) may reuse it after, so what the
        // loop needs after the step is taken now.
        const armv4t::Instr& instr = tovaquarn::decode_guest_instruction(console, cur, cur_thumb);
        const armv4t::IrOp op = instr.op;
        const uint32_t swi_number = instr.imm;
        uint32_t cycles = 1;
        const armv4t::StepResult result = armv4t::Interpreter::step(g_cpu, data_bus, instr, &cycles);
        if (result == armv4t::StepResult::Undefined || result == armv4t::StepResult::NotImplemented) {
            // The guest reached an instruction the interpreter cannot execute: the run ends, reported,
            // with the guest state at that instruction.
            char line[320];
            std::snprintf(
                line, sizeof line,
                "runtime_arm: SELF-HEAL bridge hit interpreter %s at pc=0x%08X while bridging dispatch miss "
                "0x%08X. The reference interpreter cannot execute this op; add its lowering in "
                "src/armv4t/interpreter.\n",
                result == armv4t::StepResult::Undefined ? "Undefined" : "NotImplemented", cur, pc);
            tovaquarn::request_guest_stop(line, 96);
            g_interp_insns += count;
            return 1;
        }
        const bool software_interrupt = result == armv4t::StepResult::SoftwareInterrupt;
        if (software_interrupt) {
            g_cpu.R[15] = cur + (cur_thumb ? 2u : 4u);
            runtime_swi(swi_number);
        } else {
            if (result == armv4t::StepResult::ExceptionReturn)
                runtime_note_interpreted_exception_return(old_mode);
            tovaquarn::tick(cycles);
        }
        const uint32_t next = g_cpu.R[15] & ~1u;
        // Control reaches a static entry only by a jump: a branch, a return, an exception return or
        // an interrupt; straight-line code never leaves the bridge.
        const bool jumped = next != ((cur + (cur_thumb ? 2u : 4u)) & ~1u);
        if (jumped) {
            while (!pending_returns.empty() && pending_returns.back() == next)
                pending_returns.pop_back();
            if (is_link_branch(op)) {
                pending_returns.push_back(g_cpu.R[14] & ~1u);
                if (pending_returns.size() > g_bridge_max_call_depth)
                    g_bridge_max_call_depth = static_cast<uint32_t>(pending_returns.size());
            }
        }
        ++count;
        ++since_frame;

        // Translated code returns after an exception return; so does the bridge, leaving the caller
        // (the interrupt loop or the software-interrupt entry) to continue.
        if (result == armv4t::StepResult::ExceptionReturn) break;
        auto static_exit = [&] {
            return jumped && next != (pc & ~1u) &&
                   runtime_has_static_entry(g_cpu.R[15], armv4t::is_thumb(g_cpu) ? 1u : 0u) != 0;
        };
        if (rule.in_interrupt) {
            if (static_exit()) break;
        } else if (next == rule.stop) {
            performed_return = rule.innermost_return;
            break;
        } else if (rule.top_level && static_exit()) {
            break;
        }
        if (max_insns != 0 && count > max_insns) {
            g_interp_insns += count;
            return 0;
        }
        // Without a budget the bridge runs as long as the guest likes, one frame at a time; only a
        // guest that reaches no frame boundary for that many instructions (spinning in an interrupt
        // handler or a privileged mode) is stuck, and the run ends, reported.
        if (max_insns == 0 && since_frame > tovaquarn::kBridgeDefaultBudget) {
            char line[320];
            std::snprintf(
                line, sizeof line,
                "runtime_arm: SELF-HEAL bridge for 0x%08X ran %llu instructions without reaching a frame "
                "boundary (stop_pc=0x%08X, current pc=0x%08X, cpsr=0x%08X): the guest is stuck; ending the "
                "run.\n",
                pc, static_cast<unsigned long long>(tovaquarn::kBridgeDefaultBudget), rule.stop, g_cpu.R[15],
                g_cpu.cpsr);
            tovaquarn::request_guest_stop(line, 96);
            g_interp_insns += count;
            return 1;
        }
    }

    g_interp_insns += count;
    const uint32_t end = g_cpu.R[15];
    tovaquarn::set_fetch_context(end, end < 0x4000u, (g_cpu.cpsr & tovaquarn::kCpsrT) != 0);
    // The bridge performed the innermost pending call's return itself: drop that entry, as the
    // return idiom of translated code would have.
    if (performed_return) runtime_call_stack_restore(saved_stack.data(), depth - 1);
    return 1;
}

void runtime_unimplemented_op(const char* name, uint32_t pc) {
    char line[256];
    std::snprintf(
        line, sizeof line,
        "runtime_arm: unimplemented op %s at pc=0x%08X (a CODEGEN gap, not a dispatch miss \xE2\x80\x94 NOT "
        "self-healed). Add the lowering in src/armv4t/arm_codegen.\n",
        name != nullptr ? name : "(null)", pc);
    tovaquarn::runtime_fatal(line, 96);
}

} // extern "C"
