// Room music at a door passage and at a room load, against the state-byte rules written out here.
#include "event_music_fixture.h"

namespace tovaquarn::test::event_music {
namespace {

// The room load's state bytes (each its own variable, so a swapped word shows).
inline constexpr uint32_t kSoundZero = 0x03000E01, kSpecial = 0x03000E02, kKeep = 0x03000E03,
                          kReplay = 0x03000E04, kRoomRecord = 0x03000E10, kBlockA = 0x03000E05,
                          kBlockB = 0x03000E06, kSelector = 0x03000E07, kSelector3Off = 0x03000E08,
                          kByte71 = 0x03000E09, kHalf100 = 0x03000E0A;

class RoomMusicTest : public EventMusicTest {
  protected:
    void SetUp() override {
        EventMusicTest::SetUp();
        check_set = &stub(kCheckSetNewMusicTrack);
        sound_play = &stub(kSoundPlay);
        replay = &stub(kReplayCurrentMusicTrack);
        temporary = &stub(kPlayTemporaryMusic);
        effect = &stub(kRoomEffectSetCurrentEventBased);
        cart.word(0x080715E4, kCurrentMusicTrack, "track (door)");
        cart.word(0x080715E8, kRoomArrays, "room arrays");
        cart.word(0x080715EC, kDestinationRoom, "destination room");
        const std::pair<uint32_t, uint32_t> words[] = {
            {0x08071604, kSoundZero}, {0x08071648, kSpecial},      {0x0807164C, kKeep},
            {0x08071650, kCurrentMusicTrack}, {0x08071654, kCurrentRoomEntry}, {0x08071658, kReplay},
            {0x0807165C, kRoomRecord}, {0x08071674, kBlockA},      {0x08071678, kBlockB},
            {0x080716B4, kSelector},  {0x080716B8, kSelector3Off}, {0x080716BC, kByte71},
            {0x080716C0, kHalf100}};
        for (auto [word, address] : words) cart.word(word, address);
        for (uint32_t a : {kSoundZero, kSpecial, kKeep, kReplay, kBlockA, kBlockB, kSelector, kSelector3Off,
                           kByte71})
            machine.poke8(a, 0);
        machine.poke16(kHalf100, 0x8064);
        machine.poke8(kRoomRecord + 1, 0xBD);
        machine.poke16(kCurrentRoomEntry + 22, 0x8A1D);
        machine.poke16(kCurrentMusicTrack, 0xC3C3);
        // Event 50 waits for kind 3 and its body records what it saw; event 51 for kind 2.
        set_counter(50);
        required(50, 3);
        required(51, 2);
        body(50, kBodyA);
        body(51, kBodyA);
        stand_in_body(kBodyA, kFinish);
    }
    StubRecord *check_set, *sound_play, *replay, *temporary, *effect;
};

TEST_F(RoomMusicTest, a_door_passage_records_the_track_queues_it_and_reports_kind_33) {
    // Area 5's rooms at its own array; room 10's track 0x8B0C, its neighbours others.
    constexpr uint32_t kArray5 = 0x08347000;
    for (uint32_t a = 0; a < 8; ++a) cart.word(kRoomArrays + 4 * a, a == 5 ? kArray5 : 0x08348000 + 0x100 * a);
    for (uint32_t room = 9; room <= 11; ++room)
        cart.half(kArray5 + 60 * room + 58, static_cast<uint16_t>(0x8B00 + room + (room == 10 ? 2 : 0)));
    required(50, 32);
    machine.poke8(kDestinationRoom, 0xEE);
    set_args({0x105, 0x20A});
    call_routine(kPlayRoomMusicTrack);
    EXPECT_EQ(machine.peek16(kCurrentMusicTrack), 0x8B0Cu);
    ASSERT_EQ(check_set->calls.size(), 1u);
    EXPECT_EQ(check_set->calls[0].r[0], 0x8B0Cu);
    EXPECT_EQ(machine.peek8(kDestinationRoom), 10u);
    ASSERT_EQ(dispatcher_seen.size(), 1u);
    EXPECT_EQ(dispatcher_seen[0][1], 1u);   // the first phase of a door passage
    EXPECT_EQ(dispatcher_seen[0][2], 33u);
}

TEST_F(RoomMusicTest, sound_zero_wins_over_every_other_byte) {
    machine.poke8(kSoundZero, 0x80);
    machine.poke8(kSpecial, 1);
    machine.poke8(kReplay, 1);
    set_args({});
    call_routine(kCheckUpdateMusicDuringRoomLoad);
    ASSERT_EQ(sound_play->calls.size(), 1u);
    EXPECT_EQ(sound_play->calls[0].r[0], 0u);
    EXPECT_EQ(machine.peek16(kCurrentMusicTrack), 0xC3C3u);
    EXPECT_TRUE(dispatcher_seen.empty());
    EXPECT_EQ(counter(), 50u);
}

struct LoadCase {
    uint8_t keep, replay, block_a, block_b, record_byte;
    bool track_written, replayed, temporary, kind3;
};

TEST_F(RoomMusicTest, the_ordinary_load_path) {
    const LoadCase cases[] = {
        {0, 0, 0, 0, 0xBD, true, false, false, true},
        {0x80, 0, 0, 0, 0xBD, false, false, false, false},
        {0, 0x80, 0, 0, 61, true, true, true, false},
        {0, 1, 0, 0, 60, true, true, false, false},
        {0, 0, 1, 0, 0xBD, true, false, false, false},
        {0, 0, 0, 0xFF, 0xBD, true, false, false, false},
    };
    for (const LoadCase& c : cases) {
        for (StubRecord* s : {replay, temporary}) s->calls.clear();
        dispatcher_seen.clear();
        machine.poke16(kCurrentMusicTrack, 0xC3C3);
        machine.poke8(kKeep, c.keep);
        machine.poke8(kReplay, c.replay);
        machine.poke8(kBlockA, c.block_a);
        machine.poke8(kBlockB, c.block_b);
        machine.poke8(kRoomRecord + 1, c.record_byte);
        set_args({});
        call_routine(kCheckUpdateMusicDuringRoomLoad);
        EXPECT_EQ(machine.peek16(kCurrentMusicTrack), c.track_written ? 0x8A1Du : 0xC3C3u);
        EXPECT_EQ(replay->calls.size(), c.replayed ? 1u : 0u);
        ASSERT_EQ(temporary->calls.size(), c.temporary ? 1u : 0u);
        if (c.temporary) {
            EXPECT_EQ(temporary->calls[0].r[0], 17u);
            EXPECT_EQ(temporary->calls[0].r[1], 0u);
            EXPECT_LT(replay->calls[0].order, temporary->calls[0].order);
        }
        EXPECT_EQ(dispatcher_seen.size(), c.kind3 ? 1u : 0u);
    }
}

struct SpecialCase {
    uint8_t selector, off, byte71;
    uint16_t half;
    int kind;  // reported kind, 0: none
    bool effect;
};

TEST_F(RoomMusicTest, the_special_path_reports_by_its_selector_and_never_writes_the_track) {
    const SpecialCase cases[] = {
        {0, 0, 71, 100, 2, false},   {3, 0, 71, 100, 3, true},  {3, 0, 70, 100, 3, false},
        {3, 0, 71, 0x8064, 3, false}, {3, 1, 71, 100, 0, false}, {0x80, 0, 71, 100, 0, false},
        {0x83, 0, 71, 100, 0, false}, {1, 0, 71, 100, 0, false},
    };
    required(50, 0);
    for (const SpecialCase& c : cases) {
        effect->calls.clear();
        dispatcher_seen.clear();
        machine.poke8(kSpecial, 0x80);  // signed: 0x80 counts as nonzero
        machine.poke8(kSelector, c.selector);
        machine.poke8(kSelector3Off, c.off);
        machine.poke8(kByte71, c.byte71);
        machine.poke16(kHalf100, c.half);
        set_args({});
        call_routine(kCheckUpdateMusicDuringRoomLoad);
        EXPECT_EQ(machine.peek16(kCurrentMusicTrack), 0xC3C3u);
        ASSERT_EQ(dispatcher_seen.size(), c.kind ? 1u : 0u) << int(c.selector);
        if (c.kind) {
            EXPECT_EQ(dispatcher_seen[0][2], static_cast<uint32_t>(c.kind));
        }
        ASSERT_EQ(effect->calls.size(), c.effect ? 1u : 0u);
        if (c.effect) {
            EXPECT_EQ(effect->calls[0].r[0], 12u);
        }
    }
}

TEST_F(RoomMusicTest, the_special_kind_3_report_comes_before_the_room_effect) {
    required(50, 0);
    std::vector<int> order;
    sweep_keeps(order);
    stub(kBodyA, true, [&] {
        order.push_back(1);
        lr() = kFinish | 1;
    });
    stub(kRoomEffectSetCurrentEventBased, true, [&] { order.push_back(2); });
    machine.poke8(kSpecial, 1);
    machine.poke8(kSelector, 3);
    machine.poke8(kByte71, 71);
    machine.poke16(kHalf100, 100);
    set_args({});
    call_routine(kCheckUpdateMusicDuringRoomLoad);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

} // namespace
} // namespace tovaquarn::test::event_music
