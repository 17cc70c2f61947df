// The story-event test fixture's set-up: words, tables, relocations and stubs.
#include "game/story_events/story_fixture.h"

namespace tovaquarn::test {

namespace {

struct Variable {
    uint32_t address, size;
    const char* name;
};
constexpr Variable kVariables[] = {
    {kEventCounter, 1, "gEventCounter"},
    {kEquipment, 16, "gEquipment"},
    {kCurrentArea, 1, "gCurrentArea"},
    {kCurrentRoom, 1, "gCurrentRoom"},
    {kLastDoorUsed, 1, "gLastDoorUsed"},
    {kRavikData, 44, "gRavikData"},
    {kCurrentCutscene, 1, "gCurrentCutscene"},
    {kPreviousCutscene, 1, "gPreviousCutscene"},
    {kRoomEventTrigger, 1, "gRoomEventTrigger"},
    {kSubGameMode, 2, "gSubGameMode1"},
    {kDoorPositionStart, 4, "gDoorPositionStart"},
    {kDoorPositionOffset, 2, "gRavikDoorPositionOffset"},
    {kHatchData, 24, "gHatchData"},
    {kInGameTimer, 4, "gInGameTimer"},
    {kMaxTimeFlag, 1, "gMaxInGameTimeFlag"},
    {kDemoState, 1, "gDemoState"},
    {kMusicInfo, 40, "gMusicInfo"},
    {kColorFading, 8, "gColorFading"},
    {kMakeSolidBlocks, 128, "gMakeSolidBlocks"},
    {kBackgroundsData, 32, "gBackgroundsData"},
    {kHatchLevel, 1, "gSecurityHatchLevel"},
    {kHatchLevelBackup, 1, "gSecurityHatchLevelBackup"},
    {kAbilityCount, 1, "gAbilityCount"},
    {kNavigationRoom, 1, "gCurrentNavigationRoom"},
    {kSkipDoorTransition, 1, "gSkipDoorTransition"},
    {kDisablePause, 1, "gDisablePauseFlag"},
    {kFrameCounter8, 1, "gFrameCounter8Bit"},
    {kFrameCounter16, 2, "gFrameCounter16Bit"},
    {kDemoInputCounter, 2, "gDemoInputCounter"},
    {kShadowDispcnt, 2, "gWrittenToDispcnt"},
    {kShadowBldcnt, 2, "gWrittenToBldcnt"},
    {kShadowWininH, 1, "gWrittenToWinin_H"},
    {kShadowWinoutL, 1, "gWrittenToWinout_L"},
    {kShadowWin1H, 2, "gWrittenToWin1H"},
    {kShadowWin1V, 2, "gWrittenToWin1V"},
    {kShadowBldalpha, 2, "gWrittenToBldalpha"},
    {kShadowBldy, 2, "gWrittenToBldy"},
    {kShadowMosaicH, 2, "gWrittenToMosaic_H"},
    {kShadowEva, 2, "gWrittenToBldalpha_Eva"},
    {kShadowBg3, 2, "gBg3CntDuringDoorTransition"},
    {kShadowBg1, 2, "gBg1CntDuringDoorTransition"},
};

struct Word {
    uint32_t word, value;
};
const std::vector<Word>& words() {
    static const std::vector<Word> list = [] {
        std::vector<Word> w = {
            // The story-event setter.
            {kSetCounterWord, kEventCounter},
            {kSetJumpTableWord, kJumpTable},
            {kSetEvent0FlagWord, kEvent0Flag},
            {kSetEvent0EquipmentWord, kEquipment},
            {kSetResetEquipmentWord, kEquipment},
            {kSetOutageBackupWord, kHatchLevelBackup},
            {kSetOutageEquipmentWord, kEquipment},
            {kSetHatchLevelWord, kHatchLevel},
            {kSetRestoreBackupWord, kHatchLevelBackup},
            {kSetRestoreEquipmentWord, kEquipment},
            {kSetRestoreMarkerWord, kRestoreMarker},
            {kSetAbilityCounterWord, kEventCounter},
            {kSetAbilityEventsWord, kAbilityEvents},
            {kSetCurrentAbilityWord, kAbilityCount},
            {kSetAbilityEquipmentWord, kEquipment},
            {kSetAbilityTableWord, kAbilityTable},
            // The transition checks.
            {kTrRavikWord, kRavikData},
            {kTrDoorCounterWord, kEventCounter},
            {kTrEscapeGuardWord, kEscapeGuard},
            {kTrEscapeByteWord, kEscapeByte},
            {kTrWalkCounterWord, kEventCounter},
            {kTrPairTableWord, kPairs},
            {kTrCutsceneTableWord, kCutscenes},
            {kTrAreaWord, kCurrentArea},
            {kTrPreviousCutsceneWord, kPreviousCutscene},
            {kTrCurrentCutsceneWord, kCurrentCutscene},
            {kTrCutscene9FirstWord, kCutscene9First},
            {kTrCutscene9SecondWord, kCutscene9Second},
            {kTrElevatorCounterWord, kEventCounter},
            {kTrElevatorGuardWord, kElevatorGuard},
            {kAcPreviousCutsceneWord, kPreviousCutscene},
            {kAcCurrentCutsceneWord, kCurrentCutscene},
            {kAcCutsceneTableWord, kAfterCutscenes},
            // The triggers.
            {kRtCounterWord, kEventCounter},
            {kRtTriggerWord, kRoomEventTrigger},
            {kRtTableWord, kTriggers},
            {kRtAreaWord, kCurrentArea},
            {kRtStartWord, kStartByte},
            {kRtCatchUpTableWord, kCatchUpTriggers},
            {kRtCatchUpByteWord, kCatchUpByte},
            {kRtSearchCatchUpByteWord, kSearchCatchUpByte},
            {kRrTableWord, kRectTriggers},
            {kRrTriggerWord, kRoomEventTrigger},
            {kRrRavikWord, kRavikData},
            {kRrCounterWord, kEventCounter},
            {kNvTableWord, kNavTriggers},
            {kNvCounterWord, kEventCounter},
            {kNvNavigationTableWord, kNavTable},
            {kNvAreaWord, kCurrentArea},
            {kNvRoomWord, kNavigationRoom},
            {kNvEquipmentWord, kEquipment},
            {kDdTableWord, kDataTriggers},
            {kDdCounterWord, kEventCounter},
            {kUnEquipmentWord, kEquipment},
            {kUnAreaWord, kCurrentArea},
            {kUnTableWord, kUnlockTable},
            {kUnCounterWord, kEventCounter},
            // The connections.
            {kDrModeWord, kSubGameMode},
            {kDrListTableWord, kDoorLists + 0x3F00},
            {kDrAreaWord, kCurrentArea},
            {kDrLastDoorWord, kLastDoorUsed},
            {kDrHeightWord, kDoorPositionOffset},
            {kDrRoomWord, kCurrentRoom},
            {kDrPositionClearWord, kDoorPositionStart},
            {kDrModeOwnDoorWord, kSubGameMode},
            {kDrScrollWord, kScroll},
            {kDrPositionSetWord, kDoorPositionStart},
            {kDrRavikWord, kRavikData},
            {kDrHatchWord, kHatchData},
            {kDrDestListTableWord, kDoorLists + 0x3F00},
            {kDrDestAreaWord, kCurrentArea},
            {kDrArrivalWord, kColorFading},
            {kDrModeSceneWord, kSubGameMode},
            {kDrMusicAreaWord, kCurrentArea},
            {kArModeWord, kSubGameMode},
            {kArListTableWord, kDoorLists + 0x3F00},
            {kArAreaWord, kCurrentArea},
            {kArRoomWord, kCurrentRoom},
            {kArLastDoorWord, kLastDoorUsed},
            {kArConnectionTableWord, kConnections},
            {kArSearchAreaWord, kCurrentArea},
            {kArDestListTableWord, kDoorLists + 0x3F00},
            {kArDestAreaWord, kCurrentArea},
            {kArDestLastDoorWord, kLastDoorUsed},
            {kArArrivalWord, kColorFading},
            {kPdOverrideWord, kSkipDoorTransition},
            {kPdDoorFadeWord, kDoorFadeByte},
            {kEbTableWord, kEventDoors},
            {kEbAreaWord, kCurrentArea},
            {kEbCounterWord, kEventCounter},
            {kBlListWord, kMakeSolidBlocks},
            {kBlBackgroundsWord, kBackgroundsData},
            // The frame services.
            {kClFlagWord, kMaxTimeFlag},
            {kClTimerWord, kInGameTimer},
            {kPaBlockingHalfWord, kBlockingHalf},
            {kPaBlockingRecordWord, kBlockingRecord},
            {kPaDisableWord, kDisablePause},
            {kPaRavikWord, kRavikData},
            {kPaPoseTableWord, kPoseTable},
            {kPaDemoByteWord, kDemoState},
            {kPaSelectorWord, kSelector},
            // The demos.
            {kDiStartFlagWord, kStartFlag},
            {kDiCounter8Word, kFrameCounter8},
            {kDiCounter16Word, kFrameCounter16},
            {kDiCurrentDemoWord, kCurrentDemo},
            {kDiStateWord, kDemoState},
            {kDiMusicWord, kMusicInfo},
            {kDlFirstVblankWord, kFirstVblank},
            {kDlCurrentDemoWord, kCurrentDemo},
            {kDlIndexTableWord, kDemoIndexes},
            {kDlStateWord, kDemoState},
            {kDlInputTableWord, kDemoInputTable},
            {kDlInputsWord, kDemoInputs},
            {kDlDurationsWord, kDemoInputDurations},
            {kDlCounterWord, kDemoInputCounter},
            {kDlSecondVblankWord, kSecondVblank},
            {kRmIndexTableWord, kRamIndexes},
            {kRmAreaByteWord, kCurrentArea},
            {kRmRecordTableWord, kStartRecords},
            {kRmRoomByteWord, kCurrentRoom},
            {kRmClearedByteWord, kClearedByte},
            {kRmDoorByteWord, kLastDoorUsed},
            {kRmEquipmentWord, kEquipment},
            {kRmSecurityCopyWord, kSecurityCopy},
            {kRmByte4Word, kByte4},
            {kRmHalf6FirstWord, kHalf6First},
            {kRmHalf6SecondWord, kHalf6Second},
            {kRmMusicWord, kMusicInfo},
            {kRmDmaBlockWord, kRamDmaBlock},
            {kRmDmaSourceWord, 0x02021000},
            {kRmDmaDestinationWord, 0x02022000},
            {kRmDmaControlWord, kRamDmaControl},
            {kRmRavikWord, kRavikData},
            {kRmStepByteWord, kStepByte},
            {kRmStepHalfWord, kStepHalf},
            {kDeStateWord, kDemoState},
            {kDeDmaBlockWord, kEndDmaBlock},
            {kDeFirstSourceWord, 0x02023000},
            {kDeFirstDestinationWord, 0x02023400},
            {kDeControlWord, kEndDmaControl},
            {kDeSecondSourceWord, 0x02023800},
            {kDeSecondDestinationWord, 0x02023C00},
            {kDeCurrentDemoWord, kCurrentDemo},
            {kDeWrapMusicWord, kMusicInfo},
            {kDeHalfMusicWord, kHalfMusic},
            {kDeRunEndWord, kRunEnd},
            {kDeFadeTypeWord, kColorFading},
            {kDeEarlyMusicWord, kEarlyMusic},
        };
        // The security table: one copy per step body, each with its own values.
        for (uint32_t i = 0; i < 4; ++i) {
            w.push_back({kSetStepEquipmentWords[i], kEquipment});
            w.push_back({kSetStepTableWords[i], kSecurityTables + 0x40 * i});
        }
        // The flushes: the play flush's slots, then the transition flush's own.
        const uint32_t play[][3] = {{kShadowDispcnt, 0, 0},
                                    {kShadowBldcnt, 0, kRegBldcnt},
                                    {kShadowWininH, 0, kRegWininH},
                                    {kShadowWinoutL, 0, kRegWinoutL},
                                    {kShadowWin1H, kShadowWin1V, kRegWin1H},
                                    {kShadowBldalpha, 0, kRegBldalpha}};
        const uint32_t transition[][3] = {{kShadowDispcnt, 0, 0},
                                          {kShadowBldy, 0, kRegBldy},
                                          {kShadowWinoutL, 0, kRegWinoutL},
                                          {kShadowWininH, 0, kRegWininH},
                                          {kShadowWin1H, kShadowWin1V, kRegWin1H},
                                          {kShadowMosaicH, 0, kRegMosaic},
                                          {kShadowBg3, 0, kRegBg3},
                                          {kShadowBg1, 0, kRegBg1}};
        for (uint32_t i = 0; i < 6; ++i) {
            w.push_back({kFlushSlots[i].shadow_word, play[i][0]});
            if (kFlushSlots[i].second_word != 0) w.push_back({kFlushSlots[i].second_word, play[i][1]});
            if (kFlushSlots[i].register_word != 0) w.push_back({kFlushSlots[i].register_word, play[i][2]});
        }
        for (uint32_t i = 0; i < 8; ++i) {
            w.push_back({kTransitionFlushSlots[i].shadow_word, transition[i][0]});
            if (kTransitionFlushSlots[i].second_word != 0)
                w.push_back({kTransitionFlushSlots[i].second_word, transition[i][1]});
            if (kTransitionFlushSlots[i].register_word != 0)
                w.push_back({kTransitionFlushSlots[i].register_word, transition[i][2]});
        }
        return w;
    }();
    return list;
}

// The group of the routine whose literal pool holds `word`.
uint32_t group_of(uint32_t word) {
    constexpr uint32_t kEntries[] = {kInGameTimerUpdate,
                                     kIoWriteRegisters,
                                     kIoWriteRegistersDuringTransition,
                                     kProcessPauseButtonPress,
                                     kConnectionCheckEnterDoor,
                                     kConnectionCheckAreaConnection,
                                     kConnectionProcessDoorType,
                                     kConnectionFindEventBasedDoor,
                                     kRoomMapWriteBlockList,
                                     kDemoVblankEmpty,
                                     kDemoVblank,
                                     kDemoLoadInputs,
                                     kDemoLoadRam,
                                     kDemoInit,
                                     kDemoEnd,
                                     kEventSet,
                                     kEventCheckOnTransition,
                                     kEventCheckUpdateAfterCutscene,
                                     kEventCheckRoomHasEventTrigger,
                                     kEventCheckRoomEventTrigger,
                                     kEventCheckSetNavigationRoomEvent,
                                     kEventCheckDownloadedDataItem,
                                     kEventCheckUnlockSecurityLevel,
                                     0x08075000};
    for (uint32_t i = 0; i + 1 < std::size(kEntries); ++i)
        if (word >= kEntries[i] && word < kEntries[i + 1]) return 1u << i;
    return 0;
}

void fill(SyntheticCartridge& cart, uint32_t address, uint32_t size, uint8_t value) {
    std::vector<uint8_t> bytes(size, value);
    cart.blob(address, bytes);
}

} // namespace

void StoryTest::SetUp() {
    GameRoutineTest::SetUp();
    use_routines(story_events_routines());
    sweep_keeps(trace);
    sound_event = &traced(kSeSoundEventUpdate, 'S');
    ability_music = &traced(kSeSoundEventUpdateForAbility, 'A');
    suit_init = &traced(kSeRoomEffectRecoveringSuitInit, 'R');
    event_effect = &traced(kSeRoomEffectSetCurrentEventBased, 'E');
    navigation = &traced(kSeRoomEffectSetCurrentNavigationRoom, 'N');
    music = &traced(kSePlayRoomMusicTrack, 'M');
    palette_copy = &traced(kSeColorEffectCopyPalramToEwramPal2And1, 'P');
    fade = &traced(kSeColorFadingStart, 'F');
    faded_palette = &traced(kSeColorEffectCheckTransferFadedPalette, 'T');
    animated = &traced(kSeAnimatedGraphicsTransfer, 'G');
    lower_music = &traced(kSeLowerMusicVolume, 'L');
    sound = &traced(kSeSoundPlay, 'O');
    vblank = &traced(kSeCallbackSetVBlank, 'V');
    clear_state = &traced(kSeSaveClearGameStateForDemo, 'C');
    dma = &traced(kSeDmaTransfer, 'D');
    sram = &traced(kSeWriteDemoInputsToSram, 'W');
    fade_all = &traced(kSeFadeAllSounds, 'a');
    fade_music = &traced(kSeFadeMusic, 'm');
    audio = &traced(kSeUpdateAudio, 'U');

    for (const Word& w : words())
        if ((group_of(w.word) & groups()) != 0) cart.word(w.word, w.value);
    for (const Variable& v : kVariables)
        relocate_variable(v.address, v.size, v.name);

    // The setter's jump table: every event a pure store, the lowest events of each body named.
    for (uint32_t e = 0; e < 108; ++e)
        jump(e, kBodyCommonEnd);
    jump(0, kBodyEvent0);
    jump(3, kBodySecurityReset);
    jump(7, kBodyAbilityEvent);
    jump(8, kBodyAbilitySearch);
    jump(19, kBodyStep0);
    jump(35, kBodyStep1);
    jump(55, kBodyStep2);
    jump(83, kBodyStep3);
    jump(70, kBodyOutage);
    jump(76, kBodyMusic76);
    jump(78, kBodyRestore);
    // Security tables: copy k, entry i: level 0x10 × k + i + 1, area 0xE0 + i, sound 0x40 + 0x10 × k + i.
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t e = kSecurityTables + 0x40 * k + 8 * i;
            const std::array<uint8_t, 8> entry = {static_cast<uint8_t>(0x10 * k + i + 1),
                                                  static_cast<uint8_t>(0xE0 + i),
                                                  0xEE,
                                                  0xEE,
                                                  static_cast<uint8_t>(0x40 + 0x10 * k + i),
                                                  0,
                                                  0,
                                                  0};
            cart.blob(e, entry);
        }
    // Abilities: no event grants any; entry i ORs distinct bits.
    fill(cart, kAbilityEvents, 20, 0xFE);
    for (uint32_t i = 0; i < 19; ++i) {
        const std::array<uint8_t, 8> entry = {static_cast<uint8_t>(1u << (i % 8)),
                                              static_cast<uint8_t>(0x80u >> (i % 8)),
                                              static_cast<uint8_t>(0x11 * (i % 15 + 1)),
                                              0,
                                              0,
                                              0,
                                              static_cast<uint8_t>(i),
                                              0};
        cart.blob(kAbilityTable + 8 * i, entry);
    }
    fill(cart, kPairs, 0x40, 0xEE);
    fill(cart, kCutscenes, 48, 0xEE);
    fill(cart, kAfterCutscenes, 48, 0xEE);
    fill(cart, kUnlockTable, 32, 0xEE);
    for (uint32_t table : {kTriggers, kCatchUpTriggers, kRectTriggers, kNavTriggers, kDataTriggers}) {
        fill(cart, table, kTriggerRecords * 12, 0xEE);
        for (uint32_t n = 0; n < kTriggerRecords; ++n) {
            cart.byte(table + 12 * n + 6, 0);
            cart.byte(table + 12 * n + 7, 0);
            cart.byte(table + 12 * n + 8, 0);
        }
    }
    fill(cart, kNavTable, 0x200, 0xEE);
    // Door lists: area n's list at kDoorLists + 0x400 × n, each empty until a test fills it.
    for (uint32_t area = 0; area < 16; ++area) {
        table_word(kDoorLists + 0x3F00 + 4 * area, kDoorLists + 0x400 * area);
        doors(area, {});
    }
    cart.byte(kConnections, 255);
    fill(cart, kEventDoors, 240, 0xEE);
    for (uint32_t i = 0; i < 31; ++i)
        table_word(kPoseTable + 4 * i, kPauseJoin | 1);
    fill(cart, kDemoIndexes, 16, 0);
    fill(cart, kRamIndexes, 16, 0);
}

void StoryTest::table_word(uint32_t address, uint32_t value) {
    const std::array<uint8_t, 4> bytes = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                          static_cast<uint8_t>(value >> 16),
                                          static_cast<uint8_t>(value >> 24)};
    cart.blob(address, bytes);
}

StubRecord& StoryTest::traced(uint32_t entry, char letter, std::function<void()> extra) {
    return stub(entry, true, [this, letter, extra] {
        trace += letter;
        if (extra) extra();
    });
}

void StoryTest::doors(uint32_t area, const std::vector<Door>& list) {
    const uint32_t base = kDoorLists + 0x400 * area;
    for (size_t i = 0; i < list.size(); ++i) {
        const Door& d = list[i];
        const std::array<uint8_t, 12> entry = {d.type,      d.room,     d.first_column, d.last_column,
                                               d.first_row, d.last_row, d.destination,  0xF8,
                                               0x08,        0xEE,       0xEE,           0xEE};
        cart.blob(base + 12 * static_cast<uint32_t>(i), entry);
    }
    const std::array<uint8_t, 12> end = {0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    cart.blob(base + 12 * static_cast<uint32_t>(list.size()), end);
}

void StoryTest::trigger(uint32_t table, uint32_t n, std::array<uint8_t, 9> bytes) {
    cart.blob(table + 12 * n, bytes);
}

} // namespace tovaquarn::test
