// The one-operand setters, the echo-parameter command, the tempo command and the empty command,
// against the operand rules of the sequence format.
#include "music_fixture.h"

namespace tovaquarn::test::music {
namespace {

struct SetterCase {
    uint32_t entry;
    uint32_t operand_offset; // 1: command byte first (0xB2-0xBC), 0: operand at the pointer
    uint32_t field;
    uint32_t second_field;   // 0: none
    uint8_t operand;
    uint8_t stored;
    uint8_t request;
};

// Expected values written from the format's rules, not from the code.
const SetterCase kSetterCases[] = {
    {kCommandPriority, 1, kChPriority, 0, 0xC3, 0xC3, 0},
    {kCommandKeyShift, 1, kChKeyShift, 0, 0xF4, 0xF4, 0x08},
    {kCommandVolume, 0, kChVolume, 0, 0x7F, 0x7F, 0x04},
    {kCommandPanPot, 0, kChPan, 0, 64, 64, 0x04},
    {kCommandPitchBend, 0, kChPitchBend, 0, 0, 0xC0, 0x08},
    {kCommandPitchBend, 0, kChPitchBend, 0, 64, 0, 0x08},
    {kCommandPitchBend, 0, kChPitchBend, 0, 127, 63, 0x08},
    {kCommandBendRange, 0, kChBendRange, 0, 0x8C, 0x8C, 0x08},
    {kCommandLfoSpeed, 0, kChLfoSpeed, 0, 0, 0, 0},
    {kCommandLfoSpeed, 0, kChLfoSpeed, 0, 1, 1, 0},
    {kCommandLfoSpeed, 0, kChLfoSpeed, 0, 2, 1, 0},
    {kCommandLfoSpeed, 0, kChLfoSpeed, 0, 3, 2, 0},
    {kCommandLfoSpeed, 0, kChLfoSpeed, 0, 255, 128, 0},
    {kCommandLfoDelay, 0, kChLfoDelay, kChLfoDelayCounter, 0x9E, 0x9E, 0},
    {kCommandModulationDepth, 0, kChModDepth, 0, 0xA7, 0xA7, 0},
    {kCommandModulationType, 0, kChModType, 0, 2, 2, 0},
    {kCommandTune, 0, kChTune, 0, 0, 0xC0, 0x08},
    {kCommandTune, 0, kChTune, 0, 0x7F, 63, 0x08},
};

TEST_F(MusicTest, each_setter_stores_its_operand_raises_its_request_and_steps_the_pointer) {
    for (const SetterCase& c : kSetterCases) {
        seed_pattern(kChannels, kChannelSize);
        machine.poke8(ch + kChFlags, 0x91);
        sequence({0xB7, c.operand, 0x99});
        if (c.operand_offset == 0) machine.poke32(ch + kChReadPointer, kSequence + 1);
        const std::vector<uint8_t> before = [&] {
            std::vector<uint8_t> b;
            for (uint32_t i = 0; i < kChannelSize; ++i) b.push_back(machine.peek8(ch + i));
            return b;
        }();
        command(c.entry);
        EXPECT_EQ(machine.peek8(ch + c.field), c.stored) << std::hex << c.entry << " " << int(c.operand);
        if (c.second_field) {
            EXPECT_EQ(machine.peek8(ch + c.second_field), c.stored);
        }
        EXPECT_EQ(machine.peek8(ch + kChFlags), 0x91 | c.request) << std::hex << c.entry;
        EXPECT_EQ(pointer(), kSequence + 2) << std::hex << c.entry;
        for (uint32_t i = 1; i < kChannelSize; ++i) {
            if (i == c.field || i == c.second_field || (i >= kChReadPointer && i < kChReadPointer + 4)) continue;
            EXPECT_EQ(machine.peek8(ch + i), before[i]) << "field +" << i << " of " << std::hex << c.entry;
        }
    }
}

TEST_F(MusicTest, running_status_volume_bytes_each_act_as_a_volume_command) {
    sequence({0x10, 0x20, 0x30, 0x81});
    machine.poke8(ch + kChFlags, 0x01);
    for (uint8_t v : {0x10, 0x20, 0x30}) {
        command(kCommandVolume);
        EXPECT_EQ(machine.peek8(ch + kChVolume), v);
    }
    EXPECT_EQ(pointer(), kSequence + 3);
    EXPECT_EQ(machine.peek8(ch + kChFlags), 0x05u);
}

struct ExtendCase {
    std::vector<uint8_t> bytes;
    int echo_volume;  // -1: unchanged
    int echo_length;
    uint32_t consumed;
};

TEST_F(MusicTest, the_extend_command_takes_sub_command_8_then_9_in_that_order) {
    const ExtendCase cases[] = {
        {{8, 10, 9, 20, 0x81}, 10, 20, 4},
        {{9, 20, 8, 10, 0x81}, -1, 20, 2},
        {{8, 0x8A, 0x81}, 0x8A, -1, 2},
        {{8, 0xA1, 9, 0x9B}, 0xA1, 0x9B, 4},
        {{7, 8, 9}, -1, -1, 0},
        {{0x81}, -1, -1, 0},
    };
    for (const ExtendCase& c : cases) {
        machine.poke8(ch + kChEchoVolume, 0xE1);
        machine.poke8(ch + kChEchoLength, 0xE2);
        sequence(c.bytes);
        command(kCommandExtend);
        EXPECT_EQ(machine.peek8(ch + kChEchoVolume), c.echo_volume < 0 ? 0xE1 : c.echo_volume);
        EXPECT_EQ(machine.peek8(ch + kChEchoLength), c.echo_length < 0 ? 0xE2 : c.echo_length);
        EXPECT_EQ(pointer(), kSequence + c.consumed);
    }
}

TEST_F(MusicTest, tempo_doubles_the_operand_and_tempo_150_is_one_tick_per_frame) {
    const struct {
        uint8_t operand;
        uint16_t tempo;
        uint16_t increment;
    } cases[] = {{0, 0, 0},       {1, 2, 3},       {60, 120, 204}, {64, 128, 218},
                 {75, 150, 256},  {76, 152, 259},  {100, 200, 341}, {255, 510, 870}};
    for (const auto& c : cases) {
        machine.poke16(kPlayer + kPlTempoAccumulator, 0x80F3);
        sequence({0xBB, c.operand, 0x81});
        player_command(kCommandTempo);
        EXPECT_EQ(machine.peek16(kPlayer + kPlTempo), c.tempo);
        EXPECT_EQ(machine.peek16(kPlayer + kPlTempoIncrement), c.increment) << int(c.operand);
        EXPECT_EQ(machine.peek16(kPlayer + kPlTempoAccumulator), 0u);
        EXPECT_EQ(pointer(), kSequence + 2);
    }
}

TEST_F(MusicTest, the_empty_command_reads_and_writes_nothing) {
    sequence({0xC9, 0x12});
    const size_t from = machine.log.size();
    command(kEmptyCommand);
    for (size_t i = from; i < machine.log.size(); ++i) {
        const uint32_t a = machine.log[i].address;
        EXPECT_FALSE(a >= 0x03001000 && a < 0x03006000) << std::hex << a;
        EXPECT_FALSE(a >= kSequence && a < kSequence + 2) << std::hex << a;
    }
    EXPECT_EQ(pointer(), kSequence);
}

} // namespace
} // namespace tovaquarn::test::music
