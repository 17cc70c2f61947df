// The end-of-channel commands and the end of a tied note, on linked mixer channels and tone records.
#include "music_fixture.h"

namespace tovaquarn::test::music {
namespace {

class ChannelEndTest : public MusicTest {
  protected:
    // Links mixers 0..n-1 into the channel's list (head = mixer 0) with the given statuses and keys.
    void link(const std::vector<std::pair<uint8_t, uint8_t>>& notes) {
        machine.poke32(ch + kChMixerHead, notes.empty() ? 0 : mixer(0));
        for (uint32_t i = 0; i < notes.size(); ++i) {
            machine.poke8(mixer(i) + kMxStatus, notes[i].first);
            machine.poke8(mixer(i) + kMxKey, notes[i].second);
            machine.poke32(mixer(i) + kMxOwner, ch);
            machine.poke32(mixer(i) + kMxPrevious, i == 0 ? 0 : mixer(i - 1));
            machine.poke32(mixer(i) + kMxNext, i + 1 == notes.size() ? 0 : mixer(i + 1));
        }
    }
};

TEST_F(ChannelEndTest, a_channel_that_is_not_the_last_stops_its_notes_and_becomes_idle) {
    StubRecord& stop = stub(kStopTrackUnlocked);
    for (uint32_t entry : {kCommandFine, kCommandFineResume}) {
        link({{4, 0x3C}, {6, 0x3C}, {2, 0x40}});
        machine.poke32(ch + kChToneRecord, tone(2));
        machine.poke8(tone(2) + kPsStatus, 0x84);
        machine.poke8(kPlayer + kPlChannelCount, 3);
        machine.poke8(kPlayer + kPlEndedCount, 1);
        machine.poke8(kPlayer + kPlStatus, 0x82);
        machine.poke8(kPlayer + kPlEndAction, 0x80);
        machine.poke8(ch + kChFlags, 0x81);
        sequence({0xB1});
        player_command(entry);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(machine.peek8(mixer(i) + kMxStatus), 10u);
            EXPECT_EQ(machine.peek32(mixer(i) + kMxOwner), 0u);
            EXPECT_EQ(machine.peek32(mixer(i) + kMxPrevious), 0u);
            EXPECT_EQ(machine.peek32(mixer(i) + kMxNext), 0u);
            EXPECT_EQ(machine.peek8(mixer(i) + kMxKey), i == 2 ? 0x40u : 0x3Cu);
        }
        EXPECT_EQ(machine.peek8(tone(2) + kPsStatus), 10u);
        EXPECT_EQ(machine.peek8(kPlayer + kPlEndedCount), 2u);
        EXPECT_EQ(machine.peek8(kPlayer + kPlStatus), 0x82u);
        EXPECT_EQ(machine.peek8(kPlayer + kPlEndAction), 0x80u);
        EXPECT_EQ(machine.peek8(ch + kChFlags), 0u);
        EXPECT_EQ(pointer(), kSequence) << "the read pointer stays on the command byte";
        // Mended: the links to the freed records are cleared with the flags.
        EXPECT_EQ(machine.peek32(ch + kChMixerHead), 0u);
        EXPECT_EQ(machine.peek32(ch + kChToneRecord), 0u);
    }
    EXPECT_TRUE(stop.calls.empty());
}

TEST_F(ChannelEndTest, the_last_channel_stops_the_player_and_leaves_it_idle) {
    StubRecord& stop = stub(kStopTrackUnlocked, true, [this] { machine.poke8(kPlayer + kPlStatus, 1); });
    for (uint32_t entry : {kCommandFine, kCommandFineResume}) {
        stop.calls.clear();
        link({});
        machine.poke32(ch + kChToneRecord, 0);
        machine.poke8(kPlayer + kPlChannelCount, 3);
        machine.poke8(kPlayer + kPlEndedCount, 2);
        machine.poke8(kPlayer + kPlStatus, 0x82);
        machine.poke8(kPlayer + kPlEndAction, 0x80);
        machine.poke8(ch + kChFlags, 0x01);
        player_command(entry);
        ASSERT_EQ(stop.calls.size(), 1u);
        EXPECT_EQ(stop.calls[0].r[0], kPlayer);
        EXPECT_EQ(stop.calls[0].lr, (entry == kCommandFine ? 0x08001EE8u : 0x08001F3Cu) | 1);
        EXPECT_EQ(machine.peek8(kPlayer + kPlStatus), 0u) << "idle, not stopped";
        EXPECT_EQ(machine.peek8(kPlayer + kPlEndedCount), 0u);
        EXPECT_EQ(machine.peek8(kPlayer + kPlEndAction), entry == kCommandFine ? 0x80u : 0x82u);
        EXPECT_EQ(machine.peek8(ch + kChFlags), 0u);
    }
}

TEST_F(ChannelEndTest, the_ended_count_wraps_in_8_bits) {
    stub(kStopTrackUnlocked);
    link({});
    machine.poke32(ch + kChToneRecord, 0);
    machine.poke8(kPlayer + kPlChannelCount, 0);
    machine.poke8(kPlayer + kPlEndedCount, 0xFF);
    machine.poke8(kPlayer + kPlStatus, 0x82);
    player_command(kCommandFine);
    EXPECT_EQ(machine.peek8(kPlayer + kPlStatus), 0u);
    EXPECT_EQ(machine.peek8(kPlayer + kPlEndedCount), 0u);
}

TEST_F(ChannelEndTest, end_of_tie_without_a_key_releases_the_newest_unreleased_note_on_the_channel_key) {
    // Head first: released (5), releasing (6) and free (0) notes on the key are passed over.
    link({{5, 0x3C}, {6, 0x3C}, {0, 0x3C}, {3, 0x3C}});
    machine.poke8(mixer(4) + kMxStatus, 0xC5);
    machine.poke8(ch + kChKey, 0x3C);
    machine.poke32(ch + kChToneRecord, 0);
    sequence({0xD5, 0x3C});
    command(kCommandEndOfTie);
    EXPECT_EQ(pointer(), kSequence) << "a note byte is left unread";
    EXPECT_EQ(machine.peek8(mixer(3) + kMxStatus), 5u);
    EXPECT_EQ(machine.peek8(mixer(0) + kMxStatus), 5u);
    EXPECT_EQ(machine.peek8(mixer(1) + kMxStatus), 6u);
    EXPECT_EQ(machine.peek8(mixer(2) + kMxStatus), 0u);
}

TEST_F(ChannelEndTest, end_of_tie_with_a_key_releases_only_the_first_match_and_the_tone_note_in_any_state) {
    link({{1, 0x41}, {4, 0x41}, {2, 0x3C}});
    machine.poke8(ch + kChKey, 0x3C);
    machine.poke32(ch + kChToneRecord, tone(1));
    machine.poke8(tone(1) + kPsKey, 0x41);
    machine.poke8(tone(1) + kPsStatus, 6);
    machine.poke8(tone(1) + kPsStepCounter, 0x93);
    sequence({0x41, 0x81});
    command(kCommandEndOfTie);
    EXPECT_EQ(pointer(), kSequence + 1);
    EXPECT_EQ(machine.peek8(ch + kChKey), 0x41u);
    EXPECT_EQ(machine.peek8(mixer(0) + kMxStatus), 5u);
    EXPECT_EQ(machine.peek8(mixer(1) + kMxStatus), 4u) << "the older note on the key keeps sounding";
    EXPECT_EQ(machine.peek8(mixer(2) + kMxStatus), 2u);
    EXPECT_EQ(machine.peek8(tone(1) + kPsStatus), 5u);
    EXPECT_EQ(machine.peek8(tone(1) + kPsStepCounter), 0u);
}

TEST_F(ChannelEndTest, end_of_tie_leaves_a_tone_note_on_another_key) {
    link({});
    machine.poke32(ch + kChToneRecord, tone(3));
    machine.poke8(tone(3) + kPsKey, 0x42);
    machine.poke8(tone(3) + kPsStatus, 4);
    machine.poke8(tone(3) + kPsStepCounter, 0x93);
    sequence({0x41});
    command(kCommandEndOfTie);
    EXPECT_EQ(machine.peek8(tone(3) + kPsStatus), 4u);
    EXPECT_EQ(machine.peek8(tone(3) + kPsStepCounter), 0x93u);
}

} // namespace
} // namespace tovaquarn::test::music
