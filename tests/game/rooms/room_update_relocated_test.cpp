// gf_RoomUpdate with its two suspension words relocated to copies of their own: the suspension byte
// and the suspension record are read through their own words (never a sibling or the game's
// address), in the order and with the calls the routine's rules give; every run also goes through
// the unwind sweep, which resumes the routine after each of its calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/rooms.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

constexpr uint32_t kSuspendByte = 0x03000C00, kSuspendRecord = 0x03000C10;  // the game's addresses in this test

class RoomUpdateRelocatedTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        // Variables the routine reaches through its own words, each relocated to a copy of its own.
        scroll_counter = relocate(0x08065CD8, kScrollCounter, 1, "update.scroll_counter");
        camera = relocate(0x08065CDC, kCamera, 8, "update.camera");
        sub_mode = relocate(0x08065D44, kSubGameMode1, 2, "update.sub_mode");
        event_trigger = relocate(0x08065D48, kRoomEventTrigger, 1, "update.event_trigger");
        scanline_record = relocate(0x08065D4C, kHazeInfo, 8, "update.scanline_record");
        sweep_keeps(order);
        use_routines(rooms_routines());
        suspend = relocate(0x08065CD0, kSuspendByte, 1, "update.suspend_byte");
        record = relocate(0x08065CD4, kSuspendRecord, 2, "update.suspend_record");
        const std::pair<uint32_t, const char*> callees[] = {
            {kRoomUpdateBackgroundPositions, "positions"},
            {kRoomUpdateHorizontalTilemap, "h_update"},
            {kRoomCopyHorizontalTilemap, "h_copy"},
            {kRoomUpdateVerticalTilemap, "v_update"},
            {kRoomCopyVerticalTilemap, "v_copy"},
            {kBgClipCheckTouchingSpecialClipdata, "special"},
            {kBlockUpdateBrokenBlocks, "broken"},
            {kBlockUpdateNonReformBlocksAnimation, "non_reform"},
            {kBlockUpdateBombChains, "chains"},
            {kRoomEffectUpdateEventBased, "effects"},
            {kBgClipUpdateHatches, "hatches"},
            {kEventCheckRoomEventTrigger, "trigger"},
            {kPowerBombExplosionProcess, "power_bomb"},
        };
        for (const auto& [entry, name] : callees) {
            const std::string n = name;
            stub(entry, true, [this, n] { order.push_back(n + (n.find("update") != std::string::npos
                                                                   ? "(" + std::to_string(static_cast<int32_t>(g_cpu.R[0])) + ")"
                                                                   : "")); });
        }
        // The per-line effect answers non-zero the first time, so the second call and the haze bit run.
        stub(kScanlineEffectProcess, true, [this] {
            order.push_back("scanline");
            g_cpu.R[0] = scanline_calls++ == 0 ? 1 : 0;
        });
        sweep_keeps(scanline_calls);
        machine.poke8(scanline_record + 7, 0x05);
        machine.poke8(camera + 6, 0x80);   // -128: far beyond the fast-camera bound
        machine.poke8(camera + 7, 0);
        machine.poke8(scroll_counter, 0xFE);
        machine.poke16(sub_mode, 0x8002);  // not the play sub-mode (2) when read as a halfword
        machine.poke8(event_trigger, 0xC0);
    }

    std::vector<std::string> order;
    int scanline_calls = 0;
    uint32_t suspend = 0, record = 0;
    uint32_t scroll_counter = 0, camera = 0, sub_mode = 0, event_trigger = 0, scanline_record = 0;  // the relocated copies
};

TEST_F(RoomUpdateRelocatedTest, StreamsThroughItsOwnWordsCopies) {
    machine.poke8(suspend, 0);
    machine.poke8(record + 1, 0);
    machine.poke8(record, 0xFF);  // only byte +1 counts
    ASSERT_TRUE(call_routine(kRoomUpdate).returned);
    // Counter 0xFF (odd) and a fast camera: columns; then 0xFF is odd and the rows' camera is still.
    EXPECT_EQ(order, (std::vector<std::string>{"positions", "h_update(16)", "h_copy", "h_update(-2)", "h_copy",
                                               "scanline", "scanline", "power_bomb"}));
    EXPECT_EQ(machine.peek8(scroll_counter), 0xFF);
    EXPECT_EQ(machine.peek8(scanline_record + 7), 0x85);
}

TEST_F(RoomUpdateRelocatedTest, RecordByteOneOrOtherSuspensionValuesStopTheStreaming) {
    struct Case {
        uint8_t suspend, record_byte;
        bool positions;
    };
    const Case cases[] = {{0, 0x80, false}, {2, 0, true}, {2, 0x80, true}, {1, 0, false}, {0x82, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "suspend " << int(c.suspend) << " record " << int(c.record_byte));
        order.clear();
        scanline_calls = 1;  // the per-line effect answers 0
        machine.poke8(suspend, c.suspend);
        machine.poke8(record + 1, c.record_byte);
        machine.poke8(scroll_counter, 0xFE);
        ASSERT_TRUE(call_routine(kRoomUpdate).returned);
        std::vector<std::string> want;
        if (c.positions) want.push_back("positions");
        want.insert(want.end(), {"scanline", "power_bomb"});
        EXPECT_EQ(order, want);
        EXPECT_EQ(machine.peek8(scroll_counter), 0xFE) << "the counter steps only while streaming";
    }
}

TEST_F(RoomUpdateRelocatedTest, PlaySubModeRunsTheGroupAndTheTrigger) {
    machine.poke8(suspend, 1);
    machine.poke16(sub_mode, 2);
    ASSERT_TRUE(call_routine(kRoomUpdate).returned);
    EXPECT_EQ(order, (std::vector<std::string>{"special", "broken", "non_reform", "chains", "effects", "hatches",
                                               "trigger", "scanline", "scanline", "power_bomb"}));
}

}  // namespace
}  // namespace tovaquarn::test
