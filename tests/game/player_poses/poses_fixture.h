// The fixture of the pose routine tests: every cartridge word of the routines placed (RAM variables
// relocated, hitbox tables and animation tables in the cartridge), the routines of other subsystems
// stubbed, the ones whose effect the handlers depend on with small models written here.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/player_poses/player_poses.h"
#include "game/runtime_library/runtime_library.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::player_poses;

// Keypad bits.
inline constexpr uint16_t kA = 0x001, kRight = 0x010, kLeft = 0x020, kUp = 0x040, kDown = 0x080;
inline constexpr uint32_t kSolidBit = 0x01000000;

// The hitbox values of the fixture's tables: standing left, right and top, and the head-room top.
inline constexpr int16_t kLeftEdge = -20, kRightEdge = 19, kTopEdge = -120, kHeadRoom = -80;
inline constexpr uint32_t kBlockMask = 0xFFC0;

// Where the variables that cartridge words name live in the game (the tests reach their copies).
inline constexpr uint32_t kUnderwaterGame = 0x03001346, kBlazedashRecordGame = 0x030013A0,
                          kMissileRecordGame = 0x030013B8, kNibbleGame = 0x030013D0,
                          kMoveBlockGame = 0x030013D1, kJumpNudgeGame = 0x030013D2, kScriptGame = 0x030013D3,
                          kHoldTimerGame = 0x030013D4;

// The animation-table words and the table each gets (distinct addresses).
struct TableWord {
    uint32_t word;
    uint32_t table;
};

class PoseTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(runtime_library_routines());
        use_routines(player_poses_routines());
        place_words();
        stub_services();
        seed_record();
    }

    // --- Words ---
    void place_words() {
        const uint32_t hitbox_words[] = {kStandingHitboxWord,   kTurningHitboxWord,  kCrouchingHitboxWord,
                                         kCrouchTurnHitboxWord, kRollBallHitboxWord, kRollingHitboxWord,
                                         kBallAirHitboxWord,    kHurtGfxHitboxWord,  kKnockbackGfxHitboxWord};
        uint32_t table = 0x08600000;
        for (uint32_t w : hitbox_words) {
            cart.word(w, table, "hitbox table");
            cart.half(table + kHitboxLeft, static_cast<uint16_t>(kLeftEdge));
            cart.half(table + kHitboxRight, static_cast<uint16_t>(kRightEdge));
            cart.half(table + kHitboxTop, static_cast<uint16_t>(kTopEdge));
            cart.half(table + kHitboxHeadRoom, static_cast<uint16_t>(kHeadRoom));
            table += 0x20;
        }
        for (uint32_t w : {kStandingBlockMaskWord, kCrouchingBlockMaskWord, kCrouchTurnBlockMaskWord,
                           kRollBallBlockMaskWord})
            cart.word(w, kBlockMask, "block mask");
        for (uint32_t w : {kStandingUnderwaterWord, kTurningUnderwaterWord, kRunningGfxUnderwaterWord,
                           kSpinningGfxUnderwaterWord, kRollBallUnderwaterWord, kRollingUnderwaterWord,
                           kBallAirUnderwaterWord})
            copies[w] = relocate(w, kUnderwaterGame, 1, "underwater flag");
        for (uint32_t w :
             {kUpdateBlazedashRecordWord, kStandingBlazedashWord, kTurningBlazedashWord, kMidAirBlazedashWord,
              kMidAirTurnBlazedashWord, kCrouchingBlazedashWord, kCrouchTurnBlazedashWord})
            copies[w] = relocate(w, kBlazedashRecordGame, 24, "blazedash record");
        copies[kUpdateMissileRecordWord] =
            relocate(kUpdateMissileRecordWord, kMissileRecordGame, 24, "missiles");
        copies[kUpdateNibbleTimerWord] = relocate(kUpdateNibbleTimerWord, kNibbleGame, 1, "nibble timer");
        copies[kUpdateMoveBlockWord] = relocate(kUpdateMoveBlockWord, kMoveBlockGame, 1, "move block");
        copies[kRunningJumpNudgeWord] = relocate(kRunningJumpNudgeWord, kJumpNudgeGame, 1, "jump nudge");
        copies[kLandingScriptWord] = relocate(kLandingScriptWord, kScriptGame, 1, "scripted landing");
        copies[kLandingHoldTimerWord] = relocate(kLandingHoldTimerWord, kHoldTimerGame, 2, "hold timer");
        cart.word(kSpinningLeftWallProbeWord, 0xFFD7, "left wall probe"); // -41
        cart.word(kSpinningLeftTurnProbeWord, 0xFFDF, "left turn probe"); // -33
        cart.word(kSpinningGfxSoundMaskWord, 0x00FFFF00, "spin sound mask");
        cart.word(kUpdateHandlerTableWord, kHandlerTable, "handler table");
        cart.word(kUpdateAnimationTableWord, kAnimationTable, "animation table");
        cart.word(kUpdateLockedPushWord, 0xFF9C, "locked push"); // -100
        for (uint32_t pose = 0; pose <= 64; ++pose) {
            cart.word(kHandlerTable + 4 * pose, handler_stub(pose) | 1);
            cart.word(kAnimationTable + 4 * pose, animation_stub(pose) | 1);
        }
        for (const TableWord& t : kAnimationTables)
            cart.word(t.word, t.table, "animation table");
        for (uint32_t v : {kNibbleGame, kMoveBlockGame, kJumpNudgeGame, kScriptGame})
            poke_var(v, 0);
        machine.poke16(var(kLandingHoldTimerWord), 0);
    }

    // The copy of the variable that `word` names (blazedash records: the record; +4 is the timer).
    uint32_t var(uint32_t word) const { return copies.at(word); }
    // Sets the variable at `game` in every copy that a word of it points at.
    void poke_var(uint32_t game, uint8_t value) {
        for (const Relocation& r : relocations())
            if (r.game_address == game) machine.poke8(r.copy, value);
    }
    // Sets the underwater flag (the blazedash timer) in the copy that `word` names and 0 in the copies
    // of every other word, so a routine that reads a sibling's word sees 0; word 0 sets every copy.
    void set_underwater(uint8_t value, uint32_t word = 0) {
        for (const Relocation& r : relocations())
            if (r.game_address == kUnderwaterGame) machine.poke8(r.copy, word == 0 || r.word == word ? value : 0);
    }
    void set_blazedash(uint8_t value, uint32_t word = 0) {
        for (const Relocation& r : relocations())
            if (r.game_address == kBlazedashRecordGame)
                machine.poke8(r.copy + 4, word == 0 || r.word == word ? value : 0);
    }

    // An animation table at `table`: entries with the given durations, then the terminator.
    void durations(uint32_t table, std::vector<uint8_t> values) {
        values.push_back(0);
        for (size_t i = 0; i < values.size(); ++i) {
            cart.word(table + 16 * i, 0x08700000 + 0x100 * static_cast<uint32_t>(i));
            cart.word(table + 16 * i + 4, 0x08710000 + 0x100 * static_cast<uint32_t>(i));
            cart.word(table + 16 * i + 8, 0x08720000 + 0x100 * static_cast<uint32_t>(i));
            cart.byte(table + 16 * i + 12, values[i]);
            cart.byte(table + 16 * i + 13, 0xE7);
            cart.half(table + 16 * i + 14, 0xE7E7);
        }
    }

    // --- Stubs of other subsystems ---
    void stub_services() {
        sound = &stub(kPoseSoundPlay);
        sound_stop = &stub(kPoseSoundStop);
        hazard = &stub(kPoseHazardDamage, true, [this] { g_cpu.R[0] = hazard_result; });
        weapons = &stub(kPoseUpdateWeapons);
        spin = &stub(kPoseSetSpinningPose);
        shot_check = &stub(kPoseCheckNewProjectile);
        above = &stub(kPoseCheckCollisionAbove, true,
                      [this] { g_cpu.R[0] = above_for ? above_for(g_cpu.R[1]) : above_mask; });
        forced = &stub(kPoseForcedMovement, true, [this] {
            // The jump-or-drop request: A newly pressed writes the forced-movement byte.
            if ((machine.peek16(kChangedInput) & kA) == 0) {
                g_cpu.R[0] = 0;
                return;
            }
            const bool drop = (machine.peek16(kButtonInput) & kDown) && drop_through;
            machine.poke8(kRavikData + 3, drop ? 3 : 1);
            g_cpu.R[0] = 1;
        });
        affecting = &stub(kPoseClipdataAffecting, true, [this] { g_cpu.R[0] = affecting_result; });
        block = &stub(kPoseClipdataProcess, true,
                      [this] { g_cpu.R[0] = block_at ? block_at(g_cpu.R[0], g_cpu.R[1]) : 0; });
        aim_standing = &stub(kPoseAimStanding, true, [this] {
            if (aim_to) machine.poke8(kRavikData + kAim, aim_to);
        });
        aim_air = &stub(kPoseAimMidAir);
        aim_running = &stub(kPoseAimRunning);
        accelerate =
            &stub(kPoseApplyXAcceleration, true, [this] { model_accelerate(g_cpu.R[0], g_cpu.R[1]); });
        effect = &stub(kPoseNewEnvironmentEffect);
    }
    // The x acceleration toward the facing side, clamped to the cap (a naive model).
    void model_accelerate(uint32_t acceleration, uint32_t cap) {
        int32_t v = static_cast<int16_t>(machine.peek16(kRavikData + kVelocityX));
        const int32_t a = static_cast<int16_t>(acceleration), c = static_cast<int16_t>(cap);
        if (machine.peek16(kRavikData + kDirection) & kRight) {
            v = static_cast<int16_t>(v + a);
            if (v > c) v = c;
        } else {
            v = static_cast<int16_t>(v - a);
            if (v < -c) v = -c;
        }
        machine.poke16(kRavikData + kVelocityX, static_cast<uint16_t>(v));
    }

    // A record with high-bit values everywhere the routines should not write, then the usual ones.
    void seed_record() {
        for (uint32_t i = 0; i < 44; ++i)
            machine.poke8(kRavikData + i, 0xC5);
        machine.poke8(kRavikData + kPose, 0);
        for (uint32_t f : {kTurnRequest, kForcedMovement, kWallJumpWindow, kSpeedBoost, kWork8, kShooting,
                           kDiagonal, kAnimCounter, kAnimFrame})
            machine.poke8(kRavikData + f, 0);
        machine.poke8(kRavikData + kAim, 1);
        machine.poke16(kRavikData + kWork16, 0);
        machine.poke16(kRavikData + kDirection, kRight);
        machine.poke16(kRavikData + kX, 0x8234);
        machine.poke16(kRavikData + kY, 0x8456);
        machine.poke16(kRavikData + kVelocityX, 0);
        machine.poke16(kRavikData + kVelocityY, 0);
        machine.poke16(kRavikData + kSlope, 0);
        machine.poke16(kButtonInput, 0);
        machine.poke16(kChangedInput, 0);
        machine.poke8(kPoseLock, 0);
        machine.poke8(kEquipment + kEquipAbilities, 0);
        machine.poke8(kRavikPhysics + kPhysLiquid, 0);
        machine.poke16(kRavikPhysics + kPhysAirAccel, 8);
        machine.poke16(kRavikPhysics + kPhysAirCap, 48);
        machine.poke16(kRavikPhysics + kPhysBallAirCap, 40);
        machine.poke16(kRavikPhysics + kPhysGroundAccel, 6);
        machine.poke16(kRavikPhysics + kPhysGroundCap, 96);
        machine.poke8(kRavikEnvironmentalEffects, 0);
        machine.poke8(kRavikEnvironmentalEffects + 16, 0);
        set_underwater(0);
        set_blazedash(0);
    }

    // --- Shorthands ---
    uint8_t f8(uint32_t offset) { return machine.peek8(kRavikData + offset); }
    uint16_t f16(uint32_t offset) { return machine.peek16(kRavikData + offset); }
    int16_t s16f(uint32_t offset) { return static_cast<int16_t>(f16(offset)); }
    void p8(uint32_t offset, uint8_t v) { machine.poke8(kRavikData + offset, v); }
    void p16(uint32_t offset, uint16_t v) { machine.poke16(kRavikData + offset, v); }
    void input(uint16_t held, uint16_t newly) {
        machine.poke16(kButtonInput, held);
        machine.poke16(kChangedInput, newly);
    }
    uint32_t run(uint32_t entry) {
        const CallResult r = call_routine(entry);
        EXPECT_TRUE(r.returned);
        return r.r(0);
    }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const StubCall& c : sound->calls)
            out.push_back(c.r[0]);
        return out;
    }
    void clear_calls() {
        for (StubRecord* s : {sound, sound_stop, hazard, weapons, spin, shot_check, above, forced, affecting,
                              block, aim_standing, aim_air, aim_running, accelerate, effect})
            s->calls.clear();
    }

    // Stubbed pose routines of the update's tables (distinct per pose).
    static constexpr uint32_t kHandlerTable = 0x08500000, kAnimationTable = 0x08500200;
    static constexpr uint32_t handler_stub(uint32_t pose) { return 0x08510000 + 0x20 * pose; }
    static constexpr uint32_t animation_stub(uint32_t pose) { return 0x08520000 + 0x20 * pose; }

    static constexpr TableWord kAnimationTables[] = {
        {kStandingGfxTableWord, 0x08800000},    {kTurningGfxTableWord, 0x08800400},
        {kShootingGfxTableWord, 0x08800800},    {kCrouchTurnGfxTableWord, 0x08800C00},
        {kCrouchShootGfxTableWord, 0x08801000}, {kStartSpinGfxTableWord, 0x08801400},
        {kMorphingGfxTableWord, 0x08801800},    {kRollBallGfxTableWord, 0x08801C00},
        {kUnmorphingGfxTableWord, 0x08802000},  {kStartWallJumpGfxTableWord, 0x08802400},
        {kRunningGfxTableWord, 0x08802800},     {kMidAirGfxTableWord, 0x08802C00},
        {kMidAirTurnGfxTableWord, 0x08803000},  {kLandingGfxTableWord, 0x08803400},
        {kSpinningGfxTableWord, 0x08803800}};
    static uint32_t table_of(uint32_t word) {
        for (const TableWord& t : kAnimationTables)
            if (t.word == word) return t.table;
        return 0;
    }

    std::map<uint32_t, uint32_t> copies;
    uint32_t hazard_result = 0, above_mask = 0, affecting_result = 0;
    uint8_t aim_to = 0;
    bool drop_through = false;
    std::function<uint32_t(uint32_t, uint32_t)> block_at;
    std::function<uint32_t(uint32_t)> above_for; // by the y offset (r1); else above_mask
    StubRecord *sound = nullptr, *sound_stop = nullptr, *hazard = nullptr, *weapons = nullptr,
               *spin = nullptr, *shot_check = nullptr, *above = nullptr, *forced = nullptr,
               *affecting = nullptr, *block = nullptr, *aim_standing = nullptr, *aim_air = nullptr,
               *aim_running = nullptr, *accelerate = nullptr, *effect = nullptr;
};

} // namespace tovaquarn::test
