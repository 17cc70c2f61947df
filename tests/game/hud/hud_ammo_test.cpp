// The missile and power-bomb counters against a model: the digits compared with the cache, the
// composed tiles (blanked leading zeros, the highlighted set, the trailing glyph) in the buffer and,
// through the transfer, in video memory; the forced redraw from the cache.
#include "hud_fixture.h"

namespace tovaquarn::test::hudtest {
namespace {

constexpr uint32_t kEquipmentGame = 0x03001310, kSheet = 0x08600000;

struct CounterWords {
    uint32_t entry, equipment, cache, forced_cache, status, buffer, sheet, dma, destination, control;
    uint32_t cache_game, status_game, count_offset;
    bool wide;
};
constexpr CounterWords kMissiles{kHudDrawMissiles,
                                 0x08072414,
                                 0x08072418,
                                 0x08072254,
                                 0x0807241C,
                                 0x08072420,
                                 0x08072424,
                                 0x08072428,
                                 0x0807242C,
                                 0x08072430,
                                 kMissileDigits,
                                 kMissileHighlightStatus,
                                 4,
                                 true};
constexpr CounterWords kPowerBombs{kHudDrawPowerBombs,
                                   0x0807260C,
                                   0x08072610,
                                   0x0807244C,
                                   0x08072614,
                                   0x08072618,
                                   0x0807261C,
                                   0x08072620,
                                   0x08072624,
                                   0x08072628,
                                   kPowerBombDigits,
                                   kPowerBombHighlightStatus,
                                   8,
                                   false};

class AmmoTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        std::vector<uint8_t> sheet(1152);
        for (uint32_t i = 0; i < sheet.size(); ++i)
            sheet[i] = static_cast<uint8_t>(0x80 | ((i * 37 + i / 32) & 0x7F));
        cart.blob(kSheet, sheet, "ammo glyphs");
        glyphs = sheet;
    }
    struct Places {
        uint32_t equipment, cache, forced_cache, status, buffer, destination;
    };
    Places place(const CounterWords& c, uint32_t channel) {
        Places p{};
        p.equipment = relocate(c.equipment, kEquipmentGame, 16, "equipment");
        p.cache = relocate(c.cache, c.cache_game, 4, "cache");
        p.forced_cache = relocate(c.forced_cache, c.cache_game, 4, "cache, forced path");
        p.status = relocate(c.status, c.status_game, 1, "status");
        p.buffer = relocate(c.buffer, kAmmoDigitsGfx, 64, "buffer");
        cart.word(c.sheet, kSheet);
        cart.word(c.dma, kDma[channel]);
        p.destination = 0x06014000 + channel * 0x100;
        cart.word(c.destination, p.destination);
        cart.word(c.control, dma_control(16));
        return p;
    }
    // The 64 bytes the model composes for the digits h, t, o.
    std::vector<uint8_t> composed(uint32_t h, uint32_t t, uint32_t o, bool highlighted) {
        if (h == 0) {
            h = 10;
            if (t == 0) t = 10;
        }
        const uint32_t set = highlighted ? 0x300 : 0;
        const uint32_t g[4] = {h * 32 + set, t * 32 + set, o * 32 + set, 0x160 + set};
        std::vector<uint8_t> out(64);
        for (uint32_t tile = 0; tile < 2; ++tile)
            for (uint32_t r = 0; r < 8; ++r)
                for (uint32_t half = 0; half < 2; ++half)
                    for (uint32_t b = 0; b < 2; ++b)
                        out[tile * 32 + r * 4 + half * 2 + b] = glyphs[g[tile * 2 + half] + r * 4 + b];
        return out;
    }
    std::vector<uint8_t> bytes(uint32_t address, uint32_t size) {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < size; ++i)
            out.push_back(machine.peek8(address + i));
        return out;
    }
    std::vector<uint8_t> glyphs;
};

TEST_F(AmmoTest, UpdateComposesOnChangeOnly) {
    struct Case {
        uint32_t count, cache; // cache as hundreds*100 + tens*10 + ones
        uint32_t argument;
        uint32_t status;
    };
    const Case cases[] = {{0, 999, 0, 0},    {7, 999, 0, 1},     {40, 999, 0x100, 0}, {105, 0, 0, 0x80},
                          {1000, 999, 0, 0}, {1250, 123, 0, 0},  {999, 999, 0, 0},    {255, 999, 0xF00, 1},
                          {0, 0, 0, 0},      {0x8123, 999, 0, 0}};
    uint32_t n = 0;
    for (const CounterWords* c : {&kMissiles, &kPowerBombs}) {
        for (const Case& k : cases) {
            const uint32_t count = c->wide ? k.count : k.count & 0xFF;
            const Places p = place(*c, n % 4);
            ++n;
            machine.poke16(p.equipment + c->count_offset, count);
            machine.poke8(p.equipment + 9, 0xF7);
            machine.poke8(p.cache + 2, k.cache / 100);
            machine.poke8(p.cache + 1, (k.cache / 10) % 10);
            machine.poke8(p.cache, k.cache % 10);
            machine.poke8(p.cache + 3, 0xEE);
            machine.poke8(p.status, k.status);
            seed_pattern(p.buffer, 64);
            machine.dma_log.clear();
            set_args({k.argument});
            call_routine(c->entry);
            const uint32_t h = (count / 100) % 10, t = (count / 10) % 10, o = count % 10;
            const bool changed = h != k.cache / 100 || t != (k.cache / 10) % 10 || o != k.cache % 10;
            EXPECT_EQ(machine.peek8(p.cache + 2), h);
            EXPECT_EQ(machine.peek8(p.cache + 1), t);
            EXPECT_EQ(machine.peek8(p.cache), o);
            EXPECT_EQ(machine.peek8(p.cache + 3), 0xEEu) << "the fourth byte is not a counter digit";
            if (!changed) {
                EXPECT_TRUE(machine.dma_log.empty()) << count;
                EXPECT_EQ(bytes(p.buffer, 64), std::vector<uint8_t>(64, kSeedPattern)) << count;
                continue;
            }
            const auto expected = composed(h, t, o, k.status != 0);
            EXPECT_EQ(bytes(p.buffer, 64), expected) << c->entry << " " << count;
            ASSERT_EQ(machine.dma_log.size(), 1u);
            EXPECT_EQ(machine.dma_log[0],
                      transfer(kDma[(n - 1) % 4], p.buffer, p.destination, dma_control(16)));
            EXPECT_EQ(bytes(p.destination, 64), expected);
        }
    }
}

TEST_F(AmmoTest, ForcedRedrawDrawsTheCacheThroughItsOwnWord) {
    for (const CounterWords* c : {&kMissiles, &kPowerBombs}) {
        for (uint32_t argument : {1u, 2u, 255u}) {
            const Places p = place(*c, 1);
            machine.poke16(p.equipment + c->count_offset, 77);
            // The update path's cache copy differs: the forced path must read its own word.
            for (uint32_t i = 0; i < 3; ++i)
                machine.poke8(p.cache + i, 8);
            machine.poke8(p.forced_cache + 2, 0);
            machine.poke8(p.forced_cache + 1, 0);
            machine.poke8(p.forced_cache, 3);
            machine.poke8(p.status, 0x40);
            machine.dma_log.clear();
            set_args({argument});
            call_routine(c->entry);
            EXPECT_EQ(bytes(p.buffer, 64), composed(0, 0, 3, true));
            EXPECT_EQ(machine.dma_log.size(), 1u);
            EXPECT_EQ(machine.peek8(p.forced_cache), 3u) << "the count is not read";
            EXPECT_TRUE(divide->calls.empty() && modulo->calls.empty());
        }
    }
}

} // namespace
} // namespace tovaquarn::test::hudtest
