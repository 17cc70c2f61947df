// Screen shake starts and updates on both axes, and the background offsets with their masks, the
// auto-scroll terms and the shake, checked against a model of the shake rules written here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/rooms.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

constexpr uint32_t kShakeY = 0x030000F0, kShakeX = 0x030000F4, kOffsetY = 0x0300004F, kOffsetX = 0x0300004E;

// The shake rules as stated: displacement every third update, negative first, positive only when
// intensity bits 0-6 are non-zero, halved in the last 16 frames.
struct ShakeModel {
    uint8_t timer = 0, counter = 0, intensity = 0, direction = 0;
    void start(uint32_t duration, uint32_t strength) {
        const uint8_t d = duration & 0xFF;
        if (d == 0 || d <= timer) return;
        timer = d, counter = 0, intensity = strength & 0xFF, direction = 0;
    }
    int32_t update() {
        if (timer == 0) return 0;
        --timer;
        if (counter < 2) {
            ++counter;
            return 0;
        }
        counter = 0;
        int32_t v = direction == 0 ? -2 : ((intensity & 0x7F) != 0 ? 2 : 0);
        direction ^= 1;
        if (timer <= 15) v = v < 0 ? -1 : v / 2;
        return v;
    }
};

class ScreenShakeTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        use_routines(rooms_routines());
        cart.word(0x080625B8, kShakeY);
        cart.word(0x080625BC, kOffsetY);
        cart.word(0x08062640, kShakeY);
        cart.word(0x0806263C, kOffsetY);
        cart.word(0x080625EC, kShakeX);
        cart.word(0x080625F0, kOffsetX);
        cart.word(0x0806261C, kShakeX);
        cart.word(0x08062620, kOffsetX);
        cart.word(0x080626A8, kShakeX);
        cart.word(0x080626A4, kOffsetX);
    }
    void expect_state(uint32_t at, const ShakeModel& m) {
        EXPECT_EQ(machine.peek8(at + 0), m.timer);
        EXPECT_EQ(machine.peek8(at + 1), m.counter);
        EXPECT_EQ(machine.peek8(at + 2), m.intensity);
        EXPECT_EQ(machine.peek8(at + 3), m.direction);
    }
};

TEST_F(ScreenShakeTest, DocumentedThirtyFrameSequence) {
    const int32_t expected[] = {0, 0, -2, 0, 0, 2, 0, 0, -2, 0, 0, 2, 0, 0, -1, 0, 0, 1, 0, 0, -1,
                                0, 0, 1,  0, 0, -1, 0, 0, 1, 0, 0, 0};
    set_args({30, 1});
    ASSERT_EQ(call_routine(kScreenShakeStartVertical).r(0), 30u);
    for (size_t i = 0; i < std::size(expected); ++i) {
        const CallResult r = call_routine(kScreenShakeUpdateVertical);
        EXPECT_EQ(static_cast<int32_t>(r.r(0)), expected[i]) << "update " << i;
        EXPECT_EQ(static_cast<int8_t>(machine.peek8(kOffsetY)), expected[i]) << "update " << i;
    }
}

TEST_F(ScreenShakeTest, StartAndUpdateSequencesOnBothAxes) {
    struct Step {
        uint32_t duration, intensity;  // a start before the updates (duration 0xFFFF: none)
        int updates;
    };
    struct Case {
        const char* name;
        uint32_t start, update, state, offset;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"vertical 40/0x81", kScreenShakeStartVertical, kScreenShakeUpdateVertical, kShakeY, kOffsetY,
         {{40, 0x81, 45}}},
        {"horizontal 20/0x81", kScreenShakeStartHorizontal, kScreenShakeUpdateHorizontal, kShakeX, kOffsetX,
         {{20, 0x81, 25}}},
        {"intensity 0x80 is one-sided", kScreenShakeStartHorizontal, kScreenShakeUpdateHorizontal, kShakeX,
         kOffsetX, {{40, 0x80, 42}}},
        {"intensity 0 is one-sided", kScreenShakeStartVertical, kScreenShakeUpdateVertical, kShakeY, kOffsetY,
         {{30, 0, 32}}},
        {"duration 16 halves all", kScreenShakeStartVertical, kScreenShakeUpdateVertical, kShakeY, kOffsetY,
         {{16, 1, 18}}},
        {"duration 17: first swing whole", kScreenShakeStartVertical, kScreenShakeUpdateVertical, kShakeY,
         kOffsetY, {{17, 1, 18}}},
        {"duration 0 and equal change nothing", kScreenShakeStartVertical, kScreenShakeUpdateVertical, kShakeY,
         kOffsetY, {{40, 1, 4}, {0, 0x81, 1}, {35, 0, 2}, {34, 0, 3}}},
        {"one longer restarts", kScreenShakeStartHorizontal, kScreenShakeUpdateHorizontal, kShakeX, kOffsetX,
         {{40, 1, 4}, {37, 0x80, 7}}},
        {"shorter never shortens", kScreenShakeStartHorizontal, kScreenShakeUpdateHorizontal, kShakeX, kOffsetX,
         {{60, 1, 10}, {20, 0x81, 3}, {50, 0, 55}}},
        {"low 8 bits only", kScreenShakeStartVertical, kScreenShakeUpdateVertical, kShakeY, kOffsetY,
         {{0x120, 0x301, 34}}},
        {"unused start: intensity 0", kScreenShakeStartHorizontalUnused, kScreenShakeUpdateHorizontal, kShakeX,
         kOffsetX, {{24, 0x7F, 26}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 0; i < 8; ++i) machine.poke8(kShakeY + i, 0);
        machine.poke8(kOffsetX, 0x55);
        machine.poke8(kOffsetY, 0x55);
        ShakeModel m;
        for (const Step& s : c.steps) {
            // Make the offset byte visible: a taken start clears it, a refused one leaves it.
            machine.poke8(c.offset, 0x66);
            const uint8_t before = m.timer;
            m.start(s.duration, c.start == kScreenShakeStartHorizontalUnused ? 0 : s.intensity);
            set_args({s.duration, s.intensity});
            EXPECT_EQ(call_routine(c.start).r(0), m.timer);
            const bool taken = (s.duration & 0xFF) != 0 && (s.duration & 0xFF) > before;
            EXPECT_EQ(machine.peek8(c.offset), taken ? 0 : 0x66);
            expect_state(c.state, m);
            for (int u = 0; u < s.updates; ++u) {
                const int32_t v = m.update();
                EXPECT_EQ(static_cast<int32_t>(call_routine(c.update).r(0)), v) << "update " << u;
                EXPECT_EQ(static_cast<int8_t>(machine.peek8(c.offset)), v) << "update " << u;
            }
            expect_state(c.state, m);
        }
        // The other axis is untouched.
        const uint32_t other = c.state == kShakeY ? kShakeX : kShakeY;
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(machine.peek8(other + i), 0);
    }
}

// Each start and update routine through its own two words: the shake record and the offset byte
// relocated to copies of their own (the game's addresses fail), seeded with high bits, the end state
// checked against the model.
struct ShakeWordsCase {
    const char* name;
    uint32_t entry, record_word, record_game, offset_word, offset_game;
    bool start, unused;
};
const ShakeWordsCase kShakeWordsCases[] = {
    {"StartVertical", kScreenShakeStartVertical, 0x080625B8, kShakeY, 0x080625BC, kOffsetY, true, false},
    {"StartHorizontal", kScreenShakeStartHorizontal, 0x080625EC, kShakeX, 0x080625F0, kOffsetX, true, false},
    {"StartHorizontalUnused", kScreenShakeStartHorizontalUnused, 0x0806261C, kShakeX, 0x08062620, kOffsetX, true,
     true},
    {"UpdateVertical", kScreenShakeUpdateVertical, 0x08062640, kShakeY, 0x0806263C, kOffsetY, false, false},
    {"UpdateHorizontal", kScreenShakeUpdateHorizontal, 0x080626A8, kShakeX, 0x080626A4, kOffsetX, false, false},
};

class ShakeWordsTest : public GameRoutineTest, public ::testing::WithParamInterface<ShakeWordsCase> {};

TEST_P(ShakeWordsTest, ReadsAndWritesThroughItsOwnWords) {
    const ShakeWordsCase& c = GetParam();
    use_routines(rooms_routines());
    const uint32_t record = relocate(c.record_word, c.record_game, 4, "shake");
    const uint32_t offset = relocate(c.offset_word, c.offset_game, 1, "shake_offset");
    // A running shake with 0x85 frames left, due to displace on this update, positive side next.
    ShakeModel m;
    m.timer = 0x85, m.counter = 2, m.intensity = 0x81, m.direction = 1;
    const uint8_t seeded[4] = {m.timer, m.counter, m.intensity, m.direction};
    for (uint32_t i = 0; i < 4; ++i) machine.poke8(record + i, seeded[i]);
    machine.poke8(offset, 0xC5);
    uint32_t result = 0;
    int32_t displacement = 0;
    if (c.start) {
        m.start(0x1F0, c.unused ? 0 : 0x1FE);  // low bytes 0xF0 (longer than 0x85) and 0xFE
        result = m.timer;
        set_args({0x1F0, 0x1FE});
    } else {
        displacement = m.update();
        result = static_cast<uint32_t>(displacement);
    }
    const CallResult r = call_routine(c.entry);
    EXPECT_EQ(r.r(0), result);
    EXPECT_EQ(machine.peek8(record + 0), m.timer);
    EXPECT_EQ(machine.peek8(record + 1), m.counter);
    EXPECT_EQ(machine.peek8(record + 2), m.intensity);
    EXPECT_EQ(machine.peek8(record + 3), m.direction);
    EXPECT_EQ(static_cast<int8_t>(machine.peek8(offset)), displacement);
}

INSTANTIATE_TEST_SUITE_P(Routines, ShakeWordsTest, ::testing::ValuesIn(kShakeWordsCases),
                         [](const ::testing::TestParamInfo<ShakeWordsCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- background positions

constexpr uint32_t kPositions = 0x030000C8, kFlags = 0x03000100, kFlags3 = 0x03000104, kBg0Move = 0x03000110, kBg3Move = 0x03000120;
constexpr uint32_t kBgX[4] = {0x03000130, 0x03000134, 0x03000138, 0x0300013C};
constexpr uint32_t kBgY[4] = {0x03000132, 0x03000136, 0x0300013A, 0x0300013E};

class BackgroundPositionsTest : public ScreenShakeTest {
protected:
    void SetUp() override {
        ScreenShakeTest::SetUp();
        // gBackgroundPositions through three words, each at a copy of its own (the game's address
        // fails): backgrounds 0-2 through the first, background 3's x and y through one word each.
        positions = relocate(0x08065DCC, kPositions, 20, "positions");
        positions_bg3x = relocate(0x08065E5C, kPositions, 20, "positions_bg3_x");
        positions_bg3y = relocate(0x08065E74, kPositions, 20, "positions_bg3_y");
        cart.word(0x08065DC0, kBgX[1]);
        cart.word(0x08065DC8, kBgY[1]);
        cart.word(0x08065DD0, kBgX[2]);
        cart.word(0x08065DD4, kBgY[2]);
        for (uint32_t w : {0x08065DDCu, 0x08065E3Cu}) cart.word(w, kBgX[0]);
        for (uint32_t w : {0x08065DE4u, 0x08065E44u}) cart.word(w, kBgY[0]);
        for (uint32_t w : {0x08065DE0u, 0x08065E40u}) cart.word(w, kBg0Move);
        cart.word(0x08065E48, kBgX[3]);
        cart.word(0x08065E54, kBgY[3]);
        cart.word(0x08065E4C, kBg3Move);
        // The flags halfword through two words, at two addresses, so a swapped word reads the
        // other bit's answer.
        cart.word(0x08065DD8, kFlags);
        cart.word(0x08065E58, kFlags3);
    }
    uint32_t positions = 0, positions_bg3x = 0, positions_bg3y = 0;
};

TEST_F(BackgroundPositionsTest, MasksAutoScrollAndShakeTable) {
    struct Case {
        const char* name;
        uint32_t mask, mask3;
        uint16_t flags;
        uint16_t x[4], y[4];
        uint16_t move0x, move0y, move3x, move3y;
        ShakeModel sy, sx;  // shake state before the call
    };
    // A shake state whose next update displaces by `v`: counter 2; direction and timer choose v.
    auto shake = [](int v) {
        ShakeModel s;
        if (v == 0) return s;
        s.counter = 2;
        s.intensity = 1;
        s.direction = v < 0 ? 0 : 1;
        s.timer = (v == 2 || v == -2) ? 40 : 10;
        return s;
    };
    const Case cases[] = {
        {"idle, plain mask", 0x1FF, 0x1FF, 0, {4, 0x7FC, 0xFFFF, 0x1234}, {8, 0x801, 3, 0xFFF0}, 3, 5, 7, 9,
         shake(0), shake(0)},
        {"idle, mask 0xFFFF", 0xFFFF, 0x3FF, 0, {0x400, 0xFFFC, 0x8000, 0xFFFF}, {1, 2, 0xFFFF, 0x1000}, 0xFFFF,
         0x10, 0x3FF, 0x77, shake(0), shake(0)},
        {"bg1 at 0, shake -2", 0x1FF, 0x1FF, 0, {0, 0x800, 0, 0}, {0, 0x800, 0, 0}, 0, 0, 0, 0, shake(-2),
         shake(-2)},
        {"shake +2 / -1", 0x3FF, 0xFF, 0, {40, 80, 120, 160}, {44, 84, 124, 164}, 1, 2, 3, 4, shake(2), shake(-1)},
        {"bg3 half of +1 is 0", 0x3FF, 0xFF, 0, {40, 80, 120, 160}, {44, 84, 124, 164}, 1, 2, 3, 4, shake(1),
         shake(1)},
        {"bg0 still", 0x3FF, 0xFF, 0x100, {40, 80, 120, 160}, {44, 84, 124, 164}, 1, 2, 3, 4, shake(-2), shake(2)},
        {"bg3 still", 0x3FF, 0xFF, 0x800, {40, 80, 120, 160}, {44, 84, 124, 164}, 1, 2, 3, 4, shake(-1),
         shake(-2)},
        {"both still, other bits", 0x3FF, 0xFF, 0xF9FF, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, 0,
         shake(-2), shake(-2)},
        {"other flag bits do nothing", 0x3FF, 0xFF, 0x06FF, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, 0, shake(-2),
         shake(-2)},
        {"auto-scroll added before mask", 0xFF, 0x7F, 0, {0x3FC, 0, 0, 0x1FC}, {0x3FC, 0, 0, 0x1FC}, 2, 3, 4, 5,
         shake(0), shake(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cart.word(0x08065DC4, c.mask);
        cart.word(0x08065E50, c.mask3);
        machine.poke16(kFlags, c.flags ^ 0x0800);   // bit 11 is not read through this word
        machine.poke16(kFlags3, c.flags ^ 0x0100);  // nor bit 8 through this one
        for (int b = 0; b < 4; ++b) {
            machine.poke16(kBgX[b], c.x[b]);
            machine.poke16(kBgY[b], c.y[b]);
        }
        machine.poke16(kBg0Move + 4, c.move0x);
        machine.poke16(kBg0Move + 6, c.move0y);
        machine.poke16(kBg3Move + 4, c.move3x);
        machine.poke16(kBg3Move + 6, c.move3y);
        const ShakeModel* states[2] = {&c.sy, &c.sx};
        const uint32_t at[2] = {kShakeY, kShakeX};
        for (int a = 0; a < 2; ++a) {
            machine.poke8(at[a] + 0, states[a]->timer);
            machine.poke8(at[a] + 1, states[a]->counter);
            machine.poke8(at[a] + 2, states[a]->intensity);
            machine.poke8(at[a] + 3, states[a]->direction);
        }
        for (uint32_t copy : {positions, positions_bg3x, positions_bg3y}) seed_pattern(copy, 20, 0xAB);
        ShakeModel my = c.sy, mx = c.sx;
        const int32_t sy = my.update(), sx = mx.update();
        ASSERT_TRUE(call_routine(kRoomUpdateBackgroundPositions).returned);

        auto px = [](uint16_t quarter) { return static_cast<uint32_t>(quarter / 4); };
        auto u16 = [](int64_t v) { return static_cast<uint16_t>(v & 0xFFFF); };
        const bool still0 = (c.flags & 0x100) != 0, still3 = (c.flags & 0x800) != 0;
        const int32_t half_x = sx < 0 ? (sx - 1) / 2 : sx / 2, half_y = sy < 0 ? (sy - 1) / 2 : sy / 2;
        const uint16_t expected[8] = {
            u16(((px(c.x[0]) + c.move0x) & c.mask) + (still0 ? 0 : sx)),
            u16(((px(c.y[0]) + c.move0y) & c.mask) + (still0 ? 0 : sy)),
            u16((px(c.x[1]) & c.mask) + sx),
            u16((px(c.y[1]) & c.mask) + sy),
            u16((px(c.x[2]) & c.mask) + sx),
            u16((px(c.y[2]) & c.mask) + sy),
            u16(((px(c.x[3]) + c.move3x) & c.mask3) + (still3 ? 0 : half_x)),
            u16((px(c.y[3]) & c.mask3) + (still3 ? 0 : half_y)),  // no vertical auto-scroll for bg 3
        };
        for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(machine.peek16(positions + 2 * i), expected[i]) << "halfword " << i;
        EXPECT_EQ(machine.peek16(positions_bg3x + 12), expected[6]);
        EXPECT_EQ(machine.peek16(positions_bg3y + 14), expected[7]);
        // Nothing else of the three copies is written (the fifth pair included).
        for (uint32_t i = 12; i < 20; i += 2) EXPECT_EQ(machine.peek16(positions + i), 0xABAB) << i;
        for (uint32_t i = 0; i < 20; i += 2) {
            if (i != 12) {
                EXPECT_EQ(machine.peek16(positions_bg3x + i), 0xABAB) << i;
            }
            if (i != 14) {
                EXPECT_EQ(machine.peek16(positions_bg3y + i), 0xABAB) << i;
            }
        }
        EXPECT_EQ(static_cast<int8_t>(machine.peek8(kOffsetY)), sy);
        EXPECT_EQ(static_cast<int8_t>(machine.peek8(kOffsetX)), sx);
    }
}

}  // namespace
}  // namespace tovaquarn::test
