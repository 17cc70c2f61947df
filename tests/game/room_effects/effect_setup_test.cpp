// The effect set-up at room entry: the hatch locks by navigation result and pause flag, the
// per-effect preparation (calls and writes, including the cartridge table's shared entries), and
// the pause-return copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kVars = 0x02031C00; // the set-up's variables, each at its own offset below
constexpr uint32_t kPause = kVars + 0x00, kRestoreA = kVars + 0x01, kRestoreB = kVars + 0x02,
                   kE1Half = kVars + 0x04, kE1B1 = kVars + 0x06, kE1B2 = kVars + 0x07, kE1B3 = kVars + 0x08,
                   kE6Test = kVars + 0x09, kE3Event = kVars + 0x0A, kE3Flag = kVars + 0x0B,
                   kE10Byte = kVars + 0x0C, kE13Gate = kVars + 0x0D, kE13Half = kVars + 0x0E,
                   kE13Byte = kVars + 0x10, kE16Flag = kVars + 0x11, kE16Alpha = kVars + 0x12,
                   kE16Companion = kVars + 0x14, kE20Alpha = kVars + 0x16, kE20Companion = kVars + 0x18,
                   kE19Nibble = kVars + 0x1A, kE18Half = kVars + 0x1C, kIoA = kVars + 0x20,
                   kIoB = kVars + 0x40, kDmaA = kVars + 0x60, kDmaB = kVars + 0x70, kEnd = kVars + 0x80;
constexpr uint32_t kTable = 0x080634E8, kTableExit = 0x08063470;

class EffectSetupTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        const std::map<uint32_t, uint32_t> words = {
            {0x0806347C, kPause},        {0x080634DC, kEffectInfo}, {0x080634E0, kCurrentEffect},
            {0x080634E4, kTable},        {0x08063480, kRestoreA},   {0x08063484, kDmaA},
            {0x08063488, 0x08400000},    {0x0806348C, 0x06008000},  {0x080634AC, kRestoreB},
            {0x080634B0, kDmaB},         {0x080634B4, 0x08410000},  {0x080634B8, 0x06010000},
            {0x080634BC, 0x84000400},    {0x08063564, kE1Half},     {0x08063568, 0xFFFFF0FF},
            {0x0806356C, kE1B1},         {0x08063570, kE1B2},       {0x08063574, kE1B3},
            {0x08063594, kE6Test},       {0x08063598, 0x0131},      {0x080635EC, kE3Event},
            {0x080635F0, kE3Flag},       {0x08063610, kE10Byte},    {0x08063630, kE13Gate},
            {0x08063634, kE13Half},      {0x08063638, 0xFFFF7FFE},  {0x0806363C, kE13Byte},
            {0x08063660, kE16Flag},      {0x08063664, kIoA},        {0x08063668, kE16Alpha},
            {0x0806366C, kE16Companion}, {0x080635C8, kIoB},        {0x080635CC, kE20Alpha},
            {0x080635D0, kE20Companion}, {0x080635C4, kE19Nibble},  {0x08063688, kE18Half}};
        for (const auto& [word, value] : words)
            cart.word(word, value);
        // Own code at distinct places; effect 2 shares the code of 13, 5 that of 20, the rest the exit.
        for (uint32_t n = 1; n <= 20; ++n)
            cart.word(kTable + 4 * (n - 1), (0x08063540 + 8 * n) | 1);
        for (uint32_t n : {7u, 9u, 12u, 15u, 17u})
            cart.word(kTable + 4 * (n - 1), kTableExit | 1);
        cart.word(kTable + 4 * 1, cart_table(13));
        cart.word(kTable + 4 * 4, cart_table(20));
        const std::pair<uint32_t, char> names[] = {{kRoomEffectDetermineNavigationRoomHatchesToLock, 'N'},
                                                   {kRoomEffectCheckHatchLockEvents, 'E'},
                                                   {kFxSpriteUtilCheckSpriteIdFlagClear, 'F'},
                                                   {kRoomEffectLockHatches, 'L'},
                                                   {kFxScanlineEffectStart, 'S'},
                                                   {kFxSoundPlay, 'P'},
                                                   {kFxColorEffectCopyPalramToEwramPal2And1, 'C'},
                                                   {kRoomEffectProcessOmegaVorbakRoom, 'O'},
                                                   {kFxAnimatedPaletteCheckDisableOnTransition, 'A'}};
        for (const auto& [entry, letter] : names) {
            const uint32_t result_at = kEnd + 0x10 + (letter - 'A');
            stubs[letter] = &stub(entry, true, [this, result_at] { g_cpu.R[0] = machine.peek8(result_at); });
        }
    }
    uint32_t cart_table(uint32_t n) { return (0x08063540 + 8 * n) | 1; }
    void result_of(char letter, uint8_t value) { machine.poke8(kEnd + 0x10 + (letter - 'A'), value); }
    // The calls made, in order, as letters with r0 where it is an argument.
    std::string calls() {
        std::vector<std::pair<uint64_t, std::string>> all;
        for (auto& [letter, s] : stubs)
            for (const StubCall& c : s->calls) {
                std::string name(1, letter);
                if (letter == 'P' || letter == 'L' || letter == 'S') name += std::to_string(c.r[0]);
                all.push_back({c.order, name});
            }
        std::sort(all.begin(), all.end());
        std::string out;
        for (auto& a : all)
            out += a.second + " ";
        for (auto& [letter, s] : stubs)
            s->calls.clear();
        return out;
    }
    void seed() {
        seed_pattern(kVars + 1, kEnd - kVars - 1);
        machine.poke8(kPause, 0);
        machine.poke8(kRestoreA, 0);
        machine.poke8(kRestoreB, 0);
    }
    std::map<char, StubRecord*> stubs;
};

struct Case {
    uint8_t effect;
    std::function<void(GameMachine&)> prepare;
    std::string calls;
    std::map<uint32_t, uint8_t> bytes; // changed bytes of the variable block
};

TEST_F(EffectSetupTest, EveryEffectsPreparation) {
    result_of('N', 1);
    auto none = [](GameMachine&) {};
    const std::vector<Case> cases = {
        {0, none, "N E A ", {}},
        {0x80, none, "N E A ", {}},
        {0x83, none, "N E A ", {}},
        {21, none, "N E A ", {}},
        {22, none, "N E A ", {}},
        {1, [](GameMachine& m) { m.poke8(kEnd + 0x10 + 5, 1); }, "N E F L255 A ", {}},
        {1,
         [](GameMachine& m) { m.poke8(kEnd + 0x10 + 5, 0); },
         "N E F S0 A ",
         {{kE1Half, 0xC5 & 0xFF}, {kE1Half + 1, 0xC5 & 0xF0}, {kE1B1, 0}, {kE1B2, 0}, {kE1B3, 1}}},
        {3, [](GameMachine& m) { m.poke8(kE3Event, 90); }, "N E A ", {{kE3Event, 90}}},
        {3, [](GameMachine& m) { m.poke8(kE3Event, 91); }, "N E A ", {{kE3Event, 91}, {kE3Flag, 0}}},
        {4, [](GameMachine& m) { m.poke8(kE3Event, 90); }, "N E A ", {{kE3Event, 90}, {kE3Flag, 0}}},
        {6, [](GameMachine& m) { m.poke8(kE6Test, 82); }, "N E P305 A ", {{kE6Test, 82}}},
        {6, [](GameMachine& m) { m.poke8(kE6Test, 81); }, "N E A ", {{kE6Test, 81}}},
        {8, none, "N E C A ", {}},
        {10, none, "N E P288 A ", {{kE10Byte, 0}}},
        {14, none, "N E P300 A ", {{kE10Byte, 0}}},
        {11, none, "N E P294 A ", {}},
        {13, [](GameMachine& m) { m.poke8(kE13Gate, 72); }, "N E A ", {{kE13Gate, 72}}},
        {13,
         [](GameMachine& m) { m.poke8(kE13Gate, 73); },
         "N E A ",
         {{kE13Gate, 73}, {kE13Half, 0xC4}, {kE13Half + 1, 0x45}, {kE13Byte, 0}}},
        {2,
         [](GameMachine& m) { m.poke8(kE13Gate, 0xF3); },
         "N E A ",
         {{kE13Gate, 0xF3}, {kE13Half, 0xC4}, {kE13Half + 1, 0x45}, {kE13Byte, 0}}},
        {16,
         none,
         "N E A ",
         {{kE16Flag, 0},
          {kIoA + 4, 0},
          {kE16Alpha, 0},
          {kE16Alpha + 1, 0xC5},
          {kE16Companion, 0},
          {kE16Companion + 1, 0}}},
        {18, none, "N E O A ", {{kE18Half, 0}, {kE18Half + 1, 9}}},
        {19,
         none,
         "N E A ",
         {{kE19Nibble, 0xC0},
          {kIoB + 4, 0},
          {kIoB + 5, 16},
          {kE20Alpha, 0},
          {kE20Alpha + 1, 0x10},
          {kE20Companion, 0},
          {kE20Companion + 1, 0}}},
        {20,
         none,
         "N E A ",
         {{kIoB + 4, 0},
          {kIoB + 5, 16},
          {kE20Alpha, 0},
          {kE20Alpha + 1, 0x10},
          {kE20Companion, 0},
          {kE20Companion + 1, 0}}},
        {5,
         none,
         "N E A ",
         {{kIoB + 4, 0},
          {kIoB + 5, 16},
          {kE20Alpha, 0},
          {kE20Alpha + 1, 0x10},
          {kE20Companion, 0},
          {kE20Companion + 1, 0}}},
        {7, none, "N E A ", {}},
        {9, none, "N E A ", {}},
        {12, none, "N E A ", {}},
        {15, none, "N E A ", {}},
        {17, none, "N E A ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << int(c.effect) << " calls " << c.calls);
        seed();
        c.prepare(machine);
        set_effect(c.effect);
        ASSERT_TRUE(call_routine(kRoomEffectSetupCurrentEventBased).returned);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(current(), c.effect) << "the set-up never starts the effect";
        EXPECT_EQ(stage(), 0);
        EXPECT_EQ(timer(), 0);
        for (uint32_t a = kVars + 3; a < kEnd; ++a) {
            const auto it = c.bytes.find(a);
            EXPECT_EQ(machine.peek8(a), it == c.bytes.end() ? kSeedPattern : it->second)
                << "byte +" << (a - kVars);
        }
    }
}

TEST_F(EffectSetupTest, HatchLocksAndThePauseReturnPath) {
    struct PathCase {
        uint8_t navigation, pause, restore_a, restore_b;
        std::string calls;
        uint32_t dma_a, dma_b;
    };
    const PathCase cases[] = {
        {0, 0, 0, 0, "N A ", 0, 0},                                      // a navigation room: no story locks
        {1, 0, 0, 0, "N E A ", 0, 0},       {1, 0x80, 0, 0, "N ", 0, 0}, // pause return: no locks, no set-up
        {1, 1, 1, 18, "N ", 0x08400000, 0},                              // copy A wins
        {0, 1, 0, 18, "N ", 0, 0x08410000}, {1, 1, 0, 17, "N ", 0, 0},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "navigation " << int(c.navigation) << " pause " << int(c.pause));
        seed();
        result_of('N', c.navigation);
        machine.poke8(kPause, c.pause);
        machine.poke8(kRestoreA, c.restore_a);
        machine.poke8(kRestoreB, c.restore_b);
        machine.poke8(kE13Gate, 0xFF);
        set_effect(13);
        ASSERT_TRUE(call_routine(kRoomEffectSetupCurrentEventBased).returned);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(stage(), c.pause ? 0x8123 : 0);
        EXPECT_EQ(machine.peek8(kE13Byte), c.pause ? kSeedPattern : 0);
        EXPECT_EQ(machine.peek32(kDmaA), c.dma_a ? c.dma_a : 0xC5C5C5C5u);
        EXPECT_EQ(machine.peek32(kDmaB), c.dma_b ? c.dma_b : 0xC5C5C5C5u);
        if (c.dma_a) {
            EXPECT_EQ(machine.peek32(kDmaA + 4), 0x06008000u);
            EXPECT_EQ(machine.peek32(kDmaA + 8), 0x84000400u);
        }
        if (c.dma_b) {
            EXPECT_EQ(machine.peek32(kDmaB + 4), 0x06010000u);
            EXPECT_EQ(machine.peek32(kDmaB + 8), 0x84000400u);
        }
    }
}

} // namespace
} // namespace tovaquarn::test
