// The fixture of the player pose tests: every cartridge word the routines read, placed with the
// game's addresses of their variables (each variable then relocated, so the routines reach it only
// through its words), the jump tables pointing at the routines' bodies, and stubs of the routines of
// other subsystems (the snapshot stub a model of the record copy).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/player_pose/player_pose.h"
#include "game/player_pose/player_records.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::player_pose;

// Game addresses of the variables known only by their words.
inline constexpr uint32_t kHangingFlag = 0x03000600, kDashRecord = 0x03000610, kLiftCounter = 0x03000618,
                          kSpecialFlag = 0x0300061C, kBlockBounce = 0x03000620, kBallButtons = 0x03000624,
                          kEnergy = 0x03000628, kDyingFlags = 0x03000630, kDyingBase = 0x03000638,
                          kDyingBaseY = 0x0300063C, kDyingTimer = 0x03000640, kHurtTail = 0x03000644,
                          kFallFlag = 0x0300064C, kGroundTimer = 0x03000650;
inline constexpr uint32_t kPoseTable = 0x08500000;
// Cartridge constants, each distinct.
inline constexpr uint32_t kElevatorDown = 0x1234FFF9, kHangLow = 0x0000FFC0, kHangHigh = 0x00007FC0,
                          kDiagonalLeft = 0x0000FF5F, kSidewaysLeft = 0xABCDFF41, kBallLeft = 0x0000FFD7,
                          kMorphLeft = 0x0000FFD5, kWallLeft = 0x0000FFBF, kDropVelocity = 0x0000FFE7,
                          kDashLeft = 0x0000FF61, kHurtRight = 0x0000FFCF, kKnockRight = 0x0000FFCE;

inline std::vector<PlacedWord> pose_words() {
    std::vector<PlacedWord> w = {
        {kSetPoseRavikWord, kRavik},
        {kSetPoseCopyWord, kCopy},
        {kSetPoseHangingFlagWord, kHangingFlag},
        {kSetPoseTableWord, 0x08009024},
        {kSetPoseStoreRavikWord, kRavik},
        {kCarryRavikWord, kRavik},
        {kCarryTableWord, 0x08009A5C},
        {kCarryBody32RavikWord, kRavik},
        {kCarryButtonsWord3, kButtons},
        {kCarryButtonsWord36, kButtons},
        {kCarryAssignWord3, kAssignments},
        {kCarryAssignWord36, kAssignments},
        {kCarryElevatorDownWord, kElevatorDown},
        {kCarryHangMaskLowWord, kHangLow},
        {kCarryHangMaskHighWord, kHangHigh},
        {kCarryDiagonalLeftWord, kDiagonalLeft},
        {kCarrySidewaysLeftWord, kSidewaysLeft},
        {kCarryDashRecordWord, kDashRecord},
        {kCarrySoundFlagWord, kSoundFlag},
        {kMoveCollisionWord, kCollision},
        {kMoveTableWord, kPoseTable},
        {kMoveRavikWord, kRavik},
        {kMoveRuleTableWord, 0x08009DD0},
        {kMovePhysicsWord, kPhysics},
        {kMoveRavikWord2, kRavik},
        {kMoveRavikWord3, kRavik},
        {kMoveUseYForXWord, kUseYForX},
        {kMidAirCopyWord, kCopy},
        {kMidAirCopyWord2, kCopy},
        {kMidAirEquipmentWord, kEquipment},
        {kMidAirEquipmentWord2, kEquipment},
        {kMidAirButtonsWord, kButtons},
        {kMidAirLiftWord, kLiftCounter},
        {kMidAirPreviousYWord, kPreviousY},
        {kMidAirBallLeftWord, kBallLeft},
        {kMidAirMorphLeftWord, kMorphLeft},
        {kMidAirWallLeftWord, kWallLeft},
        {kMidAirDropWord, kDropVelocity},
        {kMidAirTableWord, 0x080090BC},
        {kFrozenPoseWord, kCopy},
        {kFrozenTableWord, 0x08009734},
        {kFrozenRavikWord50, kRavik},
        {kFrozenRavikWord48, kRavik},
        {kLandSpecialFlagWord, kSpecialFlag},
        {kLandBlockBounceWord, kBlockBounce},
        {kLandButtonsWord, kButtons},
        {kLandBallButtonWord, kBallButtons},
        {kLandTableWord, 0x0800946C},
        {kLandDashLeftWord, kDashLeft},
        {kLandEquipmentWord, kEquipment},
        {kHurtEnergyWord, kEnergy},
        {kHurtBaseXWord, kDyingBase},
        {kHurtBaseYWord, kDyingBaseY},
        {kHurtTimerWord, kDyingTimer},
        {kHurtTailWord, kHurtTail},
        {kHurtTableWord, 0x080097BC},
        {kHurtRightPushWord, kHurtRight},
        {kKnockCopyWord, kCopy},
        {kKnockTableWord, 0x08009908},
        {kKnockRightPushWord, kKnockRight},
        {kFallRavikWord, kRavik},
        {kFallCopyWord, kCopy},
        {kFallFlagWord, kFallFlag},
        {kGroundRavikWord, kRavik},
        {kGroundTimerWord, kGroundTimer},
    };
    for (uint32_t a : kCarryCopyWords)
        w.push_back({a, kCopy});
    for (uint32_t a : kMidAirRavikWords)
        w.push_back({a, kRavik});
    for (uint32_t a : kMidAirSoundFlagWords)
        w.push_back({a, kSoundFlag});
    for (uint32_t a : kLandEdgeTableWords)
        w.push_back({a, 0x08510000});
    for (uint32_t a : kLandRavikWords)
        w.push_back({a, kRavik});
    for (uint32_t a : kLandCopyWords)
        w.push_back({a, kCopy});
    for (uint32_t i = 0; i < 3; ++i)
        w.push_back({kHurtDyingFlagWords[i], kDyingFlags + i});
    for (uint32_t a : kHurtRavikWords)
        w.push_back({a, kRavik});
    for (uint32_t a : kHurtCopyWords)
        w.push_back({a, kCopy});
    w.push_back({kHurtEdgeTableWord, 0x08510000});
    for (uint32_t a : kKnockRavikWords)
        w.push_back({a, kRavik});
    for (uint32_t a : kGroundCopyWords)
        w.push_back({a, kCopy});
    return w;
}

class PoseTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(player_pose_routines());
        for (const PlacedWord& p : pose_words())
            if (scope.has(p.address)) cart.word(p.address, p.value);
        place_pose_tables(cart, scope);
        relocate_variables();
        sweep_keeps(sounds);
        stub(kPoseRavikCopyData, true, [this] { copy_model(); });
        for (uint32_t entry : {kPoseSoundPlay, kPoseSoundStop, kPoseSoundPlayOnSparePlayer})
            stub(entry, true, [this, entry] { sounds.push_back({entry, g_cpu.R[0]}); });
        seed_records();
    }

    // The routines whose words the suite places (set in the suite's constructor).
    WordScope scope;

  public:
    // The dispatcher's pseudo-pose table at its bodies; the other tables at their bodies for the
    // poses the routines name, the rest at the default bodies.
    static void place_pose_tables(SyntheticCartridge& cart, const WordScope& scope = {}) {
        auto word = [&cart, &scope](uint32_t address, uint32_t value) {
            if (scope.has(address)) cart.word(address, value);
        };
        for (uint32_t k = 0; k < 8; ++k)
            word(0x08009024 + 4 * k, (k == 5 ? kSetPoseReturn : kSetPoseBodies[k]) | 1);
        for (uint32_t p = 0; p <= 52; ++p)
            word(0x08009A5C + 4 * p, carry_body(p) | 1);
        for (uint32_t p = 4; p <= 51; ++p)
            word(0x08009DD0 + 4 * (p - 4), (p == 4    ? kMoveAirborne
                                            : p == 23 ? kMoveElevator
                                            : p == 36 ? kMoveBlazedash
                                                      : kMoveHorizontal) |
                                               1);
        for (uint32_t p = 3; p <= 60; ++p)
            word(0x080090BC + 4 * (p - 3), mid_air_body(p) | 1);
        for (uint32_t p = 12; p <= 27; ++p)
            word(0x08009734 + 4 * (p - 12), (p == 12 || p == 13 ? kFrozenBallBody : kFrozenBody) | 1);
        for (uint32_t p = 4; p <= 51; ++p)
            word(0x0800946C + 4 * (p - 4), landing_body(p) | 1);
        for (uint32_t p = 12; p <= 27; ++p)
            word(0x080097BC + 4 * (p - 12), (p == 12 || p == 16 ? kHurtBallBody : kHurtDefaultBody) | 1);
        for (uint32_t p = 12; p <= 27; ++p)
            word(0x08009908 + 4 * (p - 12), (p == 12 || p == 13 ? kKnockBallBody
                                             : p == 20          ? kKnockPush
                                                                : kKnockUpright) |
                                                1);
        // The pose collision table: row p = {p, p + 1, p + 2, p + 3, p + 4} (distinct bytes).
        for (uint32_t p = 0; p < 64; ++p)
            for (uint32_t b = 0; b < 5; ++b)
                cart.byte(kPoseTable + 5 * p + b, static_cast<uint8_t>(p * 3 + b + 1));
        // Hitbox edge table rows 0 and 1: top offsets -96 (row 0) and -70 (row 1).
        cart.half(0x08510000 + 4, 0xFFA0);
        cart.half(0x08510000 + 10, 0xFFBA);
    }

  protected:
    static uint32_t carry_body(uint32_t p) {
        switch (p) {
        case 0:
            return kCarryBody0;
        case 1:
            return kCarryBody1;
        case 3:
            return kCarryBody3;
        case 5:
            return kCarryBody5;
        case 7:
            return kCarryBody7;
        case 13:
            return kCarryBody13;
        case 21:
            return kCarryBody21;
        case 23:
            return kCarryBody23;
        case 24:
            return kCarryBody24;
        case 25:
            return kCarryBody25;
        case 31:
            return kCarryBody31;
        case 32:
            return kCarryBody32;
        case 35:
            return kCarryBody35;
        case 36:
            return kCarryBody36;
        case 37:
            return kCarryBody37;
        default:
            return kCarryDefault;
        }
    }
    static uint32_t mid_air_body(uint32_t p) {
        switch (p) {
        case 3:
            return kMidAirRunning;
        case 10:
            return kMidAirSpinStart;
        case 12:
            return kMidAirMorph;
        case 16:
            return kMidAirBall;
        case 21:
            return kMidAirWallJump;
        case 48:
            return kMidAirFrozen;
        case 50:
            return kMidAirFrozenBall;
        default:
            return kMidAirGeneral;
        }
    }
    static uint32_t landing_body(uint32_t p) {
        switch (p) {
        case 4:
            return kLandBody4;
        case 16:
            return kLandBody16;
        case 18:
            return kLandBody18;
        case 36:
            return kLandBody36;
        case 49:
            return kLandBody49;
        case 51:
            return kLandBody51;
        case 13:
            return kLandBody18;
        default:
            return kLandDefault;
        }
    }

    void relocate_variables() {
        const uint32_t vars[][2] = {
            {kRavik, 44},      {kCopy, 44},       {kCollision, 16},     {kPhysics, 16},
            {kEquipment, 16},  {kButtons, 2},     {kAssignments, 8},    {kPreviousY, 2},
            {kUseYForX, 1},    {kHangingFlag, 1}, {kSoundFlag, 1},      {kDashRecord, 8},
            {kLiftCounter, 1}, {kSpecialFlag, 1}, {kBlockBounce, 1},    {kBallButtons, 2},
            {kEnergy, 2},      {kDyingFlags, 1},  {kDyingFlags + 1, 1}, {kDyingFlags + 2, 1},
            {kDyingBase, 2},   {kDyingBaseY, 2},  {kDyingTimer, 2},     {kHurtTail, 8},
            {kFallFlag, 1},    {kGroundTimer, 2}};
        for (const auto& v : vars)
            relocate_variable(v[0], v[1], "");
    }

    // The snapshot: the record into the copy, a pending turn applied, the per-pose state cleared.
    void copy_model() {
        const uint32_t r = variable_copy(kRavik), c = variable_copy(kCopy);
        for (uint32_t i = 0; i < 44; ++i)
            machine.poke8(c + i, machine.peek8(r + i));
        if (machine.peek8(r + 2) != 0) {
            machine.poke16(r + 18, machine.peek16(r + 18) ^ 0x30);
            machine.poke8(r + 2, 0);
        }
        for (uint32_t off : {3u, 4u, 6u, 7u, 14u, 15u, 33u, 34u})
            machine.poke8(r + off, 0);
        for (uint32_t off : {16u, 26u, 28u})
            machine.poke16(r + off, 0);
    }

    // Both records seeded with distinct high-bit bytes; the copy as the snapshot would leave it.
    void seed_records() {
        for (uint32_t i = 0; i < 44; ++i) {
            machine.poke8(kRavik + i, static_cast<uint8_t>(0x80 | (i * 7)));
            machine.poke8(kCopy + i, static_cast<uint8_t>(0x81 | (i * 5)));
        }
        machine.poke8(kRavik + kTurnRequest, 0);
    }

    // Sets up the state the dispatcher leaves before a set-up: the copy holds `before`, the record the
    // snapshot's result.
    void snapshot_of(uint32_t pose_left) {
        machine.poke8(kRavik + kPose, static_cast<uint8_t>(pose_left));
        for (uint32_t i = 0; i < 44; ++i)
            machine.poke8(kCopy + i, machine.peek8(kRavik + i));
        for (uint32_t off : {3u, 4u, 6u, 7u, 14u, 15u, 33u, 34u})
            machine.poke8(kRavik + off, 0);
        for (uint32_t off : {16u, 26u, 28u})
            machine.poke16(kRavik + off, 0);
    }

  public:
    // A call of a sound or effect routine: its entry and its r0 (r0 << 8 | r1 for two arguments).
    struct Sound {
        uint32_t entry, id;
        bool operator==(const Sound&) const = default;
    };

  protected:
    std::vector<Sound> sounds;
};

} // namespace tovaquarn::test
