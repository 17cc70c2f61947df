// Fixture of the in-game frame loop tests: the subsystem's routines, a synthetic cartridge with the
// literal-pool words of each routine, stubs for every routine of other subsystems that record the
// order of their calls, and a reader of the DMA channel programmings in the access log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/in_game/in_game.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

namespace ig = game::in_game;

// Guest variables and registers the synthetic cartridge's words point at. Named variables sit at
// their game addresses; the bytes that the routines know only by role get free addresses.
namespace var {
inline constexpr uint32_t kSubMode = 0x03000BE0;
inline constexpr uint32_t kDemoState = 0x03001242;
inline constexpr uint32_t kVexaElevatorData = 0x0300147C;
inline constexpr uint32_t kButtonInput = 0x030011E8;
inline constexpr uint32_t kChangedInput = 0x030011EC;
inline constexpr uint32_t kButtonAssignments = 0x03000C10;
inline constexpr uint32_t kPauseScreenFlag = 0x03000B84;
inline constexpr uint32_t kCurrentCutscene = 0x03000BDC;
inline constexpr uint32_t kPreventMovementTimer = 0x03001348;
inline constexpr uint32_t kDemoResetFlag = 0x03000C00;
inline constexpr uint32_t kPlayHalfword = 0x03000C20;
inline constexpr uint32_t kPlayByte = 0x03000C24;
inline constexpr uint32_t kFreezeByte = 0x03000C28;
inline constexpr uint32_t kScrollOffByte = 0x03000C29;
inline constexpr uint32_t kScrollOverrideByte = 0x03000C2A;
inline constexpr uint32_t kHidePlayerByte = 0x03000C2B;
// Vertical blank and graphics.
inline constexpr uint32_t kOamData = 0x03000DE8;
inline constexpr uint32_t kHazeInfo = 0x03000068;
inline constexpr uint32_t kBackdropColor = 0x0300000E;
inline constexpr uint32_t kBackgroundPositions = 0x030000C8;
inline constexpr uint32_t kWrittenToBldy = 0x0300121E;
inline constexpr uint32_t kMosaicHigh = 0x0300120C;
inline constexpr uint32_t kMosaicLow = 0x0300120E;
inline constexpr uint32_t kBg3PairIndex = 0x03000C51;
inline constexpr uint32_t kRefreshFlag = 0x03000C52;
inline constexpr uint32_t kPendingValue = 0x03000C54;
inline constexpr uint32_t kLineBuffer = 0x02030000;
inline constexpr uint32_t kWorkTable = 0x02031000;
inline constexpr uint32_t kRavikGraphicsInfo = 0x0300129C;
inline constexpr uint32_t kRavikPalette = 0x03004D28;
inline constexpr uint32_t kRavikPaletteLength = 0x03004D88;
inline constexpr uint32_t kVexaData = 0x03001458;
inline constexpr uint32_t kVexaPalette = 0x03004D90;
inline constexpr uint32_t kTransferOffByte = 0x03000C56;
// Load sequence.
inline constexpr uint32_t kBrightnessTarget = 0x03000C40;
inline constexpr uint32_t kPlayerInitByte = 0x03000C44;
inline constexpr uint32_t kSecondBlockRequest = 0x03000C45;
inline constexpr uint32_t kSpritesStarted = 0x03000C46;
inline constexpr uint32_t kSpriteStartHalfword = 0x03000C48;
inline constexpr uint32_t kFifteenHalfword = 0x03000C4A;
inline constexpr uint32_t kEndByte = 0x03000C4C;
inline constexpr uint32_t kFirstBlockRequest = 0x03000C4D;
inline constexpr uint32_t kKeepGraphics = 0x03000C4E;
inline constexpr uint32_t kBlockAndDark = 0x03000C4F;
inline constexpr uint32_t kDark = 0x03000C50;
// Demo.
inline constexpr uint32_t kDemoInputs = 0x03004812;
inline constexpr uint32_t kDemoInputDurations = 0x03004A12;
inline constexpr uint32_t kDemoInputCounter = 0x03004C12;
inline constexpr uint32_t kDemoInputTimer = 0x03004C14;
inline constexpr uint32_t kDemoInput = 0x03004C16;
// Free movement.
inline constexpr uint32_t kRavikData = 0x03001244;
inline constexpr uint32_t kPreviousX = 0x03001342;
inline constexpr uint32_t kPreviousY = 0x03001344;
inline constexpr uint32_t kFreeToggle = 0x03000C58;
inline constexpr uint32_t kBackgroundsData = 0x03000084;
} // namespace var

// Console registers.
namespace io {
inline constexpr uint32_t kDisplayControl = 0x04000000;
inline constexpr uint32_t kDisplayStatus = 0x04000004;
inline constexpr uint32_t kLineCounter = 0x04000006;
inline constexpr uint32_t kBg3Control = 0x0400000E;
inline constexpr uint32_t kBg0HorizontalOffset = 0x04000010;
inline constexpr uint32_t kBg3HorizontalOffset = 0x0400001C;
inline constexpr uint32_t kMosaic = 0x0400004C;
inline constexpr uint32_t kBlendControl = 0x04000050;
inline constexpr uint32_t kBrightness = 0x04000054;
inline constexpr uint32_t kDma0 = 0x040000B0;
inline constexpr uint32_t kDma3 = 0x040000D4;
inline constexpr uint32_t kInterruptEnable = 0x04000200;
inline constexpr uint32_t kMasterEnable = 0x04000208;
} // namespace io

// Values the synthetic cartridge gives to constant words.
namespace value {
inline constexpr uint32_t kLoadVariant = game::in_game::kVBlankCodeInGameLoad | 1;
inline constexpr uint32_t kPlayVariant = game::in_game::kVBlankCodeInGame | 1;
inline constexpr uint32_t kEmptyVariant = game::in_game::kVBlankInGameEmpty | 1;
inline constexpr uint32_t kOamControl = 0x84000100;
inline constexpr uint32_t kLineStopWord = 0x22400000;
inline constexpr uint32_t kLineRestartWord = 0xA2600000;
inline constexpr uint32_t kVexaPaletteControl = 0x80000010;
inline constexpr uint32_t kFirstMask = 0x0000FFFE;
inline constexpr uint32_t kSecondMask = 0x0000FFF7;
inline constexpr uint32_t kBg3ControlValue = 0xABCD1E0B;
inline constexpr uint32_t kPreInitSource = 0x02020000, kPreInitDestination = 0x06014000,
                          kPreInitControl = 0x84000100;
inline constexpr uint32_t kPostBlockSource = 0x02021000, kPostBlockDestination = 0x05000300,
                          kPostBlockControl = 0x80000010;
inline constexpr uint32_t kFirstBlockSource = 0x08200000, kFirstBlockDestination = 0x06010000;
inline constexpr uint32_t kSecondBlockSource = 0x08202000, kSecondBlockDestination = 0x0600C000;
inline constexpr uint32_t kRavikPaletteDestination = 0x05000200;
inline constexpr uint32_t kVexaPaletteDestination = 0x05000220;
inline constexpr uint32_t kRavikPartDestinations[6] = {0x06010000, 0x06010400, 0x06010800,
                                                       0x06010A00, 0x06010C00, 0x06010E00};
inline constexpr uint32_t kVexaTopDestination = 0x06011000, kVexaBottomDestination = 0x06011400;
inline constexpr uint32_t kMaxDemoDuration = 600;
inline constexpr uint32_t kEndOfPlayback = 0xFFFF;
inline constexpr uint32_t kLeftUpStep = 0x0000FFF4; // -12
} // namespace value

// One programming of a DMA channel found in the access log.
struct DmaProgram {
    uint32_t source, destination, control;
    bool operator==(const DmaProgram&) const = default;
};

class InGameTest : public GameRoutineTest {
  protected:
    void SetUp() override;

    // Places the literal-pool words (and the handler's case table) of every routine of the subsystem.
    void place_words();
    // Relocation mode for every RAM variable a placed word names (see relocate_variable).
    void relocate_variables();

    // Stubs every routine of another subsystem that the in-game routines call; each call appends
    // the routine's name to `order`. gf_ColorFadingReveal, gf_ColorFadingProcess and
    // gf_ProcessPauseButtonPress return the matching `*_result` member in r0.
    void stub_other_subsystems();
    // Stubs a routine of this subsystem the same way (for tests of one routine alone).
    StubRecord& stub_own(uint32_t entry, const std::string& name, std::function<void()> extra = {});
    StubRecord& stubbed(const std::string& name) { return *stubs_by_name.at(name); }

    // The programmings of the channel whose register block is at `block`, from log index `from`,
    // addresses given as the game sees them (`game_view`).
    std::vector<DmaProgram> dma_programs(uint32_t block, size_t from = 0) const;
    // Number of logged reads of `address` from log index `from`.
    size_t reads_of(uint32_t address, size_t from = 0) const;
    // Index of the first logged write to `address` from `from` (log size when none).
    size_t first_write(uint32_t address, size_t from = 0) const;

    std::vector<std::string> order;
    std::map<std::string, StubRecord*> stubs_by_name;
    uint32_t reveal_result = 0, process_result = 0, pause_result = 0;
};

} // namespace tovaquarn::test
