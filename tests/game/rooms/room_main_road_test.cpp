// Main road of a room: one room record with a tileset, run-length backgrounds and a hatch door is
// loaded by the load sequence, and the per-frame update streams when the camera moves.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "game/rooms/rle_encoder.h"
#include "game/rooms/rooms.h"
#include "game/runtime_library/runtime_library.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

// Guest variables of the test layout.
constexpr uint32_t kZeroFlag = 0x02030000;   // every skip flag reads this 0 byte
constexpr uint32_t kArea = 0x02030002;
constexpr uint32_t kRoom = 0x02030003;
constexpr uint32_t kEvent = 0x02030004;
constexpr uint32_t kSpriteset = 0x02030005;
constexpr uint32_t kEntryUsed = 0x02030006;
constexpr uint32_t kLastDoor = 0x02030007;
constexpr uint32_t kOne = 0x02030008;        // the entry-hatch flag
constexpr uint32_t kEntry = 0x02030010;      // gCurrentRoomEntry (28 bytes)
constexpr uint32_t kPointers = 0x02030040;   // gTilemapAndClipPointers
constexpr uint32_t kTransparent = 0x02030050;
constexpr uint32_t kAnimNumbers = 0x02030054;
constexpr uint32_t kMaps = 0x02030060;       // gBackgroundsData
constexpr uint32_t kHatches = 0x02030080;
constexpr uint32_t kDoorIds = 0x02030098;
constexpr uint32_t kPositions = 0x020300A0;  // gBackgroundPositions
constexpr uint32_t kBgPos = 0x020300C0;      // bg0..3 x, y (u16 each)
constexpr uint32_t kMovement = 0x020300E0;   // bg0 and bg3 movement records
constexpr uint32_t kShake = 0x020300F0;      // y record, x record, y offset, x offset
constexpr uint32_t kFlagsWordVar = 0x02030100;
constexpr uint32_t kPaletteBuffer = 0x02035000;
constexpr uint32_t kPlayer = 0x02030200;
constexpr uint32_t kScratch = 0x02030300;
constexpr uint32_t kClipBuffer = 0x02026000, kBg0Buffer = 0x02029000, kBg1Buffer = 0x0202C000, kBg2Buffer = 0x0202F000;

// Cartridge data.
constexpr uint32_t kAreaTable = 0x08300000, kRooms = 0x08300100;
constexpr uint32_t kBg1Data = 0x08302000, kClipData = 0x08304000, kBg3Data = 0x08305000;
constexpr uint32_t kTilesets = 0x08310000, kGfx = 0x08311000, kPalette = 0x08312000, kBgGfx = 0x08313000;
constexpr uint32_t kTileTable = 0x08314000, kCommonTable = 0x08315000;
constexpr uint32_t kTypeTable = 0x08316000, kBehaviourTable = 0x08316100;
constexpr uint32_t kDoorPointers = 0x08320000, kDoors = 0x08320100;
constexpr uint32_t kHatchTemplate = 0x08321000, kNoEffect = 0x08321010;
constexpr uint32_t kWidth = 20, kHeight = 12;

class RoomMainRoadTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(runtime_library_routines());
        use_routines(rooms_routines());
        sweep_compares_accesses = true;
        place_words();
        place_room();
    }

    // Places the words naming `value`, each with a value of its own: a work-RAM variable's words
    // point at different mirrors of it, a cartridge table's at different mirrors of the cartridge,
    // so a routine that reads a sibling word (of its own or of another routine) reaches another
    // address and the checks below see it.
    void words(std::initializer_list<uint32_t> addresses, uint32_t value) {
        for (uint32_t a : addresses) {
            const uint32_t k = uses[value]++;
            uint32_t placed = value;
            if ((value >> 24) == 0x02 || (value >> 24) == 0x03) placed = alias(value, k);
            if ((value >> 24) == 0x08) placed = value + 0x02000000 * k;
            EXPECT_TRUE(k == 0 || placed != value) << "no mirror left for 0x" << std::hex << value;
            cart.word(a, placed);
            placed_words.push_back(a);
        }
    }
    std::vector<uint32_t> placed_words;  // through `words`, in order
    std::map<uint32_t, uint32_t> uses;

    void place_words() {
        words({0x080648A8, 0x08064814, 0x08064AC4, 0x0806535C, 0x080646B4, 0x080646B8, 0x080646D0}, kZeroFlag);
        words({0x080648AC, 0x08064A18}, kAreaTable);
        words({0x080648B0, 0x08064A1C, 0x08064728, 0x08065364}, kArea);
        words({0x080648B4, 0x08064A20, 0x08065378}, kRoom);
        words({0x080648B8, 0x08064908, 0x08064720, 0x08064818, 0x08064A28, 0x08064AD4, 0x08065678, 0x08065698, 0x080657E4, 0x080646C8},
              kEntry);
        cart.word(0x08064900, 0x0000FFFF);
        words({0x08064904}, kEntryUsed);
        words({0x0806490C, 0x08064A24}, kEvent);
        words({0x08064910}, kSpriteset);
        // Tileset.
        words({0x0806471C}, kTilesets);
        words({0x08064724, 0x080653C0, 0x0806542C, 0x08065868}, kPointers);
        words({0x080647DC}, kTypeTable);
        words({0x080647E0}, kBehaviourTable);
        cart.word(0x080647E4, 0x06004000);
        cart.word(0x080647E8, 0x02034000);
        cart.word(0x080647EC, 0x06010000);
        cart.word(0x080647F0, 0x040000D4);
        words({0x080647F4}, kPaletteBuffer);
        cart.word(0x080647F8, 0x80000000u | 224);
        words({0x080647FC}, kPaletteBuffer);
        cart.word(0x08064800, 0x80000000u | 224);
        words({0x08064804}, kTransparent);
        cart.word(0x08064808, 0x06008000);
        cart.word(0x0806480C, 0x0600F000);
        cart.word(0x08064810, 0x81000008u);
        words({0x0806481C}, kAnimNumbers);
        // Backgrounds.
        cart.word(0x08064A30, 0x06003000);
        words({0x08064A34, 0x08064AC8, 0x08065374, 0x080657F0}, kMaps);
        words({0x08064A38}, kBg0Buffer);
        words({0x08064ACC}, kClipBuffer);
        words({0x08064AD0}, kBg1Buffer);
        words({0x08064AD8}, kBg2Buffer);
        cart.word(0x08065970, 0x7FFF);
        // Doors.
        words({0x08065360}, kDoorPointers);
        words({0x08065368}, kHatchTemplate);
        words({0x0806536C, 0x080654A0, 0x08065520}, kDoorIds);
        words({0x08065370, 0x08065430, 0x08065478, 0x0806549C, 0x080654C0, 0x0806551C, 0x08065614}, kHatches);
        cart.word(0x0806537C, 0xFF);
        words({0x08065380}, kTypeTable);
        cart.word(0x080653C4, 0x7FF);  // both masks leave the map's values as they are
        words({0x080653C8}, kBehaviourTable);
        words({0x0806560C}, kLastDoor);
        words({0x08065610}, kOne);
        // Initial tilemap.
        words({0x08065680, 0x0806567C}, kBgPos + 0);
        words({0x080656A0}, kBgPos + 4);
        // The spriteset number's three words (second, first alternative, default) at three addresses.
        words({0x08064934}, kScratch + 21);
        words({0x08064970}, kScratch + 22);
        words({0x0806569C}, kBgPos + 6);
        words({0x080657EC}, kBgPos + 8);
        words({0x080657E8}, kBgPos + 10);
        words({0x080657F4}, kCommonTable);
        cart.word(0x080657F8, 0x06000800);
        cart.word(0x080658A0, 0x7FF);
        // Background positions and shake.
        words({0x08065DCC, 0x08065E5C, 0x08065E74}, kPositions);
        words({0x08065DDC, 0x08065E3C}, kBgPos + 0);
        words({0x08065DE4, 0x08065E44}, kBgPos + 2);
        words({0x08065DC0}, kBgPos + 4);
        words({0x08065DC8}, kBgPos + 6);
        words({0x08065DD0}, kBgPos + 8);
        words({0x08065DD4}, kBgPos + 10);
        words({0x08065E48}, kBgPos + 12);
        words({0x08065E54}, kBgPos + 14);
        words({0x08065DE0, 0x08065E40}, kMovement);
        words({0x08065E4C}, kMovement + 8);
        cart.word(0x08065DC4, 0x1FF);
        cart.word(0x08065E50, 0x3FF);  // positions stay below 0x200 here
        words({0x08065DD8, 0x08065E58}, kFlagsWordVar);
        words({0x08062640}, kShake);
        words({0x0806263C}, kShake + 8);
        words({0x080626A8}, kShake + 4);
        words({0x080626A4}, kShake + 9);
        // Room load.
        words({0x080646AC}, kPlayer);
        words({0x080646A8}, kScratch);
        words({0x080646B0}, kScratch + 2);
        words({0x080646C0}, kScratch + 8);
        words({0x080646BC}, kScratch + 4);
        words({0x080646C4}, kScratch + 6);
        words({0x080646CC}, kScratch + 16);
    }

    void place_room() {
        cart.word(kAreaTable, kRooms);
        std::vector<uint8_t> rec(60, 0);
        rec[0] = 1;     // tileset
        rec[1] = 0;     // background 0 blank
        rec[2] = 0x10;  // background 1 run-length
        rec[3] = 0;     // background 2 blank
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) rec[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        put32(12, kBg1Data);
        put32(20, kClipData);
        put32(24, kBg3Data);
        put32(32, 0x08330000);
        rec[36] = 9;
        rec[53] = 3;
        rec[56] = 0xFF;
        rec[58] = 0x21;
        cart.blob(kRooms, rec);
        cart.words(kTilesets + 20, std::vector<uint32_t>{kGfx, kPalette, kBgGfx, kTileTable, 0x00000605});
        cart.blob(kBgGfx, std::vector<uint8_t>{0x10, 0x00, 0x02, 0x00});
        cart.blob(kBg3Data, std::vector<uint8_t>{0x01, 0, 0, 0});
        palette.resize(224);
        std::mt19937 rng(5);
        for (uint16_t& c : palette) c = static_cast<uint16_t>(rng() & 0x7FFF);
        std::vector<uint8_t> bytes;
        for (uint16_t c : palette) {
            bytes.push_back(static_cast<uint8_t>(c));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        cart.blob(kPalette, bytes);
        // Block tables: the room's (2-byte header, then four entries per block) and the common one.
        tiles.resize(8 * 4);
        for (uint32_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint16_t>(0x1000 + i);
        std::vector<uint8_t> table = {0xAA, 0xBB};
        for (uint16_t t : tiles) {
            table.push_back(static_cast<uint8_t>(t));
            table.push_back(static_cast<uint8_t>(t >> 8));
        }
        cart.blob(kTileTable, table);
        std::vector<uint32_t> common(16, 0x20002000);
        cart.words(kCommonTable, common);
        // Background 1 map: random blocks, some of them common (bit 15).
        bg1.resize(kWidth * kHeight);
        for (uint16_t& v : bg1) v = static_cast<uint16_t>((rng() % 8) | (rng() % 5 == 0 ? 0x8000 : 0));
        std::vector<uint8_t> data = {kWidth, kHeight};
        std::vector<uint8_t> stream = encode_map(bg1, rng);
        data.insert(data.end(), stream.begin(), stream.end());
        cart.blob(kBg1Data, data);
        // Clipdata: zero except the hatch block right of the door at column 5, row 4.
        clip.assign(kWidth * kHeight, 0);
        clip[4 * kWidth + 6] = 1;
        data = {kWidth, kHeight};
        stream = encode_map(clip, rng);
        data.insert(data.end(), stream.begin(), stream.end());
        cart.blob(kClipData, data);
        cart.blob(kTypeTable, std::vector<uint8_t>{0, 11});
        cart.blob(kBehaviourTable, std::vector<uint8_t>{0, 0, 131, 0});
        // One door of kind 4 in room 0 and the table's end.
        cart.word(kDoorPointers, kDoors);
        cart.blob(kDoors, std::vector<uint8_t>{0x04, 0, 5, 0, 4, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        cart.word(kHatchTemplate, 0);
        cart.word(kNoEffect, 0);
        machine.poke8(kOne, 1);
    }

    std::vector<uint16_t> palette, tiles, bg1, clip;
};

TEST_F(RoomMainRoadTest, LoadSequenceLeavesVideoMemoryPaletteAndRoomState) {
    const uint32_t stubbed[] = {kClipdataSetupCode,
                                kRoomReset,
                                kRoomLoadScrollsAndEventBasedEffects,
                                kRoomRemoveNeverReformBlocksAndCollectedTanks,
                                kRoomEffectSetTransparency,
                                kScrollProcessGeneral,
                                kScrollSetInitialBg3Position,
                                kBlockRedrawBrokenBlocks,
                                kAnimatedGraphicsLoad,
                                kAnimatedGraphicsResetTanks,
                                kScanlineEffectSetupForRoom,
                                kScanlineEffectProcess,
                                kMinimapLoadOnRoomLoad,
                                kRoomEffectCheckSetCurrentEventBased,
                                kRoomsWaitForDma3,
                                kRoomsDmaTransfer};
    for (uint32_t entry : stubbed) stub(entry);
    StubRecord& lz77 = stub(kRoomsDecompressLz77ToVram);
    StubRecord& hatch_draw = stub(kBgClipUpdateHatchAnimation);
    machine.poke16(0x06000000, 0x1234);
    CallResult r = call_routine(kRoomLoad);
    ASSERT_TRUE(r.returned);

    // Room entry.
    EXPECT_EQ(machine.peek8(kEntry + 0), 1);
    EXPECT_EQ(machine.peek8(kEntry + 2), 0x10);
    EXPECT_EQ(machine.peek8(kEntry + 5), 2);
    EXPECT_EQ(machine.peek16(kEntry + 18), 0xFFFF);
    EXPECT_EQ(machine.peek16(kEntry + 22), 0x21);
    EXPECT_EQ(machine.peek32(kEntry + 8), 0x08330000u);
    EXPECT_EQ(machine.peek8(kScratch + 22), 9);  // the default choice's word
    EXPECT_EQ(machine.peek8(kEntry + 25), 1);  // background 3's size code
    EXPECT_EQ(machine.peek8(kEntry + 26), 5);
    EXPECT_EQ(machine.peek8(kEntry + 27), 6);
    // Tileset: pointers, graphics placement, palette.
    EXPECT_EQ(machine.peek32(kPointers), kTileTable + 2);
    EXPECT_EQ(machine.peek32(kPointers + 4), kTypeTable);
    ASSERT_EQ(lz77.calls.size(), 3u);
    EXPECT_EQ(lz77.calls[0].r[0], kGfx);
    EXPECT_EQ(lz77.calls[1].r[1], 0x06008000u - 0x0200);
    EXPECT_EQ(lz77.calls[2].r[0], kBg3Data + 4);
    EXPECT_EQ(machine.peek16(0x05000000), 0);
    for (uint32_t i = 1; i < palette.size(); ++i) ASSERT_EQ(machine.peek16(0x05000000 + 2 * i), palette[i]) << i;
    EXPECT_EQ(machine.peek16(kTransparent), palette[0]);
    // Maps.
    EXPECT_EQ(machine.peek32(kMaps + 8), kBg1Buffer);
    EXPECT_EQ(machine.peek16(kMaps + 12), kWidth);
    EXPECT_EQ(machine.peek16(kMaps + 14), kHeight);
    EXPECT_EQ(machine.peek32(kMaps + 24), kClipBuffer);
    for (uint32_t k = 0; k < bg1.size(); ++k) ASSERT_EQ(machine.peek16(kBg1Buffer + 2 * k), bg1[k]) << k;
    // Hatch: slot 3 (behaviour 131), kind 0, on the right at column 6, drawn open then closing.
    EXPECT_EQ(machine.peek8(kHatches + 12), 0x11);
    EXPECT_EQ(machine.peek8(kHatches + 13), 3);
    EXPECT_EQ(machine.peek8(kHatches + 14), 6);
    EXPECT_EQ(machine.peek8(kHatches + 15), 4);
    ASSERT_EQ(hatch_draw.calls.size(), 1u);
    EXPECT_EQ(hatch_draw.calls[0].r[0], 3u);
    // Video memory: backgrounds 0 and 2 blank, background 1 drawn from its map at position (0, 0).
    for (uint32_t i = 0; i < 0x800; ++i) {
        ASSERT_EQ(machine.peek16(0x06000000 + 2 * i), 0x0040) << i;
        ASSERT_EQ(machine.peek16(0x06002000 + 2 * i), 0x0040) << i;
    }
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint16_t v = bg1[y * kWidth + x];
            const uint32_t block = ((x & 16) ? 0x06001800 : 0x06001000) + (x & 15) * 4 + (y & 15) * 128;
            const uint32_t b = (v & 0x3FFF) * 4;
            const uint16_t expected0 = (v & 0x8000) ? 0x2000 : tiles[b];
            const uint16_t expected3 = (v & 0x8000) ? 0x2000 : tiles[b + 3];
            ASSERT_EQ(machine.peek16(block), expected0) << x << "," << y;
            ASSERT_EQ(machine.peek16(block + 66), expected3) << x << "," << y;
        }
    }
    // Background positions: all at 0 without shake.
    for (uint32_t i = 0; i < 16; i += 2) EXPECT_EQ(machine.peek16(kPositions + i), 0) << i;
    // Every word of the load's stretches was read (each points at a mirror of its own, so a routine
    // that took a sibling's word leaves its own unread); unread are only the words of stretches this
    // room does not take: two of the spriteset's three choices, the run-length maps of backgrounds
    // 0 and 2, kind-5 and kind-6 hatches, tileset-specific clip values, background 0's positions
    // with its flag set, and one branch of the player placement.
    std::set<uint32_t> unread;
    for (uint32_t w : placed_words)
        if (!cart.was_read(w, 4)) unread.insert(w);
    const std::set<uint32_t> not_taken = {0x08064910, 0x08064934, 0x08064A34, 0x08064A38, 0x08064AD8,
                                          0x08065430, 0x080654C0, 0x0806551C, 0x08065520, 0x08065380,
                                          0x080653C8, 0x08065DDC, 0x08065DE0, 0x08065DE4, 0x080646CC};
    EXPECT_EQ(unread, not_taken);
}

TEST_F(RoomMainRoadTest, UpdateStreamsTheNextRowAndColumnWhenTheCameraMoves) {
    // The update's other variables through their own words, each relocated to a copy of its own.
    const uint32_t scroll_counter = relocate(0x08065CD8, kScrollCounter, 1, "update.scroll_counter");
    const uint32_t camera = relocate(0x08065CDC, kCamera, 8, "update.camera");
    const uint32_t sub_mode = relocate(0x08065D44, kSubGameMode1, 2, "update.sub_mode");
    relocate(0x08065D48, kRoomEventTrigger, 1, "update.event_trigger");      // 0: no trigger
    relocate(0x08065D4C, kHazeInfo, 8, "update.scanline_record");            // flags 0: nothing started
    // The suspension byte and the suspension record through their own words, each at a copy of its
    // own: the record's byte +0 is non-zero, so a byte read through the record's word (or at +0)
    // suspends the streaming and the fills below go missing.
    const uint32_t suspend = relocate(0x08065CD0, 0x03000C00, 1, "update.suspend_byte");
    const uint32_t record = relocate(0x08065CD4, 0x03000C10, 2, "update.suspend_record");
    machine.poke8(suspend, 0);
    machine.poke8(record, 0xFF);
    machine.poke8(record + 1, 0);
    for (uint32_t entry : {kBgClipCheckTouchingSpecialClipdata, kBlockUpdateBrokenBlocks,
                           kBlockUpdateNonReformBlocksAnimation, kBlockUpdateBombChains, kRoomEffectUpdateEventBased,
                           kBgClipUpdateHatches, kScanlineEffectProcess, kPowerBombExplosionProcess}) {
        stub(entry, true, [] { g_cpu.R[0] = 0; });
    }
    StubRecord& columns = stub(kRoomUpdateHorizontalTilemap);
    StubRecord& rows = stub(kRoomUpdateVerticalTilemap);
    StubRecord& copy_columns = stub(kRoomCopyHorizontalTilemap);
    StubRecord& copy_rows = stub(kRoomCopyVerticalTilemap);
    machine.poke16(sub_mode, 2);
    machine.poke16(kBgPos + 4, 64 * 5 + 8);  // background 1 x: 82 pixels
    struct Frame {
        uint8_t counter;
        int8_t dx, dy;
        uint32_t column_fills, row_fills;
    };
    // Counter after increment odd: columns; even: rows; a camera step above 28 forces its axis.
    for (const Frame f : {Frame{0, 4, 4, 2, 0}, Frame{1, 4, 4, 0, 2}, Frame{0, 4, 29, 2, 2}, Frame{1, -29, 0, 2, 2},
                          Frame{1, 28, 0, 0, 2}, Frame{255, 0, -28, 0, 2}}) {
        machine.poke8(scroll_counter, f.counter);
        machine.poke8(camera + 6, static_cast<uint8_t>(f.dx));
        machine.poke8(camera + 7, static_cast<uint8_t>(f.dy));
        columns.calls.clear();
        rows.calls.clear();
        copy_columns.calls.clear();
        copy_rows.calls.clear();
        ASSERT_TRUE(call_routine(kRoomUpdate).returned);
        EXPECT_EQ(machine.peek8(scroll_counter), static_cast<uint8_t>(f.counter + 1));
        ASSERT_EQ(columns.calls.size(), f.column_fills) << int(f.counter) << " " << int(f.dx);
        ASSERT_EQ(rows.calls.size(), f.row_fills) << int(f.counter) << " " << int(f.dy);
        EXPECT_EQ(copy_columns.calls.size(), f.column_fills);
        EXPECT_EQ(copy_rows.calls.size(), f.row_fills);
        if (f.column_fills) {
            EXPECT_EQ(columns.calls[0].r[0], 16u);
            EXPECT_EQ(columns.calls[1].r[0], 0xFFFFFFFEu);
            EXPECT_LT(columns.calls[0].log_position, copy_columns.calls[0].log_position + 1);
        }
        if (f.row_fills) {
            EXPECT_EQ(rows.calls[0].r[0], 11u);
            EXPECT_EQ(rows.calls[1].r[0], 0xFFFFFFFEu);
        }
        EXPECT_EQ(machine.peek16(kPositions + 4), 82);  // the backgrounds followed the camera
    }
}

}  // namespace
}  // namespace tovaquarn::test
