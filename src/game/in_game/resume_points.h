// Return addresses of the calls that the in-game handler and the load sequence make into other
// routines, each registered as a resume point: a callee that unwinds (a yield at a routine entry,
// a halt) brings the guest back here later and the host function goes on from guest state. The
// addresses are chosen inside each routine's code, clear of its jump table and literal pools.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game::in_game {

// gf_InGameHandler (code 0x0800DD24-0x0800DF56).
inline constexpr uint32_t kHandlerAfterSetVblank = 0x0800DD2C;
// Sub-mode 0.
inline constexpr uint32_t kLoadAfterResetDemo = 0x0800DD70;
inline constexpr uint32_t kLoadAfterCopyDemo = 0x0800DD7C;
inline constexpr uint32_t kLoadAfterInitAndLoad = 0x0800DD80;
// Sub-mode 1.
inline constexpr uint32_t kFadeInAfterIoWrite = 0x0800DDA4;
inline constexpr uint32_t kFadeInAfterReveal = 0x0800DDA8;
// Sub-mode 2.
inline constexpr uint32_t kPlayAfterDemo = 0x0800DDDC;
inline constexpr uint32_t kPlayAfterIoWrite = 0x0800DDE0;
inline constexpr uint32_t kPlayAfterPause = 0x0800DDF0;
inline constexpr uint32_t kPlayAfterPhysics = 0x0800DE14;
inline constexpr uint32_t kPlayAfterCollision = 0x0800DE18;
inline constexpr uint32_t kPlayAfterTimer = 0x0800DE1C;
inline constexpr uint32_t kPlayAfterFrameEffects = 0x0800DE20;
// Sub-mode 3.
inline constexpr uint32_t kTransitionAfterIoWrite = 0x0800DE50;
inline constexpr uint32_t kTransitionAfterProcess = 0x0800DE54;
// Sub-mode 4.
inline constexpr uint32_t kElevatorAfterScene = 0x0800DE94;
// Sub-mode 5.
inline constexpr uint32_t kPlayerOnlyAfterIoWrite = 0x0800DE9C;
inline constexpr uint32_t kPlayerOnlyAfterPhysics = 0x0800DEA0;
inline constexpr uint32_t kPlayerOnlyAfterDraw = 0x0800DEA4;
inline constexpr uint32_t kPlayerOnlyAfterGraphics = 0x0800DEA8;
inline constexpr uint32_t kPlayerOnlyAfterFrameEffects = 0x0800DEAC;
// Sub-mode 6.
inline constexpr uint32_t kFreeMovementAfterUpdate = 0x0800DEB4;
inline constexpr uint32_t kFreeMovementAfterFrameEffects = 0x0800DEB8;
// Common tail: the short form (sub-modes 4 and 5, freeze byte) and the full order.
inline constexpr uint32_t kShortTailAfterResetOam = 0x0800DEEC;
inline constexpr uint32_t kShortTailAfterRoomUpdate = 0x0800DEF0;
inline constexpr uint32_t kTailAfterAnimatedGraphics = 0x0800DEF8;
inline constexpr uint32_t kTailAfterSpriteUpdate = 0x0800DEFC;
inline constexpr uint32_t kTailAfterScroll = 0x0800DF0C;
inline constexpr uint32_t kTailAfterPlayerGraphics = 0x0800DF10;
inline constexpr uint32_t kTailAfterScrollOverride = 0x0800DF14;
inline constexpr uint32_t kTailAfterProjectileUpdate = 0x0800DF18;
inline constexpr uint32_t kTailAfterHud = 0x0800DF1C;
inline constexpr uint32_t kTailAfterHighPriority = 0x0800DF20;
inline constexpr uint32_t kTailAfterParticles = 0x0800DF24;
inline constexpr uint32_t kTailAfterProjectilesEarly = 0x0800DF28;
inline constexpr uint32_t kTailAfterSprites = 0x0800DF2C;
inline constexpr uint32_t kTailAfterPlayerDraw = 0x0800DF34;
inline constexpr uint32_t kTailAfterLowPriority = 0x0800DF38;
inline constexpr uint32_t kTailAfterProjectilesLate = 0x0800DF3C;
inline constexpr uint32_t kTailAfterResetOam = 0x0800DF40;
inline constexpr uint32_t kTailAfterRoomUpdate = 0x0800DF44;
inline constexpr uint32_t kTailAfterLowHealth = 0x0800DF48;

// The handler's resume list: each address with its label, whose high byte names the part of the
// handler it resumes in (the entry switch picks the part, the part's switch the step).
enum InGamePart : uint32_t {
    kPartSelect = 1, kPartLoad, kPartFadeIn, kPartPlay, kPartTransition, kPartElevator, kPartPlayerOnly,
    kPartFreeMovement, kPartTail,
};
constexpr uint32_t in_game_label(InGamePart part, uint32_t step) { return static_cast<uint32_t>(part) << 8 | step; }
constexpr uint32_t in_game_part(uint32_t label) { return label >> 8; }
enum InGameHandlerLabel : uint32_t {
    kAtHandlerAfterSetVblank = in_game_label(kPartSelect, 1),
    kAtLoadAfterResetDemo = in_game_label(kPartLoad, 1),
    kAtLoadAfterCopyDemo = in_game_label(kPartLoad, 2),
    kAtLoadAfterInitAndLoad = in_game_label(kPartLoad, 3),
    kAtFadeInAfterIoWrite = in_game_label(kPartFadeIn, 1),
    kAtFadeInAfterReveal = in_game_label(kPartFadeIn, 2),
    kAtPlayAfterDemo = in_game_label(kPartPlay, 1),
    kAtPlayAfterIoWrite = in_game_label(kPartPlay, 2),
    kAtPlayAfterPause = in_game_label(kPartPlay, 3),
    kAtPlayAfterPhysics = in_game_label(kPartPlay, 4),
    kAtPlayAfterCollision = in_game_label(kPartPlay, 5),
    kAtPlayAfterTimer = in_game_label(kPartPlay, 6),
    kAtPlayAfterFrameEffects = in_game_label(kPartPlay, 7),
    kAtTransitionAfterIoWrite = in_game_label(kPartTransition, 1),
    kAtTransitionAfterProcess = in_game_label(kPartTransition, 2),
    kAtElevatorAfterScene = in_game_label(kPartElevator, 1),
    kAtPlayerOnlyAfterIoWrite = in_game_label(kPartPlayerOnly, 1),
    kAtPlayerOnlyAfterPhysics = in_game_label(kPartPlayerOnly, 2),
    kAtPlayerOnlyAfterDraw = in_game_label(kPartPlayerOnly, 3),
    kAtPlayerOnlyAfterGraphics = in_game_label(kPartPlayerOnly, 4),
    kAtPlayerOnlyAfterFrameEffects = in_game_label(kPartPlayerOnly, 5),
    kAtFreeMovementAfterUpdate = in_game_label(kPartFreeMovement, 1),
    kAtFreeMovementAfterFrameEffects = in_game_label(kPartFreeMovement, 2),
    kAtShortTailAfterResetOam = in_game_label(kPartTail, 1),
    kAtShortTailAfterRoomUpdate = in_game_label(kPartTail, 2),
    kAtTailAfterAnimatedGraphics = in_game_label(kPartTail, 3),
    kAtTailAfterSpriteUpdate = in_game_label(kPartTail, 4),
    kAtTailAfterScroll = in_game_label(kPartTail, 5),
    kAtTailAfterPlayerGraphics = in_game_label(kPartTail, 6),
    kAtTailAfterScrollOverride = in_game_label(kPartTail, 7),
    kAtTailAfterProjectileUpdate = in_game_label(kPartTail, 8),
    kAtTailAfterHud = in_game_label(kPartTail, 9),
    kAtTailAfterHighPriority = in_game_label(kPartTail, 10),
    kAtTailAfterParticles = in_game_label(kPartTail, 11),
    kAtTailAfterProjectilesEarly = in_game_label(kPartTail, 12),
    kAtTailAfterSprites = in_game_label(kPartTail, 13),
    kAtTailAfterPlayerDraw = in_game_label(kPartTail, 14),
    kAtTailAfterLowPriority = in_game_label(kPartTail, 15),
    kAtTailAfterProjectilesLate = in_game_label(kPartTail, 16),
    kAtTailAfterResetOam = in_game_label(kPartTail, 17),
    kAtTailAfterRoomUpdate = in_game_label(kPartTail, 18),
    kAtTailAfterLowHealth = in_game_label(kPartTail, 19),
};
inline constexpr ResumeLabel kInGameHandlerResumeList[] = {
    {kHandlerAfterSetVblank, kAtHandlerAfterSetVblank},
    {kLoadAfterResetDemo, kAtLoadAfterResetDemo},
    {kLoadAfterCopyDemo, kAtLoadAfterCopyDemo},
    {kLoadAfterInitAndLoad, kAtLoadAfterInitAndLoad},
    {kFadeInAfterIoWrite, kAtFadeInAfterIoWrite},
    {kFadeInAfterReveal, kAtFadeInAfterReveal},
    {kPlayAfterDemo, kAtPlayAfterDemo},
    {kPlayAfterIoWrite, kAtPlayAfterIoWrite},
    {kPlayAfterPause, kAtPlayAfterPause},
    {kPlayAfterPhysics, kAtPlayAfterPhysics},
    {kPlayAfterCollision, kAtPlayAfterCollision},
    {kPlayAfterTimer, kAtPlayAfterTimer},
    {kPlayAfterFrameEffects, kAtPlayAfterFrameEffects},
    {kTransitionAfterIoWrite, kAtTransitionAfterIoWrite},
    {kTransitionAfterProcess, kAtTransitionAfterProcess},
    {kElevatorAfterScene, kAtElevatorAfterScene},
    {kPlayerOnlyAfterIoWrite, kAtPlayerOnlyAfterIoWrite},
    {kPlayerOnlyAfterPhysics, kAtPlayerOnlyAfterPhysics},
    {kPlayerOnlyAfterDraw, kAtPlayerOnlyAfterDraw},
    {kPlayerOnlyAfterGraphics, kAtPlayerOnlyAfterGraphics},
    {kPlayerOnlyAfterFrameEffects, kAtPlayerOnlyAfterFrameEffects},
    {kFreeMovementAfterUpdate, kAtFreeMovementAfterUpdate},
    {kFreeMovementAfterFrameEffects, kAtFreeMovementAfterFrameEffects},
    {kShortTailAfterResetOam, kAtShortTailAfterResetOam},
    {kShortTailAfterRoomUpdate, kAtShortTailAfterRoomUpdate},
    {kTailAfterAnimatedGraphics, kAtTailAfterAnimatedGraphics},
    {kTailAfterSpriteUpdate, kAtTailAfterSpriteUpdate},
    {kTailAfterScroll, kAtTailAfterScroll},
    {kTailAfterPlayerGraphics, kAtTailAfterPlayerGraphics},
    {kTailAfterScrollOverride, kAtTailAfterScrollOverride},
    {kTailAfterProjectileUpdate, kAtTailAfterProjectileUpdate},
    {kTailAfterHud, kAtTailAfterHud},
    {kTailAfterHighPriority, kAtTailAfterHighPriority},
    {kTailAfterParticles, kAtTailAfterParticles},
    {kTailAfterProjectilesEarly, kAtTailAfterProjectilesEarly},
    {kTailAfterSprites, kAtTailAfterSprites},
    {kTailAfterPlayerDraw, kAtTailAfterPlayerDraw},
    {kTailAfterLowPriority, kAtTailAfterLowPriority},
    {kTailAfterProjectilesLate, kAtTailAfterProjectilesLate},
    {kTailAfterResetOam, kAtTailAfterResetOam},
    {kTailAfterRoomUpdate, kAtTailAfterRoomUpdate},
    {kTailAfterLowHealth, kAtTailAfterLowHealth},
};
inline constexpr auto kInGameHandlerResume = resume_addresses(kInGameHandlerResumeList);

// gf_InitAndLoadGenerics (code 0x0800E420-0x0800E48E and 0x0800E4BC-0x0800E61A).
inline constexpr uint32_t kLoadSeqAfterLoadVblank = 0x0800E440;
inline constexpr uint32_t kLoadSeqAfterClearGfx = 0x0800E448;
inline constexpr uint32_t kLoadSeqAfterParticleGfx = 0x0800E44C;
inline constexpr uint32_t kLoadSeqAfterFirstBlock = 0x0800E4E8;
inline constexpr uint32_t kLoadSeqAfterRavikInit = 0x0800E508;
inline constexpr uint32_t kLoadSeqAfterRoomLoad = 0x0800E518;
inline constexpr uint32_t kLoadSeqAfterPhysics = 0x0800E534;
inline constexpr uint32_t kLoadSeqAfterCollision = 0x0800E538;
inline constexpr uint32_t kLoadSeqAfterGraphics = 0x0800E53C;
inline constexpr uint32_t kLoadSeqAfterTransfer = 0x0800E558;
inline constexpr uint32_t kLoadSeqAfterParticleReset = 0x0800E568;
inline constexpr uint32_t kLoadSeqAfterSpriteLoad = 0x0800E56C;
inline constexpr uint32_t kLoadSeqAfterProjectileLoad = 0x0800E570;
inline constexpr uint32_t kLoadSeqAfterSecondBlock = 0x0800E58C;
inline constexpr uint32_t kLoadSeqAfterEventEffect = 0x0800E5AC;
inline constexpr uint32_t kLoadSeqAfterFadePalette = 0x0800E5B0;
inline constexpr uint32_t kLoadSeqAfterMusic = 0x0800E5B4;
inline constexpr uint32_t kLoadSeqAfterSpriteUpdate = 0x0800E5C0;
inline constexpr uint32_t kLoadSeqAfterFadeInVblank = 0x0800E614;

// gf_InitAndLoadGenerics' resume list: each address with the label of its step.
enum InitAndLoadGenericsLabel : uint32_t {
    kAtLoadSeqAfterLoadVblank = 1,
    kAtLoadSeqAfterClearGfx,
    kAtLoadSeqAfterParticleGfx,
    kAtLoadSeqAfterFirstBlock,
    kAtLoadSeqAfterRavikInit,
    kAtLoadSeqAfterRoomLoad,
    kAtLoadSeqAfterPhysics,
    kAtLoadSeqAfterCollision,
    kAtLoadSeqAfterGraphics,
    kAtLoadSeqAfterTransfer,
    kAtLoadSeqAfterParticleReset,
    kAtLoadSeqAfterSpriteLoad,
    kAtLoadSeqAfterProjectileLoad,
    kAtLoadSeqAfterSecondBlock,
    kAtLoadSeqAfterEventEffect,
    kAtLoadSeqAfterFadePalette,
    kAtLoadSeqAfterMusic,
    kAtLoadSeqAfterSpriteUpdate,
    kAtLoadSeqAfterFadeInVblank,
};
inline constexpr ResumeLabel kInitAndLoadGenericsResumeList[] = {
    {kLoadSeqAfterLoadVblank, kAtLoadSeqAfterLoadVblank},
    {kLoadSeqAfterClearGfx, kAtLoadSeqAfterClearGfx},
    {kLoadSeqAfterParticleGfx, kAtLoadSeqAfterParticleGfx},
    {kLoadSeqAfterFirstBlock, kAtLoadSeqAfterFirstBlock},
    {kLoadSeqAfterRavikInit, kAtLoadSeqAfterRavikInit},
    {kLoadSeqAfterRoomLoad, kAtLoadSeqAfterRoomLoad},
    {kLoadSeqAfterPhysics, kAtLoadSeqAfterPhysics},
    {kLoadSeqAfterCollision, kAtLoadSeqAfterCollision},
    {kLoadSeqAfterGraphics, kAtLoadSeqAfterGraphics},
    {kLoadSeqAfterTransfer, kAtLoadSeqAfterTransfer},
    {kLoadSeqAfterParticleReset, kAtLoadSeqAfterParticleReset},
    {kLoadSeqAfterSpriteLoad, kAtLoadSeqAfterSpriteLoad},
    {kLoadSeqAfterProjectileLoad, kAtLoadSeqAfterProjectileLoad},
    {kLoadSeqAfterSecondBlock, kAtLoadSeqAfterSecondBlock},
    {kLoadSeqAfterEventEffect, kAtLoadSeqAfterEventEffect},
    {kLoadSeqAfterFadePalette, kAtLoadSeqAfterFadePalette},
    {kLoadSeqAfterMusic, kAtLoadSeqAfterMusic},
    {kLoadSeqAfterSpriteUpdate, kAtLoadSeqAfterSpriteUpdate},
    {kLoadSeqAfterFadeInVblank, kAtLoadSeqAfterFadeInVblank},
};
inline constexpr auto kInitAndLoadGenericsResume = resume_addresses(kInitAndLoadGenericsResumeList);

// The vertical-blank routines, one call each (layouts not pinned: chosen inside each routine,
// clear of its literal words; label 1 continues after the call).
inline constexpr uint32_t kSetVblankReturn = 0x0800DF7C;            // gf_InGameSetVblank, both branches
inline constexpr uint32_t kLoadVariantTransferReturn = 0x0800E1C4;  // gf_VBlankCodeInGameLoad
inline constexpr uint32_t kPlayVariantTransferReturn = 0x0800E390;  // gf_VBlankCodeInGame
inline constexpr uint32_t kLoadTransferTransferReturn = 0x0800E288; // gf_InGameLoadTransferGraphicsAndScroll
inline constexpr uint32_t kEmptyAudioReturn = 0x0800E41A;           // gf_VBlankInGame_Empty
inline constexpr ResumeLabel kSetVblankResume[] = {{kSetVblankReturn, 1}};
inline constexpr ResumeLabel kLoadVariantResume[] = {{kLoadVariantTransferReturn, 1}};
inline constexpr ResumeLabel kPlayVariantResume[] = {{kPlayVariantTransferReturn, 1}};
inline constexpr ResumeLabel kLoadTransferResume[] = {{kLoadTransferTransferReturn, 1}};
inline constexpr ResumeLabel kEmptyVblankResume[] = {{kEmptyAudioReturn, 1}};
inline constexpr auto kSetVblankResumeAddresses = resume_addresses(kSetVblankResume);
inline constexpr auto kLoadVariantResumeAddresses = resume_addresses(kLoadVariantResume);
inline constexpr auto kPlayVariantResumeAddresses = resume_addresses(kPlayVariantResume);
inline constexpr auto kLoadTransferResumeAddresses = resume_addresses(kLoadTransferResume);
inline constexpr auto kEmptyVblankResumeAddresses = resume_addresses(kEmptyVblankResume);

// gf_DemoMainLoop (0x0800C9E0, its word at 0x0800C9F0): the layout around its two calls is not
// pinned; both return addresses are chosen after the word and registered (label 1: return).
inline constexpr uint32_t kMainRecordReturn = 0x0800C9FA;
inline constexpr uint32_t kMainPlayReturn = 0x0800C9FE;
inline constexpr ResumeLabel kDemoMainLoopResume[] = {{kMainRecordReturn, 1}, {kMainPlayReturn, 1}};
inline constexpr auto kDemoMainLoopResumeAddresses = resume_addresses(kDemoMainLoopResume);

} // namespace tovaquarn::game::in_game
