// The power-bomb hit of an ordinary sprite (by properties, weakness and health, with the mark) and
// the pull of a marked parasite toward the blast centre.
#include "hits_fixture.h"

namespace tovaquarn::test::hits {
namespace {

class PowerBombTest : public HitsTest {
  protected:
    void SetUp() override {
        HitsTest::SetUp();
        weakness_stub = &stub(kGetSpriteWeakness, true, [this] { g_cpu.R[0] = weakness; });
        cart.word(0x08083350, 0x00000013, "pull.down_step");
    }
    uint32_t weakness = 0;
    StubRecord* weakness_stub = nullptr;
};

TEST_F(PowerBombTest, HitFollowsPropertiesWeaknessAndHealth) {
    struct Case {
        uint32_t properties, weakness, health, stun, room_entry;
        bool reads_weakness;
    };
    const Case cases[] = {
        {0x48, 0x10, 0x8040, 0x00, 0x90, false}, // immune before solid: nothing at all
        {0x40, 0x10, 0x8040, 0x81, 0x90, false},
        {0x08, 0x10, 0x8040, 0x00, 0x90, false}, // solid: flash 2, no mark
        {0x88, 0x10, 0x8040, 0x81, 0x90, false},
        {0x08, 0x10, 0x8040, 0x05, 0x90, false},
        {0x00, 0x10, 120, 0x00, 0x90, true},     // 70 left, flash 17, marked
        {0x80, 0xFF10, 51, 0x00, 0x90, true},    // 1 left
        {0x00, 0x10, 50, 0x00, 31, true},        // killed: countdown 40
        {0x00, 0x10, 0, 0x00, 32, true},         // killed: pose 0x57
        {0x00, 0x10, 0x8040, 20, 79, true},      // flash 20 stays, gains the mark
        {0x00, 0xFFEF, 0x8040, 5, 80, true},     // not weak: 5 becomes 0x85
        {0x00, 0x00, 0x8040, 0x00, 80, true},    // not weak: 0x82
        {0x00, 0x00, 0x8040, 0x82, 80, true},
    };
    for (const Case& c : cases) {
        weakness = c.weakness;
        weakness_stub->calls.clear();
        sprite(12, {.health = c.health, .stun = c.stun, .room_entry = c.room_entry, .standing_on = 0x40,
                    .properties = c.properties});
        machine.poke8(kRavikData + kRavikStandingState, 1);
        SpriteModel m = model_of(12);
        uint32_t state = 1;
        if (c.properties & 0x40) {
        } else if (c.properties & 0x08) {
            model_flash(m, 2);
        } else {
            uint32_t time = 2;
            if (c.weakness & 0x10) {
                if (m.health > 50)
                    m.health -= 50;
                else
                    model_kill(m, c.room_entry, state);
                time = 17;
            }
            m.stun = (m.stun & 0x7F) < time ? time | 0x80 : m.stun | 0x80;
        }
        set_args({0x40C});
        call_routine(kPowerBombHitSprite);
        const std::string what = std::to_string(c.properties) + " " + std::to_string(c.health);
        expect_sprite(12, m, what.c_str());
        EXPECT_EQ(machine.peek8(kRavikData + kRavikStandingState), state) << what;
        EXPECT_EQ(weakness_stub->calls.size(), c.reads_weakness ? 1u : 0u) << what;
    }
}

TEST_F(PowerBombTest, MarkedParasiteIsPulledTowardTheCentreWhileTheBlastContracts) {
    struct Case {
        uint32_t state, ignore, stun, y, x, centre_y, centre_x, new_y, new_x;
    };
    const Case cases[] = {
        {4, 0, 0x80, 0x8100, 0x8200, 0x8000, 0x8000, 0x8100 - 20, 0x8200 - 24},
        {4, 0, 0xFF, 0x7000, 0x7000, 0x8000, 0x8000, 0x7000 + 0x13, 0x7000 + 24},
        {4, 0, 0x85, 0x8000, 0x800A, 0x8000, 0x8000, 0x8000, 0x8000 - 14}, // 10 right ends 14 left
        {4, 0, 0x80, 10, 0x9000, 5, 0x9000, 65526, 0x9000},                 // y wraps
        {4, 0, 0x80, 0xFFF0, 0xFFF0, 0xFFFF, 0xFFFF, 0xFFF0 + 0x13, 0xFFF0 + 24},
        {3, 0, 0x80, 0x8100, 0x8200, 0x8000, 0x8000, 0x8100, 0x8200},
        {5, 0, 0x80, 0x8100, 0x8200, 0x8000, 0x8000, 0x8100, 0x8200},
        {0x84, 0, 0x80, 0x8100, 0x8200, 0x8000, 0x8000, 0x8100, 0x8200},
        {4, 1, 0x80, 0x8100, 0x8200, 0x8000, 0x8000, 0x8100, 0x8200},
        {4, 0, 0x7F, 0x8100, 0x8200, 0x8000, 0x8000, 0x8100, 0x8200},
    };
    for (const Case& c : cases) {
        sprite(3, {.stun = c.stun});
        machine.poke8(record(3) + kIgnoreContact, c.ignore);
        machine.poke16(record(3) + kY, c.y);
        machine.poke16(record(3) + kX, c.x);
        machine.poke8(kCurrentPowerBomb + kBombState, c.state);
        machine.poke16(kCurrentPowerBomb + kBombY, c.centre_y);
        machine.poke16(kCurrentPowerBomb + kBombX, c.centre_x);
        set_args({0x303});
        call_routine(kPowerBombPullQParasite);
        EXPECT_EQ(machine.peek16(record(3) + kY), c.new_y & 0xFFFF) << c.state << " " << c.y;
        EXPECT_EQ(machine.peek16(record(3) + kX), c.new_x & 0xFFFF) << c.state << " " << c.x;
        EXPECT_EQ(machine.peek8(record(3) + kStunTimer), c.stun);
    }
}

TEST_F(PowerBombTest, SolidSpriteIsHandedToTheSolidFlash) {
    StubRecord& solid = stub(kSetIsftForSolid);
    sprite(19, {.stun = 0x81, .properties = 0x88});
    const SpriteModel m = model_of(19);
    set_args({0x7713});
    call_routine(kPowerBombHitSprite);
    ASSERT_EQ(solid.calls.size(), 1u);
    EXPECT_EQ(solid.calls[0].r[0] & 0xFF, 19u);
    EXPECT_TRUE(weakness_stub->calls.empty());
    expect_sprite(19, m, "the solid flash is the callee's");
}

TEST_F(PowerBombTest, PullAtTheCentreWritesThePositionBackUnchanged) {
    sprite(8, {.stun = 0x80});
    machine.poke8(record(8) + kIgnoreContact, 0);
    machine.poke16(record(8) + kY, 0x8765);
    machine.poke16(record(8) + kX, 0x9876);
    machine.poke8(kCurrentPowerBomb + kBombState, 4);
    machine.poke16(kCurrentPowerBomb + kBombY, 0x8765);
    machine.poke16(kCurrentPowerBomb + kBombX, 0x9876);
    set_args({0x108});
    const size_t log_begin = machine.log.size();
    call_routine(kPowerBombPullQParasite);
    std::vector<BusAccess> writes;
    for (size_t i = log_begin; i < machine.log.size(); ++i)
        if (machine.log[i].write && machine.log[i].address >= kSpriteData) writes.push_back(machine.log[i]);
    EXPECT_EQ(writes, (std::vector<BusAccess>{{true, 2, record(8) + kY, 0x8765}, {true, 2, record(8) + kX, 0x9876}}));
}

} // namespace
} // namespace tovaquarn::test::hits
