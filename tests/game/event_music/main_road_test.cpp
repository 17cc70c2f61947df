// The main-road steps together: the story reports sound events through the entry routines and the
// dispatcher's endings advance or set them; a door passage reaches a waiting event in two phases.
#include "event_music_fixture.h"

namespace tovaquarn::test::event_music {
namespace {

TEST_F(EventMusicTest, a_story_sequence_advances_sets_and_ignores_sound_events) {
    // Event 10 waits for kind 11 and starts track 0x8031 in mode 2; event 11 (any kind) jumps to 40;
    // event 40 waits for kind 8 and is left as it is by a body that only finishes.
    required(10, 11);
    body(10, kBodyA);
    stand_in_body(kBodyA, kPlayAndAdvance, 0x8031, 2);
    body(11, kBodyB);
    stand_in_body(kBodyB, kSetEvent, 40);
    required(40, 8);
    body(40, kFinish);
    set_previous(0x8000);

    set_args({10, 4});  // a kind event 10 does not wait for: stored, no change
    call_routine(kSoundEventUpdate);
    EXPECT_EQ(counter(), 10u);
    EXPECT_TRUE(play_music->calls.empty());

    set_args({10, 11});
    call_routine(kSoundEventUpdate);
    ASSERT_EQ(play_music->calls.size(), 1u);
    EXPECT_EQ(play_music->calls[0].r[0], 0x8031u);
    EXPECT_EQ(play_music->calls[0].r[1], 2u);
    EXPECT_EQ(counter(), 11u);
    EXPECT_EQ(previous(), 10u);

    set_args({5});  // event 11 accepts any kind and sets event 40
    call_routine(kSoundEventUpdateMusic);
    EXPECT_EQ(counter(), 40u);
    EXPECT_EQ(previous(), 10u);

    machine.poke8(kEventCounter, 48);  // an encounter replaces the event with 68
    set_args({});
    call_routine(kSoundEventUpdateForVexaEncounter);
    EXPECT_EQ(counter(), 69u);  // event 68's entry is the advance ending
    EXPECT_EQ(previous(), 68u);
}

TEST_F(EventMusicTest, a_door_passage_answers_a_kind_32_event_in_two_phases) {
    // Event 77's body fades in the first phase and plays and advances in the second.
    cart.word(0x080715E4, kCurrentMusicTrack);
    cart.word(0x080715E8, kRoomArrays);
    cart.word(0x080715EC, kDestinationRoom);
    cart.word(kRoomArrays + 4 * 2, 0x08347800);
    cart.half(0x08347800 + 60 * 7 + 58, 0x8044);
    stub(kCheckSetNewMusicTrack);
    required(77, 32);
    body(77, kBodyA);
    stub(kBodyA, true, [this] {
        dispatcher_seen.push_back({reg(2), reg(3), reg(4), reg(5), reg(6)});
        if (reg(3) == 1) {
            lr() = kFadeAndFinish | 1;
        } else {
            reg(0) = 0x8044;
            reg(1) = 0;
            lr() = kPlayAndAdvance | 1;
        }
    });
    set_counter(77);
    set_args({2, 7});
    call_routine(kPlayRoomMusicTrack);
    EXPECT_EQ(machine.peek8(kDestinationRoom), 7u);
    ASSERT_EQ(fade_music->calls.size(), 1u);
    EXPECT_EQ(counter(), 77u);
    set_args({34});  // the next room's fade-in ended
    call_routine(kSoundEventUpdateMusic);
    ASSERT_EQ(dispatcher_seen.size(), 2u);
    EXPECT_EQ(dispatcher_seen[0][1], 1u);
    EXPECT_EQ(dispatcher_seen[1][1], 2u);
    ASSERT_EQ(play_music->calls.size(), 1u);
    EXPECT_EQ(play_music->calls[0].r[0], 0x8044u);
    EXPECT_EQ(counter(), 78u);
    EXPECT_EQ(previous(), 77u);
}

} // namespace
} // namespace tovaquarn::test::event_music
