// The fixture of the story-event, connection, frame-service and demo tests: every routine of the
// subsystem dispatched, every callee of another subsystem stubbed (each call noted in one trace),
// every cartridge word the routines read placed, the game's variables reached only through copies
// (relocation), the unnamed bytes and records each at its own address, and the cartridge tables
// filled with values that no case matches unless a test says so.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/story_events/story_events.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::story_events;

// --- The game's variables (relocated for every call) ---
inline constexpr uint32_t kEventCounter = 0x03000B87, kEquipment = 0x03001310, kCurrentArea = 0x0300002C,
                          kCurrentRoom = 0x0300002D, kLastDoorUsed = 0x0300002E, kRavikData = 0x03001244,
                          kCurrentCutscene = 0x03000BDC, kPreviousCutscene = 0x03000B89,
                          kRoomEventTrigger = 0x03000B8A, kSubGameMode = 0x03000BE0,
                          kDoorPositionStart = 0x03004E0C, kDoorPositionOffset = 0x03004E38,
                          kHatchData = 0x03004DEC, kInGameTimer = 0x03000138, kMaxTimeFlag = 0x0300013C,
                          kDemoState = 0x03001242, kMusicInfo = 0x030019D0, kColorFading = 0x03004E58,
                          kMakeSolidBlocks = 0x02035D20, kBackgroundsData = 0x03000084,
                          kHatchLevel = 0x0300001C, kHatchLevelBackup = 0x0300001D,
                          kAbilityCount = 0x0300001B, kNavigationRoom = 0x03000048,
                          kSkipDoorTransition = 0x03000024, kDisablePause = 0x0300002B,
                          kFrameCounter8 = 0x03000BE5, kFrameCounter16 = 0x03000002, kDemoInputs = 0x03004812,
                          kDemoInputDurations = 0x03004A12, kDemoInputCounter = 0x03004C12;
// The flush's shadows and registers.
inline constexpr uint32_t kShadowDispcnt = 0x03000008, kShadowBldcnt = 0x03000006, kShadowWininH = 0x0300000C,
                          kShadowWinoutL = 0x0300000D, kShadowWin1H = 0x03004DD4, kShadowWin1V = 0x03004DD6,
                          kShadowBldalpha = 0x03000004, kShadowBldy = 0x0300121E, kShadowMosaicH = 0x0300120C,
                          kShadowEva = 0x03001220, kShadowBg3 = 0x03004E3E, kShadowBg1 = 0x03004E40;
inline constexpr uint32_t kRegBldcnt = 0x04000050, kRegWininH = 0x04000049, kRegWinoutL = 0x0400004A,
                          kRegWin1H = 0x04000042, kRegBldalpha = 0x04000052, kRegBldy = 0x04000054,
                          kRegMosaic = 0x0400004C, kRegBg3 = 0x0400000E, kRegBg1 = 0x0400000A;

// --- Bytes and records known only through their words: each at its own address ---
inline constexpr uint32_t kOwn = 0x02020000;
inline constexpr uint32_t kEvent0Flag = kOwn + 0x00, kRestoreMarker = kOwn + 0x04, kEscapeGuard = kOwn + 0x08,
                          kEscapeByte = kOwn + 0x0C, kCutscene9First = kOwn + 0x10,
                          kCutscene9Second = kOwn + 0x14, kElevatorGuard = kOwn + 0x18,
                          kStartByte = kOwn + 0x1C, kCatchUpByte = kOwn + 0x20,
                          kSearchCatchUpByte = kOwn + 0x24, kScroll = kOwn + 0x28,
                          kDoorFadeByte = kOwn + 0x2C, kBlockingHalf = kOwn + 0x30,
                          kBlockingRecord = kOwn + 0x40, kSelector = kOwn + 0x60, kStartFlag = kOwn + 0x70,
                          kClearedByte = kOwn + 0x74, kByte4 = kOwn + 0x78, kHalf6First = kOwn + 0x7C,
                          kHalf6Second = kOwn + 0x80, kStepByte = kOwn + 0x84, kStepHalf = kOwn + 0x88,
                          kRunEnd = kOwn + 0x8C, kSecurityCopy = kOwn + 0x90, kHalfMusic = kOwn + 0x600,
                          kEarlyMusic = kOwn + 0x700;

// --- Cartridge tables ---
inline constexpr uint32_t kJumpTable = 0x08500000, kSecurityTables = 0x08500200, kAbilityEvents = 0x08500300,
                          kAbilityTable = 0x08500340, kPairs = 0x08500400, kCutscenes = 0x08500440,
                          kAfterCutscenes = 0x08500480, kUnlockTable = 0x08500500, kTriggers = 0x08501000,
                          kCatchUpTriggers = 0x08502000, kRectTriggers = 0x08503000,
                          kNavTriggers = 0x08504000, kNavTable = 0x08505000, kDataTriggers = 0x08506000,
                          kDoorLists = 0x08507000, kConnections = 0x08508000, kEventDoors = 0x08509000,
                          kDemoIndexes = 0x0850A000, kDemoInputTable = 0x0850A100, kRamIndexes = 0x0850A040,
                          kStartRecords = 0x0850A200, kDemoButtons = 0x0850B000, kDemoDurations = 0x0850B400,
                          kPoseTable = 0x080688C0;
inline constexpr uint32_t kTriggerRecords = 300;
inline constexpr uint32_t kFirstVblank = 0x080716F9, kSecondVblank = 0x08071705;
inline constexpr uint32_t kRamDmaBlock = 0x040000C8, kEndDmaBlock = 0x040000BC;
inline constexpr uint32_t kRamDmaControl = 0x80000004, kEndDmaControl = 0x84000010;

class StoryTest : public GameRoutineTest {
  protected:
    // The routines whose cartridge words a suite places (a suite places only what its routines
    // read, so the harness's unread-word warning keeps its meaning).
    // One bit per routine, in the order of their entries; a word belongs to the routine whose code
    // and literal pool it lies in.
    enum Group : uint32_t {
        kClockGroup = 1u << 0,
        kPlayFlushGroup = 1u << 1,
        kTransitionFlushGroup = 1u << 2,
        kFlushGroup = kPlayFlushGroup | kTransitionFlushGroup,
        kPauseGroup = 1u << 3,
        kDoorGroup = 1u << 4,
        kAreaGroup = 1u << 5,
        kDoorTypeGroup = 1u << 6,
        kEventDoorGroup = 1u << 7,
        kBlockListGroup = 1u << 8,
        kConnectionGroup = kDoorGroup | kAreaGroup | kDoorTypeGroup | kEventDoorGroup,
        kLoadInputsGroup = 1u << 11,
        kLoadRamGroup = 1u << 12,
        kDemoInitGroup = 1u << 13,
        kDemoEndGroup = 1u << 14,
        kSetterGroup = 1u << 15,
        kTransitionGroup = 1u << 16,
        kAfterCutsceneGroup = 1u << 17,
        kRoomEntryGroup = 1u << 18,
        kRectangleGroup = 1u << 19,
        kNavigationGroup = 1u << 20,
        kDataItemGroup = 1u << 21,
        kUnlockGroup = 1u << 22,
    };
    virtual uint32_t groups() const = 0;
    void SetUp() override;

    // A stub that notes its name letter in the trace.
    StubRecord& traced(uint32_t entry, char letter, std::function<void()> extra = {});

    // Door list of `area`: entries of 12 bytes at kDoorLists + area × 0x400, ended by a 0 type.
    struct Door {
        uint8_t type, room, first_column, last_column, first_row, last_row, destination;
    };
    void doors(uint32_t area, const std::vector<Door>& list);
    // Trigger record n of `table`.
    void trigger(uint32_t table, uint32_t n, std::array<uint8_t, 9> bytes);
    void jump(uint32_t event, uint32_t body) { table_word(kJumpTable + 4 * event, body | 1); }
    // A word of a cartridge table (not a literal word of a routine).
    void table_word(uint32_t address, uint32_t value);

    std::string trace;
    StubRecord *sound_event = nullptr, *ability_music = nullptr, *suit_init = nullptr,
               *event_effect = nullptr, *navigation = nullptr, *music = nullptr, *palette_copy = nullptr,
               *fade = nullptr, *faded_palette = nullptr, *animated = nullptr, *lower_music = nullptr,
               *sound = nullptr, *vblank = nullptr, *clear_state = nullptr, *dma = nullptr, *sram = nullptr,
               *fade_all = nullptr, *fade_music = nullptr, *audio = nullptr;
};

} // namespace tovaquarn::test
