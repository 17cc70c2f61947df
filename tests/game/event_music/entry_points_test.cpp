// The four sound-event entry routines: what they store, what they report and the r3 a body sees.
#include "event_music_fixture.h"

namespace tovaquarn::test::event_music {
namespace {

TEST_F(EventMusicTest, sound_event_update_stores_the_low_byte_and_reports_the_low_byte_kind) {
    constexpr uint32_t kEvent = 0xFF;  // 0x1FF's low byte; above 155, so no body runs
    required(kEvent, 7);
    set_counter(0x8123);
    set_previous(0x8456);
    set_args({0x1FF, 0x107});
    call_routine(kSoundEventUpdate);
    EXPECT_EQ(counter(), 0xFFu);
    EXPECT_EQ(previous(), 0x8456u);
    // Kind 7 reaches the dispatcher: event 20 with required kind 7 runs its body.
    body(20, kBodyA);
    stand_in_body(kBodyA, kAdvance);
    required(20, 7);
    set_args({0x314, 0x107});
    call_routine(kSoundEventUpdate);
    ASSERT_EQ(dispatcher_seen.size(), 1u);
    EXPECT_EQ(dispatcher_seen[0][2], 7u);
    EXPECT_EQ(counter(), 21u);
    EXPECT_EQ(previous(), 20u);
}

TEST_F(EventMusicTest, sound_event_update_in_area_7_stores_the_event_and_nothing_else) {
    machine.poke8(kCurrentArea, 7);
    set_counter(0x8123);
    set_previous(0x8456);
    set_args({0x2A, 0});
    call_routine(kSoundEventUpdate);
    EXPECT_EQ(counter(), 0x2Au);
    EXPECT_EQ(previous(), 0x8456u);
}

TEST_F(EventMusicTest, a_body_reached_through_sound_event_update_sees_the_callers_r3) {
    body(12, kBodyA);
    stand_in_body(kBodyA, kFinish);
    reg(3) = 0x8BAD0077;
    set_args({12, 4});
    call_routine(kSoundEventUpdate);
    ASSERT_EQ(dispatcher_seen.size(), 1u);
    EXPECT_EQ(dispatcher_seen[0][1], 0x8BAD0077u);
}

TEST_F(EventMusicTest, the_double_encounter_maps_three_story_events_and_reports_kind_8) {
    const struct {
        uint8_t story;
        uint32_t event;  // 0: nothing
    } cases[] = {{25, 40}, {48, 68}, {67, 92}, {26, 0}, {0, 0}, {0x80 | 25, 0}, {0xFF, 0}};
    body(40, kBodyA);
    body(68, kBodyA);
    body(92, kBodyA);
    stand_in_body(kBodyA, kFinish);
    for (const auto& c : cases) {
        dispatcher_seen.clear();
        machine.poke8(kEventCounter, c.story);
        set_counter(0x8abc);
        set_args({});
        call_routine(kSoundEventUpdateForVexaEncounter);
        EXPECT_EQ(counter(), c.event ? c.event : 0x8abcu) << int(c.story);
        ASSERT_EQ(dispatcher_seen.size(), c.event ? 1u : 0u);
        if (c.event) {
            EXPECT_EQ(dispatcher_seen[0][2], 8u);
        }
    }
}

TEST_F(EventMusicTest, the_ability_entry_reads_offset_6_of_its_8_byte_entry) {
    // Entry n holds 0x8n00 | n in its other halfwords and event 100 + n at offset 6; entry 3 holds 0.
    for (uint32_t n = 0; n < 8; ++n) {
        cart.half(kAbilityTable + 8 * n, static_cast<uint16_t>(0x8000 | n << 8));
        cart.half(kAbilityTable + 8 * n + 2, static_cast<uint16_t>(0x8100 | n));
        cart.half(kAbilityTable + 8 * n + 4, static_cast<uint16_t>(0x8200 | n));
        cart.half(kAbilityTable + 8 * n + 6, static_cast<uint16_t>(n == 3 ? 0 : 100 + n));
    }
    for (uint32_t n : {0u, 3u, 5u, 7u}) {
        machine.poke8(kAbilityCount, static_cast<uint8_t>(n));
        set_counter(0x8def);
        set_previous(0x8001);
        set_args({});
        call_routine(kSoundEventUpdateForAbility);
        // The stored event's body is the advance ending: the event moves on by one.
        EXPECT_EQ(counter(), n == 3 ? 0x8defu : 101 + n) << n;
        EXPECT_EQ(previous(), n == 3 ? 0x8001u : 100 + n) << n;
    }
}

TEST_F(EventMusicTest, the_conversation_search_stops_at_a_match_or_the_first_larger_number) {
    // Ascending numbers 10, 20, ..., 220 with events 0x80 + index.
    for (uint32_t i = 0; i < 22; ++i) {
        cart.half(kConversationTable + 4 * i, static_cast<uint16_t>(10 * (i + 1)));
        cart.half(kConversationTable + 4 * i + 2, static_cast<uint16_t>(0x80 + i));
    }
    for (uint32_t i = 0; i < 22; ++i) body(0x80 + i, kBodyA);
    stand_in_body(kBodyA, kFinish);
    const struct {
        uint8_t conversation;
        int index;  // -1: not found
    } cases[] = {{10, 0}, {220, 21}, {230, -1}, {255, -1}, {15, -1}, {0, -1}, {110, 10}};
    for (const auto& c : cases) {
        dispatcher_seen.clear();
        machine.poke8(kPreviousConversation, c.conversation);
        set_counter(0x8a00);
        reg(3) = 0xDEAD;
        set_args({});
        call_routine(kSoundEventUpdateForNavConversation);
        if (c.index < 0) {
            EXPECT_EQ(counter(), 0x8a00u) << int(c.conversation);
            EXPECT_TRUE(dispatcher_seen.empty());
            continue;
        }
        EXPECT_EQ(counter(), 0x80u + c.index);
        ASSERT_EQ(dispatcher_seen.size(), 1u);
        EXPECT_EQ(dispatcher_seen[0][1], static_cast<uint32_t>(c.index));
        EXPECT_EQ(dispatcher_seen[0][2], 7u);
    }
}

TEST_F(EventMusicTest, the_conversation_search_reads_22_entries_when_nothing_matches) {
    for (uint32_t i = 0; i < 23; ++i) cart.half(kConversationTable + 4 * i, static_cast<uint16_t>(i));
    machine.poke8(kPreviousConversation, 200);
    set_args({});
    const CallResult r = call_routine(kSoundEventUpdateForNavConversation);
    uint32_t reads = 0;
    for (size_t i = r.log_begin; i < machine.log.size(); ++i) {
        const uint32_t a = machine.log[i].address;
        if (a >= kConversationTable && a < kConversationTable + 4 * 23 && a % 4 == 0) ++reads;
        EXPECT_NE(a, kConversationTable + 4 * 22);
    }
    EXPECT_EQ(reads, 22u);
}

} // namespace
} // namespace tovaquarn::test::event_music
