// The mixing step: the slice ahead of playback, the seeding and conversion calls, the envelope of a
// mixer channel frame by frame against a naive model, note starts and volume updates, echo, stop
// requests and the scanline deadline.
#include "music_fixture.h"

namespace tovaquarn::test::music {
namespace {

constexpr uint32_t kInfo = 0x030019D0;
constexpr uint32_t kAcc = kInfo + 36;
constexpr uint32_t kMix = 0x03001D20;     // mixer channel 0 in this layout
constexpr uint32_t kRingA = 0x02030000;
constexpr uint32_t kLine = 0x03000F00;    // stands in for the line counter
constexpr uint32_t kSeedPointer = 0x03000F10;
constexpr uint32_t kMixPointer = 0x03000F14;
constexpr uint32_t kOutputPointer = 0x03000F18;
constexpr uint32_t kSeedCode = 0x03007A01;
constexpr uint32_t kMixCode = 0x03007B01;
constexpr uint32_t kOutputCode = 0x03007C01;

uint32_t mx(uint32_t i) { return kMix + kMixerChannelSize * i; }

struct Call {
    uint32_t target, r0, r1, r2;
};

class UpdateMusicTest : public MusicTest {
  protected:
    void SetUp() override {
        MusicTest::SetUp();
        cart.word(kMixInfoWord, kInfo);
        cart.word(kMixInfoWord2, kInfo);
        cart.word(kMixLineCounterWord, kLine);
        cart.word(kMixLineCounterWord2, kLine);
        cart.word(kMixRingWord, kRingA);
        cart.word(kMixRingWord2, kRingA);
        cart.word(kMixRingToAccWord, kAcc - kRingA);
        cart.word(kMixRingToAccWord2, kAcc - kRingA);
        cart.word(kMixSeedPointerWord, kSeedPointer);
        cart.word(kMixRingToInfoWord, kInfo - kRingA);
        cart.word(kMixChannelsWord, kMix);
        cart.word(kMixChannelsToInfoWord, kInfo - kMix);
        cart.word(kMixEnvelopeTableWord, 0x08001074);
        const uint32_t targets[7] = {kEnvelopeAttack, kEnvelopeDecay, 0x080010F8, kEnvelopeReleaseStart,
                                     kEnvelopeRelease, 0x080010F8, kEnvelopeEcho};
        for (uint32_t i = 0; i < 7; ++i) cart.word(0x08001074 + 4 * i, targets[i] | 1);
        cart.word(kMixChannelPointerWord, kMixPointer);
        cart.word(kMixOutputPointerWord, kOutputPointer);
        machine.poke32(kSeedPointer, kSeedCode);
        machine.poke32(kMixPointer, kMixCode);
        machine.poke32(kOutputPointer, kOutputCode);
        machine.poke8(kInfo + 9, 0);
        machine.poke8(kInfo + 5, 0);
        machine.poke8(kInfo + 6, 15);
        machine.poke8(kInfo + 10, 0xA7);
        set_slice(10, 90, 40, 50);
        stub(kMusicCallViaR4, true, [this] {
            calls.push_back({reg(4), reg(0), reg(1), reg(2) | reg(3) << 24});
            reg(0) = reg(2) + 16 * reg(3);
        });
        stub(kMusicCallViaR3, true, [this] {
            calls.push_back({reg(3), reg(0), reg(1), reg(2)});
            if (reg(3) == kOutputCode) reg(0) = reg(1) + 32 * reg(2);
        });
        unlink = &stub(kMixerChannelUnlink);
        volume = &stub(kComputeChannelVolumePan);
        sweep_keeps(calls);
    }
    void set_slice(uint8_t f, uint8_t n, uint8_t a, uint8_t p) {
        machine.poke8(kInfo + 12, f);
        machine.poke8(kInfo + 14, n);
        machine.poke8(kInfo + 16, a);
        machine.poke8(kInfo + 17, p);
    }
    void step() {
        calls.clear();
        set_args({});
        call_routine(kUpdateMusic);
    }
    std::vector<Call> calls_to(uint32_t target) {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.target == target) out.push_back(c);
        return out;
    }
    std::vector<Call> calls;
    StubRecord *unlink, *volume;
};

TEST_F(UpdateMusicTest, the_slice_covers_the_window_ahead_of_playback) {
    const struct {
        uint8_t f, n, a, p;
        uint32_t s, l1, l2, next;
    } cases[] = {
        {10, 90, 40, 50, 50, 10, 0, 60}, {10, 90, 85, 88, 88, 2, 15, 15}, {10, 90, 40, 30, 50, 10, 0, 60},
        {10, 90, 10, 40, 20, 10, 0, 30}, {10, 90, 80, 50, 0, 10, 0, 10},  {10, 90, 70, 85, 85, 5, 0, 0},
        {14, 84, 83, 28, 0, 27, 0, 27},  {14, 84, 80, 10, 10, 14, 0, 24}, {14, 84, 80, 82, 82, 2, 24, 24},
    };
    for (const auto& c : cases) {
        set_slice(c.f, c.n, c.a, c.p);
        step();
        SCOPED_TRACE(testing::Message() << int(c.a) << " " << int(c.p));
        EXPECT_EQ(machine.peek8(kInfo + 17), c.next);
        const auto seeds = calls_to(kSeedCode);
        const auto outputs = calls_to(kOutputCode);
        ASSERT_EQ(seeds.size(), c.l2 ? 2u : 1u);
        ASSERT_EQ(outputs.size(), c.l2 ? 2u : 1u);
        EXPECT_EQ(seeds[0].r0, kRingA + 16 * c.s);
        EXPECT_EQ(seeds[0].r1, kRingA + 16 * c.s);
        EXPECT_EQ(seeds[0].r2, kAcc | (c.l1 * 8) << 24);
        EXPECT_EQ(outputs[0].r0, kRingA + 16 * c.s);
        EXPECT_EQ(outputs[0].r1, kAcc);
        EXPECT_EQ(outputs[0].r2, c.l1 * 4);
        if (c.l2) {
            EXPECT_EQ(seeds[1].r0, kRingA);
            EXPECT_EQ(seeds[1].r2, (kAcc + 16 * c.l1 * 8) | (c.l2 * 8) << 24);
            EXPECT_EQ(outputs[1].r0, kRingA);
            EXPECT_EQ(outputs[1].r1, kAcc + 32 * c.l1 * 4);
            EXPECT_EQ(outputs[1].r2, c.l2 * 4);
        }
        EXPECT_EQ(machine.peek8(kInfo + 10), 0u);
    }
}

TEST_F(UpdateMusicTest, a_cleared_record_mixes_nothing) {
    set_slice(0, 0, 0, 0);
    step();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(machine.peek8(kInfo + 17), 0u);
    EXPECT_EQ(machine.peek8(kInfo + 10), 0xA7u);
}

// Naive envelope model: one frame of a channel; returns whether it is mixed.
struct Env {
    uint32_t status, level, attack, decay, sustain, release, echo_volume, echo_length;
    bool unlinked = false;
    uint32_t stored = level; // byte 16: the level of the last mixed frame
    bool frame() {
        const bool mixed = step();
        if (mixed) stored = level;
        return mixed;
    }
    bool step() {
        uint32_t st = status & 0xF;
        if (st == 10) { status = 0; return false; }
        if (st == 1) {
            if (attack == 255) return attack_end();
            level = 0; status = 2; st = 2;
        }
        switch (st) {
        case 2:
            level += attack;
            if (level <= 254) return true;
            return attack_end();
        case 3: return decay_step();
        case 5: status = 6; return release_step();
        case 6: return release_step();
        case 8:
            level = stored;
            echo_length = (echo_length - 1) & 0xFF;
            if (echo_length) return true;
            status = 0; unlinked = true; return true;
        default: return true;
        }
    }
    bool attack_end() {
        if (decay == 0) { level = sustain; status = 4; return true; }
        level = 255; status = 3; return decay_step();
    }
    bool decay_step() {
        level = (level * decay) >> 8;
        if (level > sustain) return true;
        if (sustain) { level = sustain; status = 4; return true; }
        status = 6; return release_step();
    }
    bool release_step() {
        level = (level * release) >> 8;
        if (level > 0) return true;
        status = 0;
        if (echo_volume && echo_length) { status = 8; return false; }
        unlinked = true; return false;
    }
};

TEST_F(UpdateMusicTest, envelopes_follow_the_model_frame_by_frame) {
    const Env shapes[] = {
        {1, 0, 100, 200, 90, 128, 0, 0},  {1, 0, 255, 0, 77, 100, 0, 0}, {1, 0, 255, 200, 10, 0, 0, 0},
        {1, 0, 60, 100, 0, 200, 1, 3},    {1, 0, 255, 255, 0, 250, 5, 2}, {4, 0x9C, 1, 1, 0x9C, 128, 0, 0},
        {5, 100, 0, 0, 0, 128, 0, 0},     {7, 0x40, 0, 0, 0, 0, 0, 0},   {0x89, 0x40, 0, 0, 0, 0, 0, 0},
    };
    machine.poke8(kInfo + 5, 1);
    machine.poke8(kInfo + 6, 9);
    for (const Env& shape : shapes) {
        Env model = shape;
        model.stored = shape.level;
        const uint32_t m = mx(0);
        machine.poke8(m + kMxStatus, uint8_t(shape.status));
        machine.poke8(m + kMxLevel, uint8_t(shape.level));
        machine.poke8(m + kMxAttack, uint8_t(shape.attack));
        machine.poke8(m + kMxDecay, uint8_t(shape.decay));
        machine.poke8(m + kMxSustain, uint8_t(shape.sustain));
        machine.poke8(m + kMxRelease, uint8_t(shape.release));
        machine.poke8(m + kMxEchoVolume, uint8_t(shape.echo_volume));
        machine.poke8(m + kMxEchoLength, uint8_t(shape.echo_length));
        machine.poke8(m + kMxChangeFlags, 0);
        machine.poke8(m + kMxRightVolume, 0xC8);
        machine.poke8(m + kMxLeftVolume, 0x5A);
        unlink->calls.clear();
        for (int frame = 0; frame < 12 && (model.status != 0 || frame == 0); ++frame) {
            const bool mixed = model.frame();
            step();
            SCOPED_TRACE(testing::Message() << "shape " << (&shape - shapes) << " frame " << frame);
            ASSERT_EQ(machine.peek8(m + kMxStatus), model.status);
            const auto mixes = calls_to(kMixCode);
            ASSERT_EQ(mixes.size(), mixed ? 1u : 0u);
            EXPECT_EQ(unlink->calls.size() != 0, model.unlinked);
            if (mixed) {
                EXPECT_EQ(machine.peek8(m + kMxLevel), model.stored & 0xFF);
                const uint32_t scaled = (model.stored * 10) >> 4;
                EXPECT_EQ(machine.peek8(m + kMxFinalRight), (0xC8 * scaled) >> 8);
                EXPECT_EQ(machine.peek8(m + kMxFinalLeft), (0x5A * scaled) >> 8);
                EXPECT_EQ(mixes[0].r0, m);
                EXPECT_EQ(mixes[0].r1, kAcc);
                EXPECT_EQ(mixes[0].r2, 40u);
            }
        }
    }
}

TEST_F(UpdateMusicTest, a_note_start_resets_the_position_and_computes_the_note_volumes) {
    machine.poke8(kInfo + 5, 2);
    const uint32_t owner = channel(1);
    cart.word(0x081F000C, 0x00012345);
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t m = mx(i);
        machine.poke8(m + kMxStatus, 4);
        machine.poke8(m + kMxVoiceType, i == 0 ? 0x20 : 0x28);
        machine.poke8(m + kMxChangeFlags, 0x06);
        machine.poke32(m + kMxSampleHeader, 0x081F0000);
        machine.poke32(m + kMxPosition, 0xC5C5C5C5);
        machine.poke8(m + kMxLevel, 0x77);
        machine.poke8(m + kMxVelocity, 127);
        machine.poke8(m + kMxPan, 0x1F);
        machine.poke32(m + kMxOwner, owner);
    }
    machine.poke8(owner + kChFlags, 0x81);
    machine.poke8(owner + kChPan, 0x40);
    machine.poke8(owner + kChRightVolume, 0x7F);
    machine.poke8(owner + kChLeftVolume, 0x21);
    step();
    EXPECT_EQ(machine.peek32(mx(0) + kMxPosition), 0x00012345u << 14);
    EXPECT_EQ(machine.peek32(mx(1) + kMxPosition), 0u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(machine.peek8(mx(i) + kMxChangeFlags), 0u);
        EXPECT_EQ(machine.peek8(mx(i) + kMxLevel), 0u);
        EXPECT_EQ(machine.peek8(mx(i) + kMxRightVolume), (128u * 0x7F) >> 7);
        EXPECT_EQ(machine.peek8(mx(i) + kMxLeftVolume), (128u * 0x21) >> 7);
    }
    EXPECT_EQ(machine.peek8(owner + kChPan), 0x1Fu);
    EXPECT_EQ(volume->calls.size(), 2u);
    EXPECT_EQ(volume->calls[0].r[0], owner);
    EXPECT_EQ(machine.peek8(kInfo + 10), 2u);
}

TEST_F(UpdateMusicTest, a_volume_update_without_owner_keeps_the_note_volumes_and_a_stop_frees_unmixed) {
    machine.poke8(kInfo + 5, 3);
    machine.poke8(mx(0) + kMxStatus, 0);
    machine.poke8(mx(0) + kMxChangeFlags, 0x10);
    machine.poke8(mx(1) + kMxStatus, 0x1A);
    machine.poke8(mx(1) + kMxChangeFlags, 0x10);
    machine.poke32(mx(1) + kMxOwner, 0);
    machine.poke8(mx(1) + kMxRightVolume, 0x33);
    machine.poke8(mx(2) + kMxStatus, 4);
    machine.poke8(mx(2) + kMxChangeFlags, 0);
    machine.poke8(mx(2) + kMxLevel, 0x80);
    step();
    EXPECT_EQ(machine.peek8(mx(0) + kMxChangeFlags), 0x10u) << "a free channel's flags stay pending";
    EXPECT_EQ(machine.peek8(mx(1) + kMxStatus), 0u);
    EXPECT_EQ(machine.peek8(mx(1) + kMxChangeFlags), 0u);
    EXPECT_EQ(machine.peek8(mx(1) + kMxRightVolume), 0x33u);
    EXPECT_EQ(machine.peek8(kInfo + 10), 2u);
    const auto mixes = calls_to(kMixCode);
    ASSERT_EQ(mixes.size(), 1u);
    EXPECT_EQ(mixes[0].r0, mx(2));
    EXPECT_TRUE(unlink->calls.empty());
}

TEST_F(UpdateMusicTest, the_scanline_deadline_stops_the_channel_pass) {
    machine.poke8(kInfo + 5, 3);
    for (uint32_t i = 0; i < 3; ++i) {
        machine.poke8(mx(i) + kMxStatus, 4);
        machine.poke8(mx(i) + kMxChangeFlags, 0);
    }
    machine.poke8(kInfo + 9, 20);
    // Start at line 10 (238): the deadline 258 (line 30). The stand-in counter moves only between calls,
    // so a stub moves it: every mixing call advances it by 12 lines.
    stub(kMusicCallViaR3, true, [this] {
        calls.push_back({reg(3), reg(0), reg(1), reg(2)});
        if (reg(3) == kOutputCode) reg(0) = reg(1) + 32 * reg(2);
        if (reg(3) == kMixCode) machine.poke8(kLine, uint8_t(machine.peek8(kLine) + 12));
    });
    unwind_sweep = false; // the stub's effect depends on the line it finds
    machine.poke8(kLine, 10);
    step();
    EXPECT_EQ(calls_to(kMixCode).size(), 2u) << "lines 10 and 22 visit, line 34 stops";
    EXPECT_EQ(calls_to(kOutputCode).size(), 1u);
    EXPECT_EQ(machine.peek8(kInfo + 10), 2u);
    machine.poke8(kLine, 220); // deadline 240 = visible line 12
    step();
    EXPECT_EQ(calls_to(kMixCode).size(), 2u) << "220, 232 (line 4) visit; line 16 stops";
    machine.poke8(kLine, 150); // 378: deadline 398 is never reached
    step();
    EXPECT_EQ(calls_to(kMixCode).size(), 3u);
    machine.poke8(kInfo + 9, 0);
    machine.poke8(kLine, 100);
    step();
    EXPECT_EQ(calls_to(kMixCode).size(), 3u);
}

} // namespace
} // namespace tovaquarn::test::music
