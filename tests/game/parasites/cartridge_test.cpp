// Opt-in: with TOVAQUARN_TEST_CARTRIDGE naming the user's cartridge image, each story-event and
// parasite routine that calls no other routine runs through its host function and through the
// reference interpreter over the cartridge's own code from the same random states; registers and
// the memories that follow must match. Without the variable the tests skip.
#include <random>
#include <sstream>

#include "game/parasites/story_predicates.h"
#include "parasite_fixture.h"

namespace tovaquarn::test::parasites {
namespace {

constexpr uint32_t kDeadStackLow = kHarnessStackTop - 0x400;

class ParasiteCartridgeTest : public ParasiteTest {
  protected:
    void SetUp() override {
        parasite_words = false;
        ParasiteTest::SetUp();
        std::optional<std::vector<uint8_t>> image = user_cartridge();
        if (!image) GTEST_SKIP() << "TOVAQUARN_TEST_CARTRIDGE is not set";
        cart.image(std::move(*image));
    }
    void random_state(std::mt19937& rng) {
        auto sprite = [&](uint32_t a) {
            for (uint32_t i = 0; i < kSpriteRecordSize; ++i) machine.poke8(a + i, static_cast<uint8_t>(rng()));
            machine.poke8(a + kBrakeY, static_cast<uint8_t>(rng() % 46));
            machine.poke16(a + kTimer, static_cast<uint16_t>(rng() % 46));
        };
        for (uint32_t s = 0; s < kSpriteSlots; ++s) sprite(slot_address(s));
        sprite(kCurrentSprite);
    }
    GameMachine::Memories live_memories() {
        GameMachine::Memories m = machine.memories();
        std::fill(m.iwram.begin() + (kDeadStackLow & 0x7FFF), m.iwram.begin() + (kHarnessStackTop & 0x7FFF), 0);
        return m;
    }
    void compare(uint32_t entry, int state) {
        const GameMachine::Memories start = machine.memories();
        const ArmCpuState cpu = g_cpu;
        const CallResult host = call_routine(entry);
        const GameMachine::Memories host_memory = live_memories();
        machine.restore(start);
        g_cpu = cpu;
        call_reference(entry);
        const GameMachine::Memories ref_memory = live_memories();
        std::ostringstream where;
        where << "routine 0x" << std::hex << entry << " state " << std::dec << state;
        EXPECT_EQ(register_differences(host.cpu, g_cpu, 0x2FF1), "") << where.str();
        EXPECT_TRUE(host_memory.ewram == ref_memory.ewram) << where.str();
        EXPECT_TRUE(host_memory.iwram == ref_memory.iwram) << where.str();
        machine.restore(start);
        g_cpu = cpu;
        machine.log.clear();
    }
};

TEST_F(ParasiteCartridgeTest, predicates_at_every_counter_value) {
    std::mt19937 rng(29);
    random_state(rng);
    for (const Predicate& p : kPredicates)
        for (uint32_t c = 0; c < 256; ++c) {
            machine.poke8(kEventCounter, static_cast<uint8_t>(c));
            compare(p.entry, static_cast<int>(c));
        }
}

TEST_F(ParasiteCartridgeTest, leaf_parasite_routines_from_random_states) {
    std::mt19937 rng(2929);
    for (int state = 0; state < 80; ++state) {
        random_state(rng);
        for (uint32_t entry :
             {kCheckAnyQParasiteLeft, kUpdateTurningIntoX, kCountdownToPose, kStartAppearing, kSetWaiting, kVanishing})
            compare(entry, state);
    }
}

} // namespace
} // namespace tovaquarn::test::parasites
