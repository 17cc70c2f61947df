// The per-frame update: guard, arm-cannon position, charge particles, the slot loop's order and
// write-back, and one frame of the main road with the real animation and on-screen steps.
#include "game/projectiles/projectiles_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kMissileRecord = 0x03001360; // the weapon record's game address
constexpr uint32_t kTypeTable = 0x08400100;
constexpr uint32_t kCameraY = 0x03000128, kCameraX = 0x03000124;

constexpr uint32_t type_routine(uint32_t type) {
    return 0x08402000 + 0x40 * type;
}

class UpdateTest : public ProjectileTest {
  protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        relocate_variable(kMissileRecord, 32, "missile charge record");
        cart.word(kUpdateMissileChargeWord, kMissileRecord, "update.missile_record");
        cart.word(kTypeRoutineTableWord, kTypeTable, "type table");
        for (uint32_t type = 0; type < 19; ++type)
            cart.word(kTypeTable + 4 * type, type_routine(type) | 1);
        machine.poke16(kSubGameMode1, 2);
        machine.poke8(kRavikData + kRavikRequest, 0);
        machine.poke8(kRavikData + kRavikCharge, 0x83);
        machine.poke8(kMissileRecord + kMissileChargeField, 0x85);
        machine.poke16(kRavikData + kRavikY, 0x8A0F);
        machine.poke16(kRavikData + kRavikX, 0x4C13);
        machine.poke16(kRavikGraphicsInfo + kArmCannonYOffset, 0xFFF3); // -13 pixels
        machine.poke16(kRavikGraphicsInfo + kArmCannonXOffset, 0x0011);
        seed_pattern(kArmCannonY, 4);
        sweep_keeps(log);
        for (uint32_t type = 0; type < 19; ++type)
            stub(type_routine(type), true, [this, type] { log.push_back("type" + std::to_string(type)); });
        stub(kPrjRavikCheckUpdateArmCannonOffset, true, [this] { log.push_back("arm"); });
        stub(kPrjProjectileCheckHittingSprite, true, [this] { log.push_back("hits"); });
        stub(kPrjParticleSpawn, true, [this] { log.push_back("particle" + std::to_string(g_cpu.R[2])); });
    }
    std::vector<std::string> log;
};

TEST_F(UpdateTest, OutsidePlayNothingChanges) {
    for (uint16_t mode : {0, 1, 3, 6, 0x8002, 0x0102}) {
        SCOPED_TRACE(mode);
        machine.poke16(kSubGameMode1, mode);
        machine.poke8(kRavikData + kRavikRequest, 1);
        put_slot(3, {.status = 0x01, .type = 2});
        const std::vector<uint8_t> table = table_bytes();
        ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(machine.peek32(kArmCannonY), 0xC5C5C5C5u);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikRequest), 1);
        EXPECT_EQ(table_bytes(), table);
    }
}

TEST_F(UpdateTest, ArmCannonPositionIsThePlayersPixelPlusTheOffsets) {
    ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
    EXPECT_EQ(machine.peek16(kArmCannonY), uint16_t(((0x8A0F >> 2) - 13) << 2));
    EXPECT_EQ(machine.peek16(kArmCannonX), uint16_t(((0x4C13 >> 2) + 17) << 2));
    EXPECT_EQ(log, (std::vector<std::string>{"arm", "hits"}));
}

TEST_F(UpdateTest, ChargeParticlesOnlyWhenNoneIsLive) {
    struct Case {
        uint8_t beam, missile;
        uint8_t live_effect, live_status; // a particle in slot 5
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {16, 0, 0, 0, {"arm", "particle67", "particle68", "hits"}},
        {16, 0, 67, 0x01, {"arm", "hits"}},
        {16, 0, 67, 0x02, {"arm", "particle67", "particle68", "hits"}}, // a dead 67 does not count
        {16, 0, 68, 0x01, {"arm", "particle67", "particle68", "hits"}}, // only 67 is looked for
        {0, 16, 0, 0, {"arm", "particle69", "hits"}},
        {0, 16, 69, 0x81, {"arm", "hits"}},
        {16, 16, 0, 0, {"arm", "particle67", "particle68", "particle69", "hits"}},
        {17, 15, 0, 0, {"arm", "hits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.beam) + "/" + std::to_string(c.missile));
        log.clear();
        for (uint32_t i = 0; i < kParticleCount; ++i) {
            machine.poke8(kParticleEffects + kParticleSize * i, 0x02);
            machine.poke8(kParticleEffects + kParticleSize * i + 2, uint8_t(67 + i % 3));
        }
        machine.poke8(kParticleEffects + kParticleSize * 5, c.live_status);
        machine.poke8(kParticleEffects + kParticleSize * 5 + 2, c.live_effect);
        machine.poke8(kRavikData + kRavikCharge, c.beam);
        machine.poke8(kMissileRecord + kMissileChargeField, c.missile);
        StubRecord& spawn =
            stub(kPrjParticleSpawn, true, [this] { log.push_back("particle" + std::to_string(g_cpu.R[2])); });
        ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
        EXPECT_EQ(log, c.expected);
        for (const StubCall& call : spawn.calls) {
            EXPECT_EQ(call.r[0], machine.peek16(kArmCannonY));
            EXPECT_EQ(call.r[1], machine.peek16(kArmCannonX));
        }
    }
}

TEST_F(UpdateTest, EachLiveSlotRunsItsRoutineOnTheCopyAndIsWrittenBack) {
    stub(kProjectileUpdateAnimation, true, [this] {
        log.push_back("anim");
        machine.poke8(kCurrentProjectile + kPrjFrameTimer,
                      uint8_t(machine.peek8(kCurrentProjectile + kPrjFrameTimer) + 1));
    });
    stub(kProjectileCheckOnScreen, true, [this] { log.push_back("screen"); });
    put_slot(2, {.status = 0x93, .y = 0x1111, .frame_timer = 0x40, .type = 7});
    put_slot(9, {.status = 0x01, .y = 0x2222, .frame_timer = 0x80, .type = 18});
    put_slot(11, {.status = 0x06, .type = 3}); // dead: skipped
    // Slot 2's routine removes it and writes into slot 9's table entry (overwritten by slot 9's own
    // write-back only when 9 is updated after: here 9 is updated later, so its table write survives into its
    // copy).
    stub(type_routine(7), true, [this] {
        log.push_back("type7");
        EXPECT_EQ(machine.peek16(kCurrentProjectile + kPrjY), 0x1111);
        machine.poke8(kCurrentProjectile + kPrjStatus, 0);
        machine.poke8(slot_address(9) + kPrjStage, 0x5A);
        machine.poke8(slot_address(2) + kPrjStage, 0x77); // lost: the copy is written back over it
        put_slot(12, {.status = 0x01, .type = 5});        // above: updated in this frame
        put_slot(0, {.status = 0x01, .type = 6});         // below: from the next frame on
    });
    stub(type_routine(18), true, [this] {
        log.push_back("type18");
        EXPECT_EQ(machine.peek8(kCurrentProjectile + kPrjStage), 0x5A);
        machine.poke16(kCurrentProjectile + kPrjX, 0x7777);
    });
    ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
    EXPECT_EQ(log, (std::vector<std::string>{"arm", "hits", "type7", "anim", "screen", "type18", "anim",
                                             "screen", "type5", "anim", "screen"}));
    EXPECT_EQ(machine.peek8(slot_address(2) + kPrjStatus), 0);
    EXPECT_NE(machine.peek8(slot_address(2) + kPrjStage), 0x77);
    EXPECT_EQ(machine.peek8(slot_address(2) + kPrjFrameTimer), 0x41); // stepped after its removal
    EXPECT_EQ(machine.peek16(slot_address(9) + kPrjX), 0x7777);
    EXPECT_EQ(machine.peek8(slot_address(9) + kPrjFrameTimer), 0x81);
    EXPECT_EQ(bytes(kCurrentProjectile, kRecordSize),
              bytes(slot_address(12), kRecordSize)); // the last one updated
}

// Main road, step 1: a frame of play moves the arm cannon with the player, runs each live
// projectile's routine, steps its animation and removes the one that strayed far from the player.
TEST_F(UpdateTest, MainRoadFrameOfPlay) {
    relocate_variable(kCameraY, 2, "camera y");
    relocate_variable(kCameraX, 2, "camera x");
    cart.word(kOnScreenCameraYWord, kCameraY, "camera y");
    cart.word(kOnScreenCameraXWord, kCameraX, "camera x");
    machine.poke16(kCameraY, 0x2000);
    machine.poke16(kCameraX, 0x4000);
    const uint32_t animation = 0x08403000;
    cart.word(animation, 0x08404000);
    cart.byte(animation + 4, 1);
    cart.word(animation + 8, 0x08404010);
    cart.byte(animation + 12, 0);
    // Slot 0 on screen, slot 1 far below: removed.
    put_slot(0, {.status = 0x01, .animation = animation, .y = 0x2100, .x = 0x4100, .type = 0});
    put_slot(1, {.status = 0x01, .animation = animation, .y = 0xC000, .x = 0x4100, .type = 10});
    machine.poke16(kRavikData + kRavikY, 0x2200);
    machine.poke16(kRavikData + kRavikX, 0x4100);
    stub(type_routine(0), true, [this] { // moves the shot by 8
        machine.poke16(kCurrentProjectile + kPrjX, uint16_t(machine.peek16(kCurrentProjectile + kPrjX) + 8));
    });
    ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
    EXPECT_EQ(machine.peek16(kArmCannonY), uint16_t(((0x2200 >> 2) - 13) << 2));
    EXPECT_EQ(machine.peek8(slot_address(0)), 0x03);
    EXPECT_EQ(machine.peek16(slot_address(0) + kPrjX), 0x4108);
    EXPECT_EQ(machine.peek8(slot_address(0) + kPrjFrameTimer), 1);
    EXPECT_EQ(machine.peek8(slot_address(1)), 0x00);
}

} // namespace
} // namespace tovaquarn::test
