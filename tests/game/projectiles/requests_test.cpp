// The shot request served by the per-frame update, with the real counting and spawning routines:
// rows by equipment, count limits, the three-part and linked shots, cooldowns and further actions.
#include "game/projectiles/projectiles_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kMissileRecord = 0x03001360;
constexpr uint32_t kGate = 0x03000110;
constexpr uint32_t kTypeTable = 0x08400100;

class RequestTest : public ProjectileTest {
  protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        relocate_variable(kMissileRecord, 32, "missile charge record");
        relocate_variable(kGate, 1, "power bomb gate");
        cart.word(kUpdateMissileChargeWord, kMissileRecord, "update.missile_record");
        cart.word(kMissileChargeReadWord, kMissileRecord, "missile_case.read");
        cart.word(kMissileChargeWriteWord, kMissileRecord, "missile_case.write");
        cart.word(kPowerBombGateWord, kGate, "power bomb gate");
        cart.word(kTypeRoutineTableWord, kTypeTable, "type table");
        for (uint32_t type = 0; type < 19; ++type) {
            cart.word(kTypeTable + 4 * type, (0x08402000 + 0x40 * type) | 1);
            stub(0x08402000 + 0x40 * type);
        }
        stub(kProjectileUpdateAnimation);
        stub(kProjectileCheckOnScreen);
        stub(kPrjRavikCheckUpdateArmCannonOffset);
        stub(kPrjProjectileCheckHittingSprite);
        particles = &stub(kPrjParticleSpawn);
        machine.poke16(kSubGameMode1, 2);
        machine.poke16(kRavikData + kRavikY, 0x1238);
        machine.poke16(kRavikData + kRavikX, 0x5670);
        machine.poke16(kRavikGraphicsInfo + kArmCannonYOffset, 3);
        machine.poke16(kRavikGraphicsInfo + kArmCannonXOffset, 5);
        machine.poke16(kRavikData + kRavikDirection, 0x10);
        machine.poke8(kRavikData + kRavikAim, 2);
        machine.poke8(kRavikData + kRavikCooldown, 0xEE);
        machine.poke8(kRavikData + kRavikCharge, 0);
        machine.poke8(kMissileRecord + kMissileChargeField, 0);
        machine.poke8(kGate, 0);
    }
    uint16_t arm_y() const { return uint16_t(((0x1238 >> 2) + 3) << 2); }
    uint16_t arm_x() const { return uint16_t(((0x5670 >> 2) + 5) << 2); }

    // The live slots' (type, part, owner) in slot order.
    std::vector<std::array<uint32_t, 4>> live() {
        std::vector<std::array<uint32_t, 4>> out;
        for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
            const uint32_t a = slot_address(slot);
            if (machine.peek8(a) & 1)
                out.push_back({machine.peek8(a + kPrjType), machine.peek8(a + kPrjPart),
                               machine.peek8(a + kPrjOwnerSlot), slot});
        }
        return out;
    }
    void fill_live(uint32_t count, uint8_t type) {
        for (uint32_t slot = 0; slot < count; ++slot)
            put_slot(slot, {.status = 0x01, .type = type, .owner = uint8_t(slot)});
    }
    StubRecord* particles = nullptr;
};

// What a served request leaves: the types created (in order), the cooldown, particle 43 count.
struct Expect {
    uint8_t request, beams, missiles;
    std::vector<uint32_t> types;
    uint8_t cooldown;
    bool particle;
};

TEST_F(RequestTest, RowsByEquipmentPrecedence) {
    const Expect cases[] = {
        {1, 0x00, 0, {0}, 7, true},
        {1, 0x01, 0, {1, 1, 1}, 7, true},
        {1, 0x03, 0, {2, 2, 2}, 7, true},
        {1, 0x16, 0, {3, 3, 3}, 7, true},
        {1, 0x0F, 0, {4, 4, 4}, 7, true},
        {1, 0xE0, 0, {0}, 7, true},
        {5, 0x00, 0, {5, 15}, 3, false},
        {5, 0x11, 0, {6, 6, 6, 15}, 3, false},
        {5, 0x02, 0, {7, 7, 7, 15}, 3, false},
        {5, 0x05, 0, {8, 8, 8, 15}, 3, false},
        {5, 0x09, 0, {9, 9, 9, 15}, 3, false},
        {2, 0xFF, 0x01, {10}, 9, false},
        {2, 0, 0x03, {11}, 14, false},
        {2, 0, 0x06, {12}, 15, false},
        {2, 0, 0x0C, {13}, 16, false},
        {2, 0, 0xF0, {10}, 9, false},
        {4, 0x0F, 0x0F, {16}, 7, false},
        {6, 0x0F, 0x0F, {17}, 5, false},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(std::to_string(c.request) + " beams " + std::to_string(c.beams) + " missiles " +
                     std::to_string(c.missiles));
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
            machine.poke8(slot_address(slot), 0);
        machine.poke8(kEquipment + kEquipmentBeams, c.beams);
        machine.poke8(kEquipment + kEquipmentMissiles, c.missiles);
        machine.poke8(kRavikData + kRavikRequest, c.request);
        StubRecord& spawn = stub(kPrjParticleSpawn);
        ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
        std::vector<uint32_t> types;
        for (const auto& l : live())
            types.push_back(l[0]);
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikRequest), 0);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikCooldown), c.cooldown);
        EXPECT_EQ(spawn.calls.size(), c.particle ? 1u : 0u);
        if (c.particle && !spawn.calls.empty()) {
            EXPECT_EQ(spawn.calls[0].r[0], arm_y());
            EXPECT_EQ(spawn.calls[0].r[1], arm_x());
            EXPECT_EQ(spawn.calls[0].r[2], 43u);
        }
        // Positions: bombs at the player, the rest at the arm cannon.
        const bool bomb = c.request == 4 || c.request == 6;
        EXPECT_EQ(machine.peek16(slot_address(0) + kPrjY), bomb ? 0x1238 : arm_y());
        EXPECT_EQ(machine.peek16(slot_address(0) + kPrjX), bomb ? 0x5670 : arm_x());
    }
}

TEST_F(RequestTest, ThreePartsAndLinkedShots) {
    machine.poke8(kEquipment + kEquipmentBeams, 0x02);
    machine.poke8(kRavikData + kRavikRequest, 1);
    put_slot(0, {.status = 0x01, .type = 9});
    ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
    EXPECT_EQ(live(),
              (std::vector<std::array<uint32_t, 4>>{{9, 0, 0, 0}, {2, 0, 1, 1}, {2, 1, 2, 2}, {2, 2, 3, 3}}));

    // Charge beam alone, facing left: the secondaries carry the first part's slot, facing bit and direction.
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        machine.poke8(slot_address(slot), 0);
    put_slot(0, {.status = 0x01, .type = 9});
    put_slot(2, {.status = 0x01, .type = 9});
    machine.poke16(kRavikData + kRavikDirection, 0x20);
    machine.poke8(kRavikData + kRavikAim, 4);
    machine.poke8(kEquipment + kEquipmentBeams, 0x01);
    machine.poke8(kRavikData + kRavikRequest, 1);
    ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
    EXPECT_EQ(live(), (std::vector<std::array<uint32_t, 4>>{
                          {9, 0, 0, 0}, {1, 0, 1, 1}, {9, 0, 0, 2}, {1, 1, 1, 3}, {1, 2, 1, 4}}));
    for (uint32_t slot : {1u, 3u, 4u}) {
        EXPECT_EQ(machine.peek8(slot_address(slot)), 0x07);
        EXPECT_EQ(machine.peek8(slot_address(slot) + kPrjDirection), 4);
    }
}

TEST_F(RequestTest, LinkedSecondariesFollowTheFirstPartsFacing) {
    machine.poke16(kRavikData + kRavikDirection, 0x10);
    machine.poke8(kEquipment + kEquipmentBeams, 0x01);
    machine.poke8(kRavikData + kRavikRequest, 5);
    ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
    for (uint32_t slot : {0u, 1u, 2u, 3u})
        EXPECT_EQ(machine.peek8(slot_address(slot)), 0x47);
    EXPECT_EQ(live(), (std::vector<std::array<uint32_t, 4>>{
                          {6, 0, 0, 0}, {6, 1, 0, 1}, {6, 2, 0, 2}, {15, 0, 3, 3}}));
}

TEST_F(RequestTest, RefusalsAndFullTables) {
    struct Case {
        const char* name;
        uint8_t request, beams, missiles;
        uint32_t live_count;
        uint8_t live_type;
        uint8_t gate;
        uint32_t created; // new live projectiles
        uint8_t cooldown;
        uint32_t particles;
    };
    const Case cases[] = {
        {"two normal missiles alive", 2, 0, 0x01, 2, 10, 0, 0, 0xEE, 0},
        {"six wave shots: allowed", 1, 0x08, 0, 6, 4, 0, 3, 7, 1},
        {"seven wave shots: refused", 1, 0x08, 0, 7, 4, 0, 0, 0xEE, 0},
        {"fourteen slots: two parts", 1, 0x02, 0, 14, 9, 0, 2, 7, 1},
        {"full table: cooldown and particle still", 1, 0x00, 0, 16, 9, 0, 0, 7, 1},
        {"full table linked: nothing", 1, 0x01, 0, 16, 9, 0, 0, 7, 1},
        {"four bombs", 4, 0, 0, 4, 16, 0, 0, 0xEE, 0},
        {"one power bomb", 6, 0, 0, 1, 17, 0, 0, 0xEE, 0},
        {"gate set", 6, 0, 0, 0, 0, 0x80, 0, 0xEE, 0},
        {"three normal beams", 1, 0, 0, 3, 0, 0, 0, 0xEE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
            machine.poke8(slot_address(slot), 0);
        fill_live(c.live_count, c.live_type);
        machine.poke8(kGate, c.gate);
        machine.poke8(kRavikData + kRavikCooldown, 0xEE);
        machine.poke8(kEquipment + kEquipmentBeams, c.beams);
        machine.poke8(kEquipment + kEquipmentMissiles, c.missiles);
        machine.poke8(kRavikData + kRavikRequest, c.request);
        StubRecord& spawn = stub(kPrjParticleSpawn);
        ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
        EXPECT_EQ(live().size(), c.live_count + c.created);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikRequest), 0);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikCooldown), c.cooldown);
        EXPECT_EQ(spawn.calls.size(), c.particles);
    }
}

TEST_F(RequestTest, DiffusionMissileAndTheCharge) {
    struct Case {
        uint8_t charge;
        uint32_t alive13;
        uint32_t type; // 0: none created
        uint8_t charge_after;
    };
    for (const Case c :
         {Case{0x80, 0, 14, 0}, Case{0xFF, 1, 14, 0}, Case{0x7F, 0, 13, 0}, Case{0x90, 2, 0, 0x90}}) {
        SCOPED_TRACE(int(c.charge));
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
            machine.poke8(slot_address(slot), 0);
        fill_live(c.alive13, 13);
        machine.poke8(kMissileRecord + kMissileChargeField, c.charge);
        machine.poke8(kEquipment + kEquipmentMissiles, 0x0C);
        machine.poke8(kRavikData + kRavikRequest, 2);
        ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
        const auto l = live();
        if (c.type) {
            ASSERT_EQ(l.size(), c.alive13 + 1);
            EXPECT_EQ(l.back()[0], c.type);
        } else {
            EXPECT_EQ(l.size(), c.alive13);
        }
        EXPECT_EQ(machine.peek8(kMissileRecord + kMissileChargeField), c.charge_after);
    }
}

TEST_F(RequestTest, RequestsNoCaseServesStayPending) {
    for (uint8_t request : {0, 3, 7, 0xFF}) {
        SCOPED_TRACE(int(request));
        machine.poke8(kRavikData + kRavikRequest, request);
        ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
        EXPECT_TRUE(live().empty());
        EXPECT_EQ(machine.peek8(kRavikData + kRavikRequest), request);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikCooldown), 0xEE);
    }
}

} // namespace
} // namespace tovaquarn::test

namespace tovaquarn::test {
namespace {

// The request's calls with every callee stubbed: arguments, stacked words and order, and (through
// the harness's unwind sweep) a resume at each call's return.
class RequestCallsTest : public RequestTest {
  protected:
    void SetUp() override {
        RequestTest::SetUp();
        sweep_keeps(order);
        count = &stub(kProjectileCount, true, [this] {
            order.push_back("count");
            g_cpu.R[0] = count_answer;
        });
        init = &stub(kProjectileInit, true, [this] {
            order.push_back("init");
            g_cpu.R[0] = init_answer;
        });
        secondary = &stub(kProjectileInitSecondary, true, [this] { order.push_back("secondary"); });
        spawn = &stub(kPrjParticleSpawn, true, [this] { order.push_back("particle"); });
    }
    std::vector<std::string> order;
    uint32_t count_answer = 0x101, init_answer = 0x305; // only the low 8 bits count
    StubRecord *count = nullptr, *init = nullptr, *secondary = nullptr, *spawn = nullptr;
};

TEST_F(RequestCallsTest, LinkedChargedShotCallsInOrder) {
    machine.poke8(kEquipment + kEquipmentBeams, 0x01);
    machine.poke8(kRavikData + kRavikRequest, 5);
    put_slot(5, {.status = 0x47, .direction = 3});
    ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
    EXPECT_EQ(order, (std::vector<std::string>{"count", "init", "secondary", "secondary", "init"}));
    ASSERT_EQ(count->calls.size(), 1u);
    EXPECT_EQ(count->calls[0].r[0], 6u);
    EXPECT_EQ(count->calls[0].r[1], 7u);
    ASSERT_EQ(init->calls.size(), 2u);
    EXPECT_EQ(init->calls[0].r, (std::array<uint32_t, 4>{6, arm_y(), arm_x(), 0}));
    EXPECT_EQ(init->calls[1].r, (std::array<uint32_t, 4>{15, arm_y(), arm_x(), 0}));
    ASSERT_EQ(secondary->calls.size(), 2u);
    for (uint32_t part = 1; part <= 2; ++part) {
        const StubCall& call = secondary->calls[part - 1];
        EXPECT_EQ(call.r, (std::array<uint32_t, 4>{6, arm_y(), arm_x(), part}));
        EXPECT_EQ(call.stacked[0], 0x40u); // the first part's facing bit
        EXPECT_EQ(call.stacked[1], 3u);    // its direction
        EXPECT_EQ(call.stacked[2], 5u);    // its slot
    }
    EXPECT_EQ(machine.peek8(kRavikData + kRavikCooldown), 3);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikRequest), 0);
}

TEST_F(RequestCallsTest, ThreePartsBombsAndARefusal) {
    machine.poke8(kEquipment + kEquipmentBeams, 0x04);
    machine.poke8(kRavikData + kRavikRequest, 1);
    ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
    EXPECT_EQ(order, (std::vector<std::string>{"count", "init", "init", "init", "particle"}));
    for (uint32_t part = 0; part < 3; ++part)
        EXPECT_EQ(init->calls[part].r, (std::array<uint32_t, 4>{3, arm_y(), arm_x(), part}));
    EXPECT_EQ(spawn->calls.back().r[2], 43u);

    order.clear();
    machine.poke8(kRavikData + kRavikRequest, 6);
    ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
    EXPECT_EQ(order, (std::vector<std::string>{"count", "init"}));
    EXPECT_EQ(init->calls.back().r, (std::array<uint32_t, 4>{17, 0x1238, 0x5670, 0}));
    EXPECT_EQ(machine.peek8(kRavikData + kRavikCooldown), 5);

    order.clear();
    count_answer = 0x100; // low byte 0: refused
    machine.poke8(kRavikData + kRavikCooldown, 0xEE);
    machine.poke8(kRavikData + kRavikRequest, 4);
    ASSERT_TRUE(call_routine(kProjectileUpdateAll).returned);
    EXPECT_EQ(order, (std::vector<std::string>{"count"}));
    EXPECT_EQ(machine.peek8(kRavikData + kRavikCooldown), 0xEE);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikRequest), 0);
}

} // namespace
} // namespace tovaquarn::test
