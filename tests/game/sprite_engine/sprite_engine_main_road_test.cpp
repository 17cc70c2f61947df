// The sprite engine's main road on one synthetic room: the room load frees the slots, loads the
// spriteset and creates the room's sprites from its list; then for a few hundred frames the update
// loop runs their behaviour (a stand-in written here), animation and on-screen test, and the three
// draw passes fill the attribute shadow. At chosen frames the shadow must equal the one a model of
// the sprites computed here gives. Only other subsystems' routines are stubbed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "game/runtime_library/runtime_library.h"
#include "sprite_fixture.h"

namespace tovaquarn::test::sprites {
namespace {

// Game variables at the game's own addresses (the spawners name no word for the slot array).
constexpr uint32_t kCurrent = 0x030006BC, kRoomEntry = 0x030000A4, kOam = 0x03000DE8, kNextOam = 0x030011EE;
constexpr uint32_t kMode = 0x03000BE0, kDebris = 0x030006F4;
// Variables whose names the routines leave open: placed in this test's own RAM.
constexpr uint32_t kCameraY = 0x02030070, kCameraX = 0x02030072, kFlags = 0x02030100,
                   kRandomInputs = 0x02030090;
constexpr uint32_t kSpritesetNumber = 0x02030098, kArea = 0x02030099, kLowerPriority = 0x0203009A;
constexpr uint32_t kBehaviour = 0x083B0000, kTables = 0x083B1000, kAnimations = 0x083B2000,
                   kFrames = 0x083B3000;
constexpr uint32_t kRoomList = 0x083B4000, kSpritesetList = 0x083B4100, kGfxTable = 0x083B5000;
constexpr uint32_t kSizeTable = 0x083B5400, kPaletteTable = 0x083B5800, kSpritesetTable = 0x083B5C00;
constexpr uint32_t kWidths = 0x083B6000, kHeights = 0x083B6010, kRandomTable = 0x083B6020,
                   kGraphics = 0x083C0000;
constexpr uint16_t kCamY = 0x0400, kCamX = 0x0800;

constexpr uint8_t kWidthTable[16] = {1, 2, 4, 8, 2, 4, 4, 8, 1, 1, 2, 4, 0, 0, 0, 0};
constexpr uint8_t kHeightTable[16] = {1, 2, 4, 8, 1, 1, 2, 4, 2, 4, 4, 8, 0, 0, 0, 0};

// The stand-in behaviour per sprite id: draw order, properties, speed (quarter pixels per frame)
// and an animation of three frames.
struct Kind {
    uint8_t id;
    uint8_t order, properties;
    int16_t speed_x, speed_y;
    std::vector<uint8_t> durations;
};
const std::vector<Kind> kKinds = {
    {0x30, 3, 0x00, 4, 0, {5, 3, 7}},
    {0x31, 1, 0x00, -2, 1, {2, 9, 1}},
    {0x00, 12, 0x04, 24, 0, {4, 4, 4}},
};
const Kind& kind_of(uint8_t id) {
    for (const Kind& k : kKinds)
        if (k.id == id) return k;
    return kKinds[0];
}

struct Part {
    uint16_t a0, a1, a2;
};
// The parts of frame f of kind k.
std::vector<Part> parts_of(uint32_t k, uint32_t f) {
    std::vector<Part> parts;
    for (uint32_t i = 0; i <= f; ++i)
        parts.push_back({static_cast<uint16_t>(((i % 3) << 14) | ((0xF0 + 8 * i + k) & 0xFF)),
                         static_cast<uint16_t>(((f + i) % 4) << 14 | ((0x1F8 + 16 * i - k) & 0x1FF)),
                         static_cast<uint16_t>((k + i) << 12 | (0x20 * k + 4 * f + i))});
    return parts;
}

class SpriteEngineMainRoadTest : public SpriteTest {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        use_routines(runtime_library_routines());
        place_words();
        place_data();
        for (uint32_t entry :
             {kEscapeCheckReloadGraphics, kSpriteUtilInitLocationText, kSpriteDebrisUpdateAll,
              kSpriteUtilRavikAndSpriteCollision, kSpriteUtilUpdateStunTimer,
              kSpriteUtilRavikStandingOnSprite, kSpriteDebrisDrawAll, kVexaUpdateGraphicsAndDraw})
            stub(entry);
        stub(kSpriteUtilCheckRavikStopSpritesPose, true, [] { g_cpu.R[0] = 0; });
        stub(kBehaviour, true, [this] { behaviour(); });
    }

    void place_words() {
        // Sprite-data reset and clear.
        cart.word(0x0800F72C, kFlags);
        cart.word(0x0800F730, kFlags + 1);
        cart.word(0x0800F734, kFlags + 2);
        for (uint32_t k = 0; k < 7; ++k)
            cart.word(0x0800F738 + 4 * k, kFlags + 0x10 + 2 * k);
        for (uint32_t k = 0; k < 6; ++k)
            cart.word(0x0800F754 + 4 * k, kFlags + 0x20 + 2 * k);
        cart.word(0x0800F964, kSpriteData);
        cart.word(0x0800F968, kDebris);
        // Spriteset.
        cart.word(0x0800F874, 0x040000D4);
        cart.word(0x0800F878, kGfxTable);
        cart.word(0x0800F87C, 0x06017000);
        cart.word(0x0800F880, kSizeTable);
        cart.word(0x0800F884, kPaletteTable);
        cart.word(0x0800F888, 0x050003E0);
        cart.word(0x0800F88C, 0x80000010);
        cart.word(0x0800F894, kSpritesetNumber);
        cart.word(0x0800F898, kSpritesetTable);
        cart.word(0x0800F8A0, kArea);
        cart.word(0x0800F8A4, 0x06010000);
        cart.word(0x0800F8A8, 0x05000200);
        // Room sprites.
        cart.word(0x0800F9B0, kRoomEntry);
        cart.word(0x0800FA14, 0x00008001);
        cart.word(0x0800FA50, kSpritesetSpriteGfxSlots);
        cart.word(0x0800FA54, kSpritesetSpriteIds);
        // Update loop.
        cart.word(0x0800E858, kMode);
        for (uint32_t base : {0x0800E85Cu, 0x0800E91Cu, 0x0800E9C0u, 0x0800EA68u}) {
            cart.word(base, kSpriteData);
            cart.word(base + 4, kCurrent);
            cart.word(base + 8, kTables + 0x100);
            cart.word(base + 0x4C, kTables);
            cart.word(base + 0x50, kCurrent);
        }
        for (uint32_t k = 0; k < 4; ++k)
            cart.word(0x0800E7D4 + 4 * k, kRandomInputs + 2 * k);
        cart.word(0x0800E7DC, kRandomInputs + 8);
        cart.word(0x0800E7E0, 0x030007F0);
        cart.word(0x0800E7E4, kRandomTable);
        cart.word(0x0800EB00, kCurrent);
        cart.word(0x0800F618, kCurrent);
        cart.word(0x0800F61C, kCameraY);
        cart.word(0x0800F620, kCameraX);
        cart.word(0x0800F6AC, 0x0000FFFD);
        cart.word(0x0800F6B0, 0xFFFFFE00);
        // Draw passes and drawing.
        const uint32_t passes[3][7] = {
            {0x0800EB3C, 0x17, 0x0800EB44, 0x0800EB98, 0x0800EB40, 0x0800EB94, 0x0800EB9C},
            {0x0800EBD4, 0x17, 0x0800EBDC, 0x0800EC30, 0x0800EBD8, 0x0800EC2C, 0x0800EC34},
            {0x0800EC64, 0x17, 0x0800EC6C, 0x0800ECC0, 0x0800EC68, 0x0800ECBC, 0x0800ECC4}};
        cart.word(0x0800EB38, kMode);
        for (const auto& p : passes) {
            cart.word(p[0], p[1]);
            for (uint32_t i = 2; i < 4; ++i)
                cart.word(p[i], kFlags + 0x40);
            for (uint32_t i = 4; i < 6; ++i)
                cart.word(p[i], kSpriteData);
            cart.word(p[6], kCurrent);
        }
        cart.word(0x0800EED4, kNextOam);
        cart.word(0x0800EFF4, kNextOam);
        cart.word(0x0800EED8, kCurrent);
        cart.word(0x0800EEDC, kOam);
        cart.word(0x0800EEE0, kCameraY);
        cart.word(0x0800EEE4, kCameraX);
        cart.word(0x0800EEE8, kLowerPriority);
        cart.word(0x0800EEEC, 0x1FF);
        cart.word(0x0800EEF0, 0xFE00);
        cart.word(0x0800EEF4, 0x3FF);
        cart.word(0x0800EEF8, 0xFC00);
        cart.word(0x0800EEFC, kWidths);
        cart.word(0x0800EF00, kHeights);
    }

    void place_data() {
        cart.blob(kWidths, kWidthTable);
        cart.blob(kHeights, kHeightTable);
        std::vector<uint8_t> random(32);
        for (uint32_t i = 0; i < 32; ++i)
            random[i] = static_cast<uint8_t>(0x80 + i);
        cart.blob(kRandomTable, random);
        for (uint32_t k = 0; k < kKinds.size(); ++k) {
            cart.word(kTables + 4 * kKinds[k].id, kBehaviour | 1);
            for (uint32_t f = 0; f < 4; ++f) {
                const uint32_t frame = kFrames + 0x100 * k + 0x40 * f;
                cart.word(kAnimations + 0x40 * k + 8 * f, frame);
                cart.byte(kAnimations + 0x40 * k + 8 * f + 4, f < 3 ? kKinds[k].durations[f] : 0);
                if (f == 3) continue;
                const std::vector<Part> parts = parts_of(k, f);
                cart.half(frame, static_cast<uint16_t>(parts.size()));
                for (uint32_t i = 0; i < parts.size(); ++i) {
                    cart.half(frame + 2 + 6 * i, parts[i].a0);
                    cart.half(frame + 4 + 6 * i, parts[i].a1);
                    cart.half(frame + 6 + 6 * i, parts[i].a2);
                }
            }
        }
        // Spriteset 5: ids 0x30 in graphics slot 1, 0x31 in slot 2; graphics of one slot each.
        cart.word(kSpritesetTable + 4 * 5, kSpritesetList);
        cart.blob(kSpritesetList, std::vector<uint8_t>{0x30, 1, 0x31, 2, 0, 0});
        for (uint32_t id : {16u, 0x30u, 0x31u}) {
            cart.word(kGfxTable + 4 * (id - 16), kGraphics + 0x1000 * (id - 16));
            cart.word(kSizeTable + 4 * (id - 16), 0x800);
            cart.word(kPaletteTable + 4 * (id - 16), kGraphics + 0x1000 * (id - 16) + 0x800);
            cart.blob(kGraphics + 0x1000 * (id - 16), std::vector<uint8_t>(0x820, static_cast<uint8_t>(id)));
        }
        // The room: spriteset entries 0 and 1 and common sprite 0 (removable, leaves to the right).
        cart.blob(kRoomList, std::vector<uint8_t>{18, 34, 0x11, 20, 40, 0x12, 22, 44, 0x01, 0xFF});
        machine.poke32(kRoomEntry + 8, kRoomList);
        machine.poke8(kSpritesetNumber, 5);
        machine.poke16(kCameraY, kCamY);
        machine.poke16(kCameraX, kCamX);
        machine.poke16(kMode, 2);
    }

    // Init in pose 0 (drawn from now on, animation, draw distances, order), then movement.
    void behaviour() {
        const uint8_t id = machine.peek8(kCurrent + kSpriteId);
        const Kind& k = kind_of(id);
        const uint32_t index = static_cast<uint32_t>(&k - kKinds.data());
        if (machine.peek8(kCurrent + kPose) == 0) {
            machine.poke16(kCurrent + kStatus, machine.peek16(kCurrent + kStatus) & ~kStatusNotDrawn);
            machine.poke32(kCurrent + kAnimation, kAnimations + 0x40 * index);
            machine.poke16(kCurrent + kAnimationFrame, 0);
            machine.poke8(kCurrent + kAnimationCounter, 0);
            machine.poke8(kCurrent + kDrawUp, 16);
            machine.poke8(kCurrent + kDrawDown, 8);
            machine.poke8(kCurrent + kDrawSideways, 12);
            machine.poke8(kCurrent + kDrawOrder, k.order);
            machine.poke8(kCurrent + kProperties, k.properties);
            machine.poke8(kCurrent + kPose, 1);
            return;
        }
        machine.poke16(kCurrent + kX, static_cast<uint16_t>(machine.peek16(kCurrent + kX) + k.speed_x));
        machine.poke16(kCurrent + kY, static_cast<uint16_t>(machine.peek16(kCurrent + kY) + k.speed_y));
    }
};

// ---------------------------------------------------------------- the model

struct ModelSprite {
    uint32_t slot, kind;
    uint16_t x, y, status;
    uint8_t gfx, pose = 0;
    uint32_t frame = 0, counter = 0;
};

bool between(uint32_t v, uint32_t low, uint32_t high) {
    return v > (low & 0xFFFF) && v < (high & 0xFFFF);
}

void model_frame(std::vector<ModelSprite>& sprites) {
    for (ModelSprite& s : sprites) {
        if (!(s.status & 1)) continue;
        const Kind& k = kKinds[s.kind];
        if (s.pose == 0) {
            s.status &= ~4;
            s.pose = 1;
            s.frame = 0;
            s.counter = 0;
        } else {
            s.x = static_cast<uint16_t>(s.x + k.speed_x);
            s.y = static_cast<uint16_t>(s.y + k.speed_y);
        }
        s.counter = (s.counter + 1) & 0xFF;
        if (k.durations[s.frame] < s.counter) {
            s.counter = 1;
            s.frame = s.frame + 1 < 3 ? s.frame + 1 : 0;
        }
        const uint32_t ys = (s.y + 512) & 0xFFFF, xs = (s.x + 512) & 0xFFFF;
        if (between(xs, kCamX + 512 - 48, kCamX + 512 + 960 + 48) &&
            between(ys, kCamY + 512 - 32, kCamY + 512 + 640 + 64)) {
            s.status |= 2;
        } else {
            s.status &= 0xFFFD;
            const uint32_t yz = (s.y + 640) & 0xFFFF, xz = (s.x + 640) & 0xFFFF;
            const bool in_zone = between(xz, kCamX + 640 - 512, kCamX + 640 + 1536) &&
                                 between(yz, kCamY + 640 - 512, kCamY + 640 + 1216);
            if ((k.properties & 4) && !in_zone) s.status = 0;
        }
    }
}

struct Entry {
    uint16_t a0, a1, a2;
    bool operator==(const Entry&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Entry& e) {
    return o << std::hex << "{" << e.a0 << " " << e.a1 << " " << e.a2 << "}";
}

std::vector<Entry> model_draw(const std::vector<ModelSprite>& sprites) {
    std::vector<Entry> out;
    for (auto [low, high] : {std::pair{1, 8}, std::pair{9, 16}}) {
        for (int order = low; order <= high; ++order) {
            for (const ModelSprite& s : sprites) {
                if ((s.status & 0x17) != 0x03 || kKinds[s.kind].order != order) continue;
                const uint32_t sy = ((s.y >> 2) - (kCamY >> 2)) & 0xFFFF,
                               sx = ((s.x >> 2) - (kCamX >> 2)) & 0xFFFF;
                for (const Part& p : parts_of(s.kind, s.frame)) {
                    const uint32_t palette = ((p.a2 >> 12) + s.gfx) & 15,
                                   tile = ((p.a2 & 0x3FF) + 64 * s.gfx) & 0x3FF;
                    out.push_back({static_cast<uint16_t>((p.a0 & 0xFF00) | ((sy + p.a0) & 0xFF)),
                                   static_cast<uint16_t>((p.a1 & 0xFE00) | ((sx + p.a1) & 0x1FF)),
                                   static_cast<uint16_t>(palette << 12 | 2 << 10 | tile)});
                }
            }
        }
    }
    return out;
}

TEST_F(SpriteEngineMainRoadTest, RoomSpritesSpawnAnimateAndDraw) {
    std::vector<Record> old = seed_slots(kSpriteData, 0xFFFFFF); // the previous room's sprites
    call_routine(kSpriteLoadAllData);
    // Room load: three sprites in slots 0-2, the spriteset's graphics in slots 1 and 2.
    std::vector<ModelSprite> sprites = {
        {0, 0, 34 * 64 + 32, 18 * 64 + 64, 0x0001, 1},
        {1, 1, 40 * 64 + 32, 20 * 64 + 64, 0x0001, 2},
        {2, 2, 44 * 64 + 32, 22 * 64 + 64, 0x0001, 0},
    };
    for (const ModelSprite& s : sprites) {
        EXPECT_EQ(machine.peek16(kSpriteData + s.slot * kSpriteRecordSize + kStatus), s.status);
        EXPECT_EQ(machine.peek16(kSpriteData + s.slot * kSpriteRecordSize + kX), s.x);
    }
    for (uint32_t slot = 3; slot < kSpriteSlots; ++slot)
        EXPECT_EQ(machine.peek16(kSpriteData + slot * kSpriteRecordSize), 0);
    EXPECT_EQ(machine.peek8(0x06010000 + 0x800), 0x30);
    EXPECT_EQ(machine.peek8(0x06010000 + 0x1000), 0x31);

    const std::vector<uint32_t> checked = {1, 2, 9, 50, 137, 200, 299};
    bool removed_seen = false;
    std::vector<size_t> drawn_sizes;
    for (uint32_t frame = 1; frame <= 300; ++frame) {
        // The unwind sweep over every call on the first frames and one later frame (Init, the
        // first animation steps, a removal); the other frames run plain, to keep the test short.
        unwind_sweep = frame <= 3 || frame == 137;
        call_routine(kSpriteUpdate);
        model_frame(sprites);
        machine.poke8(kNextOam, 0);
        for (uint32_t n = 0; n < 128 * 4; ++n)
            machine.poke16(kOam + 2 * n, 0xC5C5);
        call_routine(kSpriteDrawAllHighPriority);
        call_routine(kSpriteDrawAll);
        call_routine(kSpriteDrawAllLowPriority);
        removed_seen |= sprites[2].status == 0;
        if (std::find(checked.begin(), checked.end(), frame) == checked.end()) continue;
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const std::vector<Entry> expected = model_draw(sprites);
        if (frame == 1) {
            EXPECT_EQ(expected.size(), 3u) << "all three sprites drawn, each on its first frame";
        }
        drawn_sizes.push_back(expected.size());
        ASSERT_EQ(machine.peek8(kNextOam), expected.size());
        for (uint32_t n = 0; n < 128; ++n) {
            const Entry actual{machine.peek16(kOam + 8 * n), machine.peek16(kOam + 8 * n + 2),
                               machine.peek16(kOam + 8 * n + 4)};
            const Entry untouched{0xC5C5, 0xC5C5, 0xC5C5};
            EXPECT_EQ(actual, n < expected.size() ? expected[n] : untouched) << "entry " << n;
            EXPECT_EQ(machine.peek16(kOam + 8 * n + 6), 0xC5C5);
        }
        for (const ModelSprite& s : sprites) {
            const uint32_t r = kSpriteData + s.slot * kSpriteRecordSize;
            EXPECT_EQ(machine.peek16(r + kStatus), s.status) << "slot " << s.slot;
            if (!(s.status & 1)) continue;
            EXPECT_EQ(machine.peek16(r + kAnimationFrame), s.frame) << "slot " << s.slot;
            EXPECT_EQ(machine.peek8(r + kAnimationCounter), s.counter) << "slot " << s.slot;
        }
    }
    EXPECT_TRUE(removed_seen) << "the removable sprite left the zone";
    EXPECT_GT(*std::max_element(drawn_sizes.begin(), drawn_sizes.end()), 3u)
        << "later animation frames drawn";
    (void)old;
}

// Main road step 1: the spawners fill the first free slots in turn and report 0xFF when full.
TEST_F(SpriteEngineMainRoadTest, SpawnersTakeFreeSlotsInTurnUntilFull) {
    seed_slots(kSpriteData, 0);
    std::vector<uint32_t> results;
    for (uint32_t n = 0; n < 26; ++n) {
        const uint32_t entry = n % 3 == 0   ? kSpriteSpawnSecondary
                               : n % 3 == 1 ? kSpriteSpawnPrimary
                                            : kSpriteSpawnNewQParasite;
        set_args({0x40 + n, n, 3, 7});
        std::vector<uint32_t> stacked = {0x8000 + n, 0x9000 + n, 0x0200};
        if (entry == kSpriteSpawnNewQParasite) stacked.insert(stacked.begin(), 16);
        results.push_back(call_routine(entry, true, stacked).r(0));
    }
    for (uint32_t n = 0; n < 26; ++n)
        EXPECT_EQ(results[n], n < 24 ? n : 0xFFu);
    for (uint32_t s = 0; s < 24; ++s) {
        const uint32_t r = kSpriteData + s * kSpriteRecordSize;
        EXPECT_EQ(machine.peek16(r + kStatus), 0x0207);
        EXPECT_EQ(machine.peek8(r + kSpriteId), 0x40 + s);
        EXPECT_EQ(machine.peek8(r + kProperties), s % 3 == 0 ? 0x80 : 0);
        EXPECT_EQ(machine.peek8(r + kPrimarySlot), s % 3 == 1 ? s : 7);
    }
}

} // namespace
} // namespace tovaquarn::test::sprites

namespace tovaquarn::test::sprites {
namespace {

// Main road step 3: the update loop with its own random byte, animation step and on-screen test
// gives spawned sprites their Init, one animation step and their on-screen bit, in slot order.
TEST_F(SpriteEngineMainRoadTest, UpdateLoopInitialisesAnimatesAndTestsSpawnedSprites) {
    seed_slots(kSpriteData, 0);
    const uint16_t xs[] = {34 * 64, 40 * 64, 55 * 64}; // the third lies right of the view, inside the zone
    for (uint32_t n = 0; n < 3; ++n) {
        set_args({kKinds[n].id, 0, 1, 16});
        call_routine(kSpriteSpawnPrimary, true, {18 * 64, xs[n], 0});
    }
    call_routine(kSpriteUpdate);
    for (uint32_t n = 0; n < 3; ++n) {
        const uint32_t r = kSpriteData + n * kSpriteRecordSize;
        EXPECT_EQ(machine.peek16(r + kStatus), n < 2 ? 0x0003 : 0x0001) << n;
        EXPECT_EQ(machine.peek8(r + kPose), 1) << n;
        EXPECT_EQ(machine.peek8(r + kAnimationCounter), 1) << n;
        EXPECT_EQ(machine.peek16(r + kAnimationFrame), 0) << n;
    }
    // The random byte of the last slot walked (slot 2): inputs 0, so table entry 2.
    EXPECT_EQ(machine.peek8(0x030007F0), 0x82);
    call_routine(kSpriteUpdate);
    EXPECT_EQ(machine.peek16(kSpriteData + kX), xs[0] + kKinds[0].speed_x);
    EXPECT_EQ(machine.peek8(kSpriteData + kAnimationCounter), 2);
}

// Main road step 5: the passes draw through the sprite drawing, draw order 1 before 3 before 12.
TEST_F(SpriteEngineMainRoadTest, PassesDrawSpritesInDrawOrderThroughTheDrawing) {
    seed_slots(kSpriteData, 0);
    for (uint32_t n = 0; n < 3; ++n) {
        set_args({kKinds[n].id, 0, n, 16});
        call_routine(kSpriteSpawnPrimary, true, {18 * 64, 36 * 64, 0});
    }
    call_routine(kSpriteUpdate);
    machine.poke8(kNextOam, 5);
    call_routine(kSpriteDrawAllHighPriority);
    call_routine(kSpriteDrawAll);
    call_routine(kSpriteDrawAllLowPriority);
    EXPECT_EQ(machine.peek8(kNextOam), 8);
    // One part each on the first frame; the palette nibble tells the kinds apart (kind + graphics slot).
    const uint32_t palettes[] = {uint32_t{machine.peek16(kOam + 8 * 5 + 4)} >> 12,
                                 uint32_t{machine.peek16(kOam + 8 * 6 + 4)} >> 12,
                                 uint32_t{machine.peek16(kOam + 8 * 7 + 4)} >> 12};
    EXPECT_EQ(palettes[0], 1u + 1u); // kind 1 (draw order 1) in graphics slot 1
    EXPECT_EQ(palettes[1], 0u + 0u); // kind 0 (draw order 3) in graphics slot 0
    EXPECT_EQ(palettes[2], 2u + 2u); // kind 2 (draw order 12) in graphics slot 2, the low pass
}

} // namespace
} // namespace tovaquarn::test::sprites
