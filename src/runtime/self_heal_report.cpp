// The end-of-session miss reports: clusters of nearby misses, the summary lines, the proposal TOML
// fragment and the coverage JSON document.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/dispatch.h"
#include "runtime/interp_bridge.h"
#include "runtime/self_heal.h"
#include "runtime/self_heal_records.h"

namespace tovaquarn {
namespace {

constexpr uint32_t kClusterMaxGap = 128;
constexpr uint64_t kClusterMinRun = 3;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct LoaderCounters {
    unsigned long long healed = 0, native_calls = 0, inflight = 0, failed = 0;
};

LoaderCounters loader_counters() {
    uint64_t healed = 0, native_calls = 0, inflight = 0, failed = 0;
    if (g_overlay_seam.counters != nullptr)
        g_overlay_seam.counters(&healed, &native_calls, &inflight, &failed);
    return {healed, native_calls, inflight, failed};
}

bool healed_query(uint32_t pc, bool thumb, uint64_t* calls) {
    *calls = 0;
    return g_overlay_seam.query != nullptr && g_overlay_seam.query(pc, thumb ? 1u : 0u, calls);
}

const char* mode_text(bool thumb) {
    return thumb ? "thumb" : "arm";
}

// Per row: whether it lies in a jump-table candidate cluster.
std::vector<bool> candidate_rows(const std::vector<SelfHealMiss>& rows,
                                 const std::vector<MissCluster>& clusters) {
    std::vector<bool> flags(rows.size(), false);
    for (const MissCluster& c : clusters)
        for (uint64_t i = c.first; i < c.end && c.jump_table_candidate; ++i)
            flags[i] = true;
    return flags;
}

size_t candidate_count(const std::vector<MissCluster>& clusters) {
    size_t k = 0;
    for (const MissCluster& c : clusters)
        k += c.jump_table_candidate ? 1 : 0;
    return k;
}

std::string format(const char* fmt, auto... args) {
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::snprintf(text.data(), text.size() + 1, fmt, args...);
    return text;
}

// A JSON string body: quotes, backslashes and control characters escaped.
std::string json_escape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += format("\\u%04x", static_cast<unsigned>(c));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void write_proposal(std::FILE* f, const std::vector<SelfHealMiss>& rows,
                    const std::vector<MissCluster>& clusters) {
    std::fputs("# quarn_master_misses.toml.frag \u2014 AUTO-GENERATED proposal.\n"
               "# These guest PCs were reached by runtime_dispatch with no generated\n"
               "# function and were bridged through the interpreter this session.\n"
               "# A HUMAN reviews these and merges the genuine ones into the binary's\n"
               "# config; this file is NEVER auto-merged (PRINCIPLES.md \"Never\n"
               "# auto-write game.toml\").\n"
               "#\n"
               "# Proposal shapes:\n"
               "#   [[extra_func]]  \u2014 a standalone missed function entry.\n"
               "#   [[jump_table]]  \u2014 flagged in a comment when a tight run of\n"
               "#       consecutive same-mode misses looks like a computed-jump\n"
               "#       switch's case targets. Sizing the table covers the whole\n"
               "#       switch in ONE entry; prefer it over the per-case [[extra_func]].\n"
               "# BIOS PCs (< 0x4000) belong in bios/tova_bios.toml; cart PCs in the\n"
               "# game's game.toml.\n",
               f);
    auto or_unknown = [](const std::string& s) { return s.empty() ? "(unknown)" : s.c_str(); };
    std::fprintf(f, "#\n# game:  %s\n# code:  %s\n# sha1:  %s\n\n", or_unknown(g_prog_title),
                 or_unknown(g_prog_code), or_unknown(g_prog_sha1));
    for (const MissCluster& c : clusters) {
        const size_t n = static_cast<size_t>(c.end - c.first);
        if (c.jump_table_candidate) {
            std::fprintf(f,
                         "# \u2500\u2500 JUMP-TABLE CANDIDATE: %zu consecutive %s misses in [0x%08X, 0x%08X] "
                         "\u2500\u2500\n",
                         n, mode_text(rows[c.first].thumb), rows[c.first].pc, rows[c.end - 1].pc);
            std::fputs("# Likely the case targets of a computed-jump switch the finder\n", f);
            std::fprintf(f, "# could not size. PREFER one sized [[jump_table]] over the %zu\n", n);
            std::fputs("# [[extra_func]] below: find the abs32 table base (the\n", f);
            std::fputs("# `ldr rT,[pc,#..]; add rT,index<<2; ldr/mov pc` dispatcher) and\n", f);
            std::fputs("# add `[[jump_table]] addr=<base> stride=4 count=<CMP bound> format=\"abs32\" "
                       "entries_mode=\"auto\"`.\n",
                       f);
        }
        for (uint64_t i = c.first; i < c.end; ++i) {
            std::fprintf(
                f,
                "[[extra_func]]\naddr = 0x%08X\nmode = \"%s\"\nnote = \"proposed from self-heal miss-log; "
                "bridged x%llu%s\"\n\n",
                rows[i].pc, mode_text(rows[i].thumb), static_cast<unsigned long long>(rows[i].bridged),
                c.jump_table_candidate ? "; part of a JUMP-TABLE CANDIDATE (prefer a sized [[jump_table]])"
                                       : "");
        }
    }
}

} // namespace

std::vector<MissCluster> self_heal_cluster_misses(const std::vector<SelfHealMiss>& rows, uint32_t max_gap,
                                                  uint64_t min_run) {
    std::vector<MissCluster> clusters;
    uint64_t i = 0;
    while (i < rows.size()) {
        uint64_t end = i + 1;
        while (end < rows.size() && rows[end].thumb == rows[i].thumb && rows[end].pc >= rows[end - 1].pc &&
               rows[end].pc - rows[end - 1].pc <= max_gap)
            ++end;
        clusters.push_back({i, end, end - i >= min_run});
        i = end;
    }
    return clusters;
}

void self_heal_write_report(const char* path) {
    const LoaderCounters counters = loader_counters();
    const size_t m = g_misses.size();
    if (counters.healed == 0 && m == 0) {
        std::printf(
            "self_heal_coverage=FULLY_STATIC dispatch_misses=0 interpreted_insns=0 healed_native=0\n");
        return;
    }
    std::printf("self_heal_coverage=NOT_STATIC dispatch_misses=%zu interpreted_insns=%llu healed_native=%llu "
                "native_calls=%llu inflight=%llu failed=%llu\n",
                m, static_cast<unsigned long long>(g_interp_insns), counters.healed, counters.native_calls,
                counters.inflight, counters.failed);
    const std::vector<SelfHealMiss> rows = self_heal_miss_rows();
    const std::vector<MissCluster> clusters = self_heal_cluster_misses(rows, kClusterMaxGap, kClusterMinRun);
    const size_t k = candidate_count(clusters);
    if (m > 0) {
        std::printf("  (the interpreter bridged %zu distinct PC(s) this session; see %s for [[extra_func]] / "
                    "[[jump_table]] proposals \u2014 human-review + merge, never auto-merged)\n",
                    m, path != nullptr ? path : "(none)");
        if (k > 0)
            std::printf(
                "  %zu jump-table candidate region(s) flagged \u2014 prefer a sized [[jump_table]] over the "
                "per-PC [[extra_func]] runs.\n",
                k);
    }
    for (const SelfHealMiss& row : rows) {
        uint64_t calls = 0;
        uint32_t offset = 0;
        const char* symbol = tova_symbol_lookup(row.pc, &offset);
        std::printf("    bridged 0x%08X (%s) x%llu%s%s%s\n", row.pc, mode_text(row.thumb),
                    static_cast<unsigned long long>(row.bridged),
                    healed_query(row.pc, row.thumb, &calls) ? " [HEALED->native]" : "",
                    symbol ? " near " : "", symbol ? symbol : "");
    }
    std::fflush(stdout);
    if (m == 0 || path == nullptr) return;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "w"));
    if (!file) {
        std::fprintf(stderr, "self_heal: could not open %s for the miss proposal\n", path);
        return;
    }
    write_proposal(file.get(), rows, clusters);
}

std::string self_heal_misses_json() {
    const LoaderCounters counters = loader_counters();
    const std::vector<SelfHealMiss> rows = self_heal_miss_rows();
    const std::vector<MissCluster> clusters = self_heal_cluster_misses(rows, kClusterMaxGap, kClusterMinRun);
    const std::vector<bool> in_candidate = candidate_rows(rows, clusters);
    const bool enabled = g_overlay_seam.was_enabled != nullptr && g_overlay_seam.was_enabled();
    std::string json = "{\"ok\":true,\"program\":\"" + json_escape(g_prog_title) + "\",\"code\":\"" +
                       json_escape(g_prog_code) + "\",\"sha1\":\"" + json_escape(g_prog_sha1) + "\"";
    json += format(",\"coverage\":\"%s\",\"enabled\":%s,\"distinct_misses\":%zu,\"interpreted_insns\":%llu,"
                   "\"healed_native\":%llu,\"native_calls\":%llu,\"inflight\":%llu,\"failed\":%llu,"
                   "\"jump_table_candidate_regions\":%zu,\"misses\":[",
                   (rows.empty() && counters.healed == 0) ? "FULLY_STATIC" : "NOT_STATIC",
                   enabled ? "true" : "false", rows.size(), static_cast<unsigned long long>(g_interp_insns),
                   counters.healed, counters.native_calls, counters.inflight, counters.failed,
                   candidate_count(clusters));
    for (size_t i = 0; i < rows.size(); ++i) {
        uint64_t calls = 0;
        const bool healed = healed_query(rows[i].pc, rows[i].thumb, &calls);
        json += format(
            "%s{\"pc\":\"0x%08X\",\"mode\":\"%s\",\"bridged\":%llu,\"healed\":%s,\"native_calls\":%llu,"
            "\"jump_table_candidate\":%s}",
            i == 0 ? "" : ",", rows[i].pc, mode_text(rows[i].thumb),
            static_cast<unsigned long long>(rows[i].bridged), healed ? "true" : "false",
            static_cast<unsigned long long>(healed ? calls : 0), in_candidate[i] ? "true" : "false");
    }
    json += "]}";
    return json;
}

bool self_heal_write_coverage_json(const char* path) {
    if (path == nullptr) return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "w"));
    if (!file) {
        std::fprintf(stderr, "self_heal: could not open %s for the coverage summary\n", path);
        return false;
    }
    const std::string json = self_heal_misses_json();
    std::fputs(json.c_str(), file.get());
    std::fputc('\n', file.get());
    return true;
}

} // namespace tovaquarn
