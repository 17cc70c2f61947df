// The player's initialisation when play loads, against a model of the three flags' rules.
#include <map>

#include "game/common/guest_routine.h"
#include "game/player_graphics/graphics_fixture.h"

namespace tovaquarn::test {
namespace {

struct Rec {
    uint32_t word, address, size;
    const char* name;
};
// Records and variables of the routine, at game addresses of this test.
constexpr Rec kFlag1{kIWFlag1, 0x03000C40, 1, "flag 1"}, kFlag2{kIWFlag2, 0x03000C41, 1, "flag 2"},
    kFlag3{kIWFlag3, 0x03000C42, 1, "flag 3"}, kS{kIWRecordS, 0x03000C50, 12, "S"},
    kM{kIWRecordM, 0x03000C60, 32, "M"}, kR{kIWRavikData, kRavik, 44, "ravik"},
    kV1{kIWV1, 0x03000C44, 2, "V1"}, kV2{kIWV2, 0x03000C46, 1, "V2"}, kL{kIWRecordL, 0x03000C80, 36, "L"},
    kV3{kIWV3, 0x03000C47, 1, "V3"}, kK{kIWRecordK, 0x03000CB0, 16, "K"}, kE{kIWRecordE, 0x03000CC0, 16, "E"},
    kG{kIWGraphicsInfo, kInfo, 60, "graphics info"}, kT{kIWRecordT, 0x03000CD0, 12, "T"};
constexpr Rec kRecords[] = {kFlag1, kFlag2, kFlag3, kS, kM, kR, kV1, kV2, kL, kV3, kK, kE, kG, kT};
constexpr uint32_t kBlock = 0x08400000, kDefaultsE = 0x08400100, kDefaultsRavik = 0x08400200;

uint8_t block_byte(uint32_t i) {
    return uint8_t(0x31 + 3 * i);
}
uint8_t defaults_e(uint32_t i) {
    return uint8_t(0x90 + i);
}
uint8_t defaults_ravik(uint32_t i) {
    return uint8_t(0xA0 + i);
}

class InitTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(player_graphics_routines());
        for (const Rec& r : kRecords) {
            relocate_variable(r.address, r.size, r.name);
            cart.word(init_word(r.word), r.address, r.name);
        }
        cart.word(init_word(kIWSharedBlock), kBlock, "shared block");
        cart.word(init_word(kIWDefaultsE), kDefaultsE, "defaults E");
        cart.word(init_word(kIWDefaultsRavik), kDefaultsRavik, "defaults ravik");
        std::vector<uint8_t> block(64), e(16), ravik(44);
        for (uint32_t i = 0; i < 64; ++i)
            block[i] = block_byte(i);
        for (uint32_t i = 0; i < 16; ++i)
            e[i] = defaults_e(i);
        for (uint32_t i = 0; i < 44; ++i)
            ravik[i] = defaults_ravik(i);
        cart.blob(kBlock, block);
        cart.blob(kDefaultsE, e);
        cart.blob(kDefaultsRavik, ravik);
        // The guest memory copy, as a byte copy.
        stub(kGfxMemoryCopy, true, [this] {
            for (uint32_t i = 0; i < g_cpu.R[2]; ++i)
                machine.poke8(g_cpu.R[0] + i, bus_read_u8(g_cpu.R[1] + i));
        });
    }
    std::map<std::string, std::vector<uint8_t>> state() {
        std::map<std::string, std::vector<uint8_t>> out;
        for (const Rec& r : kRecords)
            for (uint32_t i = 0; i < r.size; ++i)
                out[r.name].push_back(machine.peek8(r.address + i));
        return out;
    }
};

TEST_F(InitTest, FlagsAgainstTheModel) {
    struct Case {
        uint8_t f1, f2, f3, beam, missile;
    };
    const Case cases[] = {{0, 0, 0, 70, 0x90},  {0, 0, 0x80, 16, 16}, {0, 0, 1, 15, 15},
                          {0, 0, 1, 100, 0xFF}, {0, 0, 1, 0, 0},      {0, 0x80, 0, 70, 70},
                          {0x80, 0, 0, 70, 70}, {1, 1, 0, 70, 70},    {1, 0, 1, 70, 70},
                          {0, 1, 1, 16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.f1) + "/" + std::to_string(c.f2) + "/" + std::to_string(c.f3) +
                     " beam " + std::to_string(c.beam) + " missile " + std::to_string(c.missile));
        for (const Rec& r : kRecords)
            for (uint32_t i = 0; i < r.size; ++i)
                machine.poke8(r.address + i, uint8_t(0xC0 + i));
        machine.poke8(kFlag1.address, c.f1);
        machine.poke8(kFlag2.address, c.f2);
        machine.poke8(kFlag3.address, c.f3);
        machine.poke8(kR.address + 12, c.beam);
        machine.poke8(kM.address + 19, c.missile);
        auto expected = state();
        auto clear = [&](const Rec& r) {
            for (uint32_t i = 0; i < r.size; ++i)
                expected[r.name][i] = block_byte(i);
        };
        auto clear_m = [&] {
            for (uint32_t i = 0; i < 32; ++i)
                expected["M"][i] = block_byte(i % 16);
        };
        if (!c.f1) {
            if (!c.f2) {
                const bool missile_full = c.missile > 15;
                clear(kS);
                clear_m();
                if (missile_full) expected["M"][19] = 128;
                if (c.beam > 15) expected["ravik"][12] = 64;
            }
            expected["V1"] = {0, 0};
            expected["V2"] = {0};
            clear(kL);
            expected["V3"] = {0};
            clear(kK);
        }
        if (!c.f3 && !c.f2) {
            for (uint32_t i = 0; i < 16; ++i)
                expected["E"][i] = defaults_e(i);
            for (uint32_t i = 0; i < 44; ++i)
                expected["ravik"][i] = defaults_ravik(i);
            clear(kG);
            clear(kT);
            clear_m();
            clear(kL);
        }
        ASSERT_TRUE(call_routine(kRavikInit).returned);
        EXPECT_EQ(state(), expected);
    }
}

} // namespace
} // namespace tovaquarn::test
