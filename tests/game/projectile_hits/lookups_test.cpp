// The weakness and debris lookups and the two marks: table cases of the stats tables (primary and
// secondary, each routine's own relocated words), the flash rule of the solid flash and the
// power-bomb mark of a parasite.
#include "hits_fixture.h"

namespace tovaquarn::test::hits {
namespace {

class LookupsTest : public HitsTest {
  protected:
    void SetUp() override {
        HitsTest::SetUp();
        lookup_words();
    }
};

TEST_F(LookupsTest, WeaknessAndDebrisReadTheEntryOfTheSpritesTable) {
    // Each routine reaches the sprite array through its own word: two copies, seeded apart.
    const uint32_t weak_sprites = relocate(0x08083070, kSpriteData, 24 * 56, "weakness sprites");
    const uint32_t debris_sprites = relocate(0x08083018, kSpriteData, 24 * 56, "debris sprites");
    // The debris test reads tables of its own words, apart from the weakness lookup's.
    constexpr uint32_t kDebrisPrimary = 0x08720000, kDebrisSecondary = 0x08730000;
    cart.word(0x08083040, kDebrisPrimary, "debris_check.primary");
    cart.word(0x0808301C, kDebrisSecondary, "debris_check.secondary");
    struct Case {
        uint32_t arg, properties, weakness, flags, debris;
    };
    const Case cases[] = {
        {0x105, 0x00, 0x8421, 0x0013, 0x10}, // slot 0x105 is slot 5; flags 0x13 give 16
        {0x05, 0x80, 0x4C02, 0x000F, 0x00},  // secondary: flags 0x0F give 0
        {0x17, 0x7F, 0xFF00, 0x8010, 0x10},  // every property bit but 0x80: primary
        {0xFF00, 0xC8, 0x0001, 0xFFEF, 0x00}, // slot 0, secondary
    };
    uint32_t index = 0;
    for (const Case& c : cases) {
        const uint32_t slot = c.arg & 0xFF;
        const bool secondary = (c.properties & 0x80) != 0;
        // The weakness copy names id w, the debris copy id d; the other id's and the other table's
        // entries hold other values, so a swapped word or table changes the result.
        const uint32_t w = 0x40 + index, d = 0x60 + index;
        ++index;
        stats(w, c.flags ^ 0x10, c.weakness, secondary);
        stats(d, c.flags ^ 0x10, c.weakness ^ 0x5A5A, secondary);
        stats(w, c.flags ^ 0x10, c.weakness ^ 0xFFFF, !secondary);
        stats(d, c.flags ^ 0x10, c.weakness ^ 0xFFFF, !secondary);
        // The debris test's own tables hold the flags it must find.
        const uint32_t entry = secondary ? kDebrisSecondary + 8 * d : kDebrisPrimary + 14 * d;
        const uint32_t other = secondary ? kDebrisPrimary + 14 * d : kDebrisSecondary + 8 * d;
        cart.half(entry + 4, static_cast<uint16_t>(c.flags));
        cart.half(entry + 6, static_cast<uint16_t>(c.weakness ^ 0x3C3C));
        cart.half(other + 4, static_cast<uint16_t>(c.flags ^ 0x10));
        cart.half(w * 14 + kDebrisPrimary + 4, static_cast<uint16_t>(c.flags ^ 0x10));
        cart.half(w * 8 + kDebrisSecondary + 4, static_cast<uint16_t>(c.flags ^ 0x10));
        machine.poke8(weak_sprites + slot * 56 + kSpriteId, w);
        machine.poke8(weak_sprites + slot * 56 + kProperties, c.properties);
        machine.poke8(debris_sprites + slot * 56 + kSpriteId, d);
        machine.poke8(debris_sprites + slot * 56 + kProperties, c.properties);
        set_args({c.arg, 0x11111111, 0x22222222});
        EXPECT_EQ(call_routine(kGetSpriteWeakness).r(0), c.weakness) << c.arg;
        set_args({c.arg});
        EXPECT_EQ(call_routine(kCheckSpriteCreateDebris).r(0), c.debris) << c.arg;
    }
}

TEST_F(LookupsTest, SolidFlashRaisesOnlyTheLowBitsToTwo) {
    const std::pair<uint32_t, uint32_t> cases[] = {{0x00, 0x02}, {0x01, 0x02}, {0x81, 0x82}, {0x80, 0x82},
                                                   {0x02, 0x02}, {0x11, 0x11}, {0x85, 0x85}, {0xFF, 0xFF}};
    for (const auto& [before, after] : cases) {
        sprite(7, {.stun = before});
        const SpriteModel untouched = model_of(7);
        set_args({0x307});
        const CallResult r = call_routine(kSetIsftForSolid);
        SpriteModel expected = untouched;
        expected.stun = after;
        expect_sprite(7, expected, "solid flash");
        EXPECT_EQ(r.r(0), 0x307u) << "r0 comes back as passed";
    }
}

TEST_F(LookupsTest, PowerBombMarkNeedsAZeroContactIgnoreCountdown) {
    const std::tuple<uint32_t, uint32_t, uint32_t> cases[] = {
        {0, 0x05, 0x85}, {0, 0x80, 0x80}, {0, 0x7F, 0xFF}, {1, 0x05, 0x05}, {0x80, 0x00, 0x00}};
    for (const auto& [ignore, before, after] : cases) {
        sprite(23, {.stun = before});
        machine.poke8(record(23) + kIgnoreContact, ignore);
        set_args({0xA17});
        call_routine(kSetIsftForPowerBomb);
        EXPECT_EQ(machine.peek8(record(23) + kStunTimer), after) << ignore << " " << before;
        EXPECT_EQ(machine.peek8(record(23) + kIgnoreContact), ignore);
    }
}

} // namespace
} // namespace tovaquarn::test::hits
