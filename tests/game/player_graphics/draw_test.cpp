// The player's object attribute output against a model of its rules: priority, the slot cap, the
// anchors with slope nudges, the draw order of effects, second frame and body, and the echo image.
#include "game/player_graphics/graphics_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kBody = 0x08D10000, kArm = 0x08D20000, kEffect0 = 0x08D30000, kEffect1 = 0x08D40000;
constexpr uint32_t kXMask = 0x01FF, kKeepMask = 0xFE00, kSlopeWord = 0xFFFD0123; // -3 in the upper half

using Entry = std::array<uint16_t, 4>;

struct Scene {
    uint8_t pose = 0, on_top = 0, next = 10;
    uint16_t x = 0x1000, y = 0x0800, camera_x = 0x0400, camera_y = 0x0200, slope = 0;
    uint16_t header = 0;
    uint8_t effect0 = 0, effect1 = 0;
    uint8_t echo = 0, step = 0, full = 1;
    uint16_t counter = 100;
};

class RavikDrawTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        relocate_variable(kOamData, 1024, "oam");
        relocate_variable(kNextOamSlot, 1, "next slot");
        relocate_variable(kEffects, 32, "effects");
        relocate_variable(kOnTop, 1, "on top");
        relocate_variable(kCameraX, 2, "camera x");
        relocate_variable(kCameraY, 2, "camera y");
        const std::pair<uint32_t, uint32_t> words[] = {
            {kDWRavikData, kRavik},     {kDWNextOamSlot, kNextOamSlot}, {kDWOamData, kOamData},
            {kDWGraphicsInfo, kInfo},   {kDWEffects, kEffects},         {kDWEcho, kEcho},
            {kDWPositions, kPositions}, {kDWPositionCounter, kCounter}, {kDWHistoryFull, kFull},
            {kDWCameraX, kCameraX},     {kDWCameraY, kCameraY},         {kDWOnTop, kOnTop},
            {kDWXMask, kXMask},         {kDWKeepMask, kKeepMask},       {kDWSlopeOffset, kSlopeWord},
        };
        for (const auto& [index, value] : words)
            cart.word(draw_word(index), value);
        frame(kBody, 0xAB03, 0);
        frame(kArm, 0x2002, 1);
        frame(kEffect0, 0x0001, 2);
        frame(kEffect1, 0x0002, 3);
        for (uint32_t i = 0; i < 64; ++i) {
            machine.poke16(kPositions + 2 * i, uint16_t(0x2000 + 0x40 * i));
            machine.poke16(kPositions + 128 + 2 * i, uint16_t(0x1000 + 0x24 * i));
        }
    }
    void frame(uint32_t address, uint16_t header, uint32_t seed) {
        cart.half(address, header);
        for (uint32_t i = 0; i < (header & 0xFFu); ++i) {
            cart.half(address + 2 + 6 * i, uint16_t(0x40F0 + 0x1111 * seed + 0x35 * i));
            cart.half(address + 4 + 6 * i, uint16_t(0x8170 + 0x0707 * seed + 0x5B * i));
            cart.half(address + 6 + 6 * i, uint16_t(0xF3FF - 0x0101 * seed - 0x22 * i));
        }
    }
    void set(const Scene& s) {
        seed_pattern(kOamData, 1024);
        machine.poke8(kRavik + kRavikPose, s.pose);
        machine.poke8(kOnTop, s.on_top);
        machine.poke8(kNextOamSlot, s.next);
        machine.poke16(kRavik + kRavikX, s.x);
        machine.poke16(kRavik + kRavikY, s.y);
        machine.poke16(kCameraX, s.camera_x);
        machine.poke16(kCameraY, s.camera_y);
        machine.poke16(kRavik + kRavikSlope, s.slope);
        machine.poke16(kInfo + kGfxArmHeader, s.header);
        machine.poke32(kInfo + kGfxArmFrame, kArm);
        machine.poke32(kInfo + kGfxBodyFrame, kBody);
        for (uint32_t e = 0; e < 2; ++e) {
            machine.poke8(kEffects + 16 * e, e == 0 ? s.effect0 : s.effect1);
            machine.poke16(kEffects + 16 * e + 8, uint16_t(0x1100 + 0x300 * e));
            machine.poke16(kEffects + 16 * e + 10, uint16_t(0x0900 + 0x140 * e));
            machine.poke32(kEffects + 16 * e + 12, e == 0 ? kEffect0 : kEffect1);
        }
        machine.poke8(kEcho + kEchoActive, s.echo);
        machine.poke8(kEcho + kEchoStep, s.step);
        machine.poke8(kFull, s.full);
        machine.poke16(kCounter, s.counter);
    }
    uint32_t c16(uint32_t address) const {
        return cart.read8(address & 0x1FFFFFF) | cart.read8((address + 1) & 0x1FFFFFF) << 8;
    }

    // The entries the rules give, in order, and the step and flag after.
    std::vector<Entry> model(const Scene& s, uint8_t& step_after) {
        std::vector<Entry> out;
        const uint32_t priority = s.pose == 62 ? 0 : s.on_top ? 1 : 2;
        auto put = [&](uint32_t frame, uint32_t sx, uint32_t sy) {
            for (uint32_t i = 0; i < (c16(frame) & 0xFF); ++i) {
                const uint32_t a0 = c16(frame + 2 + 6 * i), a1 = c16(frame + 4 + 6 * i),
                               a2 = c16(frame + 6 + 6 * i);
                out.push_back({uint16_t((a0 & 0xFF00) | ((a0 + sy) & 0xFF)),
                               uint16_t((a1 & kKeepMask) | ((a1 + sx) & kXMask)),
                               uint16_t((a2 & 0xF3FF) | priority << 10), 0xC5C5});
            }
        };
        auto ax = [&](uint32_t x) { return ((x >> 2) - (s.camera_x >> 2)) & 0xFFFF; };
        auto ay = [&](uint32_t y) { return ((y >> 2) - (s.camera_y >> 2) + 2) & 0xFFFF; };
        if (s.effect0) put(kEffect0, ax(0x1100), ay(0x0900));
        if (s.effect1) put(kEffect1, ax(0x1400), ay(0x0A40));
        uint32_t sx = ax(s.x), sy = ay(s.y);
        if (s.pose >= 12 && s.pose <= 15) {
            if (s.slope) sy += 2;
        } else if (s.slope & 0x10) {
            sx += 2, sy += 1;
        } else if (s.slope & 0x20) {
            sx += 0xFFFD, sy += 1;
        }
        if (s.header & 0x2000) put(kArm, sx, sy);
        put(kBody, sx, sy);
        if (s.header & 0x1000) put(kArm, sx, sy);
        step_after = s.step;
        if (s.echo) {
            const uint32_t d = (s.counter - 4 * s.step - 3) & 0xFFFF;
            if (s.full || !(d & 0x8000)) {
                const uint32_t e = d & 63;
                put(kBody, ax(0x2000 + 0x40 * e), ay(0x1000 + 0x24 * e));
                step_after = (s.step + 1) & 3;
            }
        }
        return out;
    }
    std::vector<Entry> entries(uint32_t first, uint32_t count) {
        std::vector<Entry> out;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t e = kOamData + 8 * (first + i);
            out.push_back(
                {machine.peek16(e), machine.peek16(e + 2), machine.peek16(e + 4), machine.peek16(e + 6)});
        }
        return out;
    }
};

TEST_F(RavikDrawTest, ScenesAgainstTheModel) {
    const Scene scenes[] = {
        {},
        {.next = 120},
        {.next = 106},
        {.pose = 62, .on_top = 1, .effect0 = 1, .echo = 1},
        {.on_top = 0x80, .effect0 = 1, .effect1 = 1, .echo = 1, .step = 2},
        {.pose = 13, .slope = 0x20},
        {.pose = 0, .slope = 0x10},
        {.pose = 0, .slope = 0x20},
        {.pose = 0, .slope = 0x30},
        {.pose = 15, .slope = 0x01},
        {.header = 0x2000, .effect1 = 1},
        {.header = 0x1000},
        {.header = 0x3000},
        {.y = 0x0300, .camera_y = 0x0000}, // part y bytes wrap
        {.x = 0x0000, .camera_x = 0x0800}, // negative screen x
        {.echo = 1, .step = 1, .full = 0, .counter = 5},
        {.echo = 1, .step = 1, .full = 0, .counter = 20},
        {.echo = 1, .step = 3, .full = 1, .counter = 2},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(std::to_string(s.pose) + " next " + std::to_string(s.next) + " header " +
                     std::to_string(s.header) + " slope " + std::to_string(s.slope) + " counter " +
                     std::to_string(s.counter));
        set(s);
        uint8_t step_after = 0;
        const std::vector<Entry> expected = model(s, step_after);
        ASSERT_TRUE(call_routine(kRavikDraw).returned);
        const uint32_t start = std::min<uint32_t>(s.next, 106);
        EXPECT_EQ(entries(start, uint32_t(expected.size())), expected);
        EXPECT_EQ(machine.peek8(kNextOamSlot), start + expected.size());
        EXPECT_EQ(machine.peek8(kEcho + kEchoStep), step_after);
        EXPECT_EQ(machine.peek8(kOnTop), s.pose == 62 ? 0 : s.on_top);
        EXPECT_EQ(machine.peek16(kOamData + 8 * (start + expected.size())), 0xC5C5);
    }
}

TEST_F(RavikDrawTest, PinnedAnchorAndEcho) {
    // World (400, 800), camera (100, 200): anchor (75, 152).
    set({.x = 400, .y = 800, .camera_x = 100, .camera_y = 200});
    ASSERT_TRUE(call_routine(kRavikDraw).returned);
    EXPECT_EQ(machine.peek8(kOamData + 8 * 10), (c16(kBody + 2) + 152) & 0xFF);
    EXPECT_EQ(machine.peek16(kOamData + 8 * 10 + 2) & kXMask, (c16(kBody + 4) + 75) & kXMask);
    // Counter 20, step 1: history entry 13, step 2.
    set({.echo = 1, .step = 1, .full = 0, .counter = 20});
    ASSERT_TRUE(call_routine(kRavikDraw).returned);
    const uint32_t echo_entry = kOamData + 8 * (10 + 3);
    EXPECT_EQ(machine.peek16(echo_entry + 2) & kXMask,
              (c16(kBody + 4) + ((0x2000 + 0x40 * 13) >> 2) - (0x0400 >> 2)) & kXMask);
    EXPECT_EQ(machine.peek8(kEcho + kEchoStep), 2);
}

// More parts than the 22 entries left after the cap: the entries past 127 would lie outside the
// object buffer; they are not written (the guest bytes after the buffer keep their values), and the
// free-entry counter still ends at the end index.
TEST_F(RavikDrawTest, EntriesPastTheBufferAreNotWritten) {
    frame(kBody, 0x001E, 0); // 30 parts
    set({.next = 110});
    const CallResult r = call_routine(kRavikDraw);
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(machine.peek8(kNextOamSlot), 106 + 30);
    EXPECT_NE(machine.peek16(kOamData + 8 * 127), 0xC5C5);
    const uint32_t after = variable_copy(kOamData) + 1024;
    for (size_t i = r.log_begin; i < machine.log.size(); ++i)
        if (machine.log[i].write && machine.log[i].address != variable_copy(kNextOamSlot) &&
            machine.log[i].address != variable_copy(kEcho) + kEchoStep) {
            EXPECT_FALSE(machine.log[i].address >= after && machine.log[i].address < after + 64)
                << std::hex << machine.log[i].address;
        }
}

} // namespace
} // namespace tovaquarn::test
