// The three spawners and room sprite creation: a table of slot occupations and arguments per
// spawner, each end state compared with the creation model written here (the 20 fields, nothing else).
#include <gtest/gtest.h>

#include <vector>

#include "sprite_fixture.h"

namespace tovaquarn::test::sprites {
namespace {

constexpr uint32_t kAllSlots = (1u << kSpriteSlots) - 1;

enum class Kind { Secondary, Primary, QParasite };

struct SpawnArgs {
    uint32_t id, part, gfx, r3, room_entry, y, x, status;
};

// The creation model: the fields every spawner writes.
Record created(Record r, Kind kind, const SpawnArgs& a, uint32_t slot) {
    set16(r, kStatus, (a.status | 7) & 0xFFFF);
    set16(r, kY, a.y & 0xFFFF);
    set16(r, kX, a.x & 0xFFFF);
    set16(r, kHealth, 0);
    r[kSpriteId] = a.id & 0xFF;
    r[kRoomSlot] = a.part & 0xFF;
    r[kGfxSlot] = a.gfx & 0xFF;
    r[kPaletteRow] = 0;
    r[kPriority] = 2;
    r[kDrawOrder] = 4;
    r[kPrimarySlot] = kind == Kind::Primary ? slot : a.r3 & 0xFF;
    r[kPose] = 0;
    r[kIgnoreContact] = 1;
    r[kRoomEntryByte] = kind == Kind::Secondary ? 0xFF
                        : kind == Kind::Primary ? a.r3 & 0xFF
                                                : a.room_entry & 0xFF;
    r[kStunTimer] = 0;
    r[kWorkByte1] = 0;
    r[kFreezeTimer] = 0;
    r[kProperties] = kind == Kind::Secondary ? 0x80 : 0;
    r[kPaletteOffset] = 0;
    r[kWorkByte6] = 1;
    return r;
}

struct SpawnCase {
    const char* name;
    uint32_t in_use;      // bit s: slot s exists
    uint32_t free_status; // status bits of the free slots besides a clear exists bit (0: as seeded)
    SpawnArgs args;
    uint32_t expected_slot;
};

const SpawnCase kSpawnCases[] = {
    {"first slot free", 0, 0, {0x31, 0x82, 0x05, 0x87, 0x90, 0x8123, 0x8456, 0}, 0},
    {"only slot 23 free", kAllSlots & ~(1u << 23), 0, {0x40, 1, 2, 3, 0x91, 0x9000, 0xA000, 0x40}, 23},
    {"slots 0 and 5 free", kAllSlots & ~1u & ~(1u << 5), 0, {0x41, 0, 0, 0, 0, 0x8000, 0x8001, 0x0005}, 0},
    {"all slots in use", kAllSlots, 0, {0x42, 1, 1, 1, 1, 0x8000, 0x8000, 0}, 0xFF},
    {"status 0x8000 free slot", 0b111, 0x8000, {0x43, 2, 3, 4, 5, 0x8002, 0x8003, 0x0200}, 3},
    {"status 0x0002 free slot", 0b1, 0x0002, {0x44, 2, 3, 4, 5, 0x8002, 0x8003, 0x8000}, 1},
    {"wide arguments cut", 0, 0, {0x1C1, 0x3FF, 0x107, 0x2A5, 0x1B6, 0x7FFFFFC4, 0xABCD8123, 0xFFFF0040}, 0},
};

class SpawnTest : public SpriteTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(SpawnTest, FillsTheFirstFreeSlotWithTheCreationFields) {
    const Kind kind = GetParam();
    const uint32_t entry = kind == Kind::Secondary ? kSpriteSpawnSecondary
                           : kind == Kind::Primary ? kSpriteSpawnPrimary
                                                   : kSpriteSpawnNewQParasite;
    for (const SpawnCase& c : kSpawnCases) {
        SCOPED_TRACE(c.name);
        std::vector<Record> slots = seed_slots(kSpriteData, c.in_use);
        if (c.free_status != 0) {
            for (uint32_t s = 0; s < kSpriteSlots; ++s) {
                if ((c.in_use >> s) & 1) continue;
                set16(slots[s], kStatus, c.free_status);
                write_record(kSpriteData + s * kSpriteRecordSize, slots[s]);
            }
        }
        const SpawnArgs& a = c.args;
        set_args({a.id, a.part, a.gfx, a.r3});
        std::vector<uint32_t> stacked = {a.y, a.x, a.status};
        if (kind == Kind::QParasite) stacked.insert(stacked.begin(), a.room_entry);
        const CallResult r = call_routine(entry, true, stacked);
        EXPECT_EQ(r.r(0), c.expected_slot);
        if (c.expected_slot != 0xFF)
            slots[c.expected_slot] = created(slots[c.expected_slot], kind, a, c.expected_slot);
        EXPECT_EQ(read_slots(kSpriteData), slots);
    }
}

INSTANTIATE_TEST_SUITE_P(Spawners, SpawnTest,
                         ::testing::Values(Kind::Secondary, Kind::Primary, Kind::QParasite));

// ---------------------------------------------------------------- room sprites

constexpr uint32_t kList = 0x08320000;
constexpr uint32_t kBit7StatusValue = 0x5A6B80B3;

class RoomSpritesTest : public SpriteTest {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        const uint32_t room_entry = relocate(0x0800F9B0, 0x030000A4, 12, "room entry");
        cart.word(0x0800FA14, kBit7StatusValue, "bit-7 status");
        // 16 bytes each: entry 15 lies one past the 15-entry arrays.
        const uint32_t gfx_slots = relocate(0x0800FA50, kSpritesetSpriteGfxSlots, 16, "graphics slots");
        const uint32_t ids = relocate(0x0800FA54, kSpritesetSpriteIds, 16, "sprite ids");
        machine.poke32(room_entry + 8, kList);
        for (uint32_t k = 0; k < 16; ++k) {
            machine.poke8(ids + k, static_cast<uint8_t>(0xA0 + k));
            machine.poke8(gfx_slots + k, static_cast<uint8_t>(k % 8));
        }
    }
    void place_list(const std::vector<uint8_t>& bytes) { cart.blob(kList, bytes); }
};

struct InitCase {
    const char* name;
    uint8_t room_byte;
    uint16_t row, column;
    uint8_t room_slot;
    uint32_t in_use;
    uint32_t slot; // expected slot, 0xFF none
    uint32_t status, id, gfx;
};

const InitCase kInitCases[] = {
    {"spriteset entry 0", 0x11, 5, 3, 0, 0, 0, 0x0001, 0xA0, 0},
    {"bit 7 common sprite 15", 0x90, 2, 7, 4, 0b11, 2, kBit7StatusValue & 0xFFFF, 15, 0},
    {"common sprite 0", 0x01, 0x1FF, 0x3FF, 23, 0, 0, 0x0001, 0, 0},
    {"zero value gives id 255", 0x00, 1, 1, 1, 0, 0, 0x0001, 0xFF, 0},
    {"spriteset entry 14", 0x1F, 1, 1, 1, 0b1, 1, 0x0001, 0xAE, 6},
    {"entry 15 reads past the ids", 0x20, 1, 1, 1, 0, 0, 0x0001, 0xAF, 7},
    {"no free slot", 0x11, 1, 1, 1, kAllSlots, 0xFF, 0, 0, 0},
};

TEST_F(RoomSpritesTest, InitPrimaryTable) {
    for (const InitCase& c : kInitCases) {
        SCOPED_TRACE(c.name);
        std::vector<Record> slots = seed_slots(kSpriteData, c.in_use);
        set_args(
            {0xFFFFFF00u | c.room_byte, 0xABCD0000u | c.row, 0x12340000u | c.column, 0x300u | c.room_slot});
        call_routine(kSpriteInitPrimary);
        if (c.slot != 0xFF) {
            Record& r = slots[c.slot];
            set16(r, kStatus, c.status);
            r[kRoomEntryByte] = c.room_byte & 0x7F;
            r[kGfxSlot] = static_cast<uint8_t>(c.gfx);
            r[kSpriteId] = static_cast<uint8_t>(c.id);
            r[kProperties] = 0;
            set16(r, kY, (c.row * 64 + 64) & 0xFFFF);
            set16(r, kX, (c.column * 64 + 32) & 0xFFFF);
            r[kRoomSlot] = c.room_slot;
            r[kPriority] = 2;
            r[kDrawOrder] = 4;
            r[kPose] = 0;
            set16(r, kHealth, 0);
            r[kStunTimer] = 0;
            r[kWorkByte1] = 0;
            r[kPaletteRow] = 0;
            r[kPaletteOffset] = 0;
            r[kIgnoreContact] = 1;
            r[kPrimarySlot] = static_cast<uint8_t>(c.slot);
            r[kFreezeTimer] = 0;
            r[kWorkByte6] = 1;
        }
        EXPECT_EQ(read_slots(kSpriteData), slots);
    }
}

TEST_F(RoomSpritesTest, EntryFiveThreeIsAtTheBottomCentreOfItsBlock) {
    seed_slots(kSpriteData, 0);
    set_args({0x11, 5, 3, 9});
    call_routine(kSpriteInitPrimary);
    EXPECT_EQ(machine.peek16(kSpriteData + kY), 384);
    EXPECT_EQ(machine.peek16(kSpriteData + kX), 224);
    EXPECT_EQ(machine.peek8(kSpriteData + kRoomEntryByte), 17);
    EXPECT_EQ(machine.peek8(kSpriteData + kRoomSlot), 9);
}

// The list walk offers each entry to the creator (stubbed) with r0 = byte 2, r1 = row, r2 = column, r3 =
// index.
TEST_F(RoomSpritesTest, ListWalkOffersEntriesUntilTheEndOrTheTwentyFourth) {
    struct WalkCase {
        const char* name;
        uint32_t entries;
        bool terminated;
    };
    StubRecord& init = stub(kSpriteInitPrimary);
    // The unterminated list first: nothing is placed after it yet.
    for (const WalkCase& c :
         {WalkCase{"24 entries, no end", 24, false}, WalkCase{"empty list", 0, true},
          WalkCase{"three entries", 3, true}, WalkCase{"23 entries and the end", 23, true},
          WalkCase{"24 entries and the end", 24, true}}) {
        SCOPED_TRACE(c.name);
        init.calls.clear();
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < c.entries; ++i) {
            bytes.push_back(static_cast<uint8_t>(0x80 + i));
            bytes.push_back(static_cast<uint8_t>(0xC0 + i));
            bytes.push_back(static_cast<uint8_t>(0x90 + i));
        }
        if (c.terminated) bytes.push_back(0xFF);
        place_list(bytes); // a byte read past the list is unplaced: the call check fails on it
        call_routine(kSpriteLoadRoomSprites);
        ASSERT_EQ(init.calls.size(), c.entries);
        for (uint32_t i = 0; i < c.entries; ++i) {
            EXPECT_EQ(init.calls[i].r[0] & 0xFF, 0x90 + i);
            EXPECT_EQ(init.calls[i].r[1] & 0xFFFF, 0x80 + i);
            EXPECT_EQ(init.calls[i].r[2] & 0xFFFF, 0xC0 + i);
            EXPECT_EQ(init.calls[i].r[3] & 0xFF, i);
        }
    }
}

// Main road: a room's list becomes sprites in the free slots around the location-name sprite.
TEST_F(RoomSpritesTest, ListOfTwentyFourCreatesTwentyThreeAroundAnOccupiedSlot) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < 24; ++i) {
        bytes.push_back(static_cast<uint8_t>(i));
        bytes.push_back(static_cast<uint8_t>(2 * i));
        bytes.push_back(static_cast<uint8_t>(i % 2 ? 0x12 : 0x85));
    }
    place_list(bytes);
    std::vector<Record> slots = seed_slots(kSpriteData, 1u << 4); // the location name's slot
    call_routine(kSpriteLoadRoomSprites);
    uint32_t created = 0;
    for (uint32_t s = 0; s < kSpriteSlots; ++s) {
        const Record r = read_record(kSpriteData + s * kSpriteRecordSize);
        if (s == 4) {
            EXPECT_EQ(r, slots[4]);
            continue;
        }
        const uint32_t i = s < 4 ? s : s - 1; // list index of the sprite in slot s
        EXPECT_EQ(r[kRoomSlot], i);
        EXPECT_EQ(get16(r, kY), i * 64 + 64);
        EXPECT_EQ(get16(r, kX), 2 * i * 64 + 32);
        EXPECT_EQ(get16(r, kStatus), i % 2 ? 0x0001u : kBit7StatusValue & 0xFFFF);
        EXPECT_EQ(r[kSpriteId], i % 2 ? 0xA1 : 4);
        EXPECT_EQ(r[kPrimarySlot], s);
        ++created;
    }
    EXPECT_EQ(created, 23u);
}

} // namespace
} // namespace tovaquarn::test::sprites
