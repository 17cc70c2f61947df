// DMA channel 3 copies between palette memory and the work buffers, and the wait for channel 3.
#include "palette_fixture.h"

namespace tovaquarn::test::palette_effects {
namespace {

class CopiesTest : public PaletteTest {
  protected:
    void seed_all() {
        poke_half(kPalBg, half_colours(1));
        poke_half(kPalObj, half_colours(2));
        poke_half(kPal2Bg, half_colours(3));
        poke_half(kPal2Obj, half_colours(4));
        poke_half(kPal3Bg, half_colours(5));
        poke_half(kPal3Obj, half_colours(6));
        seed_pattern(kPal1Bg, 512);
        seed_pattern(kPal1Obj, 512);
    }
};

TEST_F(CopiesTest, wait_with_channel_3_idle_reads_the_control_word_once) {
    machine.poke32(kDma3 + 8, 0x7FFFFFFF);
    const CallResult r = call_routine(kWaitForDma3);
    uint32_t reads = 0;
    for (size_t i = r.log_begin; i < machine.log.size(); ++i)
        if (!machine.log[i].write && machine.log[i].address == kDma3 + 8) ++reads;
    EXPECT_EQ(reads, 1u);
}

TEST_F(CopiesTest, each_copy_moves_both_halves_with_one_control_word_and_waits_between) {
    struct Case {
        uint32_t entry, bg_source, obj_source, bg_destination, obj_destination, control;
    } cases[] = {
        {kCopyPalramToEwramPal2, kPalBg, kPalObj, kPal2Bg, kPal2Obj, kCtlHalves},
        {kCopyPalramToEwramPal1, kPalBg, kPalObj, kPal1Bg, kPal1Obj, kCtlWords},
        {kCopyEwramPal2ToEwramPal1, kPal2Bg, kPal2Obj, kPal1Bg, kPal1Obj, kCtlHalves},
        {kCopyEwramPal3ToEwramPal1, kPal3Bg, kPal3Obj, kPal1Bg, kPal1Obj, kCtlWords},
        {kCopyBgPal3AndObjPal2ToPal1, kPal3Bg, kPal2Obj, kPal1Bg, kPal1Obj, kCtlHalves},
    };
    StubRecord& wait = stub(kWaitForDma3);
    for (const Case& c : cases) {
        seed_all();
        if (c.bg_destination == kPal2Bg) {
            seed_pattern(kPal2Bg, 512);
            seed_pattern(kPal2Obj, 512);
        }
        const std::vector<uint16_t> bg = peek_half(c.bg_source), obj = peek_half(c.obj_source);
        machine.dma_log.clear();
        wait.calls.clear();
        call_routine(c.entry);
        EXPECT_EQ(peek_half(c.bg_destination), bg) << std::hex << c.entry;
        EXPECT_EQ(peek_half(c.obj_destination), obj) << std::hex << c.entry;
        ASSERT_EQ(machine.dma_log.size(), 2u);
        EXPECT_EQ(machine.dma_log[0],
                  (GameMachine::DmaTransfer{3, c.bg_source, c.bg_destination, c.control}));
        EXPECT_EQ(machine.dma_log[1],
                  (GameMachine::DmaTransfer{3, c.obj_source, c.obj_destination, c.control}));
        ASSERT_EQ(wait.calls.size(), 1u);
        // The wait comes after the background control write and before the object source write.
        uint32_t control_writes = 0;
        for (size_t i = 0; i < wait.calls[0].log_position; ++i)
            control_writes += machine.log[i].write && machine.log[i].address == kDma3 + 8;
        EXPECT_GE(control_writes, 1u);
    }
}

TEST_F(CopiesTest, palette_memory_reaches_both_work_buffers_as_it_was_at_the_call) {
    seed_all();
    seed_pattern(kPal2Bg, 512);
    seed_pattern(kPal2Obj, 512);
    StubRecord& wait = stub(kWaitForDma3);
    const std::vector<uint16_t> bg = peek_half(kPalBg), obj = peek_half(kPalObj);
    call_routine(kCopyPalramToEwramPal2And1);
    EXPECT_EQ(peek_half(kPal2Bg), bg);
    EXPECT_EQ(peek_half(kPal2Obj), obj);
    EXPECT_EQ(peek_half(kPal1Bg), bg);
    EXPECT_EQ(peek_half(kPal1Obj), obj);
    // One wait inside each copy and one between them: the second copy starts after the middle one.
    ASSERT_EQ(wait.calls.size(), 3u);
    EXPECT_EQ(wait.calls[1].lr & ~1u, 0x0806CF16u);
    ASSERT_EQ(machine.dma_log.size(), 4u);
    EXPECT_EQ(machine.dma_log[0].destination, kPal2Bg);
    EXPECT_EQ(machine.dma_log[3].destination, kPal1Obj);
}

} // namespace
} // namespace tovaquarn::test::palette_effects
