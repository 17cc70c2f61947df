// Tests of the native decompressors against encoders and reference decoders written in the tests,
// and a bounded fuzz with hostile streams that checks every write stays inside the output's bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "firmware_hle_reference.h"
#include "runtime/firmware_hle_services.h"
#include "support/guest_program.h"

using tovaquarn::ArmCpuState;

namespace {

constexpr uint32_t kBase = 0x02000000;
constexpr uint32_t kRegion = 0x20000;
constexpr uint32_t kSource = kBase + 0x100;
constexpr uint32_t kDest = kBase + 0x10000;

// A RAM bus that records the lowest and highest byte address written.
class WatchBus : public tovaquarn::test::RamBus {
  public:
    WatchBus() { add_region(kBase, kRegion); }
    void write8(uint32_t a, uint8_t v) override {
        note(a, 1);
        RamBus::write8(a, v);
    }
    void write16(uint32_t a, uint16_t v) override {
        note(a, 2);
        RamBus::write16(a, v);
    }
    void write32(uint32_t a, uint32_t v) override {
        note(a, 4);
        RamBus::write32(a, v);
    }
    uint64_t low = UINT64_MAX, high = 0; // [low, high) written
    uint64_t writes = 0;

  private:
    void note(uint32_t a, uint32_t w) {
        low = std::min<uint64_t>(low, a);
        high = std::max<uint64_t>(high, uint64_t(a) + w);
        ++writes;
    }
};

enum class Kind { Lz77, Lz77Halves, Huffman, RunLength, RunLengthHalves, Diff8, Diff8Halves, Diff16 };

struct Format {
    Kind kind;
    const char* name;
    uint32_t service;
    bool halfwords;
};

const Format kFormats[] = {
    {Kind::Lz77, "lz77 bytes", 0x11, false},
    {Kind::Lz77Halves, "lz77 halfwords", 0x12, true},
    {Kind::Huffman, "huffman", 0x13, false},
    {Kind::RunLength, "run-length bytes", 0x14, false},
    {Kind::RunLengthHalves, "run-length halfwords", 0x15, true},
    {Kind::Diff8, "diff8 bytes", 0x16, false},
    {Kind::Diff8Halves, "diff8 halfwords", 0x17, true},
    {Kind::Diff16, "diff16", 0x18, true},
};

// Runs the reference decoder of `f` on the compressed bytes at kSource of `bus`.
fwref::Output reference(const Format& f, WatchBus& bus, bool& ok) {
    ok = true;
    fwref::Input in;
    for (uint32_t a = kSource; a < kBase + kRegion; ++a)
        in.bytes.push_back(bus.read8(a));
    auto old = [&bus](int64_t q) { return bus.read8(uint32_t(int64_t(kDest) + q)); };
    switch (f.kind) {
    case Kind::Lz77:
        return fwref::lz77(in, old, false);
    case Kind::Lz77Halves:
        return fwref::lz77(in, old, true);
    case Kind::Huffman:
        return fwref::huffman(in, ok);
    case Kind::RunLength:
    case Kind::RunLengthHalves:
        return fwref::run_length(in);
    case Kind::Diff8:
        return fwref::diff8(in, false);
    case Kind::Diff8Halves:
        return fwref::diff8(in, true);
    case Kind::Diff16:
        return fwref::diff16(in);
    }
    return {};
}

// Runs the service on `bus` and checks memory, r0, r1 and the write bounds against the reference.
void check_against_reference(const Format& f, WatchBus& bus, const std::string& what) {
    SCOPED_TRACE(std::string(f.name) + ": " + what);
    bool ok = true;
    const fwref::Output expected = reference(f, bus, ok);
    std::vector<uint8_t> before;
    for (uint32_t a = kDest; a < kBase + kRegion; ++a)
        before.push_back(bus.read8(a));
    ArmCpuState cpu{};
    cpu.R[0] = kSource;
    cpu.R[1] = kDest;
    bus.low = UINT64_MAX, bus.high = 0, bus.writes = 0;
    const auto cost = tova::run_firmware_service(f.service, cpu, bus);
    ASSERT_TRUE(cost.has_value());
    if (!ok) { // refused: nothing changes
        EXPECT_EQ(cpu.R[0], kSource);
        EXPECT_EQ(cpu.R[1], kDest);
        EXPECT_EQ(bus.writes, 0u);
        return;
    }
    // In halfword mode a final byte still waiting for its partner is never stored.
    size_t stored = expected.out.size();
    if (f.halfwords && (stored % 2) == 1) --stored;
    for (size_t i = 0; i < before.size(); ++i) {
        const uint8_t want = i < stored ? expected.out[i] : before[i];
        ASSERT_EQ(bus.read8(uint32_t(kDest + i)), want) << "offset " << i;
    }
    EXPECT_EQ(cpu.R[0], kSource + expected.consumed);
    EXPECT_EQ(cpu.R[1], kDest + (f.kind == Kind::Lz77Halves ? expected.out.size() : stored));
    if (bus.writes > 0) {
        EXPECT_GE(bus.low, kDest);
        EXPECT_LE(bus.high, kDest + expected.out.size() + 1);
    }
}

std::vector<uint8_t> compressible(std::mt19937& rng, size_t size, int alphabet) {
    std::vector<uint8_t> data;
    while (data.size() < size) {
        if (!data.empty() && rng() % 3 == 0) {
            const size_t back = 1 + rng() % std::min<size_t>(data.size(), 300);
            const size_t len = 1 + rng() % 20;
            for (size_t k = 0; k < len && data.size() < size; ++k)
                data.push_back(data[data.size() - back]);
        } else {
            data.push_back(uint8_t(rng() % alphabet));
        }
    }
    return data;
}

void load(WatchBus& bus, uint32_t at, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        bus.write8(uint32_t(at + i), bytes[i]);
}

TEST(FirmwareHleDecode, round_trips_of_encoded_data_and_reference_agreement) {
    std::mt19937 rng(2024);
    const size_t sizes[] = {4, 8, 36, 100, 512, 4000};
    for (const Format& f : kFormats) {
        for (size_t size : sizes) {
            for (int alphabet : {2, 16, 200}) {
                WatchBus bus;
                std::vector<uint8_t> data =
                    compressible(rng, size, f.kind == Kind::Huffman ? std::min(alphabet, 30) : alphabet);
                if (f.kind == Kind::Huffman) data[0] = 0, data[1] = 1; // at least two distinct units
                std::vector<uint8_t> packed;
                switch (f.kind) {
                case Kind::Lz77:
                    packed = fwref::encode_lz77(data, 1);
                    break;
                case Kind::Lz77Halves:
                    packed = fwref::encode_lz77(data, 2);
                    break;
                case Kind::Huffman:
                    packed = fwref::encode_huffman(data, alphabet == 2 ? 2 : (alphabet == 16 ? 4 : 8));
                    break;
                case Kind::RunLength:
                case Kind::RunLengthHalves:
                    packed = fwref::encode_run_length(data);
                    break;
                case Kind::Diff8:
                case Kind::Diff8Halves:
                    packed = fwref::encode_diff8(data);
                    break;
                case Kind::Diff16:
                    packed = fwref::encode_diff16(data);
                    break;
                }
                load(bus, kSource, packed);
                check_against_reference(f, bus, "size " + std::to_string(size));
                for (size_t i = 0; i < data.size(); ++i)
                    ASSERT_EQ(bus.read8(uint32_t(kDest + i)), data[i]) << f.name << " " << i;
            }
        }
    }
}

TEST(FirmwareHleDecode, lz77_edge_cases) {
    WatchBus bus;
    bus.write32(kSource, 0x10); // size 0
    ArmCpuState cpu{};
    cpu.R[0] = kSource;
    cpu.R[1] = kDest;
    cpu.R[3] = 99;
    bus.writes = 0;
    EXPECT_EQ(tova::run_firmware_service(0x11, cpu, bus), 20u);
    EXPECT_EQ(cpu.R[1], kDest);
    EXPECT_EQ(cpu.R[3], 0u);
    EXPECT_EQ(bus.writes, 0u);

    // Size 4: literal 'A', then a reference of length 18 at distance 1: the byte form finishes it,
    // the halfword form stops at the size. Cost: 20 + 14 + 32 + 62 + 10 x 15.
    load(bus, kSource, {0x10, 4, 0, 0, 0x40, 'A', 0xF0, 0x00});
    cpu = {};
    cpu.R[0] = kSource;
    cpu.R[1] = kDest;
    EXPECT_EQ(tova::run_firmware_service(0x11, cpu, bus), 20u + 14 + 32 + 62 + 150);
    EXPECT_EQ(cpu.R[0], kSource + 8);
    EXPECT_EQ(cpu.R[1], kDest + 19);
    for (uint32_t i = 0; i < 19; ++i)
        EXPECT_EQ(bus.read8(kDest + i), 'A');
    EXPECT_EQ(bus.read8(kDest + 19), 0);
}

TEST(FirmwareHleDecode, huffman_refuses_other_unit_widths) {
    for (uint32_t width : {1u, 3u, 5u, 6u, 7u, 9u, 15u}) {
        WatchBus bus;
        load(bus, kSource, {uint8_t(0x20 | width), 8, 0, 0, 1, 0xC0, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF});
        check_against_reference(kFormats[2], bus, "width " + std::to_string(width));
    }
}

TEST(FirmwareHleDecode, run_length_pads_to_a_word_and_diff16_of_size_zero) {
    WatchBus bus;
    load(bus, kSource, {0x30, 5, 0, 0, 0x82, 0x7A, 0xEE, 0xEE}); // a run of 5 bytes 0x7A
    for (uint32_t i = 0; i < 16; ++i)
        bus.write8(kDest + i, 0x55);
    ArmCpuState cpu{};
    cpu.R[0] = kSource + 2; // the header is taken from the aligned address
    cpu.R[1] = kDest;
    EXPECT_EQ(tova::run_firmware_service(0x14, cpu, bus), 45u);
    EXPECT_EQ(cpu.R[0], kSource + 6);
    EXPECT_EQ(cpu.R[1], kDest + 8);
    const uint8_t want[] = {0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0, 0, 0, 0x55};
    for (uint32_t i = 0; i < sizeof want; ++i)
        EXPECT_EQ(bus.read8(kDest + i), want[i]) << i;

    load(bus, kSource, {0x82, 0, 0, 0});
    cpu.R[0] = kSource;
    cpu.R[1] = kDest + 0x40;
    EXPECT_EQ(tova::run_firmware_service(0x18, cpu, bus), 45u);
    EXPECT_EQ(cpu.R[0], kSource + 4);
    EXPECT_EQ(cpu.R[1], kDest + 0x40);
}

// Hostile streams: random bytes with a random header (sizes kept small so the run stays fast, and
// some refused widths). The output never leaves [destination, destination + size + slack).
TEST(FirmwareHleDecode, hostile_streams_stay_in_bounds_and_match_the_reference) {
    std::mt19937 rng(77);
    for (const Format& f : kFormats) {
        for (int round = 0; round < 150; ++round) {
            WatchBus bus;
            std::vector<uint8_t> junk(600);
            for (uint8_t& b : junk)
                b = uint8_t(rng());
            // Bias some rounds toward back-references and long runs.
            if (round % 3 == 0)
                for (size_t i = 4; i < junk.size(); i += 3)
                    junk[i] = 0xFF;
            const uint32_t size = rng() % 1500;
            if (f.kind == Kind::Huffman && round % 4 != 0) junk[0] = uint8_t(0x20 | (2u << (rng() % 3)));
            junk[1] = uint8_t(size), junk[2] = uint8_t(size >> 8), junk[3] = uint8_t(size >> 16);
            load(bus, kSource, junk);
            for (uint32_t i = 0; i < 0x2000; ++i)
                bus.write8(kDest - 0x1000 + i, uint8_t(i * 13));
            check_against_reference(f, bus, "round " + std::to_string(round));
            if (::testing::Test::HasFatalFailure()) return;
            if (bus.writes > 0) {
                ASSERT_GE(bus.low, kDest);
                ASSERT_LE(bus.high, uint64_t(kDest) + size + 18 + 3);
            }
        }
    }
}

} // namespace
