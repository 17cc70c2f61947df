// The fixture of the special pose tests: every callee stubbed (terrain queries answer from the
// test's own block maps), every cartridge word the routines read placed with a distinct value, the
// records those words name kept apart from the game's variables, and writers of animation tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/player_poses_special/player_poses_special.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::player_poses_special;

// Records that exist only through the routines' own words (no fixed game address): each word its
// own copy, so a routine that takes a sibling word writes the wrong copy.
inline constexpr uint32_t kSkidSparkRecord = 0x03004100, kBlazeSparkRecord = 0x03004140,
                          kToggleRecord = 0x03004180, kLowerFlag = 0x030041C0, kLedgeRelease = 0x030041C4,
                          kDyingHold = 0x030041C8, kCameraX = 0x030041D0, kCameraY = 0x030041D4,
                          kDeathState = 0x030041D8;
// One liquid byte per word that names it.
inline constexpr uint32_t kLiquidBytes = 0x03004200;
// Animation tables in the cartridge: table n at kTables + 0x400 * n.
inline constexpr uint32_t kTables = 0x08600000;
inline constexpr uint32_t table_at(uint32_t n) {
    return kTables + 0x400 * n;
}

// The words of the liquid byte, in the order of their bytes.
inline constexpr uint32_t kLiquidWords[] = {
    kLedgeGfxLiquidWord,    kSpaceLiquidWord,          kVortexLiquidWord,      kLadderUpLiquidWord,
    kLadderDownLiquidWord,  kLadderVelocityLiquidWord, kLadderGfxLiquidWord,   kArmOutGfxLiquidWord,
    kShootGfxLiquidWord,    kArmAwayGfxLiquidWord,     kCeilingMoveLiquidWord, kCeilingMoveGfxLiquidWord,
    kCeilingTurnLiquidWord, kCeilingShootLiquidWord};
// The words of the animation tables, in the order of their tables.
inline constexpr uint32_t kTableWords[] = {
    kElevatorTableWord,   kElevatorEffectTableWord, kLedgeGfxTableWord,    kPullUpTableWord,
    kForwardTableWord,    kMorphTableWord,          kLowerTableWord,       kSpaceTableWord,
    kVortexTableWord,     kVortexEffectTableWord,   kSavePadTableWord,     kPadTurnTableWord,
    kSavingTableWord,     kNavigationTableWord,     kDownloadTableWord,    kRechargeTableWord,
    kUnlockTableWord,     kUnlockEffectTableWord,   kBlazeBeforeTableWord, kBlazeTableWord,
    kBlazeAfterTableWord, kLadderGfxTableWord,      kArmOutGfxTableWord,   kShootGfxTableWord,
    kArmAwayGfxTableWord, kCeilingMoveTableWord,    kCeilingTurnTableWord, kCeilingShootTableWord,
    kForegroundTableWord, kHabitationsTableWord,    kLoadingTableWord,     kLoadingEffectTableWord,
    kDyingTableWord,      kDyingEffectTableWord,    kOmegaTableWord};
inline uint32_t table_of(uint32_t word) {
    for (uint32_t n = 0; n < std::size(kTableWords); ++n)
        if (kTableWords[n] == word) return table_at(n);
    return 0;
}

class PosesTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(player_poses_special_routines());
        sound = &stub(kPsSoundPlay);
        sound_stop = &stub(kPsSoundStop);
        stop_all = &stub(kPsStopAllMusicAndSounds);
        aim_mid_air = &stub(kPsAimCannonMidAir);
        aim_ladder = &stub(kPsAimCannonHorizontalLadder, true, [this] { aim_ladder_effect(); });
        accelerate = &stub(kPsApplyXAcceleration);
        shake_vertical = &stub(kPsScreenShakeStartVertical);
        shake_horizontal = &stub(kPsScreenShakeStartHorizontal);
        process = &stub(kPsClipdataProcessForRavik, true,
                        [this] { g_cpu.R[0] = (solid(g_cpu.R[0], g_cpu.R[1]) ? kSolidBitValue : 0) | 0x21; });
        affecting = &stub(kPsClipdataCheckCurrentAffectingAtPosition, true,
                          [this] { g_cpu.R[0] = kind(g_cpu.R[0], g_cpu.R[1]) << 16 | 0x0003; });
        place_words();
        machine.poke16(kButtonAssignments + 2, kDiagonalButton);
    }

    // The groups of routines whose words a suite places (a suite places only what its routines
    // read, so the harness's unread-word warning keeps its meaning).
    enum Group : uint32_t {
        kSkidGroup = 1,
        kElevatorGroup = 2,
        kLedgeGroup = 4,
        kSpinGroup = 8,
        kBlazeGroup = 16,
        kLadderGroup = 32,
        kCeilingGroup = 64,
        kStationGroup = 128,
        kScriptedGroup = 256,
        kDyingGroup = 512
    };
    virtual uint32_t groups() const { return 0; }

    void place_words() {
        struct Placed {
            uint32_t group, word, value;
        };
        std::vector<Placed> words = {
            {kSkidGroup, kSkidSparkRecordWord, kSkidSparkRecord},
            {kElevatorGroup, kElevatorBlockMaskWord, 0xFFFFFFC0},
            {kLedgeGroup, kLedgeReleaseWord, kLedgeRelease},
            {kLedgeGroup, kForwardBlockMaskWord, 0x0000FFC0},
            {kLedgeGroup, kMorphBlockMaskWord, 0x00FFFFC0},
            {kLedgeGroup, kPullUpLeftOffsetWord, 0xFFFFFFE1}, // -31
            {kLedgeGroup, kLowerFlagWord, kLowerFlag},
            // The space jump reads its next frame through a second word naming the same table.
            {kSpinGroup, kSpaceNextTableWord, table_of(kSpaceTableWord)},
            {kSpinGroup, kSpaceToggleRecordWord, kToggleRecord},
            {kSpinGroup, kSpaceMaskWord, 0x00FFFF00},
            {kSpinGroup, kVortexMaskWord, 0xFFFFFF00},
            {kBlazeGroup, kBlazeBeforeSparkRecordWord, kBlazeSparkRecord},
            {kLadderGroup, kLadderLeftOffsetWord, 0xFFFFFFE0}, // -32
            {kLadderGroup, kLadderDownSpeedWord, 0xFFFFFFFB},  // -5
            {kLadderGroup, kLadderAssignmentsWord, kButtonAssignments},
            {kLadderGroup, kHoldAssignmentsWord, kButtonAssignments},
            {kLadderGroup, kLadderEquipmentWord, kEquipment},
            {kLedgeGroup, kLedgeEquipmentUpWord, kEquipment},
            {kLedgeGroup, kLedgeEquipmentAWord, kEquipment},
            {kCeilingGroup, kCeilingLeftSpeedWord, 0xFFFFFFE1}, // -31
            {kDyingGroup, kDyingHoldWord, kDyingHold},
            {kDyingGroup, kDyingCameraXWord, kCameraX},
            {kDyingGroup, kDyingCameraYWord, kCameraY},
            {kDyingGroup, kDyingStateWord, kDeathState},
        };
        // The liquid byte: one byte per word.
        const uint32_t liquid_groups[] = {kLedgeGroup,   kSpinGroup,   kSpinGroup,    kLadderGroup,
                                          kLadderGroup,  kLadderGroup, kLadderGroup,  kLadderGroup,
                                          kLadderGroup,  kLadderGroup, kCeilingGroup, kCeilingGroup,
                                          kCeilingGroup, kCeilingGroup};
        for (uint32_t n = 0; n < std::size(kLiquidWords); ++n)
            words.push_back({liquid_groups[n], kLiquidWords[n], kLiquidBytes + n});
        // The animation tables, in the order of kTableWords.
        const uint32_t table_groups[] = {
            kElevatorGroup, kElevatorGroup, kLedgeGroup,   kLedgeGroup,   kLedgeGroup,    kLedgeGroup,
            kLedgeGroup,    kSpinGroup,     kSpinGroup,    kSpinGroup,    kStationGroup,  kStationGroup,
            kStationGroup,  kStationGroup,  kStationGroup, kStationGroup, kStationGroup,  kStationGroup,
            kBlazeGroup,    kBlazeGroup,    kBlazeGroup,   kLadderGroup,  kLadderGroup,   kLadderGroup,
            kLadderGroup,   kCeilingGroup,  kCeilingGroup, kCeilingGroup, kScriptedGroup, kScriptedGroup,
            kScriptedGroup, kScriptedGroup, kDyingGroup,   kDyingGroup,   kStationGroup};
        static_assert(std::size(table_groups) == std::size(kTableWords));
        for (uint32_t n = 0; n < std::size(kTableWords); ++n)
            words.push_back({table_groups[n], kTableWords[n], table_at(n)});
        // Words of the ledge and vertical ladder routines that name the game's own variables.
        for (uint32_t word : {kLedgeRavikWord, kLedgeJumpRavikWord, kLedgeGfxRavikWord, kPullUpRavikWord,
                              kPullUpGfxRavikWord, kForwardRavikWord, kForwardGfxRavikWord, kMorphRavikWord,
                              kMorphGfxRavikWord, kLowerRavikWord, kLowerGfxRavikWord})
            words.push_back({kLedgeGroup, word, kRavikData});
        for (uint32_t word : {kLadderRavikWord, kLadderClimbRavikWord, kLadderEndRavikWord,
                              kLadderGfxRavikWord, kArmOutRavikWord, kArmOutGfxRavikWord, kHoldRavikWord,
                              kShootGfxRavikWord, kArmAwayRavikWord, kArmAwayGfxRavikWord})
            words.push_back({kLadderGroup, word, kRavikData});
        words.push_back({kLedgeGroup, kLedgeChangedWord, kChangedInput});
        words.push_back({kLedgeGroup, kLedgeHeldWord, kButtonInput});
        for (uint32_t word : {kLadderChangedWord, kArmOutChangedWord, kHoldChangedWord, kArmAwayChangedWord})
            words.push_back({kLadderGroup, word, kChangedInput});
        for (uint32_t word : {kLadderHeldWord, kLadderHeld2Word, kArmOutHeldWord, kHoldHeldWord,
                              kHoldHeld2Word, kArmAwayHeldWord})
            words.push_back({kLadderGroup, word, kButtonInput});
        for (const Placed& w : words)
            if (w.group & groups()) cart.word(w.word, w.value);
    }

    // The routines that reach the game's variables through words see them through copies.
    void relocate_named_variables() {
        relocate_variable(kRavikData, 44, "gRavikData");
        relocate_variable(kChangedInput, 2, "gChangedInput");
        relocate_variable(kButtonInput, 2, "gButtonInput");
        relocate_variable(kButtonAssignments, 8, "gButtonAssignments");
        relocate_variable(kEquipment, 16, "gEquipment");
    }

    // A body animation table (16-byte entries, duration at +12, the other bytes distinct) ending in a
    // terminator, at the table that `word` names.
    void body_table(uint32_t word, std::initializer_list<uint8_t> durations) {
        uint32_t at = table_of(word);
        for (uint8_t d : durations) {
            cart.words(at, std::vector<uint32_t>{0x08700000 + at % 0x10000, 0x08710000 + at % 0x10000,
                                                 0x08720000 + at % 0x10000, 0xA5A5A500u | d});
            at += 16;
        }
        cart.words(at, std::vector<uint32_t>{0, 0, 0, 0xA5A5A500u});
    }
    // A second-animation table (8-byte entries, duration at +4).
    void effect_table(uint32_t word, std::initializer_list<uint8_t> durations) {
        uint32_t at = table_of(word);
        for (uint8_t d : durations) {
            cart.words(at, std::vector<uint32_t>{0x08730000 + at % 0x10000, 0x5A5A5A00u | d});
            at += 8;
        }
        cart.words(at, std::vector<uint32_t>{0, 0x5A5A5A00u});
    }

    void set_liquid(uint8_t value) {
        for (uint32_t n = 0; n < std::size(kLiquidWords); ++n)
            machine.poke8(kLiquidBytes + n, value);
        machine.poke8(kUnderwaterFlag, value);
    }
    void set_input(uint16_t held, uint16_t changed) {
        machine.poke16(kButtonInput, held);
        machine.poke16(kChangedInput, changed);
    }
    void set_animation(uint8_t counter, uint8_t frame) {
        machine.poke8(kRavikData + kAnimCounter, counter);
        machine.poke8(kRavikData + kAnimFrame, frame);
    }
    uint8_t field8(uint32_t offset) { return machine.peek8(kRavikData + offset); }
    uint16_t field16(uint32_t offset) { return machine.peek16(kRavikData + offset); }
    uint8_t run(uint32_t entry) {
        const CallResult r = call_routine(entry);
        EXPECT_TRUE(r.returned);
        return static_cast<uint8_t>(r.r(0));
    }

    // One frame of the pose machine over the routines of `table` (pose -> handler, animation; 0 a
    // slot that returns 255): the counter advances, the handler runs and, when it keeps the pose,
    // the animation routine of the pose then current; a pose result is applied the way the pose
    // change does (a plain model: counter, frame, velocities and per-pose fields cleared).
    struct PoseRoutines {
        uint32_t handler, animation;
    };
    uint8_t pose_frame(const std::map<uint8_t, PoseRoutines>& table) {
        machine.poke8(kRavikData + kAnimCounter, static_cast<uint8_t>(field8(kAnimCounter) + 1));
        const PoseRoutines routines = table.at(field8(kPose));
        uint8_t result = routines.handler ? run(routines.handler) : 255;
        if (result == 255) {
            const PoseRoutines now = table.at(field8(kPose));
            result = now.animation ? run(now.animation) : 255;
        }
        if (result != 255 && result < 247) change_pose(result);
        return result;
    }
    void change_pose(uint8_t pose) {
        for (uint32_t offset : {kForcedMovement, kWork8, kAnimCounter, kAnimFrame})
            machine.poke8(kRavikData + offset, 0);
        for (uint32_t offset : {kWork16, kVelocityX, kVelocityY})
            machine.poke16(kRavikData + offset, 0);
        for (uint32_t b = 0; b < 4; ++b)
            machine.poke8(kRavikAnimationInfo + b, 0);
        machine.poke8(kRavikData + kPose, pose);
    }

    // The horizontal-ladder aim (the routine on main), as a stub with its effect.
    void aim_ladder_effect() {
        const uint16_t held = machine.peek16(kButtonInput);
        const uint16_t direction = machine.peek16(kRavikData + kDirection);
        uint8_t aim = 1, state = 0;
        if (held & kDiagonalButton) {
            aim = 3;
            state = 2;
        } else if (held & 0x80) {
            aim = (held & direction) ? 3 : 5;
        }
        machine.poke8(kRavikData + kAim, aim);
        machine.poke8(kRavikData + kDiagonal, state);
    }

    static constexpr uint32_t kSolidBitValue = 0x01000000;
    static constexpr uint16_t kDiagonalButton = 0x0100;
    std::function<bool(uint32_t, uint32_t)> solid = [](uint32_t, uint32_t) { return false; };
    std::function<uint32_t(uint32_t, uint32_t)> kind = [](uint32_t, uint32_t) { return 0u; };

    StubRecord* sound = nullptr;
    StubRecord* sound_stop = nullptr;
    StubRecord* stop_all = nullptr;
    StubRecord* aim_mid_air = nullptr;
    StubRecord* aim_ladder = nullptr;
    StubRecord* accelerate = nullptr;
    StubRecord* shake_vertical = nullptr;
    StubRecord* shake_horizontal = nullptr;
    StubRecord* process = nullptr;
    StubRecord* affecting = nullptr;
};

// A naive model of the frame step: the frame after one call and whether the table ran out.
struct ModelStep {
    bool advanced;
    bool ended;
    uint8_t frame;
    uint8_t counter;
};
inline ModelStep model_step(const std::vector<uint8_t>& durations, uint8_t counter, uint8_t frame,
                            bool slowed) {
    auto duration = [&](uint32_t f) -> uint32_t { return f < durations.size() ? durations[f] : 0; };
    uint32_t d = duration(frame);
    if (slowed) d = (d * 2) % 256;
    if (counter < d) return {false, false, frame, counter};
    const uint8_t next = static_cast<uint8_t>(frame + 1);
    return {true, duration(next) == 0, next, 0};
}

} // namespace tovaquarn::test
