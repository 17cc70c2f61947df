// Copy or fill, fast copy or fill, the source-area check, memory and register clearing, the
// rotation set-up and bit unpacking: the documented edge cases through the software-interrupt entry.
#include "firmware_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kSrc = 0x02001000;
constexpr uint32_t kDst = 0x02002000;

class Memory : public FirmwareTest {
  protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        for (uint32_t i = 0; i < 0x100; ++i)
            machine.poke32(kSrc + 4 * i, 0xA0000000u + i * 0x01010101u);
        for (uint32_t i = 0; i < 0x100; ++i)
            machine.poke32(kDst + 4 * i, 0xD0D0D0D0u);
    }
    void copy(uint32_t service, uint32_t src, uint32_t dst, uint32_t control) {
        set_args({src, dst, control});
        ASSERT_TRUE(raise(service));
    }
    size_t writes_since(size_t from) const {
        size_t n = 0;
        for (size_t i = from; i < machine.log.size(); ++i)
            n += machine.log[i].write && machine.log[i].address >= kDst &&
                 machine.log[i].address < kDst + 0x400;
        return n;
    }
};

TEST_F(Memory, CopyOrFillTable) {
    struct Case {
        const char* what;
        uint32_t src, control;
        uint32_t r0, r1;             // registers afterwards
        std::vector<uint32_t> words; // destination words afterwards, from kDst
    };
    const uint32_t w0 = 0xA0000000, w1 = 0xA1010101;
    const Case cases[] = {
        {"fill, count 0", kSrc, 0x01000000, kSrc, kDst, {0xD0D0D0D0}},
        {"32-bit fill of four", kSrc, 0x05000004, kSrc + 4, kDst + 16, {w0, w0, w0, w0, 0xD0D0D0D0}},
        {"32-bit copy of two", kSrc, 0x04000002, kSrc + 8, kDst + 8, {w0, w1, 0xD0D0D0D0}},
        {"16-bit fill of three", kSrc + 4, 0x01000003, kSrc + 4, kDst, {0x01010101, 0xD0D00101}},
        // Odd source: each unit is the upper byte of the aligned halfword, zero-extended.
        {"16-bit copy, odd source", kSrc + 5, 0x00000003, kSrc + 5, kDst, {0x00A10001, 0xD0D00002}},
        {"source in the firmware", 0x00000100, 0x04000004, 0x00000100, kDst, {0xD0D0D0D0}},
        {"end reaches 0x10000000", 0x0FFFFFF0, 0x04000004, 0x0FFFFFF0, kDst, {0xD0D0D0D0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t i = 0; i < 8; ++i)
            machine.poke32(kDst + 4 * i, 0xD0D0D0D0u);
        copy(0x0B, c.src, kDst, c.control);
        EXPECT_EQ(g_cpu.R[0], c.r0);
        EXPECT_EQ(g_cpu.R[1], c.r1);
        for (size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(machine.peek32(kDst + 4 * static_cast<uint32_t>(i)), c.words[i]) << i;
    }
}

TEST_F(Memory, FastCopyOrFillMovesWholeBlocks) {
    copy(0x0C, kSrc, kDst, 0x01000001);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(machine.peek32(kDst + 4 * i), 0xA0000000u);
    EXPECT_EQ(machine.peek32(kDst + 32), 0xD0D0D0D0u);
    EXPECT_EQ(g_cpu.R[1], kDst + 32);
    EXPECT_EQ(g_cpu.R[0], kSrc);
    EXPECT_EQ(g_cpu.R[3], 0xA0000000u);

    copy(0x0C, kSrc, kDst, 0x00000009);
    EXPECT_EQ(g_cpu.R[0], kSrc + 64);
    EXPECT_EQ(g_cpu.R[1], kDst + 64);
    EXPECT_EQ(machine.peek32(kDst + 60), 0xA0000000u + 15 * 0x01010101u);
    EXPECT_EQ(g_cpu.R[3], 0xA0000000u + 9 * 0x01010101u);

    // Bit 26 is ignored; a misaligned fill source rotates the aligned word.
    copy(0x0C, kSrc + 1, kDst, 0x05000010);
    EXPECT_EQ(machine.peek32(kDst + 4), 0x00A00000u);
    EXPECT_EQ(machine.peek32(kDst + 60), 0x00A00000u);

    const size_t before = machine.log.size();
    g_cpu.R[3] = 0x33333333;
    copy(0x0C, 0x00003000, kDst, 0x01000008);
    EXPECT_EQ(writes_since(before), 0u);
    EXPECT_EQ(g_cpu.R[3], 0x33333333u);
    EXPECT_EQ(g_cpu.R[2], 0x01000008u);
}

TEST_F(Memory, ClearMemoryAndRegistersTable) {
    machine.allow_bad_writes = true; // 0x04000410 is outside the test console's register block
    struct Case {
        uint32_t flags;
        std::vector<std::pair<uint32_t, uint32_t>> halfs; // address, halfword afterwards
    };
    const Case cases[] = {
        {0x00, {{0x04000000, 0x0080}, {kGroupA + 4, 0x8000}, {kGroupA + 16, 0x1107}, {0x04000020, 0x1111}}},
        {0x20,
         {{kGroupA, 0},
          {kGroupA + 36, 0x8000},
          {kGroupA + 48, 0},
          {kGroupA + 76, 0},
          {kGroupA + 80, 0x1111}}},
        {0x80,
         {{0x04000020, 0x0100},
          {0x04000026, 0x0100},
          {0x04000030, 0x0100},
          {0x04000036, 0x0100},
          {0x04000022, 0},
          {0x04000130, 0},
          {0x04000000, 0x0080},
          {0x040000B0, 0},
          {0x0400010E, 0}}},
        {0x40,
         {{0x04000080, kSoundMaster & 0xFFFF},
          {0x04000082, kSoundMaster >> 16},
          {0x04000084, 0x1100},
          {0x04000088, 0x0155},
          {0x04000090, 0},
          {0x040000AE, 0},
          {0x04000070, 0x1100}}},
        {0x02, {{0x03000000, 0}, {0x030003FE, 0}, {0x03000400, 0x1111}}},
        {0x1D,
         {{0x02000000, 0},
          {0x0203FFFE, 0},
          {0x06000000, 0},
          {0x06017FFE, 0},
          {0x07000000, 0},
          {0x070003FE, 0},
          {0x05000000, 0},
          {0x050003FE, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        for (const auto& [address, value] : c.halfs)
            machine.poke16(address, 0x1111);
        machine.poke16(0x04000088, 0xC155);
        machine.io[0x20] = 0x11;
        machine.io[0x21] = 0x11;
        machine.ime = 1;
        set_args({c.flags | 0xFFFFFF00u});
        ASSERT_TRUE(raise(0x01));
        for (const auto& [address, value] : c.halfs)
            EXPECT_EQ(machine.peek16(address), value) << std::hex << address;
        if (c.flags == 0x80) {
            EXPECT_EQ(machine.ime, 0u);
            EXPECT_EQ(machine.peek16(0x04000088), 0xC155); // untouched without bit 6
        }
    }
}

TEST_F(Memory, AffineParameters) {
    // Angle 0x4000: sine index 0x40 (0x4000), cosine 0; scales 0x100 and 0x200.
    const uint32_t src = kSrc, dst = kDst;
    machine.poke32(src, 0x1000);      // texture centre x
    machine.poke32(src + 4, 0x2000);  // texture centre y
    machine.poke16(src + 8, 10);      // screen x
    machine.poke16(src + 10, 0xFFFE); // screen y -2
    machine.poke16(src + 12, 0x100);
    machine.poke16(src + 14, 0x200);
    machine.poke16(src + 16, 0x40FF);
    set_args({src, dst, 1});
    ASSERT_TRUE(raise(0x0E));
    EXPECT_EQ(machine.peek16(dst), 0u);
    EXPECT_EQ(machine.peek16(dst + 2), 0xFF00u); // pb = -(s * sx >> 14)
    EXPECT_EQ(machine.peek16(dst + 4), 0x200u);
    EXPECT_EQ(machine.peek16(dst + 6), 0u);
    EXPECT_EQ(machine.peek32(dst + 8), 0x1000u - 0 * 10 + 0x100u * 0xFFFFFFFEu);
    EXPECT_EQ(machine.peek32(dst + 12), 0x2000u - 0x200u * 10u);
    EXPECT_EQ(g_cpu.R[0], src + 20);
    EXPECT_EQ(g_cpu.R[1], dst + 16);

    // Sprite form with d = 0: every value lands on one halfword, which ends as pd; r1 stays.
    machine.poke16(src, 0x100);
    machine.poke16(src + 2, 0x100);
    machine.poke16(src + 4, 0x0000);
    set_args({src, dst + 64, 1, 0});
    ASSERT_TRUE(raise(0x0F));
    EXPECT_EQ(machine.peek16(dst + 64), 0x100u);
    EXPECT_EQ(g_cpu.R[1], dst + 64);
    EXPECT_EQ(g_cpu.R[0], src + 8);

    // No record for a count of 0 or below.
    for (uint32_t count : {0u, 0xFFFFFFFFu}) {
        const size_t before = machine.log.size();
        set_args({src, dst, count});
        ASSERT_TRUE(raise(0x0E));
        EXPECT_EQ(writes_since(before), 0u);
        EXPECT_EQ(g_cpu.R[0], src);
    }
}

TEST_F(Memory, BitUnpackTable) {
    struct Case {
        uint16_t length;
        uint8_t source_width, dest_width;
        uint32_t offset;
        std::vector<uint32_t> words;
        uint32_t r3;
    };
    const Case cases[] = {
        {1, 1, 4, 0, {0x10100101}, 0},          {1, 1, 4, 1, {0x20200202}, 0},
        {1, 1, 4, 0x80000001, {0x21211212}, 0}, {1, 1, 8, 0, {0x00010001, 0x01000100}, 0},
        {1, 8, 16, 0, {0xD0D0D0D0}, 16},        {0, 1, 4, 0, {0xD0D0D0D0}, 0x33},
    };
    const uint32_t header = kSrc + 0x100, data = kSrc + 0x200;
    machine.poke8(data, 0xA5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " " << +c.source_width << " " << +c.dest_width);
        machine.poke16(header, c.length);
        machine.poke8(header + 2, c.source_width);
        machine.poke8(header + 3, c.dest_width);
        machine.poke32(header + 4, c.offset);
        machine.poke32(kDst, 0xD0D0D0D0);
        machine.poke32(kDst + 4, 0xD0D0D0D0);
        set_args({data, kDst, header, 0x33});
        ASSERT_TRUE(raise(0x10));
        for (size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(machine.peek32(kDst + 4 * static_cast<uint32_t>(i)), c.words[i]);
        EXPECT_EQ(g_cpu.R[3], c.r3);
        EXPECT_EQ(g_cpu.R[0], c.length ? data + c.length : data);
    }
}

} // namespace
} // namespace tovaquarn::test
