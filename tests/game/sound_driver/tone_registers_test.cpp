// Register output of the tone generators and the wave-pattern load, checked on the bus writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_driver/sound_driver.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sound_driver {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sound_driver;
namespace mu = tovaquarn::game::music;

inline constexpr uint32_t kTone = 0x0300348C;
inline constexpr uint32_t kOwner = 0x03003F90;
inline constexpr uint32_t kPattern = 0x08152A40;

class ToneRegistersTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sound_driver_routines());
        seed_pattern(kTone, 40);
        seed_pattern(kOwner, 80);
        machine.poke32(kTone + kToneOwner, kOwner);
        machine.poke32(kTone + kToneRegisters, 0xE7A5B3C1);  // bytes 0-2 = C1 B3 A5, byte 19 unused
    }
    std::vector<BusAccess> write(uint8_t type, uint8_t resolution, uint16_t f) {
        machine.poke8(kOwner + mu::kChVoiceType, type);
        machine.poke8(0x04000089, resolution);
        machine.poke16(kTone + kToneFrequency, f);
        set_args({kTone});
        const CallResult r = call_routine(kPsgWriteChannelRegisters);
        std::vector<BusAccess> out;
        for (size_t i = r.log_begin; i < machine.log.size(); ++i)
            if (machine.log[i].write && (machine.log[i].address >> 12) != 0x03007) out.push_back(machine.log[i]);
        return out;
    }
    uint32_t stored() { return machine.peek16(kTone + kToneFrequency); }
};

TEST_F(ToneRegistersTest, each_generator_gets_its_registers_in_order) {
    using W = std::vector<BusAccess>;
    EXPECT_EQ(write(1, 0, 0x8123), (W{{true, 1, 0x04000060, 0xC1}, {true, 2, 0x04000062, 0xA5B3},
                                      {true, 2, 0x04000064, 0x8123}, {true, 2, 0x04000064, 0x8123},
                                      {true, 2, kTone + kToneFrequency, 0x0123}}));
    EXPECT_EQ(write(0xF2, 0x40, 0xC7FF), (W{{true, 2, 0x04000068, 0xA5B3}, {true, 2, 0x0400006C, 0xC000},
                                            {true, 2, kTone + kToneFrequency, 0x4000}}));
    EXPECT_EQ(write(3, 0, 0x8001), (W{{true, 1, 0x04000070, 0xC1}, {true, 2, 0x04000072, 0xA5B3},
                                      {true, 2, 0x04000074, 0x8001}, {true, 2, kTone + kToneFrequency, 0x0001}}));
    EXPECT_EQ(write(4, 0, 0x8055), (W{{true, 2, 0x04000078, 0xA5B3}, {true, 2, 0x0400007C, 0x8055},
                                      {true, 2, kTone + kToneFrequency, 0x0055}}));
    for (uint8_t type : {uint8_t{0}, uint8_t{5}, uint8_t{7}, uint8_t{0x0D}})
        EXPECT_EQ(write(type, 0, 0x8122), (W{{true, 2, kTone + kToneFrequency, type > 8 ? 0x0124u : 0x0122u}}))
            << int(type);
}

TEST_F(ToneRegistersTest, the_resolution_adjusts_the_frequency_of_voice_types_above_8) {
    struct Case {
        uint8_t type, resolution;
        uint16_t f, written;
    };
    for (Case c : {Case{4, 0, 0xB9FF, 0xB9FF}, Case{9, 0x00, 0x8123, 0x8124}, Case{9, 0x3F, 0x8122, 0x8124},
                   Case{9, 0x00, 0x07FE, 0x0000}, Case{9, 0x00, 0x07FF, 0x0000}, Case{0x0A, 0x40, 0x8123, 0x8124},
                   Case{0x0A, 0x7F, 0x8122, 0x8122}, Case{0x0A, 0x80, 0xB9FF, 0xB9FF}, Case{0xFA, 0xC0, 0x3801, 0x3801}}) {
        const std::vector<BusAccess> w = write(c.type, c.resolution, c.f);
        ASSERT_GE(w.size(), 3u);
        EXPECT_EQ(w[w.size() - 2].value, c.written) << int(c.type) << " " << int(c.resolution) << " " << c.f;
        EXPECT_EQ(stored(), c.written & 0x7FFFu);
    }
    // The stored value is adjusted again by a second call: at resolution 0 an even value rises by 2.
    write(9, 0, 0x0120);
    machine.poke8(0x04000089, 0);
    set_args({kTone});
    call_routine(kPsgWriteChannelRegisters);
    EXPECT_EQ(stored(), 0x0124u);
}

TEST_F(ToneRegistersTest, the_wave_pattern_is_loaded_with_the_generator_stopped) {
    cart.word(kWaveControlWord, 0x04000070);
    cart.word(kWaveMemoryWord, 0x04000090);
    const std::vector<uint32_t> words = {0x89ABCDEF, 0x01234567, 0xF0E1D2C3, 0x8C7B6A59};
    cart.words(kPattern, words, "wave pattern");
    set_args({kPattern});
    const CallResult r = call_routine(kPsgLoadWaveRam);
    std::vector<BusAccess> w;
    for (size_t i = r.log_begin; i < machine.log.size(); ++i)
        if (machine.log[i].write) w.push_back(machine.log[i]);
    EXPECT_EQ(w, (std::vector<BusAccess>{{true, 1, 0x04000070, 0x40}, {true, 4, 0x04000090, words[0]},
                                         {true, 4, 0x04000094, words[1]}, {true, 4, 0x04000098, words[2]},
                                         {true, 4, 0x0400009C, words[3]}, {true, 1, 0x04000070, 0x00}}));
}

}  // namespace
}  // namespace tovaquarn::test::sound_driver
