// The sound driver's shadow mixer and its verifier: trust rules on synthetic envelopes, voice decoding,
// and a synthetic driver work area in guest RAM played through the sound unit beside an unarmed twin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hw/audio.h"
#include "hw/shadow_verifier.h"
#include "hw/sorra_shadow.h"

namespace {

using tova::ShadowVerifier;

// Feeds one verdict's worth of samples (65,536): the reference is a level that steps every 2,048 samples,
// the shadow the same level times `ratio` (or, with `correlated` false, an unrelated level of the same
// mean times `ratio`). Returns the last non-zero judge result (0 when none).
int verdict(ShadowVerifier& v, float ratio, bool correlated = true, float quiet = 1.0f) {
    static uint32_t seed = 12345;
    int result = 0;
    float level = 0.3f, other = 0.3f;
    for (uint32_t i = 0; i < 65536; ++i) {
        if (i % 2048 == 0) {
            seed = seed * 1664525u + 1013904223u;
            level = 0.1f + static_cast<float>(seed >> 8 & 0xFFFF) / 65536.0f * 0.4f;
            seed = seed * 1664525u + 1013904223u;
            other = 0.1f + static_cast<float>(seed >> 8 & 0xFFFF) / 65536.0f * 0.4f;
        }
        const float sign = (i & 1) ? 1.0f : -1.0f;
        const float ref = level * sign * quiet;
        const float shadow = (correlated ? level : other) * sign * ratio * quiet;
        const int r = v.judge(ref, ref, shadow, shadow);
        if (r != 0) result = r;
    }
    return result;
}

TEST(ShadowVerifier, a_matching_shadow_is_trusted_after_the_first_verdict) {
    ShadowVerifier v;
    EXPECT_EQ(verdict(v, 1.0f), 1);
    EXPECT_TRUE(v.trusted());
    EXPECT_NEAR(v.last_correlation(), 1.0f, 1e-3);
    EXPECT_NEAR(v.last_ratio(), 1.0f, 1e-3);
}

TEST(ShadowVerifier, a_constant_reference_correlates_fully_and_quiet_gives_no_verdict) {
    ShadowVerifier v;
    int result = 0;
    for (uint32_t i = 0; i < 65536 * 2; ++i) {
        const int r = v.judge(0.25f, 0.25f, (i % 7) * 0.04f, 0.25f);
        if (r) result = r;
    }
    EXPECT_EQ(v.last_correlation(), 1.0f);
    EXPECT_NE(result, 0);
    ShadowVerifier quiet;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(verdict(quiet, 1.0f, true, 0.001f), 0);
    EXPECT_FALSE(quiet.trusted());
}

TEST(ShadowVerifier, calibration_takes_three_steady_ratios) {
    ShadowVerifier steady;
    for (float r : {2.0f, 2.1f, 1.9f})
        EXPECT_EQ(verdict(steady, r), 0);
    EXPECT_TRUE(steady.calibrated());
    EXPECT_NEAR(steady.gain(), 0.5f, 1e-3);

    ShadowVerifier unsteady;
    for (float r : {2.0f, 2.5f, 1.5f})
        EXPECT_EQ(verdict(unsteady, r), 0);
    EXPECT_FALSE(unsteady.calibrated());
    EXPECT_EQ(unsteady.gain(), 1.0f);
}

TEST(ShadowVerifier, trust_needs_doubling_streaks_after_each_loss_and_three_net_bad_verdicts_lose_it) {
    ShadowVerifier v;
    ASSERT_EQ(verdict(v, 1.0f), 1);
    // bad, good, bad, bad: the good verdict takes one off the streak.
    EXPECT_EQ(verdict(v, 8.0f), 2);
    EXPECT_EQ(verdict(v, 1.0f), 1);
    EXPECT_EQ(verdict(v, 8.0f), 2);
    EXPECT_EQ(verdict(v, 8.0f), 2);
    EXPECT_TRUE(v.trusted());
    EXPECT_EQ(verdict(v, 8.0f), 2);
    EXPECT_FALSE(v.trusted());
    EXPECT_EQ(v.trust_losses(), 1u);
    const std::string message = v.take_message();
    EXPECT_NE(message.find("shadow/canon correlation"), std::string::npos) << message;
    EXPECT_NE(message.find("level ratio 8.00"), std::string::npos) << message;
    EXPECT_TRUE(v.take_message().empty());
    // 2, then 4 good verdicts; an interrupted streak starts again; never more than 16.
    const uint32_t needed[] = {2, 4, 8, 16, 16};
    for (uint32_t n : needed) {
        EXPECT_EQ(v.required_good(), n);
        for (uint32_t k = 0; k + 1 < n; ++k)
            verdict(v, 1.0f);
        EXPECT_FALSE(v.trusted());
        if (n == 2) { // a bad verdict here resets the streak
            verdict(v, 8.0f);
            verdict(v, 1.0f);
            EXPECT_FALSE(v.trusted());
        }
        verdict(v, 1.0f);
        EXPECT_TRUE(v.trusted()) << n;
        v.pause("paused");
        EXPECT_EQ(v.take_message(), "paused");
    }
}

TEST(ShadowVerifier, an_uncorrelated_shadow_is_bad_with_the_low_correlation_flag) {
    ShadowVerifier v;
    EXPECT_EQ(verdict(v, 1.0f, false), 2);
    EXPECT_LT(v.last_correlation(), 0.5f);
    EXPECT_TRUE(v.low_correlation());
    EXPECT_FALSE(v.trusted());
}

// Guest memories of a synthetic driver: IWRAM holds the work-area pointer and the work area at 0x03001000;
// EWRAM holds a wave header at 0x02000000 with its samples.
struct Guest {
    std::vector<uint8_t> rom = std::vector<uint8_t>(0x1000);
    std::vector<uint8_t> ewram = std::vector<uint8_t>(0x40000);
    std::vector<uint8_t> iwram = std::vector<uint8_t>(0x8000);
    static constexpr uint32_t kArea = 0x1000;
    static constexpr uint32_t kLength = 16384;

    static void put32(std::vector<uint8_t>& m, uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    uint8_t& area(uint32_t offset) { return iwram[kArea + offset]; }
    uint8_t& channel(uint32_t i, uint32_t offset) { return iwram[kArea + 80 + 64 * i + offset]; }
    tova::MemView view() const {
        return tova::MemView{{rom.data(), rom.size()}, {ewram.data(), ewram.size()}, {iwram.data(), iwram.size()}};
    }
    // Sample k of the looped clip: alternating sign, amplitude rising and falling over the clip.
    static int8_t sample(uint32_t k) {
        const double a = 10 + 100 * std::fabs(std::sin(3.14159265 * (k % kLength) / kLength * 3));
        return static_cast<int8_t>((k & 1) ? a : -a);
    }

    Guest() {
        put32(iwram, 0x7FF0, 0x03000000 + kArea);
        put32(iwram, kArea, tova::SorraShadow::kLiveIdent);
        area(6) = 1;   // one channel
        area(7) = 15;  // master volume
        area(11) = 1;  // DMA period
        put32(iwram, kArea + 16, 224);
        put32(iwram, kArea + 20, 16384); // the driver mixes at 16,384 Hz
        channel(0, 0) = 0x80;            // start
        channel(0, 1) = 0x08;            // sample voice at the driver's own rate
        channel(0, 2) = channel(0, 3) = 255;
        channel(0, 4) = 255; // attack: full at once
        channel(0, 6) = 255; // sustain
        channel(0, 9) = 255; // envelope level
        put32(iwram, kArea + 80 + 36, 0x02000000);
        put32(ewram, 0, 0x40000000); // status 0x4000 in bytes 2-3: looped
        put32(ewram, 8, 0);
        put32(ewram, 12, kLength);
        for (uint32_t k = 0; k < kLength; ++k)
            ewram[16 + k] = static_cast<uint8_t>(sample(k));
    }
};

TEST(SorraShadow, memory_view_resolves_regions_and_refuses_ranges_past_their_ends) {
    Guest g;
    const tova::MemView view = g.view();
    EXPECT_EQ(view.slice(0x03007FF0, 4), g.iwram.data() + 0x7FF0);
    EXPECT_EQ(view.slice(0x03FF7FF0, 4), g.iwram.data() + 0x7FF0) << "mirrored";
    EXPECT_EQ(view.slice(0x03007FFE, 4), nullptr);
    EXPECT_EQ(view.slice(0x0A000010, 4), g.rom.data() + 0x10);
    EXPECT_EQ(view.slice(0x08001000, 1), nullptr) << "past the image";
    EXPECT_EQ(view.slice(0x06000000, 1), nullptr);
    uint32_t word = 0;
    EXPECT_TRUE(view.u32(0x03007FF0, word));
    EXPECT_EQ(word, 0x03001000u);
}

TEST(SorraShadow, frame_hook_reads_the_work_area_and_its_channels) {
    Guest g;
    tova::SorraShadow shadow;
    shadow.init({{0, 0x03001002}, {0, 0x03001235}});
    EXPECT_EQ(shadow.address(0), 0x03001000u);
    EXPECT_EQ(shadow.address(1), 0x03001235u);
    // A work area not yet live: a failed hook that changes nothing.
    Guest::put32(g.iwram, Guest::kArea, 0x68736D53);
    shadow.frame_hook(g.view(), 2000, 0x03001000);
    EXPECT_EQ(shadow.failed_hooks(), 1u);
    EXPECT_FALSE(shadow.live());
    EXPECT_FALSE(shadow.voice(0).active);
    Guest::put32(g.iwram, Guest::kArea, tova::SorraShadow::kLiveIdent);
    // Four channels: voices 4-11 off; a tone channel and a channel with type bit 4 are off too.
    g.area(6) = 4;
    for (uint32_t i = 1; i < 4; ++i)
        std::memcpy(&g.channel(i, 0), &g.channel(0, 0), 64);
    g.channel(1, 1) = 0x01;
    g.channel(2, 1) = 0x18;
    shadow.frame_hook(g.view(), 4000, 0x03001000);
    EXPECT_TRUE(shadow.live());
    EXPECT_EQ(shadow.address_count(), 1u);
    EXPECT_TRUE(shadow.voice(0).active);
    EXPECT_FALSE(shadow.voice(1).active);
    EXPECT_FALSE(shadow.voice(2).active);
    EXPECT_TRUE(shadow.voice(3).active);
    EXPECT_EQ(shadow.unsupported_voices(), 1u);
    for (uint32_t i = 4; i < 12; ++i)
        EXPECT_FALSE(shadow.voice(i).active);
    EXPECT_NEAR(shadow.voice(0).cur_right, 254.0f / 256.0f, 1e-6);
    EXPECT_DOUBLE_EQ(shadow.voice(0).step, 16384.0 / 65536.0);
    EXPECT_DOUBLE_EQ(shadow.output_per_driver_sample(), 4.0);
}

TEST(SorraShadow, voices_loop_interpolate_and_decode_compressed_blocks) {
    Guest g;
    tova::SorraShadow shadow;
    tova::SorraShadow::Voice v;
    const tova::MemView view = g.view();
    // A looped 100-sample clip with loop start 40: 10 samples past the end continues at 50.
    Guest::put32(g.ewram, 0x100, 0x40000000);
    Guest::put32(g.ewram, 0x108, 40);
    Guest::put32(g.ewram, 0x10C, 100);
    ASSERT_TRUE(shadow.note_on(v, view, 0, 0, 0x02000100));
    v.position = 110;
    v.step = 0.5;
    const float value = shadow.sample_voice(v, view);
    EXPECT_DOUBLE_EQ(v.position, 50.5);
    EXPECT_FLOAT_EQ(value, static_cast<int8_t>(g.ewram[0x110 + 50]) / 128.0f);
    // An implausible header (size below the loop start) is refused and changes nothing.
    Guest::put32(g.ewram, 0x108, 101);
    EXPECT_FALSE(shadow.note_on(v, view, 0, 0, 0x02000100));
    EXPECT_EQ(v.loop_start, 40u);

    // Compressed: block b of 33 bytes; sample 0 is byte 0, then deltas from the nibbles (low for odd k).
    const int lut[16] = {0, 1, 4, 9, 16, 25, 36, 49, -64, -49, -36, -25, -16, -9, -4, -1};
    std::vector<uint8_t> blocks(66);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = static_cast<uint8_t>(i * 37 + 5);
    Guest::put32(g.rom, 0x800, 0);
    Guest::put32(g.rom, 0x808, 0);
    Guest::put32(g.rom, 0x80C, 128);
    std::memcpy(g.rom.data() + 0x810, blocks.data(), blocks.size());
    tova::SorraShadow::Voice c;
    ASSERT_TRUE(shadow.note_on(c, view, 0x20, 0, 0x08000800));
    for (uint32_t b = 0; b < 2; ++b) {
        int value8 = static_cast<int8_t>(blocks[33 * b]);
        for (uint32_t k = 0; k < 64; ++k) {
            if (k > 0) {
                const uint8_t byte = blocks[33 * b + (k >> 1) + 1];
                value8 = static_cast<int8_t>(value8 + lut[(k & 1) ? byte & 15 : byte >> 4]);
            }
            ASSERT_EQ(shadow.fetch(c, view, 64 * b + k), static_cast<float>(value8)) << b << " " << k;
        }
    }
    // A block whose 33 bytes run past the end of the image is silent.
    c.data = 0x08000FF0;
    c.block_index = 0xFFFFFFFF;
    EXPECT_EQ(shadow.fetch(c, view, 5), 0.0f);
}

// Feeds a sound unit like the driver's DMA: FIFO A plays the clip on the right, FIFO B on the left,
// one sample per 1,024-cycle event (16,384 Hz) at an output rate of 65,536 Hz.
struct DrivenUnit {
    tova::TovaAudio audio;
    uint32_t next = 0;
    void start() {
        audio.write_io8(0x84, 0x80);
        audio.write_io8(0x82, 0x0C);
        audio.write_io8(0x83, 0x21);
        audio.write_io8(0x89, 0x42); // 65,536 samples per second
    }
    // One event: refill, one timer overflow, 1,024 cycles; returns the event's samples.
    std::vector<int16_t> step(bool feed) {
        for (int fifo = 0; fifo < 2; ++fifo) {
            while (feed && audio.fifo_needs_dma(fifo)) {
                uint32_t word = 0;
                for (uint32_t i = 0; i < 4; ++i)
                    word |= uint32_t{static_cast<uint8_t>(Guest::sample(next + i))} << (8 * i);
                audio.write_io32(fifo == 0 ? 0xA0 : 0xA4, word);
                if (fifo == 1) next += 4;
            }
        }
        audio.timer_overflow(0);
        audio.tick(1024);
        std::vector<int16_t> out(16);
        out.resize(audio.drain_samples(out.data(), out.size()));
        return out;
    }
};

TEST(SorraShadow, the_unit_gains_trust_then_falls_back_bit_exactly_to_the_hardware_mix) {
    ::unsetenv("TOVAQUARN_AUDIO_SHADOW");
    Guest g;
    DrivenUnit armed, twin;
    armed.audio.configure_shadow({{0x40, 0x03001001}}, g.rom.data(), g.rom.size(), g.ewram.data(), g.ewram.size(),
                                 g.iwram.data(), g.iwram.size(), true);
    ASSERT_TRUE(armed.audio.shadow_armed());
    armed.start();
    twin.start();
    EXPECT_EQ(armed.audio.shadow_hook_period(), 65536u / 60);
    const tova::SorraShadow& shadow = *armed.audio.shadow();

    enum Phase { kBefore, kTrusted, kAfter } phase = kBefore;
    bool feeding = false, status_set = false, quiet_voice = false;
    size_t differing_while_trusted = 0;
    for (int event = 0; event < 16384 * 12 && phase != kAfter; ++event) {
        if (!status_set && shadow.hooks_run() >= 1) {
            g.channel(0, 0) = 0x01; // sustained at envelope level 255 from now on
            status_set = feeding = true;
        }
        const bool trusted_before = shadow.verifier().trusted();
        const auto a = armed.step(feeding);
        const auto b = twin.step(feeding);
        const bool trusted_after = shadow.verifier().trusted();
        ASSERT_EQ(a.size(), 4u);
        if (phase == kBefore && trusted_after) {
            phase = kTrusted;
            EXPECT_EQ(shadow.verifier().trust_losses(), 0u);
            // The shadow's voice now plays too quietly: its verdicts turn bad.
            g.channel(0, 2) = g.channel(0, 3) = 10;
            quiet_voice = true;
        } else if (phase == kTrusted && !trusted_after) {
            phase = kAfter;
        }
        if (!trusted_before && !trusted_after) {
            ASSERT_EQ(a, b) << "event " << event << ": the untrusted shadow must not touch the output";
        } else if (trusted_before && trusted_after && a != b) {
            ++differing_while_trusted;
        }
    }
    ASSERT_EQ(phase, kAfter);
    EXPECT_TRUE(quiet_voice);
    EXPECT_GT(differing_while_trusted, 1000u) << "the shadow's render replaced the FIFO part";
    EXPECT_EQ(shadow.verifier().trust_losses(), 1u);
    EXPECT_EQ(shadow.verifier().required_good(), 2u);
    EXPECT_LT(shadow.verifier().last_ratio(), 0.2f);
    // From now on the output is the hardware mix, sample for sample.
    for (int event = 0; event < 4096; ++event)
        ASSERT_EQ(armed.step(true), twin.step(true)) << "event " << event;
}

TEST(SorraShadow, arming_needs_a_driver_and_follows_the_setting_and_the_environment) {
    Guest g;
    struct Case {
        const char* env; // null: unset
        bool requested;
        bool found;
        bool armed;
    };
    const Case cases[] = {
        {nullptr, true, true, true}, {nullptr, false, true, false}, {"0", true, true, false},
        {"1", false, true, true},    {"", false, true, true},       {"1", true, false, false},
    };
    for (const Case& c : cases) {
        if (c.env) {
            ::setenv("TOVAQUARN_AUDIO_SHADOW", c.env, 1);
        } else {
            ::unsetenv("TOVAQUARN_AUDIO_SHADOW");
        }
        tova::TovaAudio audio;
        std::vector<tova::SorraSig> sigs;
        if (c.found) sigs.push_back({0, 0x03001001});
        audio.configure_shadow(sigs, g.rom.data(), g.rom.size(), g.ewram.data(), g.ewram.size(), g.iwram.data(),
                               g.iwram.size(), c.requested);
        EXPECT_EQ(audio.shadow_armed(), c.armed) << (c.env ? c.env : "unset") << c.requested << c.found;
        EXPECT_EQ(audio.shadow_hook_period(), 32768u / 60) << "power-on rate";
    }
    ::unsetenv("TOVAQUARN_AUDIO_SHADOW");
}

TEST(SorraShadow, the_shadow_follows_a_change_of_the_output_rate) {
    ::unsetenv("TOVAQUARN_AUDIO_SHADOW");
    Guest g;
    DrivenUnit unit;
    unit.audio.configure_shadow({{0, 0x03001001}}, g.rom.data(), g.rom.size(), g.ewram.data(), g.ewram.size(),
                                g.iwram.data(), g.iwram.size(), true);
    unit.start();
    for (int event = 0; event < 400; ++event)
        unit.step(false);
    const tova::SorraShadow& shadow = *unit.audio.shadow();
    ASSERT_TRUE(shadow.voice(0).active);
    EXPECT_DOUBLE_EQ(shadow.voice(0).step, 0.25);
    unit.audio.write_io8(0x89, 0x82); // 131,072 samples per second
    EXPECT_EQ(unit.audio.shadow_hook_period(), 131072u / 60);
    EXPECT_EQ(shadow.output_rate(), 131072u);
    EXPECT_DOUBLE_EQ(shadow.voice(0).step, 0.125);
    EXPECT_DOUBLE_EQ(shadow.output_per_driver_sample(), 8.0);
    // The hooks keep coming at the new period: one per 2,184 samples (8 per event).
    const uint64_t hooks = shadow.hooks_run();
    for (int event = 0; event < 273 * 3; ++event)
        unit.step(false);
    EXPECT_EQ(shadow.hooks_run() - hooks, 3u);
}

} // namespace
