// The conversation set-up: the walk back to the latest story event with a conversation, the repeat
// flag, the calls in their order and the panel bytes cleared.
#include "glyph_fixture.h"

namespace tovaquarn::test::text_engine {
namespace {

constexpr uint32_t kRecord = 0x03001400, kPanelRecord = 0x03001900;
constexpr uint32_t kEventCounter = 0x03000B87;
constexpr uint32_t kStoryTable = 0x08430000;
constexpr uint32_t kRepeatSet = 0x260, kRepeatClear = 0x262;
constexpr uint32_t kL = 0x40, kFurther = 0x77;

class ConversationInitTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(text_engine_routines());
        relocate_variable(kRecord, 0x280, "conversation record");
        relocate_variable(kPanelRecord, 0x240, "panel record");
        relocate_variable(kEventCounter, 1, "gEventCounter");
        cart.word(0x0807A330, kEventCounter, "event counter");
        cart.word(0x0807A334, kStoryTable, "story table");
        cart.word(0x0807A338, kRecord, "record");
        cart.word(0x0807A340, kRepeatSet, "repeat flag (set)");
        cart.word(0x0807A394, kRepeatClear, "repeat flag (clear)");
        cart.word(0x0807A398, kPanelRecord, "panel record");
        cart.word(0x0807A39C, kL, "panel offset");
        cart.word(0x0807A3A0, kFurther, "further offset");
        // Events 0-9: conversations at 0 (5), 3 (7) and 8 (9); other bytes of the entries set.
        for (uint32_t e = 0; e < 10; ++e)
            for (uint32_t b = 0; b < kStoryEntrySize; ++b)
                cart.byte(kStoryTable + 12 * e + b, 0xA0 + b);
        for (uint32_t e = 0; e < 10; ++e)
            cart.byte(kStoryTable + 12 * e + 6, 0);
        cart.byte(kStoryTable + 6, 5);
        cart.byte(kStoryTable + 12 * 3 + 6, 7);
        cart.byte(kStoryTable + 12 * 8 + 6, 9);
        clear = &stub(kTextClearGraphics);
        update = &stub(kPauseNavigationUpdateState, true, [this] {
            // The state update reads the conversation number, so it must be in place.
            seen_number = machine.peek8(variable_copy(kRecord) + kConvNumber);
        });
        panel = &stub(kPauseNavigationInitPanel);
    }
    StubRecord *clear = nullptr, *update = nullptr, *panel = nullptr;
    uint32_t seen_number = 0;
};

TEST_F(ConversationInitTest, conversation_of_the_latest_event_and_repeat_flag) {
    sweep_keeps(seen_number);
    struct Case {
        uint8_t counter, previous;
        uint32_t conversation;
        bool repeat;
    };
    const Case cases[] = {{0, 0, 5, false}, {2, 0, 5, false}, {3, 7, 7, true}, {5, 7, 7, true},
                          {8, 7, 9, false}, {9, 9, 9, true},  {1, 5, 5, true}};
    for (const Case& c : cases) {
        clear->calls.clear();
        update->calls.clear();
        panel->calls.clear();
        seed_pattern(kRecord, 0x280);
        seed_pattern(kPanelRecord, 0x240);
        machine.poke8(kEventCounter, c.counter);
        machine.poke8(kPreviousNavigationConversation, c.previous);
        call_routine(kConversationInit);
        SCOPED_TRACE(testing::Message() << "counter " << int(c.counter) << " previous " << int(c.previous));
        EXPECT_EQ(machine.peek8(kRecord + kConvNumber), c.conversation);
        EXPECT_EQ(seen_number, c.conversation);
        EXPECT_EQ(machine.peek8(kRecord + kRepeatSet), c.repeat ? 1 : kSeedPattern);
        EXPECT_EQ(machine.peek8(kRecord + kRepeatClear), c.repeat ? kSeedPattern : 0);
        ASSERT_EQ(clear->calls.size(), 1u);
        ASSERT_EQ(update->calls.size(), 1u);
        ASSERT_EQ(panel->calls.size(), 1u);
        EXPECT_EQ(clear->calls[0].r[0] & 0xFF, 0u);
        EXPECT_EQ(update->calls[0].r[0] & 0xFF, 1u);
        EXPECT_LT(clear->calls[0].order, update->calls[0].order);
        EXPECT_LT(update->calls[0].order, panel->calls[0].order);
        for (uint32_t i = 0; i < 0x240; ++i) {
            const bool cleared = i == kConvPanelByte || i == kL || i == kL + 3 || i == kL + 4 ||
                                 i == kL + 23 || i == kL + 24 || i == kFurther;
            ASSERT_EQ(machine.peek8(kPanelRecord + i), cleared ? 0 : kSeedPattern) << i;
        }
    }
}

TEST_F(ConversationInitTest, walk_stops_at_entry_zero_even_without_a_conversation) {
    cart.byte(kStoryTable + 6, 0);
    machine.poke8(kEventCounter, 2);
    machine.poke8(kPreviousNavigationConversation, 0);
    seed_pattern(kRecord, 0x280);
    call_routine(kConversationInit);
    EXPECT_EQ(machine.peek8(kRecord + kConvNumber), 0);
    EXPECT_EQ(machine.peek8(kRecord + kRepeatSet), 1); // 0 equals a previous conversation of 0
}

} // namespace
} // namespace tovaquarn::test::text_engine
