// The particle pool: spawning against a naive model of the free and the reuse searches, the reset
// and thinning at room load, the graphics load, the on-screen test and the drawing against models of
// their arithmetic, and the pass with stub effect routines (sweep order, copies, drawing condition,
// the escape update at the end).
#include <array>

#include "hud_fixture.h"

namespace tovaquarn::test::hudtest {
namespace {

uint32_t slot_at(uint32_t pool, uint32_t slot) {
    return pool + slot * kParticleSize;
}

class ParticleTest : public HudTest {
  protected:
    void fill(uint32_t pool, uint32_t seed) {
        for (uint32_t i = 0; i < kParticleSlots * kParticleSize; ++i)
            machine.poke8(pool + i, 0x80 | ((i * 29 + seed) & 0x7F));
    }
    std::vector<uint8_t> bytes(uint32_t address, uint32_t size) {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < size; ++i)
            out.push_back(machine.peek8(address + i));
        return out;
    }
};

// The slot a spawn takes by the rules of the pool, or 16 for none.
uint32_t model_slot(const std::array<std::array<uint8_t, 12>, 16>& pool) {
    for (uint32_t s = 0; s < 16; ++s)
        if (pool[s][0] == 0) return s;
    uint32_t best = 16, best_age = 0;
    for (uint32_t s = 0; s < 16; ++s)
        if (pool[s][2] <= 66 && pool[s][4] > best_age) best = s, best_age = pool[s][4];
    return best;
}

TEST_F(ParticleTest, SpawnTakesTheFirstFreeSlotElseTheOldestReplaceable) {
    struct Case {
        const char* what;
        std::function<void(std::array<std::array<uint8_t, 12>, 16>&)> shape;
    };
    const Case cases[] = {
        {"empty pool",
         [](auto& p) {
             for (auto& s : p)
                 s[0] = 0;
         }},
        {"slot 5 free", [](auto& p) { p[5][0] = 0; }},
        {"status 0x02 is not free",
         [](auto& p) {
             p[3][0] = 0x02;
             p[9][0] = 0;
         }},
        {"all persistent",
         [](auto& p) {
             for (auto& s : p)
                 s[2] = 67 + (s[2] & 0x3F);
         }},
        {"replaceable ones all age 0",
         [](auto& p) {
             for (auto& s : p) {
                 s[2] = s[2] & 1 ? 66 : 200;
                 s[4] = 0;
             }
         }},
        {"ties go to the lower slot",
         [](auto& p) {
             for (auto& s : p) {
                 s[2] = 10;
                 s[4] = 3;
             }
             p[4][4] = 0x90;
             p[11][4] = 0x90;
         }},
        {"oldest replaceable",
         [](auto& p) {
             for (auto& s : p)
                 s[2] = 2;
             p[14][4] = 0xFF;
             p[1][2] = 67;
             p[1][4] = 0xFF;
             p[7][4] = 0xF0;
         }},
    };
    for (const Case& c : cases) {
        fill(kParticleEffects, 5);
        std::array<std::array<uint8_t, 12>, 16> pool{};
        for (uint32_t s = 0; s < 16; ++s)
            for (uint32_t i = 0; i < 12; ++i)
                pool[s][i] = machine.peek8(slot_at(kParticleEffects, s) + i);
        for (auto& s : pool)
            s[0] |= 0x01;
        c.shape(pool);
        for (uint32_t s = 0; s < 16; ++s)
            for (uint32_t i = 0; i < 12; ++i)
                machine.poke8(slot_at(kParticleEffects, s) + i, pool[s][i]);
        const uint32_t chosen = model_slot(pool);
        if (chosen < 16) {
            auto& s = pool[chosen];
            const uint8_t keep = s[5];
            s = {1, 0, 0xC3, 0, 0, keep, 0, 0, 0x34, 0x12, 0x78, 0x56};
        }
        set_args({0x71234, 0x95678, 0x1C3});
        call_routine(kParticleSpawn);
        for (uint32_t s = 0; s < 16; ++s) {
            const auto got = bytes(slot_at(kParticleEffects, s), 12);
            EXPECT_EQ(got, std::vector<uint8_t>(pool[s].begin(), pool[s].end())) << c.what << " slot " << s;
        }
    }
}

class ResetTest : public ParticleTest {
  protected:
    void SetUp() override {
        ParticleTest::SetUp();
        fresh_flag = relocate(0x08072DA4, 0x03004200, 1, "fresh flag");
        keep_flag = relocate(0x08072DA8, 0x03004201, 1, "keep flag");
        thin_pool = relocate(0x08072DAC, kParticleEffects, kParticleSlots * kParticleSize, "pool, thinning");
        fresh_pool = relocate(0x08072E4C, kParticleEffects, kParticleSlots * kParticleSize, "pool, fresh");
        energy = relocate(0x08072E2C, kEnergyDigits, 4, "energy digits");
        max_energy = relocate(0x08072E30, kMaxEnergyDigits, 4, "max energy digits");
        missiles = relocate(0x08072E34, kMissileDigits, 4, "missile digits");
        bombs = relocate(0x08072E38, kPowerBombDigits, 4, "power-bomb digits");
        missile_status = relocate(0x08072E3C, kMissileHighlightStatus, 1, "missile status");
        bomb_status = relocate(0x08072E40, kPowerBombHighlightStatus, 1, "bomb status");
        three = relocate(0x08072E44, 0x03004202, 1, "state three");
        zero = relocate(0x08072E48, 0x03004203, 1, "state zero");
        check = &stub(kScEventCheckOnEscape, true, [this] { g_cpu.R[0] = escape; });
        for (uint32_t a : {energy, max_energy, missiles, bombs})
            seed_pattern(a, 4);
        for (uint32_t a : {missile_status, bomb_status, three, zero})
            seed_pattern(a, 1);
    }
    uint32_t fresh_flag = 0, keep_flag = 0, thin_pool = 0, fresh_pool = 0, energy = 0, max_energy = 0,
             missiles = 0, bombs = 0, missile_status = 0, bomb_status = 0, three = 0, zero = 0, escape = 0;
    StubRecord* check = nullptr;
};

TEST_F(ResetTest, FreshLoadClearsThePoolAndResetsTheHud) {
    fill(fresh_pool, 1);
    machine.poke8(fresh_flag, 0);
    machine.poke8(keep_flag, 0xFF);
    auto expected = bytes(fresh_pool, 192);
    for (uint32_t s = 0; s < 16; ++s)
        expected[s * 12] = 0;
    call_routine(kParticleResetForRoomLoad);
    EXPECT_EQ(bytes(fresh_pool, 192), expected);
    EXPECT_EQ(bytes(energy, 4), std::vector<uint8_t>(4, 9));
    EXPECT_EQ(bytes(max_energy, 4), std::vector<uint8_t>(4, 9));
    EXPECT_EQ(bytes(missiles, 4), (std::vector<uint8_t>{9, 9, 9, kSeedPattern}));
    EXPECT_EQ(bytes(bombs, 4), (std::vector<uint8_t>{9, 9, 9, kSeedPattern}));
    EXPECT_EQ(machine.peek8(missile_status), 0u);
    EXPECT_EQ(machine.peek8(bomb_status), 0u);
    EXPECT_EQ(machine.peek8(three), 3u);
    EXPECT_EQ(machine.peek8(zero), 0u);
    EXPECT_TRUE(check->calls.empty());
}

TEST_F(ResetTest, ThinningKeepsPersistentEffectsAndTheTimerOnlyDuringAnEscape) {
    const uint32_t effects[16] = {0, 66, 67, 68, 69, 70, 71, 255, 2, 70, 0x42, 0x43, 12, 70, 100, 1};
    for (uint32_t e : {0u, 2u}) {
        escape = e;
        check->calls.clear();
        fill(thin_pool, 3);
        machine.poke8(fresh_flag, 0x80);
        machine.poke8(keep_flag, 0);
        for (uint32_t s = 0; s < 16; ++s)
            machine.poke8(slot_at(thin_pool, s) + kPtEffect, effects[s]);
        machine.poke8(slot_at(thin_pool, 15), 0); // a free slot goes through the same steps
        auto expected = bytes(thin_pool, 192);
        for (uint32_t s = 0; s < 16; ++s)
            if (effects[s] <= 66 || (effects[s] == 70 && e == 0)) expected[s * 12] = 0;
        call_routine(kParticleResetForRoomLoad);
        EXPECT_EQ(bytes(thin_pool, 192), expected) << e;
        EXPECT_EQ(check->calls.size(), 3u);
        EXPECT_EQ(bytes(energy, 4), std::vector<uint8_t>(4, kSeedPattern)) << "the HUD keeps its caches";
    }
    // Both flags set: nothing changes.
    fill(thin_pool, 4);
    machine.poke8(fresh_flag, 1);
    machine.poke8(keep_flag, 1);
    const auto before = bytes(thin_pool, 192);
    call_routine(kParticleResetForRoomLoad);
    EXPECT_EQ(bytes(thin_pool, 192), before);
}

TEST_F(ParticleTest, LoadGraphicsMakesOneTransfer) {
    cart.word(0x08072D64, kDma[1]);
    cart.word(0x08072D68, 0x02003000);
    cart.word(0x08072D6C, 0x06012000);
    cart.word(0x08072D70, dma_control(3));
    call_routine(kParticleLoadGraphics);
    EXPECT_EQ(machine.dma_log,
              std::vector<Transfer>{transfer(kDma[1], 0x02003000, 0x06012000, dma_control(3))});
}

class ScreenTest : public ParticleTest {
  protected:
    void SetUp() override {
        ParticleTest::SetUp();
        current = relocate(0x08072E6C, kCurrentParticle, 12, "current particle");
        draw_current = relocate(0x08072F34, kCurrentParticle, 12, "current particle, drawing");
        camera_y = relocate(0x08072EE4, 0x03001220, 2, "camera y");
        camera_x = relocate(0x08072EE8, 0x03001222, 2, "camera x");
        draw_camera_y = relocate(0x08072F74, 0x03001220, 2, "camera y, drawing");
        draw_camera_x = relocate(0x08072F78, 0x03001222, 2, "camera x, drawing");
        cart.word(0x08072EEC, 0xFFC0ABCD); // margin -64 in the high half
    }
    uint32_t current = 0, draw_current = 0, camera_y = 0, camera_x = 0, draw_camera_y = 0, draw_camera_x = 0;
};

TEST_F(ScreenTest, OnScreenTestFollowsTheWindowModel) {
    struct Case {
        uint32_t status, y, x, cy, cx;
    };
    const uint32_t margin = 0xFFC0;
    const Case cases[] = {{0x01, 0x1000, 0x2000, 0x0F00, 0x1F00}, {0x01, 0x0EC1, 0x2000, 0x0F00, 0x1F00},
                          {0x01, 0x0EC0, 0x2000, 0x0F00, 0x1F00}, {0x11, 0x0EC0, 0x2000, 0x0F00, 0x1F00},
                          {0x03, 0x1000, 0x1EC0, 0x0F00, 0x1F00}, {0x13, 0x1000, 0x2340, 0x0F00, 0x1F00},
                          {0x01, 0x11FF, 0x233F, 0x0F00, 0x1F00}, {0x01, 0x1200, 0x2000, 0x0F00, 0x1F00},
                          {0x41, 0x9999, 0x9999, 0x0F00, 0x1F00}, {0x01, 0xFE10, 0xFE10, 0xFE00, 0xFE00},
                          {0x93, 0x0000, 0x0000, 0x8000, 0x8000}};
    for (const Case& c : cases) {
        machine.poke8(current + kPtStatus, c.status);
        machine.poke16(current + kPtY, c.y);
        machine.poke16(current + kPtX, c.x);
        machine.poke16(camera_y, c.cy);
        machine.poke16(camera_x, c.cx);
        call_routine(kParticleCheckOnScreen);
        uint32_t expected = c.status | 0x02;
        if (!(c.status & 0x40)) {
            const uint32_t y = (c.y + 512) & 0xFFFF, x = (c.x + 512) & 0xFFFF;
            const uint32_t top = (c.cy + 512 + margin) & 0xFFFF, bottom = (c.cy + 512 + 768) & 0xFFFF;
            const uint32_t left = (c.cx + 512 + margin) & 0xFFFF, right = (c.cx + 512 + 1088) & 0xFFFF;
            if (!(top < y && y < bottom && left < x && x < right))
                expected = (c.status & 0x10) ? c.status & ~2u : 0;
        }
        EXPECT_EQ(machine.peek8(current + kPtStatus), expected)
            << std::hex << c.status << " " << c.y << " " << c.x;
    }
}

TEST_F(ScreenTest, DrawWritesTheFrameAtTheScreenPosition) {
    const uint32_t next_read = relocate(0x08072F28, 0x030011EE, 1, "next slot");
    const uint32_t next_written = relocate(0x08072FFC, 0x030011EE, 1, "next slot, written");
    const uint32_t frame_pointer = relocate(0x08072F2C, 0x03000954, 4, "frame pointer");
    const uint32_t copies = relocate(0x08072F30, 0x03000DE8, 1024, "oam copies");
    const uint32_t fields = relocate(0x08072FF0, 0x03000DE8, 1024, "oam fields");
    const uint32_t on_top = relocate(0x08072F7C, 0x0300001A, 1, "on top");
    cart.word(0x08072FF4, 0x000001FF);
    cart.word(0x08072FF8, 0xFFFFFE00);
    constexpr uint32_t kFrame = 0x02004000;
    const uint16_t parts[3][3] = {
        {0x40F8, 0x81FC, 0x0C21}, {0x0010, 0x4008, 0x3022}, {0x80FF, 0xC1FF, 0xF3FF}};
    struct Case {
        uint32_t status, y, x, next, count, top;
    };
    const Case cases[] = {{0x23, 0x0800, 0x0400, 6, 3, 1},
                          {0x63, 20, 30, 10, 2, 0},
                          {0x03, 0x0004, 0x0008, 124, 3, 0},
                          {0x23, 0x0100, 0x0200, 125, 3, 0},
                          {0x03, 0x100, 0x100, 40, 0, 0}};
    for (const Case& c : cases) {
        machine.poke16(kFrame, c.count);
        for (uint32_t k = 0; k < 3; ++k)
            for (uint32_t a = 0; a < 3; ++a)
                machine.poke16(kFrame + 2 + 6 * k + 2 * a, parts[k][a]);
        machine.poke32(frame_pointer, kFrame);
        machine.poke8(draw_current + kPtStatus, c.status);
        machine.poke16(draw_current + kPtY, c.y);
        machine.poke16(draw_current + kPtX, c.x);
        machine.poke16(draw_camera_y, 0x0103);
        machine.poke16(draw_camera_x, 0x0207);
        machine.poke8(on_top, c.top);
        machine.poke8(next_read, c.next);
        machine.poke8(next_written, 0xEE);
        for (uint32_t i = 0; i < 1024; i += 2) {
            machine.poke16(copies + i, 0xA5A5);
            machine.poke16(fields + i, 0xA5A5);
        }
        call_routine(kParticleDraw);
        const bool fits = c.next + c.count <= 127;
        EXPECT_EQ(machine.peek8(next_written), fits ? c.next + c.count : 0xEEu) << c.next;
        const uint32_t sy = (c.status & 0x40) ? c.y : ((c.y >> 2) - (0x0103 >> 2)) & 0xFFFF;
        const uint32_t sx = (c.status & 0x40) ? c.x : ((c.x >> 2) - (0x0207 >> 2)) & 0xFFFF;
        const uint32_t p = (c.status & 0x20) ? (c.top ? 1 : 2) : 0;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t e = (c.next + k) * 8;
            if (!fits || k >= c.count) {
                EXPECT_EQ(machine.peek16(copies + e), 0xA5A5u);
                EXPECT_EQ(machine.peek16(fields + e), 0xA5A5u);
                continue;
            }
            EXPECT_EQ(machine.peek16(copies + e), parts[k][0]);
            EXPECT_EQ(machine.peek16(copies + e + 2), parts[k][1]);
            EXPECT_EQ(machine.peek16(copies + e + 4), parts[k][2]);
            EXPECT_EQ(machine.peek8(fields + e), (parts[k][0] + sy) & 0xFF) << k;
            EXPECT_EQ(machine.peek16(fields + e + 2), (parts[k][1] & 0xFE00) | ((parts[k][1] + sx) & 0x1FF))
                << k;
            EXPECT_EQ(machine.peek16(fields + e + 4), (parts[k][2] & ~0x0C00u) | p << 10) << k;
            EXPECT_EQ(machine.peek16(fields + e + 6), 0xA5A5u) << "the fourth halfword";
        }
    }
}

class PassTest : public ParticleTest {
  protected:
    void SetUp() override {
        ParticleTest::SetUp();
        mode = relocate(0x080730D4, kSubGameMode1, 2, "sub mode");
        pool = relocate(0x080730D8, kParticleEffects, 192, "pool");
        current = relocate(0x080730DC, kCurrentParticle, 12, "current");
        cart.word(0x080730E0, kTable);
        for (uint32_t e = 0; e < 8; ++e)
            cart.word(kTable + 4 * e, 0x08500001 + 0x100 * e);
        // The call-through stub stands for every effect routine: it records the effect and the
        // particle it got, and applies the effect's action to the working copy.
        effects = &stub(kScCallViaR0, true, [this] {
            const uint32_t routine = g_cpu.R[0];
            const uint32_t effect = (routine - 0x08500001) / 0x100;
            const uint32_t status = machine.peek8(current + kPtStatus);
            ran.push_back({effect, machine.peek8(current + kPtAge)});
            if (effect == 1) machine.poke8(current + kPtStatus, 0);               // ends itself
            if (effect == 2) machine.poke8(current + kPtStatus, status & ~0x04u); // leaves the first sweep
            if (effect == 3) machine.poke8(current + kPtStage, machine.peek8(current + kPtStage) + 1);
            if (effect == 4) machine.poke8(current + kPtStatus, status | 0x08); // hidden
            if (effect == 5) {
                // Starts a particle in free slot 12, as a spawn would.
                machine.poke8(slot_at(pool, 12) + kPtStatus, 0x01);
                machine.poke8(slot_at(pool, 12) + kPtEffect, 0);
                machine.poke8(slot_at(pool, 12) + kPtAge, 12);
            }
            if (effect == 6)
                machine.poke8(slot_at(pool, 3) + kPtEffect, 0x77); // a spawn over the slot in hand
        });
        sweep_keeps(ran);
        on_screen = &stub(kParticleCheckOnScreen, true, [this] {
            machine.poke8(current + kPtStatus, machine.peek8(current + kPtStatus) | 0x02);
        });
        draw = &stub(kParticleDraw, true, [this] { drawn.push_back(machine.peek8(current + kPtAge)); });
        sweep_keeps(drawn);
        escape = &stub(kEscapeUpdate);
    }
    static constexpr uint32_t kTable = 0x08510000;
    uint32_t mode = 0, pool = 0, current = 0;
    std::vector<std::pair<uint32_t, uint32_t>> ran; // (effect, age) in run order
    std::vector<uint32_t> drawn;                    // ages in drawing order
    StubRecord *effects = nullptr, *on_screen = nullptr, *draw = nullptr, *escape = nullptr;
};

TEST_F(PassTest, TwoSweepsRunEveryLiveParticleAndDrawTheVisibleOnes) {
    fill(pool, 9);
    // status, effect per slot; the age byte names the slot.
    const std::pair<uint32_t, uint32_t> slots[16] = {
        {0x01, 0}, {0x05, 0}, {0x00, 0}, {0x02, 0}, {0x05, 2}, {0x01, 1}, {0x0D, 0}, {0x01, 4},
        {0x05, 3}, {0x81, 0}, {0x04, 0}, {0x01, 3}, {0x00, 0}, {0x45, 1}, {0x01, 0}, {0x01, 2}};
    for (uint32_t s = 0; s < 16; ++s) {
        machine.poke8(slot_at(pool, s) + kPtStatus, slots[s].first);
        machine.poke8(slot_at(pool, s) + kPtEffect, slots[s].second);
        machine.poke8(slot_at(pool, s) + kPtAge, s);
        machine.poke8(slot_at(pool, s) + kPtStage, 0x10 * s);
    }
    machine.poke16(mode, 2);
    call_routine(kParticleProcessAll);
    // First sweep: 1, 4 (clears 0x04, so runs again), 6, 8, 13; second: 0, 4, 5, 7, 9, 11, 14, 15.
    const std::vector<std::pair<uint32_t, uint32_t>> expected_runs = {
        {0, 1}, {2, 4}, {0, 6}, {3, 8},  {1, 13}, {0, 0}, {2, 4},
        {1, 5}, {4, 7}, {0, 9}, {3, 11}, {0, 14}, {2, 15}};
    EXPECT_EQ(ran, expected_runs);
    // Drawn: on screen and not hidden (6 is hidden by its status, 7 by its routine; 5 and 13 ended).
    EXPECT_EQ(drawn, (std::vector<uint32_t>{1, 4, 8, 0, 4, 9, 11, 14, 15}));
    EXPECT_EQ(escape->calls.size(), 1u);
    EXPECT_EQ(machine.peek8(slot_at(pool, 5) + kPtStatus), 0u);
    EXPECT_EQ(machine.peek8(slot_at(pool, 8) + kPtStage), 0x81u);
    EXPECT_EQ(machine.peek8(slot_at(pool, 0) + kPtStatus), 0x03u);
    EXPECT_EQ(machine.peek8(slot_at(pool, 2) + kPtStatus), 0x00u);
    EXPECT_EQ(machine.peek8(slot_at(pool, 3) + kPtStatus), 0x02u);
    EXPECT_EQ(bytes(current, 12), bytes(slot_at(pool, 15), 12)) << "the last particle stays in the copy";
}

TEST_F(PassTest, AParticleStartedInTheFirstSweepRunsInTheSecondAndOneOverTheSlotInHandIsLost) {
    fill(pool, 7);
    for (uint32_t s = 0; s < 16; ++s)
        machine.poke8(slot_at(pool, s) + kPtStatus, 0);
    machine.poke8(slot_at(pool, 2) + kPtStatus, 0x05);
    machine.poke8(slot_at(pool, 2) + kPtEffect, 5);
    machine.poke8(slot_at(pool, 2) + kPtAge, 2);
    machine.poke8(slot_at(pool, 3) + kPtStatus, 0x01);
    machine.poke8(slot_at(pool, 3) + kPtEffect, 6);
    machine.poke8(slot_at(pool, 3) + kPtAge, 3);
    machine.poke16(mode, 2);
    call_routine(kParticleProcessAll);
    EXPECT_EQ(ran, (std::vector<std::pair<uint32_t, uint32_t>>{{5, 2}, {6, 3}, {0, 12}}));
    EXPECT_EQ(machine.peek8(slot_at(pool, 3) + kPtEffect), 6u)
        << "the copy back writes the processed particle over it";
}

TEST_F(PassTest, NothingRunsOutsidePlay) {
    fill(pool, 2);
    for (uint32_t value : {0u, 3u, 0xFF02u, 0x0102u}) {
        machine.poke16(mode, value);
        call_routine(kParticleProcessAll);
    }
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(escape->calls.empty());
}

} // namespace
} // namespace tovaquarn::test::hudtest
