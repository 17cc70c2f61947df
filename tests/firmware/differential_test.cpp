// The translated firmware against the runtime's native services, which were written apart: for every
// service both provide (0x06-0x18), fixed-seed random calls through the software-interrupt entry
// must end with the same result registers and the same memory on both paths.
//
// The native services differ from the firmware in these documented ways, so the generators stay
// inside the inputs where both must agree and the comparison leaves these registers out:
//  - they do not apply the source-area check (a source in the firmware or unmapped area is read);
//  - copy or fill (0x0B, 0x0C) leaves r0 and r1 alone, and the fast form moves exactly the count
//    instead of whole blocks of eight words (counts here are multiples of eight);
//  - square root sets only r0; LZ77 sets r3 to 0; the 16-bit LZ77 stops at the size inside a
//    back-reference, and run-length stops inside a block at the size and pads the output to a word
//    (streams here end exactly at a word-aligned size); the 16-bit 8-bit-difference form reads and
//    writes one more byte for an odd size (sizes here are even);
//  - the arctangent polynomial is exact to the firmware only for tangents within +-1.0, and the
//    two-argument form cuts its result to 16 bits (the firmware gives 0x10000 for the last octant's
//    zero angle; compared modulo 0x10000 here);
//  - bit unpacking cuts unit + offset to the destination width and refuses unit widths that do not
//    divide a byte or a word (offsets here keep every sum inside its field);
//  - the rotation set-up computes with floating-point sines instead of the firmware's table
//    (compared with a tolerance of two units in a separate test).
#include <functional>
#include <random>

#include "firmware_fixture.h"
#include "runtime/firmware_hle_services.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kSrc = 0x02010000;
constexpr uint32_t kDst = 0x02020000;
constexpr uint32_t kVramDst = 0x06004000;

class Differential : public FirmwareTest {
  protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        // One spare image word makes the synthetic image's checksum the retail dump's.
        uint32_t sum = 0;
        for (uint32_t a = 0; a < 0x4000; a += 4)
            sum += fw_word(a);
        fw_word(0x3100, tova::kRetailFirmwareChecksum - sum);
    }

    struct Outcome {
        ArmCpuState cpu;
        GameMachine::Memories memory;
    };

    Outcome run(uint32_t service, bool native, const ArmCpuState& start,
                const GameMachine::Memories& memory) {
        machine.restore(memory);
        machine.log.clear();
        g_cpu = start;
        use_native_services(native);
        EXPECT_TRUE(raise(service)) << (native ? "native" : "translated");
        use_native_services(false);
        Outcome o{g_cpu, machine.memories()};
        // The stacks differ by construction (the firmware's frames): leave them out.
        std::fill(o.memory.iwram.begin() + 0x7C00, o.memory.iwram.end(), 0);
        return o;
    }

    // Runs `trials` random calls of `service`: `generate` sets registers and memory; `mask` picks
    // the result registers compared (bit n = rn); `modulo16` compares r0 modulo 0x10000.
    void compare(uint32_t service, uint32_t seed, int trials, uint32_t mask,
                 std::function<void(std::mt19937&)> generate, bool modulo16 = false) {
        std::mt19937 rng(seed);
        for (int t = 0; t < trials; ++t) {
            SCOPED_TRACE(::testing::Message()
                         << "service 0x" << std::hex << service << " trial " << std::dec << t);
            g_cpu.cpsr = kModeSystem | kCpsrT;
            g_cpu.R[13] = kHarnessStackTop;
            for (int r = 0; r < 13; ++r)
                g_cpu.R[r] = rng() | 0x40000000u;
            generate(rng);
            const ArmCpuState start = g_cpu;
            const GameMachine::Memories memory = machine.memories();
            const Outcome firmware = run(service, false, start, memory);
            const Outcome native = run(service, true, start, memory);
            for (int r = 0; r < 16; ++r) {
                if (!(mask & (1u << r))) continue;
                uint32_t a = firmware.cpu.R[r], b = native.cpu.R[r];
                if (modulo16 && r == 0) a &= 0xFFFF, b &= 0xFFFF;
                EXPECT_EQ(a, b) << "r" << r << " with r0=0x" << std::hex << start.R[0] << " r1=0x"
                                << start.R[1] << " r2=0x" << start.R[2];
            }
            EXPECT_TRUE(firmware.memory.ewram == native.memory.ewram) << "work RAM differs";
            EXPECT_TRUE(firmware.memory.iwram == native.memory.iwram) << "internal RAM differs";
            EXPECT_TRUE(firmware.memory.vram == native.memory.vram) << "video RAM differs";
            if (HasFailure()) return;
        }
    }

    void bytes(uint32_t at, const std::vector<uint8_t>& v) {
        for (size_t i = 0; i < v.size(); ++i)
            machine.poke8(at + static_cast<uint32_t>(i), v[i]);
    }
    void random_fill(std::mt19937& rng, uint32_t at, uint32_t size) {
        for (uint32_t i = 0; i < size; i += 4)
            machine.poke32(at + i, rng());
    }
};

constexpr uint32_t R0 = 1, R1 = 2, R3 = 8;

TEST_F(Differential, Arithmetic) {
    auto division = [](std::mt19937& rng) {
        g_cpu.R[0] = rng() >> (rng() % 32);
        g_cpu.R[1] = rng() % 8 == 0 ? 0 : rng() >> (rng() % 32);
        if (rng() & 1) g_cpu.R[0] = 0u - g_cpu.R[0];
        if (rng() & 1) g_cpu.R[1] = 0u - g_cpu.R[1];
    };
    compare(0x06, 0xD1F00006, 200, R0 | R1 | R3, division);
    compare(0x07, 0xD1F00007, 200, R0 | R1 | R3, division);
    compare(0x08, 0xD1F00008, 200, R0, [](std::mt19937& rng) { g_cpu.R[0] = rng() >> (rng() % 32); });
    compare(0x09, 0xD1F00009, 200, R0 | R1 | R3, [](std::mt19937& rng) {
        g_cpu.R[0] = static_cast<uint32_t>(static_cast<int32_t>(rng() % 0x8001) - 0x4000);
    });
    compare(
        0x0A, 0xD1F0000A, 300, R0 | R1 | R3,
        [](std::mt19937& rng) {
            const uint32_t shift = 8 + rng() % 16;
            g_cpu.R[0] =
                static_cast<uint32_t>(static_cast<int32_t>(rng()) >> shift) * (rng() % 6 == 0 ? 0u : 1u);
            g_cpu.R[1] =
                static_cast<uint32_t>(static_cast<int32_t>(rng()) >> shift) * (rng() % 6 == 0 ? 0u : 1u);
        },
        true);
    compare(0x0D, 0xD1F0000D, 2, R0 | R1 | R3, [](std::mt19937&) {});
}

TEST_F(Differential, CopyAndUnpack) {
    compare(0x0B, 0xD1F0000B, 60, 0, [this](std::mt19937& rng) {
        random_fill(rng, kSrc, 0x200);
        const uint32_t control = (1 + rng() % 64) | (rng() & 1 ? 1u << 24 : 0u) | (rng() & 1 ? 1u << 26 : 0u);
        g_cpu.R[0] = kSrc + 4 * (rng() % 16);
        g_cpu.R[1] = (rng() & 1 ? kDst : kVramDst) + 4 * (rng() % 16);
        g_cpu.R[2] = control;
    });
    compare(0x0C, 0xD1F0000C, 60, 0, [this](std::mt19937& rng) {
        random_fill(rng, kSrc, 0x400);
        g_cpu.R[0] = kSrc + 4 * (rng() % 16);
        g_cpu.R[1] = kDst + 4 * (rng() % 16);
        g_cpu.R[2] = (8 * (1 + rng() % 16)) | (rng() & 1 ? 1u << 24 : 0u);
    });
    compare(0x10, 0xD1F00010, 120, R0 | R1, [this](std::mt19937& rng) {
        static constexpr uint8_t kWidths[] = {1, 2, 4, 8, 16, 32};
        const uint8_t s = kWidths[rng() % 4];
        uint8_t d = kWidths[rng() % 6];
        if (d < s) d = s;
        const uint64_t room = (d == 32 ? 0xFFFFFFFFull : (1ull << d) - 1) - ((1u << s) - 1);
        const uint32_t offset = static_cast<uint32_t>(room == 0 ? 0 : rng() % (room + 1)) & 0x7FFFFFFF;
        const uint32_t header = kSrc + 0x300;
        random_fill(rng, kSrc, 0x40);
        machine.poke16(header, static_cast<uint16_t>(1 + rng() % 32));
        machine.poke8(header + 2, s);
        machine.poke8(header + 3, d);
        machine.poke32(header + 4, offset | (rng() & 1 ? 0x80000000u : 0u));
        g_cpu.R[0] = kSrc;
        g_cpu.R[1] = kDst;
        g_cpu.R[2] = header;
    });
}

// A random LZ77 stream whose output ends exactly at `size`.
std::vector<uint8_t> lz77_stream(std::mt19937& rng, uint32_t size) {
    std::vector<uint8_t> s{0x10, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                           static_cast<uint8_t>(size >> 16)};
    uint32_t produced = 0;
    while (produced < size) {
        const size_t flag_at = s.size();
        s.push_back(0);
        for (int bit = 7; bit >= 0 && produced < size; --bit) {
            const uint32_t left = size - produced;
            if (produced > 0 && left >= 3 && rng() % 2) {
                const uint32_t length = 3 + rng() % std::min<uint32_t>(16, left - 2);
                const uint32_t displacement = 1 + rng() % std::min<uint32_t>(produced, 4096);
                s[flag_at] |= static_cast<uint8_t>(1 << bit);
                s.push_back(static_cast<uint8_t>(((length - 3) << 4) | ((displacement - 1) >> 8)));
                s.push_back(static_cast<uint8_t>(displacement - 1));
                produced += length;
            } else {
                s.push_back(static_cast<uint8_t>(rng()));
                produced += 1;
            }
        }
    }
    return s;
}

// A random run-length stream ending exactly at `size`.
std::vector<uint8_t> run_length_stream(std::mt19937& rng, uint32_t size) {
    std::vector<uint8_t> s{0x30, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                           static_cast<uint8_t>(size >> 16)};
    uint32_t produced = 0;
    while (produced < size) {
        const uint32_t left = size - produced;
        if (left >= 3 && rng() % 2) {
            const uint32_t length = 3 + rng() % std::min<uint32_t>(128, left - 2);
            s.push_back(static_cast<uint8_t>(0x80 | (length - 3)));
            s.push_back(static_cast<uint8_t>(rng()));
            produced += length;
        } else {
            const uint32_t length = 1 + rng() % std::min<uint32_t>(128, left);
            s.push_back(static_cast<uint8_t>(length - 1));
            for (uint32_t i = 0; i < length; ++i)
                s.push_back(static_cast<uint8_t>(rng()));
            produced += length;
        }
    }
    return s;
}

TEST_F(Differential, Decompression) {
    for (uint32_t service : {0x11u, 0x12u}) {
        compare(service, 0xD1F00011 + service, 80, R0 | R1, [this, service](std::mt19937& rng) {
            random_fill(rng, kDst, 0x800);
            const uint32_t size = service == 0x12 ? 2 * (1 + rng() % 300) : 1 + rng() % 600;
            bytes(kSrc, lz77_stream(rng, size));
            g_cpu.R[0] = kSrc;
            g_cpu.R[1] = service == 0x12 ? kVramDst : kDst + rng() % 8;
        });
    }
    compare(0x13, 0xD1F00013, 80, R0 | R1, [this](std::mt19937& rng) {
        const bool four = rng() & 1;
        const uint32_t size = 4 * (1 + rng() % 32);
        auto symbol = [&] { return static_cast<uint8_t>(four ? rng() % 16 : rng() % 256); };
        std::vector<uint8_t> s{static_cast<uint8_t>(four ? 4 : 8),
                               static_cast<uint8_t>(size),
                               static_cast<uint8_t>(size >> 8),
                               0,
                               3,
                               0x00,
                               0xC0,
                               0xC1,
                               symbol(),
                               symbol(),
                               symbol(),
                               symbol()};
        for (int i = 0; i < 64 * 4; ++i)
            s.push_back(static_cast<uint8_t>(rng()));
        bytes(kSrc, s);
        g_cpu.R[0] = kSrc;
        g_cpu.R[1] = kDst;
    });
    for (uint32_t service : {0x14u, 0x15u}) {
        compare(service, 0xD1F00014 + service, 80, R0 | R1, [this, service](std::mt19937& rng) {
            bytes(kSrc, run_length_stream(rng, 4 * (1 + rng() % 150)));
            g_cpu.R[0] = kSrc;
            g_cpu.R[1] = service == 0x15 ? kVramDst : kDst;
        });
    }
    for (uint32_t service : {0x16u, 0x17u, 0x18u}) {
        compare(service, 0xD1F00016 + service, 80, R0 | R1, [this, service](std::mt19937& rng) {
            const uint32_t size = service == 0x17 ? 2 * (1 + rng() % 200) : 1 + rng() % 400;
            random_fill(rng, kSrc + 4, 0x400);
            machine.poke32(kSrc, (size << 8) | (service == 0x18 ? 0x82 : 0x81));
            g_cpu.R[0] = kSrc;
            g_cpu.R[1] = service == 0x16 ? kDst + rng() % 4 : kVramDst;
        });
    }
}

TEST_F(Differential, RotationSetUpWithinTwoUnits) {
    std::mt19937 rng(0xD1F0000E);
    for (int t = 0; t < 100; ++t) {
        SCOPED_TRACE(t);
        const int16_t sx = static_cast<int16_t>(static_cast<int32_t>(rng() % 0x1000) - 0x800);
        const int16_t sy = static_cast<int16_t>(static_cast<int32_t>(rng() % 0x1000) - 0x800);
        const uint16_t angle = static_cast<uint16_t>(rng());
        machine.poke16(kSrc, static_cast<uint16_t>(sx));
        machine.poke16(kSrc + 2, static_cast<uint16_t>(sy));
        machine.poke16(kSrc + 4, angle);
        int16_t values[2][4];
        for (int native = 0; native < 2; ++native) {
            set_args({kSrc, kDst, 1, 2});
            use_native_services(native != 0);
            ASSERT_TRUE(raise(0x0F));
            use_native_services(false);
            for (int k = 0; k < 4; ++k)
                values[native][k] = static_cast<int16_t>(machine.peek16(kDst + 2 * static_cast<uint32_t>(k)));
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(values[0][k], values[1][k], 2) << k << " angle " << angle;
    }
}

} // namespace
} // namespace tovaquarn::test
