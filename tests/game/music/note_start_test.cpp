// Mixer-channel and tone-channel choice by note priority against a naive model of the rules, the
// note budget, the tone note start, unlinking and the note-length countdowns.
#include "music_fixture.h"

namespace tovaquarn::test::music {
namespace {

constexpr uint32_t kMusicInfo = 0x030019D0;
constexpr uint32_t kMixerOffset = kMixers - kMusicInfo;
constexpr uint32_t kPsgBase = kTones - kToneSize; // tone channel n at base + 40 x n

class NoteStartTest : public MusicTest {
  protected:
    void SetUp() override {
        MusicTest::SetUp();
        cart.word(kAllocInfoWord, kMusicInfo, "music info (scan)");
        cart.word(kAllocInfoWord2, kMusicInfo, "music info (priorities)");
        cart.word(kAllocFirstInfoWord, kMusicInfo, "music info (free channel)");
        cart.word(kAllocFirstOffsetWord, kMixerOffset, "mixer array offset");
        cart.word(kAllocFirstMixerWord, kMixers, "mixer channel 0");
        cart.word(kAllocStatusOffsetWord, kMixerOffset + 0, "status offset");
        cart.word(kAllocPriorityOffsetWord, kMixerOffset + 2, "priority offset");
        cart.word(kAllocOwnerOffsetWord, kMixerOffset + 40, "owner offset");
        cart.word(kPsgBaseWord, kPsgBase, "tone base");
        cart.word(kPsgBaseFadingWord, kPsgBase, "tone base (fading)");
        machine.poke8(kPlayer + kPlSongPriority, 0);
    }
    void mixers(const std::vector<std::tuple<uint8_t, uint8_t, uint32_t>>& list) {
        machine.poke8(kMusicInfo + 5, static_cast<uint8_t>(list.size()));
        for (uint32_t i = 0; i < list.size(); ++i) {
            machine.poke8(mixer(i) + kMxStatus, std::get<0>(list[i]));
            machine.poke8(mixer(i) + kMxPriority, std::get<1>(list[i]));
            machine.poke32(mixer(i) + kMxOwner, std::get<2>(list[i]));
        }
    }
    // Index of the mixer channel the start routine got, -1 when the note was dropped.
    int allocate(uint32_t requester, uint8_t channel_priority, StubRecord& start) {
        ch = requester;
        machine.poke8(ch + kChPriority, channel_priority);
        start.calls.clear();
        player_command(kMixerChannelAllocate);
        if (start.calls.empty()) return -1;
        EXPECT_EQ(start.calls[0].r[1], requester);
        EXPECT_EQ(start.calls[0].lr, 0x08001C9Cu | 1);
        return int((start.calls[0].r[0] - kMixers) / kMixerSize);
    }
};

// Naive model: the same rules written as a scan over candidates.
int model_choice(const std::vector<std::tuple<uint8_t, uint8_t, uint32_t>>& list, uint32_t p, uint32_t owner) {
    for (size_t i = 0; i < list.size(); ++i)
        if (std::get<0>(list[i]) == 0) return int(i);
    auto rel = [](uint8_t s) { return s == 5 || s == 6 || s == 8; };
    bool any_released = false;
    for (auto& m : list) any_released |= rel(std::get<0>(m));
    int best = -1;
    uint32_t bp = p, bo = owner;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& [s, q, o] = list[i];
        if (any_released != rel(s)) continue;
        const bool first_released = any_released && best < 0;
        if (first_released || q < bp || (q == bp && o >= bo)) {
            best = int(i);
            bp = q;
            bo = o;
        }
    }
    return best;
}

TEST_F(NoteStartTest, the_mixer_choice_follows_the_priority_rules) {
    StubRecord& start = stub(kMixerChannelStartNote);
    const uint32_t c1 = channel(1), c0 = channel(0), c2 = channel(2);
    using L = std::vector<std::tuple<uint8_t, uint8_t, uint32_t>>;
    const struct {
        L list;
        uint8_t priority;
        uint32_t requester;
    } cases[] = {
        {{{5, 1, c0}, {6, 1, c0}, {8, 1, c0}, {6, 1, c0}, {8, 1, c0}, {0, 99, c2}}, 0, c1},
        {{{5, 10, c0}, {2, 0, c0}, {6, 5, c0}}, 0, c1},
        {{{2, 200, c0}, {5, 200, c0}, {3, 100, c2}, {5, 100, c0}}, 0, c1},
        {{{5, 200, c0}, {5, 200, c0}}, 0, c1},
        {{{1, 60, c0}, {4, 70, c2}}, 50, c1},
        {{{1, 50, c0}, {4, 50, c0}}, 50, c1},
        {{{1, 50, c1}, {4, 50, c2}, {2, 50, c1}, {3, 50, c0}}, 50, c1},
        {{{10, 40, 0}, {10, 50, 0}}, 50, c1},
        {{{10, 50, 0}}, 50, c1},
        {{{4, 40, c2}, {4, 30, c0}, {4, 30, c0}}, 255, c1},
        {{}, 0, c1},
    };
    for (const auto& c : cases) {
        mixers(c.list);
        EXPECT_EQ(allocate(c.requester, c.priority, start), model_choice(c.list, c.priority, c.requester));
    }
}

TEST_F(NoteStartTest, the_note_priority_is_the_capped_sum_and_is_passed_on) {
    StubRecord& start = stub(kMixerChannelStartNote);
    mixers({{0, 0, 0}});
    machine.poke8(kPlayer + kPlSongPriority, 100);
    allocate(channel(0), 200, start);
    ASSERT_EQ(start.calls.size(), 1u);
    EXPECT_EQ(start.calls[0].r[2], 255u);
    machine.poke8(kPlayer + kPlSongPriority, 0x21);
    allocate(channel(0), 0x42, start);
    EXPECT_EQ(start.calls[0].r[2], 0x63u);
}

TEST_F(NoteStartTest, a_cross_fading_player_starts_at_most_its_budget_of_sampled_notes) {
    StubRecord& start = stub(kMixerChannelStartNote);
    mixers({{0, 0, 0}});
    for (uint8_t status : {0x80, 0x42}) {
        machine.poke8(kPlayer + kPlStatus, status);
        machine.poke8(kPlayer + kPlNoteBudget, 2);
        machine.poke8(kPlayer + kPlNotesThisFrame, 0);
        start.calls.clear();
        for (int i = 0; i < 4; ++i) player_command(kMixerChannelAllocateLimited);
        EXPECT_EQ(start.calls.size(), 2u);
        EXPECT_EQ(machine.peek8(kPlayer + kPlNotesThisFrame), 4u);
    }
    machine.poke8(kPlayer + kPlStatus, 0x02);
    machine.poke8(kPlayer + kPlNotesThisFrame, 0);
    start.calls.clear();
    player_command(kMixerChannelAllocateLimited);
    EXPECT_TRUE(start.calls.empty());
    EXPECT_EQ(machine.peek8(kPlayer + kPlNotesThisFrame), 0u);
    machine.poke8(kPlayer + kPlStatus, 0x80);
    machine.poke8(kPlayer + kPlNoteBudget, 0);
    machine.poke8(kPlayer + kPlNotesThisFrame, 0xFF);
    player_command(kMixerChannelAllocateLimited);
    EXPECT_EQ(start.calls.size(), 1u) << "the count wraps from 255 to 0";
}

TEST_F(NoteStartTest, the_tone_choice_compares_priority_then_owner_address) {
    StubRecord& start = stub(kPsgNoteStart);
    const struct {
        uint8_t status;
        uint8_t held_priority;
        uint32_t owner;
        uint8_t priority;
        bool taken;
    } cases[] = {{0, 0xFF, channel(0), 0, true},     {5, 10, channel(0), 9, false}, {5, 10, channel(0), 11, true},
                 {1, 10, channel(0), 10, false},     {1, 10, channel(1), 10, true}, {1, 10, channel(2), 10, true}};
    for (uint32_t entry : {kPsgChannelAllocate, kPsgChannelAllocateFading}) {
        for (const auto& c : cases) {
            ch = channel(1);
            machine.poke8(ch + kChVoiceType, 0xF2);
            machine.poke8(ch + kChPriority, c.priority);
            machine.poke8(tone(1) + kPsStatus, c.status);
            machine.poke8(tone(1) + kPsPriority, c.held_priority);
            machine.poke32(tone(1) + kPsOwner, c.owner);
            start.calls.clear();
            player_command(entry);
            ASSERT_EQ(start.calls.size(), c.taken ? 1u : 0u);
            if (c.taken) {
                EXPECT_EQ(start.calls[0].r[0], tone(1));
                EXPECT_EQ(start.calls[0].r[1], ch);
                EXPECT_EQ(start.calls[0].r[2], c.priority);
                EXPECT_EQ(start.calls[0].lr, (entry == kPsgChannelAllocate ? 0x08001D44u : 0x08001D94u) | 1);
            }
        }
    }
    machine.poke8(ch + kChVoiceType, 0x05);
    start.calls.clear();
    player_command(kPsgChannelAllocate);
    EXPECT_TRUE(start.calls.empty()) << "no tone channel 5";
}

TEST_F(NoteStartTest, a_tone_note_start_takes_the_record_over_from_its_previous_owner) {
    StubRecord& delay = stub(kGetNoteDelay, true, [] { reg(0) = 0x8765; });
    const uint32_t t = tone(2);
    const uint32_t old_owner = channel(2);
    machine.poke32(old_owner + kChToneRecord, t);
    machine.poke32(t + kPsOwner, old_owner);
    machine.poke8(t + kPsChangeFlags, 0x91);
    ch = channel(0);
    machine.poke8(ch + kChVoiceType, 0x83);
    machine.poke8(ch + kChPan, 0x9A);
    machine.poke8(ch + kChKey, 120);
    machine.poke8(ch + kChDrumKey, 3);
    machine.poke8(ch + kChPitchFraction, 0xB7);
    const struct {
        uint8_t flags;
        int8_t offset;
        uint32_t played, key;
    } cases[] = {{0x01, 10, 120, 127}, {0x71, -5, 120, 115}, {0x80, -5, 3, 0}, {0x8F, 0x7F, 3, 127}, {0xC1, 2, 120, 122}};
    for (const auto& c : cases) {
        machine.poke8(ch + kChFlags, c.flags);
        machine.poke8(ch + kChPitchOffset, uint8_t(c.offset));
        delay.calls.clear();
        set_args({t, ch, 0x1C7});
        call_routine(kPsgNoteStart);
        ASSERT_EQ(delay.calls.size(), 1u);
        EXPECT_EQ(delay.calls[0].r[0], ch);
        EXPECT_EQ(delay.calls[0].r[1], c.key);
        EXPECT_EQ(delay.calls[0].r[2], 0xB7u);
        EXPECT_EQ(delay.calls[0].lr, 0x08001DDCu | 1);
        EXPECT_EQ(machine.peek8(t + kPsPriority), 0xC7u);
        EXPECT_EQ(machine.peek8(t + kPsVoiceType), 0x83u);
        EXPECT_EQ(machine.peek8(t + kPsPan), 0x9Au);
        EXPECT_EQ(machine.peek8(t + kPsKey), 120u);
        EXPECT_EQ(machine.peek8(t + kPsPlayedKey), c.played);
        EXPECT_EQ(machine.peek16(t + kPsFrequency), 0x8765u);
        EXPECT_EQ(machine.peek32(t + kPsOwner), ch);
        EXPECT_EQ(machine.peek8(t + kPsChangeFlags), 0x93u);
        EXPECT_EQ(machine.peek8(t + kPsStatus), 1u);
        EXPECT_EQ(machine.peek32(ch + kChToneRecord), t) << "also when the owner was the channel itself";
        EXPECT_EQ(machine.peek32(old_owner + kChToneRecord), 0u);
    }
}

TEST_F(NoteStartTest, unlinking_fixes_the_neighbours_and_the_head) {
    auto link3 = [this] {
        machine.poke32(ch + kChMixerHead, mixer(0));
        for (uint32_t i = 0; i < 3; ++i) {
            machine.poke32(mixer(i) + kMxOwner, ch);
            machine.poke32(mixer(i) + kMxPrevious, i == 0 ? 0 : mixer(i - 1));
            machine.poke32(mixer(i) + kMxNext, i == 2 ? 0 : mixer(i + 1));
        }
    };
    link3();
    set_args({mixer(0)});
    call_routine(kMixerChannelUnlink);
    EXPECT_EQ(machine.peek32(ch + kChMixerHead), mixer(1));
    EXPECT_EQ(machine.peek32(mixer(1) + kMxPrevious), 0u);
    EXPECT_EQ(machine.peek32(mixer(0) + kMxOwner), 0u);
    EXPECT_EQ(machine.peek32(mixer(0) + kMxNext), mixer(1)) << "its own links keep their values";
    link3();
    set_args({mixer(1)});
    call_routine(kMixerChannelUnlink);
    EXPECT_EQ(machine.peek32(ch + kChMixerHead), mixer(0));
    EXPECT_EQ(machine.peek32(mixer(0) + kMxNext), mixer(2));
    EXPECT_EQ(machine.peek32(mixer(2) + kMxPrevious), mixer(0));
    EXPECT_EQ(machine.peek32(mixer(1) + kMxPrevious), mixer(0));
    link3();
    machine.poke32(mixer(1) + kMxOwner, 0);
    const size_t from = machine.log.size();
    set_args({mixer(1)});
    call_routine(kMixerChannelUnlink);
    for (size_t i = from; i < machine.log.size(); ++i)
        EXPECT_FALSE(machine.log[i].write && machine.log[i].address >= kChannels &&
                     machine.log[i].address < kMixers + 4 * kMixerSize + 0x1000);
}

TEST_F(NoteStartTest, note_lengths_count_down_and_request_the_release_at_zero) {
    machine.poke32(ch + kChMixerHead, mixer(0));
    const uint8_t lengths[] = {3, 0, 5};
    for (uint32_t i = 0; i < 3; ++i) {
        machine.poke8(mixer(i) + kMxNoteLength, lengths[i]);
        machine.poke8(mixer(i) + kMxStatus, 4);
        machine.poke32(mixer(i) + kMxNext, i == 2 ? 0 : mixer(i + 1));
    }
    for (uint32_t tick = 1; tick <= 6; ++tick) {
        if (tick == 4) machine.poke8(mixer(2) + kMxStatus, 6); // released by other means: back to 5 at its end
        set_args({ch});
        call_routine(kMixerGateCountdown);
        EXPECT_EQ(machine.peek8(mixer(0) + kMxStatus), tick >= 3 ? 5u : 4u) << tick;
        EXPECT_EQ(machine.peek8(mixer(1) + kMxStatus), 4u);
        EXPECT_EQ(machine.peek8(mixer(2) + kMxStatus), tick >= 5 ? 5u : tick >= 4 ? 6u : 4u) << tick;
        EXPECT_EQ(machine.peek8(mixer(1) + kMxNoteLength), 0u);
    }
    machine.poke32(ch + kChToneRecord, tone(0));
    machine.poke8(tone(0) + kPsStatus, 3);
    machine.poke8(tone(0) + kPsStepCounter, 0x97);
    machine.poke8(ch + kChNoteLength, 2);
    set_args({ch});
    call_routine(kPsgGateCountdown);
    EXPECT_EQ(machine.peek8(tone(0) + kPsStatus), 3u);
    EXPECT_EQ(machine.peek8(ch + kChNoteLength), 1u);
    call_routine(kPsgGateCountdown);
    EXPECT_EQ(machine.peek8(tone(0) + kPsStatus), 5u);
    EXPECT_EQ(machine.peek8(tone(0) + kPsStepCounter), 0u);
    machine.poke8(tone(0) + kPsStatus, 6);
    call_routine(kPsgGateCountdown);
    EXPECT_EQ(machine.peek8(tone(0) + kPsStatus), 6u) << "a length of 0 is never counted";
    EXPECT_EQ(machine.peek8(ch + kChNoteLength), 0u);
}

} // namespace
} // namespace tovaquarn::test::music

namespace tovaquarn::test::music {
namespace {

// Each music-info word reaches the record through its own mirror, so a use that takes a sibling word
// shows in the log and in the address handed to the note start.
TEST_F(NoteStartTest, each_allocation_word_serves_its_own_access) {
    StubRecord& start = stub(kMixerChannelStartNote);
    cart.word(kAllocInfoWord, alias(kMusicInfo, 1));
    cart.word(kAllocInfoWord2, alias(kMusicInfo, 2));
    cart.word(kAllocFirstInfoWord, alias(kMusicInfo, 3));
    cart.word(kAllocFirstMixerWord, alias(kMixers, 4));
    mixers({{4, 9, channel(2)}, {0, 0, 0}});
    const size_t from = machine.log.size();
    ch = channel(1);
    machine.poke8(ch + kChPriority, 9);
    player_command(kMixerChannelAllocate);
    ASSERT_EQ(start.calls.size(), 1u);
    EXPECT_EQ(start.calls[0].r[0], alias(kMixers, 3) + kMixerSize) << "a free channel: the summed words";
    for (size_t i = from; i < machine.log.size(); ++i) {
        const BusAccess& a = machine.log[i];
        const std::vector<uint32_t> scan = {alias(kMusicInfo + 5, 1), alias(kMixers + kMxStatus, 1),
                                            alias(kMixers + kMxOwner, 1), alias(kMixers + kMixerSize, 1)};
        if (mirror_of(a.address) == 1) {
            EXPECT_NE(std::find(scan.begin(), scan.end(), a.address), scan.end()) << describe(a);
        }
        if (mirror_of(a.address) == 2) {
            EXPECT_EQ(a.address, alias(kMixers + kMxPriority, 2));
        }
    }
    start.calls.clear();
    mixers({{4, 9, channel(2)}, {4, 10, channel(2)}});
    player_command(kMixerChannelAllocate);
    ASSERT_EQ(start.calls.size(), 1u);
    EXPECT_EQ(start.calls[0].r[0], alias(kMixers, 4)) << "a compared channel: the mixer word";
}

} // namespace
} // namespace tovaquarn::test::music
