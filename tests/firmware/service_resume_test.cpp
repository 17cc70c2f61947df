// The copy, unpacking and decoding services that call the source-area check go on at the check's
// return address when it unwinds: each service called directly (not through its software
// interrupt) runs under the harness's unwind sweep, which resumes it there, and ends as the same
// service raised through its software interrupt does; a refused source takes the same way.
#include "firmware_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kSrc = 0x02010000;
constexpr uint32_t kDst = 0x02020000;
constexpr uint32_t kHeader = 0x02011000; // the bit-unpacking header

struct Service {
    const char* what;
    uint32_t number;    // software interrupt
    uint32_t entry;     // the routine the service table names
    bool thumb;
    uint32_t r2;        // control word or header address
};

constexpr Service kServices[] = {
    {"copy or fill, 32-bit copy", 0x0B, 0x0B4C, true, 0x04000005},
    {"copy or fill, 16-bit fill", 0x0B, 0x0B4C, true, 0x01000007},
    {"fast copy or fill", 0x0C, 0x0BC4, false, 0x00000010},
    {"bit unpacking", 0x10, 0x0F60, false, kHeader},
    {"Huffman decoding", 0x13, 0x1014, false, 0},
    {"LZ77 decoding, byte writes", 0x11, 0x10FC, false, 0},
    {"LZ77 decoding, 16-bit writes", 0x12, 0x1194, false, 0},
    {"run-length decoding, byte writes", 0x14, 0x1278, true, 0},
    {"run-length decoding, 16-bit writes", 0x15, 0x12C0, true, 0},
    {"8-bit difference filter, byte writes", 0x16, 0x1332, true, 0},
    {"8-bit difference filter, 16-bit writes", 0x17, 0x135C, true, 0},
    {"16-bit difference filter", 0x18, 0x1398, true, 0},
};

class ServiceResume : public FirmwareTest {
  protected:
    void seed(uint32_t number) {
        for (uint32_t i = 0; i < 0x100; i += 4) {
            machine.poke32(kSrc + i, 0x8A000000u + 0x01030507u * i);
            machine.poke32(kDst + i, 0xC5C5C5C5u);
        }
        switch (number) {
        case 0x10: // one byte of 1-bit units into 4-bit units plus 1
            machine.poke16(kHeader, 2);
            machine.poke8(kHeader + 2, 1);
            machine.poke8(kHeader + 3, 4);
            machine.poke32(kHeader + 4, 1);
            break;
        case 0x13: // W = 8, size 8, two leaves 0x81 and 0xC2, coded bits 0 1 1 0 1 0 0 1
            machine.poke32(kSrc, 0x00000808);
            machine.poke8(kSrc + 4, 0x01);
            machine.poke8(kSrc + 5, 0xC0);
            machine.poke8(kSrc + 6, 0x81);
            machine.poke8(kSrc + 7, 0xC2);
            machine.poke32(kSrc + 8, 0x69000000);
            break;
        case 0x11: // a literal 0x9C, then five bytes back at displacement 1
        case 0x12:
            machine.poke32(kSrc, 0x00000610);
            machine.poke8(kSrc + 4, 0x40);
            machine.poke8(kSrc + 5, 0x9C);
            machine.poke8(kSrc + 6, 0x20);
            machine.poke8(kSrc + 7, 0x00);
            break;
        case 0x14: // a literal block of two, then a run of four
        case 0x15:
            machine.poke32(kSrc, 0x00000600);
            machine.poke8(kSrc + 4, 0x01);
            machine.poke8(kSrc + 5, 0x9A);
            machine.poke8(kSrc + 6, 0xB3);
            machine.poke8(kSrc + 7, 0x81);
            machine.poke8(kSrc + 8, 0xC4);
            break;
        case 0x16: // five bytes of differences
        case 0x17:
            machine.poke32(kSrc, 0x00000500);
            for (uint32_t i = 0; i < 5; ++i)
                machine.poke8(kSrc + 4 + i, 0x83 + 0x31 * i);
            break;
        case 0x18: // four halfwords of differences
            machine.poke32(kSrc, 0x00000800);
            machine.poke16(kSrc + 4, 0x8123);
            machine.poke16(kSrc + 6, 0x0101);
            machine.poke16(kSrc + 8, 0xFFFF);
            machine.poke16(kSrc + 10, 0x7EDD);
            break;
        default:
            break;
        }
    }
    std::vector<uint32_t> output() {
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < 0x100; i += 4)
            words.push_back(machine.peek32(kDst + i));
        return words;
    }
};

TEST_F(ServiceResume, EachServiceResumesAfterTheSourceCheck) {
    for (const Service& s : kServices) {
        for (uint32_t src : {kSrc, 0x00000100u}) { // a source in work RAM, and one the check refuses
            SCOPED_TRACE(::testing::Message() << s.what << (src == kSrc ? "" : ", refused source"));
            seed(s.number);
            set_args({src, kDst, s.r2});
            ASSERT_TRUE(raise(s.number));
            const std::vector<uint32_t> expected = output();
            const uint32_t r0 = g_cpu.R[0], r1 = g_cpu.R[1];
            if (src == kSrc) {
                EXPECT_NE(expected, std::vector<uint32_t>(0x40, 0xC5C5C5C5u)) << "wrote nothing";
            }

            seed(s.number);
            set_args({src, kDst, s.r2});
            const uint32_t runs = sweep_runs;
            CallResult r = call_routine(s.entry, s.thumb);
            EXPECT_TRUE(r.returned);
            EXPECT_GT(sweep_runs, runs) << "the source check's return was not unwound";
            EXPECT_EQ(output(), expected);
            EXPECT_EQ(r.r(0), r0);
            EXPECT_EQ(r.r(1), r1);
        }
    }
}

} // namespace
} // namespace tovaquarn::test
