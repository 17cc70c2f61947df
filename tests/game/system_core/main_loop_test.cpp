// The main routine: each mode case's transitions from the handler results (one pass each), and
// the frame driver: power-on through the stand-in firmware, 300 frames of passes that sample
// input once, switch modes, halt for vertical blank and reboot through the start-up code.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "runtime/firmware_hle.h"
#include "system_core_fixture.h"

namespace tovaquarn::test {
namespace {

using namespace game;

constexpr uint32_t kAllHandlers[] = {kTitleModeStub,    kIntroHandler,          kTitleScreenAltHandler,
                                     kTitleScreenHandler, kDemoInit,            kFileSelectHandler,
                                     kNewFileIntroHandler, kInGameHandler,       kSoftReset,
                                     kPauseScreenHandler, kInGameCutsceneHandler, kMode5Handler,
                                     kEraseSaveScreenHandler, kGameOverHandler,  kContinueFromSave,
                                     kEndingCutsceneHandler, kGameOverCutsceneHandler, kCreditsHandler,
                                     kCutscenePlayerHandler, kUpdateAudio};

GameMachine* g_machine = nullptr;
// Where the routine under test keeps the interrupt flags during a call (their relocated copy).
std::function<uint32_t()> g_interrupt_flags;

// SWI 2 for the one-pass tests: the vertical-blank step has run (bit 0 of the flags word set).
int halt_sets_the_vblank_flag(uint32_t service, uint32_t) {
    if (service != 2) return 0;
    const uint32_t flags = g_interrupt_flags();
    g_machine->poke16(flags, static_cast<uint16_t>(g_machine->peek16(flags) | 1));
    return 1;
}

struct Poke {
    uint32_t address;
    uint32_t width;
    uint32_t value;
};

class MainLoopTest : public SystemCoreTest {
protected:
    void SetUp() override {
        SystemCoreTest::SetUp();
        for (uint32_t h : kAllHandlers) {
            StubRecord& s = stub(h, true, [this, h] {
                auto it = results.find(h);
                g_cpu.R[0] = it == results.end() ? 0 : it->second;
            });
            stubs[h] = &s;
        }
    }
    void poke(const Poke& p) {
        if (p.width == 1) machine.poke8(p.address, static_cast<uint8_t>(p.value));
        if (p.width == 2) machine.poke16(p.address, static_cast<uint16_t>(p.value));
    }
    uint32_t peek(const Poke& p) { return p.width == 1 ? machine.peek8(p.address) : machine.peek16(p.address); }

    std::map<uint32_t, uint32_t> results;
    std::map<uint32_t, StubRecord*> stubs;
};

struct CaseRow {
    const char* what;
    uint16_t mode;
    std::vector<Poke> setup;
    std::map<uint32_t, uint32_t> results;
    std::vector<Poke> expected;
    std::vector<uint32_t> called;  // handlers called besides the sound driver, in order
};

TEST_F(MainLoopTest, each_case_makes_the_transitions_of_its_handler_results) {
    const uint32_t sub = var::kSubGameMode1, mode = var::kMainGameMode;
    auto cv = [](uint32_t word) { return case_variable(word); };
    const std::vector<CaseRow> rows = {
        {"gameplay running", 1, {}, {{kInGameHandler, 0}}, {{mode, 2, 1}, {sub, 2, 0x55}}, {kInGameHandler}},
        {"gameplay, pause 6", 1, {{var::kPauseRequest, 1, 6}}, {{kInGameHandler, 1}},
         {{mode, 2, 5}, {sub, 2, 0x55}, {var::kPauseRequest, 1, 6}}, {kInGameHandler}},
        {"gameplay, pause 2", 1, {{var::kPauseRequest, 1, 2}}, {{kInGameHandler, 1}}, {{mode, 2, 3}, {sub, 2, 0x55}},
         {kInGameHandler}},
        {"cutscene 0x7F", 1, {{var::kCutsceneRequest, 1, 0x7F}}, {{kInGameHandler, 1}}, {{mode, 2, 4}, {sub, 2, 0}},
         {kInGameHandler}},
        {"cutscene 0x80", 1, {{var::kCutsceneRequest, 1, 0x80}}, {{kInGameHandler, 1}}, {{mode, 2, 9}, {sub, 2, 0}},
         {kInGameHandler}},
        {"cutscene 0x81", 1, {{var::kCutsceneRequest, 1, 0x81}}, {{kInGameHandler, 1}},
         {{mode, 2, 10}, {sub, 2, 0}, {var::kCutsceneRequest, 1, 0x81}}, {kInGameHandler}},
        {"no request", 1, {{cv(0x080004C8), 2, 9}, {cv(0x080004CC), 2, 9}}, {{kInGameHandler, 7}},
         {{mode, 2, 1}, {cv(0x080004C8), 2, 0}, {cv(0x080004CC), 2, 0}}, {kInGameHandler}},
        {"pause exit 1", 3, {{var::kPauseRequest, 1, 1}, {cv(0x08000538), 1, 9}}, {{kPauseScreenHandler, 1}},
         {{mode, 2, 1}, {var::kPauseRequest, 1, 0}, {cv(0x08000538), 1, 0}, {sub, 2, 0}}, {kPauseScreenHandler}},
        {"pause exit 4", 3, {{var::kPauseRequest, 1, 4}}, {{kPauseScreenHandler, 1}},
         {{mode, 2, 1}, {var::kPauseRequest, 1, 0}, {sub, 2, 0}}, {kPauseScreenHandler}},
        {"pause exit 5", 3, {{var::kPauseRequest, 1, 5}}, {{kPauseScreenHandler, 1}},
         {{mode, 2, 4}, {var::kPauseRequest, 1, 5}, {sub, 2, 0}}, {kPauseScreenHandler}},
        {"pause exit 0", 3, {{var::kPauseRequest, 1, 0}}, {{kPauseScreenHandler, 1}}, {{mode, 2, 1}, {sub, 2, 0}},
         {kPauseScreenHandler}},
        {"cutscene to 14", 4, {{var::kReturnToMode14, 1, 1}}, {{kInGameCutsceneHandler, 1}},
         {{mode, 2, 14}, {var::kReturnToMode14, 1, 0}, {sub, 2, 0x55}}, {kInGameCutsceneHandler}},
        {"played 9", 4, {{var::kPlayedCutscene, 1, 9}}, {{kInGameCutsceneHandler, 1}},
         {{mode, 2, 3}, {var::kPauseRequest, 1, 4}, {sub, 2, 0}}, {kInGameCutsceneHandler}},
        {"played 12", 4, {{var::kPlayedCutscene, 1, 12}, {cv(0x080005B0), 1, 9}}, {{kInGameCutsceneHandler, 1}},
         {{mode, 2, 8}, {cv(0x080005B0), 1, 0}, {sub, 2, 0}}, {kInGameCutsceneHandler}},
        {"played 13", 4, {{var::kPlayedCutscene, 1, 13}}, {{kInGameCutsceneHandler, 1}}, {{mode, 2, 1}, {sub, 2, 0}},
         {kInGameCutsceneHandler}},
        {"title alt 0x101", 0, {{var::kTitleSubState, 1, 2}}, {{kTitleScreenAltHandler, 0x101}},
         {{mode, 2, 7}, {var::kTitleResult, 1, 0}, {var::kTitleSubState, 1, 0}, {sub, 2, 0}}, {kTitleScreenAltHandler}},
        {"title 0x100", 0, {{var::kTitleSubState, 1, 4}}, {{kTitleScreenHandler, 0x100}},
         {{mode, 2, 0}, {var::kTitleResult, 1, 0}, {var::kTitleSubState, 1, 4}, {sub, 2, 0x55}}, {kTitleScreenHandler}},
        {"title 7 kept", 0, {{var::kTitleSubState, 1, 4}}, {{kTitleScreenHandler, 7}},
         {{mode, 2, 0}, {var::kTitleResult, 1, 7}, {sub, 2, 0x55}}, {kTitleScreenHandler}},
        {"title demo", 0, {{var::kTitleSubState, 1, 4}}, {{kTitleScreenHandler, 100}},
         {{mode, 2, 12}, {var::kTitleResult, 1, 0}, {sub, 2, 0}}, {kTitleScreenHandler, kDemoInit}},
        {"title 2", 0, {{var::kTitleSubState, 1, 2}}, {{kTitleScreenAltHandler, 2}},
         {{mode, 2, 0}, {var::kTitleSubState, 1, 3}, {sub, 2, 0}}, {kTitleScreenAltHandler}},
        {"title stub", 0, {{var::kTitleSubState, 1, 0}}, {{kTitleModeStub, 1}},
         {{var::kTitleSubState, 1, 1}, {sub, 2, 0}}, {kTitleModeStub}},
        {"title sub-state 5", 0, {{var::kTitleSubState, 1, 5}}, {}, {{mode, 2, 0}, {sub, 2, 0x55}}, {}},
        {"title sub-state -1", 0, {{var::kTitleSubState, 1, 0xFF}}, {}, {{mode, 2, 0}, {sub, 2, 0x55}}, {}},
        {"file select 3", 7, {{var::kFileSelectSubState, 1, 0}, {cv(0x08000410), 2, 9}}, {{kFileSelectHandler, 3}},
         {{mode, 2, 7}, {cv(0x08000410), 2, 0}, {var::kFileSelectSubState, 1, 1}, {sub, 2, 0x55}},
         {kFileSelectHandler}},
        {"file select 2", 7, {{var::kFileSelectSubState, 1, 0}}, {{kFileSelectHandler, 2}},
         {{mode, 2, 1}, {var::kFileSelectResult, 1, 0}, {sub, 2, 0}}, {kFileSelectHandler}},
        {"new file done", 7, {{var::kFileSelectSubState, 1, 1}}, {{kNewFileIntroHandler, 1}},
         {{mode, 2, 3}, {var::kPauseRequest, 1, 1}, {var::kFileSelectSubState, 1, 0}, {sub, 2, 0}},
         {kNewFileIntroHandler}},
        {"game over continue", 8, {{cv(0x08000698), 1, 9}}, {{kGameOverHandler, 1}, {kContinueFromSave, 0}},
         {{mode, 2, 3}, {var::kPauseRequest, 1, 1}, {cv(0x08000698), 1, 0}, {sub, 2, 0}},
         {kGameOverHandler, kContinueFromSave}},
        {"game over 2", 8, {}, {{kGameOverHandler, 0x202}}, {{mode, 2, 2}, {sub, 2, 0x55}, {var::kGameOverResult, 1, 2}},
         {kGameOverHandler}},
        {"credits", 11, {}, {{kCreditsHandler, 1}}, {{mode, 2, 2}, {sub, 2, 0x55}}, {kCreditsHandler}},
        {"ending", 9, {}, {{kEndingCutsceneHandler, 1}}, {{mode, 2, 11}, {sub, 2, 0}}, {kEndingCutsceneHandler}},
        {"replay stays", 13, {{var::kReturnToMode14, 1, 0}}, {{kCutscenePlayerHandler, 1}}, {{mode, 2, 13}},
         {kCutscenePlayerHandler}},
        {"next demo", 12, {{cv(0x08000718), 1, 1}}, {{kInGameHandler, 1}}, {{mode, 2, 12}, {cv(0x08000714), 2, 0}},
         {kInGameHandler, kDemoInit}},
        {"erase save", 6, {{cv(0x08000604), 1, 1}}, {{kEraseSaveScreenHandler, 1}},
         {{mode, 2, 6}, {cv(0x08000608), 1, 2}, {cv(0x08000604), 1, 0}}, {kEraseSaveScreenHandler}},
        {"intro done", 0, {{var::kTitleSubState, 1, 1}}, {{kIntroHandler, 1}},
         {{mode, 2, 0}, {sub, 2, 0}, {var::kTitleSubState, 1, 4}}, {kIntroHandler}},
        {"title stub again", 0, {{var::kTitleSubState, 1, 3}}, {{kTitleModeStub, 1}},
         {{var::kTitleSubState, 1, 1}, {sub, 2, 0}}, {kTitleModeStub}},
        {"file select 1", 7, {{var::kFileSelectSubState, 1, 0}}, {{kFileSelectHandler, 1}},
         {{mode, 2, 7}, {var::kFileSelectResult, 1, 0}, {sub, 2, 0}, {var::kFileSelectSubState, 1, 1}},
         {kFileSelectHandler}},
        {"pause exit 2", 3, {{var::kPauseRequest, 1, 2}}, {{kPauseScreenHandler, 1}},
         {{mode, 2, 1}, {var::kPauseRequest, 1, 2}, {sub, 2, 0}}, {kPauseScreenHandler}},
        {"pause exit 3", 3, {{var::kPauseRequest, 1, 3}}, {{kPauseScreenHandler, 1}},
         {{mode, 2, 1}, {var::kPauseRequest, 1, 3}, {sub, 2, 0}}, {kPauseScreenHandler}},
        {"pause exit 6", 3, {{var::kPauseRequest, 1, 6}}, {{kPauseScreenHandler, 1}},
         {{mode, 2, 1}, {var::kPauseRequest, 1, 6}, {sub, 2, 0}}, {kPauseScreenHandler}},
        {"pause exit 7: past the table", 3, {{var::kPauseRequest, 1, 7}}, {{kPauseScreenHandler, 1}},
         {{mode, 2, 1}, {var::kPauseRequest, 1, 7}, {sub, 2, 0}}, {kPauseScreenHandler}},
        {"soft reset", 2, {}, {}, {{mode, 2, 2}, {sub, 2, 0x55}}, {kSoftReset}},
        {"still screen done", 5, {}, {{kMode5Handler, 1}}, {{mode, 2, 1}, {sub, 2, 0}}, {kMode5Handler}},
        {"erase save, other choice", 6, {{cv(0x08000604), 1, 0x80}, {cv(0x0800061C), 2, 9}, {cv(0x08000620), 2, 9}},
         {{kEraseSaveScreenHandler, 1}},
         {{mode, 2, 6}, {cv(0x0800061C), 2, 0}, {cv(0x08000620), 2, 0}, {cv(0x08000604), 1, 0}, {cv(0x08000608), 1, 0}},
         {kEraseSaveScreenHandler}},
        {"game over, continue loaded", 8, {{cv(0x08000650), 1, 9}, {cv(0x08000678), 1, 9}},
         {{kGameOverHandler, 1}, {kContinueFromSave, 1}},
         {{mode, 2, 1}, {cv(0x08000650), 1, 0}, {cv(0x08000678), 1, 0}, {sub, 2, 0}, {var::kGameOverResult, 1, 1}},
         {kGameOverHandler, kContinueFromSave}},
        {"game-over cutscene", 10, {}, {{kGameOverCutsceneHandler, 1}}, {{mode, 2, 8}, {sub, 2, 0}},
         {kGameOverCutsceneHandler}},
        {"demo over", 12, {{cv(0x08000718), 1, 0}, {cv(0x0800070C), 1, 9}, {cv(0x0800071C), 2, 9}},
         {{kInGameHandler, 1}}, {{mode, 2, 12}, {cv(0x0800070C), 1, 0}, {cv(0x0800071C), 2, 0}},
         {kInGameHandler}},
        {"replay to mode 14", 13, {{var::kReturnToMode14, 1, 0xFF}}, {{kCutscenePlayerHandler, 1}},
         {{mode, 2, 14}, {var::kReturnToMode14, 1, 0}}, {kCutscenePlayerHandler}},
        {"mode 14", 14, {}, {}, {{mode, 2, 14}, {sub, 2, 0x55}}, {}},
        {"mode 15", 15, {}, {}, {{mode, 2, 15}}, {}},
        {"mode -1", 0xFFFF, {}, {}, {{mode, 2, 0xFFFF}}, {}},
    };
    g_machine = &machine;
    g_interrupt_flags = [this] { return variable_copy(var::kInterruptFlags); };
    g_bios_hle_hook = halt_sets_the_vblank_flag;
    for (const CaseRow& row : rows) {
        SCOPED_TRACE(row.what);
        for (auto& [entry, s] : stubs) s->calls.clear();
        for (uint32_t a = 0x03001A00; a < 0x03001AA0; ++a) machine.poke8(a, 0);
        machine.poke16(var::kMainGameMode, row.mode);
        machine.poke16(var::kSubGameMode1, 0x55);
        machine.poke8(var::kRebootGame, 1);  // return after this pass
        machine.poke16(0x04000130, 0x03FF);
        for (const Poke& p : row.setup) poke(p);
        results = row.results;
        // One pass from the loop top, with the routine's saved registers and return address stacked.
        CallResult r = call_routine(0x08000238, true, {0x44, 0x55, 0x66, kHarnessReturn | 1}, {.callee_saved = false});
        EXPECT_TRUE(r.returned);
        EXPECT_EQ(r.r(4), 0x44u);
        EXPECT_EQ(r.r(6), 0x66u);
        for (const Poke& p : row.expected) EXPECT_EQ(peek(p), p.value) << std::hex << p.address;
        std::vector<uint32_t> called;
        for (uint32_t h : kAllHandlers)
            if (h != kUpdateAudio && !stubs[h]->calls.empty()) called.push_back(h);
        std::vector<uint32_t> expected_called = row.called;
        std::sort(expected_called.begin(), expected_called.end());
        std::sort(called.begin(), called.end());
        EXPECT_EQ(called, expected_called);
        EXPECT_EQ(stubs[kUpdateAudio]->calls.size(), 1u);
        EXPECT_EQ(machine.peek16(var::kFrameCounter16), 1u) << "the counters advance also without a case";
        EXPECT_EQ(machine.peek8(var::kClearedEveryFrame), 0u);
    }
    g_bios_hle_hook = nullptr;
    // Every word and table entry of the cases was read: a case that took a sibling's word (of the
    // same variable, so no value shows it) leaves its own unread.
    for (uint32_t w : main_routine_words()) EXPECT_TRUE(cart.was_read(w, 4)) << "word 0x" << std::hex << w << " unread";
}

}  // namespace
}  // namespace tovaquarn::test
