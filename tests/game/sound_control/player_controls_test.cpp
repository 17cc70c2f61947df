// The player controls against a naive model of the channel selection and the written values.
#include <tuple>
#include <vector>

#include "sound_fixture.h"

namespace tovaquarn::test::sound_control {
namespace {

struct Control {
    uint32_t entry;
    bool volume_bits; // selection by bit (count - 1 - k) rather than (count - k)
    std::vector<std::pair<uint32_t, uint32_t>> (*fields)(uint32_t value); // (offset, byte) per channel
    uint8_t flag;
};

const Control kControls[] = {
    {kSetTrackVolume, true, [](uint32_t v) { return std::vector<std::pair<uint32_t, uint32_t>>{{5, ((v & 0xFFFF) / 4) & 0xFF}}; }, 0x04},
    {kSetTrackPitch, false,
     [](uint32_t v) { return std::vector<std::pair<uint32_t, uint32_t>>{{29, (v >> 8) & 0xFF}, {31, v & 0xFF}}; }, 0x08},
    {kSetTrackPan, false,
     [](uint32_t v) {
         const int s = int8_t(v & 0xFF);
         return std::vector<std::pair<uint32_t, uint32_t>>{{7, uint32_t((s < 0 ? -((-s + 1) / 2) : s / 2)) & 0xFF}};
     },
     0x04},
    {kSetTrackModulationDepth, false, [](uint32_t v) { return std::vector<std::pair<uint32_t, uint32_t>>{{17, v % 128}}; }, 0},
    {kSetTrackLfoSpeed, false, [](uint32_t v) { return std::vector<std::pair<uint32_t, uint32_t>>{{16, v % 128}}; }, 0},
};

TEST_F(SoundTest, channel_controls_write_the_selected_channels) {
    const uint32_t p = record(4);
    const uint32_t masks[] = {0x000F, 0x0001, 0x0002, 0xFFFF, 0x0000, 0x12345, 0x8001};
    const uint32_t values[] = {0x0100, 0x0048, 0xFF80, 0x00FF, 0x0101, 0x17FFE, 0x3FF};
    for (const Control& c : kControls) {
        for (uint8_t count : {0, 1, 4, 17}) {
            for (uint32_t mask : masks) {
                for (uint32_t value : values) {
                    SCOPED_TRACE(::testing::Message() << std::hex << c.entry << " count " << unsigned(count) << " mask "
                                                      << mask << " value " << value);
                    machine.poke8(p + kPlChannelCount, count);
                    machine.poke8(p + kPlStatus, 0x02);
                    machine.poke8(p + kPlLock, 0);
                    seed_pattern(channels_of(4), 80 * 17);
                    std::vector<uint8_t> before(80 * 17);
                    for (uint32_t i = 0; i < before.size(); ++i) before[i] = machine.peek8(channels_of(4) + i);
                    run(c.entry, p, mask, value);
                    std::vector<uint8_t> want = before;
                    for (uint32_t k = 0; k < count; ++k) {
                        const int bit = int(count) - int(k) - (c.volume_bits ? 1 : 0);
                        if (bit >= 16 || !((mask & 0xFFFF) >> bit & 1)) continue;
                        for (auto [offset, byte] : c.fields(c.entry == kSetTrackVolume ? (value & 0xFFFF) & 0x3FC
                                                                                        : value))
                            want[80 * k + offset] = uint8_t(byte);
                        want[80 * k] |= c.flag;
                    }
                    for (uint32_t i = 0; i < want.size(); ++i)
                        ASSERT_EQ(machine.peek8(channels_of(4) + i), want[i]) << "byte " << i;
                    EXPECT_EQ(machine.peek8(p + kPlLock), 0u);
                }
            }
        }
    }
}

TEST_F(SoundTest, the_volume_control_leaves_a_fading_player_and_every_control_a_locked_one) {
    const uint32_t p = record(4);
    machine.poke8(p + kPlChannelCount, 2);
    for (auto [entry, lock, st] : {std::tuple{kSetTrackVolume, 0, 0x0A}, std::tuple{kSetTrackVolume, 0, 0x42},
                                   std::tuple{kSetTrackPan, 1, 0x02}, std::tuple{kSetTrackVolume, 1, 0x02},
                                   std::tuple{kSetTrackTempo, 1, 0x02}}) {
        machine.poke8(p + kPlLock, uint8_t(lock));
        machine.poke8(p + kPlStatus, uint8_t(st));
        machine.poke16(p + kTdTempoIncrement, 0x1357);
        seed_pattern(channels_of(4), 160);
        std::vector<uint8_t> before(160);
        for (uint32_t i = 0; i < 160; ++i) before[i] = machine.peek8(channels_of(4) + i);
        run(entry, p, 0xFFFF, 0x0100);
        for (uint32_t i = 0; i < 160; ++i) ASSERT_EQ(machine.peek8(channels_of(4) + i), before[i]);
        EXPECT_EQ(machine.peek8(p + kPlLock), unsigned(lock));
        EXPECT_EQ(machine.peek16(p + kTdTempoIncrement), 0x1357u);
    }
}

TEST_F(SoundTest, the_tempo_control_scales_the_increment_by_the_high_byte) {
    const uint32_t p = record(4);
    struct Case {
        uint16_t tempo;
        uint32_t multiplier;
        uint16_t want;
    };
    const Case cases[] = {{150, 0x0100, 256}, {120, 0x0200, 409}, {150, 0x0180, 256}, {150, 0x00FF, 0},
                          {300, 0x10300, 1536}, {0x4000, 0x0500, uint16_t((0x4000 * 5 & 0xFFFF) * 256 / 150)}};
    for (const Case& c : cases) {
        machine.poke8(p + kPlLock, 0);
        machine.poke16(p + kTdTempo, c.tempo);
        machine.poke16(p + 14, 0x00AB);
        run(kSetTrackTempo, p, c.multiplier);
        EXPECT_EQ(machine.peek16(p + kTdTempoIncrement), c.want) << c.tempo << " x " << c.multiplier;
        EXPECT_EQ(machine.peek16(p + kTdTempo), c.tempo);
        EXPECT_EQ(machine.peek16(p + 14), 0x00ABu);
    }
}

} // namespace
} // namespace tovaquarn::test::sound_control
