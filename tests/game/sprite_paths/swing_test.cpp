// The swinging movements against a model written here from the rules of each form: long runs of
// calls with varying targets, caps and shifts from seeded records, the reversal sounds, the turn
// counter, the bit-15 guards, and the terrain probes of the probing form against a wall model.
#include <gtest/gtest.h>

#include <vector>

#include "game/sprite_paths/sprite_paths.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sprite_paths {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sprite_paths;

constexpr uint32_t kCurrentSprite = 0x030006BC;
constexpr uint32_t kPreviousCollisionCheck = 0x030007A5;

struct State {
    uint16_t status, y, x, turns;
    uint8_t run_v, run_h, speed_h, speed_v;
    bool operator==(const State&) const = default;
};

struct Form {
    const char* name;
    uint32_t entry;
    std::vector<uint32_t> words;
    bool probes, guard_all, guard_run_down, cap_first, counts, sound;
};

const Form kForms[] = {
    {"beam core", kSpriteUtilMoveBeamCoreQ, {0x08012CDC, 0x08012D88, 0x08012E28, 0x08012EF4}, true, false, false,
     false, false, true},
    {"beam core unused", kSpriteUtilMoveBeamCoreQ_Unused, {0x08012FF4, 0x08013100}, false, true, false, false, false,
     true},
    {"towards target", kSpriteUtilMoveSpriteTowardsTarget, {0x0801325C}, false, true, false, false, false, false},
    {"counting turns with sound", kSpriteUtilMoveSpriteTowardsTargetCountingTurnsWithSound, {0x080134A4, 0x080135C4},
     false, true, false, false, true, true},
    {"counting turns", kSpriteUtilMoveSpriteTowardsTargetCountingTurns, {0x08013720}, false, true, false, false, true,
     false},
    {"fireball", kSpriteUtilMoveDovaroFireball, {0x0801397C}, false, false, true, true, false, false},
};

// A wall: every point with x in [0x2000, 0x2100) or y in [0x1000, 0x1040).
bool wall(uint32_t y, uint32_t x) {
    return (x >= 0x2000 && x < 0x2100) || (y >= 0x1000 && y < 0x1040);
}

struct Args {
    uint16_t ty, tx;
    uint8_t cap_v, cap_h, shift;
    uint16_t sound;
};

// The model of one call; `sounds` counts the reversal sounds.
State model(const Form& f, State s, const Args& a, int& sounds) {
    bool blocked[2] = {false, false};
    if (f.probes) {
        const int y = s.y, x = s.x;
        const int ah = (s.status & 0x200) ? 60 : -60, av = (s.status & 0x400) ? 60 : -60;
        for (int side : {0, 40, -40})
            if (wall((y + side) & 0xFFFF, (x + ah) & 0xFFFF)) blocked[0] = true;
        for (int side : {0, 40, -40})
            if (wall((y + av) & 0xFFFF, (x + side) & 0xFFFF)) blocked[1] = true;
    }
    for (int axis = 0; axis < 2; ++axis) {
        const uint16_t bit = axis == 0 ? 0x200 : 0x400;
        uint16_t& p = axis == 0 ? s.x : s.y;
        uint8_t& d = axis == 0 ? s.run_h : s.run_v;
        uint8_t& v = axis == 0 ? s.speed_h : s.speed_v;
        const int t = axis == 0 ? a.tx : a.ty;
        const int c = axis == 0 ? a.cap_h : a.cap_v;
        const bool up = (s.status & bit) != 0;
        auto sh = [&](int value) { return a.shift >= 8 ? 0 : value >> a.shift; };
        bool turn = false;
        auto down_move = [&](int by, bool guarded) {
            const int n = p - by;
            if (guarded && (n & 0x8000)) {
                d = 0;
                turn = true;
            } else {
                p = static_cast<uint16_t>(n);
            }
        };
        if (blocked[axis]) {
            turn = true;
        } else if (d != 0) {
            --d;
            if (d == 0) turn = true;
            else if (up) p = static_cast<uint16_t>(p + sh(d));
            else down_move(sh(d), f.guard_all || f.guard_run_down);
        } else if (f.cap_first && v >= c) {
            p = static_cast<uint16_t>(up ? p + sh(v) : p - sh(v));
        } else if (up ? p > t - 4 : p < t + 4) {
            d = v;
        } else {
            if (v < c) ++v;
            if (up) p = static_cast<uint16_t>(p + sh(v));
            else down_move(sh(v), f.guard_all);
        }
        if (turn) {
            s.status ^= bit;
            if (f.counts && axis == 0) {
                s.turns = static_cast<uint16_t>(s.turns + 1);
                if (s.turns > 3) s.turns = 0;
            }
            v = 1;
            if (f.sound) ++sounds;
        }
    }
    return s;
}

class SwingTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sprite_paths_routines());
        sound = &stub(kSoundPlayNotAlreadyPlaying);
        probe = &stub(kSpriteUtilCheckCollisionAtPosition, true, [this] {
            machine.poke8(kPreviousCollisionCheck, wall(g_cpu.R[0] & 0xFFFF, g_cpu.R[1] & 0xFFFF) ? 17 : 0);
            g_cpu.R[0] = 0xDEAD0000; // the probe keeps no argument register
            g_cpu.R[1] = 0xBEEF0000;
        });
        for (uint32_t w : {0x08012CE0u, 0x08012D00u, 0x08012D8Cu, 0x08012E24u}) cart.word(w, kPreviousCollisionCheck);
    }
    void place(const Form& f) {
        for (uint32_t w : f.words) cart.word(w, kCurrentSprite);
        for (uint32_t i = 0; i < 56; ++i) machine.poke8(kCurrentSprite + i, static_cast<uint8_t>(0x80 | (i * 5)));
    }
    void put(const State& s) {
        machine.poke16(kCurrentSprite + kStatus, s.status);
        machine.poke16(kCurrentSprite + kY, s.y);
        machine.poke16(kCurrentSprite + kX, s.x);
        machine.poke16(kCurrentSprite + kTurnCount, s.turns);
        machine.poke8(kCurrentSprite + kVerticalRunDown, s.run_v);
        machine.poke8(kCurrentSprite + kHorizontalRunDown, s.run_h);
        machine.poke8(kCurrentSprite + kHorizontalSpeed, s.speed_h);
        machine.poke8(kCurrentSprite + kVerticalSpeed, s.speed_v);
    }
    State get() {
        return {machine.peek16(kCurrentSprite + kStatus),          machine.peek16(kCurrentSprite + kY),
                machine.peek16(kCurrentSprite + kX),               machine.peek16(kCurrentSprite + kTurnCount),
                machine.peek8(kCurrentSprite + kVerticalRunDown),  machine.peek8(kCurrentSprite + kHorizontalRunDown),
                machine.peek8(kCurrentSprite + kHorizontalSpeed),  machine.peek8(kCurrentSprite + kVerticalSpeed)};
    }
    // Calls the form with high bits above every narrowed argument.
    void call(const Form& f, const Args& a) {
        set_args({0xABCD0000u | a.ty, 0x12340000u | a.tx, 0xFFFFFF00u | a.cap_v, 0x5A5A5A00u | a.cap_h});
        call_routine(f.entry, true, {0xC3C3C300u | a.shift, 0x77770000u | a.sound});
    }
    StubRecord *sound = nullptr, *probe = nullptr;
};

void expect_state(const State& got, const State& want) {
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.turns, want.turns);
    EXPECT_EQ(got.run_v, want.run_v);
    EXPECT_EQ(got.run_h, want.run_h);
    EXPECT_EQ(got.speed_h, want.speed_h);
    EXPECT_EQ(got.speed_v, want.speed_v);
}

TEST_F(SwingTest, LongRunsMatchTheModel) {
    struct Start {
        State s;
        Args a;
    };
    const Start starts[] = {
        {{0xF9FF, 0x0800, 0x1F00, 0x0007, 0, 0, 3, 0}, {0x0900, 0x2200, 24, 40, 2, 0x8123}},
        {{0x0000, 0x0400, 0x0180, 0xFFFF, 0, 0, 0, 0}, {0x0420, 0x0100, 3, 3, 0, 0x0045}},
        {{0x0600, 0x0010, 0x0008, 0x0002, 1, 5, 9, 200}, {0x0002, 0x0003, 0, 255, 1, 0x0146}},
        {{0x0200, 0x7FF0, 0xFFF0, 0x0000, 0, 0, 250, 250}, {0xFFFE, 0x0001, 255, 255, 0, 0x0001}},
        {{0x0400, 0x0FC0, 0x1FF0, 0x0003, 0, 0, 4, 4}, {0x0F00, 0x2500, 8, 8, 9, 0x0002}},
    };
    for (const Form& f : kForms) {
        place(f);
        for (const Start& st : starts) {
            SCOPED_TRACE(testing::Message() << f.name << " target " << st.a.tx);
            State s = st.s;
            put(s);
            for (int n = 0; n < 120; ++n) {
                unwind_sweep = n < 12;
                Args a = st.a;
                if (n % 37 == 36) a.tx = static_cast<uint16_t>(a.tx + 0x40); // a moving target
                int sounds = 0;
                const size_t before = sound->calls.size();
                call(f, a);
                s = model(f, s, a, sounds);
                const State got = get();
                if (!(got == s)) {
                    expect_state(got, s);
                    FAIL() << "call " << n;
                }
                ASSERT_EQ(sound->calls.size() - before, static_cast<size_t>(sounds)) << "call " << n;
                for (size_t i = before; i < sound->calls.size(); ++i) EXPECT_EQ(sound->calls[i].r[0] & 0xFFFF, a.sound);
            }
        }
    }
}

TEST_F(SwingTest, SpeedFiveRunsDownFourThreeTwoOneThenReverses) {
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        place(f);
        put({0x0200, 0x0400, 997, 0, 0, 0, 5, 0});
        const Args a{0x0400, 1000, 0, 8, 0, 0x33};
        std::vector<int> moves;
        for (int n = 0; n < 6; ++n) {
            const uint16_t x = get().x;
            call(f, a);
            moves.push_back(get().x - x);
        }
        EXPECT_EQ(moves, (std::vector<int>{0, 4, 3, 2, 1, 0}));
        EXPECT_EQ(get().status & 0x200, 0);
        EXPECT_EQ(get().speed_h, 1);
    }
}

TEST_F(SwingTest, TheProbingFormReversesAtAWallAhead) {
    const Form& f = kForms[0];
    place(f);
    put({0x0200, 0x0400, 0x2000 - 60, 0, 0, 0, 3, 2});
    call(f, {0x0400, 0x3000, 5, 5, 0, 0x0099});
    EXPECT_EQ(get().status & 0x200, 0) << "a wall 60 units to the right reverses the horizontal axis";
    EXPECT_EQ(get().x, 0x2000 - 60);
    EXPECT_EQ(get().speed_h, 1);
    ASSERT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(probe->calls.size(), 4u) << "one horizontal probe, three vertical";
}

TEST_F(SwingTest, TwoWordFormsStepHorizontallyOnTheFirstRecordAndReverseOnTheSecond) {
    for (const Form& f : {kForms[1], kForms[3]}) {
        SCOPED_TRACE(f.name);
        const uint32_t first = relocate(f.words[0], kCurrentSprite, 56, "horizontal record");
        const uint32_t second = relocate(f.words[1], kCurrentSprite, 56, "reversal and vertical record");
        for (uint32_t record : {first, second}) {
            for (uint32_t i = 0; i < 56; ++i) machine.poke8(record + i, static_cast<uint8_t>(0x80 | (i * 3)));
            machine.poke16(record + kStatus, 0x0600);
            machine.poke16(record + kX, 0x0100);
            machine.poke16(record + kY, 0x0200);
            machine.poke16(record + kTurnCount, 2);
            machine.poke8(record + kHorizontalRunDown, 3);
            machine.poke8(record + kVerticalRunDown, 1);
            machine.poke8(record + kHorizontalSpeed, 7);
            machine.poke8(record + kVerticalSpeed, 7);
        }
        call(f, {0x0300, 0x0300, 9, 9, 0, 0x0042});
        // Horizontal run-down 3 -> 2 moves the first record by 2; the vertical run-down 1 -> 0
        // reverses the vertical axis on the second record.
        EXPECT_EQ(machine.peek16(first + kX), 0x0102);
        EXPECT_EQ(machine.peek8(first + kHorizontalRunDown), 2);
        EXPECT_EQ(machine.peek16(second + kX), 0x0100);
        EXPECT_EQ(machine.peek16(second + kStatus), 0x0200);
        EXPECT_EQ(machine.peek8(second + kVerticalSpeed), 1);
        EXPECT_EQ(machine.peek8(second + kVerticalRunDown), 0);
        EXPECT_EQ(machine.peek16(first + kStatus), 0x0600);
        EXPECT_EQ(machine.peek16(second + kTurnCount), 2) << "a vertical reversal leaves the turn count";
    }
}

TEST_F(SwingTest, TurnCountSteps123Then0AndClearsLargeValues) {
    const Form& f = kForms[4];
    place(f);
    for (uint16_t start : {0, 1, 2, 3, 7, 0xFFFF}) {
        put({0x0200, 0x0400, 0x0100, start, 0, 1, 5, 0});
        call(f, {0x0400, 0x0200, 0, 0, 0, 0});
        const uint16_t next = start + 1u > 3 ? 0 : start + 1;
        EXPECT_EQ(get().turns, next) << start;
    }
}

} // namespace
} // namespace tovaquarn::test::sprite_paths
