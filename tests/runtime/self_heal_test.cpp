// Dispatch-miss records, notices, strict mode, RAM captures, the trace on a miss, the self-heal
// loader seam, clustering and the three reports (summary, proposal fragment, coverage JSON).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/interp_bridge.h"
#include "runtime/self_heal.h"
#include "runtime_fixture.h"

namespace tovaquarn::test {
namespace {

void native_piece() {
    g_runtime_resume_pc = 0;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class SelfHealTest : public RuntimeFixture {
  protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        for (const char* name : kMissEnv)
            unsetenv(name);
        self_heal_reset();
        self_heal_set_program_identity(nullptr, nullptr, nullptr);
        set_overlay_seam({});
        install({{0x08000300, 0, native_piece, "gf_native_a", {}}});
        devices.line_cycles = 100000;
        devices.hblank_dot = 99999;
        g_cpu.R[14] = 0x08000300;
    }
    void TearDown() override {
        for (const char* name : kMissEnv)
            unsetenv(name);
        set_overlay_seam({});
        self_heal_reset();
        RuntimeFixture::TearDown();
    }
    // A one-instruction routine that returns to r14, in the given instruction set.
    void put_return(uint32_t address, bool thumb) {
        if (thumb)
            devices.write16(address, 0x4770);
        else
            devices.write32(address, 0xE12FFF1E);
    }
    void miss(uint32_t address, bool thumb) {
        put_return(address & ~1u, thumb);
        g_cpu.cpsr = kModeSystem | (thumb ? kCpsrT : 0u);
        g_cpu.R[14] = 0x08000300;
        runtime_dispatch_miss(address);
    }
    static constexpr const char* kMissEnv[] = {
        "TOVAQUARN_STRICT_STATIC",    "TOVAQUARN_SELFHEAL_VERBOSE", "TOVAQUARN_TRACE_ON_DISPATCH_MISS",
        "TOVAQUARN_TRACE_DUMP_DEPTH", "TOVAQUARN_MISS_EWRAM_DUMP",  "TOVAQUARN_MISS_IWRAM_DUMP"};
};

TEST_F(SelfHealTest, repeated_misses_make_one_record_and_one_verbose_line) {
    setenv("TOVAQUARN_SELFHEAL_VERBOSE", "1", 1);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i)
        miss(0x08000311, true); // bit 0 of the target is ignored
    miss(0x00001000, false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_of(err, "SELF-HEAL dispatch miss for pc=0x08000310 <near gf_native_a+0x10> (thumb)"), 1u)
        << err;
    EXPECT_EQ(count_of(err, "Merge the proposal into game.toml and regenerate."), 1u);
    EXPECT_EQ(count_of(err, "dispatch miss for pc=0x00001000 (arm)"), 1u);
    EXPECT_EQ(count_of(err, "Re-run `tova_recompile --bios bios/tova_bios.bin"), 1u);
    const auto rows = self_heal_miss_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].pc, 0x1000u);
    EXPECT_EQ(rows[1].pc, 0x08000310u);
    EXPECT_TRUE(rows[1].thumb);
    EXPECT_EQ(rows[1].bridged, 5u);
    EXPECT_EQ(self_heal_interpreted_insns(), 6u);
    EXPECT_EQ(g_cpu.R[15], 0x08000300u) << "each miss was bridged back to r14";
}

TEST_F(SelfHealTest, trace_on_miss_fires_once_for_the_named_address_only) {
    setenv("TOVAQUARN_TRACE_ON_DISPATCH_MISS", "0x08001234", 1);
    testing::internal::CaptureStderr();
    miss(0x08001234, true);
    miss(0x08001234, true);
    miss(0x08001238, true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_of(err, "runtime_trace: dispatch-miss trace for pc="), 1u) << err;
    EXPECT_EQ(count_of(err, "dispatch-miss trace for pc=0x08001234"), 1u);
}

TEST_F(SelfHealTest, ewram_is_captured_at_the_first_miss_inside_it_but_not_in_a_mirror) {
    const std::string path = testing::TempDir() + "bridge_ewram_capture.bin";
    std::remove(path.c_str());
    setenv("TOVAQUARN_MISS_EWRAM_DUMP", path.c_str(), 1);
    devices.ewram[0x1234] = 0xA5;
    miss(0x02040100, false); // mirror of 0x02000100
    EXPECT_TRUE(read_text(path).empty());
    testing::internal::CaptureStderr();
    miss(0x02000100, false);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string bytes = read_text(path);
    ASSERT_EQ(bytes.size(), 0x40000u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0x1234]), 0xA5);
    EXPECT_NE(err.find("captured live EWRAM at RAM dispatch miss pc=0x02000100 path=\"" + path + "\""),
              std::string::npos);
    std::remove(path.c_str());
}

// The loader seam: a compile that is ready at once runs the healed function instead of the bridge.
int g_healed_runs = 0;
TEST_F(SelfHealTest, a_healed_function_runs_instead_of_the_bridge_and_is_reported) {
    OverlaySeam seam;
    seam.request_compile = [](uint32_t pc, uint32_t) { return pc == 0x08000500; };
    seam.try_dispatch = [](uint32_t, uint32_t) {
        ++g_healed_runs;
        return 1;
    };
    seam.query = [](uint32_t pc, uint32_t, uint64_t* calls) {
        *calls = 9;
        return pc == 0x08000500;
    };
    seam.counters = [](uint64_t* healed, uint64_t* native_calls, uint64_t* inflight, uint64_t* failed) {
        *healed = 1, *native_calls = 9, *inflight = 0, *failed = 2;
    };
    seam.was_enabled = [] { return true; };
    set_overlay_seam(seam);
    g_healed_runs = 0;
    miss(0x08000500, false);
    EXPECT_EQ(g_healed_runs, 1);
    EXPECT_EQ(self_heal_interpreted_insns(), 0u);
    testing::internal::CaptureStdout();
    self_heal_write_report(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("self_heal_coverage=NOT_STATIC dispatch_misses=1 interpreted_insns=0 healed_native=1 "
                       "native_calls=9 inflight=0 failed=2\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("see (none) for"), std::string::npos);
    EXPECT_NE(out.find("    bridged 0x08000500 (arm) x1 [HEALED->native] near gf_native_a\n"),
              std::string::npos)
        << out;
    const std::string json = self_heal_misses_json();
    EXPECT_NE(json.find("\"enabled\":true"), std::string::npos);
    EXPECT_NE(
        json.find("{\"pc\":\"0x08000500\",\"mode\":\"arm\",\"bridged\":1,\"healed\":true,\"native_calls\":9,"
                  "\"jump_table_candidate\":false}"),
        std::string::npos)
        << json;
}

struct ClusterCase {
    const char* name;
    std::vector<SelfHealMiss> rows;
    std::vector<MissCluster> expected;
};

TEST(SelfHealClusters, runs_break_on_gaps_and_instruction_sets) {
    const ClusterCase cases[] = {
        {"gaps 64 and 128 join",
         {{0x08010000, true, 1}, {0x08010040, true, 1}, {0x080100C0, true, 1}},
         {{0, 3, true}}},
        {"gap 128 joins a fourth",
         {{0x08010000, true, 1}, {0x08010040, true, 1}, {0x080100C0, true, 1}, {0x08010140, true, 1}},
         {{0, 4, true}}},
        {"gap 130 starts anew",
         {{0x08010000, true, 1}, {0x08010040, true, 1}, {0x080100C0, true, 1}, {0x08010142, true, 1}},
         {{0, 3, true}, {3, 4, false}}},
        {"different sets split",
         {{0x08000000, false, 1}, {0x08000004, true, 1}},
         {{0, 1, false}, {1, 2, false}}},
        {"two rows are no candidate", {{0x08000000, false, 1}, {0x08000004, false, 1}}, {{0, 2, false}}},
        {"empty", {}, {}},
    };
    for (const ClusterCase& c : cases) {
        const auto clusters = self_heal_cluster_misses(c.rows, 128, 3);
        ASSERT_EQ(clusters.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < clusters.size(); ++i) {
            EXPECT_EQ(clusters[i].first, c.expected[i].first) << c.name;
            EXPECT_EQ(clusters[i].end, c.expected[i].end) << c.name;
            EXPECT_EQ(clusters[i].jump_table_candidate, c.expected[i].jump_table_candidate) << c.name;
        }
    }
}

TEST_F(SelfHealTest, a_session_without_misses_prints_one_line_and_writes_no_proposal) {
    const std::string path = testing::TempDir() + "bridge_no_misses.toml";
    std::remove(path.c_str());
    testing::internal::CaptureStdout();
    self_heal_write_report(path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "self_heal_coverage=FULLY_STATIC dispatch_misses=0 interpreted_insns=0 healed_native=0\n");
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_EQ(self_heal_misses_json(),
              "{\"ok\":true,\"program\":\"\",\"code\":\"\",\"sha1\":\"\",\"coverage\":\"FULLY_STATIC\","
              "\"enabled\":false,\"distinct_misses\":0,\"interpreted_insns\":0,\"healed_native\":0,\"native_"
              "calls\":0,"
              "\"inflight\":0,\"failed\":0,\"jump_table_candidate_regions\":0,\"misses\":[]}");
}

TEST_F(SelfHealTest, the_proposal_flags_a_jump_table_run_and_lists_every_miss) {
    for (uint32_t a : {0x08010000u, 0x08010040u, 0x080100C0u})
        miss(a, true);
    miss(0x08020000, false);
    miss(0x08020000, false);
    self_heal_set_program_identity("Vorbak Kelmar", "TVKE", nullptr);
    const std::string path = testing::TempDir() + "bridge_misses.toml";
    testing::internal::CaptureStdout();
    self_heal_write_report(path.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("  (the interpreter bridged 4 distinct PC(s) this session; see " + path),
              std::string::npos);
    EXPECT_NE(out.find("  1 jump-table candidate region(s) flagged"), std::string::npos);
    EXPECT_NE(out.find("    bridged 0x08020000 (arm) x2 near gf_native_a\n"), std::string::npos) << out;
    const std::string toml = read_text(path);
    EXPECT_EQ(toml.rfind("# quarn_master_misses.toml.frag \u2014 AUTO-GENERATED proposal.\n", 0), 0u);
    EXPECT_NE(toml.find("#\n# game:  Vorbak Kelmar\n# code:  TVKE\n# sha1:  (unknown)\n\n"),
              std::string::npos);
    EXPECT_NE(
        toml.find(
            "# \u2500\u2500 JUMP-TABLE CANDIDATE: 3 consecutive thumb misses in [0x08010000, 0x080100C0] "
            "\u2500\u2500\n"),
        std::string::npos)
        << toml;
    EXPECT_NE(toml.find("PREFER one sized [[jump_table]] over the 3\n"), std::string::npos);
    EXPECT_EQ(count_of(toml, "[[extra_func]]\naddr = "), 4u);
    EXPECT_EQ(count_of(toml, "; part of a JUMP-TABLE CANDIDATE (prefer a sized [[jump_table]])\"\n"), 3u);
    EXPECT_NE(toml.find("[[extra_func]]\naddr = 0x08020000\nmode = \"arm\"\nnote = \"proposed from self-heal "
                        "miss-log; bridged x2\"\n\n"),
              std::string::npos);
    std::remove(path.c_str());
}

TEST_F(SelfHealTest, coverage_json_escapes_the_identity_and_reports_unwritable_paths) {
    self_heal_set_program_identity("A \"quoted\" \\ title\n", "C\tD", "abc");
    miss(0x08000201, true);
    const std::string json = self_heal_misses_json();
    EXPECT_NE(
        json.find(
            "\"program\":\"A \\\"quoted\\\" \\\\ title\\u000a\",\"code\":\"C\\u0009D\",\"sha1\":\"abc\""),
        std::string::npos)
        << json;
    EXPECT_NE(json.find("\"coverage\":\"NOT_STATIC\""), std::string::npos);
    EXPECT_FALSE(self_heal_write_coverage_json(nullptr));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(self_heal_write_coverage_json("/nonexistent-dir/coverage.json"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "self_heal: could not open /nonexistent-dir/coverage.json for the coverage summary\n");
    const std::string path = testing::TempDir() + "bridge_coverage.json";
    ASSERT_TRUE(self_heal_write_coverage_json(path.c_str()));
    EXPECT_EQ(read_text(path), json + "\n");
    std::remove(path.c_str());
}

TEST_F(SelfHealTest, reset_forgets_records_and_counts) {
    miss(0x08000201, true);
    EXPECT_TRUE(self_heal_any_misses());
    self_heal_reset();
    EXPECT_FALSE(self_heal_any_misses());
    EXPECT_EQ(self_heal_distinct_misses(), 0u);
    EXPECT_EQ(self_heal_interpreted_insns(), 0u);
}

using SelfHealDeathTest = SelfHealTest;

TEST_F(SelfHealDeathTest, strict_mode_makes_every_miss_fatal) {
    setenv("TOVAQUARN_STRICT_STATIC", "1", 1);
    EXPECT_DEATH(miss(0x08000201, true), "STRICT_STATIC dispatch miss for pc=0x08000200 \\(thumb\\)");
    setenv("TOVAQUARN_STRICT_STATIC", "0", 1);
    miss(0x08000201, true);
    EXPECT_EQ(self_heal_distinct_misses(), 1u);
}

} // namespace
} // namespace tovaquarn::test
