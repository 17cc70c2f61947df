// I/O write capture ring, state digest and state line. The capture switch is decided once per process,
// so tests that need it on run in a child process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hw/io.h"

namespace {

using tova::MmioCapEntry;
using tova::TovaIo;

class NullPeer : public tova::TovaSerialDevice {
  public:
    uint16_t read16(uint32_t) override { return 0; }
    void write16(uint32_t, uint16_t, uint16_t) override {}
    void tick(uint32_t) override {}
    uint32_t cycles_until_next_event() const override { return 0xFFFFFFFFu; }
};

TEST(IoCapture, off_without_the_environment_switches) {
    if (std::getenv("TOVAQUARN_MMIO_CAP") != nullptr || std::getenv("TOVAQUARN_MMIO_DUMP") != nullptr) {
        GTEST_SKIP() << "capture switched on by the environment";
    }
    TovaIo io;
    io.write16(0x200, 1);
    EXPECT_FALSE(tova::tova_mmio_cap_enabled());
    EXPECT_EQ(tova::tova_mmio_cap_total(), 0u);
    MmioCapEntry entry{};
    uint64_t out_start = 0;
    EXPECT_EQ(tova::tova_mmio_cap_query(5, 1, &entry, out_start), 0u);
    EXPECT_EQ(out_start, 5u);
}

TEST(IoCaptureDeathTest, dump_variable_alone_switches_capture_on) {
    EXPECT_EXIT(
        {
            setenv("TOVAQUARN_MMIO_CAP", "0", 1);
            setenv("TOVAQUARN_MMIO_DUMP", "/tmp/none.csv", 1);
            std::exit(tova::tova_mmio_cap_enabled() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// What gets captured, with which size and value; and the ring's overwrite and query rules.
TEST(IoCaptureDeathTest, captures_writes_and_serves_queries) {
    EXPECT_EXIT(
        {
            setenv("TOVAQUARN_MMIO_CAP", "1", 1);
            TovaIo io;
            uint64_t clock = 1234;
            io.guest_clock = &clock;
            const uint32_t pc = 0x080001C4;
            io.guest_pc = &pc;
            int failures = 0;
            auto check = [&](bool ok, const char* what) {
                if (!ok) {
                    std::fprintf(stderr, "FAILED: %s\n", what);
                    ++failures;
                }
            };
            io.write32(0x208, 0x12345678);
            check(tova::tova_mmio_cap_total() == 1, "32-bit write is one entry");
            MmioCapEntry e{};
            uint64_t start = 0;
            check(tova::tova_mmio_cap_query(0, 1, &e, start) == 1, "query returns it");
            check(e.addr == 0x04000208 && e.value == 0x12345678 && e.size == 4 && e.cycle == 1234 &&
                      e.pc == pc,
                  "entry fields");
            io.write8(0x410, 7);
            io.write16(0x400, 1); // outside: not captured
            check(tova::tova_mmio_cap_total() == 2, "0x410 byte captured, 0x400 not");
            io.write16(0x120, 1);
            check(tova::tova_mmio_cap_total() == 3, "serial write without a peer captured");
            NullPeer peer;
            io.set_serial_device(&peer);
            io.write16(0x120, 1);
            io.write8(0x121, 1);
            check(tova::tova_mmio_cap_total() == 3, "serial writes with a peer not captured");
            io.write32(0x120, 1);
            check(tova::tova_mmio_cap_total() == 4, "32-bit serial write captured once");
            io.set_serial_device(nullptr);

            while (tova::tova_mmio_cap_total() < 300000)
                io.write16(0x200, static_cast<uint16_t>(tova::tova_mmio_cap_total()));
            check(tova::tova_mmio_cap_oldest() == 37856, "oldest after 300,000");
            std::vector<MmioCapEntry> out(10);
            check(tova::tova_mmio_cap_query(0, 10, out.data(), start) == 10 && start == 37856,
                  "query from 0 moves to the oldest");
            check(out[0].value == (37856 & 0xFFFF) && out[9].value == (37865 & 0xFFFF), "oldest entries");
            check(tova::tova_mmio_cap_query(300000, 10, out.data(), start) == 0 && start == 300000,
                  "query at the total");
            check(tova::tova_mmio_cap_query(299998, 10, out.data(), start) == 2, "query near the end is cut");
            std::exit(failures == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Independent FNV-1a over the documented byte order.
uint64_t reference_hash(const TovaIo& io) {
    std::vector<uint8_t> bytes(io.regs.begin(), io.regs.end());
    bytes.push_back(io.halted ? 1 : 0);
    auto le = [&](uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    for (auto v : io.timer_reload)
        le(v, 2);
    for (auto v : io.timer_counter)
        le(v, 2);
    for (auto v : io.timer_control)
        le(v, 2);
    for (auto v : io.timer_prescale_acc)
        le(v, 4);
    for (auto v : io.dma_source)
        le(v, 4);
    for (auto v : io.dma_dest)
        le(v, 4);
    uint64_t h = 0x14650FB0739D0383ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 0x100000001B3ull;
    return h;
}

TEST(IoDigest, hash_covers_architectural_state_only) {
    TovaIo io;
    io.write16(0x100, 0x1234);
    io.write16(0x102, 0x00C1);
    io.tick_timers(100);
    io.dma_source[2] = 0x02000010;
    io.halted = true;
    EXPECT_EQ(io.cosim_hash(), reference_hash(io));
    const uint64_t before = io.cosim_hash();
    io.io_unhandled += 5;
    io.dma_runs[0] += 1;
    io.dma_stall_cycles = 9;
    io.set_keyinput(0x3FF);
    EXPECT_EQ(io.cosim_hash(), before);
    io.timer_prescale_acc[3] = 1;
    EXPECT_NE(io.cosim_hash(), before);
}

TEST(IoDigest, state_line_and_its_truncation) {
    TovaIo io;
    io.write16(0x200, 0x0011);
    io.write16(0x208, 1);
    io.write16(0x104, 0xBEEF);
    io.dma_dest[3] = 0x06001234;
    char line[512];
    const int length = io.cosim_dump(line, sizeof line);
    ASSERT_LT(length, static_cast<int>(sizeof line));
    EXPECT_EQ(length, static_cast<int>(std::strlen(line)));
    const std::string text(line);
    EXPECT_EQ(text.rfind("ie 0011 if 0000 ime 1 dispstat 0000 waitcnt 0000 halted 0 t0_cnt 0000", 0), 0u);
    EXPECT_NE(text.find(" t1_cnt 0000 t1_rld beef t1_ctl 0000 t1_acc 00000000"), std::string::npos);
    EXPECT_NE(text.find(" d3_src 00000000 d3_dst 06001234\n"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');

    char small[16];
    const int first_piece =
        static_cast<int>(std::strlen("ie 0011 if 0000 ime 1 dispstat 0000 waitcnt 0000 halted 0"));
    EXPECT_EQ(io.cosim_dump(small, sizeof small), first_piece);
    EXPECT_EQ(std::string(small), std::string("ie 0011 if 0000"));
}

} // namespace
