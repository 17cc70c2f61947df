// The two-pass run-length decoder: documented streams, a round trip against an encoder written
// here, and hostile streams that must stay inside the output limit.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/rooms/rooms.h"
#include "game/rooms/rle_encoder.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

constexpr uint32_t kSource = 0x08200000;
constexpr uint32_t kDest = 0x02026000;
constexpr uint32_t kRunMask = 0x7FFF;

class RoomRleTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        use_routines(rooms_routines());
        cart.word(0x08065970, kRunMask, "rle.run_mask");
    }
    CallResult decode(uint32_t mode, const std::vector<uint8_t>& stream, CallChecks checks = {}) {
        cart.blob(kSource, stream, "rle.stream");
        set_args({mode, kSource, kDest});
        return call_routine(kRoomRleDecompress, true, {}, checks);
    }
};

TEST_F(RoomRleTest, DocumentedStreams) {
    machine.poke16(kDest + 8, 0xAB00);
    decode(1, {0x01, 0x83, 0x05, 0x02, 0x07, 0x08, 0x00, 0x01, 0x84, 0x00, 0x00});
    EXPECT_EQ(machine.peek16(kDest + 0), 0x0005);
    EXPECT_EQ(machine.peek16(kDest + 4), 0x0005);
    EXPECT_EQ(machine.peek16(kDest + 6), 0x0007);
    EXPECT_EQ(machine.peek16(kDest + 8), 0xAB08);  // the fifth high byte keeps its old value

    decode(1, {0x01, 0x03, 0x10, 0x11, 0x12, 0x82, 0x20, 0x00, 0x02, 0x00, 0x05, 0x00, 0x00, 0x01, 0x01, 0x80, 0x00,
               0x00});
    const uint16_t expected[] = {0x0010, 0x0011, 0x0112, 0x0120, 0x8020};
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(machine.peek16(kDest + 2 * k), expected[k]) << k;
}

TEST_F(RoomRleTest, ModesAndSizeCodes) {
    struct Case {
        uint32_t mode;
        uint8_t code;
        uint32_t result;
    };
    for (const Case c : {Case{0, 0, 0x800}, Case{0, 1, 0x1000}, Case{0, 2, 0x1000}, Case{0, 3, 0x2000},
                         Case{0, 255, 0x2000}, Case{0x100, 1, 0x1000}}) {
        CallResult r = decode(c.mode, {c.code, 0x01, 0x81, 0x07, 0x00, 0x01, 0x81, 0x00, 0x00});
        EXPECT_EQ(r.r(0), c.result) << c.mode << " " << int(c.code);
        EXPECT_EQ(machine.peek16(kDest), 0x0007);
    }
    // Mode 0x101 is mode 1: no header, result 0.
    EXPECT_EQ(decode(0x101, {0x01, 0x81, 0x09, 0x00, 0x01, 0x00}).r(0), 0u);
    EXPECT_EQ(machine.peek8(kDest), 0x09);
    // Mode 2: the two header values, the map 4 bytes further.
    machine.poke32(kDest + 4, 0xDDCCBBAA);
    EXPECT_EQ(decode(2, {0x05, 0x03, 0x01, 0x00, 0x01, 0x00}).r(0), 0u);
    EXPECT_EQ(machine.peek16(kDest), 0x0005);
    EXPECT_EQ(machine.peek16(kDest + 2), 0x0003);
    EXPECT_EQ(machine.peek32(kDest + 4), 0xDDCCBBAAu);
    // 0x80 consumes its value byte; selector 0 means 16-bit counts, whose masked-zero run writes nothing.
    machine.poke32(kDest, 0x11223344);
    decode(1, {0x01, 0x80, 0x55, 0x02, 0xAA, 0xBB, 0x00, 0x00, 0x80, 0x00, 0x33, 0x00, 0x00});
    EXPECT_EQ(machine.peek32(kDest), 0x11BB33AAu);
    // Passes whose first count is 0 write nothing.
    decode(1, {0x01, 0x00, 0x01, 0x00});
    EXPECT_EQ(machine.peek32(kDest), 0x11BB33AAu);
    // A 16-bit literal count of 0x0100 copies 256 bytes.
    std::vector<uint8_t> literal = {0x02, 0x01, 0x00};
    for (int i = 0; i < 256; ++i) literal.push_back(static_cast<uint8_t>(i));
    literal.insert(literal.end(), {0x00, 0x00, 0x01, 0x00});
    decode(1, literal);
    EXPECT_EQ(machine.peek8(kDest + 2 * 255), 255);
}

TEST_F(RoomRleTest, RoundTripOnRandomBlockMaps) {
    std::mt19937 rng(2024);
    for (int iteration = 0; iteration < 12; ++iteration) {
        const uint32_t width = 1 + rng() % 64;
        const uint32_t height = 1 + rng() % (6144 / width);
        std::vector<uint16_t> map(width * height);
        uint16_t value = 0;
        for (uint16_t& v : map) {
            if (rng() % 4 == 0) value = static_cast<uint16_t>(rng() % 4 == 0 ? rng() : rng() % 32);
            v = value;
        }
        std::vector<uint8_t> low, high, stream;
        for (uint16_t v : map) {
            low.push_back(static_cast<uint8_t>(v));
            high.push_back(static_cast<uint8_t>(v >> 8));
        }
        encode_pass(low, rng() % 2 == 0, rng, stream);
        encode_pass(high, rng() % 2 == 0, rng, stream);
        for (uint32_t i = 0; i < 0x3000; i += 4) machine.poke32(kDest + i, 0x5A5A5A5A);
        CallResult r = decode(1, stream);
        ASSERT_TRUE(r.returned);
        for (uint32_t k = 0; k < map.size(); ++k) {
            ASSERT_EQ(machine.peek16(kDest + 2 * k), map[k]) << iteration << " " << k;
        }
        if (map.size() < 6144) {
            EXPECT_EQ(machine.peek16(kDest + 2 * map.size()), 0x5A5A);
        }
    }
}

TEST_F(RoomRleTest, HostileAndTruncatedStreamsStayInsideTheBuffer) {
    std::mt19937 rng(77);
    CallChecks checks;
    checks.no_poison = false;  // truncated streams run on into unplaced cartridge bytes
    for (int iteration = 0; iteration < 24; ++iteration) {
        for (uint32_t i = 0; i < 0x40; i += 4) machine.poke32(kDest - 0x40 + i, 0xC3C3C3C3);
        for (uint32_t i = 0; i < 0x100; i += 4) machine.poke32(kDest + kRoomRleOutputLimit + i, 0xC3C3C3C3);
        std::vector<uint8_t> stream;
        const size_t length = 1 + rng() % 64;
        for (size_t i = 0; i < length; ++i) {
            // Long runs and literals with 16-bit counts that would overrun the buffer many times.
            stream.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0x7F + rng() % 0x81 : rng()));
        }
        if (iteration % 2 == 0) {
            stream.insert(stream.begin(), {0x02, 0xFF, 0xFF, 0x41});
        }
        CallResult r = decode(rng() % 4, stream, checks);
        ASSERT_TRUE(r.returned);
        for (uint32_t i = 0; i < 0x40; i += 4) {
            ASSERT_EQ(machine.peek32(kDest - 0x40 + i), 0xC3C3C3C3u) << iteration;
        }
        for (uint32_t i = 0; i < 0x100; i += 4) {
            ASSERT_EQ(machine.peek32(kDest + kRoomRleOutputLimit + i), 0xC3C3C3C3u) << iteration;
        }
    }
}

}  // namespace
}  // namespace tovaquarn::test
