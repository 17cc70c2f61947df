// Runs compiled guest programs on the stand-in firmware through the host functions that the build-time
// code generator wrote for them, or under forced interpretation, on a fake console with wait states.
// Header-only: included by the code generator tests and benchmarks, which link the runtime.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/fake_devices.h"
#include "runtime/generated_routines.h"
#include "runtime/runtime.h"
#include "runtime/self_heal.h"
#include "support/guest_program.h"

#ifdef TOVAQUARN_HAVE_GENERATED_GUESTS
#define TOVAQUARN_GENERATED_TABLE(prefix)                                                                    \
    extern "C" const TovaGeneratedRoutine prefix##_routines[];                                               \
    extern "C" const uint32_t prefix##_routine_count;
TOVAQUARN_GENERATED_TABLE(gen_firmware)
TOVAQUARN_GENERATED_TABLE(gen_firmware_resumable)
TOVAQUARN_GENERATED_TABLE(gen_bridge)
TOVAQUARN_GENERATED_TABLE(gen_bridge_resumable)
TOVAQUARN_GENERATED_TABLE(gen_codegen)
TOVAQUARN_GENERATED_TABLE(gen_asm_edges)
TOVAQUARN_GENERATED_TABLE(gen_workload_arm)
TOVAQUARN_GENERATED_TABLE(gen_workload_thumb)
TOVAQUARN_GENERATED_TABLE(gen_pc_compare)
#undef TOVAQUARN_GENERATED_TABLE
#endif

namespace tovaquarn::test {

// One generated table (null when the build has none).
struct GeneratedTable {
    const TovaGeneratedRoutine* table = nullptr;
    uint32_t count = 0;
};

// A guest program with its generated code and the generated firmware it runs on.
struct GeneratedProgram {
    const char* name;        // guest program (tests/guest/programs.cmake)
    GeneratedTable code;     // its generated functions
    GeneratedTable firmware; // the stand-in firmware's
};

// The generated programs of this build; empty without the cross compiler.
inline std::vector<GeneratedProgram> generated_programs(bool resumable) {
    std::vector<GeneratedProgram> programs;
#ifdef TOVAQUARN_HAVE_GENERATED_GUESTS
    const GeneratedTable firmware =
        resumable ? GeneratedTable{gen_firmware_resumable_routines, gen_firmware_resumable_routine_count}
                  : GeneratedTable{gen_firmware_routines, gen_firmware_routine_count};
    if (resumable) {
        programs.push_back({"bridge_program",
                            {gen_bridge_resumable_routines, gen_bridge_resumable_routine_count},
                            firmware});
        return programs;
    }
    programs.push_back({"codegen_program", {gen_codegen_routines, gen_codegen_routine_count}, firmware});
    programs.push_back({"bridge_program", {gen_bridge_routines, gen_bridge_routine_count}, firmware});
    programs.push_back(
        {"workload_arm", {gen_workload_arm_routines, gen_workload_arm_routine_count}, firmware});
    programs.push_back(
        {"workload_thumb", {gen_workload_thumb_routines, gen_workload_thumb_routine_count}, firmware});
#else
    (void)resumable;
#endif
    return programs;
}

// The ARM tests with destination r15 (`pc_compare`, which ends in a loop instead of stopping the machine),
// with its generated code, or with no host function of its own when `generated` is false (the bridge
// runs it); nothing without generated guest code in the build.
inline std::vector<GeneratedProgram> pc_compare_program(bool generated) {
    std::vector<GeneratedProgram> programs;
#ifdef TOVAQUARN_HAVE_GENERATED_GUESTS
    const GeneratedTable firmware{gen_firmware_routines, gen_firmware_routine_count};
    programs.push_back({"pc_compare",
                        generated ? GeneratedTable{gen_pc_compare_routines, gen_pc_compare_routine_count}
                                  : GeneratedTable{},
                        firmware});
#else
    (void)generated;
#endif
    return programs;
}

// The fake console with a memory system that has wait states: cartridge 5/3 cycles (non-sequential /
// sequential) for 16-bit accesses and twice that for words, external work RAM 3 per halfword,
// everything else 1; every other device member is the fake's.
class WaitStateDevices final : public RuntimeDevices {
  public:
    FakeDevices fake;

    armv4t::Bus& memory() override { return bus_; }
    void set_fetch_context(uint32_t pc, bool r, bool t) override { fake.set_fetch_context(pc, r, t); }
    bool peek_code(uint32_t a, uint32_t s, uint32_t& v) override { return fake.peek_code(a, s, v); }
    void latch_firmware_fetch(uint32_t pc, bool t) override { fake.latch_firmware_fetch(pc, t); }
    uint32_t cycles_until_next_event() override { return fake.cycles_until_next_event(); }
    uint32_t tick_units(uint32_t c) override { return fake.tick_units(c); }
    uint32_t video_line() const override { return fake.video_line(); }
    void render_scanline(uint32_t l) override { fake.render_scanline(l); }
    void mark_frame_latched() override { fake.mark_frame_latched(); }
    void run_timed_dma(int t) override { fake.run_timed_dma(t); }
    uint64_t frame_count() const override { return fake.frame_count(); }
    uint16_t dispstat() override { return fake.dispstat(); }
    void request_irq(uint16_t b) override { fake.request_irq(b); }
    uint16_t pending_irq_bits() const override { return fake.pending_irq_bits(); }
    bool master_irq_enabled() const override { return fake.master_irq_enabled(); }
    bool halted() const override { return fake.halted(); }
    void set_halted(bool h) override { fake.set_halted(h); }
    uint32_t take_dma_stall_cycles() override { return fake.take_dma_stall_cycles(); }
    // The fake keeps only r15 of the fetch context.
    FetchContextFields fetch_context_fields() override { return {&fake.last_fetch_pc, &readable_, &thumb_}; }

  private:
    bool readable_ = false;
    bool thumb_ = false;
    class WaitBus final : public armv4t::Bus {
      public:
        explicit WaitBus(FakeDevices& f) : f_(f) {}
        uint8_t read8(uint32_t a) override { return f_.read8(a); }
        uint16_t read16(uint32_t a) override { return f_.read16(a); }
        uint32_t read32(uint32_t a) override { return f_.read32(a); }
        void write8(uint32_t a, uint8_t v) override { f_.write8(a, v); }
        void write16(uint32_t a, uint16_t v) override { f_.write16(a, v); }
        void write32(uint32_t a, uint32_t v) override { f_.write32(a, v); }
        uint32_t access_cycles(uint32_t a, uint8_t width, bool sequential) const override {
            const uint32_t halves = width == 4 ? 2 : 1;
            if (a >= 0x08000000u && a < 0x0E000000u)
                return halves * (sequential ? 3 : 5) - (width == 4 && !sequential ? 2 : 0);
            if ((a >> 24) == 0x02) return 3 * halves;
            return 1;
        }

      private:
        FakeDevices& f_;
    };
    WaitBus bus_{fake};
};

// What a run left behind.
struct SessionOutcome {
    ArmCpuState cpu{};
    uint64_t cycles = 0;
    uint64_t instructions = 0; // fingerprints recorded (when recording)
    uint64_t fingerprint_hash = 0;
    std::vector<uint8_t> iwram, ewram;
    uint64_t irqs = 0;
    uint32_t misses = 0;   // distinct addresses without a host function
    bool finished = false; // the program stopped the machine (firmware service 0)
    uint32_t forced_yields = 0;
};

// FNV-1a over every recorded fingerprint.
inline uint64_t fingerprint_trace_hash() {
    uint64_t hash = 1469598103934665603ull;
    RuntimeFingerprint fp;
    for (uint64_t i = 0; runtime_fp_copy(i, &fp); ++i) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&fp);
        for (size_t k = 0; k < sizeof fp; ++k)
            hash = (hash ^ bytes[k]) * 1099511628211ull;
    }
    return hash;
}

// One guest program on the stand-in firmware with its generated host functions registered. The
// session is the only user of the runtime's global state while it exists.
class GeneratedSession {
  public:
    // Loads the program's and the firmware's images; false (with `error`) when one is missing.
    bool load(const GeneratedProgram& program, std::string& error) {
        program_ = program;
        if (!load_guest_image(program.name, image_, error) ||
            !load_guest_image("standin_firmware", firmware_, error))
            return false;
        routines_ = guest_routines_from_generated(program.code.table, program.code.count);
        const std::vector<GuestRoutine> fw =
            guest_routines_from_generated(program.firmware.table, program.firmware.count);
        routines_.insert(routines_.end(), fw.begin(), fw.end());
        return true;
    }

    // Registers the generated functions (misses go to the interpreter bridge) and resets the console:
    // firmware reset vector for cartridge programs, the program's entry in system mode otherwise.
    void reset(uint32_t line_cycles = 1232, uint32_t hblank_dot = 1006, uint64_t timer_period = 5000) {
        clear_guest_routines();
        register_guest_routines(routines_);
        build_dispatch_tables();
        install_interpreter_fallbacks();
        self_heal_reset();
        reset_runtime_state();
        devices_.fake = FakeDevices{};
        devices_.fake.line_cycles = line_cycles;
        devices_.fake.hblank_dot = hblank_dot;
        std::copy(firmware_.bytes.begin(), firmware_.bytes.end(), devices_.fake.bios.begin());
        if (image_.base >= 0x08000000u) {
            std::copy(image_.bytes.begin(), image_.bytes.end(), devices_.fake.cart.begin());
        } else {
            std::copy(image_.bytes.begin(), image_.bytes.end(),
                      devices_.fake.ewram.begin() + (image_.base & 0x3FFFF));
        }
        devices_.fake.arm_timer(timer_period);
        set_active_devices(&devices_);
        g_cpu = ArmCpuState{};
        g_cpu.cpsr = 0xD3; // reset: supervisor mode, interrupts masked
        if (image_.base < 0x08000000u) {
            // Not reachable from the firmware's reset path: start at the entry like the reset would.
            g_cpu.cpsr = kModeSystem;
            g_cpu.R[13] = 0x03007F00;
            g_cpu.r13_bank[2] = 0x03007FA0;
            g_cpu.r13_bank[3] = 0x03007FE0;
            g_cpu.R[15] = image_.entry;
        }
    }

    // The session loop until the program stops the machine or `max_steps` dispatches; with
    // `yield_at`, one forced yield at the first visit of that address outside interrupt handlers.
    SessionOutcome run(bool forced_interp, bool record, uint32_t yield_at = 0,
                       uint64_t max_steps = 20000000) {
        SessionOutcome out;
        g_force_interp = forced_interp ? 1 : 0;
        g_runtime_insn_trace = record ? 1 : 0;
        bool armed = yield_at != 0;
        FakeDevices& fake = devices_.fake;
        for (uint64_t step = 0; step < max_steps; ++step) {
            if (fake.halted()) {
                if (fake.ie == 0) {
                    out.finished = true;
                    break;
                }
                runtime_tick(static_cast<uint32_t>(g_event_budget > 0 ? g_event_budget : 1));
                continue;
            }
            if (armed) g_runtime_break_pc = yield_at;
            if (forced_interp)
                runtime_force_interp_step();
            else
                runtime_dispatch(g_cpu.R[15]);
            if (armed && g_cpu.R[15] == yield_at && g_irq_nest_depth == 0) {
                armed = false;
                g_runtime_break_pc = 0;
                ++out.forced_yields;
            }
        }
        g_runtime_break_pc = 0;
        g_force_interp = 0;
        out.cpu = g_cpu;
        out.cycles = g_runtime_cycles;
        out.instructions = runtime_fp_count();
        out.fingerprint_hash = record ? fingerprint_trace_hash() : 0;
        out.iwram = fake.iwram;
        out.ewram = fake.ewram;
        out.irqs = g_runtime_irq_entries;
        out.misses = self_heal_distinct_misses();
        g_runtime_insn_trace = 0;
        return out;
    }

    // Unregisters the functions and detaches the devices.
    void close() {
        set_active_devices(nullptr);
        clear_guest_routines();
        set_dispatch_fallbacks(nullptr, nullptr, nullptr);
        self_heal_reset();
        reset_runtime_state();
    }

    const GuestImage& image() const { return image_; }

  private:
    GeneratedProgram program_{};
    GuestImage image_, firmware_;
    std::vector<GuestRoutine> routines_;
    WaitStateDevices devices_;
};

} // namespace tovaquarn::test
