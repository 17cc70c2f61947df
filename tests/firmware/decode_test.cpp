// LZ77, Huffman, run-length and difference-filter decoding: the documented cases, refusals of a
// source inside the firmware, and hostile streams that must stay inside their declared output.
#include "firmware_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kSrc = 0x02010000;
constexpr uint32_t kDst = 0x02020000;

class Decode : public FirmwareTest {
  protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        for (uint32_t i = 0; i < 0x400; i += 4)
            machine.poke32(kDst + i, 0xE3E2E1E0u);
    }
    void stream(uint32_t at, uint32_t header, std::vector<uint8_t> bytes) {
        machine.poke32(at, header);
        for (size_t i = 0; i < bytes.size(); ++i)
            machine.poke8(at + 4 + static_cast<uint32_t>(i), bytes[i]);
    }
    std::vector<uint8_t> out(size_t n) {
        std::vector<uint8_t> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back(machine.peek8(kDst + static_cast<uint32_t>(i)));
        return v;
    }
    void decode(uint32_t service, uint32_t src, uint32_t dst = kDst) {
        set_args({src, dst});
        ASSERT_TRUE(raise(service));
    }
    // Highest destination offset written since log position `from` (+1), 0 when none.
    uint32_t written_extent(size_t from) const {
        uint32_t end = 0;
        for (size_t i = from; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            if (a.write && a.address >= kDst && a.address < kDst + 0x10000)
                end = std::max(end, a.address - kDst + a.width);
        }
        return end;
    }
};

TEST_F(Decode, Lz77Cases) {
    // Literal 0x41, then a back-reference of length 5 at displacement 1.
    stream(kSrc, 0x00000610, {0x40, 0x41, 0x20, 0x00});
    decode(0x11, kSrc);
    EXPECT_EQ(out(7), (std::vector<uint8_t>{0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0xE2}));
    EXPECT_EQ(g_cpu.R[0], kSrc + 8);
    EXPECT_EQ(g_cpu.R[1], kDst + 6);
    // The 16-bit service reads the pending byte back from memory.
    machine.poke32(kDst, 0xE3E2E1E0);
    machine.poke32(kDst + 4, 0xE7E6E5E4);
    decode(0x12, kSrc);
    EXPECT_EQ(out(6), (std::vector<uint8_t>{0x41, 0xE0, 0xE0, 0xE2, 0xE2, 0xE4}));
    // Five literals: the 16-bit service leaves the fifth in r3, the byte service writes it.
    stream(kSrc, 0x00000500, {0x00, 1, 2, 3, 4, 5});
    machine.poke32(kDst + 4, 0xE7E6E5E4);
    decode(0x12, kSrc);
    EXPECT_EQ(out(6), (std::vector<uint8_t>{1, 2, 3, 4, 0xE4, 0xE5}));
    EXPECT_EQ(g_cpu.R[3], 5u);
    decode(0x11, kSrc);
    EXPECT_EQ(out(6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0xE5}));
    // Size 0 reads nothing after the header; header low byte is ignored.
    stream(kSrc, 0x000000FF, {0x00, 9});
    const size_t before = machine.log.size();
    decode(0x11, kSrc);
    EXPECT_EQ(written_extent(before), 0u);
    EXPECT_EQ(g_cpu.R[0], kSrc + 4);
    // A final back-reference of 18 with 1 byte of size left writes all 18.
    stream(kSrc, 0x00000200, {0x40, 0x77, 0xF0, 0x00});
    const size_t before18 = machine.log.size();
    decode(0x11, kSrc);
    EXPECT_EQ(written_extent(before18), 19u);
}

TEST_F(Decode, SourcesInTheFirmwareAreRefused) {
    for (uint32_t service : {0x11u, 0x12u, 0x13u, 0x14u, 0x15u, 0x16u, 0x17u, 0x18u}) {
        SCOPED_TRACE(service);
        const size_t before = machine.log.size();
        decode(service, 0x00000100);
        EXPECT_EQ(written_extent(before), 0u);
        EXPECT_EQ(g_cpu.R[1], kDst);
    }
}

TEST_F(Decode, HuffmanCases) {
    // W = 8, size 4, T = 1, root with two leaves 0x41 and 0x42, coded bits 0, 1, 1, 0.
    stream(kSrc, 0x00000408, {0x01, 0xC0, 0x41, 0x42, 0x00, 0x00, 0x00, 0x60});
    decode(0x13, kSrc);
    EXPECT_EQ(out(5), (std::vector<uint8_t>{0x41, 0x42, 0x42, 0x41, 0xE0}));
    EXPECT_EQ(g_cpu.R[0], kSrc + 12);
    EXPECT_EQ(g_cpu.R[1], kDst + 4);
    // W = 4, leaves 0x1F and 0x02: the first two symbols make the low byte 0x2F.
    stream(kSrc, 0x00000404, {0x01, 0xC0, 0x1F, 0x02, 0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0});
    decode(0x13, kSrc);
    EXPECT_EQ(machine.peek8(kDst), 0x2F);
    // Size 6 with W = 8 writes two words.
    stream(kSrc, 0x00000608, {0x01, 0xC0, 0x41, 0x42, 0x00, 0x00, 0x00, 0x00});
    const size_t before = machine.log.size();
    decode(0x13, kSrc);
    EXPECT_EQ(written_extent(before), 8u);
}

TEST_F(Decode, HostileStreamsStayInsideTheirOutput) {
    // A Huffman tree whose nodes never reach a leaf walks off its table into zeroed memory: the
    // walk is cut off and nothing is written.
    for (uint32_t i = 0; i < 0x800; i += 4)
        machine.poke32(kSrc + i, 0);
    stream(kSrc, 0x00001008, {0x00, 0x00, 0x00});
    const size_t before = machine.log.size();
    decode(0x13, kSrc);
    EXPECT_EQ(written_extent(before), 0u);
    // A stream that claims more output than it holds decodes whatever follows, but never past the
    // declared size plus the last item (LZ77: 17 bytes; run-length: one block).
    for (uint32_t service : {0x11u, 0x12u, 0x14u, 0x15u, 0x16u, 0x17u, 0x18u}) {
        SCOPED_TRACE(service);
        for (uint32_t i = 0; i < 0x200; i += 4)
            machine.poke32(kSrc + i, 0xFFFFFFFF);
        machine.poke32(kSrc, 0x00010000); // 256 bytes claimed, only garbage after the header
        const size_t from = machine.log.size();
        decode(service, kSrc);
        EXPECT_LE(written_extent(from), 256u + 129u);
    }
}

TEST_F(Decode, RunLengthAndFilterCases) {
    struct Case {
        const char* what;
        uint32_t service, header;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> expect; // first destination bytes afterwards
    };
    const Case cases[] = {
        {"literal block of one", 0x14, 0x00000100, {0x00, 0x55}, {0x55, 0xE1}},
        {"run of three", 0x14, 0x00000300, {0x80, 0x66}, {0x66, 0x66, 0x66, 0xE3}},
        {"run of seven for a size of five",
         0x14,
         0x00000500,
         {0x84, 0x77},
         {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0xE3}},
        {"16-bit: a literal and a run, odd total",
         0x15,
         0x00000400,
         {0x00, 0x11, 0x80, 0x22},
         {0x11, 0x22, 0x22, 0x22, 0xE0}},
        {"8-bit differences", 0x16, 0x00000300, {0x10, 0xF8, 0x08}, {0x10, 0x08, 0x10, 0xE3}},
        {"8-bit differences, one byte", 0x16, 0x00000100, {0x10, 0xF8}, {0x10, 0xE1}},
        {"8-bit differences in pairs, odd size",
         0x17,
         0x00000300,
         {0x01, 0x01, 0x01},
         {0x01, 0x02, 0xE2, 0xE3}},
        {"16-bit differences, size 3",
         0x18,
         0x00000300,
         {0x34, 0x12, 0x01, 0x00, 0x07, 0x00},
         {0x34, 0x12, 0x35, 0x12, 0xE0}},
        {"16-bit differences wrap", 0x18, 0x00000400, {0xFF, 0xFF, 0x02, 0x00}, {0xFF, 0xFF, 0x01, 0x00}},
        {"size 0", 0x16, 0x000000FF, {0x10}, {0xE0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t i = 0; i < 0x40; i += 4)
            machine.poke32(kDst + i, 0xE3E2E1E0u);
        stream(kSrc, c.header, c.bytes);
        decode(c.service, kSrc);
        EXPECT_EQ(out(c.expect.size()), c.expect);
    }
    // Long blocks: F = 0x7F copies 128 bytes, F = 0xFF repeats one 130 times.
    std::vector<uint8_t> long_stream{0x7F};
    for (int i = 0; i < 128; ++i)
        long_stream.push_back(static_cast<uint8_t>(i));
    long_stream.push_back(0xFF);
    long_stream.push_back(0x99);
    stream(kSrc, 258u << 8, long_stream);
    decode(0x14, kSrc);
    EXPECT_EQ(machine.peek8(kDst + 127), 127);
    EXPECT_EQ(machine.peek8(kDst + 257), 0x99);
    EXPECT_EQ(g_cpu.R[1], kDst + 258);
}

TEST_F(Decode, CallThroughRegistersVeneersAndZeroTail) {
    StubRecord& thumb_target = stub(0x08F00601, true);
    StubRecord& arm_target = stub(0x08F00700, false);
    for (auto [entry, n] : {std::pair<uint32_t, int>{0x13C2, 1}, {0x13C0, 2}}) {
        set_args({0, 0, 0});
        g_cpu.R[n] = 0x08F00601;
        call_routine(entry, true);
        g_cpu.R[n] = 0x08F00700;
        call_routine(entry, true);
    }
    EXPECT_EQ(thumb_target.calls.size(), 2u);
    EXPECT_EQ(arm_target.calls.size(), 2u);
    // The zero tail from any halfword: r0 kept, N and Z from r0, C and V kept, arrival at 0x4000.
    StubRecord& past = stub(0x4000, true, [] { g_cpu.R[14] = kHarnessReturn | 1u; });
    for (uint32_t start : {0x3F26u, 0x3F80u, 0x3FFEu}) {
        for (uint32_t r0 : {0u, 0x80000000u}) {
            g_cpu.R[0] = r0;
            g_cpu.cpsr = (g_cpu.cpsr & ~(kCpsrN | kCpsrZ)) | kCpsrC | kCpsrV;
            g_runtime_resume_pc = 0;
            CallResult r = call_routine(
                start, true, {},
                CallChecks{
                    .callee_saved = true, .mode = true, .depth = true, .no_poison = true, .returns = true});
            EXPECT_EQ(r.r(0), r0);
            EXPECT_EQ((r.cpu.cpsr & kCpsrZ) != 0, r0 == 0);
            EXPECT_EQ((r.cpu.cpsr & kCpsrN) != 0, r0 != 0);
            EXPECT_TRUE((r.cpu.cpsr & (kCpsrC | kCpsrV)) == (kCpsrC | kCpsrV));
        }
    }
    EXPECT_EQ(past.calls.size(), 6u);
}

} // namespace
} // namespace tovaquarn::test
