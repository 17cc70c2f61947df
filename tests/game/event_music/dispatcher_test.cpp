// The music-change dispatcher's head and shared endings, against the acceptance rules written out
// in the test.
#include "event_music_fixture.h"

namespace tovaquarn::test::event_music {
namespace {

// Independent model of the head's acceptance: whether a body runs, and the r3 it sees (-1: as left).
struct Accept {
    bool runs;
    int r3;
};
Accept model_accepts(uint32_t required_kind, uint32_t kind) {
    if (kind == 128 || required_kind == 0 || required_kind == kind) return {true, -1};
    if (required_kind == 32 && kind == 33) return {true, 1};
    if (required_kind == 32 && kind == 34) return {true, 2};
    return {false, -1};
}

TEST_F(EventMusicTest, the_head_runs_a_body_only_for_an_accepted_kind_with_the_body_registers) {
    const uint8_t requireds[] = {0, 7, 32, 33, 128, 0xFF};
    const uint32_t kinds[] = {0, 7, 32, 33, 34, 128, 0xFF, 0x1021};
    constexpr uint32_t kEvent = 0x75;
    body(kEvent, kBodyA);
    stand_in_body(kBodyA, kFinish);
    for (uint8_t req : requireds) {
        for (uint32_t kind : kinds) {
            dispatcher_seen.clear();
            required(kEvent, req);
            set_counter(kEvent);
            set_previous(0x8123);
            reg(3) = 0xC0DE0003;
            set_args({kind});
            const CallResult r = call_routine(kSoundEventUpdateMusic);
            ASSERT_TRUE(r.returned);
            const Accept a = model_accepts(req, kind & 0xFF);
            ASSERT_EQ(dispatcher_seen.size(), a.runs ? 1u : 0u) << int(req) << " " << kind;
            EXPECT_EQ(counter(), kEvent);
            EXPECT_EQ(previous(), 0x8123u);
            if (!a.runs) continue;
            const auto& s = dispatcher_seen[0];
            EXPECT_EQ(game_view(s[0]), kCurrentArea);
            EXPECT_EQ(s[1], a.r3 < 0 ? 0xC0DE0003u : static_cast<uint32_t>(a.r3)) << int(req) << " " << kind;
            EXPECT_EQ(s[2], kind & 0xFF);
            EXPECT_EQ(s[3], 0u);
            EXPECT_EQ(game_view(s[4]), kCounter);
        }
    }
}

TEST_F(EventMusicTest, an_area_above_6_returns_at_once_even_for_kind_128) {
    body(5, kBodyA);
    stand_in_body(kBodyA, kAdvance);
    for (uint8_t area : {6, 7, 0x80, 0xFF}) {
        for (uint32_t kind : {0u, 128u, 3u}) {
            dispatcher_seen.clear();
            machine.poke8(kCurrentArea, area);
            set_counter(5);
            set_previous(0x8888);
            set_args({kind});
            call_routine(kSoundEventUpdateMusic);
            const bool runs = area <= 6;
            EXPECT_EQ(dispatcher_seen.size(), runs ? 1u : 0u);
            EXPECT_EQ(counter(), runs ? 6u : 5u);
            EXPECT_EQ(previous(), runs ? 5u : 0x8888u);
        }
    }
}

TEST_F(EventMusicTest, events_above_155_run_no_body_and_155_advances_to_156) {
    for (uint32_t event : {156u, 157u, 0x8000u, 0xFFFFu}) {
        set_counter(event);
        set_previous(0x8001);
        set_args({128});
        call_routine(kSoundEventUpdateMusic);
        EXPECT_EQ(counter(), event);
        EXPECT_EQ(previous(), 0x8001u);
    }
    set_counter(155);
    set_args({3});
    call_routine(kSoundEventUpdateMusic);
    EXPECT_EQ(counter(), 156u);
    EXPECT_EQ(previous(), 155u);
    set_args({3});
    call_routine(kSoundEventUpdateMusic);
    EXPECT_EQ(counter(), 156u);
    EXPECT_EQ(previous(), 155u);
}

TEST_F(EventMusicTest, event_0_through_the_advance_ending_moves_to_1_without_music) {
    set_counter(0);
    set_previous(0x9999);
    set_args({11});
    call_routine(kSoundEventUpdateMusic);
    EXPECT_EQ(counter(), 1u);
    EXPECT_EQ(previous(), 0u);
    EXPECT_TRUE(play_music->calls.empty());
}

TEST_F(EventMusicTest, play_and_advance_starts_the_music_then_advances) {
    body(40, kBodyA);
    stand_in_body(kBodyA, kPlayAndAdvance, 0x1A2B, 0x81);
    set_counter(40);
    set_previous(0x8000);
    set_args({8});
    call_routine(kSoundEventUpdateMusic);
    ASSERT_EQ(play_music->calls.size(), 1u);
    EXPECT_EQ(play_music->calls[0].r[0], 0x1A2Bu);
    EXPECT_EQ(play_music->calls[0].r[1], 0x81u);
    EXPECT_EQ(counter(), 41u);
    EXPECT_EQ(previous(), 40u);
}

TEST_F(EventMusicTest, set_event_jumps_and_keeps_the_previous_event) {
    body(17, kBodyA);
    stand_in_body(kBodyA, kSetEvent, 0xABCD001E);
    set_counter(17);
    set_previous(0x8765);
    set_args({4});
    call_routine(kSoundEventUpdateMusic);
    EXPECT_EQ(counter(), 30u);
    EXPECT_EQ(previous(), 0x8765u);
}

TEST_F(EventMusicTest, store_value_writes_a_halfword_at_the_even_address_without_advancing) {
    constexpr uint32_t kTarget = 0x03001230;
    machine.poke32(kTarget, 0xF1F2F3F4);
    body(60, kBodyA);
    stand_in_body(kBodyA, kStoreValue, 0x12348765, kTarget | 1);
    set_counter(60);
    set_previous(0x8111);
    set_args({0});
    call_routine(kSoundEventUpdateMusic);
    EXPECT_EQ(machine.peek32(kTarget), 0xF1F28765u);
    EXPECT_EQ(counter(), 60u);
    EXPECT_EQ(previous(), 0x8111u);
}

TEST_F(EventMusicTest, fade_and_finish_fades_over_60_frames_and_advances_only_with_r5_1) {
    for (int r5 : {0, 1, 2}) {
        fade_music->calls.clear();
        body(90, kBodyA);
        stand_in_body(kBodyA, kFadeAndFinish, 0, 0, r5);
        set_counter(90);
        set_previous(0x8222);
        set_args({33});
        call_routine(kSoundEventUpdateMusic);
        ASSERT_EQ(fade_music->calls.size(), 1u);
        EXPECT_EQ(fade_music->calls[0].r[0], 60u);
        EXPECT_EQ(counter(), r5 == 1 ? 91u : 90u);
        EXPECT_EQ(previous(), r5 == 1 ? 90u : 0x8222u);
    }
}

TEST_F(EventMusicTest, the_return_ending_leaves_everything_and_the_caller_keeps_r4_to_r6) {
    body(70, kBodyA);
    stand_in_body(kBodyA, kReturn, 0, 0, 1);
    set_counter(70);
    set_previous(0x8333);
    reg(4) = 0xA4A4A4A4;
    reg(5) = 0xA5A5A5A5;
    reg(6) = 0xA6A6A6A6;
    set_args({0});
    const CallResult r = call_routine(kSoundEventUpdateMusic);
    EXPECT_EQ(r.r(4), 0xA4A4A4A4u);
    EXPECT_EQ(r.r(5), 0xA5A5A5A5u);
    EXPECT_EQ(r.r(6), 0xA6A6A6A6u);
    EXPECT_EQ(counter(), 70u);
    EXPECT_EQ(previous(), 0x8333u);
}

} // namespace
} // namespace tovaquarn::test::event_music
