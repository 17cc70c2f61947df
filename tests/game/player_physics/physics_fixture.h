// The fixture of the player physics tests: the per-mode routine tables in the cartridge (two
// control modes, every entry a distinct stubbed routine that records the order of the calls) and
// the RAM variables that cartridge words name, relocated.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/player_physics/player_physics.h"
#include "game/runtime_library/runtime_library.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::player_physics;

// One per-mode table: its cartridge word, where the table lies, and the stubbed routines of mode 0
// and mode 1 (named "<name>0", "<name>1" in the call log).
struct ModeTable {
    uint32_t word;
    uint32_t table;
    const char* name;
};
inline constexpr ModeTable kUpdateTable{kPhysicsUpdateTableWord, 0x08420000, "update"};
inline constexpr ModeTable kSetPoseTable{kPhysicsSetPoseTableWord, 0x08420100, "setpose"};
inline constexpr ModeTable kPost1Table{kPhysicsPostPose1TableWord, 0x08420200, "post1"};
inline constexpr ModeTable kPost2Table{kPhysicsPostPose2TableWord, 0x08420300, "post2"};
inline constexpr ModeTable kCollision1Table{kCollisionTable1Word, 0x08420400, "col1"};
inline constexpr ModeTable kCollision2Table{kCollisionTable2Word, 0x08420500, "col2"};
inline constexpr ModeTable kGraphicsTable{kGraphicsTableWord, 0x08420600, "gfx"};
inline constexpr ModeTable kLowHealthTable{kLowHealthTableWord, 0x08420700, "lowhealth"};
inline constexpr ModeTable kArmCannonTable{kArmCannonTableWord, 0x08420800, "arm"};
inline constexpr ModeTable kBounceTable{kBounceSetPoseTableWord, 0x08420900, "bounce"};
inline constexpr ModeTable kAllTables[] = {
    kUpdateTable,     kSetPoseTable,  kPost1Table,     kPost2Table,     kCollision1Table,
    kCollision2Table, kGraphicsTable, kLowHealthTable, kArmCannonTable, kBounceTable};

// The routine of `mode` in table `t` (Thumb entry, distinct per table and mode).
constexpr uint32_t mode_routine(const ModeTable& t, uint32_t mode) {
    return 0x08430000 + (t.table & 0xFFFF) + 0x20 * mode;
}

class PhysicsTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(runtime_library_routines());
        use_routines(player_physics_routines());
        sweep_keeps(calls);
        for (const ModeTable& t : kAllTables) {
            cart.word(t.word, t.table, t.name);
            for (uint32_t mode = 0; mode < 2; ++mode) {
                cart.word(t.table + 4 * mode, mode_routine(t, mode) | 1);
                const std::string label = std::string(t.name) + std::to_string(mode);
                stubs.push_back(
                    &stub(mode_routine(t, mode), true, [this, label] { calls.push_back(label); }));
            }
        }
        machine.poke8(kRavikData + kRavikControlMode, 0);
    }

    // Replaces the behaviour of the stub of `mode` in table `t` (the call is still logged).
    void behave(const ModeTable& t, uint32_t mode, std::function<void()> extra) {
        const std::string label = std::string(t.name) + std::to_string(mode);
        stub(mode_routine(t, mode), true, [this, label, extra] {
            calls.push_back(label);
            extra();
        });
    }

    std::vector<std::string> calls;
    std::vector<StubRecord*> stubs;
};

} // namespace tovaquarn::test
