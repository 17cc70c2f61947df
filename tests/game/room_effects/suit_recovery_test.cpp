// The suit-recovery sequence: its request, the edge moves, and the scene's stages run call by call
// (the effect step's timer counted in the test) against the values the rules give.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kV = 0x02031E00;
constexpr uint32_t kRequest = kV + 0x00, kRelease = kV + 0x01, kViewX = kV + 0x02, kViewY = kV + 0x04,
                   kWin1H = kV + 0x06, kWin1V = kV + 0x08, kEvb = kV + 0x0A, kEva = kV + 0x0C,
                   kAlpha = kV + 0x0E, kS3Dest = kV + 0x10, kS3Source = kV + 0x12, kS7Dest = kV + 0x14,
                   kS7Source = kV + 0x16, kLayersA = kV + 0x18, kLayersB = kV + 0x19, kTargetA = kV + 0x1A,
                   kTargetB = kV + 0x1C, kEvent = kV + 0x1E, kCleared = kV + 0x1F, kFreeze = kV + 0x20,
                   kDispcnt = kV + 0x22, kWinout = kV + 0x24, kWinin = kV + 0x25, kBldcnt = kV + 0x26,
                   kS17Dest = kV + 0x28, kS17Source = kV + 0x2A, kEquipment = kV + 0x30, kDma = 0x040000D4,
                   kBg0 = 0x04000008;
constexpr uint32_t kAbilities = 0x08327000, kStageTable = 0x08063F80;

class SuitRecoveryTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        const std::map<uint32_t, uint32_t> words = {
            {0x080631C0, kCurrentEffect}, {0x080631C4, kQueuedEffect}, {0x080631C8, kEffectInfo},
            {0x080631CC, kRequest},       {0x08063F0C, kRavikData},    {0x08063F10, kViewX},
            {0x08063F38, kViewY},         {0x08063F78, kEffectInfo},   {0x08064460, kEffectInfo},
            {0x08063F7C, kStageTable},    {0x08063FDC, kRelease},      {0x08063FF0, kEvb},
            {0x08064024, kEvb},           {0x08064344, kEvb},          {0x080643C4, kEvb},
            {0x08063FF8, kEva},           {0x08064044, kEva},          {0x08064348, kEva},
            {0x080643F0, kEva},           {0x08064410, kAlpha},        {0x08064340, kAlpha},
            {0x08064068, kS3Dest},        {0x0806406C, kS3Source},     {0x08064070, 0xFFFF7FF7},
            {0x08064074, kDma},           {0x08064078, 0x08500000},    {0x0806407C, 0x06001000},
            {0x08064080, 0x80000004},     {0x080640A4, 0xABCD1234},    {0x080640A8, kDma},
            {0x080640AC, 0x06002000},     {0x080640B0, 0x81000001},    {0x08064128, kS7Dest},
            {0x0806412C, kS7Source},      {0x08064130, kLayersA},      {0x08064134, kLayersB},
            {0x08064138, kTargetA},       {0x0806413C, 0x1F3E},        {0x08064140, kTargetB},
            {0x08064144, 0x0A0B},         {0x080641F8, kEvent},        {0x080641FC, kEquipment},
            {0x08064200, kAbilities},     {0x08064204, kFreeze},       {0x08064358, kFreeze},
            {0x0806445C, kFreeze},        {0x0806432C, kDispcnt},      {0x08064334, 0xFFFFBEFF},
            {0x08064338, kWinout},        {0x0806433C, kWinin},        {0x0806434C, kBldcnt},
            {0x08064354, kCleared},       {0x08064378, kDma},          {0x0806437C, 0x08510000},
            {0x08064380, 0x06003000},     {0x08064384, 0x80000003},    {0x08064398, kS17Dest},
            {0x0806439C, kS17Source},     {0x08064468, kWin1H},        {0x0806446C, kWin1V}};
        for (const auto& [word, value] : words)
            cart.word(word, value);
        for (uint32_t w : {0x08063F74u, 0x08064148u, 0x08064248u, 0x0806426Cu, 0x080642B0u, 0x080642D4u,
                           0x08064350u, 0x08064464u})
            cart.word(w, kWindow1Border);
        for (uint32_t w : {0x08063FF4u, 0x08064330u, 0x08064388u, 0x080643C8u})
            cart.word(w, kIoRegisters);
        relocate_variable(kWindow1Border, 5, "window 1");
        relocate_variable(kIoRegisters, 20, "io registers");
        relocate_variable(kRavikData, 0x30, "player");
        for (uint32_t s = 0; s < 20; ++s)
            cart.word(kStageTable + 4 * s, (0x08063FD0 + 0x20 * s) | 1);
        cart.word(kStageTable + 4 * 12, (0x08063FD0 + 0x20 * 6) | 1); // stage 12 runs the step of stage 6
        for (uint32_t e = 0; e < 16; ++e)
            cart.word(kAbilities + 8 * e, 0x00A00000u | (e << 16) | 0x0101);
        cart.blob(0x08500000, std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
        cart.blob(0x08510000, std::vector<uint8_t>{9, 10, 11, 12, 13, 14});
        spawn = &stub(kFxParticleSpawn);
        sound = &stub(kFxSoundPlay3b1c);
        // Player at screen (100, 60): x 400 and y 96 + 240 units from the view.
        machine.poke16(kViewX, 0x8000);
        machine.poke16(kViewY, 0x8100);
        place_player(0x8000 + 400, 0x8100 + 96 + 240);
    }
    void place_player(uint16_t x, uint16_t y) {
        machine.poke16(kRavikData + 22, x);
        machine.poke16(kRavikData + 24, y);
    }
    void border(uint8_t l, uint8_t r, uint8_t t, uint8_t b, uint8_t counter = 0) {
        const uint8_t v[5] = {l, r, t, b, counter};
        for (uint32_t i = 0; i < 5; ++i)
            machine.poke8(kWindow1Border + i, v[i]);
    }
    std::vector<uint8_t> window() {
        std::vector<uint8_t> v;
        for (uint32_t i = 0; i < 5; ++i)
            v.push_back(machine.peek8(kWindow1Border + i));
        return v;
    }
    // One frame as the effect step runs it: the timer first.
    uint32_t frame() {
        machine.poke16(kEffectInfo + 2, static_cast<uint16_t>(timer() + 1));
        const CallResult r = call_routine(kRoomEffectRecoveringSuitCutscene);
        EXPECT_TRUE(r.returned);
        EXPECT_EQ(machine.peek16(kWin1H),
                  machine.peek8(kWindow1Border) << 8 | machine.peek8(kWindow1Border + 1));
        EXPECT_EQ(machine.peek16(kWin1V),
                  machine.peek8(kWindow1Border + 2) << 8 | machine.peek8(kWindow1Border + 3));
        return r.r(0);
    }
    // Frames until the stage changes; returns how many.
    int frames_in_stage(int limit = 400) {
        const uint16_t s = stage();
        for (int n = 1; n <= limit; ++n) {
            frame();
            if (stage() != s) return n;
        }
        return -1;
    }
    void at_stage(uint16_t s) { set_effect(0x96, s, 0); }
    StubRecord *spawn = nullptr, *sound = nullptr;
};

TEST_F(SuitRecoveryTest, RequestOnlyFromNoEffectOrActiveEffect16) {
    for (uint8_t before : {0, 144, 16, 150, 22, 0x80}) {
        SCOPED_TRACE(int(before));
        set_effect(before);
        machine.poke8(kQueuedEffect, 0xA1);
        machine.poke8(kRequest, 0xC5);
        ASSERT_TRUE(call_routine(kRoomEffectRecoveringSuitInit).returned);
        const bool takes = before == 0 || before == 144;
        EXPECT_EQ(current(), takes ? 22 : before);
        EXPECT_EQ(machine.peek8(kQueuedEffect), takes ? 22 : 0xA1);
        EXPECT_EQ(stage(), takes ? 0 : 0x8123);
        EXPECT_EQ(timer(), takes ? 0 : 0x9456);
        EXPECT_EQ(machine.peek8(kRequest), takes ? 1 : 0xC5);
    }
}

TEST_F(SuitRecoveryTest, EdgeMoves) {
    const uint32_t cases[][4] = {{3, 10, 8, 0x0301}, {3, 0, 0, 0x0303},  {3, 2, 10, 0x0003},
                                 {9, 5, 2, 0x0906},  {3, 10, 4, 0x0300}, {9, 0xFFFFFF05, 0x102, 0x0906},
                                 {9, 200, 0, 0x0900}};
    for (const auto& c : cases) {
        set_args({c[0], c[1], c[2]});
        const CallResult r = call_routine(kRoomEffectCalculateSuitFlashOffset);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), c[3]) << c[0] << " " << c[1] << " " << c[2];
    }
}

TEST_F(SuitRecoveryTest, BoxAtThePlayer) {
    struct Case {
        int dx, dy;
        uint8_t sx, sy;
    };
    const Case cases[] = {{-4, 95, 0, 0},
                          {952, 96 + 632, 238, 158},
                          {951, 96 + 631, 237, 157},
                          {2000, 2000, 238, 158},
                          {400, 336, 100, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        place_player(static_cast<uint16_t>(0x8000 + c.dx), static_cast<uint16_t>(0x8100 + c.dy));
        at_stage(7);
        border(1, 2, 3, 4, 9);
        frame();
        EXPECT_EQ(window(), (std::vector<uint8_t>{c.sx, static_cast<uint8_t>(c.sx + 2), c.sy,
                                                  static_cast<uint8_t>(c.sy + 2), 0}));
    }
    EXPECT_EQ(machine.peek8(kLayersA), 63);
    EXPECT_EQ(machine.peek8(kLayersB), 30);
    EXPECT_EQ(machine.peek16(kTargetA), 0x1F3E);
    EXPECT_EQ(machine.peek16(kTargetB), 0x0A0B);
    EXPECT_EQ(machine.peek16(kS7Dest), machine.peek16(kS7Source));
}

TEST_F(SuitRecoveryTest, BlendSlideOfStage2) {
    machine.poke8(kIoRegisters + 4, 6);
    machine.poke8(kIoRegisters + 5, 10);
    at_stage(1);
    frame();
    EXPECT_EQ(machine.peek16(kEvb), 10);
    EXPECT_EQ(machine.peek16(kEva), 6);
    std::vector<uint16_t> written;
    int calls = 0;
    while (stage() == 2 && calls < 40) {
        machine.poke16(kAlpha, 0);
        frame();
        ++calls;
        if (machine.peek16(kAlpha)) written.push_back(machine.peek16(kAlpha));
    }
    EXPECT_EQ(written, (std::vector<uint16_t>{0x0B05, 0x0C04, 0x0D03, 0x0E02, 0x0F01, 0x1000, 0x1000}));
    EXPECT_EQ(calls, 14);
    // A room EVB above 16 is brought to 16 at the first even call.
    at_stage(2);
    machine.poke16(kEvb, 20);
    machine.poke16(kEva, 0);
    frame();
    frame();
    EXPECT_EQ(machine.peek16(kEvb), 16);
}

TEST_F(SuitRecoveryTest, StageLengths) {
    at_stage(0);
    machine.poke8(kRelease, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(stage(), 0);
    machine.poke8(kRelease, 2);
    EXPECT_EQ(frames_in_stage(), 1);
    at_stage(6);
    EXPECT_EQ(frames_in_stage(), 31);
    at_stage(10);
    EXPECT_EQ(frames_in_stage(), 6);
    at_stage(12);
    EXPECT_EQ(frames_in_stage(), 31) << "this cartridge sends stage 12 to the step of stage 6";
    // Stage 8 from 60/62: the 26th call advances.
    at_stage(8);
    border(10, 20, 60, 62);
    EXPECT_EQ(frames_in_stage(), 26);
    EXPECT_EQ(window()[2], 0);
    EXPECT_EQ(window()[3], 160);
    at_stage(9);
    border(100, 102, 0, 160);
    EXPECT_EQ(frames_in_stage(), 21);
    EXPECT_EQ(window()[0], 0);
    EXPECT_EQ(window()[1], 240);
}

TEST_F(SuitRecoveryTest, ClosingOntoTheBox) {
    // Box (100..102, 60..62): stage 13 from top 50 and bottom 66.
    at_stage(13);
    border(0, 240, 50, 66);
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i < 4; ++i) {
        frame();
        edges.push_back({window()[2], window()[3]});
    }
    EXPECT_EQ(edges, (std::vector<std::pair<int, int>>{{53, 66}, {56, 66}, {59, 63}, {60, 62}}));
    EXPECT_EQ(stage(), 13);
    frame();
    EXPECT_EQ(stage(), 14);
    // Stage 14 with the player at column 0 (box 0..2): the right edge stops at 2.
    place_player(0x8000, 0x8100 + 96 + 240);
    at_stage(14);
    border(0, 6, 60, 62);
    frame();
    EXPECT_EQ(window()[1], 2);
    EXPECT_EQ(window()[0], 0);
    frame();
    EXPECT_EQ(stage(), 15);
}

TEST_F(SuitRecoveryTest, SuitBitsRestorationAndEnd) {
    for (auto [event, entry] :
         std::vector<std::pair<uint8_t, uint32_t>>{{51, 8}, {81, 14}, {50, 0}, {0x80, 0}}) {
        at_stage(11);
        machine.poke8(kEvent, event);
        machine.poke8(kEquipment + 12, 0x01);
        frame();
        EXPECT_EQ(machine.peek8(kEquipment + 12), 0xA1 | entry) << int(event);
        EXPECT_EQ(machine.peek16(kFreeze), 1000);
    }
    // Stage 15 puts the display back from the room's copies.
    const uint8_t io[20] = {0x00, 0x5F, 0x41, 0x3F, 0x07, 0x09, 0x3B, 0x21, 0x34, 0x92};
    for (uint32_t i = 0; i < 20; ++i)
        machine.poke8(kIoRegisters + i, i < 10 ? io[i] : 0xEE);
    machine.poke16(kEvb, 9);
    machine.poke16(kEva, 7);
    at_stage(15);
    border(1, 2, 3, 4, 77);
    frame();
    EXPECT_EQ(machine.peek16(kDispcnt), 0x5F00 & 0xBEFF);
    EXPECT_EQ(machine.peek8(kWinout), 0x21);
    EXPECT_EQ(machine.peek8(kWinin), 0x3B);
    EXPECT_EQ(machine.peek16(kAlpha), 0x0907);
    EXPECT_EQ(machine.peek16(kBldcnt), 0x3F41);
    EXPECT_EQ(window(), (std::vector<uint8_t>{0, 240, 0, 160, 78}));
    EXPECT_EQ(machine.peek8(kCleared), 0);
    // Stage 16: the copy and background 0 back at its room value.
    frame();
    ASSERT_FALSE(machine.dma_log.empty());
    EXPECT_EQ(machine.dma_log.back().source, 0x08510000u);
    EXPECT_EQ(machine.dma_log.back().destination, 0x06003000u);
    EXPECT_EQ(machine.dma_log.back().control, 0x80000003u);
    EXPECT_EQ(machine.peek16(kBg0), 0x9234);
    frame();
    EXPECT_EQ(machine.peek16(kS17Dest), machine.peek16(kS17Source));
    // Stage 18 brings the working pair back to the room's (EVB 9, EVA 7) from 16/0.
    machine.poke16(kEvb, 16);
    machine.poke16(kEva, 0);
    EXPECT_EQ(frames_in_stage(), 2 * (7 + 1));
    EXPECT_EQ(machine.peek16(kAlpha), 0x0907);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(stage(), 19);
    EXPECT_EQ(machine.peek16(kFreeze), 0);
}

TEST_F(SuitRecoveryTest, CopiesParticlesCounterAndStagesOutOfRange) {
    at_stage(3);
    machine.poke16(kS3Source, 0xFFFF);
    frame();
    EXPECT_EQ(machine.peek16(kS3Dest), 0x7FF7);
    ASSERT_FALSE(machine.dma_log.empty());
    EXPECT_EQ(machine.dma_log.back().source, 0x08500000u);
    EXPECT_EQ(machine.dma_log.back().control, 0x80000004u);
    EXPECT_EQ(machine.peek16(0x06001006), 0x0807);
    frame();
    EXPECT_EQ(machine.dma_log.back().destination, 0x06002000u);
    EXPECT_EQ(machine.peek16(0x06002000), 0x1234) << "the halfword placed in the frame";
    EXPECT_EQ(machine.peek16(kBg0), 0x0104);
    EXPECT_EQ(stage(), 5);
    machine.poke16(kRavikData + 38, static_cast<uint16_t>(-75));
    frame();
    ASSERT_EQ(spawn->calls.size(), 2u);
    const uint32_t y = (0x8100 + 96 + 240 - 37) & 0xFFFF;
    EXPECT_EQ(spawn->calls[0].r[0], y);
    EXPECT_EQ(spawn->calls[0].r[1], 0x8000u + 400);
    EXPECT_EQ(spawn->calls[0].r[2], 65u);
    EXPECT_EQ(spawn->calls[1].r[2], 66u);
    ASSERT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(sound->calls[0].r[0], 77u);
    EXPECT_EQ(stage(), 6);
    // The step counter stops at 255; a stage above 19 only writes the mailboxes.
    at_stage(20);
    border(5, 6, 7, 8, 254);
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(window(), (std::vector<uint8_t>{5, 6, 7, 8, 255}));
    EXPECT_EQ(stage(), 20);
}

} // namespace
} // namespace tovaquarn::test

namespace tovaquarn::test {
namespace {

// The edge-move routine stubbed by a model of the rules, so that the sweep unwinds the closing's
// calls as well; the window closes as with the routine itself.
TEST_F(SuitRecoveryTest, ClosingCallsUnwindAndResume) {
    stub(kRoomEffectCalculateSuitFlashOffset, true, [] {
        const int step = static_cast<int>(g_cpu.R[0] & 0xFF), a = static_cast<int>(g_cpu.R[1] & 0xFF),
                  b = static_cast<int>(g_cpu.R[2] & 0xFF);
        int ma = step, mb = step;
        if (a > b) mb = b > a - step ? b - (a - step) : 0;
        if (a < b) ma = a > b - step ? a - (b - step) : 0;
        g_cpu.R[0] = static_cast<uint32_t>((ma & 0xFF) << 8 | (mb & 0xFF));
    });
    at_stage(13);
    border(0, 240, 50, 66);
    const uint32_t runs = sweep_runs;
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(stage(), 14);
    EXPECT_EQ(window()[2], 60);
    EXPECT_EQ(window()[3], 62);
    for (int i = 0; i < 40 && stage() == 14; ++i)
        frame();
    EXPECT_EQ(window()[0], 100);
    EXPECT_EQ(window()[1], 102);
    EXPECT_GT(sweep_runs - runs, 5u);
}

} // namespace
} // namespace tovaquarn::test
