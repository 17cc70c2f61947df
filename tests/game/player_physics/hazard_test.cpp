// Hazard damage against a naive frame-by-frame model of the counters, the energy and the sounds.
#include "game/player_physics/physics_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kEffects = 0x030012F0;

struct Model {
    uint8_t timer = 0, sound = 0, exposure = 0;
    uint16_t energy = 0;
    std::vector<uint32_t> sounds; // 1000 + id for the spare player
    uint32_t frame(uint8_t pose, uint8_t suit, uint32_t kind) {
        if (pose == 62) return 0;
        ++timer;
        bool applies = false, due = false, exposed = false;
        auto after = [&](uint32_t n) {
            applies = true;
            due = timer > n;
        };
        if (suit & 0xA0) {
            if (kind == 3) after(3);
        } else if (suit & 0x10) {
            if (kind == 3) after(1);
            if (kind == 2) after(4);
        } else if (kind == 3) {
            applies = due = true;
        } else if (kind == 5) {
            after(3);
            if (due) sounds.push_back(143);
            if (exposure++ > 87) {
                exposure = 0;
                exposed = true;
            }
        } else if (kind == 2) {
            after(2);
        } else if (kind == 4 || kind == 6) {
            after(9);
            if (due) sounds.push_back(143);
        }
        if (!applies) {
            timer = sound = exposure = 0;
        } else {
            const uint8_t v = sound++;
            if ((v == 1 || v == 26) && (kind == 2 || kind == 3)) sounds.push_back(139);
            if (v == 50) {
                sounds.push_back(1136);
                sound = 0;
            }
            if (due) {
                timer = 0;
                --energy;
            }
        }
        return energy == 0 ? 1 : exposed;
    }
};

class HazardTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The counters' record: one relocated copy that all four words name.
        record = relocate(kHazardTimerWord, kEffects, 32, "hazard counters");
        for (uint32_t w : {kHazardExposureWord, kHazardClearWord, kHazardSoundTimerWord})
            cart.word(w, record);
        equipment = relocate(kHazardSuitWord, kEquipment, 16, "equipment");
        for (uint32_t w : {kHazardEnergyDamageWord, kHazardEnergyResultWord})
            cart.word(w, equipment);
        seed_pattern(record, 32);
        for (uint32_t b : {5u, 20u, 21u})
            machine.poke8(record + b, 0);
        stub(kPhyClipdataCheckCurrentAffectingAtPosition, true, [this] { g_cpu.R[0] = 0xAB0000u | kind; });
        stub(kPhySoundPlay, true, [this] { heard.push_back(g_cpu.R[0]); });
        stub(kPhySoundPlayOnSparePlayer, true, [this] { heard.push_back(1000 + g_cpu.R[0]); });
        sweep_keeps(heard);
    }
    void set_energy(uint16_t e) {
        machine.poke16(equipment, e);
        model.energy = e;
    }
    // Runs `frames` frames in both and compares after each.
    void run(uint32_t frames, uint8_t pose, uint8_t suit, uint32_t k) {
        kind = k;
        machine.poke8(kRavikData + kRavikPose, pose);
        machine.poke8(equipment + 12, suit);
        for (uint32_t f = 0; f < frames; ++f) {
            const uint32_t expected = model.frame(pose, suit, k);
            const CallResult r = call_routine(kRavikHazardDamage);
            ASSERT_TRUE(r.returned);
            ASSERT_EQ(r.r(0), expected) << "frame " << f;
            ASSERT_EQ(machine.peek16(equipment), model.energy) << "frame " << f;
            ASSERT_EQ(machine.peek8(record + 20), model.timer) << "frame " << f;
            ASSERT_EQ(machine.peek8(record + 21), model.sound) << "frame " << f;
            ASSERT_EQ(machine.peek8(record + 5), model.exposure) << "frame " << f;
            ASSERT_EQ(heard, model.sounds) << "frame " << f;
        }
    }
    uint32_t record = 0, equipment = 0, kind = 0;
    std::vector<uint32_t> heard;
    Model model;
};

TEST_F(HazardTest, EverySuitAndKindOverLongStays) {
    unwind_sweep = false; // long runs; the short cases below sweep every call
    for (uint8_t suit : {0x00, 0x10, 0x20, 0x80, 0x90, 0x4F}) {
        for (uint32_t k = 0; k <= 7; ++k) {
            SCOPED_TRACE(testing::Message() << "suit " << int(suit) << " kind " << k);
            set_energy(0x8000);
            run(200, 0, suit, k);
            run(1, 0, suit, 0); // one frame out clears the counters
        }
    }
}

TEST_F(HazardTest, ShortCasesWithEveryCallUnwound) {
    struct Case {
        uint8_t pose, suit;
        uint32_t kind;
        uint16_t energy;
        uint32_t frames;
    };
    const Case cases[] = {
        {62, 0, 3, 0, 1},  {0, 0, 0, 0, 2},    {0, 0, 3, 1, 1},      {0, 0x20, 3, 500, 5},
        {0, 0, 2, 500, 3}, {0, 0, 4, 500, 11}, {0, 0x80, 2, 500, 3}, {0, 0, 5, 500, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pose) << " " << int(c.suit) << " " << c.kind);
        set_energy(c.energy);
        run(c.frames, c.pose, c.suit, c.kind);
    }
}

TEST_F(HazardTest, CycleEndAndExposureLimitUnwound) {
    // The sound cycle's last position and the exposure limit, reached from seeded counters.
    set_energy(500);
    model.sound = 50;
    machine.poke8(record + 21, 50);
    model.exposure = 88;
    machine.poke8(record + 5, 88);
    run(2, 0, 0, 5);
}

TEST_F(HazardTest, KindFiveExposureAndTheCycleAcrossKinds) {
    unwind_sweep = false;
    set_energy(0x8000);
    run(88, 0, 0, 5);
    // The 89th frame hurts by exposure, without damage on it.
    const uint16_t before = machine.peek16(equipment);
    kind = 5;
    const CallResult r = call_routine(kRavikHazardDamage);
    EXPECT_EQ(r.r(0), 1u);
    EXPECT_EQ(machine.peek16(equipment), before);
    EXPECT_EQ(machine.peek8(record + 5), 0);
    // Kind 2 into kind 3 keeps the sound cycle.
    Model fresh;
    model = fresh;
    for (uint32_t b : {5u, 20u, 21u})
        machine.poke8(record + b, 0);
    heard.clear();
    set_energy(0x8000);
    run(30, 0, 0, 2);
    run(30, 0, 0, 3);
    EXPECT_EQ(machine.peek8(record + 21), 9);
}

} // namespace
} // namespace tovaquarn::test
