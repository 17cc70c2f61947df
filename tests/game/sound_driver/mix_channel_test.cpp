// The channel mixer against a sample-by-sample reference written from the mixing rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/sound_driver/sound_driver.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sound_driver {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sound_driver;

inline constexpr uint32_t kRecord = 0x03001A7C;
inline constexpr uint32_t kWave = 0x08150A10;
inline constexpr uint32_t kAccumulator = 0x02011040;
inline constexpr uint32_t kPad = 64;  // sample bytes placed past the end

struct Voice {
    uint8_t mode = 0;
    uint32_t position = 0;
    uint32_t step = 0x4000;
    uint8_t volume_a = 128, volume_b = 128;
    uint32_t end = 64;
    uint16_t loops = 0;
    uint32_t loop_start = 0;
    uint32_t groups = 1;
};

struct Outcome {
    std::vector<uint32_t> accumulator;
    uint32_t position;
    bool stopped;
};

// The reference: one output sample at a time, with the group's decision taken at its start.
Outcome reference(const Voice& v, const std::vector<int8_t>& data, std::vector<uint32_t> acc) {
    uint32_t p = v.position;
    size_t pair = 0;
    auto emit = [&](int32_t value) {
        acc[2 * pair] += static_cast<uint32_t>(value) * v.volume_a;
        acc[2 * pair + 1] += static_cast<uint32_t>(value) * v.volume_b;
        ++pair;
    };
    auto interpolated = [&](uint32_t at) {
        const int32_t s0 = data[at >> 14], s1 = data[(at >> 14) + 1];
        const uint32_t product = static_cast<uint32_t>((s1 - s0) * static_cast<int32_t>(at & 0x3FFF));
        return static_cast<int32_t>(static_cast<uint32_t>(s0) + (product >> 14));
    };
    const bool reverse = v.mode == 32, native = v.mode == 8;
    const uint32_t step = reverse ? 0u - v.step : v.step;
    for (uint32_t g = 0; g < v.groups; ++g) {
        bool unchecked = native ? static_cast<int32_t>(p + 4) < static_cast<int32_t>(v.end)
                         : reverse ? (static_cast<int32_t>(p + 4 * step) >> 14) > 0
                                   : static_cast<int32_t>(v.end - ((p + 4 * step) >> 14)) > 0;
        for (int k = 0; k < 4; ++k) {
            if (native) {
                emit(data[p]);
                ++p;
                if (!unchecked && p == v.end) {
                    if (v.loops == 0) return {acc, v.position, true};
                    p = v.loop_start;
                }
                continue;
            }
            emit(interpolated(p));
            p += step;
            if (unchecked) continue;
            if (reverse) {
                if (k == 3 || (static_cast<int32_t>(p) >> 14) <= 0) return {acc, v.position, true};
            } else if (k == 3 || (p >> 14) >= v.end) {
                if (v.loops == 0) return {acc, v.position, true};
                p = ((p >> 14) + v.loop_start - v.end) * 0x4000 + (p & 0x3FFF);
                unchecked = true;
            }
        }
    }
    return {acc, p, false};
}

class MixChannelTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sound_driver_routines());
        seed_pattern(kRecord, 52);
    }

    Outcome run(const Voice& v, const std::vector<int8_t>& data, const std::vector<uint32_t>& acc) {
        cart.half(kWave + kWaveLoopFlag, v.loops);
        cart.word(kWave + kWaveLoopStart, v.loop_start);
        cart.word(kWave + kWaveEnd, v.end);
        cart.blob(kWave + 16, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
        machine.poke8(kRecord + kMixerStatus, 0x83);
        machine.poke8(kRecord + kMixerMode, v.mode);
        machine.poke8(kRecord + kMixerVolumeA, v.volume_a);
        machine.poke8(kRecord + kMixerVolumeB, v.volume_b);
        machine.poke32(kRecord + kMixerPosition, v.position);
        machine.poke32(kRecord + kMixerStep, v.step);
        machine.poke32(kRecord + kMixerWave, kWave);
        machine.poke32(kRecord + kMixerSamples, kWave + 16);
        for (size_t i = 0; i < acc.size(); ++i) machine.poke32(kAccumulator + 4 * static_cast<uint32_t>(i), acc[i]);
        set_args({kRecord, kAccumulator, v.groups});
        call_routine(kMixChannelSamples);
        Outcome out{std::vector<uint32_t>(acc.size()), machine.peek32(kRecord + kMixerPosition),
                    machine.peek8(kRecord + kMixerStatus) == 0};
        for (size_t i = 0; i < acc.size(); ++i) out.accumulator[i] = machine.peek32(kAccumulator + 4 * static_cast<uint32_t>(i));
        EXPECT_EQ(machine.peek8(kRecord + kMixerStatus), out.stopped ? 0u : 0x83u);
        return out;
    }

    void check(const Voice& v, const std::vector<int8_t>& data, const std::string& what) {
        std::vector<uint32_t> acc(8 * v.groups + 4);
        for (size_t i = 0; i < acc.size(); ++i) acc[i] = 0x9E3779B9u * static_cast<uint32_t>(i + 1);
        const Outcome want = reference(v, data, acc);
        const Outcome got = run(v, data, acc);
        EXPECT_EQ(got.accumulator, want.accumulator) << what;
        EXPECT_EQ(got.position, want.position) << what;
        EXPECT_EQ(got.stopped, want.stopped) << what;
    }
};

std::vector<int8_t> ramp(uint32_t size) {
    std::vector<int8_t> data(size + kPad);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<int8_t>(i * 37 + 11);
    return data;
}

TEST_F(MixChannelTest, the_edge_cases_match_the_reference) {
    struct Case {
        const char* what;
        Voice v;
    };
    const Case cases[] = {
        {"far from the end, forward", {0, 0x4000 * 3 + 0x123, 0x5432, 200, 77, 120, 0, 0, 5}},
        {"native step reads each sample once", {0, 0x4000 * 2, 0x4000, 128, 255, 64, 0, 0, 3}},
        {"one-shot crossed at the second step", {0, 0x4000 * 60 + 0x100, 0x8000, 128, 128, 63, 0, 0, 2}},
        {"looping crossed at the first step", {1, 0x4000 * 62 + 0x2100, 0x6000, 100, 50, 63, 1, 20, 3}},
        {"mode 40 plays forward", {40, 0x4000 * 5, 0x3000, 90, 91, 64, 0, 0, 4}},
        {"native rate looping", {8, 55, 0xDEAD, 128, 1, 64, 1, 10, 5}},
        {"native rate one-shot", {8, 55, 0xDEAD, 128, 1, 64, 0, 10, 5}},
        {"reverse far from the start", {32, 0x4000 * 50 + 0x55, 0x5000, 128, 128, 64, 0, 0, 4}},
        {"reverse jumping past zero", {32, 0x4000 * 9 + 0x10, 0x9000, 128, 128, 64, 1, 0, 4}},
        {"volumes 0", {0, 0x4000, 0x4800, 0, 0, 64, 0, 0, 2}},
    };
    for (const Case& c : cases) check(c.v, ramp(c.v.end), c.what);
}

TEST_F(MixChannelTest, pinned_outcomes) {
    std::vector<uint32_t> acc(12, 0x01000000);
    // s0 = 100, s1 = -100 at fraction 0x2000: the logical shift gives v = 2^18.
    std::vector<int8_t> data(80, 0);
    data[4] = 100;
    data[5] = -100;
    Voice v{0, 0x4000 * 4 + 0x2000, 0, 3, 1, 70, 0, 0, 1};
    Outcome out = run(v, data, acc);
    EXPECT_EQ(out.accumulator[0], 0x01000000u + (1u << 18) * 3);
    EXPECT_EQ(out.accumulator[1], 0x01000000u + (1u << 18));
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.position, v.position);
    // One-shot, end crossed by the second step: two pairs mixed, the position kept, the rest untouched.
    data.assign(80, 0);
    data[60] = 5;
    data[62] = 7;
    v = {0, 0x4000 * 60, 0x8000, 2, 4, 63, 0, 0, 2};
    out = run(v, data, acc);
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.position, v.position);
    EXPECT_EQ(out.accumulator[0], 0x01000000u + 10);
    EXPECT_EQ(out.accumulator[3], 0x01000000u + 28);
    for (size_t i = 4; i < acc.size(); ++i) EXPECT_EQ(out.accumulator[i], 0x01000000u) << i;
}

TEST_F(MixChannelTest, random_voices_match_the_reference) {
    std::mt19937 rng(0xC0FFEE);
    for (int n = 0; n < 60; ++n) {
        Voice v;
        const uint32_t kind = rng() % 4;
        v.mode = kind == 0 ? 8 : kind == 1 ? 32 : static_cast<uint8_t>(rng() % 256 == 8 ? 0 : (rng() % 2) * 0x80);
        v.end = 40 + rng() % 200;
        v.step = 0x800 + rng() % 0x9000;
        v.loops = static_cast<uint16_t>(rng() % 2 ? 0x8001 : 0);
        const uint32_t min_loop = 4 * v.step / 0x4000 + 2;
        v.loop_start = rng() % (v.end - min_loop);
        v.volume_a = static_cast<uint8_t>(rng());
        v.volume_b = static_cast<uint8_t>(rng());
        v.groups = 1 + rng() % 8;
        v.position = v.mode == 8 ? rng() % v.end : ((1 + rng() % (v.end - 1)) << 14) | (rng() & 0x3FFF);
        std::vector<int8_t> data(v.end + kPad);
        for (int8_t& d : data) d = static_cast<int8_t>(rng());
        check(v, data, "random voice " + std::to_string(n));
    }
}

}  // namespace
}  // namespace tovaquarn::test::sound_driver
