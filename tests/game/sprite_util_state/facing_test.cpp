// Facing of the working copy: one bit toward or away from the player, by the random byte or by
// the room slot; only that bit changes.
#include "helpers_fixture.h"

namespace tovaquarn::test::helpers {
namespace {

struct FacingRoutine {
    uint32_t entry;
    uint32_t bit;
    uint32_t mask_word;
};
constexpr FacingRoutine kRandomXFlip{kChooseRandomXFlip, kStatusXFlip, 0x080114B8};
constexpr FacingRoutine kRandomDirection{kChooseRandomXDirection, kStatusFacingRight, 0x080114F0};
constexpr FacingRoutine kRoomSlotDirection{kChooseRandomXDirectionRoomSlot, kStatusFacingRight, 0x08011528};
constexpr FacingRoutine kTowardXFlip{kFaceRavikXFlip, kStatusXFlip, 0x0801155C};
constexpr FacingRoutine kTowardDirection{kFaceRavikDirection, kStatusFacingRight, 0x0801158C};
constexpr FacingRoutine kAwayXFlip{kFaceAwayFromRavikXFlip, kStatusXFlip, 0x080115CC};
constexpr FacingRoutine kAwayDirection{kFaceAwayFromRavikDirection, kStatusFacingRight, 0x08011600};

class FacingTest : public HelpersTest {
  protected:
    void SetUp() override {
        HelpersTest::SetUp();
        // Each mask word clears its bit and carries distinct high bits that never reach the status.
        const FacingRoutine all[] = {kRandomXFlip,     kRandomDirection, kRoomSlotDirection, kTowardXFlip,
                                     kTowardDirection, kAwayXFlip,       kAwayDirection};
        for (uint32_t i = 0; i < 7; ++i)
            cart.word(all[i].mask_word, ((0xA100u + i) << 16) | (0xFFFF & ~all[i].bit), "facing.mask");
        seed_record(kCurrentSprite, 1);
    }
    // Runs `r` with the given status and returns the new status.
    uint32_t run(const FacingRoutine& r, uint32_t status) {
        machine.poke16(kCurrentSprite + kStatus, status);
        EXPECT_TRUE(call_routine(r.entry).returned);
        return machine.peek16(kCurrentSprite + kStatus);
    }
    void positions(uint32_t sprite_x, uint32_t player_x) {
        machine.poke16(kCurrentSprite + kX, sprite_x);
        machine.poke16(kRavikData + kRavikX, player_x);
    }
};

TEST_F(FacingTest, TowardAndAwayByPosition) {
    struct Case {
        uint32_t sprite_x, player_x;
        bool toward_set;
    };
    const Case cases[] = {{0x8100, 0x8100, true},
                          {0x8101, 0x8100, false},
                          {0x80FF, 0x8100, true},
                          {0xFFF0, 0x0010, false},
                          {0x0010, 0xFFF0, true}};
    for (const Case& c : cases) {
        positions(c.sprite_x, c.player_x);
        for (const FacingRoutine* r : {&kTowardXFlip, &kTowardDirection}) {
            EXPECT_EQ(run(*r, 0x0000) & r->bit, c.toward_set ? r->bit : 0u) << std::hex << c.sprite_x;
            EXPECT_EQ(run(*r, 0xFFFF), c.toward_set ? 0xFFFFu : 0xFFFFu & ~r->bit);
        }
        for (const FacingRoutine* r : {&kAwayXFlip, &kAwayDirection}) {
            EXPECT_EQ(run(*r, 0x0000) & r->bit, c.toward_set ? 0u : r->bit) << std::hex << c.sprite_x;
            EXPECT_EQ(run(*r, 0xFFFF), c.toward_set ? 0xFFFFu & ~r->bit : 0xFFFFu);
        }
    }
}

TEST_F(FacingTest, OnlyTheOneBitChanges) {
    positions(0x8000, 0x9000);
    EXPECT_EQ(run(kTowardXFlip, 0xFFBF), 0xFFFFu);
    EXPECT_EQ(run(kTowardDirection, 0x8DBF), 0x8FBFu);
    positions(0x9000, 0x8000);
    EXPECT_EQ(run(kTowardXFlip, 0xFFFF), 0xFFBFu);
    EXPECT_EQ(run(kTowardDirection, 0xFFFF), 0xFDFFu);
}

TEST_F(FacingTest, RandomByteBitZero) {
    for (uint32_t random : {0x00u, 0x02u, 0xFEu, 0x01u, 0xFFu}) {
        machine.poke8(kSpriteRandomNumber, random);
        const bool set = (random & 1) == 0;
        EXPECT_EQ(run(kRandomXFlip, 0x8A00) & kStatusXFlip, set ? kStatusXFlip : 0u);
        EXPECT_EQ(run(kRandomDirection, 0x80C0) & kStatusFacingRight, set ? kStatusFacingRight : 0u);
        EXPECT_EQ(run(kRandomDirection, 0xFFFF), set ? 0xFFFFu : 0xFDFFu);
    }
}

TEST_F(FacingTest, RoomSlotBitZeroWhateverTheRandomByte) {
    machine.poke8(kSpriteRandomNumber, 0x81);
    for (uint32_t room_slot : {4u, 5u, 6u, 7u, 0xFEu}) {
        machine.poke8(kCurrentSprite + kRoomSlot, room_slot);
        const bool set = (room_slot & 1) == 0;
        EXPECT_EQ(run(kRoomSlotDirection, 0xFDFF), set ? 0xFFFFu : 0xFDFFu) << room_slot;
    }
}

} // namespace
} // namespace tovaquarn::test::helpers
