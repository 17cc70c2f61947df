// Host seeking against a naive model of the scan (possible hosts, distances, contact, nearest host
// with slot 1 preferred), the arrival effects on parasite and host, and the fallback swing point.
#include <array>
#include <random>

#include "parasite_fixture.h"

namespace tovaquarn::test::parasites {
namespace {

struct Host {
    uint32_t slot, y, x;
    int16_t top, bottom, left, right;
    uint32_t needed = 3;
    uint32_t health = 0x8001, freeze = 0, props = 0x02, status = 0x8001;
};

class SeekTest : public ParasiteTest {
  protected:
    StubRecord* steer = nullptr;
    void SetUp() override {
        ParasiteTest::SetUp();
        steer = &stub(kMoveTowardPosition);
        clear_slots();
        seed_record(kCs, 17);
        seed_pattern(kDistances, 48);
    }
    void place(const Host& h) {
        const uint32_t s = slot_address(h.slot);
        machine.poke16(s + kStatus, static_cast<uint16_t>(h.status));
        machine.poke16(s + kY, static_cast<uint16_t>(h.y));
        machine.poke16(s + kX, static_cast<uint16_t>(h.x));
        machine.poke16(s + kHitboxTop, static_cast<uint16_t>(h.top));
        machine.poke16(s + kHitboxBottom, static_cast<uint16_t>(h.bottom));
        machine.poke16(s + kHitboxLeft, static_cast<uint16_t>(h.left));
        machine.poke16(s + kHitboxRight, static_cast<uint16_t>(h.right));
        machine.poke16(s + kHealth, static_cast<uint16_t>(h.health));
        machine.poke8(s + kFreezeTimer, static_cast<uint8_t>(h.freeze));
        machine.poke8(s + kProperties, static_cast<uint8_t>(h.props));
        machine.poke8(s + kNeeded, static_cast<uint8_t>(h.needed));
    }
    void parasite(uint32_t y, uint32_t x, uint32_t pose = kPoseMoving, uint32_t status = 0x0201) {
        set16(kY, y);
        set16(kX, x);
        set8(kPose, pose);
        set16(kStatus, status);
        set16(kTimer, 77);
    }
};

// Random rooms without contact: the distances, the result, the lifetime and the steering target.
TEST_F(SeekTest, scan_and_nearest_host_follow_the_model_in_random_rooms) {
    std::mt19937 engine(2911);
    auto rng = [&engine] { return static_cast<uint32_t>(engine()); };
    unwind_sweep = false; // one call a room; the unwinding of the steering is covered below
    for (int room = 0; room < 60; ++room) {
        clear_slots();
        const uint32_t py = 0x4000 + rng() % 0x800, px = 0x4000 + rng() % 0x800;
        parasite(py, px, room % 3 ? kPoseMoving : kPoseIdle, 0x8201);
        std::array<bool, 24> host{};
        std::array<uint32_t, 24> dist{};
        for (uint32_t s = 0; s < 24; ++s) {
            if (rng() % 3) continue;
            Host h{s, 0x3000 + rng() % 0x2000, 0x3000 + rng() % 0x2000, -8, 8, -8, 8};
            // Keep clear of the parasite so no contact happens.
            if ((h.y > py ? h.y - py : py - h.y) < 40) h.y += 80;
            const uint32_t kind = rng() % 5;
            if (kind == 1) h.freeze = 1 + rng() % 200;
            if (kind == 2) h.health = 0;
            if (kind == 3) h.props = 0xFD;
            if (kind == 4 && s == 1) h.x = px + (h.y > py ? h.y - py : py - h.y) % 3; // ties now and then
            place(h);
            host[s] = h.freeze == 0 && h.health != 0 && (h.props & 2);
            dist[s] = ((h.y > py ? h.y - py : py - h.y) + (h.x > px ? h.x - px : px - h.x)) & 0xFFFF;
        }
        const size_t before = steer->calls.size();
        const CallResult r = call_routine(kSeekTarget);
        bool any = false;
        for (uint32_t s = 0; s < 24; ++s) {
            any = any || host[s];
            ASSERT_EQ(machine.peek16(kDistances + 2 * s), host[s] ? dist[s] : 0x8000u) << "room " << room << " slot " << s;
        }
        ASSERT_EQ(r.r(0), any ? 1u : 0u);
        ASSERT_EQ(steer->calls.size(), before + 1);
        const StubCall& c = steer->calls.back();
        EXPECT_EQ(c.stacked[0], 1u);
        EXPECT_EQ(c.r[2], 20u);
        EXPECT_EQ(field16(kTimer), any && room % 3 ? 300u : 77u);
        if (!any) continue;
        uint32_t best = 1;
        for (uint32_t s = 0; s < 24; ++s) {
            const uint32_t bd = host[best] ? dist[best] : 0x8000, d = host[s] ? dist[s] : 0x8000;
            if (bd > d) best = s;
        }
        const uint32_t hy = machine.peek16(slot_address(best) + kY);
        EXPECT_EQ(c.r[0], hy) << "room " << room;   // top -8, bottom 8: the middle is y
        EXPECT_EQ(c.r[1], machine.peek16(slot_address(best) + kX)) << "room " << room;
        EXPECT_EQ(c.r[3], 20u);
    }
}

TEST_F(SeekTest, ties_go_to_the_lower_slot_except_that_slot_1_wins) {
    parasite(0x1000, 0x1000);
    place(Host{3, 0x1100, 0x1000, -4, 4, -4, 4});
    place(Host{5, 0x0F00, 0x1000, -4, 4, -4, 4});
    EXPECT_EQ(call_routine(kSeekTarget).r(0), 1u);
    EXPECT_EQ(steer->calls.back().r[0], 0x1100u);
    place(Host{0, 0x1000, 0x1100, -4, 4, -4, 4});
    place(Host{1, 0x1000, 0x0F00, -4, 4, -4, 4});
    call_routine(kSeekTarget);
    EXPECT_EQ(steer->calls.back().r[1], 0x0F00u);
    EXPECT_EQ(steer->calls.back().lr, 0x08062034u | 1);
}

TEST_F(SeekTest, aim_is_the_middle_of_the_hitbox_rounding_toward_zero) {
    parasite(0x1000, 0x1000);
    place(Host{7, 0x2000, 0x2222, -21, 0, -4, 4});
    call_routine(kSeekTarget);
    EXPECT_EQ(steer->calls.back().r[0], 0x2000u - 21 + 10) << "(0 - -21) / 2 = 10";
}

TEST_F(SeekTest, contact_with_a_host_that_needs_more_parks_the_parasite_on_it) {
    parasite(0x1000, 0x1000);
    place(Host{9, 0x1010, 0x0FF0, -9, 9, -9, 9, 3});
    place(Host{11, 0x1000, 0x1000, -9, 9, -9, 9, 3});
    EXPECT_EQ(call_routine(kSeekTarget).r(0), 2u);
    EXPECT_TRUE(steer->calls.empty());
    EXPECT_EQ(machine.peek8(slot_address(9) + kNeeded), 2u);
    EXPECT_EQ(machine.peek8(slot_address(11) + kNeeded), 3u) << "the scan stops at the first contact";
    EXPECT_EQ(field8(kPose), kPoseStartJoining);
    EXPECT_EQ(field8(kBrakeX), 9u);
    EXPECT_EQ(field16(kTimer), 0x1010u);
    EXPECT_EQ(field16(kWork), 0x0FF0u);
    EXPECT_EQ(field16(kStatus), 0x8201u);
    EXPECT_EQ(field16(kY), 0x1000u);
    EXPECT_EQ(field16(kX), 0x1000u);
    EXPECT_EQ(machine.peek16(kDistances + 2 * 11), 0xC5C5u) << "slots after the contact are not rewritten";
}

TEST_F(SeekTest, the_last_parasite_makes_the_host_reform_and_vanishes) {
    struct Case {
        uint32_t entry_byte, entry_after;
    } cases[] = {{16, 32}, {31, 32}, {15, 15}, {0x25, 0x25}};
    for (const Case& c : cases) {
        parasite(0x1000, 0x1000);
        Host h{4, 0x1008, 0x1030, -9, 9, -60, 60, 1};
        h.status = 0x0045;
        place(h);
        machine.poke8(slot_address(4) + kRoomEntryByte, static_cast<uint8_t>(c.entry_byte));
        machine.poke8(slot_address(4) + kProperties, 0xA7);
        EXPECT_EQ(call_routine(kSeekTarget).r(0), 2u);
        EXPECT_EQ(machine.peek8(slot_address(4) + kNeeded), 0u);
        EXPECT_EQ(machine.peek8(slot_address(4) + kRoomEntryByte), c.entry_after);
        EXPECT_EQ(machine.peek8(slot_address(4) + kPose), kPoseReform);
        EXPECT_EQ(machine.peek16(slot_address(4) + kStatus), (0x0045 | kReformOrMask) & kReformAndMask & 0xFFFF);
        EXPECT_EQ(machine.peek8(slot_address(4) + kProperties), 0xA5u);
        EXPECT_EQ(field8(kPose), kPoseStartVanishing);
        EXPECT_EQ(field16(kX), 0x1030u);
        EXPECT_EQ(field16(kY), 0x1000u);
        EXPECT_EQ(field16(kStatus), 0x8201u);
    }
}

TEST_F(SeekTest, a_host_whose_count_is_0_at_contact_wraps_to_255_and_keeps_the_parasite) {
    parasite(0x1000, 0x1000);
    place(Host{2, 0x1000, 0x1000, -9, 9, -9, 9, 0});
    call_routine(kSeekTarget);
    EXPECT_EQ(machine.peek8(slot_address(2) + kNeeded), 255u);
    EXPECT_EQ(field8(kPose), kPoseStartJoining);
}

TEST_F(SeekTest, contact_box_edges) {
    // The parasite is a 16-unit square around its position: py + 8 > host y + top, and so on.
    struct Case {
        uint32_t py, px;
        bool touches;
    } cases[] = {{0x1000 - 18, 0x1000, false}, {0x1000 - 17, 0x1000, true}, {0x1000 + 17, 0x1000, false},
                 {0x1000 + 16, 0x1000, true},  {0x1000, 0x1000 - 28, false}, {0x1000, 0x1000 + 27, true}};
    for (const Case& c : cases) {
        clear_slots();
        parasite(c.py, c.px);
        place(Host{6, 0x1000, 0x1000, -10, 9, -20, 20, 5});
        EXPECT_EQ(call_routine(kSeekTarget).r(0), c.touches ? 2u : 1u) << c.py << " " << c.px;
    }
}

TEST_F(SeekTest, frozen_or_dead_hosts_are_ignored_and_without_hosts_the_parasite_swings_around_the_point) {
    place(Host{3, 0x1000, 0x1000, -9, 9, -9, 9, 1, 0x8001, 5});
    place(Host{4, 0x1000, 0x1000, -9, 9, -9, 9, 1, 0});
    machine.poke16(kTargetY, 1000);
    machine.poke16(kTargetX, 2000);
    struct Case {
        uint32_t pose, turns, status;
        uint32_t ty, tx;
    } cases[] = {{kPoseMoving, 1, 0x8201, 936, 2064}, {kPoseMoving, 1, 0x8001, 936, 1936},
                 {kPoseMoving, 3, 0x8201, 1064, 1936}, {kPoseMoving, 3, 0x8001, 1064, 2064},
                 {kPoseMoving, 0, 0x8201, 1000, 2000}, {kPoseMoving, 2, 0x8201, 1000, 2000},
                 {kPoseIdle, 1, 0x8201, 1000, 2000}};
    for (const Case& c : cases) {
        parasite(0x1000, 0x1000, c.pose, c.status);
        set16(kWork, c.turns);
        EXPECT_EQ(call_routine(kSeekTarget).r(0), 0u);
        EXPECT_EQ(field16(kTimer), 77u);
        EXPECT_EQ(machine.peek8(slot_address(3) + kNeeded), 1u);
        const StubCall& s = steer->calls.back();
        EXPECT_EQ(s.r[0], c.ty);
        EXPECT_EQ(s.r[1], c.tx);
        EXPECT_EQ(s.r[2], 20u);
        EXPECT_EQ(s.r[3], 28u);
        EXPECT_EQ(s.stacked[0], 1u);
        EXPECT_EQ(s.lr, 0x08061FA4u | 1);
    }
    for (uint32_t s = 0; s < 24; ++s) EXPECT_EQ(machine.peek16(kDistances + 2 * s), 0x8000u);
}

} // namespace
} // namespace tovaquarn::test::parasites
