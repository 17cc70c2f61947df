// The story-event predicates against a naive model over every counter value, and the advance check
// over case tables whose entries lead to each of the three bodies.
#include <functional>
#include <map>
#include <string>

#include "game/parasites/story_predicates.h"
#include "parasite_fixture.h"

namespace tovaquarn::test::parasites {
namespace {

class StoryEventTest : public ParasiteTest {
  protected:
    static constexpr uint32_t kWriting = kAdvanceWritingBody | 1, kPlain = kAdvancePlainBody | 1,
                              kTail = kAdvanceTail | 1;
    // Escape bodies (inside the escape predicate; their places do not matter to the routine).
    static constexpr uint32_t kEscape1 = 0x08060F01, kEscape2 = 0x08060EF9, kEscape3 = 0x08060F05,
                              kEscapeNone = 0x08060F09;

    void SetUp() override {
        parasite_words = false;
        ParasiteTest::SetUp();
        cart.word(kAdvanceEvent2ByteWord, kEvent2Byte, "event-2 byte");
        relocate_variable(kEvent2Byte, 1, "event-2 byte");
        for (uint32_t i = 0; i < 108; ++i) cart.word(kAdvanceCaseTable + 4 * i, advance_entry(i + 2));
        for (uint32_t i = 0; i < 50; ++i) cart.word(kEscapeCaseTable + 4 * i, escape_entry(59 + i));
    }
    // The test's case table: events 2 and 30 write, 16 and multiples of 3 are plain, the rest no check.
    static uint32_t advance_entry(uint32_t event) {
        if (event == 2 || event == 30) return kWriting;
        if (event == 16 || event % 3 == 0) return kPlain;
        return kTail;
    }
    // The test's escape table: 59-60 give 1, 93-100 give 2, 103-108 give 3, others none.
    static uint32_t escape_entry(uint32_t counter) {
        if (counter <= 60) return kEscape1;
        if (counter >= 93 && counter <= 100) return kEscape2;
        if (counter >= 103) return kEscape3;
        return kEscapeNone;
    }
    uint32_t run_predicate(uint32_t entry, uint32_t counter) {
        machine.poke8(kEventCounter, static_cast<uint8_t>(counter));
        return call_routine(entry).r(0);
    }
};

// Naive answers, written from the events' own description.
uint32_t model(const std::string& name, uint32_t c) {
    static const std::map<std::string, std::function<uint32_t(uint32_t)>> answers = {
        {"gf_EventCheckOn_NavAfterZavuro", [](uint32_t c) { return c == 75; }},
        {"gf_EventCheckOn_EngagedVexaVerda2", [](uint32_t c) { return c == 76; }},
        {"gf_EventCheckAfter_IceBeamRecovered", [](uint32_t c) { return c >= 107; }},
        {"gf_EventCheckAfter_VexaKilledByOmega", [](uint32_t c) { return c >= 106; }},
        {"gf_EventCheckOn_EnteredOperationsDeck", [](uint32_t c) { return c == 101; }},
        {"gf_EventCheckOn_TriggeredBox2Rumble", [](uint32_t c) { return c == 90; }},
        {"gf_EventCheckOn_RestrictedZoneWarning", [](uint32_t c) { return c == 89; }},
        {"gf_EventCheckAfter_ReachedTopOfRoomAfterAegis", [](uint32_t c) { return c >= 52; }},
        {"gf_EventCheckOn_PowerOutage", [](uint32_t c) { return c < 70 ? 0u : c == 70 ? 1u : 2u; }},
        {"gf_EventCheckOn_WaveBeamRecovered", [](uint32_t c) { return c == 91; }},
        {"gf_EventCheckOn_RestrictedLabExplosion", [](uint32_t c) { return c == 92; }},
        {"gf_EventCheckOn_BombsQuake", [](uint32_t c) { return c == 23; }},
        {"gf_EventCheckOn_BombsDownloaded", [](uint32_t c) { return c == 22; }},
        {"gf_EventCheckOn_EscapedVexaUmbra", [](uint32_t c) { return c == 49; }},
        {"gf_EventCheckOn_EngagedVexaGlacia", [](uint32_t c) { return c == 67; }},
        {"gf_EventCheckOn_PowerBombsDownloaded", [](uint32_t c) { return c == 66; }},
        {"gf_EventCheckOn_EngagedVexaUmbra", [](uint32_t c) { return c == 48; }},
        {"gf_EventCheckOn_NavigationRoomEnteringNoc", [](uint32_t c) { return c == 47; }},
        {"gf_EventCheckOn_HighJumpRecovered", [](uint32_t c) { return c == 25; }},
        {"gf_EventCheckAfter_EscapedVexaVerda1", [](uint32_t c) { return c >= 26; }},
        {"gf_EventCheckAfter_BoxDefeated", [](uint32_t c) { return c >= 40; }},
        {"gf_EventCheckOn_BoxRumble", [](uint32_t c) { return c == 39; }},
        {"gf_EventCheckOn_SuperMissileDownloaded", [](uint32_t c) { return c == 38; }},
        {"gf_EventCheckOn_EnteredSuperMissileDataRoom", [](uint32_t c) { return c == 37; }},
        {"gf_EventCheckAfter_WaterLowered", [](uint32_t c) { return c >= 32; }},
        {"gf_EventCheckOn_NavigationRoomBeforeQuarantineBay", [](uint32_t c) { return c == 1; }},
        {"gf_EventCheckWith_SaveDisabled",
         [](uint32_t c) { return c == 59 || c == 60 || (c >= 70 && c <= 73) || c >= 103; }},
        {"gf_EventCheckWith_NavigationDisabled", [](uint32_t c) { return (c >= 70 && c <= 73) || c >= 103; }},
        {"gf_EventCheckWith_RechargeDisabled", [](uint32_t c) { return c >= 70 && c <= 73; }},
        {"gf_EventCheckOn_EnteredPumpControlUnit", [](uint32_t c) { return c == 31; }},
        {"gf_EventCheckOn_Meltdown", [](uint32_t c) { return c == 59 ? 1u : c == 60 ? 2u : 0u; }},
        {"gf_EventCheckOn_NavigationRoomLeavingPyr2", [](uint32_t c) { return c == 62; }},
        {"gf_EventCheckAfter_AnimalsReleased", [](uint32_t c) { return c >= 63; }},
        {"gf_EventCheckOn_SpaceJumpRecovered", [](uint32_t c) { return c == 73; }},
        {"gf_EventCheckOn_VexaDefeated", [](uint32_t c) { return c == 102; }},
        {"gf_EventCheckAfter_OrbitChange", [](uint32_t c) { return c >= 103; }},
        {"gf_EventCheckOn_Escape",
         [](uint32_t c) {
             if (c >= 59 && c <= 60) return 1u;
             if (c >= 93 && c <= 100) return 2u;
             if (c >= 103 && c <= 108) return 3u;
             return 0u;
         }},
        {"gf_EventCheckOn_EndEscape", [](uint32_t c) { return c == 61 || c == 94 || c == 109; }},
    };
    auto it = answers.find(name);
    if (it == answers.end()) {
        ADD_FAILURE() << "no model for " << name;
        return 0xDEAD;
    }
    return it->second(c);
}

TEST_F(StoryEventTest, every_predicate_answers_as_the_model_for_every_counter_value) {
    ASSERT_EQ(kPredicates.size(), 38u);
    unwind_sweep = false; // no calls
    for (const Predicate& p : kPredicates) {
        for (uint32_t c = 0; c < 256; ++c) {
            seed_pattern(kEventCounter + 1, 1);
            ASSERT_EQ(run_predicate(p.entry, c), model(p.name, c)) << p.name << " at counter " << c;
            ASSERT_EQ(machine.peek8(kEventCounter), c) << p.name << " changed the counter";
        }
    }
}

TEST_F(StoryEventTest, edge_values_of_the_numbered_answers) {
    struct Case {
        const char* name;
        uint32_t counter, answer;
    } cases[] = {
        {"gf_EventCheckAfter_WaterLowered", 31, 0}, {"gf_EventCheckAfter_WaterLowered", 32, 1},
        {"gf_EventCheckOn_PowerOutage", 69, 0},     {"gf_EventCheckOn_PowerOutage", 70, 1},
        {"gf_EventCheckOn_PowerOutage", 71, 2},     {"gf_EventCheckOn_PowerOutage", 255, 2},
        {"gf_EventCheckOn_Escape", 58, 0},          {"gf_EventCheckOn_Escape", 59, 1},
        {"gf_EventCheckOn_Escape", 93, 2},          {"gf_EventCheckOn_Escape", 103, 3},
        {"gf_EventCheckOn_Escape", 109, 0},         {"gf_EventCheckOn_Escape", 255, 0},
        {"gf_EventCheckWith_SaveDisabled", 58, 0},  {"gf_EventCheckWith_SaveDisabled", 61, 0},
        {"gf_EventCheckWith_SaveDisabled", 102, 0}, {"gf_EventCheckWith_SaveDisabled", 255, 1},
        {"gf_EventCheckOn_Meltdown", 60, 2},        {"gf_EventCheckOn_EndEscape", 110, 0},
    };
    for (const Case& c : cases) {
        const Predicate* p = nullptr;
        for (const Predicate& q : kPredicates)
            if (std::string(q.name) == c.name) p = &q;
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(run_predicate(p->entry, c.counter), c.answer) << c.name << " at " << c.counter;
    }
}

// The advance check against a model of the case table: result, event setter call and event-2 byte.
TEST_F(StoryEventTest, advance_check_follows_its_case_table_for_every_event_and_counter_neighbour) {
    StubRecord& set = stub(kEventSet, true, [this] { machine.poke8(kEventCounter, static_cast<uint8_t>(reg(0))); });
    for (uint32_t argument : {0u, 1u, 2u, 3u, 15u, 16u, 17u, 30u, 33u, 50u, 107u, 108u, 109u, 110u, 200u, 255u, 0x1FFu,
                              0xAB02u}) {
        const uint32_t event = argument & 0xFF;
        for (uint32_t counter : {(event + 255) & 0xFFu, event, (event + 254) & 0xFFu, (event + 1) & 0xFFu}) {
            machine.poke8(kEventCounter, static_cast<uint8_t>(counter));
            machine.poke8(kEvent2Byte, 0xC5);
            const size_t before = set.calls.size();
            set_args({argument});
            const CallResult r = call_routine(kEventCheckAdvance);
            const bool checked = event >= 2 && event <= 109 && advance_entry(event) != kTail;
            const bool passes = !checked || counter == ((event + 255) & 0xFF);
            EXPECT_EQ(r.r(0), passes ? 1u : 0u) << "event " << event << " counter " << counter;
            ASSERT_EQ(set.calls.size(), before + (passes ? 1 : 0));
            if (passes) {
                EXPECT_EQ(set.calls.back().r[0], event);
                EXPECT_EQ(set.calls.back().lr, 0x08060B46u | 1);
                EXPECT_EQ(machine.peek8(kEventCounter), event);
            } else {
                EXPECT_EQ(machine.peek8(kEventCounter), counter);
            }
            const bool writes = passes && event >= 2 && event <= 109 && advance_entry(event) == kWriting;
            EXPECT_EQ(machine.peek8(kEvent2Byte), writes ? 60 : 0xC5) << "event " << event << " counter " << counter;
        }
    }
}

TEST_F(StoryEventTest, the_event_2_byte_is_written_before_the_event_is_set) {
    uint32_t byte_at_call = 0;
    sweep_keeps(byte_at_call);
    stub(kEventSet, true, [&] { byte_at_call = machine.peek8(variable_copy(kEvent2Byte)); });
    machine.poke8(kEventCounter, 1);
    set_args({2});
    EXPECT_EQ(call_routine(kEventCheckAdvance).r(0), 1u);
    EXPECT_EQ(byte_at_call, 60u);
}

// Main road: a game object moves the story on from the event just before, only once.
TEST_F(StoryEventTest, main_road_the_story_advances_by_one_event_and_never_twice) {
    stub(kEventSet, true, [this] { machine.poke8(kEventCounter, static_cast<uint8_t>(reg(0))); });
    machine.poke8(kEventCounter, 15);
    set_args({16});
    EXPECT_EQ(call_routine(kEventCheckAdvance).r(0), 1u);
    EXPECT_EQ(machine.peek8(kEventCounter), 16);
    set_args({16});
    EXPECT_EQ(call_routine(kEventCheckAdvance).r(0), 0u);
    set_args({18});
    EXPECT_EQ(call_routine(kEventCheckAdvance).r(0), 0u) << "18 is checked and the story stands at 16";
    EXPECT_EQ(machine.peek8(kEventCounter), 16);
}

} // namespace
} // namespace tovaquarn::test::parasites
