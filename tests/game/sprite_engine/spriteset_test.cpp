// Spriteset loading and the piecewise graphics and palette copies: the transfers programmed on the
// DMA register block (read from the access log) and the recorded id and slot arrays, against a
// model of the loader written here; and the sprite-data reset at room load with its callees stubbed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sprite_fixture.h"

namespace tovaquarn::test::sprites {
namespace {

constexpr uint32_t kDmaBlock = 0x02030400, kNumber = 0x02030410, kArea = 0x02030411;
constexpr uint32_t kGfxTable = 0x083A0000, kSizeTable = 0x083A1000, kPaletteTable = 0x083A2000;
constexpr uint32_t kSpritesetTable = 0x083A3000, kLists = 0x083A4000;
constexpr uint32_t kTileBase = 0x06010000, kPaletteBase = 0x05000200;
constexpr uint32_t kFirstGfxDestination = 0x06014000, kFirstPaletteDestination = 0x05000300;
constexpr uint32_t kFirstPaletteControl = 0x80000030, kGfxControl = 0x80000100;

struct Transfer {
    uint32_t source, destination, control;
    bool operator==(const Transfer&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Transfer& t) {
    return o << std::hex << "{" << t.source << " -> " << t.destination << " ctl " << t.control << "}";
}

uint32_t gfx_of(uint32_t id) {
    return 0x08500000 + 0x10000 * (id - 16);
}
uint32_t size_of(uint32_t id) {
    return 0x800 * (1 + id % 3);
}
uint32_t palette_of(uint32_t id) {
    return 0x08600000 + 0x100 * (id - 16);
}

class SpritesetTest : public SpriteTest {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        cart.word(0x0800F874, kDmaBlock);
        cart.word(0x0800F878, kGfxTable);
        cart.word(0x0800F87C, kFirstGfxDestination);
        cart.word(0x0800F880, kSizeTable);
        cart.word(0x0800F884, kPaletteTable);
        cart.word(0x0800F888, kFirstPaletteDestination);
        cart.word(0x0800F88C, kFirstPaletteControl);
        cart.word(0x0800F894, kNumber);
        cart.word(0x0800F898, kSpritesetTable);
        cart.word(0x0800F8A0, kArea);
        cart.word(0x0800F8A4, kTileBase);
        cart.word(0x0800F8A8, kPaletteBase);
        cart.word(0x0800F8E0, kDmaBlock + 0x20);
        cart.word(0x0800F8E4, kGfxTable + 0x800);
        cart.word(0x0800F8E8, kTileBase + 0x100);
        cart.word(0x0800F8EC, kGfxControl);
        cart.word(0x0800F924, kDmaBlock + 0x40);
        cart.word(0x0800F928, kPaletteTable + 0x800);
        cart.word(0x0800F92C, kPaletteBase + 0x80);
        // The table entries of the ids and spritesets the cases use (the piecewise copies' own
        // tables lie 0x800 further on).
        std::vector<uint32_t> ids = {16, 40, 41, 42, 47, 50, 51, 52};
        for (uint32_t id = 20; id < 36; ++id)
            ids.push_back(id);
        for (uint32_t id = 60; id < 67; ++id)
            ids.push_back(id);
        for (uint32_t id : ids) {
            cart.word(kGfxTable + 4 * (id - 16), gfx_of(id));
            cart.word(kPaletteTable + 4 * (id - 16), palette_of(id));
            cart.word(kSizeTable + 4 * (id - 16), size_of(id));
        }
        cart.word(kGfxTable + 0x800 + 4 * (88 - 16), gfx_of(88) + 0x800);
        cart.word(kPaletteTable + 0x800 + 4 * (88 - 16), palette_of(88) + 0x800);
        for (uint32_t n : {0u, 3u, 18u, 19u, 20u, 21u, 22u, 23u, 128u, 129u})
            cart.word(kSpritesetTable + 4 * n, kLists + 0x40 * n);
    }

    void place_list(uint32_t number, const std::vector<uint8_t>& bytes) {
        cart.blob(kLists + 0x40 * number, bytes);
    }

    // The transfers programmed on `block` since log position `from`: each a control write followed
    // by the read back of the control word.
    std::vector<Transfer> transfers(uint32_t block, size_t from) {
        std::vector<Transfer> out;
        uint32_t source = 0, destination = 0;
        const auto& log = machine.log;
        for (size_t i = from; i < log.size(); ++i) {
            const BusAccess& a = log[i];
            if (!a.write || a.width != 4) continue;
            if (a.address == block) source = a.value;
            if (a.address == block + 4) destination = a.value;
            if (a.address == block + 8) {
                out.push_back({source, destination, a.value});
                EXPECT_TRUE(i + 1 < log.size() && !log[i + 1].write && log[i + 1].address == block + 8 &&
                            log[i + 1].width == 4)
                    << "control word read back";
            }
        }
        return out;
    }
};

struct Entry {
    uint8_t id, slot;
};

// The loader model: the transfers and the two arrays.
std::vector<Transfer> model(const std::vector<Entry>& list, std::vector<uint8_t>& ids,
                            std::vector<uint8_t>& slots) {
    std::vector<Transfer> out = {{gfx_of(16), kFirstGfxDestination, 0x80000000 | size_of(16) >> 1},
                                 {palette_of(16), kFirstPaletteDestination, kFirstPaletteControl}};
    ids.assign(15, 16);
    slots.assign(15, 0);
    uint32_t previous = 0xFF;
    for (uint32_t i = 0; i < list.size() && i < 15 && list[i].id != 0; ++i) {
        ids[i] = list[i].id;
        slots[i] = list[i].slot & 7;
        if (list[i].slot == previous) continue;
        previous = list[i].slot;
        if (list[i].slot == 8) continue;
        const uint32_t size = size_of(list[i].id);
        out.push_back({gfx_of(list[i].id), kTileBase + 0x800 * list[i].slot, 0x80000000 | size >> 1});
        out.push_back(
            {palette_of(list[i].id), kPaletteBase + 0x20 * list[i].slot, 0x80000000 | (size >> 11) * 16});
    }
    return out;
}

TEST_F(SpritesetTest, ListsAgainstTheModel) {
    struct Case {
        const char* name;
        std::vector<Entry> list;
    };
    std::vector<Entry> sixteen;
    for (uint32_t i = 0; i < 16; ++i)
        sixteen.push_back({static_cast<uint8_t>(20 + i), static_cast<uint8_t>(i % 8)});
    const Case cases[] = {
        {"empty", {{0, 3}}},
        {"shared slot copied once", {{40, 2}, {41, 2}, {0, 0}}},
        {"slot again after another", {{40, 2}, {41, 3}, {42, 2}, {0, 0}}},
        {"slot byte 8 copies nothing", {{50, 8}, {51, 8}, {52, 1}, {0, 0}}},
        {"three-slot sprite in slot 5", {{47, 5}, {0, 0}}},
        {"sixteen entries: fifteen read", sixteen},
    };
    uint8_t number = 17; // each case its own list
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < c.list.size() && i < 15; ++i) {
            bytes.push_back(c.list[i].id);
            bytes.push_back(c.list[i].slot);
        }
        place_list(number, bytes); // the 16th entry of a long list stays unplaced
        machine.poke8(kNumber, number);
        for (uint32_t i = 0; i < 30; ++i)
            machine.poke8(kSpritesetSpriteIds + i, 0xC5);
        const size_t from = machine.log.size();
        call_routine(kSpriteLoadSpriteset);
        std::vector<uint8_t> ids, slots;
        EXPECT_EQ(transfers(kDmaBlock, from), model(c.list, ids, slots));
        for (uint32_t i = 0; i < 15; ++i) {
            EXPECT_EQ(machine.peek8(kSpritesetSpriteIds + i), ids[i]) << i;
            EXPECT_EQ(machine.peek8(kSpritesetSpriteGfxSlots + i), slots[i]) << i;
        }
    }
}

TEST_F(SpritesetTest, SpritesetNumberAboveOneHundredTwentyEight) {
    struct Case {
        uint8_t number, area;
        uint32_t used;
    };
    for (const Case& c :
         {Case{128, 9, 128}, Case{129, 6, 0}, Case{200, 0, 0}, Case{129, 7, 129}, Case{255, 0xFF, 129}}) {
        for (uint32_t n : {0u, 128u, 129u})
            place_list(n, {static_cast<uint8_t>(60 + n % 7), static_cast<uint8_t>(n % 8), 0, 0});
        machine.poke8(kNumber, c.number);
        machine.poke8(kArea, c.area);
        call_routine(kSpriteLoadSpriteset);
        EXPECT_EQ(machine.peek8(kSpritesetSpriteIds), 60 + c.used % 7)
            << int(c.number) << " area " << int(c.area);
    }
}

TEST_F(SpritesetTest, PiecewiseGraphicsAndPalette) {
    size_t from = machine.log.size();
    set_args({88, 0, 19});
    call_routine(kSpriteLoadGfx);
    EXPECT_EQ(transfers(kDmaBlock + 0x20, from),
              (std::vector<Transfer>{{gfx_of(88) + 0x800 + 9728, kTileBase + 0x100 + 9728, kGfxControl}}));
    from = machine.log.size();
    set_args({0x158, 0x100, 2});
    call_routine(kSpriteLoadPal);
    EXPECT_EQ(transfers(kDmaBlock + 0x40, from),
              (std::vector<Transfer>{{palette_of(88) + 0x800, kPaletteBase + 0x80, 0x80000020}}));
    from = machine.log.size();
    set_args({0x58, 3, 5});
    call_routine(kSpriteLoadPal);
    EXPECT_EQ(transfers(kDmaBlock + 0x40, from),
              (std::vector<Transfer>{{palette_of(88) + 0x800, kPaletteBase + 0x80 + 0x60, 0x80000050}}));
    from = machine.log.size();
    set_args({0x1FF, 0x107, 0x3FF});
    cart.word(kGfxTable + 0x800 + 4 * 0xEF, 0x08700000); // id 0xFF - 16
    call_routine(kSpriteLoadGfx);
    EXPECT_EQ(transfers(kDmaBlock + 0x20, from),
              (std::vector<Transfer>{
                  {0x08700000 + 0xFF * 0x200, kTileBase + 0x100 + 7 * 0x800 + 0xFF * 0x200, kGfxControl}}));
}

// Main road: the real console DMA copies a spriteset's graphics and palette into video memory.
TEST_F(SpritesetTest, GraphicsReachVideoMemoryThroughTheConsoleDma) {
    cart.word(0x0800F874, 0x040000D4);
    std::vector<uint8_t> graphics(size_of(40)), palette(32 * (size_of(40) >> 11));
    for (size_t i = 0; i < graphics.size(); ++i)
        graphics[i] = static_cast<uint8_t>(i * 7 + 3);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>(0x80 | i);
    cart.blob(gfx_of(40), graphics);
    cart.blob(palette_of(40), palette);
    std::vector<uint8_t> first(size_of(16), 0x11), first_palette(0x60, 0x22);
    cart.blob(gfx_of(16), first);
    cart.blob(palette_of(16), first_palette);
    place_list(3, {40, 2, 0, 0});
    machine.poke8(kNumber, 3);
    call_routine(kSpriteLoadSpriteset);
    for (size_t i = 0; i < graphics.size(); i += 97)
        EXPECT_EQ(machine.peek8(kTileBase + 0x1000 + i), graphics[i]);
    for (size_t i = 0; i < palette.size(); ++i)
        EXPECT_EQ(machine.peek8(kPaletteBase + 0x40 + i), palette[i]);
}

// ---------------------------------------------------------------- sprite-data reset

constexpr uint32_t kSkip = 0x02030500, kKeep1 = 0x02030501, kKeep2 = 0x02030502;

// A variable the reset clears: its word, the game's address and its size.
struct Cleared {
    uint32_t word, game_address, size;
};
constexpr Cleared kRoomStateVars[] = {{0x0800F738, 0x030006AE, 2}, {0x0800F73C, 0x030006B0, 2},
                                      {0x0800F740, 0x030006B2, 2}, {0x0800F744, 0x030006B4, 2},
                                      {0x0800F748, 0x030006B6, 2}, {0x0800F74C, 0x030006B8, 1},
                                      {0x0800F750, 0x030006B9, 1}};
constexpr Cleared kBossVars[] = {{0x0800F754, 0x030007F1, 1}, {0x0800F758, 0x030007F2, 1},
                                 {0x0800F75C, 0x030007F3, 1}, {0x0800F760, 0x030007F4, 1},
                                 {0x0800F764, 0x030007F5, 1}, {0x0800F768, 0x030007F6, 2}};

class SpriteLoadAllTest : public SpriteTest {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        cart.word(0x0800F72C, kSkip);
        cart.word(0x0800F730, kKeep1);
        cart.word(0x0800F734, kKeep2);
        // Each word at its own copy of its variable, away from the game's address.
        for (const Cleared& v : kRoomStateVars)
            room_state.push_back(relocate(v.word, v.game_address, v.size));
        for (const Cleared& v : kBossVars)
            boss.push_back(relocate(v.word, v.game_address, v.size));
        slots_copy = relocate(0x0800F964, kSpriteData, kSpriteSlots * kSpriteRecordSize, "sprite slots");
        debris = relocate(0x0800F968, 0x030006F4, 8 * 16, "sprite debris");
        sweep_keeps(order);
        for (uint32_t entry : {kSpriteLoadSpriteset, kEscapeCheckReloadGraphics, kSpriteUtilInitLocationText,
                               kSpriteLoadRoomSprites}) {
            stub(entry, true, [this, entry] {
                order.push_back(entry);
                // Boss work variables are still untouched when the callees run.
                EXPECT_EQ(machine.peek8(boss[0]), 0xC1);
            });
        }
    }
    static uint8_t seeded(uint32_t variable, uint32_t byte, uint8_t base) {
        return static_cast<uint8_t>(base + 4 * variable + byte);
    }
    void seed() {
        for (uint32_t v = 0; v < room_state.size(); ++v)
            for (uint32_t i = 0; i < kRoomStateVars[v].size; ++i)
                machine.poke8(room_state[v] + i, seeded(v, i, 0x81));
        for (uint32_t v = 0; v < boss.size(); ++v)
            for (uint32_t i = 0; i < kBossVars[v].size; ++i)
                machine.poke8(boss[v] + i, seeded(v, i, 0xC1));
        for (uint32_t i = 0; i < 8 * 16; ++i)
            machine.poke8(debris + i, static_cast<uint8_t>(0x90 + i));
    }
    std::vector<uint32_t> order;
    std::vector<uint32_t> room_state, boss;
    uint32_t slots_copy = 0, debris = 0;
};

TEST_F(SpriteLoadAllTest, FlagsTable) {
    struct Case {
        uint8_t skip, keep1, keep2;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{0, 0, 0x80}, Case{0, 0xFF, 0}, Case{1, 0, 0}, Case{0x80, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << int(c.skip) << " " << int(c.keep1) << " " << int(c.keep2));
        seed();
        std::vector<Record> slots = seed_slots(slots_copy, 0xABCDEF);
        machine.poke8(kSkip, c.skip);
        machine.poke8(kKeep1, c.keep1);
        machine.poke8(kKeep2, c.keep2);
        order.clear();
        call_routine(kSpriteLoadAllData);
        const bool skipped = c.skip != 0;
        const bool keep = skipped || c.keep1 != 0 || c.keep2 != 0;
        EXPECT_EQ(order.empty(), skipped);
        if (!skipped) {
            EXPECT_EQ(order, (std::vector<uint32_t>{kSpriteLoadSpriteset, kEscapeCheckReloadGraphics,
                                                    kSpriteUtilInitLocationText, kSpriteLoadRoomSprites}));
        }
        for (uint32_t v = 0; v < room_state.size(); ++v)
            for (uint32_t i = 0; i < kRoomStateVars[v].size; ++i)
                EXPECT_EQ(machine.peek8(room_state[v] + i), keep ? seeded(v, i, 0x81) : 0)
                    << "room state " << v;
        for (uint32_t v = 0; v < boss.size(); ++v)
            for (uint32_t i = 0; i < kBossVars[v].size; ++i)
                EXPECT_EQ(machine.peek8(boss[v] + i), skipped ? seeded(v, i, 0xC1) : 0) << "boss " << v;
        if (!skipped) {
            for (Record& r : slots) {
                set16(r, kStatus, 0);
                r[kStandingContact] = 0;
            }
        }
        EXPECT_EQ(read_slots(slots_copy), slots);
        for (uint32_t n = 0; n < 8; ++n)
            for (uint32_t i = 0; i < 16; ++i)
                EXPECT_EQ(machine.peek8(debris + 16 * n + i),
                          i == 11 && !skipped ? 0 : (0x90 + 16 * n + i) & 0xFF);
    }
}

} // namespace
} // namespace tovaquarn::test::sprites
