// Silencing a tone channel: the register writes, in order, for every channel index.
#include <vector>

#include "sound_fixture.h"

namespace tovaquarn::test::sound_control {
namespace {

std::vector<BusAccess> io_writes(const GameMachine& machine, size_t begin) {
    std::vector<BusAccess> out;
    for (size_t i = begin; i < machine.log.size(); ++i)
        if (machine.log[i].write && (machine.log[i].address >> 24) == 0x04) out.push_back(machine.log[i]);
    return out;
}

TEST_F(SoundTest, clearing_a_tone_channel_writes_its_envelope_and_restart) {
    const std::vector<std::vector<BusAccess>> want = {
        {{true, 1, 0x04000063, 8}, {true, 2, 0x04000064, 0x8000}},
        {{true, 1, 0x04000069, 8}, {true, 2, 0x0400006C, 0x8000}},
        {{true, 1, 0x04000070, 0}},
        {{true, 1, 0x04000079, 8}, {true, 2, 0x0400007C, 0x8000}},
    };
    for (uint32_t index : {0u, 1u, 2u, 3u, 4u, 0xFFu, 0x100u, 0x12345603u}) {
        SCOPED_TRACE(index);
        const size_t begin = machine.log.size();
        run(kClearRegistersForPsg, 0x03001234u, index);
        const uint32_t low = index & 0xFF;
        EXPECT_EQ(io_writes(machine, begin), low < 4 ? want[low] : std::vector<BusAccess>{});
    }
}

TEST_F(SoundTest, the_simpler_clear_writes_zero_to_the_register_its_pool_names) {
    const uint32_t registers[4] = {0x04000062, 0x04000068, 0x04000072, 0x04000078};
    for (uint32_t i = 0; i < 4; ++i) cart.word(kPsgUnusedRegisterWords[i], registers[i]);
    for (uint32_t index : {0u, 1u, 2u, 3u, 4u, 0x102u}) {
        SCOPED_TRACE(index);
        const size_t begin = machine.log.size();
        run(kClearRegistersForPsgUnused, 0, index);
        const uint32_t low = index & 0xFF;
        std::vector<BusAccess> expected;
        if (low < 4) expected.push_back({true, 1, registers[low], 0});
        EXPECT_EQ(io_writes(machine, begin), expected);
    }
}

} // namespace
} // namespace tovaquarn::test::sound_control
