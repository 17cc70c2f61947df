// The music volume around the pause screen and its music-lowered flag.
#include "event_music_fixture.h"

namespace tovaquarn::test::event_music {
namespace {

inline constexpr uint32_t kLowerRecord = 0x03000F40, kRaiseRecord = 0x03000F50;

TEST_F(EventMusicTest, lowering_twice_then_raising_once_leaves_the_flag_cleared) {
    // Two words of one record: each routine reaches it through its own word.
    cart.word(0x080716E0, kLowerRecord);
    cart.word(0x080716F4, kRaiseRecord);
    StubRecord& decrease = stub(kDecreaseMusicVolume);
    StubRecord& reset = stub(kResetMusicVolume);
    seed_pattern(kLowerRecord, 4);
    seed_pattern(kRaiseRecord, 4);
    const uint8_t seeded = machine.peek8(kLowerRecord + 2);
    for (int i = 0; i < 2; ++i) {
        set_args({});
        const CallResult r = call_routine(kLowerMusicVolume);
        EXPECT_EQ(machine.peek8(kLowerRecord + 2), 1u);
        // The flag is written after the volume call.
        bool flag_written = false;
        for (size_t k = r.log_begin; k < machine.log.size(); ++k)
            if (machine.log[k].address == kLowerRecord + 2 && machine.log[k].write) {
                flag_written = true;
                EXPECT_GE(k, decrease.calls.back().return_position);
            }
        EXPECT_TRUE(flag_written);
    }
    EXPECT_EQ(decrease.calls.size(), 2u);
    EXPECT_EQ(machine.peek8(kLowerRecord + 1), seeded);
    EXPECT_EQ(machine.peek8(kRaiseRecord + 2), seeded);
    set_args({});
    call_routine(kIncreaseMusicVolume);
    EXPECT_EQ(reset.calls.size(), 1u);
    EXPECT_EQ(machine.peek8(kRaiseRecord + 2), 0u);
    EXPECT_EQ(machine.peek8(kRaiseRecord + 3), seeded);
}

TEST_F(EventMusicTest, raising_without_a_lowering_still_resets_and_clears) {
    cart.word(0x080716F4, kRaiseRecord);
    StubRecord& reset = stub(kResetMusicVolume);
    machine.poke8(kRaiseRecord + 2, 0xFF);
    set_args({});
    call_routine(kIncreaseMusicVolume);
    EXPECT_EQ(reset.calls.size(), 1u);
    EXPECT_EQ(machine.peek8(kRaiseRecord + 2), 0u);
}

} // namespace
} // namespace tovaquarn::test::event_music
