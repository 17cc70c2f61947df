// The debris pool against the model of debris_fixture.h: starting pieces (slot choice, animation
// choice, narrowing), the flight of every kind over whole lives, the update pass with its
// animation step, and the draw into the sprite-attribute shadow with the vertical band.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debris_fixture.h"

namespace tovaquarn::test::sprite_paths {
namespace {

// ---------------------------------------------------------------- start

TEST_F(DebrisTest, InitTakesTheFirstFreeSlotAndResetsItsFields) {
    for (uint32_t k = 0; k < 3; ++k) put(slot(k), {0x08000001, 1, 2, 3, 4, 1, 5, static_cast<uint8_t>(10 + k), 7, 0xA0});
    put(slot(3), {0x08000001, 0x8001, 0x8002, 0x8003, 0x84, 0, 0x85, 0x86, 0x87, 0xB3});
    set_args({0xFF01, 0x7F02, 0xABCD1234, 0x80015678}); // cloud 1, kind 2, y 0x1234, x 0x5678
    call_routine(kSpriteDebrisInit);
    expect_piece(get(slot(3)), {kAnimations[0], 0, 0x1234, 0x5678, 0, 1, 2, 0, 0, 0xB3});
    EXPECT_EQ(get(slot(0)).age, 10) << "live slots untouched";
}

TEST_F(DebrisTest, InitChoosesTheAnimationByCloudTypeAndKind) {
    struct Case {
        uint32_t cloud, kind, animation;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{1, 1, 0}, Case{1, 2, 0}, Case{1, 3, 2}, Case{2, 0, 1}, Case{2, 2, 1},
                          Case{2, 3, 2}, Case{2, 0x11, 2}, Case{0, 1, 2}, Case{3, 1, 2}, Case{0x101, 1, 0}}) {
        SCOPED_TRACE(c.cloud * 1000 + c.kind);
        put(slot(0), {});
        set_args({c.cloud, c.kind, 0x40, 0x50});
        call_routine(kSpriteDebrisInit);
        EXPECT_EQ(get(slot(0)).animation, kAnimations[c.animation]);
    }
}

TEST_F(DebrisTest, InitReplacesTheOldestUpdatedPiece) {
    struct Case {
        std::array<uint8_t, 8> ages;
        int chosen; // -1: nothing started
    };
    for (const Case& c : {Case{{5, 9, 9, 3, 9, 1, 2, 7}, 1}, Case{{10, 40, 40, 5, 1, 1, 1, 1}, 1},
                          Case{{0, 0, 0, 0, 0, 0, 0, 0}, -1}, Case{{0, 0, 0, 0, 0, 0, 0, 0x80}, 7},
                          Case{{0xFF, 0x80, 0, 0, 0, 0, 0, 0xFF}, 0}}) {
        std::vector<Piece> before;
        for (uint32_t k = 0; k < 8; ++k) {
            const Piece p{0x08000001, static_cast<uint16_t>(0x8100 + k), static_cast<uint16_t>(0x8200 + k),
                          static_cast<uint16_t>(0x8300 + k), 0x84, 1, 0x85, c.ages[k], 0x87, static_cast<uint8_t>(0xC0 + k)};
            put(slot(k), p);
            before.push_back(p);
        }
        set_args({0, 4, 0x0123, 0x0456});
        call_routine(kSpriteDebrisInit);
        for (uint32_t k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            Piece expected = before[k];
            if (static_cast<int>(k) == c.chosen)
                expected = {kAnimations[2], 0, 0x0123, 0x0456, 0, 1, 4, 0, 0, before[k].spare};
            expect_piece(get(slot(k)), expected);
        }
    }
}

TEST_F(DebrisTest, NinePiecesBetweenTwoUpdatesFillEightSlots) {
    for (uint32_t i = 0; i < 9; ++i) {
        set_args({0, 0x11, 0x100 + i, 0x200 + i});
        call_routine(kSpriteDebrisInit);
    }
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(get(slot(k)).y, 0x100 + k);
}

// ---------------------------------------------------------------- flight

TEST_F(DebrisTest, EveryKindFliesItsWholeLifeAsTheModel) {
    const uint8_t kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 0x11, 0x12, 0x13, 0x81, 0x82, 0x83, 0x84, 0, 9, 0x10, 0x14, 0x80, 0x85, 0xFF};
    for (uint8_t kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        Piece model{kAnimations[1], 0x8002, 0x0480, 0x0010, 0x93, 1, kind, 0, 0, 0xE1};
        put(kCurrentSpriteDebris, model);
        for (int update = 1; update <= 258; ++update) {
            // The sweep is costly: keep it on for the first updates of the arc and the landing.
            unwind_sweep = update < 40;
            call_routine(kSpriteDebrisUpdateCurrent);
            model = model_update(model, floor_probe);
            const Piece got = get(kCurrentSpriteDebris);
            ASSERT_EQ(got.y, model.y) << "update " << update;
            ASSERT_EQ(got.x, model.x) << "update " << update;
            ASSERT_EQ(got.kind, model.kind) << "update " << update;
            ASSERT_EQ(got.age, model.age) << "update " << update;
            ASSERT_EQ(got.arc, model.arc) << "update " << update;
            ASSERT_EQ(got.exists, model.exists) << "update " << update;
            ASSERT_EQ(got.frame, 0x8002);
            ASSERT_EQ(got.spare, 0xE1);
            if (model.exists == 0) break;
        }
    }
}

TEST_F(DebrisTest, KindOneWaitsEightUpdatesThenLandsOnTheSurface) {
    put(kCurrentSpriteDebris, {kAnimations[0], 0, 0x04F0, 0x0010, 0, 1, 1, 0, 0, 0});
    for (int i = 0; i < 8; ++i) call_routine(kSpriteDebrisUpdateCurrent);
    EXPECT_EQ(get(kCurrentSpriteDebris).y, 0x04F0);
    EXPECT_EQ(get(kCurrentSpriteDebris).arc, 0);
    EXPECT_TRUE(probe->calls.empty());
    Piece p = get(kCurrentSpriteDebris);
    while (p.kind == 1) {
        call_routine(kSpriteDebrisUpdateCurrent);
        p = get(kCurrentSpriteDebris);
    }
    EXPECT_EQ(p.kind, 0x81);
    EXPECT_EQ(p.y, kFloor);
    EXPECT_EQ(p.arc, 1);
    const size_t probes = probe->calls.size();
    for (int i = 0; i < 30; ++i) call_routine(kSpriteDebrisUpdateCurrent);
    EXPECT_EQ(probe->calls.size(), probes) << "a landed piece never probes";
}

TEST_F(DebrisTest, KindFiveFallsThroughTheGroundUntilAgeTwenty) {
    put(kCurrentSpriteDebris, {kAnimations[2], 0, 0x0600, 0x0010, 0, 1, 5, 0, 0, 0});
    for (int i = 0; i < 19; ++i) call_routine(kSpriteDebrisUpdateCurrent);
    EXPECT_EQ(get(kCurrentSpriteDebris).kind, 5);
    EXPECT_TRUE(probe->calls.empty());
    call_routine(kSpriteDebrisUpdateCurrent);
    EXPECT_EQ(get(kCurrentSpriteDebris).kind, 0x81);
    EXPECT_EQ(get(kCurrentSpriteDebris).y, kFloor);
    ASSERT_EQ(probe->calls.size(), 1u);
}

// ---------------------------------------------------------------- update pass

TEST_F(DebrisTest, UpdatePassMovesAnimatesAndCopiesBackEveryLivePiece) {
    std::array<Piece, 8> model{};
    for (uint32_t k = 0; k < 8; ++k) {
        const uint8_t kinds[] = {1, 0x12, 0x84, 0x14, 6, 0, 4, 3};
        model[k] = {kAnimations[k % 3], 0, static_cast<uint16_t>(0x0400 + 16 * k), static_cast<uint16_t>(0x20 * k),
                    0, static_cast<uint8_t>(k == 5 ? 0 : 1), kinds[k], static_cast<uint8_t>(k == 2 ? 0xFE : 0), 0,
                    static_cast<uint8_t>(0xD0 + k)};
        put(slot(k), model[k]);
    }
    for (int frame = 0; frame < 6; ++frame) {
        call_routine(kSpriteDebrisUpdateAll);
        for (uint32_t k = 0; k < 8; ++k) {
            SCOPED_TRACE(frame * 10 + static_cast<int>(k));
            if (model[k].exists) model[k] = model_animate(model_update(model[k], floor_probe));
            expect_piece(get(slot(k)), model[k]);
        }
    }
}

TEST_F(DebrisTest, OutsidePlayNothingMovesAndNothingIsDrawn) {
    put(slot(2), {kAnimations[0], 0, 0x0400, 0x40, 0, 1, 0x11, 3, 0, 0});
    machine.poke16(kCameraY, 0x0300);
    machine.poke16(kCameraX, 0);
    machine.poke8(kNextOamSlot, 5);
    for (uint16_t mode : {0, 1, 3, 6, 0x0203, 0xFF}) {
        machine.poke16(kSubGameMode1, mode);
        call_routine(kSpriteDebrisUpdateAll);
        call_routine(kSpriteDebrisDrawAll);
        EXPECT_EQ(get(slot(2)).age, 3);
        EXPECT_EQ(machine.peek8(kNextOamSlot), 5);
    }
    // Only the low byte of the sub-mode counts.
    machine.poke16(kSubGameMode1, 0x0102);
    call_routine(kSpriteDebrisUpdateAll);
    EXPECT_EQ(get(slot(2)).age, 4);
}

// ---------------------------------------------------------------- drawing

TEST_F(DebrisTest, DrawKeepsPiecesInsideTheVerticalBand) {
    struct Case {
        uint16_t camera_y, y;
        bool kept;
    };
    for (const Case& c : {Case{1000, 936, true}, Case{1000, 935, false}, Case{1000, 1704, true},
                          Case{1000, 1705, false}, Case{0, 0, true}, Case{0, 704, true}, Case{0, 705, false},
                          Case{0xFFF0, 0x0010, false}}) {
        SCOPED_TRACE(std::to_string(c.camera_y) + ", " + std::to_string(c.y));
        machine.poke16(kCameraY, c.camera_y);
        machine.poke16(kCameraX, 0x8040);
        machine.poke8(kNextOamSlot, 3);
        const Piece p{kAnimations[0], 0, c.y, 0x8000, 1, 1, 0x81, 9, 2, 0};
        put(slot(4), p);
        Piece copy = p;
        copy.exists = 0x7B; // the removal writes the slot, not the copy
        put(kCurrentSpriteDebris, copy);
        set_args({4});
        call_routine(kSpriteDebrisDraw);
        EXPECT_EQ(get(slot(4)).exists, c.kept ? 1 : 0);
        EXPECT_EQ(get(kCurrentSpriteDebris).exists, 0x7B);
        EXPECT_EQ(machine.peek8(kNextOamSlot), c.kept ? 5 : 3);
    }
}

TEST_F(DebrisTest, DrawWritesThePartsOfTheCurrentFrame) {
    struct Case {
        uint32_t a, f;
        uint8_t next;
        uint16_t y, x, cy, cx;
    };
    for (const Case& c : {Case{0, 0, 3, 0x0510, 0x0123, 0x0400, 0x0100}, Case{1, 0, 124, 0x0400, 0x0FFC, 0x0400, 0},
                          Case{1, 0, 125, 0x0400, 0x0FFC, 0x0400, 0}, Case{2, 1, 0, 0x03C0, 0x0000, 0x0400, 0x0400},
                          Case{0, 2, 9, 0x0400, 0x0040, 0x0400, 0}}) {
        SCOPED_TRACE(c.a * 1000 + c.next);
        seed_pattern(kOamData, 128 * 8);
        machine.poke16(kCameraY, c.cy);
        machine.poke16(kCameraX, c.cx);
        machine.poke8(kNextOamSlot, c.next);
        put(kCurrentSpriteDebris, {kAnimations[c.a], static_cast<uint16_t>(c.f), c.y, c.x, 1, 1, 3, 4, 5, 6});
        put(slot(6), get(kCurrentSpriteDebris));
        set_args({6});
        call_routine(kSpriteDebrisDraw);
        const uint32_t n = kPartCounts[c.a][c.f];
        const bool fits = c.next + n <= 127;
        EXPECT_EQ(machine.peek8(kNextOamSlot), fits ? c.next + n : c.next);
        const uint32_t sy = ((c.y >> 2) - (c.cy >> 2)) & 0xFFFF, sx = ((c.x >> 2) - (c.cx >> 2)) & 0xFFFF;
        for (uint32_t j = 0; j < (fits ? n : 1u); ++j) {
            const uint32_t e = kOamData + 8 * (c.next + j);
            if (!fits) {
                EXPECT_EQ(machine.peek16(e), 0xC5C5);
                continue;
            }
            const uint16_t a0 = part_attribute(c.a, c.f, j, 0), a1 = part_attribute(c.a, c.f, j, 1);
            EXPECT_EQ(machine.peek16(e), (a0 & 0xFF00) | ((a0 + sy) & 0xFF));
            EXPECT_EQ(machine.peek16(e + 2), (((a1 + sx) & 0x1FF) | (a1 & 0xFE00)) & 0xFFFF);
            EXPECT_EQ(machine.peek16(e + 4), part_attribute(c.a, c.f, j, 2));
            EXPECT_EQ(machine.peek16(e + 6), 0xC5C5) << "the fourth halfword is not written";
        }
        if (fits) {
            EXPECT_EQ(machine.peek16(kOamData + 8 * (c.next + n)), 0xC5C5) << "no entry past the parts";
        }
    }
}

TEST_F(DebrisTest, DrawPassDrawsUpdatedLivePiecesInSlotOrder) {
    machine.poke16(kCameraY, 0x0400);
    machine.poke16(kCameraX, 0);
    machine.poke8(kNextOamSlot, 10);
    auto& draw = stub(kSpriteDebrisDraw);
    const uint8_t exists[] = {1, 0, 1, 1, 0x40, 1, 1, 0};
    const uint8_t ages[] = {3, 3, 0, 1, 200, 0, 9, 9};
    for (uint32_t k = 0; k < 8; ++k)
        put(slot(k), {kAnimations[0], 0, static_cast<uint16_t>(0x0400 + k), static_cast<uint16_t>(k), 1, exists[k], 3,
                      ages[k], 0, 0});
    call_routine(kSpriteDebrisDrawAll);
    std::vector<uint32_t> drawn;
    for (const StubCall& c : draw.calls) drawn.push_back(c.r[0]);
    EXPECT_EQ(drawn, (std::vector<uint32_t>{0, 3, 4, 6}));
    EXPECT_EQ(get(kCurrentSpriteDebris).y, 0x0406) << "the last drawn piece is in the working copy";
}

// ---------------------------------------------------------------- main road

TEST_F(DebrisTest, PiecesStartFlyLandAnimateAndAreDrawnFirst) {
    machine.poke16(kCameraY, 0x0300);
    machine.poke16(kCameraX, 0x0000);
    const uint32_t starts[][4] = {{1, 1, 0x0480, 0x0100}, {2, 0x12, 0x0470, 0x0200}, {0, 4, 0x04C0, 0x0300}};
    for (const auto& s : starts) {
        set_args({s[0], s[1], s[2], s[3]});
        call_routine(kSpriteDebrisInit);
    }
    std::array<Piece, 3> model{};
    for (uint32_t k = 0; k < 3; ++k) model[k] = get(slot(k));
    std::array<bool, 3> landed{};
    for (int frame = 0; frame < 60; ++frame) {
        unwind_sweep = frame < 3;
        machine.poke8(kNextOamSlot, 0);
        call_routine(kSpriteDebrisUpdateAll);
        call_routine(kSpriteDebrisDrawAll);
        uint32_t parts = 0;
        for (uint32_t k = 0; k < 3; ++k) {
            if (!model[k].exists) continue;
            model[k] = model_animate(model_update(model[k], floor_probe));
            // The draw removes a piece outside the band from 64 units above to 704 below the camera.
            if (model[k].y + 64 < 0x0300 || model[k].y > 0x0300 + 704) {
                model[k].exists = 0;
            } else {
                const uint32_t a = k == 0 ? 0 : 2;
                parts += kPartCounts[a][model[k].frame];
            }
            expect_piece(get(slot(k)), model[k]);
            landed[k] = landed[k] || model[k].kind >= 0x81;
        }
        EXPECT_EQ(machine.peek8(kNextOamSlot), parts) << "frame " << frame;
    }
    EXPECT_EQ(landed, (std::array<bool, 3>{true, true, true}));
}

} // namespace
} // namespace tovaquarn::test::sprite_paths
