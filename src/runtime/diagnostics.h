// The runtime's recorders: the trace-event ring, instruction fingerprints and the interrupt and
// software-interrupt logs.
#pragma once

#include <cstddef>
#include <cstdint>

// Kinds of trace events (the kind field of `RuntimeTraceEntry`).
enum {
    RUNTIME_TRACE_DISPATCH = 1,  // pc = address, addr = target
    RUNTIME_TRACE_EXCHANGE = 2,  // pc = address, addr = target
    RUNTIME_TRACE_SWI = 3,       // pc = return address, addr = comment, value = cpsr
    RUNTIME_TRACE_MEM_W = 4,     // pc, addr, value, aux = width in bytes
    RUNTIME_TRACE_BRANCH = 5,    // pc, addr = target
    RUNTIME_TRACE_IRQ = 6,       // pc = return address, addr = IE AND IF, value = cpsr, aux = depth
    RUNTIME_TRACE_CALL = 7,      // pc = address, addr = other address or count, value = depth, aux = reason
    RUNTIME_TRACE_MEM_R = 8,     // pc, addr, value, aux = width in bytes
};

// One trace-ring record.
struct RuntimeTraceEntry {
    uint32_t seq;     // sequence number, from 1
    uint64_t cycles;  // guest clock at the event
    uint32_t kind;
    uint32_t pc, cpsr, addr, value, aux;
    uint32_t r0, r1, r2, r3, r4, r5, r12, sp, lr;
};

// One instruction fingerprint (80 bytes in the ring and in files).
struct RuntimeFingerprint {
    uint64_t cycles;
    uint32_t pc;
    uint32_t cpsr;
    uint32_t regs[16];
};
static_assert(sizeof(RuntimeFingerprint) == 80, "fingerprint records are 80 bytes");

// One interrupt-log record (24 bytes).
struct RuntimeIrqLogEntry {
    uint64_t cycles;
    uint32_t source;  // IE AND IF
    uint32_t return_address;
    uint32_t cpsr;
    uint32_t from_halt;
};
static_assert(sizeof(RuntimeIrqLogEntry) == 24, "interrupt-log records are 24 bytes");

// One software-interrupt-log record (40 bytes).
struct RuntimeSwiLogEntry {
    uint64_t cycles;
    uint32_t comment, return_address, r0, r1, r2, lr, wait_flags;
};
static_assert(sizeof(RuntimeSwiLogEntry) == 40, "software-interrupt-log records are 40 bytes");

extern "C" {

// 1 while trace events are recorded; 1 while translated code records instruction fingerprints.
extern uint32_t g_runtime_trace_enabled;
extern uint32_t g_runtime_insn_trace;

// The trace switch as a function (translated code tests it before recording a branch).
uint32_t runtime_trace_enabled(void);
// Empties the trace and fingerprint rings, sets the guest clock to 0, re-reads the trace switches;
// returns the fingerprint switch.
uint32_t runtime_trace_reset(void);
// Records one event when tracing is on, then applies the abort switches.
void runtime_trace_event(uint32_t kind, uint32_t pc, uint32_t addr, uint32_t value, uint32_t aux);
// Prints the last min(n, count) events to standard error, oldest first.
void runtime_trace_dump_recent(uint32_t n);
// Copies up to `max` most recent events (oldest first) into `out`; 0 when tracing is off.
uint32_t runtime_trace_copy_recent(RuntimeTraceEntry* out, uint32_t max);

// Records one fingerprint of g_cpu; 0 when the ring cannot be allocated (fingerprinting is then off).
uint32_t runtime_insn_fp(void);
void runtime_fp_reset(void);
uint64_t runtime_fp_count(void);
// Writes the "TFP1" file; returns the record count, 0 on a null path, no records or no file.
uint64_t runtime_fp_save_file(const char* path);
// Writes the last `n` records (all when 0 or not smaller than the count) as CSV; returns how many.
uint64_t runtime_fp_save_tail_csv(const char* path, uint64_t n);
// Cycle counts of up to `max` recorded fingerprints whose r15 is `pc`, oldest first; returns how many.
uint32_t runtime_fp_query_pc(uint32_t pc, uint32_t max, uint64_t* out);
// Copies the fingerprint at age index `index` (0 = oldest held) into `out`; 0 when out of range.
uint32_t runtime_fp_copy(uint64_t index, RuntimeFingerprint* out);

void runtime_irq_log_record(uint32_t source, uint32_t return_address, uint32_t cpsr);
uint64_t runtime_irq_log_save_file(const char* path);
uint64_t runtime_irq_log_count(void);
uint32_t runtime_irq_log_copy_recent(RuntimeIrqLogEntry* out, uint32_t max);

void runtime_swi_log_record(uint32_t comment, uint32_t return_address, uint32_t r0, uint32_t r1, uint32_t r2,
                            uint32_t lr, uint32_t flags);
uint64_t runtime_swi_log_save_file(const char* path);
uint64_t runtime_swi_log_count(void);

}  // extern "C"

namespace tovaquarn {

// Trace and fingerprint ring sizes (records).
inline constexpr uint32_t kTraceRingSize = 4096;
inline constexpr uint64_t kFingerprintRingSize = 8388608;
inline constexpr uint64_t kIrqLogSize = 131072;
inline constexpr uint64_t kSwiLogSize = 131072;

// Name of a trace kind ("dispatch" ... "mem_r", "unknown" otherwise).
const char* trace_kind_name(uint32_t kind);
// Prints the one-line fatal message `message` with standard error, dumps `dump_events` trace
// events and aborts the process.
[[noreturn]] void runtime_fatal(const char* message, uint32_t dump_events);
// Sets the interrupt-log from-halt flag source for the next record (the runtime's own record path).
void irq_log_record_full(uint32_t source, uint32_t return_address, uint32_t cpsr, uint32_t from_halt);
// Clears every ring and log and forgets the cached abort switches (session start and tests).
void reset_diagnostics();

}  // namespace tovaquarn
