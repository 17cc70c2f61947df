// The in-game test fixture: literal-pool placement, recording stubs and access-log readers.
#include "game/in_game/in_game_fixture.h"

#include <algorithm>

namespace tovaquarn::test {

namespace {

struct Word {
    uint32_t address, value;
    const char* name;
};

// Every literal word of the subsystem's routines with the synthetic cartridge's value.
const Word kWords[] = {
    // gf_InGameHandler.
    {0x0800DD44, var::kSubMode, "handler.sub_mode_switch"},
    {0x0800DD94, var::kDemoResetFlag, "handler.demo_reset_flag"},
    {0x0800DD98, var::kDemoState, "handler.demo_state"},
    {0x0800DD9C, var::kVexaElevatorData, "handler.elevator_load"},
    {0x0800DDC0, var::kVexaElevatorData, "handler.elevator_fade_in"},
    {0x0800DDC4, var::kSubMode, "handler.sub_mode_set4"},
    {0x0800DDD4, var::kSubMode, "handler.sub_mode_add1"},
    {0x0800DE30, var::kChangedInput, "handler.changed_input"},
    {0x0800DE34, var::kButtonAssignments, "handler.button_assignments"},
    {0x0800DE38, var::kSubMode, "handler.sub_mode_play"},
    {0x0800DE3C, var::kPauseScreenFlag, "handler.pause_flag_set"},
    {0x0800DE40, var::kPlayHalfword, "handler.play_halfword"},
    {0x0800DE44, var::kPlayByte, "handler.play_byte"},
    {0x0800DE48, var::kPreventMovementTimer, "handler.prevent_movement_timer"},
    {0x0800DE88, var::kSubMode, "handler.sub_mode_set0"},
    {0x0800DE8C, var::kPauseScreenFlag, "handler.pause_flag_test"},
    {0x0800DE90, var::kCurrentCutscene, "handler.current_cutscene"},
    {0x0800DED8, var::kSubMode, "handler.sub_mode_tail"},
    {0x0800DEDC, var::kFreezeByte, "handler.freeze_byte"},
    {0x0800DF00, var::kScrollOffByte, "handler.scroll_off"},
    {0x0800DF50, var::kScrollOverrideByte, "handler.scroll_override"},
    {0x0800DF54, var::kHidePlayerByte, "handler.hide_player"},
    // gf_InGameSetVblank.
    {0x0800DF70, var::kSubMode, "set_vblank.sub_mode"},
    {0x0800DF80, value::kLoadVariant, "set_vblank.load_variant"},
    {0x0800DF90, value::kPlayVariant, "set_vblank.play_variant"},
    // gf_TransferRavikGraphics.
    {0x0800E0D4, var::kTransferOffByte, "transfer.off_byte"},
    {0x0800E0D8, var::kRavikGraphicsInfo, "transfer.graphics_info"},
    {0x0800E0DC, io::kDma3, "transfer.channel"},
    {0x0800E0E0, value::kRavikPartDestinations[0], "transfer.body_top"},
    {0x0800E0E4, value::kRavikPartDestinations[1], "transfer.body_bottom"},
    {0x0800E0E8, value::kRavikPartDestinations[2], "transfer.arm_top"},
    {0x0800E0EC, value::kRavikPartDestinations[3], "transfer.arm_bottom"},
    {0x0800E0F0, value::kRavikPartDestinations[4], "transfer.third_top"},
    {0x0800E0F4, value::kRavikPartDestinations[5], "transfer.third_bottom"},
    {0x0800E0F8, var::kRavikPalette, "transfer.ravik_palette"},
    {0x0800E0FC, value::kRavikPaletteDestination, "transfer.ravik_palette_destination"},
    {0x0800E100, var::kRavikPaletteLength, "transfer.ravik_palette_length"},
    {0x0800E104, var::kVexaData, "transfer.vexa_data"},
    {0x0800E108, value::kVexaTopDestination, "transfer.vexa_top"},
    {0x0800E10C, value::kVexaBottomDestination, "transfer.vexa_bottom"},
    {0x0800E110, var::kVexaPalette, "transfer.vexa_palette"},
    {0x0800E114, value::kVexaPaletteDestination, "transfer.vexa_palette_destination"},
    {0x0800E118, value::kVexaPaletteControl, "transfer.vexa_palette_control"},
    // gf_VBlankCodeInGameLoad.
    {0x0800E224, io::kDma3, "vblank_load.copy_channel"},
    {0x0800E228, var::kOamData, "vblank_load.oam_data"},
    {0x0800E22C, value::kOamControl, "vblank_load.oam_control"},
    {0x0800E230, var::kHazeInfo, "vblank_load.haze"},
    {0x0800E234, io::kDma0, "vblank_load.line_channel"},
    {0x0800E238, var::kLineBuffer, "vblank_load.line_buffer"},
    {0x0800E23C, value::kLineStopWord, "vblank_load.stop_word"},
    {0x0800E240, var::kRefreshFlag, "vblank_load.refresh_flag"},
    {0x0800E244, var::kWorkTable, "vblank_load.work_table"},
    {0x0800E248, var::kBackdropColor, "vblank_load.backdrop"},
    {0x0800E24C, value::kLineRestartWord, "vblank_load.restart_word"},
    {0x0800E250, var::kPendingValue, "vblank_load.pending_value"},
    {0x0800E254, io::kBlendControl, "vblank_load.pending_register"},
    {0x0800E258, io::kBrightness, "vblank_load.brightness_register"},
    {0x0800E25C, var::kWrittenToBldy, "vblank_load.written_to_bldy"},
    {0x0800E260, var::kBackgroundPositions, "vblank_load.positions"},
    {0x0800E264, io::kBg3HorizontalOffset, "vblank_load.bg3_register"},
    {0x0800E268, var::kBg3PairIndex, "vblank_load.bg3_index"},
    // gf_InGameLoadTransferGraphicsAndScroll.
    {0x0800E2CC, io::kDma3, "load_transfer.copy_channel"},
    {0x0800E2D0, var::kOamData, "load_transfer.oam_data"},
    {0x0800E2D4, value::kOamControl, "load_transfer.oam_control"},
    {0x0800E2D8, io::kBg0HorizontalOffset, "load_transfer.bg0_register"},
    {0x0800E2DC, var::kBackgroundPositions, "load_transfer.positions"},
    {0x0800E2E0, io::kBg3HorizontalOffset, "load_transfer.bg3_register"},
    {0x0800E2E4, var::kBg3PairIndex, "load_transfer.bg3_index"},
    // gf_VBlankCodeInGame.
    {0x0800E3D8, io::kDma3, "vblank_play.copy_channel"},
    {0x0800E3DC, var::kOamData, "vblank_play.oam_data"},
    {0x0800E3E0, value::kOamControl, "vblank_play.oam_control"},
    {0x0800E3E4, var::kHazeInfo, "vblank_play.haze"},
    {0x0800E3E8, io::kDma0, "vblank_play.line_channel"},
    {0x0800E3EC, var::kLineBuffer, "vblank_play.line_buffer"},
    {0x0800E3F0, value::kLineStopWord, "vblank_play.stop_word"},
    {0x0800E3F4, var::kRefreshFlag, "vblank_play.refresh_flag"},
    {0x0800E3F8, var::kWorkTable, "vblank_play.work_table"},
    {0x0800E3FC, var::kBackdropColor, "vblank_play.backdrop"},
    {0x0800E400, value::kLineRestartWord, "vblank_play.restart_word"},
    {0x0800E404, io::kMosaic, "vblank_play.mosaic_register"},
    {0x0800E408, var::kMosaicHigh, "vblank_play.mosaic_high"},
    {0x0800E40C, var::kMosaicLow, "vblank_play.mosaic_low"},
    {0x0800E410, var::kBackgroundPositions, "vblank_play.positions"},
    // gf_InitAndLoadGenerics.
    {0x0800E490, io::kMasterEnable, "load.master_enable"},
    {0x0800E494, io::kInterruptEnable, "load.first_masked"},
    {0x0800E498, value::kFirstMask, "load.first_mask"},
    {0x0800E49C, io::kDisplayStatus, "load.second_masked"},
    {0x0800E4A0, value::kSecondMask, "load.second_mask"},
    {0x0800E4A4, value::kEmptyVariant, "load.load_vblank"},
    {0x0800E4A8, var::kKeepGraphics, "load.keep_graphics"},
    {0x0800E4AC, var::kWrittenToBldy, "load.brightness_copy"},
    {0x0800E4B0, var::kBlockAndDark, "load.block_and_dark"},
    {0x0800E4B4, var::kDark, "load.dark"},
    {0x0800E4B8, io::kBlendControl, "load.blend_dark"},
    {0x0800E61C, io::kBlendControl, "load.blend_visible"},
    {0x0800E620, var::kBrightnessTarget, "load.brightness_target"},
    {0x0800E624, value::kBg3ControlValue, "load.bg3_control"},
    {0x0800E628, var::kFirstBlockRequest, "load.first_block_request"},
    {0x0800E62C, value::kFirstBlockSource, "load.first_block_source"},
    {0x0800E630, value::kFirstBlockDestination, "load.first_block_destination"},
    {0x0800E634, var::kPlayerInitByte, "load.player_init_byte"},
    {0x0800E638, io::kDma3, "load.dma3"},
    {0x0800E63C, value::kPreInitSource, "load.pre_init_source"},
    {0x0800E640, value::kPreInitDestination, "load.pre_init_destination"},
    {0x0800E644, value::kPreInitControl, "load.pre_init_control"},
    {0x0800E648, io::kLineCounter, "load.line_counter"},
    {0x0800E64C, var::kSecondBlockRequest, "load.second_block_request"},
    {0x0800E650, var::kSpritesStarted, "load.sprites_started"},
    {0x0800E654, var::kRavikPalette, "load.ravik_palette"},
    {0x0800E658, value::kRavikPaletteDestination, "load.ravik_palette_destination"},
    {0x0800E65C, var::kRavikPaletteLength, "load.ravik_palette_length"},
    {0x0800E660, value::kSecondBlockSource, "load.second_block_source"},
    {0x0800E664, value::kSecondBlockDestination, "load.second_block_destination"},
    {0x0800E668, value::kPostBlockSource, "load.post_block_source"},
    {0x0800E66C, value::kPostBlockDestination, "load.post_block_destination"},
    {0x0800E670, value::kPostBlockControl, "load.post_block_control"},
    {0x0800E674, var::kSpriteStartHalfword, "load.sprite_start_halfword"},
    {0x0800E678, var::kFifteenHalfword, "load.fifteen_halfword"},
    {0x0800E67C, var::kEndByte, "load.end_byte"},
    {0x0800E680, value::kLoadVariant, "load.fade_in_vblank"},
    // gf_UpdateFreeMovement_Debug.
    {0x0800E740, var::kPreviousX, "free.previous_x"},
    {0x0800E744, var::kRavikData, "free.ravik_data"},
    {0x0800E748, var::kPreviousY, "free.previous_y"},
    {0x0800E74C, var::kChangedInput, "free.changed_input"},
    {0x0800E750, var::kSubMode, "free.sub_mode"},
    {0x0800E754, var::kFreeToggle, "free.toggle"},
    {0x0800E758, var::kButtonInput, "free.button_input"},
    {0x0800E75C, value::kLeftUpStep, "free.left_up_step"},
    {0x0800E760, var::kBackgroundsData, "free.backgrounds_data"},
    // Demo routines.
    {0x0800C9F0, var::kDemoState, "demo_main.state"},
    {0x0800CA14, var::kDemoInputCounter, "record.counter"},
    {0x0800CA18, var::kChangedInput, "record.changed"},
    {0x0800CA54, var::kButtonInput, "record.buttons"},
    {0x0800CA58, var::kDemoInputs, "record.inputs"},
    {0x0800CA5C, var::kDemoInputDurations, "record.durations_same"},
    {0x0800CA60, value::kMaxDemoDuration, "record.max_duration"},
    {0x0800CA84, var::kDemoInputDurations, "record.durations_new"},
    {0x0800CAB8, var::kDemoInputCounter, "play.counter"},
    {0x0800CABC, var::kButtonInput, "play.buttons"},
    {0x0800CAC0, var::kDemoInputTimer, "play.timer"},
    {0x0800CAC4, value::kEndOfPlayback, "play.end_value"},
    {0x0800CAC8, var::kChangedInput, "play.changed_stop"},
    {0x0800CB08, var::kDemoInputDurations, "play.durations"},
    {0x0800CB0C, var::kDemoInputs, "play.inputs"},
    {0x0800CB10, var::kChangedInput, "play.changed"},
    {0x0800CB14, var::kDemoInput, "play.demo_input"},
    {0x0800CB38, var::kButtonInput, "copy.buttons"},
    {0x0800CB3C, var::kDemoInputs, "copy.inputs"},
    {0x0800CB40, var::kDemoInputCounter, "copy.counter"},
    {0x0800CB44, var::kChangedInput, "copy.changed"},
    {0x0800CB48, var::kDemoInput, "copy.demo_input"},
    {0x0800CB78, var::kDemoState, "reset.state"},
    {0x0800CB7C, var::kDemoInputTimer, "reset.record_timer"},
    {0x0800CB80, var::kDemoInputCounter, "reset.record_counter"},
    {0x0800CB84, var::kDemoInput, "reset.record_demo_input"},
    {0x0800CB88, var::kDemoInputs, "reset.record_inputs"},
    {0x0800CB8C, var::kDemoInputDurations, "reset.record_durations"},
    {0x0800CBA8, var::kDemoInputTimer, "reset.play_timer"},
    {0x0800CBAC, var::kDemoInputDurations, "reset.play_durations"},
    {0x0800CBB0, var::kDemoInputCounter, "reset.play_counter"},
    {0x0800CBB4, var::kDemoInput, "reset.play_demo_input"},
};

struct Named {
    uint32_t entry;
    const char* name;
};

const Named kOtherSubsystems[] = {
    {ig::kClearGfxRam, "ClearGfxRam"},
    {ig::kResetFreeOam, "ResetFreeOam"},
    {ig::kCallbackSetVBlank, "CallbackSetVBlank"},
    {ig::kDmaTransfer, "DmaTransfer"},
    {ig::kUpdateAudio, "UpdateAudio"},
    {ig::kRavikUpdatePhysics, "RavikUpdatePhysics"},
    {ig::kRavikUpdateCollisionData, "RavikUpdateCollisionData"},
    {ig::kRavikCallUpdateGraphics, "RavikCallUpdateGraphics"},
    {ig::kRavikCallCheckPlayLowHealthSound, "RavikCallCheckPlayLowHealthSound"},
    {ig::kRavikInit, "RavikInit"},
    {ig::kRavikDraw, "RavikDraw"},
    {ig::kVexaElevatorSceneUpdate, "VexaElevatorSceneUpdate"},
    {ig::kSpriteUpdate, "SpriteUpdate"},
    {ig::kSpriteDrawAllHighPriority, "SpriteDrawAllHighPriority"},
    {ig::kSpriteDrawAll, "SpriteDrawAll"},
    {ig::kSpriteDrawAllLowPriority, "SpriteDrawAllLowPriority"},
    {ig::kSpriteLoadAllData, "SpriteLoadAllData"},
    {ig::kRoomEffectSetupCurrentEventBased, "RoomEffectSetupCurrentEventBased"},
    {ig::kRoomLoad, "RoomLoad"},
    {ig::kRoomUpdateFrameEffects, "RoomUpdateFrameEffects"},
    {ig::kRoomUpdateAnimatedGraphicsAndPalette, "RoomUpdateAnimatedGraphicsAndPalette"},
    {ig::kRoomUpdate, "RoomUpdate"},
    {ig::kInGameTimerUpdate, "InGameTimerUpdate"},
    {ig::kIoWriteRegisters, "IoWriteRegisters"},
    {ig::kIoWriteRegistersDuringTransition, "IoWriteRegistersDuringTransition"},
    {ig::kProcessPauseButtonPress, "ProcessPauseButtonPress"},
    {ig::kScrollProcessGeneral, "ScrollProcessGeneral"},
    {ig::kColorFadingTransferPaletteOnTransition, "ColorFadingTransferPaletteOnTransition"},
    {ig::kColorFadingReveal, "ColorFadingReveal"},
    {ig::kColorFadingProcess, "ColorFadingProcess"},
    {ig::kCheckUpdateMusicDuringRoomLoad, "CheckUpdateMusicDuringRoomLoad"},
    {ig::kHudDraw, "HudDraw"},
    {ig::kParticleLoadGraphics, "ParticleLoadGraphics"},
    {ig::kParticleResetForRoomLoad, "ParticleResetForRoomLoad"},
    {ig::kParticleProcessAll, "ParticleProcessAll"},
    {ig::kProjectileUpdateAll, "ProjectileUpdateAll"},
    {ig::kProjectileDrawAllFalse, "ProjectileDrawAll_False"},
    {ig::kProjectileDrawAllTrue, "ProjectileDrawAll_True"},
    {ig::kProjectileCallLoadGraphicsAndClearProjectiles, "ProjectileCallLoadGraphicsAndClearProjectiles"},
};

} // namespace

void InGameTest::SetUp() {
    GameRoutineTest::SetUp();
    sweep_keeps(order);
    use_routines(game::in_game_routines());
    place_words();
    relocate_variables();
    sweep_compares_accesses = true;
}

void InGameTest::relocate_variables() {
    // Every RAM variable a word names, up to the next one (at most 1 KiB): the routines reach each
    // only through a copy, the game's address failing on access.
    std::vector<uint32_t> variables;
    for (const Word& w : kWords)
        if (w.value >= 0x02000000 && w.value < 0x04000000 && w.value != value::kPreInitSource &&
            w.value != value::kPostBlockSource)
            variables.push_back(w.value);
    std::sort(variables.begin(), variables.end());
    variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
    for (size_t i = 0; i < variables.size(); ++i) {
        const uint32_t next = i + 1 < variables.size() ? variables[i + 1] : variables[i] + 0x400;
        relocate_variable(variables[i], std::min<uint32_t>(next - variables[i], 0x400), "");
    }
}

void InGameTest::place_words() {
    for (const Word& w : kWords)
        cart.word(w.address, w.value, w.name);
    // The handler's seven case addresses (the bodies are chosen by index; the words are only read).
    for (uint32_t i = 0; i < 7; ++i)
        cart.word(0x0800DD4C + 4 * i, 0x0800DD69 + 0x20 * i);
}

void InGameTest::stub_other_subsystems() {
    for (const Named& n : kOtherSubsystems) {
        std::function<void()> extra;
        const std::string name = n.name;
        if (name == "ColorFadingReveal") extra = [this] { g_cpu.R[0] = reveal_result; };
        if (name == "ColorFadingProcess") extra = [this] { g_cpu.R[0] = process_result; };
        if (name == "ProcessPauseButtonPress") extra = [this] { g_cpu.R[0] = pause_result; };
        stub_own(n.entry, name, extra);
    }
}

StubRecord& InGameTest::stub_own(uint32_t entry, const std::string& name, std::function<void()> extra) {
    StubRecord& record = stub(entry, true, [this, name, extra] {
        order.push_back(name);
        if (extra) extra();
    });
    stubs_by_name[name] = &record;
    return record;
}

std::vector<DmaProgram> InGameTest::dma_programs(uint32_t block, size_t from) const {
    std::vector<DmaProgram> programs;
    DmaProgram current{};
    for (size_t i = from; i < machine.log.size(); ++i) {
        const BusAccess& a = machine.log[i];
        if (!a.write || a.width != 4) continue;
        if (a.address == block) current.source = game_view(a.value);
        if (a.address == block + 4) current.destination = game_view(a.value);
        if (a.address == block + 8) {
            current.control = a.value;
            programs.push_back(current);
        }
    }
    return programs;
}

size_t InGameTest::reads_of(uint32_t address, size_t from) const {
    size_t n = 0;
    for (size_t i = from; i < machine.log.size(); ++i)
        if (!machine.log[i].write && machine.log[i].address == address) ++n;
    return n;
}

size_t InGameTest::first_write(uint32_t address, size_t from) const {
    for (size_t i = from; i < machine.log.size(); ++i)
        if (machine.log[i].write && machine.log[i].address == address) return i;
    return machine.log.size();
}

} // namespace tovaquarn::test
