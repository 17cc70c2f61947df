// A location name: the first line buffer filled with the background by DMA, the name of the
// current language drawn into it (stubbed) and both blocks copied into the slot's tile area.
#include "glyph_fixture.h"

namespace tovaquarn::test::text_engine {
namespace {

constexpr uint32_t kOuter = 0x08450000, kStrings1 = 0x08450100;
constexpr uint32_t kSlotArea = 0x06010000, kSecondArea = 0x06004000, kSecondSource = 0x02003000;
constexpr uint32_t kLanguageVar = 0x03000011;

class LocationTextTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(text_engine_routines());
        relocate_variable(kLanguageVar, 1, "gLanguage");
        cart.word(0x080797AC, 0xABCD5AF3, "fill value");
        cart.word(0x080797B0, kDma3, "channel");
        cart.word(0x080797B4, 0x81000400, "fill control"); // 1,024 halfwords, source fixed
        cart.word(0x080797B8, kOuter, "outer table");
        cart.word(0x080797BC, kLanguageVar, "gLanguage");
        cart.word(0x080797C0, kSlotArea, "slot area");
        cart.word(0x080797C4, 0x84000200, "copy control"); // 512 words
        cart.word(0x080797C8, kSecondSource, "second source");
        cart.word(0x080797CC, kSecondArea, "second area");
        cart.word(kOuter + 4, kStrings1);
        for (uint32_t i = 0; i < 8; ++i)
            cart.word(kStrings1 + 4 * i, 0x08460000 + 0x40 * i);
        // The drawing stand-in marks the buffer with the string it was given.
        draw = &stub(kTextDrawString, true,
                     [this] { machine.poke32(kFirstLineBuffer + 0x10, machine.peek32(reg(1))); });
    }
    StubRecord* draw = nullptr;
};

TEST_F(LocationTextTest, name_drawn_and_copied_into_the_slot) {
    for (uint32_t slot : {0u, 3u, 7u}) {
        draw->calls.clear();
        machine.poke8(kLanguageVar, 1);
        for (uint32_t i = 0; i < 0x800; i += 4) {
            machine.poke32(kFirstLineBuffer + i, 0x11111111);
            machine.poke32(kSecondSource + i, 0x70000000u + i);
        }
        set_args({high_bits(5, 8), high_bits(slot, 8)});
        call_routine(kDrawLocationText);
        ASSERT_EQ(draw->calls.size(), 1u);
        EXPECT_EQ(draw->calls[0].r[0] & 0xFF, 1u);
        for (uint32_t i = 0; i < 0x800; i += 4) {
            const uint32_t expected = i == 0x10 ? 0x08460000 + 0x40 * 5 : 0x5AF35AF3;
            ASSERT_EQ(machine.peek32(kFirstLineBuffer + i), expected) << i;
            ASSERT_EQ(machine.peek32(kSlotArea + (slot << 11) + i), expected) << slot << " " << i;
            ASSERT_EQ(machine.peek32(kSecondArea + (slot << 11) + i), 0x70000000u + i) << slot << " " << i;
        }
    }
}

} // namespace
} // namespace tovaquarn::test::text_engine
