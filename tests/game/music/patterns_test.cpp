// Pattern calls, pattern ends and repeats against a model of the three-slot return stack.
#include "music_fixture.h"

namespace tovaquarn::test::music {
namespace {

constexpr uint32_t kSlots[] = {kChReturnSlot0, kChReturnSlot1, kChReturnSlot2};

class PatternTest : public MusicTest {
  protected:
    void slots(uint32_t a, uint32_t b, uint32_t c) {
        machine.poke32(ch + kChReturnSlot0, a);
        machine.poke32(ch + kChReturnSlot1, b);
        machine.poke32(ch + kChReturnSlot2, c);
    }
    std::vector<uint32_t> slots() {
        std::vector<uint32_t> out;
        for (uint32_t s : kSlots) out.push_back(machine.peek32(ch + s));
        return out;
    }
};

TEST_F(PatternTest, the_call_address_is_the_same_at_every_alignment_with_matching_read_widths) {
    for (uint32_t base : {0x08150000u, 0x08150101u, 0x08150202u, 0x08150303u}) {
        const uint32_t p = base - 1; // the address operand starts at p + 1 = base
        cart.blob(p, std::vector<uint8_t>{0xB3, 0x78, 0x56, 0x34, 0x88});
        machine.poke32(ch + kChReadPointer, p);
        slots(0, 0, 0);
        const size_t from = machine.log.size();
        command(kTrackCallPattern);
        EXPECT_EQ(pointer(), 0x88345678u) << std::hex << base;
        EXPECT_EQ(slots(), (std::vector<uint32_t>{p + 5, 0, 0}));
        uint32_t widths = 0;
        for (size_t i = from; i < machine.log.size(); ++i)
            if (!machine.log[i].write && machine.log[i].address >= base && machine.log[i].address < base + 4)
                widths |= 1u << machine.log[i].width;
        const uint32_t expected = (base & 3) == 0 ? 1u << 4 : (base & 1) == 0 ? 1u << 2 : 1u << 1;
        EXPECT_EQ(widths, expected) << std::hex << base;
    }
}

TEST_F(PatternTest, a_fourth_nested_call_keeps_nothing_and_the_next_end_returns_to_the_third) {
    cart.blob(0x08150000, std::vector<uint8_t>{0xB3, 0x00, 0x01, 0x15, 0x08});
    slots(0x08160001, 0x08160002, 0x08160003);
    machine.poke32(ch + kChReadPointer, 0x08150000);
    command(kTrackCallPattern);
    EXPECT_EQ(pointer(), 0x08150100u);
    EXPECT_EQ(slots(), (std::vector<uint32_t>{0x08160001, 0x08160002, 0x08160003}));
    sequence({0xB4});
    command(kCommandPatternEnd);
    EXPECT_EQ(pointer(), 0x08160003u);
    EXPECT_EQ(slots(), (std::vector<uint32_t>{0x08160001, 0x08160002, 0}));
}

TEST_F(PatternTest, a_pattern_end_takes_the_highest_occupied_slot_or_steps_over_itself) {
    const struct {
        uint32_t a, b, c;
        uint32_t to;
        std::vector<uint32_t> after;
    } cases[] = {
        {0x08160001, 0, 0, 0x08160001, {0, 0, 0}},
        {0x08160001, 0x08160002, 0, 0x08160002, {0x08160001, 0, 0}},
        {0, 0, 0, kSequence + 1, {0, 0, 0}},
        {0, 0x08160002, 0, 0x08160002, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        sequence({0xB4, 0x81});
        slots(c.a, c.b, c.c);
        command(kCommandPatternEnd);
        EXPECT_EQ(pointer(), c.to);
        EXPECT_EQ(slots(), c.after);
    }
}

// Plays a repeat at P (count n, target A) meeting after meeting: whenever it jumps to A the "stretch"
// plays and reading comes back to P. Returns the number of jumps before it fell through (or `limit`).
class RepeatTest : public PatternTest {
  protected:
    static constexpr uint32_t kP = 0x08150011;
    static constexpr uint32_t kA = 0x08150003;
    uint32_t play(uint8_t count, uint32_t limit) {
        cart.blob(kP, std::vector<uint8_t>{0xB5, count, 0x03, 0x00, 0x15, 0x08, 0x81});
        uint32_t jumps = 0;
        while (jumps < limit) {
            machine.poke32(ch + kChReadPointer, kP);
            command(kCommandRepeat);
            if (pointer() != kA) break;
            ++jumps;
        }
        return jumps;
    }
};

TEST_F(RepeatTest, count_1_jumps_once_and_leaves_the_slots_as_they_were) {
    machine.poke8(ch + kChRepeatCounter, 0);
    slots(0x08160001, 0, 0);
    EXPECT_EQ(play(1, 10), 1u);
    EXPECT_EQ(pointer(), kP + 6);
    EXPECT_EQ(slots(), (std::vector<uint32_t>{0x08160001, 0, 0}));
    EXPECT_EQ(machine.peek8(ch + kChRepeatCounter), 0u);
}

TEST_F(RepeatTest, count_3_at_top_level_plays_four_times_and_leaves_two_return_positions) {
    machine.poke8(ch + kChRepeatCounter, 0);
    slots(0, 0, 0);
    EXPECT_EQ(play(3, 10), 3u);
    EXPECT_EQ(pointer(), kP + 6);
    EXPECT_EQ(slots(), (std::vector<uint32_t>{kP + 6, kP + 6, 0}));
    EXPECT_EQ(machine.peek8(ch + kChRepeatCounter), 0u);
}

TEST_F(RepeatTest, count_0_jumps_on_every_meeting_and_fills_the_slots) {
    machine.poke8(ch + kChRepeatCounter, 0);
    slots(0, 0, 0);
    EXPECT_EQ(play(0, 300), 300u);
    EXPECT_EQ(slots(), (std::vector<uint32_t>{kP + 6, kP + 6, kP + 6}));
}

TEST_F(RepeatTest, with_all_slots_occupied_the_fall_through_takes_the_enclosing_return_position) {
    machine.poke8(ch + kChRepeatCounter, 0);
    slots(0x08160001, 0x08160002, 0x08160003);
    EXPECT_EQ(play(2, 10), 2u);
    EXPECT_EQ(pointer(), 0x08160003u);
    EXPECT_EQ(slots(), (std::vector<uint32_t>{0x08160001, 0x08160002, 0}));
}

TEST_F(RepeatTest, a_fall_through_with_no_slot_goes_on_at_the_count_byte) {
    machine.poke8(ch + kChRepeatCounter, 1);
    slots(0, 0, 0);
    cart.blob(kP, std::vector<uint8_t>{0xB5, 2, 0x03, 0x00, 0x15, 0x08, 0x81});
    machine.poke32(ch + kChReadPointer, kP);
    command(kCommandRepeat);
    EXPECT_EQ(pointer(), kP + 1);
    EXPECT_EQ(machine.peek8(ch + kChRepeatCounter), 0u);
}

TEST_F(RepeatTest, each_jump_and_the_fall_through_call_the_pattern_routines_with_the_channel) {
    StubRecord& call = stub(kTrackCallPattern);
    StubRecord& end = stub(kCommandPatternEnd);
    cart.blob(kP, std::vector<uint8_t>{0xB5, 2, 0x03, 0x00, 0x15, 0x08, 0x81});
    const uint32_t expected_lr[] = {0x08001FB4 | 1, 0x08001FC4 | 1};
    for (uint8_t counter : {0, 2}) {
        call.calls.clear();
        machine.poke8(ch + kChRepeatCounter, counter);
        machine.poke32(ch + kChReadPointer, kP);
        command(kCommandRepeat);
        ASSERT_EQ(call.calls.size(), 1u);
        EXPECT_EQ(call.calls[0].r[0], ch);
        EXPECT_EQ(call.calls[0].lr, expected_lr[counter ? 1 : 0]);
        EXPECT_EQ(pointer(), kP + 1);
        EXPECT_EQ(machine.peek8(ch + kChRepeatCounter), counter ? 1u : 2u);
    }
    machine.poke8(ch + kChRepeatCounter, 1);
    machine.poke32(ch + kChReadPointer, kP);
    command(kCommandRepeat);
    ASSERT_EQ(end.calls.size(), 1u);
    EXPECT_EQ(end.calls[0].r[0], ch);
    EXPECT_EQ(end.calls[0].lr, 0x08001FCCu | 1);
    EXPECT_EQ(pointer(), kP) << "the pattern end is entered on the command byte";
}

} // namespace
} // namespace tovaquarn::test::music
