// The player's graphics: the per-frame choice of body and arm-cannon (or effect) frames, tiles and
// palette, the object attribute output, the arm-cannon offsets, the low-health warning, the
// per-pose box and standing status and the initialisation when play loads, as host functions of
// guest routines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace player_graphics {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kRavikUpdateGraphics = 0x0800B478;
inline constexpr uint32_t kRavikCheckPlayLowHealthSound = 0x0800C134;
inline constexpr uint32_t kRavikUpdateDrawDistanceAndStandingStatus = 0x0800C174;
inline constexpr uint32_t kRavikUpdateArmCannonOffset = 0x0800C1EC;
inline constexpr uint32_t kRavikInit = 0x0800C450;
inline constexpr uint32_t kRavikDraw = 0x0800C594;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kGfxRavikSetPalette = 0x08004E24;
inline constexpr uint32_t kGfxMemoryCopy = 0x080A4EF0;
inline constexpr uint32_t kGfxSoundPlayOnSparePlayer = 0x08003B78;

// Fields of gRavikData (RavikData, 44 bytes).
inline constexpr uint32_t kRavikSize = 44;
inline constexpr uint32_t kRavikPose = 1, kRavikRequestByte = 3, kRavikFlashTimer = 5, kRavikSpeedBoost = 6,
                          kRavikAim = 7, kRavikHighlight = 8, kRavikCharge = 12, kRavikPoseCounter = 15,
                          kRavikDirection = 18, kRavikX = 22, kRavikY = 24, kRavikSlope = 30,
                          kRavikStanding = 32, kRavikFrame = 34, kRavikBox = 36;
// Fields of gRavikGraphicsInfo (60 bytes).
inline constexpr uint32_t kGraphicsInfoSize = 60;
inline constexpr uint32_t kGfxBodyFrame = 0, kGfxBodyTop1Src = 4, kGfxBodyTop1Size = 8, kGfxBodyTop2Src = 12,
                          kGfxBodyTop2Size = 16, kGfxBodyBottom1Src = 20, kGfxBodyBottom1Size = 24,
                          kGfxBodyBottom2Src = 28, kGfxBodyBottom2Size = 32, kGfxArmXOffset = 34,
                          kGfxArmYOffset = 36, kGfxArmHeader = 38, kGfxArmFrame = 40, kGfxArmRow1Src = 44,
                          kGfxArmRow1Size = 48, kGfxArmRow2Src = 52, kGfxArmRow2Size = 56;
// Fields of the smaller player records.
inline constexpr uint32_t kEchoActive = 0, kEchoTimer = 1, kEchoStep = 2;
inline constexpr uint32_t kTimersGlow = 3, kTimersHazard = 20;
inline constexpr uint32_t kAnimStage = 0, kAnimFrame = 2;
inline constexpr uint32_t kSparkCountdown = 4;
inline constexpr uint32_t kEquipmentEnergy = 0, kEquipmentBeams = 10, kEquipmentSuit = 12,
                          kEquipmentLowHealth = 15;
inline constexpr uint32_t kMissileChargeField = 19;

// --- Cartridge words. The layout of these routines' literal pools is not pinned, so each word is
// an address chosen inside its routine's code; every one is read when the routine runs. ---

// gf_RavikUpdateGraphics: its words from kGraphicsPool, four bytes apart, in this order.
enum GraphicsWord : uint32_t {
    // Body stage.
    kWRavikData,
    kWEffectTimers,
    kWEcho,
    kWPositionCounter,
    kWPositions,
    kWHistoryFull,
    kWPositionX,
    kWPositionY,
    kWButtonInput,
    kWGraphicsInfo,
    kWBodyJumpTable,
    kWBodyGroupTables, // per group of kBodyGroups: {body table, arm-cannon table}
    kWBodyPerPoseTable = kWBodyGroupTables + 38,
    kWArmPerPoseTable,
    // Arm-cannon stage.
    kWAnimationInfo,
    kWArmJumpTable,
    kWDefaultTiles, // armed right top, bottom, armed left top, bottom, plain ...
    kWGroup40Tiles = kWDefaultTiles + 8,
    kWGroup43Tiles = kWGroup40Tiles + 8,
    kWGroup23Effect = kWGroup43Tiles + 8,
    kWGroup23Top,
    kWGroup23Bottom,
    kWGroup30Pair,
    kWGroup30Top,
    kWGroup30Bottom,
    kWGroup52Pair,
    kWGroup52Top,
    kWGroup52Bottom,
    kWGroup61Effect,
    kWGroup61Top,
    kWGroup61Bottom,
    kWGroup62Pair,
    kWGroup62Top,
    kWGroup62Bottom,
    kWDyingDmaBlock,
    kWDyingDma, // source, destination, control of the first copy, then the second
    // Palette stage.
    kWPaletteLength = kWDyingDma + 6,
    kWFrameCounter,
    kWSparkRecord,
    kWEquipment,
    kWPaletteJumpTable,
    kWSuitRow0,
    kWDefaultRow1,
    kWFlash,
    kWVortexRows,
    kWVortexRow1,
    kWVortexFixed,
    kWSpeedBoost0,
    kWSpeedBoost1,
    kWDyingRow0,
    kWDyingFade,
    kWDyingVariable1,
    kWDyingVariable2,
    kWFrozen,
    kWGlow,
    kWPose53Palettes,                       // suit 0x80, 0x20, 0x10, none
    kWLoadingTables = kWPose53Palettes + 4, // suit 0x80, 0x20, 0x10, none
    kWLoadingRow1 = kWLoadingTables + 4,
    kWChargePalettes, // normal, charge, wide, plasma, wave, ice beam
    kGraphicsWordCount = kWChargePalettes + 6,
};
inline constexpr uint32_t kGraphicsPool = 0x0800BE00;
constexpr uint32_t graphics_word(uint32_t index) {
    return kGraphicsPool + 4 * index;
}
// The groups of the body stage that have tables of their own, by their lowest pose.
inline constexpr uint8_t kBodyGroups[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 24, 31, 36, 37, 40, 41, 46, 47, 63};

// gf_RavikDraw's words.
inline constexpr uint32_t kDrawPool = 0x0800C980;
enum DrawWord : uint32_t {
    kDWRavikData,
    kDWNextOamSlot,
    kDWOamData,
    kDWGraphicsInfo,
    kDWEffects,
    kDWEcho,
    kDWPositions,
    kDWPositionCounter,
    kDWHistoryFull,
    kDWCameraX,
    kDWCameraY,
    kDWOnTop,
    kDWXMask,
    kDWKeepMask,
    kDWSlopeOffset,
    kDrawWordCount,
};
constexpr uint32_t draw_word(uint32_t index) {
    return kDrawPool + 4 * index;
}

// gf_RavikCheckPlayLowHealthSound's words: the equipment, the player, the silencing halfword and
// the frame counter.
inline constexpr uint32_t kLowHealthEquipmentWord = 0x0800C164, kLowHealthRavikWord = 0x0800C168,
                          kLowHealthSilenceWord = 0x0800C16C, kLowHealthFrameCounterWord = 0x0800C170;
// gf_RavikUpdateDrawDistanceAndStandingStatus's words: the player, the pose table, the box table.
inline constexpr uint32_t kBoxRavikWord = 0x0800C1E0, kBoxPoseTableWord = 0x0800C1E4,
                          kBoxTableWord = 0x0800C1E8;

// gf_RavikUpdateArmCannonOffset's words from kOffsetPool.
inline constexpr uint32_t kOffsetPool = 0x0800C3F0;
enum OffsetWord : uint32_t {
    kOWRavikData,
    kOWButtonInput,
    kOWGraphicsInfo,
    kOWCaseTable,
    kOWYExtension,
    kOWXExtension,
    kOWPerPose,
    kOWHanging,
    kOWAim, // one per aim pose: 0 to 9, 40, 41, 46, 47
    kOffsetWordCount = kOWAim + 14,
};
constexpr uint32_t offset_word(uint32_t index) {
    return kOffsetPool + 4 * index;
}
inline constexpr uint8_t kAimPoses[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 40, 41, 46, 47};

// gf_RavikInit's words. The three flag words and the words of the missile-charge record and of
// gRavikData are the game's own (0x0800C550, 0x0800C554, 0x0800C57C, 0x0800C55C, 0x0800C564); the
// others are chosen between and after them, in the routine's pool, which ends at the next routine.
enum InitWord : uint32_t {
    kIWFlag1,
    kIWFlag2,
    kIWRecordS,
    kIWRecordM,
    kIWSharedBlock,
    kIWRavikData,
    kIWV1,
    kIWV2,
    kIWRecordL,
    kIWV3,
    kIWRecordK,
    kIWFlag3,
    kIWRecordE,
    kIWDefaultsE,
    kIWDefaultsRavik,
    kIWGraphicsInfo,
    kIWRecordT,
    kInitWordCount,
};
inline constexpr uint32_t kInitPool = 0x0800C550;
constexpr uint32_t init_word(uint32_t index) {
    return kInitPool + 4 * index;
}
static_assert(init_word(kIWFlag2) == 0x0800C554 && init_word(kIWRecordM) == 0x0800C55C &&
              init_word(kIWRavikData) == 0x0800C564 && init_word(kIWFlag3) == 0x0800C57C &&
              init_word(kInitWordCount) == kRavikDraw);

// --- Resume points: each call's return address, chosen inside its routine clear of its words. ---
inline constexpr ResumeLabel kResumeGraphicsList[] = {{kRavikUpdateGraphics + 0x8C0, 1},
                                                      {kRavikUpdateGraphics + 0x8D0, 2}};
inline constexpr auto kResumeGraphics = resume_addresses(kResumeGraphicsList);
inline constexpr ResumeLabel kResumeLowHealthList[] = {{kRavikCheckPlayLowHealthSound + 0x28, 1}};
inline constexpr auto kResumeLowHealth = resume_addresses(kResumeLowHealthList);
inline constexpr ResumeLabel kResumeInitList[] = {{kRavikInit + 0xC8, 1}};
inline constexpr auto kResumeInit = resume_addresses(kResumeInitList);


// The pool words whose places the routines' descriptions leave open: every word above except
// gf_RavikInit's five that are the game's own, each checked against the loaded cartridge at
// start-up (a routine whose word is not there is left to the guest code).
inline constexpr size_t kChosenWordCount =
    kGraphicsWordCount + 4 + 3 + kOffsetWordCount + (kInitWordCount - 5) + kDrawWordCount;
inline constexpr std::array<ChosenWord, kChosenWordCount> kChosenWords = [] {
    std::array<ChosenWord, kChosenWordCount> words{};
    size_t n = 0;
    for (uint32_t i = 0; i < kGraphicsWordCount; ++i)
        words[n++] = {kRavikUpdateGraphics, graphics_word(i)};
    for (uint32_t word : {kLowHealthEquipmentWord, kLowHealthRavikWord, kLowHealthSilenceWord,
                          kLowHealthFrameCounterWord})
        words[n++] = {kRavikCheckPlayLowHealthSound, word};
    for (uint32_t word : {kBoxRavikWord, kBoxPoseTableWord, kBoxTableWord})
        words[n++] = {kRavikUpdateDrawDistanceAndStandingStatus, word};
    for (uint32_t i = 0; i < kOffsetWordCount; ++i)
        words[n++] = {kRavikUpdateArmCannonOffset, offset_word(i)};
    for (uint32_t i = 0; i < kInitWordCount; ++i) {
        if (i == kIWFlag1 || i == kIWFlag2 || i == kIWRecordM || i == kIWRavikData || i == kIWFlag3) continue;
        words[n++] = {kRavikInit, init_word(i)};
    }
    for (uint32_t i = 0; i < kDrawWordCount; ++i)
        words[n++] = {kRavikDraw, draw_word(i)};
    return words;
}();
} // namespace player_graphics

// --- Host functions ---
void gf_RavikUpdateGraphics();
void gf_RavikCheckPlayLowHealthSound();
void gf_RavikUpdateDrawDistanceAndStandingStatus();
void gf_RavikUpdateArmCannonOffset();
void gf_RavikInit();
void gf_RavikDraw();

// The registration array of the player graphics subsystem.
std::span<const GuestRoutine> player_graphics_routines();
// The pool words its routines read at places of their own choosing (chosen_words.h).
std::span<const ChosenWord> player_graphics_chosen_words();

} // namespace tovaquarn::game
