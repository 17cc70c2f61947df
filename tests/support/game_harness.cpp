// The guest-routine test harness: calls through dispatch with convention checks, stubs, reference
// interpreter runs and the frame driver.
#include "support/game_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "armv4t/arm_decoder.h"
#include "armv4t/interpreter.h"
#include "armv4t/thumb_decoder.h"
#include "game/common/guest_routine.h"
#include "runtime/interp_bridge.h"
#include "support/guest_program.h"
#include "support/sweep_pending.h"

namespace tovaquarn::test {

namespace {

constexpr const char* kEnvNames[] = {
    "TOVAQUARN_YIELD_ON_VBLANK",   "TOVAQUARN_PRESENT_IN_PLACE_CALL_DEPTH", "TOVAQUARN_HANG_WATCHDOG",
    "TOVAQUARN_HANG_SECONDS",      "TOVAQUARN_IDLE_ELISION",                "TOVAQUARN_VCOUNT_SPIN_ELISION",
    "TOVAQUARN_ABORT_ON_IRQ_DEPTH", "TOVAQUARN_SWI_LOG",                    "TOVAQUARN_RUNTIME_TRACE",
    "TOVAQUARN_ABORT_AFTER_BRANCHES", "TOVAQUARN_INSN_TRACE"};

// r15 after a dispatch miss: no routine returns there, so every waiting frame unwinds.
constexpr uint32_t kMissStop = 0xFFFFFFF0u;
// r15 while a stub's return is pending in an unwound run of the sweep (inside the stub, as after a
// halt or yield in the callee).
constexpr uint32_t kParkedStub = 0x08FFFF80u;

void fail_on_miss(uint32_t target) {
    ADD_FAILURE() << "dispatch miss at 0x" << std::hex << target << " (no routine registered there)";
    g_cpu.R[15] = kMissStop;
}

// Firmware and work-RAM code have no host functions in these tests: interpret them.
void interpret_or_fail(uint32_t target) {
    const uint32_t address = target & ~1u;
    const uint32_t region = address >> 24;
    if (address < 0x4000u || region == 0x02 || region == 0x03) {
        runtime_bridge_interpret(address, (g_cpu.cpsr & kCpsrT) != 0 ? 1u : 0u, 0, 0);
        return;
    }
    fail_on_miss(target);
}

// The unwind sweep's shared state (host functions take no context).
struct SweepState {
    bool active = false;            // an unwound run is in progress
    uint64_t unwind_at = 0;         // 1-based index of the stub call that unwinds
    uint64_t stub_calls = 0;        // stub calls of the current run
    bool parked = false;            // the unwinding stub's return is pending
    uint32_t parked_lr = 0;
    uint32_t parked_entry = 0;
    uint32_t miss = 0;              // cartridge address the resumed return missed (0: none)
    void (*miss_handler)(uint32_t) = fail_on_miss;
    bool unwind_routine = false;    // the unwinding call is a routine's return, not a stub's
    uint64_t routine_returns = 0;   // returns of called routines in the current run
};
SweepState g_sweep;
// Every stub call in order: stub entry and r0-r3 (compared between the plain and unwound runs).
std::vector<std::array<uint32_t, 5>> g_stub_sequence;
// Return addresses of the returns of called routines of the current plain run, in order.
std::vector<uint32_t> g_routine_return_lrs;

void harness_miss(uint32_t target) {
    const uint32_t region = (target & ~1u) >> 24;
    if (g_sweep.active && region >= 0x08 && region <= 0x0D) {
        if (g_sweep.miss == 0) g_sweep.miss = target & ~1u;
        g_cpu.R[15] = kMissStop;
        return;
    }
    g_sweep.miss_handler(target);
}

// Placed cartridge words and whether any test of the suite read them, per suite.
struct SuiteWord {
    std::string name;
    bool read = false;
};
std::map<uint32_t, SuiteWord> g_suite_words;

// Stub host functions: one trampoline per slot (host functions take no context).
constexpr size_t kStubSlots = 64;
std::array<StubRecord*, kStubSlots> g_stub_slots{};
GameMachine* g_stub_machine = nullptr;

void run_stub(StubRecord& stub) {
    g_runtime_resume_pc = 0;
    StubCall call{};
    for (int i = 0; i < 4; ++i) call.r[i] = g_cpu.R[i];
    for (int i = 0; i < 4; ++i) call.stacked[i] = g_stub_machine->peek32(g_cpu.R[13] + 4 * i);
    call.log_position = g_stub_machine->log.size();
    call.lr = g_cpu.R[14];
    call.order = ++g_sweep.stub_calls;
    stub.calls.push_back(call);
    g_stub_sequence.push_back({stub.entry, call.r[0], call.r[1], call.r[2], call.r[3]});
    if (stub.behaviour) stub.behaviour();
    if (g_sweep.active && !g_sweep.unwind_routine && g_sweep.stub_calls == g_sweep.unwind_at) {
        // The callee halts or yields after its work: its return stays pending and the host stack
        // unwinds to the session, which resumes it later.
        g_sweep.parked = true;
        g_sweep.parked_lr = g_cpu.R[14];
        g_sweep.parked_entry = stub.entry;
        g_cpu.R[15] = kParkedStub;
        return;
    }
    game::ret(g_cpu.R[14], true);
}

template <size_t I>
void stub_trampoline() {
    run_stub(*g_stub_slots[I]);
}

// Registered routines run through wrappers that count the returns of called routines (entered by
// a call, back at their return address), so the sweep can unwind a real callee's return as well.
constexpr size_t kRoutineSlots = 512;
std::array<RuntimeHostFunction, kRoutineSlots> g_wrapped{};
std::array<uint32_t, kRoutineSlots> g_wrapped_entry{};

void run_wrapped(size_t slot) {
    const uint32_t lr = g_cpu.R[14];
    const bool called = g_runtime_resume_pc == 0 && (g_cpu.cpsr & kCpsrModeMask) != kModeIrq &&
                        (lr & ~1u) != kHarnessReturn;
    g_wrapped[slot]();
    if (!called || g_cpu.R[15] != (lr & ~1u)) return;
    ++g_sweep.routine_returns;
    if (!g_sweep.active) {
        g_routine_return_lrs.push_back(lr);
        return;
    }
    if (g_sweep.unwind_routine && g_sweep.routine_returns == g_sweep.unwind_at) {
        // The callee finished its work; its return is taken later, after the host stack unwound.
        g_sweep.parked = true;
        g_sweep.parked_lr = lr;
        g_sweep.parked_entry = g_wrapped_entry[slot];
        g_cpu.R[15] = kParkedStub;
    }
}

template <size_t I>
void routine_wrapper() {
    run_wrapped(I);
}

template <size_t... I>
constexpr std::array<RuntimeHostFunction, kRoutineSlots> make_wrappers(std::index_sequence<I...>) {
    return {routine_wrapper<I>...};
}
constexpr std::array<RuntimeHostFunction, kRoutineSlots> kWrappers = make_wrappers(std::make_index_sequence<kRoutineSlots>{});

template <size_t... I>
constexpr std::array<RuntimeHostFunction, kStubSlots> make_trampolines(std::index_sequence<I...>) {
    return {stub_trampoline<I>...};
}
constexpr std::array<RuntimeHostFunction, kStubSlots> kTrampolines = make_trampolines(std::make_index_sequence<kStubSlots>{});

void set_thumb(uint32_t& cpsr, bool thumb) {
    if (thumb)
        cpsr |= kCpsrT;
    else
        cpsr &= ~kCpsrT;
}

}  // namespace

void GameRoutineTest::SetUp() {
    for (const char* name : kEnvNames) unsetenv(name);
    reset_runtime_state();
    clear_guest_routines();
    runtime_set_frame_present_hook({});
    runtime_set_host_service_hook({});
    runtime_set_frame_start_hook({});
    runtime_set_vblank_input_hook({});
    g_runtime_force_interp_hook = nullptr;
    g_runtime_ram_dispatch_hook = nullptr;
    g_runtime_bus_read_override = nullptr;
    g_bios_hle_hook = nullptr;
    g_runtime_fn_entry_hook = nullptr;
    g_cpu = ArmCpuState{};
    g_cpu.cpsr = kModeSystem | kCpsrT;
    g_cpu.R[13] = kHarnessStackTop;
    g_stub_slots.fill(nullptr);
    g_stub_machine = &machine;
    g_sweep = SweepState{};
    g_stub_sequence.clear();
    set_dispatch_fallbacks(nullptr, harness_miss, nullptr);
    set_active_devices(&machine);
}

void GameRoutineTest::TearDown() {
    note_unread_words();
    g_sweep = SweepState{};
    set_active_devices(nullptr);
    clear_guest_routines();
    set_dispatch_fallbacks(nullptr, nullptr, nullptr);
    g_bios_hle_hook = nullptr;
    g_stub_slots.fill(nullptr);
    g_stub_machine = nullptr;
    reset_runtime_state();
}

void GameRoutineTest::use_routines(std::span<const GuestRoutine> routines) {
    arrays_.push_back(routines);
    dirty_ = true;
}

StubRecord& GameRoutineTest::stub(uint32_t entry, bool thumb, std::function<void()> behaviour) {
    if (stubs_.size() >= kStubSlots) throw std::length_error("too many stubs in one test");
    auto record = std::make_unique<StubRecord>();
    record->entry = (entry & ~1u) | (thumb ? 1u : 0u);
    record->behaviour = std::move(behaviour);
    g_stub_slots[stubs_.size()] = record.get();
    stubs_.push_back(std::move(record));
    dirty_ = true;
    return *stubs_.back();
}

void GameRoutineTest::install() {
    merged_.clear();
    for (std::span<const GuestRoutine> array : arrays_) merged_.insert(merged_.end(), array.begin(), array.end());
    for (size_t i = 0; i < stubs_.size(); ++i) {
        uint32_t entry = stubs_[i]->entry & ~1u;
        uint8_t thumb = static_cast<uint8_t>(stubs_[i]->entry & 1u);
        auto it = std::find_if(merged_.begin(), merged_.end(),
                               [&](const GuestRoutine& r) { return r.entry == entry && r.thumb == thumb; });
        if (it != merged_.end()) {
            it->host_function = kTrampolines[i];
            it->resume = {};
        } else {
            merged_.push_back(GuestRoutine{entry, thumb, kTrampolines[i], "stub", {}});
        }
    }
    size_t slot = 0;
    for (GuestRoutine& r : merged_) {
        const bool is_stub = std::find(kTrampolines.begin(), kTrampolines.end(), r.host_function) != kTrampolines.end();
        if (is_stub || slot >= kRoutineSlots) continue;
        g_wrapped[slot] = r.host_function;
        g_wrapped_entry[slot] = r.entry;
        r.host_function = kWrappers[slot++];
    }
    clear_guest_routines();
    register_guest_routines(merged_);
    build_dispatch_tables();
    dirty_ = false;
}

void GameRoutineTest::set_args(std::initializer_list<uint32_t> values) {
    int n = 0;
    for (uint32_t v : values) g_cpu.R[n++] = v;
}

// Everything an unwound run of the sweep changes, to start it from the plain run's start state and
// to put the plain run's end state back afterwards.
struct GameRoutineTest::SweepSnapshot {
    ArmCpuState cpu{};
    GameMachine::Memories memories;
    uint16_t ie = 0, if_ = 0, ime = 0;
    bool halt = false;
    uint64_t halts = 0, frames = 0, poison_reads = 0, bad_writes = 0;
    uint32_t line = 0, dot = 0;
    std::vector<uint32_t> poison_addresses;
    std::vector<BusAccess> log;
    std::vector<GameMachine::DmaTransfer> dma_log;
    std::vector<std::vector<StubCall>> stub_calls;
    std::vector<std::array<uint32_t, 5>> stub_sequence;
    uint64_t sweep_stub_calls = 0, sweep_routine_returns = 0;
    uint64_t cycles = 0, pending = 0, vblank_starts = 0, yielded_vblank = 0;
    int64_t budget = 0;
    std::vector<uint32_t> call_stack;
    std::vector<std::function<void()>> kept;
    std::optional<tova::TovaSave> save_device;
};

GameRoutineTest::SweepSnapshot GameRoutineTest::snapshot() const {
    SweepSnapshot s;
    s.cpu = g_cpu;
    s.memories = machine.memories();
    s.ie = machine.ie;
    s.if_ = machine.if_;
    s.ime = machine.ime;
    s.halt = machine.halt;
    s.halts = machine.halts;
    s.frames = machine.frames;
    s.poison_reads = machine.poison_reads;
    s.bad_writes = machine.bad_writes;
    s.line = machine.line;
    s.dot = machine.dot;
    s.poison_addresses = machine.poison_addresses;
    s.log = machine.log;
    s.dma_log = machine.dma_log;
    for (const auto& stub : stubs_) s.stub_calls.push_back(stub->calls);
    s.stub_sequence = g_stub_sequence;
    s.sweep_stub_calls = g_sweep.stub_calls;
    s.sweep_routine_returns = g_sweep.routine_returns;
    s.cycles = g_runtime_cycles;
    s.pending = g_pending_cycles;
    s.vblank_starts = g_runtime_vblank_starts;
    s.yielded_vblank = g_runtime_yielded_vblank_start;
    s.budget = g_event_budget;
    const uint32_t* data = runtime_call_stack_data();
    s.call_stack.assign(data, data + runtime_call_stack_depth());
    for (const auto& keeper : keepers_) s.kept.push_back(keeper());
    if (machine.save_device != nullptr) s.save_device = *machine.save_device;
    return s;
}

void GameRoutineTest::restore(const SweepSnapshot& s) {
    g_cpu = s.cpu;
    machine.restore(s.memories);
    machine.ie = s.ie;
    machine.if_ = s.if_;
    machine.ime = s.ime;
    machine.halt = s.halt;
    machine.halts = s.halts;
    machine.frames = s.frames;
    machine.poison_reads = s.poison_reads;
    machine.bad_writes = s.bad_writes;
    machine.line = s.line;
    machine.dot = s.dot;
    machine.poison_addresses = s.poison_addresses;
    machine.log = s.log;
    machine.dma_log = s.dma_log;
    for (size_t i = 0; i < stubs_.size() && i < s.stub_calls.size(); ++i) stubs_[i]->calls = s.stub_calls[i];
    g_stub_sequence = s.stub_sequence;
    g_sweep.stub_calls = s.sweep_stub_calls;
    g_sweep.routine_returns = s.sweep_routine_returns;
    g_runtime_cycles = s.cycles;
    g_pending_cycles = s.pending;
    g_runtime_vblank_starts = s.vblank_starts;
    g_runtime_yielded_vblank_start = s.yielded_vblank;
    g_event_budget = s.budget;
    g_runtime_resume_pc = 0;
    runtime_call_stack_restore(s.call_stack.data(), static_cast<uint32_t>(s.call_stack.size()));
    for (const auto& put_back : s.kept) put_back();
    if (machine.save_device != nullptr && s.save_device) *machine.save_device = *s.save_device;
}

namespace {

// First difference between two memory copies, or "".
std::string memory_difference(const GameMachine::Memories& a, const GameMachine::Memories& b) {
    struct Area {
        const char* name;
        uint32_t base;
        const std::vector<uint8_t>& x;
        const std::vector<uint8_t>& y;
    };
    const Area areas[] = {{"EWRAM", 0x02000000, a.ewram, b.ewram}, {"IWRAM", 0x03000000, a.iwram, b.iwram},
                          {"I/O", 0x04000000, a.io, b.io},             {"palette", 0x05000000, a.palette, b.palette},
                          {"VRAM", 0x06000000, a.vram, b.vram},        {"OAM", 0x07000000, a.oam, b.oam},
                          {"save", 0x0E000000, a.save, b.save}};
    for (const Area& area : areas) {
        for (size_t i = 0; i < area.x.size() && i < area.y.size(); ++i) {
            if (area.x[i] != area.y[i]) {
                std::ostringstream out;
                out << area.name << " byte 0x" << std::hex << area.base + i << ": 0x" << int(area.x[i]) << " vs 0x"
                    << int(area.y[i]);
                return out.str();
            }
        }
    }
    return "";
}

}  // namespace

void GameRoutineTest::run_sweep(uint32_t entry, bool thumb, const CallResult& plain, const SweepSnapshot& start,
                                size_t first_stub_call) {
    const SweepSnapshot end = snapshot();
    const uint64_t stub_calls = g_sweep.stub_calls - first_stub_call;
    const uint64_t first_return = start.sweep_routine_returns;
    const uint64_t routine_returns = g_sweep.routine_returns - first_return;
    const uint64_t calls = stub_calls + routine_returns;
    // The return address of each unwindable call of the plain run: the stub calls in call order,
    // then the returns of called routines in order.
    std::vector<uint32_t> returns(calls, 0);
    std::vector<size_t> positions(calls, SIZE_MAX);  // log position of each stub call
    for (const auto& record : stubs_) {
        for (const StubCall& c : record->calls) {
            const size_t order = static_cast<size_t>(c.order);
            if (order > first_stub_call && order - first_stub_call <= stub_calls) {
                returns[order - first_stub_call - 1] = c.lr;
                positions[order - first_stub_call - 1] = c.log_position;
            }
        }
    }
    for (uint64_t i = 0; i < routine_returns && i < g_routine_return_lrs.size(); ++i)
        returns[stub_calls + i] = g_routine_return_lrs[i];
    sweeping_ = true;
    for (uint64_t k = 1; k <= calls && !HasFailure(); ++k) {
        if (caller_is_pending(returns[k - 1])) continue;
        restore(start);
        const std::vector<std::array<uint32_t, 5>> sequence_before = g_stub_sequence;
        g_sweep.active = true;
        g_sweep.unwind_routine = k > stub_calls;
        g_sweep.unwind_at = g_sweep.unwind_routine ? first_return + (k - stub_calls) : first_stub_call + k;
        g_sweep.parked = false;
        g_sweep.miss = 0;
        ++sweep_runs;

        g_cpu.R[14] = kHarnessReturn | 1u;
        g_cpu.R[15] = entry & ~1u;
        set_thumb(g_cpu.cpsr, thumb);
        runtime_call_push_return(kHarnessReturn);
        runtime_dispatch(entry & ~1u);
        uint32_t parked_lr = 0, parked_entry = 0;
        size_t resumed_at = SIZE_MAX;
        for (uint64_t step = 0; step < 100000; ++step) {
            if (g_cpu.R[15] == kHarnessReturn || g_cpu.R[15] == kMissStop) break;
            if (g_cpu.R[15] == kParkedStub && g_sweep.parked) {
                g_sweep.parked = false;
                resumed_at = machine.log.size();
                parked_lr = g_sweep.parked_lr;
                parked_entry = g_sweep.parked_entry;
                game::ret(parked_lr, true);
            } else if (machine.halted()) {
                runtime_tick(std::min<uint32_t>(std::max<uint32_t>(machine.cycles_until_next_event(), 1u), 280896u));
            } else {
                runtime_dispatch(g_cpu.R[15]);
            }
        }
        g_sweep.active = false;

        std::ostringstream which;
        which << "unwinding call " << k << " of " << calls << (g_sweep.unwind_routine ? " (routine 0x" : " (stub 0x") << std::hex << (parked_entry & ~1u)
              << ", return address 0x" << (parked_lr & ~1u) << " in the routine at 0x" << caller_of(parked_lr)
              << ") while calling 0x" << entry;
        if (g_sweep.miss != 0 && caller_is_pending(g_sweep.miss)) {
            continue;  // the unwind went on into a routine not retrofitted yet
        } else if (g_sweep.miss != 0) {
            ADD_FAILURE() << which.str() << ": the return resumed at 0x" << std::hex << g_sweep.miss
                          << ", which is no resume point of any registered routine (a guessed or wrong return "
                             "address, or a missing resume point)";
        } else if (g_cpu.R[15] != kHarnessReturn) {
            ADD_FAILURE() << which.str() << ": the resumed run did not return to the harness (r15=0x" << std::hex
                          << g_cpu.R[15] << ")";
        } else {
            const std::string regs = register_differences(plain.cpu, g_cpu, sweep_register_mask);
            EXPECT_EQ(regs, "") << which.str() << ": registers differ from the plain run (plain vs unwound)";
            const std::string memory = memory_difference(end.memories, machine.memories());
            EXPECT_EQ(memory, "") << which.str() << ": memory differs from the plain run (plain vs unwound)";
            std::vector<std::array<uint32_t, 5>> plain_calls(end.stub_sequence.begin() + static_cast<long>(sequence_before.size()),
                                                             end.stub_sequence.end());
            std::vector<std::array<uint32_t, 5>> unwound_calls(g_stub_sequence.begin() + static_cast<long>(sequence_before.size()),
                                                               g_stub_sequence.end());
            if (sweep_compares_accesses && resumed_at != SIZE_MAX && positions[k - 1] != SIZE_MAX) {
                auto data = [](const std::vector<BusAccess>& log, size_t from) {
                    std::vector<BusAccess> out;
                    for (size_t i = from; i < log.size(); ++i)
                        if (log[i].write || log[i].address < 0x08000000 || log[i].address >= 0x0E000000)
                            out.push_back(log[i]);
                    return out;
                };
                const std::vector<BusAccess> plain_tail = data(end.log, positions[k - 1]);
                const std::vector<BusAccess> unwound_tail = data(machine.log, resumed_at);
                size_t i = 0;
                while (i < plain_tail.size() && i < unwound_tail.size() && plain_tail[i] == unwound_tail[i]) ++i;
                if (i < plain_tail.size() || i < unwound_tail.size()) {
                    ADD_FAILURE() << which.str() << ": access " << i << " after the resume differs from the plain run: "
                                  << (i < plain_tail.size() ? describe(plain_tail[i]) : "none") << " vs "
                                  << (i < unwound_tail.size() ? describe(unwound_tail[i]) : "none");
                }
            }
            EXPECT_TRUE(plain_calls == unwound_calls)
                << which.str() << ": the stub calls (entry, r0-r3) differ from the plain run (" << plain_calls.size()
                << " vs " << unwound_calls.size() << " calls)";
            EXPECT_EQ(runtime_call_stack_depth(), start.call_stack.size()) << which.str() << ": call-return depth";
        }
    }
    sweeping_ = false;
    g_sweep.unwind_routine = false;
    restore(end);
}

uint32_t GameRoutineTest::caller_of(uint32_t return_address) const {
    // The installed routine with the greatest entry at or below the return address.
    const uint32_t at = return_address & ~1u;
    uint32_t caller = 0;
    for (const GuestRoutine& r : merged_)
        if (r.entry <= at && r.entry > caller) caller = r.entry;
    return caller;
}

bool GameRoutineTest::caller_is_pending(uint32_t return_address) const {
    const uint32_t caller = caller_of(return_address);
    for (const PendingRoutine& p : sweep_pending_routines())
        if (p.entry == caller) return true;
    return false;
}

void GameRoutineTest::check_relocations(size_t log_begin) {
    for (size_t i = log_begin; i < machine.log.size(); ++i) {
        const BusAccess& a = machine.log[i];
        for (const Relocation& r : relocations_) {
            if (a.address + a.width > r.game_address && a.address < r.game_address + r.size) {
                ADD_FAILURE() << describe(a) << " touches " << (r.name.empty() ? "a relocated variable" : r.name)
                              << " at the game's own address 0x" << std::hex << r.game_address
                              << ", though its cartridge word 0x" << r.word << " points at 0x" << r.copy
                              << " (a hard-coded address or a word taken from a sibling)";
                return;
            }
        }
    }
}

uint32_t GameRoutineTest::relocate(uint32_t word, uint32_t game_address, uint32_t size, std::string_view name) {
    const uint32_t copy = relocation_area + relocation_next_;
    relocation_next_ += ((size + 3) & ~3u) + 8;  // a gap, so an access past the copy reads another pattern
    for (uint32_t i = 0; i < size; ++i) {
        machine.poke8(copy + i, machine.peek8(game_address + i));
        machine.poke8(game_address + i, static_cast<uint8_t>(0xA7 ^ i));
    }
    cart.word(word, copy, name);
    relocations_.push_back(Relocation{word, game_address, copy, size, std::string(name)});
    return copy;
}

void GameRoutineTest::relocate_variable(uint32_t game_address, uint32_t size, std::string_view name) {
    variables_.push_back(VariableCopy{game_address, size, std::string(name), 0});
}

uint32_t GameRoutineTest::variable_copy(uint32_t game_address) const {
    for (const VariableCopy& v : variables_)
        if (v.game == game_address) return v.copy;
    return 0;
}

uint32_t GameRoutineTest::alias(uint32_t address, uint32_t k) {
    const uint32_t size = (address >> 24) == 0x02 ? 0x40000 : 0x8000;
    return (address & 0xFF000000) | ((address & (size - 1)) + k * size);
}

uint32_t GameRoutineTest::mirror_of(uint32_t address) {
    const uint32_t size = (address >> 24) == 0x02 ? 0x40000 : 0x8000;
    return (address & 0x00FFFFFF) / size;
}

uint32_t GameRoutineTest::game_view(uint32_t address) const {
    if ((address >> 24) == 0x02 || (address >> 24) == 0x03) address = alias(address, 0);
    for (const Relocation& r : relocations_) {
        if (address >= r.copy && address < r.copy + r.size) return r.game_address + (address - r.copy);
        if (address >= r.game_address && address < r.game_address + r.size) return kHardCodedAddress;
    }
    return address;
}

void GameRoutineTest::variables_in() {
    for (VariableCopy& v : variables_) {
        std::vector<uint8_t> bytes(v.size);
        for (uint32_t i = 0; i < v.size; ++i) bytes[i] = machine.peek8(v.game + i);
        for (const auto& placed : cart.placed_words()) {
            if (machine.peek32(placed.address) != v.game) continue;
            // A copy: cart.word renames the placed word, which would free the text a view points into.
            const std::string name = placed.name.empty() ? v.name : placed.name;
            if (v.copy == 0)
                v.copy = relocate(placed.address, v.game, v.size, name);
            else
                cart.word(placed.address, v.copy, name);
        }
        if (v.copy == 0) continue;
        for (uint32_t i = 0; i < v.size; ++i) {
            machine.poke8(v.copy + i, bytes[i]);
            machine.poke8(v.game + i, static_cast<uint8_t>(0xA7 ^ i));
        }
    }
}

void GameRoutineTest::variables_out() {
    for (const VariableCopy& v : variables_)
        for (uint32_t i = 0; v.copy != 0 && i < v.size; ++i) machine.poke8(v.game + i, machine.peek8(v.copy + i));
}

void GameRoutineTest::seed_pattern(uint32_t address, uint32_t size, uint8_t pattern) {
    for (uint32_t i = 0; i < size; ++i) machine.poke8(address + i, pattern);
}

void GameRoutineTest::note_unread_words() {
    if (!called_) return;
    for (const auto& w : cart.placed_words()) {
        SuiteWord& entry = g_suite_words[w.address];
        if (entry.name.empty()) entry.name = w.name;
        entry.read = entry.read || cart.was_read(w.address, 4);
    }
}

void GameRoutineTest::TearDownTestSuite() {
    std::ostringstream unread;
    size_t count = 0;
    for (const auto& [address, word] : g_suite_words) {
        if (word.read) continue;
        ++count;
        unread << " 0x" << std::hex << address << (word.name.empty() ? "" : " (" + word.name + ")");
    }
    g_suite_words.clear();
    if (count == 0) return;
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    std::fprintf(stderr, "[ WARNING  ] %s: %zu placed cartridge word(s) no routine read:%s\n",
                 suite != nullptr ? suite->name() : "?", count, unread.str().c_str());
}

CallResult GameRoutineTest::call_routine(uint32_t entry, bool thumb, std::vector<uint32_t> stacked,
                                         CallChecks checks) {
    if (dirty_) install();
    const bool keep_variables = !sweeping_ && !variables_.empty();
    if (keep_variables) variables_in();
    g_cpu.R[13] -= 4 * static_cast<uint32_t>(stacked.size());
    for (size_t i = 0; i < stacked.size(); ++i) machine.poke32(g_cpu.R[13] + 4 * static_cast<uint32_t>(i), stacked[i]);
    const ArmCpuState before = g_cpu;
    const uint32_t depth = runtime_call_stack_depth();
    const uint64_t poison = machine.poison_reads;
    CallResult result;
    result.log_begin = machine.log.size();
    const uint64_t cycles = g_runtime_cycles;
    const bool may_sweep = unwind_sweep && checks.sweep && checks.returns && !sweeping_;
    const SweepSnapshot start = may_sweep ? snapshot() : SweepSnapshot{};
    const uint64_t start_stub_calls = g_sweep.stub_calls;
    if (!sweeping_) g_routine_return_lrs.clear();

    g_cpu.R[14] = kHarnessReturn | 1u;
    g_cpu.R[15] = entry & ~1u;
    set_thumb(g_cpu.cpsr, thumb);
    runtime_call_push_return(kHarnessReturn);
    runtime_dispatch(entry & ~1u);
    result.returned = g_cpu.R[15] == kHarnessReturn;
    if (!result.returned) runtime_call_cancel_return(kHarnessReturn);
    result.cpu = g_cpu;
    result.cycles = g_runtime_cycles - cycles;

    if (checks.returns) {
        EXPECT_TRUE(result.returned) << "routine 0x" << std::hex << entry << " did not return normally: r15=0x"
                                     << g_cpu.R[15];
    }
    if (checks.callee_saved) {
        uint32_t mask = 0x2FF0;  // r4-r11, r13
        EXPECT_EQ(register_differences(before, g_cpu, mask), "") << "callee-saved registers changed";
    }
    if (checks.mode) {
        EXPECT_EQ(g_cpu.cpsr & kCpsrModeMask, before.cpsr & kCpsrModeMask) << "mode changed";
    }
    if (checks.depth) {
        EXPECT_EQ(runtime_call_stack_depth(), depth) << "call-return depth changed";
    }
    if (checks.no_poison && machine.poison_reads != poison) {
        std::ostringstream where;
        for (uint32_t a : machine.poison_addresses) where << " 0x" << std::hex << a;
        ADD_FAILURE() << "read unplaced cartridge bytes (missing literal or table word?) at" << where.str();
    }
    if (result.returned) g_cpu.R[13] = before.R[13] + 4 * static_cast<uint32_t>(stacked.size());
    check_relocations(result.log_begin);
    called_ = true;
    if (unwind_sweep && checks.sweep && checks.returns && result.returned && !sweeping_ &&
        (g_sweep.stub_calls > start_stub_calls || g_sweep.routine_returns > start.sweep_routine_returns) &&
        !HasFailure()) {
        run_sweep(entry, thumb, result, start, start_stub_calls);
    }
    if (keep_variables) variables_out();
    return result;
}

bool GameRoutineTest::call_reference(uint32_t entry, bool thumb, std::vector<uint32_t> stacked, uint64_t max_steps) {
    g_cpu.R[13] -= 4 * static_cast<uint32_t>(stacked.size());
    for (size_t i = 0; i < stacked.size(); ++i) machine.poke32(g_cpu.R[13] + 4 * static_cast<uint32_t>(i), stacked[i]);
    const uint32_t caller_sp = g_cpu.R[13];
    g_cpu.R[14] = kHarnessReturn | 1u;
    g_cpu.R[15] = entry & ~1u;
    set_thumb(g_cpu.cpsr, thumb);
    g_cpu.cpsr &= kCpsrDefinedBits;
    armv4t::CPUState& state = g_cpu; // the interpreter steps the runtime's register file in place
    bool returned = false;
    for (uint64_t step = 0; step < max_steps; ++step) {
        if (state.R[15] == kHarnessReturn) {
            returned = true;
            break;
        }
        uint32_t pc = state.R[15];
        uint32_t word = 0;
        const bool thumb_state = armv4t::is_thumb(state);
        if (!machine.peek_code(pc, thumb_state ? 2 : 4, word)) {
            ADD_FAILURE() << "reference run fetched from 0x" << std::hex << pc;
            break;
        }
        armv4t::Instr instr = thumb_state ? armv4t::ThumbDecoder::decode(static_cast<uint16_t>(word), pc)
                                          : armv4t::ArmDecoder::decode(word, pc);
        armv4t::StepResult outcome = armv4t::Interpreter::step(state, machine, instr);
        if (outcome == armv4t::StepResult::SoftwareInterrupt || outcome == armv4t::StepResult::Undefined ||
            outcome == armv4t::StepResult::NotImplemented) {
            ADD_FAILURE() << "reference run stopped at 0x" << std::hex << pc << " (outcome "
                          << static_cast<int>(outcome) << ")";
            break;
        }
    }
    EXPECT_TRUE(returned) << "reference run of 0x" << std::hex << entry << " did not return; r15=0x"
                          << state.R[15];
    g_cpu.R[13] = caller_sp + 4 * static_cast<uint32_t>(stacked.size());
    return returned;
}

bool GameRoutineTest::run_frames(uint32_t frames, uint64_t max_steps) {
    if (dirty_) install();
    const uint64_t target = g_runtime_vblank_starts + frames;
    for (uint64_t step = 0; step < max_steps; ++step) {
        if (g_runtime_vblank_starts >= target) return true;
        if (session_step) {
            session_step();
        } else if (machine.halted()) {
            runtime_tick(std::min<uint32_t>(std::max<uint32_t>(machine.cycles_until_next_event(), 1u), 280896u));
        } else {
            runtime_dispatch(g_cpu.R[15]);
        }
    }
    return g_runtime_vblank_starts >= target;
}

void GameRoutineTest::interpret_firmware_and_ram() { g_sweep.miss_handler = interpret_or_fail; }

bool GameRoutineTest::load_standin_firmware(const std::string& dir, std::string& error) {
    GuestImage image;
    if (!load_guest_image(dir, "standin_firmware", image, error)) return false;
    if (image.bytes.size() > machine.firmware.size()) {
        error = "stand-in firmware image is larger than 16 KiB";
        return false;
    }
    std::copy(image.bytes.begin(), image.bytes.end(), machine.firmware.begin());
    interpret_firmware_and_ram();
    return true;
}

std::string register_differences(const ArmCpuState& a, const ArmCpuState& b, uint32_t mask) {
    std::ostringstream out;
    for (int n = 0; n < 16; ++n) {
        if ((mask & (1u << n)) && a.R[n] != b.R[n])
            out << "r" << n << ": 0x" << std::hex << a.R[n] << " vs 0x" << b.R[n] << std::dec << "; ";
    }
    return out.str();
}

std::optional<std::vector<uint8_t>> user_cartridge() {
    const char* path = std::getenv("TOVAQUARN_TEST_CARTRIDGE");
    if (path == nullptr || *path == '\0') return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "TOVAQUARN_TEST_CARTRIDGE names " << path << ", which cannot be read";
        return std::nullopt;
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tovaquarn::test
