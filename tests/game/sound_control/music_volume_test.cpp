// Lowering and restoring the music: the calls in order, their arguments and the volume flags.
#include "sound_fixture.h"

namespace tovaquarn::test::sound_control {
namespace {

class MusicVolumeTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        seed_pattern(kMusicInfo, 64);
        cart.word(kLowerInfoWord, kMusicInfo);
        cart.word(kLowerPlayersWord, kPlayerTable);
        cart.word(kLowerMaskWord, 0xA5A50F0Fu);
        cart.word(kLowerVolumeWord, 0x77770048u);
        cart.word(kRestorePlayersWord, kPlayerTable);
        cart.word(kRestoreMaskWord, 0x3C3C00FFu);
        cart.word(kRestoreInfoWord, kMusicInfo);
    }
};

TEST_F(MusicVolumeTest, lowering_and_restoring_set_the_volumes_and_flags_in_order) {
    StubRecord& suspend = stub(kSuspendEffectPlayers);
    StubRecord& resume = stub(kResumeEffectPlayers);
    uint32_t flags_at_volume = 0;
    StubRecord& volume = stub(kSetTrackVolume, true, [&] { flags_at_volume = machine.peek8(kMusicInfo + 11); });
    machine.poke8(kMusicInfo + kMiVolumeFlags, 0x24);
    run(kDecreaseMusicVolume);
    ASSERT_EQ(suspend.calls.size(), 1u);
    EXPECT_EQ(suspend.calls[0].r[0], 0u);
    ASSERT_EQ(volume.calls.size(), 3u);
    EXPECT_LT(suspend.calls[0].order, volume.calls[0].order);
    EXPECT_EQ(flags_at_volume, 0xA5u) << "marked before the volumes";
    const uint32_t players[3] = {record(0), record(1), record(7)};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(volume.calls[k].r[0], players[k]);
        EXPECT_EQ(volume.calls[k].r[1], 0xA5A50F0Fu);
        EXPECT_EQ(volume.calls[k].r[2], 0x48u);
    }
    EXPECT_EQ(machine.peek8(kMusicInfo + kMiVolumeFlags), 0xA5u);

    volume.calls.clear();
    run(kResetMusicVolume);
    ASSERT_EQ(volume.calls.size(), 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(volume.calls[k].r[0], players[k]);
        EXPECT_EQ(volume.calls[k].r[1], 0x3C3C00FFu);
        EXPECT_EQ(volume.calls[k].r[2], 256u);
    }
    ASSERT_EQ(resume.calls.size(), 1u);
    EXPECT_EQ(resume.calls[0].r[0], 0u);
    EXPECT_LT(volume.calls[2].order, resume.calls[0].order);
    // Bit 0 stays set until the sequencer's next step: both bits are set now.
    EXPECT_EQ(machine.peek8(kMusicInfo + kMiVolumeFlags), 0x27u);
}

} // namespace
} // namespace tovaquarn::test::sound_control
