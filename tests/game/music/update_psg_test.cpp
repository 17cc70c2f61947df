// The tone-channel update: voice load, levels and output routing, and the envelope phases of a
// square and of the wave record frame by frame against a naive model of the phase rules.
#include "music_fixture.h"

namespace tovaquarn::test::music {
namespace {

constexpr uint32_t kEnable = 0x03000F20;   // stands in for the output-enable byte
constexpr uint32_t kWaveVolumes = 0x081F1010;
constexpr uint32_t kPhaseTable = 0x081F2000;

class UpdatePsgTest : public MusicTest {
  protected:
    void SetUp() override {
        MusicTest::SetUp();
        cart.word(kToneRecordsWord, kTones);
        cart.word(kOutputEnableWord, kEnable);
        cart.word(kPhaseTableWord, kPhaseTable);
        cart.word(kWaveVolumeEchoWord, kWaveVolumes);
        cart.word(kWaveVolumeWriteWord, kWaveVolumes);
        const uint32_t targets[8] = {kPhaseAttack,  kPhaseDecay, kPhaseSustain, kPhaseReleaseRequest,
                                     kPhaseRelease, 0x080014E0,  kPhaseEchoEnd, kPhaseTimed};
        for (uint32_t i = 0; i < 8; ++i) cart.word(kPhaseTable + 4 * i, targets[i] | 1);
        for (int v = -128; v < 128; ++v) cart.byte(kWaveVolumes + v, uint8_t(0x20 | (v & 0x0F) << 1));
        for (uint32_t i = 0; i < 4; ++i) machine.poke8(tone(i) + kPsStatus, 0);
        write = &stub(kPsgWriteChannelRegisters, true, [this] { written.push_back(machine.peek8(reg(0) + kPsEnvelopeRegister)); });
        clear = &stub(kClearRegistersForPsg);
        volume = &stub(kComputeChannelVolumePan);
        sweep_keeps(written);
    }
    void step() {
        written.clear();
        set_args({});
        call_routine(kUpdatePsgSounds);
    }
    std::vector<uint32_t> written;
    StubRecord *write, *clear, *volume;
};

TEST_F(UpdatePsgTest, a_new_note_loads_its_voice_and_routes_by_the_side_levels) {
    const struct {
        uint8_t right, left;
        uint8_t bits;
    } cases[] = {{0x7F, 0x7F, 0x11}, {0x7F, 0x3F, 0x11}, {0x7F, 0x3E, 0x01}, {0x20, 0x7F, 0x10},
                 {0x40, 0x7F, 0x11}, {0x00, 0x00, 0x11}, {0x01, 0x00, 0x11}, {0x03, 0x01, 0x11}, {0x04, 0x01, 0x01}};
    const uint32_t o = channel(1);
    for (const auto& c : cases) {
        for (uint32_t i : {1u, 3u}) {
            const uint32_t r = tone(i);
            seed_pattern(r, kToneSize);
            machine.poke8(r + kPsStatus, 1);
            machine.poke8(r + kPsChangeFlags, 0x02);
            machine.poke32(r + kPsOwner, o);
            machine.poke8(r + kPsPan, 0x40);
            machine.poke16(r + kPsFrequency, 0x0567);
            machine.poke8(r + kPsStepCounter, 0);
            machine.poke8(o + kChPan, 0x40);
            machine.poke8(o + kChVelocity, 127);
            machine.poke8(o + kChVolume, 0x66);
            machine.poke8(o + kChEchoVolume, 0);
            machine.poke8(o + kChEchoLength, 0x22);
            machine.poke8(o + kChVoiceByte2, 0);
            machine.poke8(o + kChSweep, 0x17);
            machine.poke32(o + kChVoiceData, 0x800000C0);
            machine.poke32(o + kChEnvelope, 0x00070000); // attack 0, decay 0, sustain 7, release 0
            machine.poke8(o + kChModType, 2);
            machine.poke8(o + kChRightVolume, c.right);
            machine.poke8(o + kChLeftVolume, c.left);
            machine.poke8(kEnable, 0xFF);
            step();
            const uint32_t peak = (c.right + c.left) >> 4;
            const uint32_t sustain = (7 * peak + 15) >> 4;
            EXPECT_EQ(machine.peek8(kEnable), (0xFFu & ~(0x11u << i)) | uint32_t(c.bits) << i) << int(c.right);
            EXPECT_EQ(machine.peek8(r + kPsRightLevel), c.right);
            EXPECT_EQ(machine.peek8(r + kPsLeftLevel), c.left);
            EXPECT_EQ(machine.peek8(r + kPsPeak), peak);
            EXPECT_EQ(machine.peek8(r + kPsSustainVolume), sustain);
            EXPECT_EQ(machine.peek8(r + kPsVolume), sustain);
            EXPECT_EQ(machine.peek8(r + kPsStatus), 4u);
            EXPECT_EQ(machine.peek8(r + kPsChangeFlags), 0u);
            EXPECT_EQ(machine.peek8(r + kPsChannelVolume), 0x66u);
            EXPECT_EQ(machine.peek8(r + kPsEchoLength), 0x22u);
            EXPECT_EQ(machine.peek8(r + kPsModType), 2u);
            EXPECT_EQ(machine.peek8(r + kPsRegister1), i == 1 ? 0xC0u : 0u);
            ASSERT_EQ(written.size(), 1u);
            EXPECT_EQ(written[0], (sustain << 4) & 0xFF);
            EXPECT_EQ(machine.peek8(r + kPsStepCounter), 0u) << "the sustain counter 1 counted down";
            machine.poke8(r + kPsStatus, 0);
        }
    }
    EXPECT_TRUE(volume->calls.empty()) << "the pans agree";
}

// Naive model of one record's phases (flags already handled).
struct Tone {
    uint32_t index, status, volume, counter, attack, decay, sustain_volume, release, peak, length, echo_volume,
        echo_length;
    uint32_t writes = 0, clears = 0;
    bool pending = false;
    bool wave() const { return index == 2; }
    void frame() {
        if (status == 0) return;
        const uint32_t st = status & 0xF;
        if (st == 10) { clears++; return; }
        if (st == 1) {
            if (length) { volume = sustain_volume; status = 9; pending = true; return timed(); }
            if (attack) { volume = 0; status = 2; writes++; return attack_step(); }
            return attack_done();
        }
        if (counter != 0) return tail();
        switch (st) {
        case 2: return attack_step();
        case 3: return decay_step();
        case 4: return sustain_step();
        case 5:
            if (release == 0 || length) return note_end();
            status = 6; pending = true; return release_step();
        case 6: return release_step();
        case 8: clears++; status = 0; return;
        case 9: return timed();
        default: return tail();
        }
    }
    void attack_step() {
        volume = (volume + 1) & 0xFF;
        if (int8_t(volume) < int(peak)) { if (wave()) pending = true; counter = attack; return tail(); }
        attack_done();
    }
    void attack_done() {
        if (decay == 0) return sustain_start();
        volume = peak; status = 3; pending = true; decay_step();
    }
    void decay_step() {
        volume = (volume - 1) & 0xFF;
        if (int8_t(volume) <= int(sustain_volume)) return sustain_start();
        if (wave()) pending = true;
        counter = decay; tail();
    }
    void sustain_start() { volume = sustain_volume; status = 4; pending = true; sustain_step(); }
    void sustain_step() { volume = sustain_volume; counter = 1; tail(); }
    void release_step() {
        volume = (volume - 1) & 0xFF;
        if (volume == 0 || (volume & 0x80)) return note_end();
        if (wave()) pending = true;
        counter = release; tail();
    }
    void note_end() {
        status = 0;
        if (echo_volume == 0 || echo_length == 0) { clears++; return; }
        volume = (echo_volume * peak + 255) >> 8; counter = echo_length; status = 8;
        pending = false; writes++; counter = (counter - 1) & 0xFF;
    }
    void timed() { counter = 255; tail(); }
    void tail() {
        if (pending) { pending = false; writes++; }
        counter = (counter - 1) & 0xFF;
    }
};

TEST_F(UpdatePsgTest, envelopes_follow_the_model_frame_by_frame) {
    const Tone shapes[] = {
        {0, 1, 0, 0, 2, 1, 5, 1, 12, 0, 0, 0},  {2, 1, 0, 0, 2, 1, 5, 1, 12, 0, 0, 0},
        {1, 1, 0, 0, 0, 3, 0, 2, 9, 0, 0x80, 4}, {3, 1, 0, 0, 0, 0, 6, 0, 8, 0, 0x40, 3},
        {2, 1, 0, 0, 1, 0, 4, 2, 6, 0, 0xFF, 2}, {0, 1, 0, 0, 3, 2, 7, 1, 10, 0x1F, 0, 0},
    };
    for (const Tone& shape : shapes) {
        Tone model = shape;
        const uint32_t r = tone(shape.index);
        for (uint32_t i = 0; i < 4; ++i) machine.poke8(tone(i) + kPsStatus, 0);
        machine.poke8(r + kPsStatus, uint8_t(shape.status));
        machine.poke8(r + kPsChangeFlags, 0);
        machine.poke8(r + kPsVolume, uint8_t(shape.volume));
        machine.poke8(r + kPsStepCounter, uint8_t(shape.counter));
        machine.poke8(r + kPsAttack, uint8_t(shape.attack));
        machine.poke8(r + kPsDecay, uint8_t(shape.decay));
        machine.poke8(r + kPsSustainVolume, uint8_t(shape.sustain_volume));
        machine.poke8(r + kPsRelease, uint8_t(shape.release));
        machine.poke8(r + kPsPeak, uint8_t(shape.peak));
        machine.poke8(r + kPsLength, uint8_t(shape.length));
        machine.poke8(r + kPsEchoVolume, uint8_t(shape.echo_volume));
        machine.poke8(r + kPsEchoLength, uint8_t(shape.echo_length));
        machine.poke16(r + kPsFrequency, 0x0321);
        write->calls.clear();
        clear->calls.clear();
        for (int frame = 0; frame < 60; ++frame) {
            if (frame == 30) {
                model.status = 5, model.counter = 0;
                machine.poke8(r + kPsStatus, 5);
                machine.poke8(r + kPsStepCounter, 0);
            }
            model.frame();
            step();
            SCOPED_TRACE(testing::Message() << "shape " << (&shape - shapes) << " frame " << frame);
            ASSERT_EQ(machine.peek8(r + kPsStatus), model.status);
            ASSERT_EQ(machine.peek8(r + kPsVolume), model.volume & 0xFF);
            ASSERT_EQ(machine.peek8(r + kPsStepCounter), model.counter & 0xFF);
            ASSERT_EQ(write->calls.size(), model.writes);
            ASSERT_EQ(clear->calls.size(), model.clears);
            if (!write->calls.empty() && !written.empty() && shape.index == 2) {
                EXPECT_EQ(written.back(), 0x20u | (model.volume & 0x0F) << 1);
            }
            if (model.status == 0 && frame < 30) break;
        }
        if (!clear->calls.empty()) {
            EXPECT_EQ(clear->calls[0].r[1], shape.index);
        }
    }
}

TEST_F(UpdatePsgTest, a_stopped_record_is_silenced_every_frame_and_frequency_changes_skip_the_restart) {
    machine.poke8(tone(3) + kPsStatus, 0x1A);
    machine.poke8(tone(3) + kPsChangeFlags, 0x04);
    machine.poke16(tone(3) + kPsFrequency, 0x0077);
    machine.poke16(tone(3) + kPsControl, 0xC123);
    step();
    step();
    EXPECT_EQ(clear->calls.size(), 2u);
    EXPECT_EQ(clear->calls[0].r[0], tone(3));
    EXPECT_EQ(clear->calls[0].r[1], 3u);
    EXPECT_EQ(write->calls.size(), 1u);
    EXPECT_EQ(machine.peek16(tone(3) + kPsControl), 0x0077u);
    EXPECT_EQ(machine.peek8(tone(3) + kPsStatus), 0x1Au);
}

} // namespace
} // namespace tovaquarn::test::music
