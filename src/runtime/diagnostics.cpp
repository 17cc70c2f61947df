// The runtime's recorders: the trace-event ring, instruction fingerprints and the interrupt and
// software-interrupt logs.
#include "runtime/diagnostics.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/cpu/cpu_state.h"
#include "runtime/dispatch.h"
#include "runtime/guest_time.h"
#include "runtime/runtime_env.h"

namespace {

bool trace_switches_on() {
    return tovaquarn::env_flag_on("TOVAQUARN_RUNTIME_TRACE") ||
           tovaquarn::env_is_set("TOVAQUARN_TRACE_ON_DISPATCH_MISS") ||
           tovaquarn::env_is_set("TOVAQUARN_ABORT_ON_BIOS_WRITE") ||
           tovaquarn::env_is_set("TOVAQUARN_ABORT_ON_MEM_WRITE_ADDR") ||
           tovaquarn::env_is_set("TOVAQUARN_ABORT_ON_MEM_READ_HIGH") ||
           tovaquarn::env_is_set("TOVAQUARN_ABORT_AFTER_BRANCHES") ||
           tovaquarn::env_is_set("TOVAQUARN_ABORT_ON_BRANCH_PC");
}

struct TraceRing {
    RuntimeTraceEntry entries[tovaquarn::kTraceRingSize];
    uint32_t next_seq = 1;
    uint32_t count = 0;
    uint32_t position = 0;
};
TraceRing g_trace{};

// Abort switches, read once on first use.
struct AbortSwitches {
    bool loaded = false;
    bool bios_write = false;
    bool write_addr_set = false;
    uint32_t write_addr = 0;
    bool write_value_set = false;
    uint32_t write_value = 0;
    uint64_t write_min_frame = 0;
    uint32_t dump_depth = 160;
    bool read_high = false;
    bool branches_set = false;
    int64_t branches_left = 0;
    bool branch_pc_set = false;
    uint32_t branch_pc = 0;
};
AbortSwitches g_abort{};

void load_abort_switches() {
    using namespace tovaquarn;
    g_abort.loaded = true;
    g_abort.bios_write = env_is_set("TOVAQUARN_ABORT_ON_BIOS_WRITE");
    g_abort.write_addr_set = env_is_set("TOVAQUARN_ABORT_ON_MEM_WRITE_ADDR");
    g_abort.write_addr = static_cast<uint32_t>(env_u64("TOVAQUARN_ABORT_ON_MEM_WRITE_ADDR", 0));
    g_abort.write_value_set = env_is_set("TOVAQUARN_ABORT_ON_MEM_WRITE_VALUE");
    g_abort.write_value = static_cast<uint32_t>(env_u64("TOVAQUARN_ABORT_ON_MEM_WRITE_VALUE", 0));
    g_abort.write_min_frame = env_u64("TOVAQUARN_ABORT_ON_MEM_WRITE_MIN_FRAME", 0);
    uint64_t depth = env_u64("TOVAQUARN_TRACE_DUMP_DEPTH", 0);
    g_abort.dump_depth = depth == 0 ? 160 : static_cast<uint32_t>(depth > 4096 ? 4096 : depth);
    g_abort.read_high = env_is_set("TOVAQUARN_ABORT_ON_MEM_READ_HIGH");
    int64_t branches = env_i64_decimal("TOVAQUARN_ABORT_AFTER_BRANCHES", -1);
    g_abort.branches_set = branches >= 0;
    g_abort.branches_left = branches;
    g_abort.branch_pc_set = env_is_set("TOVAQUARN_ABORT_ON_BRANCH_PC");
    g_abort.branch_pc = static_cast<uint32_t>(env_u64("TOVAQUARN_ABORT_ON_BRANCH_PC", 0));
}

// " <name+0xOFF>" for a code or data symbol, or an empty text.
void symbol_annotation(char* out, size_t size, uint32_t address, bool data) {
    uint32_t offset = 0;
    const char* name = data ? tova_data_symbol_lookup(address, &offset) : tova_symbol_lookup(address, &offset);
    if (name == nullptr) {
        out[0] = '\0';
        return;
    }
    std::snprintf(out, size, " <%s+0x%X>", name, offset);
}

[[noreturn]] void abort_with(const char* message, uint32_t dump) {
    std::fputs(message, stderr);
    runtime_trace_dump_recent(dump);
    std::fflush(stderr);
    std::abort();
}

void apply_abort_switches(const RuntimeTraceEntry& e) {
    if (!g_abort.loaded) load_abort_switches();
    char line[512];
    if (e.kind == RUNTIME_TRACE_MEM_W && g_abort.bios_write && e.addr < 0x4000) {
        std::snprintf(line, sizeof line,
                      "runtime_trace: generated BIOS-region write pc=0x%08X addr=0x%08X value=0x%08X width=%u\n", e.pc,
                      e.addr, e.value, e.aux);
        abort_with(line, 96);
    }
    if (e.kind == RUNTIME_TRACE_MEM_W && g_abort.write_addr_set && e.addr == g_abort.write_addr &&
        g_runtime_vblank_starts >= g_abort.write_min_frame &&
        (!g_abort.write_value_set || e.value == g_abort.write_value)) {
        char code[160], data[160];
        symbol_annotation(code, sizeof code, e.pc, false);
        symbol_annotation(data, sizeof data, e.addr, true);
        std::snprintf(line, sizeof line,
                      "runtime_trace: mem-write-addr abort pc=0x%08X%s addr=0x%08X%s value=0x%08X width=%u "
                      "(vblanks=%llu)\n",
                      e.pc, code, e.addr, data, e.value, e.aux,
                      static_cast<unsigned long long>(g_runtime_vblank_starts));
        abort_with(line, g_abort.dump_depth);
    }
    if (e.kind == RUNTIME_TRACE_MEM_R && g_abort.read_high && e.addr >= 0x0E000000u) {
        std::snprintf(line, sizeof line,
                      "runtime_trace: high mem-read abort pc=0x%08X addr=0x%08X value=0x%08X width=%u\n", e.pc,
                      e.addr, e.value, e.aux);
        abort_with(line, 160);
    }
    if (e.kind == RUNTIME_TRACE_BRANCH && g_abort.branches_set) {
        if (g_abort.branches_left == 0) {
            std::snprintf(line, sizeof line, "runtime_trace: branch abort at pc=0x%08X target=0x%08X\n", e.pc, e.addr);
            abort_with(line, 96);
        }
        --g_abort.branches_left;
    }
    if (e.kind == RUNTIME_TRACE_BRANCH && g_abort.branch_pc_set && e.pc == g_abort.branch_pc) {
        std::snprintf(line, sizeof line, "runtime_trace: branch-pc abort at pc=0x%08X target=0x%08X\n", e.pc, e.addr);
        abort_with(line, 160);
    }
}

// The fingerprint ring: allocated zero-filled on first use (the pages stay untouched until written).
struct FingerprintRing {
    struct Free {
        void operator()(RuntimeFingerprint* p) const { std::free(p); }
    };
    std::unique_ptr<RuntimeFingerprint, Free> records;
    uint64_t count = 0;
    uint64_t position = 0;
    bool failed = false;

    uint64_t oldest() const { return count < tovaquarn::kFingerprintRingSize ? 0 : position; }
    const RuntimeFingerprint& at_age(uint64_t index) const {
        return records.get()[(oldest() + index) & (tovaquarn::kFingerprintRingSize - 1)];
    }
};
FingerprintRing g_fp;

template <typename Entry, uint64_t kSize>
struct LogRing {
    std::vector<Entry> records;  // allocated on the first record
    uint64_t count = 0;
    uint64_t position = 0;

    void record(const Entry& entry) {
        if (records.empty()) records.resize(kSize);
        records[position] = entry;
        position = (position + 1) % kSize;
        if (count < kSize) ++count;
    }
    const Entry& at_age(uint64_t index) const {
        uint64_t start = count < kSize ? 0 : position;
        return records[(start + index) % kSize];
    }
};
LogRing<RuntimeIrqLogEntry, tovaquarn::kIrqLogSize> g_irq_log;
LogRing<RuntimeSwiLogEntry, tovaquarn::kSwiLogSize> g_swi_log;
int g_swi_log_switch = -1;  // -1 not read yet

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

extern "C" {

uint32_t g_runtime_trace_enabled = trace_switches_on() ? 1u : 0u;
uint32_t g_runtime_insn_trace = 0;

uint32_t runtime_trace_enabled(void) { return g_runtime_trace_enabled; }

uint32_t runtime_trace_reset(void) {
    g_trace.next_seq = 1;
    g_trace.count = 0;
    g_trace.position = 0;
    g_runtime_cycles = 0;
    g_runtime_trace_enabled = trace_switches_on() ? 1u : 0u;
    g_runtime_insn_trace = tovaquarn::env_flag_on("TOVAQUARN_INSN_TRACE") ? 1u : 0u;
    runtime_fp_reset();
    return g_runtime_insn_trace;
}

void runtime_trace_event(uint32_t kind, uint32_t pc, uint32_t addr, uint32_t value, uint32_t aux) {
    if (!g_runtime_trace_enabled) return;
    RuntimeTraceEntry& e = g_trace.entries[g_trace.position & (tovaquarn::kTraceRingSize - 1)];
    e.seq = g_trace.next_seq++;
    e.cycles = g_runtime_cycles;
    e.kind = kind;
    e.pc = pc;
    e.cpsr = g_cpu.cpsr;
    e.addr = addr;
    e.value = value;
    e.aux = aux;
    e.r0 = g_cpu.R[0];
    e.r1 = g_cpu.R[1];
    e.r2 = g_cpu.R[2];
    e.r3 = g_cpu.R[3];
    e.r4 = g_cpu.R[4];
    e.r5 = g_cpu.R[5];
    e.r12 = g_cpu.R[12];
    e.sp = g_cpu.R[13];
    e.lr = g_cpu.R[14];
    g_trace.position = (g_trace.position + 1) & (tovaquarn::kTraceRingSize - 1);
    if (g_trace.count < tovaquarn::kTraceRingSize) ++g_trace.count;
    apply_abort_switches(e);
}

void runtime_trace_dump_recent(uint32_t n) {
    uint32_t shown = n < g_trace.count ? n : g_trace.count;
    std::fprintf(stderr, "runtime_trace: last %u event(s)\n", shown);
    for (uint32_t i = 0; i < shown; ++i) {
        uint32_t index = (g_trace.position + tovaquarn::kTraceRingSize - shown + i) & (tovaquarn::kTraceRingSize - 1);
        const RuntimeTraceEntry& e = g_trace.entries[index];
        char code[160], data[160];
        symbol_annotation(code, sizeof code, e.pc, false);
        symbol_annotation(data, sizeof data, e.addr, true);
        std::fprintf(stderr,
                     "  #%u %-8s pc=0x%08X%s cpsr=0x%08X addr=0x%08X%s value=0x%08X aux=0x%X r0=0x%08X r1=0x%08X "
                     "r2=0x%08X r3=0x%08X r4=0x%08X r5=0x%08X r12=0x%08X sp=0x%08X lr=0x%08X\n",
                     e.seq, tovaquarn::trace_kind_name(e.kind), e.pc, code, e.cpsr, e.addr, data, e.value, e.aux, e.r0,
                     e.r1, e.r2, e.r3, e.r4, e.r5, e.r12, e.sp, e.lr);
    }
}

uint32_t runtime_trace_copy_recent(RuntimeTraceEntry* out, uint32_t max) {
    if (out == nullptr || max == 0 || !g_runtime_trace_enabled) return 0;
    uint32_t n = max < g_trace.count ? max : g_trace.count;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t index = (g_trace.position + tovaquarn::kTraceRingSize - n + i) & (tovaquarn::kTraceRingSize - 1);
        out[i] = g_trace.entries[index];
    }
    return n;
}

uint32_t runtime_insn_fp(void) {
    if (!g_fp.records) {
        if (g_fp.failed) return 0;
        auto* block = static_cast<RuntimeFingerprint*>(
            std::calloc(tovaquarn::kFingerprintRingSize, sizeof(RuntimeFingerprint)));
        if (block == nullptr) {
            g_fp.failed = true;
            g_runtime_insn_trace = 0;
            return 0;
        }
        g_fp.records.reset(block);
    }
    RuntimeFingerprint& r = g_fp.records.get()[g_fp.position];
    r.cycles = g_runtime_cycles;
    r.pc = g_cpu.R[15];
    r.cpsr = g_cpu.cpsr;
    std::memcpy(r.regs, g_cpu.R, sizeof r.regs);
    g_fp.position = (g_fp.position + 1) & (tovaquarn::kFingerprintRingSize - 1);
    if (g_fp.count < tovaquarn::kFingerprintRingSize) ++g_fp.count;
    return 1;
}

void runtime_fp_reset(void) {
    g_fp.count = 0;
    g_fp.position = 0;
}

uint64_t runtime_fp_count(void) { return g_fp.count; }

uint64_t runtime_fp_save_file(const char* path) {
    if (path == nullptr || g_fp.count == 0) return 0;
    File f(std::fopen(path, "wb"));
    if (!f) return 0;
    unsigned char header[16] = {'T', 'F', 'P', '1', 80, 0, 0, 0};
    for (int i = 0; i < 8; ++i) header[8 + i] = static_cast<unsigned char>(g_fp.count >> (8 * i));
    std::fwrite(header, 1, sizeof header, f.get());
    for (uint64_t i = 0; i < g_fp.count; ++i) {
        const RuntimeFingerprint& r = g_fp.at_age(i);
        unsigned char bytes[80];
        for (int b = 0; b < 8; ++b) bytes[b] = static_cast<unsigned char>(r.cycles >> (8 * b));
        uint32_t words[18] = {r.pc, r.cpsr};
        std::memcpy(words + 2, r.regs, sizeof r.regs);
        for (int w = 0; w < 18; ++w)
            for (int b = 0; b < 4; ++b) bytes[8 + 4 * w + b] = static_cast<unsigned char>(words[w] >> (8 * b));
        std::fwrite(bytes, 1, sizeof bytes, f.get());
    }
    return g_fp.count;
}

uint64_t runtime_fp_save_tail_csv(const char* path, uint64_t n) {
    if (path == nullptr || g_fp.count == 0) return 0;
    File f(std::fopen(path, "w"));
    if (!f) return 0;
    uint64_t shown = (n == 0 || n >= g_fp.count) ? g_fp.count : n;
    std::fputs("idx,cycles,pc,cpsr,r0,r1,r2,r3,r4,r5,r6,r7,r8,r9,r10,r11,r12,sp,lr,r15\n", f.get());
    for (uint64_t i = 0; i < shown; ++i) {
        const RuntimeFingerprint& r = g_fp.at_age(g_fp.count - shown + i);
        std::fprintf(f.get(), "%u,%llu,0x%08X,0x%08X", static_cast<unsigned>(i),
                     static_cast<unsigned long long>(r.cycles), r.pc, r.cpsr);
        for (uint32_t reg : r.regs) std::fprintf(f.get(), ",0x%08X", reg);
        std::fputc('\n', f.get());
    }
    return shown;
}

uint32_t runtime_fp_query_pc(uint32_t pc, uint32_t max, uint64_t* out) {
    if (out == nullptr) return 0;
    uint32_t found = 0;
    for (uint64_t i = 0; i < g_fp.count && found < max; ++i) {
        const RuntimeFingerprint& r = g_fp.at_age(i);
        if (r.pc == pc) out[found++] = r.cycles;
    }
    return found;
}

uint32_t runtime_fp_copy(uint64_t index, RuntimeFingerprint* out) {
    if (out == nullptr || index >= g_fp.count) return 0;
    *out = g_fp.at_age(index);
    return 1;
}

void runtime_irq_log_record(uint32_t source, uint32_t return_address, uint32_t cpsr) {
    tovaquarn::irq_log_record_full(source, return_address, cpsr, g_runtime_irq_from_halt);
}

uint64_t runtime_irq_log_save_file(const char* path) {
    if (path == nullptr || g_irq_log.count == 0) return 0;
    File f(std::fopen(path, "w"));
    if (!f) return 0;
    std::fputs("seq,cycles,src,ret,cpsr,from_halt\n", f.get());
    for (uint64_t i = 0; i < g_irq_log.count; ++i) {
        const RuntimeIrqLogEntry& e = g_irq_log.at_age(i);
        std::fprintf(f.get(), "%u,%llu,0x%04x,0x%08x,0x%08x,%u\n", static_cast<unsigned>(i),
                     static_cast<unsigned long long>(e.cycles), e.source & 0xFFFF, e.return_address, e.cpsr,
                     e.from_halt);
    }
    return g_irq_log.count;
}

uint64_t runtime_irq_log_count(void) { return g_irq_log.count; }

uint32_t runtime_irq_log_copy_recent(RuntimeIrqLogEntry* out, uint32_t max) {
    if (out == nullptr || max == 0) return 0;
    uint64_t n = max < g_irq_log.count ? max : g_irq_log.count;
    for (uint64_t i = 0; i < n; ++i) out[i] = g_irq_log.at_age(g_irq_log.count - n + i);
    return static_cast<uint32_t>(n);
}

void runtime_swi_log_record(uint32_t comment, uint32_t return_address, uint32_t r0, uint32_t r1, uint32_t r2,
                            uint32_t lr, uint32_t flags) {
    if (g_swi_log_switch < 0) g_swi_log_switch = tovaquarn::env_is_set("TOVAQUARN_SWI_LOG") ? 1 : 0;
    if (g_swi_log_switch == 0) return;
    g_swi_log.record(RuntimeSwiLogEntry{g_runtime_cycles, comment, return_address, r0, r1, r2, lr, flags});
}

uint64_t runtime_swi_log_save_file(const char* path) {
    if (path == nullptr || g_swi_log.count == 0) return 0;
    File f(std::fopen(path, "w"));
    if (!f) return 0;
    std::fputs("seq,cycles,imm,ret,r0,r1,r2,lr,iwflags\n", f.get());
    for (uint64_t i = 0; i < g_swi_log.count; ++i) {
        const RuntimeSwiLogEntry& e = g_swi_log.at_age(i);
        std::fprintf(f.get(), "%u,%llu,%u,0x%08x,0x%08x,0x%08x,0x%08x,0x%08x,0x%08x\n", static_cast<unsigned>(i),
                     static_cast<unsigned long long>(e.cycles), e.comment, e.return_address, e.r0, e.r1, e.r2, e.lr,
                     e.wait_flags);
    }
    return g_swi_log.count;
}

uint64_t runtime_swi_log_count(void) { return g_swi_log.count; }

}  // extern "C"

namespace tovaquarn {

const char* trace_kind_name(uint32_t kind) {
    static const char* const kNames[] = {"unknown", "dispatch", "exchange", "swi",  "mem_w",
                                         "branch",  "irq",      "call",     "mem_r"};
    return kind < sizeof kNames / sizeof kNames[0] ? kNames[kind] : "unknown";
}

[[noreturn]] void runtime_fatal(const char* message, uint32_t dump_events) { abort_with(message, dump_events); }

void irq_log_record_full(uint32_t source, uint32_t return_address, uint32_t cpsr, uint32_t from_halt) {
    g_irq_log.record(RuntimeIrqLogEntry{g_runtime_cycles, source, return_address, cpsr, from_halt});
}

void reset_diagnostics() {
    g_trace.next_seq = 1;
    g_trace.count = 0;
    g_trace.position = 0;
    g_abort = AbortSwitches{};
    runtime_fp_reset();
    g_irq_log = {};
    g_swi_log = {};
    g_swi_log_switch = -1;
}

}  // namespace tovaquarn
