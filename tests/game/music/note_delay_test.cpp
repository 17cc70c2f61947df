// The tone-generator frequency lookup against a naive model of the interpolation.
#include "music_fixture.h"

namespace tovaquarn::test::music {
namespace {

constexpr uint32_t kToneTable = 0x08180000;
constexpr uint32_t kNoiseTable = 0x08181001;

class NoteDelayTest : public MusicTest {
  protected:
    void SetUp() override {
        MusicTest::SetUp();
        cart.word(kToneTableWord, kToneTable, "tone table");
        cart.word(kNoiseTableWord, kNoiseTable, "noise table");
    }
    uint32_t lookup(uint8_t type, uint32_t key, uint32_t fine) {
        machine.poke8(ch + kChVoiceType, type);
        set_args({ch, key, fine});
        return call_routine(kGetNoteDelay).r(0);
    }
};

// v moved towards w by (fine + 1) / 256 of the way, rounded down, kept to 16 bits.
uint32_t model(uint32_t v, uint32_t w, uint32_t fine) {
    if (fine == 0) return v;
    const int64_t d = int64_t(w) - int64_t(v);
    const int64_t step = d * int64_t(fine + 1);
    const int64_t floored = step >= 0 ? step / 256 : -((-step + 255) / 256);
    return uint32_t(int64_t(v) + floored) & 0xFFFF;
}

TEST_F(NoteDelayTest, square_and_wave_voices_interpolate_towards_the_next_key) {
    const struct {
        uint32_t key;
        uint16_t v, w;
    } pairs[] = {{60, 1000, 1064}, {61, 1000, 990}, {0, 0x8123, 0x8F00}, {100, 0xF00F, 0x0010}, {127, 0x8765, 0x9ABC}};
    for (const auto& p : pairs) {
        cart.half(kToneTable + 2 * p.key, p.v);
        cart.half(kToneTable + 2 * (p.key + 1), p.w);
        for (uint8_t type : {0x00, 0x01, 0x0A, 0xFB})
            for (uint32_t fine : {1u, 16u, 127u, 128u, 255u})
                EXPECT_EQ(lookup(type, 0xFF00 | p.key, 0x7700 | fine), model(p.v, p.w, fine))
                    << p.key << " fine " << fine << " type " << int(type);
    }
    EXPECT_EQ(model(1000, 1064, 127), 1032u);
    EXPECT_EQ(model(1000, 990, 16), 999u);
}

TEST_F(NoteDelayTest, fine_pitch_0_returns_the_entry_without_reading_the_next_one) {
    cart.half(kToneTable + 2 * 45, 0x8ACE); // entry 46 unplaced: reading it fails the call
    EXPECT_EQ(lookup(0x02, 45, 0x100), 0x8ACEu);
    EXPECT_EQ(lookup(0x03, 45, 0), 0x8ACEu);
}

TEST_F(NoteDelayTest, noise_voices_or_the_voice_bits_into_the_key_noise_byte) {
    const uint8_t noise[] = {0x41, 0x52, 0x63};
    cart.blob(kNoiseTable, noise);
    for (uint8_t type : {0x04, 0x05, 0x06, 0x07, 0xFC}) {
        for (uint32_t i = 0; i < 3; ++i) {
            machine.poke32(ch + kChVoiceData, 0xABCDEF08);
            EXPECT_EQ(lookup(type, 21 + i, 0x80), uint32_t(noise[i] | 0x08)) << int(type);
        }
    }
    EXPECT_FALSE(cart.was_read(kToneTable, 256));
}

} // namespace
} // namespace tovaquarn::test::music
