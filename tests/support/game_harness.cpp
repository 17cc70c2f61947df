// The guest-routine test harness: calls through dispatch with convention checks, stubs, reference
// interpreter runs and the frame driver.
#include "support/game_harness.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "armv4t/arm_decoder.h"
#include "armv4t/interpreter.h"
#include "armv4t/thumb_decoder.h"
#include "game/common/guest_routine.h"
#include "runtime/cpu/cpu_interp_bridge.h"
#include "runtime/interp_bridge.h"
#include "support/guest_program.h"

namespace tovaquarn::test {

namespace {

constexpr const char* kEnvNames[] = {
    "TOVAQUARN_YIELD_ON_VBLANK",   "TOVAQUARN_PRESENT_IN_PLACE_CALL_DEPTH", "TOVAQUARN_HANG_WATCHDOG",
    "TOVAQUARN_HANG_SECONDS",      "TOVAQUARN_IDLE_ELISION",                "TOVAQUARN_VCOUNT_SPIN_ELISION",
    "TOVAQUARN_ABORT_ON_IRQ_DEPTH", "TOVAQUARN_SWI_LOG",                    "TOVAQUARN_RUNTIME_TRACE",
    "TOVAQUARN_ABORT_AFTER_BRANCHES", "TOVAQUARN_INSN_TRACE"};

// r15 after a dispatch miss: no routine returns there, so every waiting frame unwinds.
constexpr uint32_t kMissStop = 0xFFFFFFF0u;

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
    stub.calls.push_back(call);
    if (stub.behaviour) stub.behaviour();
    game::ret(g_cpu.R[14], true);
}

template <size_t I>
void stub_trampoline() {
    run_stub(*g_stub_slots[I]);
}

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
    set_dispatch_fallbacks(nullptr, fail_on_miss, nullptr);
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
    set_active_devices(&machine);
}

void GameRoutineTest::TearDown() {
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
    clear_guest_routines();
    register_guest_routines(merged_);
    build_dispatch_tables();
    dirty_ = false;
}

void GameRoutineTest::set_args(std::initializer_list<uint32_t> values) {
    int n = 0;
    for (uint32_t v : values) g_cpu.R[n++] = v;
}

CallResult GameRoutineTest::call_routine(uint32_t entry, bool thumb, std::vector<uint32_t> stacked,
                                         CallChecks checks) {
    if (dirty_) install();
    g_cpu.R[13] -= 4 * static_cast<uint32_t>(stacked.size());
    for (size_t i = 0; i < stacked.size(); ++i) machine.poke32(g_cpu.R[13] + 4 * static_cast<uint32_t>(i), stacked[i]);
    const ArmCpuState before = g_cpu;
    const uint32_t depth = runtime_call_stack_depth();
    const uint64_t poison = machine.poison_reads;
    CallResult result;
    result.log_begin = machine.log.size();
    const uint64_t cycles = g_runtime_cycles;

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
    return result;
}

bool GameRoutineTest::call_reference(uint32_t entry, bool thumb, std::vector<uint32_t> stacked, uint64_t max_steps) {
    g_cpu.R[13] -= 4 * static_cast<uint32_t>(stacked.size());
    for (size_t i = 0; i < stacked.size(); ++i) machine.poke32(g_cpu.R[13] + 4 * static_cast<uint32_t>(i), stacked[i]);
    const uint32_t caller_sp = g_cpu.R[13];
    g_cpu.R[14] = kHarnessReturn | 1u;
    g_cpu.R[15] = entry & ~1u;
    set_thumb(g_cpu.cpsr, thumb);
    armv4t::CPUState state{};
    load_arm_cpu_into_interp(g_cpu, state);
    bool returned = false;
    for (uint64_t step = 0; step < max_steps; ++step) {
        if (state.r[15] == kHarnessReturn) {
            returned = true;
            break;
        }
        uint32_t pc = state.r[15];
        uint32_t word = 0;
        if (!machine.peek_code(pc, state.thumb ? 2 : 4, word)) {
            ADD_FAILURE() << "reference run fetched from 0x" << std::hex << pc;
            break;
        }
        armv4t::Instr instr = state.thumb ? armv4t::ThumbDecoder::decode(static_cast<uint16_t>(word), pc)
                                          : armv4t::ArmDecoder::decode(word, pc);
        armv4t::StepResult outcome = armv4t::Interpreter::step(state, machine, instr);
        if (outcome == armv4t::StepResult::SoftwareInterrupt || outcome == armv4t::StepResult::Undefined ||
            outcome == armv4t::StepResult::NotImplemented) {
            ADD_FAILURE() << "reference run stopped at 0x" << std::hex << pc << " (outcome "
                          << static_cast<int>(outcome) << ")";
            break;
        }
    }
    store_interp_into_arm_cpu(state, g_cpu);
    EXPECT_TRUE(returned) << "reference run of 0x" << std::hex << entry << " did not return; r15=0x"
                          << state.r[15];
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

void GameRoutineTest::interpret_firmware_and_ram() { set_dispatch_fallbacks(nullptr, interpret_or_fail, nullptr); }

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
