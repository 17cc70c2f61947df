// The effect step: the timer and the tail's outcomes, and each effect's stages run frame by frame
// with the other subsystems' routines (and the fade and scripts) stubbed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kV = 0x02031D00; // the effects' variables, each at its own offset
constexpr uint32_t kRequest = kV + 0x00, kWait = kV + 0x01, kEndByte = kV + 0x02, kDma = kV + 0x04,
                   kE2Start = kV + 0x10, kE2End = kV + 0x12, kE2Dest = kV + 0x14, kE2Source = kV + 0x20,
                   kE3Flag = kV + 0x15, kE5Wait = kV + 0x16, kE5Counter = kV + 0x30, kE5R1 = kV + 0x18,
                   kE5R2 = kV + 0x19, kE5Hold = kV + 0x1A, kE6Wait = kV + 0x1C, kE7Start = kV + 0x40,
                   kE7End = kV + 0x42, kE7Dest = kV + 0x44, kE7Source = kV + 0x50, kE11Ravik = kV + 0x80,
                   kE12Half = kV + 0x46, kE13Gate = kV + 0x48, kE13Half = kV + 0x4A, kE13Copy = kV + 0x4C,
                   kE16Cond = kV + 0x4E, kE16Flag = kV + 0x4F, kE16Counter = kV + 0x6E,
                   kE19Nibble = kV + 0x6F, kFadeResult = kV + 0x70, kScriptResult = kV + 0x71;
constexpr uint32_t kTable = 0x08063854;

class EffectStepTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        for (uint32_t w : {0x08063848u, 0x08063C58u, 0x08063C70u, 0x08063C88u})
            cart.word(w, kEffectInfo);
        for (uint32_t w : {0x0806384Cu, 0x08063C50u, 0x08063C6Cu})
            cart.word(w, kCurrentEffect);
        cart.word(0x08063C4C, kQueuedEffect);
        cart.word(0x08063C54, kDoorUnlockTimer);
        cart.word(0x08063850, kTable);
        const std::map<uint32_t, uint32_t> words = {
            {0x080638C4, kRequest},    {0x080638EC, kWait},      {0x080638F0, kDma},
            {0x080638F4, 0x02020000},  {0x080638F8, 0x84000080}, {0x08063924, kEndByte},
            {0x080639EC, kE2Start},    {0x08063A08, kE2End},     {0x08063A0C, kE2Dest},
            {0x08063A10, kE2Source},   {0x08063B2C, kE3Flag},    {0x0806394C, kE5Wait},
            {0x08063994, kE5Counter},  {0x08063998, 0x00FF0000}, {0x0806399C, kE5R1},
            {0x080639A0, kE5R2},       {0x080639A4, kE5Hold},    {0x080639BC, kE6Wait},
            {0x08063A28, kE7Start},    {0x08063A50, kE7End},     {0x08063A54, kE7Dest},
            {0x08063A58, kE7Source},   {0x08063B4C, kE11Ravik},  {0x08063B50, 0x8800},
            {0x08063B54, 0x0155},      {0x08063B70, kE12Half},   {0x08063B8C, kE13Gate},
            {0x08063B90, kE13Half},    {0x08063B94, 0xFFFF0FF0}, {0x08063B98, kE13Copy},
            {0x08063BBC, kE16Cond},    {0x08063BC0, kE16Flag},   {0x08063BE0, kE16Flag},
            {0x08063C04, kE16Counter}, {0x08063AD8, kE19Nibble}, {0x08063AFC, 0x0166}};
        for (const auto& [word, value] : words)
            cart.word(word, value);
        // Own code at distinct places; effect 4 shares the code of 3, 21 that of 9; 10, 14, 15: the exit.
        for (uint32_t n = 1; n <= 22; ++n)
            cart.word(kTable + 4 * (n - 1), (0x080638B0 + 0x10 * n) | 1);
        for (uint32_t n : {10u, 14u, 15u})
            cart.word(kTable + 4 * (n - 1), 0x08063C30 | 1);
        cart.word(kTable + 4 * 3, (0x080638B0 + 0x30) | 1);
        cart.word(kTable + 4 * 20, (0x080638B0 + 0x90) | 1);
        const std::pair<uint32_t, char> names[] = {{kRoomEffectFade, 'F'},
                                                   {kFxSoundPlay, 'P'},
                                                   {kFxSoundStop, 'X'},
                                                   {kFxSoundEventUpdate, 'E'},
                                                   {kFxScreenShakeStartVertical, 'V'},
                                                   {kFxScreenShakeStartHorizontal, 'H'},
                                                   {kRoomEffectProcessOperationsRoom, 'O'},
                                                   {kRoomEffectProcessOmegaVorbakRoom, 'W'},
                                                   {kRoomEffectRecoveringSuitCutscene, 'S'}};
        for (const auto& [entry, letter] : names) {
            const bool fade = letter == 'F';
            stubs[letter] = &stub(entry, true, [this, fade, letter] {
                if (fade) g_cpu.R[0] = machine.peek8(kFadeResult);
                if (letter == 'O' || letter == 'S') g_cpu.R[0] = machine.peek8(kScriptResult);
            });
        }
        seed_pattern(kV, 0x90);
        machine.poke8(kFadeResult, 0);
        machine.poke8(kScriptResult, 0);
        machine.poke8(kDoorUnlockTimer, 0);
    }
    // One frame; returns the calls it made ("F2 E81,11 ...").
    std::string frame() {
        EXPECT_TRUE(call_routine(kRoomEffectProcessEventBased).returned);
        std::vector<std::pair<uint64_t, std::string>> all;
        for (auto& [letter, s] : stubs)
            for (const StubCall& c : s->calls) {
                std::string name(1, letter);
                if (letter != 'O' && letter != 'W' && letter != 'S') name += std::to_string(c.r[0]);
                if (letter == 'E' || letter == 'V' || letter == 'H') name += "," + std::to_string(c.r[1]);
                all.push_back({c.order, name});
            }
        std::sort(all.begin(), all.end());
        std::string out;
        for (auto& a : all)
            out += (out.empty() ? "" : " ") + a.second;
        for (auto& [letter, s] : stubs)
            s->calls.clear();
        return out;
    }
    void start(uint8_t effect) { set_effect(static_cast<uint8_t>(effect | 0x80), 0, 0); }
    std::map<char, StubRecord*> stubs;
};

TEST_F(EffectStepTest, FinishedEffectOnlyCountsTheTimer) {
    for (uint8_t value : {0x80, 0x97, 0xFF, 0x8A, 0x8E, 0x8F}) {
        SCOPED_TRACE(int(value));
        set_effect(value, 0x8003, 0xFFFF);
        EXPECT_EQ(frame(), "");
        EXPECT_EQ(timer(), 0) << "wraps";
        EXPECT_EQ(stage(), 0x8003);
        EXPECT_EQ(current(), value);
    }
}

TEST_F(EffectStepTest, ReleaseOutcomeArmsAnIdleCountdownOnly) {
    for (uint8_t countdown : {0, 0xFF, 5}) {
        SCOPED_TRACE(int(countdown));
        start(2);
        machine.poke16(kEffectInfo, 1);
        machine.poke16(kE2End, 0);
        machine.poke8(kDoorUnlockTimer, countdown);
        EXPECT_EQ(frame(), "");
        EXPECT_EQ(machine.peek8(kE2Dest), machine.peek8(kE2Source + 13));
        EXPECT_EQ(current(), 0x80);
        EXPECT_EQ(stage(), 0);
        EXPECT_EQ(timer(), 0);
        EXPECT_EQ(machine.peek8(kDoorUnlockTimer), countdown == 0 ? 1 : countdown);
    }
}

TEST_F(EffectStepTest, Effect1FadesCopiesThePaletteAndReleases) {
    start(1);
    machine.poke8(kWait, 0x80);
    EXPECT_EQ(frame(), "F1");
    EXPECT_EQ(machine.peek8(kRequest), 1);
    EXPECT_EQ(stage(), 1);
    EXPECT_EQ(frame(), "");
    machine.poke8(kWait, 0);
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(machine.peek32(kDma), 0x05000000u);
    EXPECT_EQ(machine.peek32(kDma + 4), 0x02020000u);
    EXPECT_EQ(machine.peek32(kDma + 8), 0x84000080u);
    EXPECT_EQ(stage(), 2);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(frame(), "");
    EXPECT_EQ(frame(), "F2") << "the ninth frame";
    EXPECT_EQ(timer(), 0) << "restarted also when the fade refuses";
    machine.poke8(kFadeResult, 1);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(frame(), "");
    EXPECT_EQ(frame(), "F2");
    EXPECT_EQ(machine.peek8(kEndByte), 30);
    EXPECT_EQ(current(), 0x80);
    EXPECT_EQ(machine.peek8(kDoorUnlockTimer), 1);
}

TEST_F(EffectStepTest, Effect5CountsShakesAndEnds) {
    start(5);
    machine.poke16(kE5Wait, 1);
    EXPECT_EQ(frame(), "");
    machine.poke16(kE5Wait, 0);
    EXPECT_EQ(frame(), "P286 X278");
    machine.poke16(kE5Counter + 8, 0x00FD);
    machine.poke8(kE5Hold, 0);
    EXPECT_EQ(frame(), "V20,129");
    EXPECT_EQ(machine.peek16(kE5Counter + 8), 0x00FE);
    machine.poke8(kE5Hold, 1);
    EXPECT_EQ(frame(), "");
    machine.poke8(kE5Hold, 0);
    EXPECT_EQ(frame(), "X286 V20,129") << "the shake also on the last frame";
    EXPECT_EQ(machine.peek16(kE5Counter + 8), 640);
    EXPECT_EQ(machine.peek8(kE5R1), 1);
    EXPECT_EQ(machine.peek8(kE5R2), 1);
    EXPECT_EQ(current(), 0x80);
    // A counter whose shifted value is negative never passes the threshold.
    start(5);
    machine.poke16(kEffectInfo, 1);
    machine.poke16(kE5Counter + 8, 0x7FFF);
    EXPECT_EQ(frame(), "V20,129");
    EXPECT_EQ(current(), 0x85);
}

TEST_F(EffectStepTest, Effects6And7SoundEventsAndWaits) {
    start(6);
    machine.poke16(kE6Wait, 0);
    EXPECT_EQ(frame(), "E81,11");
    for (int i = 1; i <= 8; ++i)
        frame();
    machine.poke8(kFadeResult, 1);
    EXPECT_EQ(frame(), "F3");
    EXPECT_EQ(current(), 0x80);
    machine.poke8(kFadeResult, 0);
    start(7);
    machine.poke16(kE7Start, 0);
    EXPECT_EQ(frame(), "");
    machine.poke16(kE7Start, 0x8000);
    EXPECT_EQ(frame(), "E106,11");
    machine.poke16(kE7End, 0);
    EXPECT_EQ(frame(), "E107,11");
    EXPECT_EQ(machine.peek8(kE7Dest), machine.peek8(kE7Source + 27));
    EXPECT_EQ(current(), 0x80);
}

TEST_F(EffectStepTest, Effect8EndsOnTheTwentyFirstFrameOfStage1) {
    start(8);
    EXPECT_EQ(frame(), "E20,11 H30,1");
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(frame(), "") << i;
    EXPECT_EQ(frame(), "E21,11");
    EXPECT_EQ(current(), 0x80);
    EXPECT_EQ(machine.peek8(kDoorUnlockTimer), 1);
}

TEST_F(EffectStepTest, FadeOnlyEffectsNeverAdvanceTheStage) {
    for (uint8_t e : {9, 19, 21}) {
        SCOPED_TRACE(int(e));
        start(e);
        machine.poke8(kFadeResult, 0);
        for (int i = 1; i <= 18; ++i)
            frame();
        EXPECT_EQ(stage(), 0);
        machine.poke8(kFadeResult, 1);
        for (int i = 1; i <= 8; ++i)
            frame();
        EXPECT_EQ(frame(), e == 19 ? "F5" : "F4");
        EXPECT_EQ(current(), 0x80);
        EXPECT_EQ(machine.peek8(kDoorUnlockTimer), e == 19 ? 0 : 1);
        machine.poke8(kDoorUnlockTimer, 0);
    }
    EXPECT_EQ(machine.peek8(kE19Nibble), (0xC5 & 0xF0) | 1);
}

TEST_F(EffectStepTest, Effect20StagesAndEffect11Sound) {
    start(20);
    EXPECT_EQ(frame(), "V16,1 P358 E95,11");
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(frame(), "");
    EXPECT_EQ(stage(), 1);
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(stage(), 2) << "eleven frames in stage 1";
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(frame(), "");
    machine.poke8(kFadeResult, 1);
    EXPECT_EQ(frame(), "F6");
    EXPECT_EQ(current(), 0x80);
    EXPECT_EQ(machine.peek8(kDoorUnlockTimer), 0);
    // Effect 11: the sound every 16 frames while the player's y is above the threshold.
    start(11);
    machine.poke16(kE11Ravik + 24, 0x8801);
    std::vector<int> sounds;
    for (int i = 1; i <= 40; ++i)
        if (frame() == "P341") sounds.push_back(i);
    EXPECT_EQ(sounds, (std::vector<int>{16, 32}));
    machine.poke16(kE11Ravik + 24, 0x8800);
    frame();
    EXPECT_EQ(timer(), 0);
    EXPECT_EQ(current(), 0x8B);
}

TEST_F(EffectStepTest, ImmediateFinishers) {
    start(3);
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(machine.peek8(kE3Flag), 1);
    EXPECT_EQ(current(), 0x80);
    start(4); // shares the code of effect 3 in this cartridge
    machine.poke8(kE3Flag, 0);
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(machine.peek8(kE3Flag), 1);
    for (uint16_t half : {100, 101}) {
        start(12);
        machine.poke16(kE12Half, half);
        EXPECT_EQ(frame(), half == 100 ? "E100,11" : "");
        EXPECT_EQ(current(), 0x80);
    }
    start(13);
    machine.poke8(kE13Gate, 72);
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(current(), 0x8D);
    machine.poke8(kE13Gate, 73);
    machine.poke16(kE13Half, 0xABCD);
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(machine.peek16(kE13Half), 0x0BC0);
    EXPECT_EQ(machine.peek16(kE13Copy), 0x0BC0);
    EXPECT_EQ(current(), 0x80);
    for (uint8_t e : {10, 14, 15}) {
        start(e);
        EXPECT_EQ(frame(), "");
        EXPECT_EQ(current(), e | 0x80);
        EXPECT_EQ(timer(), 1);
    }
}

TEST_F(EffectStepTest, ScriptsAndTheSuitSequenceEnd) {
    start(17);
    EXPECT_EQ(frame(), "O");
    EXPECT_EQ(current(), 0x91);
    machine.poke8(kScriptResult, 1);
    EXPECT_EQ(frame(), "O");
    EXPECT_EQ(current(), 0x80);
    start(18);
    EXPECT_EQ(frame(), "W");
    EXPECT_EQ(current(), 0x92) << "the omega room never finishes";
    machine.poke8(kScriptResult, 0);
    start(22);
    machine.poke8(kQueuedEffect, 22);
    machine.poke16(kEffectInfo, 7);
    EXPECT_EQ(frame(), "S");
    EXPECT_EQ(current(), 0x96);
    machine.poke8(kScriptResult, 1);
    EXPECT_EQ(frame(), "S");
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(machine.peek8(kQueuedEffect), 0);
    EXPECT_EQ(stage(), 7);
    EXPECT_EQ(timer(), 2);
}

TEST_F(EffectStepTest, Effect16FollowsTheConditionAfter61Frames) {
    start(16);
    machine.poke8(kE16Flag, 0);
    machine.poke8(kE16Cond, 128);
    machine.poke8(kE16Counter, 1);
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(frame(), "");
    EXPECT_EQ(machine.peek8(kE16Flag), 0);
    machine.poke8(kE16Cond, 0);
    EXPECT_EQ(frame(), "") << "agreement restarts the count";
    EXPECT_EQ(timer(), 0);
    machine.poke8(kE16Cond, 128);
    for (int i = 1; i <= 60; ++i)
        frame();
    EXPECT_EQ(machine.peek8(kE16Flag), 0);
    frame();
    EXPECT_EQ(machine.peek8(kE16Flag), 1);
    // Pace: mask 31 with the flag 1, else 15.
    for (uint8_t counter : {0x10, 0x20, 0x0F}) {
        machine.poke8(kE16Counter, counter);
        EXPECT_EQ(frame(), counter == 0x20 ? "F7" : "") << int(counter);
    }
    machine.poke8(kE16Flag, 0);
    machine.poke8(kE16Cond, 0);
    machine.poke8(kE16Counter, 0x10);
    EXPECT_EQ(frame(), "F7");
    EXPECT_EQ(current(), 0x90);
}

} // namespace
} // namespace tovaquarn::test

namespace tovaquarn::test {
namespace {

// The frame loop's part of the room effects run together: hatches locked with the timer at entry,
// effect 2 started by the update, waiting on its two halfwords, then finishing with the release
// outcome, whose countdown of 1 opens the locked hatches in the same frame's unlock check.
TEST_F(EffectStepTest, FinishingEffectReleasesTheTimedHatchesInTheSameFrame) {
    constexpr uint32_t kTimedMask = 0x02031F00, kTimedState = 0x02031F01;
    cart.word(kTimedLockMaskWord, kTimedMask);
    cart.word(kTimedLockStateWord, kTimedState);
    cart.word(kUnlockMaskWord, kTimedMask);
    cart.word(kUnlockStateWord, kTimedState);
    cart.word(0x080636CC, kCurrentEffect);
    cart.word(0x080636F8, kCurrentEffect);
    cart.word(0x0806381C, kCurrentEffect);
    cart.word(0x080636FC, 0x08328000);
    for (uint32_t n = 2; n <= 22; ++n)
        cart.word(0x08328000 + 4 * (n - 2), (0x08063740 + 4 * n) | 1);
    stub(kFxBgClipUpdateHatchAnimation);
    for (uint32_t i = 0; i < 6; ++i) {
        machine.poke32(kHatchData + 4 * i, 0x10080001u | (i << 16) | (i == 4 ? 0 : 0x10));
        machine.poke8(kHatchDoorIds + i, static_cast<uint8_t>(i + 1));
    }
    machine.poke8(kLastDoorUsed, 200);
    ASSERT_TRUE(call_routine(kRoomEffectCheckLockHatchesWithTimer).returned);
    EXPECT_EQ(machine.peek8(kTimedMask), 0x3F);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(machine.peek8(kHatchData + 4 * i + 1) & 7, 4);
    set_effect(2, 0x8001, 0x8002);
    machine.poke16(kE2Start, 0);
    machine.poke16(kE2End, 0x8000);
    auto update = [this] { ASSERT_TRUE(call_routine(kRoomEffectUpdateEventBased).returned); };
    update();
    EXPECT_EQ(current(), 0x82) << "started by the update";
    update();
    update();
    EXPECT_EQ(stage(), 0);
    machine.poke16(kE2Start, 1);
    update();
    EXPECT_EQ(stage(), 1);
    update();
    EXPECT_EQ(current(), 0x82);
    machine.poke16(kE2End, 0);
    update();
    EXPECT_EQ(current(), 0x80);
    EXPECT_EQ(machine.peek8(kDoorUnlockTimer), 0xFF) << "the countdown ran out in the same frame";
    EXPECT_EQ(machine.peek8(kTimedMask), 0);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(machine.peek8(kHatchData + 4 * i + 1) & 7, 1) << "opening, unlocked: hatch " << i;
        EXPECT_EQ(machine.peek8(kHatchData + 4 * i) >> 5, 5) << "keeps the locked type";
    }
}

} // namespace
} // namespace tovaquarn::test
