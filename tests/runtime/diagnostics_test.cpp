// Trace ring, fingerprints and their files, interrupt and software-interrupt logs, abort switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime_fixture.h"

namespace tovaquarn::test {
namespace {

class DiagnosticsTest : public RuntimeFixture {
protected:
    std::string temp(const char* name) {
        return (std::filesystem::temp_directory_path() / (std::string("tovaquarn_diag_") + name)).string();
    }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(DiagnosticsTest, the_trace_ring_keeps_the_last_4096_events) {
    g_runtime_trace_enabled = 1;
    for (uint32_t i = 1; i <= 5000; ++i) runtime_trace_event(RUNTIME_TRACE_DISPATCH, i, i, 0, 0);
    std::vector<RuntimeTraceEntry> out(5000);
    ASSERT_EQ(runtime_trace_copy_recent(out.data(), 5000), 4096u);
    EXPECT_EQ(out[0].seq, 905u);
    EXPECT_EQ(out[4095].seq, 5000u);
    testing::internal::CaptureStderr();
    runtime_trace_dump_recent(10);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("runtime_trace: last 10 event(s)"), std::string::npos);
    EXPECT_NE(err.find("#4991 dispatch"), std::string::npos);
    EXPECT_NE(err.find("#5000 dispatch"), std::string::npos);
    EXPECT_EQ(err.find("#4990 "), std::string::npos);
    g_runtime_trace_enabled = 0;
    EXPECT_EQ(runtime_trace_copy_recent(out.data(), 10), 0u) << "nothing while tracing is off";
}

TEST_F(DiagnosticsTest, fingerprint_files_hold_their_records) {
    for (uint32_t i = 0; i < 3; ++i) {
        g_cpu.R[15] = 0x08000100 + 4 * i;
        g_runtime_cycles = 10 * i;
        ASSERT_EQ(runtime_insn_fp(), 1u);
    }
    std::string bin = temp("fp.bin"), csv = temp("fp.csv");
    EXPECT_EQ(runtime_fp_save_file(bin.c_str()), 3u);
    std::string bytes = slurp(bin);
    ASSERT_EQ(bytes.size(), 16u + 240u);
    EXPECT_EQ(bytes.substr(0, 4), "TFP1");
    EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 80);
    EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 3);
    EXPECT_EQ(runtime_fp_save_tail_csv(csv.c_str(), 2), 2u);
    std::string text = slurp(csv);
    EXPECT_EQ(text.rfind("idx,cycles,pc,cpsr,r0", 0), 0u);
    EXPECT_NE(text.find("\n0,10,0x08000104,"), std::string::npos);
    EXPECT_NE(text.find("\n1,20,0x08000108,"), std::string::npos);
    EXPECT_EQ(runtime_fp_save_tail_csv(csv.c_str(), 0), 3u);
    uint64_t cycles[4];
    EXPECT_EQ(runtime_fp_query_pc(0x08000104, 4, cycles), 1u);
    EXPECT_EQ(cycles[0], 10u);
    EXPECT_EQ(runtime_fp_save_file(nullptr), 0u);
    runtime_fp_reset();
    EXPECT_EQ(runtime_fp_save_file(bin.c_str()), 0u) << "nothing recorded";
    std::filesystem::remove(bin);
    std::filesystem::remove(csv);
}

TEST_F(DiagnosticsTest, the_interrupt_log_keeps_the_last_131072) {
    for (uint32_t i = 0; i < 200000; ++i) runtime_irq_log_record(1, i, 0x1F);
    EXPECT_EQ(runtime_irq_log_count(), 131072u);
    RuntimeIrqLogEntry last[2];
    ASSERT_EQ(runtime_irq_log_copy_recent(last, 2), 2u);
    EXPECT_EQ(last[0].return_address, 199998u);
    EXPECT_EQ(last[1].return_address, 199999u);
}

TEST_F(DiagnosticsTest, the_swi_log_records_only_when_switched_on) {
    runtime_swi_log_record(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(runtime_swi_log_count(), 0u);
    setenv("TOVAQUARN_SWI_LOG", "", 1);
    reset_diagnostics();
    runtime_swi_log_record(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(runtime_swi_log_count(), 1u);
    std::string path = temp("swi.csv");
    EXPECT_EQ(runtime_swi_log_save_file(path.c_str()), 1u);
    EXPECT_EQ(slurp(path), "seq,cycles,imm,ret,r0,r1,r2,lr,iwflags\n0,0,1,0x00000002,0x00000003,0x00000004,0x00000005,0x00000006,0x00000007\n");
    std::filesystem::remove(path);
}

TEST_F(DiagnosticsTest, abort_after_branches_zero_stops_at_the_first_traced_branch) {
    setenv("TOVAQUARN_ABORT_AFTER_BRANCHES", "0", 1);
    reset_diagnostics();
    g_runtime_trace_enabled = 1;
    EXPECT_DEATH(runtime_trace_event(RUNTIME_TRACE_BRANCH, 0x08000100, 0x08000200, 0, 0),
                 "runtime_trace: branch abort at pc=0x08000100 target=0x08000200");
}

}  // namespace
}  // namespace tovaquarn::test
