// The capture and trace commands.
#include "debug/server/capture_commands.h"

#include <vector>

#include "debug/server/audio_commands.h"
#include "debug/server/protocol.h"
#include "hw/io.h"
#include "runtime/diagnostics.h"

namespace tovaquarn::debug {
namespace {

using ull = unsigned long long;

constexpr uint64_t kIrqDefault = 256;
constexpr uint64_t kMmioDefault = 4096;
constexpr uint64_t kListLimit = 65536;
constexpr uint64_t kTraceDefault = 128;
constexpr uint64_t kTraceLimit = 4096;
constexpr uint64_t kAnchorDefault = 256;

} // namespace

void cmd_irq_cap(std::string_view line, std::string& reply) {
    const uint64_t wanted = count_argument(line, {"\"count\"", "\"max\""}, kIrqDefault, kListLimit);
    std::vector<RuntimeIrqLogEntry> records(wanted);
    const uint32_t count =
        wanted == 0 ? 0 : runtime_irq_log_copy_recent(records.data(), static_cast<uint32_t>(wanted));
    const uint64_t total = runtime_irq_log_count();
    reply.clear();
    append_format(reply, "{\"ok\":true,\"total\":%u,\"count\":%u,\"entries\":[", static_cast<uint32_t>(total),
                  count);
    for (uint32_t i = 0; i < count; ++i) {
        const RuntimeIrqLogEntry& r = records[i];
        append_format(reply, "%s{\"cycle\":%llu,\"src\":%u,\"ret\":%u,\"cpsr\":%u,\"from_halt\":%u}",
                      i == 0 ? "" : ",", static_cast<ull>(r.cycles), r.source, r.return_address, r.cpsr,
                      r.from_halt);
    }
    reply.append("]}");
}

void cmd_mmio_cap(std::string_view line, std::string& reply) {
    const uint64_t wanted = count_argument(line, {"\"count\"", "\"max\""}, kMmioDefault, kListLimit);
    const uint64_t total = tova::tova_mmio_cap_total();
    const uint64_t oldest = tova::tova_mmio_cap_oldest();
    uint64_t start = 0;
    if (!extract_uint(line, "\"start\"", &start)) start = wanted < total ? total - wanted : oldest;
    std::vector<tova::MmioCapEntry> entries(wanted);
    uint64_t first = start;
    const uint64_t count = tova::tova_mmio_cap_query(start, wanted, entries.data(), first);
    reply.clear();
    append_format(reply,
                  "{\"ok\":true,\"enabled\":%s,\"total\":%llu,\"oldest\":%llu,\"first\":%llu,\"count\":%llu,"
                  "\"entries\":[",
                  tova::tova_mmio_cap_enabled() ? "true" : "false", static_cast<ull>(total),
                  static_cast<ull>(oldest), static_cast<ull>(first), static_cast<ull>(count));
    for (uint64_t i = 0; i < count; ++i) {
        const tova::MmioCapEntry& e = entries[i];
        append_format(reply, "%s{\"cycle\":%llu,\"addr\":%llu,\"value\":%llu,\"size\":%u,\"pc\":%llu}",
                      i == 0 ? "" : ",", static_cast<ull>(e.cycle), static_cast<ull>(e.addr),
                      static_cast<ull>(e.value), e.size, static_cast<ull>(e.pc));
    }
    reply.append("]}");
}

void cmd_runtime_trace(const TcpDebugServer::Context& context, std::string_view line, std::string& reply) {
    if (!context.trace_copy) {
        emit_error(reply, "runtime trace unavailable");
        return;
    }
    const uint64_t wanted = count_argument(line, {"\"max\"", "\"count\""}, kTraceDefault, kTraceLimit);
    std::vector<RuntimeTraceEntry> events(wanted);
    uint32_t count = wanted == 0 ? 0 : context.trace_copy(events.data(), static_cast<uint32_t>(wanted));
    if (count > wanted) count = static_cast<uint32_t>(wanted);
    reply.clear();
    append_format(reply, "{\"ok\":true,\"enabled\":%s,\"count\":%u,\"entries\":[",
                  g_runtime_trace_enabled != 0 ? "true" : "false", count);
    for (uint32_t i = 0; i < count; ++i) {
        const RuntimeTraceEntry& e = events[i];
        append_format(reply,
                      "%s{\"seq\":%u,\"cycles\":%llu,\"kind\":%u,\"pc\":%u,\"cpsr\":%u,\"addr\":%u,\"value\":"
                      "%u,\"aux\":%u,",
                      i == 0 ? "" : ",", e.seq, static_cast<ull>(e.cycles), e.kind, e.pc, e.cpsr, e.addr,
                      e.value, e.aux);
        append_format(
            reply,
            "\"r0\":%u,\"r1\":%u,\"r2\":%u,\"r3\":%u,\"r4\":%u,\"r5\":%u,\"r12\":%u,\"r13\":%u,\"r14\":%u}",
            e.r0, e.r1, e.r2, e.r3, e.r4, e.r5, e.r12, e.sp, e.lr);
    }
    reply.append("]}");
}

void cmd_cyc_anchor(std::string_view line, std::string& reply) {
    uint64_t pc = 0;
    if (!extract_uint(line, "\"pc\"", &pc)) {
        emit_error(reply, "missing pc");
        return;
    }
    const uint64_t wanted =
        count_argument(line, {"\"hits\"", "\"count\"", "\"max\""}, kAnchorDefault, kListLimit);
    std::vector<uint64_t> cycles(wanted);
    const uint32_t count = wanted == 0 ? 0
                                       : runtime_fp_query_pc(static_cast<uint32_t>(pc),
                                                             static_cast<uint32_t>(wanted), cycles.data());
    reply.clear();
    append_format(reply, "{\"ok\":true,\"pc\":%llu,\"armed\":%u,\"fp_count\":%u,\"count\":%u,\"cyc\":[",
                  static_cast<ull>(pc), g_runtime_insn_trace != 0 ? 1u : 0u,
                  static_cast<uint32_t>(runtime_fp_count()), count);
    for (uint32_t i = 0; i < count; ++i)
        append_format(reply, i == 0 ? "%llu" : ",%llu", static_cast<ull>(cycles[i]));
    reply.append("]}");
}

} // namespace tovaquarn::debug
