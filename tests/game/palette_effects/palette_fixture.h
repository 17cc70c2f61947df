// Shared pieces of the palette routines' tests: every cartridge word the routines read, with the
// fade record relocated (a hard-coded address fails), each buffer half at a place of its own (a
// word taken from a sibling half fails), and helpers for palette images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/palette_effects/palette_effects.h"
#include "support/game_harness.h"

namespace tovaquarn::test::palette_effects {

using namespace tovaquarn::game;
using namespace tovaquarn::game::palette_effects;

inline constexpr uint32_t kColorFading = 0x03004E58;
inline constexpr uint32_t kSubGameMode1 = 0x03000C0C;
inline constexpr uint32_t kDma3 = 0x040000D4;
inline constexpr uint32_t kPalBg = 0x05000000, kPalObj = 0x05000200;

// Buffer halves, none next to its sibling.
inline constexpr uint32_t kPal1Bg = 0x02030000, kPal1Obj = 0x02030600;
inline constexpr uint32_t kPal2Bg = 0x02031000, kPal2Obj = 0x02031A00;
inline constexpr uint32_t kPal3Bg = 0x02032000, kPal3Obj = 0x02032400;
inline constexpr uint32_t kFadedBg = 0x02033000, kFadedObj = 0x02033800;
// Play-time object transfer: the faded palette and palette memory from object row 2 on.
inline constexpr uint32_t kFadedObjPlay = kFadedObj + 64, kPalObjPlay = kPalObj + 64;
// Fade sources chosen by the flags (second ones at places of their own).
inline constexpr uint32_t kSrcBgA = 0x02034000, kSrcBgB = 0x02034400, kSrcObjA = 0x02034800,
                          kSrcObjB = 0x02034C00;
// Monochrome images.
inline constexpr uint32_t kMonoSource = 0x02035000, kMonoDestination = 0x02035800, kMonoObjImage = 0x02036000;
inline constexpr uint32_t kMonoBgCopy = 0x02036800;
inline constexpr uint32_t kWeightTable = 0x08300000;

// Control words: 256 halfwords or 128 words, distinct per routine.
inline constexpr uint32_t kCtlHalves = 0x80000100, kCtlWords = 0x84000080;

class PaletteTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(palette_effects_routines());
        relocate_variable(kColorFading, 8, "gColorFading");
        relocate_variable(kSubGameMode1, 2, "gSubGameMode1");
        place_words();
    }

    void place_words() {
        cart.word(0x080680DC, kDma3, "wait block");
        // Copies: block, halves, control.
        struct Copy {
            uint32_t block, bg_src, bg_dst, ctl, obj_src, obj_dst, src_bg, dst_bg, control, src_obj, dst_obj;
        };
        const Copy copies[] = {
            {0x0806CF4C, 0, 0x0806CF50, 0x0806CF54, 0x0806CF58, 0x0806CF5C, 0, kPal2Bg, kCtlHalves, kPalObj,
             kPal2Obj},
            {0x0806CF8C, 0, 0x0806CF90, 0x0806CF94, 0x0806CF98, 0x0806CF9C, 0, kPal1Bg, kCtlWords, kPalObj,
             kPal1Obj},
            {0x0806CFC8, 0x0806CFCC, 0x0806CFD0, 0x0806CFD4, 0x0806CFD8, 0x0806CFDC, kPal2Bg, kPal1Bg,
             kCtlHalves, kPal2Obj, kPal1Obj},
            {0x0806D008, 0x0806D00C, 0x0806D010, 0x0806D014, 0x0806D018, 0x0806D01C, kPal3Bg, kPal1Bg,
             kCtlWords, kPal3Obj, kPal1Obj},
            {0x0806D048, 0x0806D04C, 0x0806D050, 0x0806D054, 0x0806D058, 0x0806D05C, kPal3Bg, kPal1Bg,
             kCtlHalves, kPal2Obj, kPal1Obj},
        };
        for (const Copy& c : copies) {
            cart.word(c.block, kDma3);
            if (c.bg_src) cart.word(c.bg_src, c.src_bg);
            cart.word(c.bg_dst, c.dst_bg);
            cart.word(c.ctl, c.control);
            cart.word(c.obj_src, c.src_obj);
            cart.word(c.obj_dst, c.dst_obj);
        }
        // Faded-palette transfer.
        for (uint32_t w : {0x0806D144u, 0x0806D1B4u, 0x0806D220u})
            cart.word(w, kColorFading);
        cart.word(0x0806D1B0, kSubGameMode1);
        for (uint32_t w : {0x0806D148u, 0x0806D1B8u, 0x0806D224u})
            cart.word(w, kDma3);
        for (uint32_t w : {0x0806D14Cu, 0x0806D1BCu, 0x0806D228u})
            cart.word(w, kFadedBg);
        cart.word(0x0806D150, kCtlHalves);
        cart.word(0x0806D1C0, kCtlWords);
        cart.word(0x0806D22C, 0x84000080);
        cart.word(0x0806D154, kFadedObj);
        cart.word(0x0806D158, kPalObj);
        cart.word(0x0806D1C4, kFadedObjPlay);
        cart.word(0x0806D1C8, kPalObjPlay);
        cart.word(0x0806D1CC, 0x800000E0);
        cart.word(0x0806D230, kFadedObj);
        cart.word(0x0806D234, kPalObj);
        // Fades: destination, flags record, first and second source per half; type and request.
        const uint32_t all[] = {0x0806D420, 0x0806D424, 0x0806D428, 0x0806D42C,
                                0x0806D4A4, 0x0806D4A8, 0x0806D4AC, 0x0806D4B0};
        const uint32_t hud[] = {0x0806D274, 0x0806D278, 0x0806D27C, 0x0806D280,
                                0x0806D2C8, 0x0806D2CC, 0x0806D2D0, 0x0806D2D4};
        for (const uint32_t* w : {all, hud}) {
            const uint32_t values[] = {kFadedBg,  kColorFading, kSrcBgA,  kSrcBgB,
                                       kFadedObj, kColorFading, kSrcObjA, kSrcObjB};
            for (int i = 0; i < 8; ++i)
                cart.word(w[i], values[i]);
        }
        cart.word(0x0806D334, kColorFading);
        cart.word(0x0806D55C, kColorFading);
        cart.word(0x0806D3E4, kColorFading);
        cart.word(0x0806D588, kFadedBg);
        cart.word(0x0806D58C, kSrcBgA);
        cart.word(0x0806D600, kFadedObj);
        cart.word(0x0806D604, kSrcObjA);
        cart.word(0x0806D608, kColorFading);
        cart.word(0x0806D6B4, kColorFading);
        // Monochrome.
        cart.word(0x0806D0E8, kWeightTable);
        cart.word(0x0806D0EC, kMonoDestination);
        cart.word(0x0806D0F0, kMonoSource);
        cart.word(0x0806D8A4, kMonoObjImage);
        cart.word(0x0806D8A8, kDma3);
        cart.word(0x0806D8AC, kPalObj);
        cart.word(0x0806D9BC, kDma3);
        cart.word(0x0806D9C0, kMonoBgCopy);
        cart.word(0x0806D9C4, kCtlWords);
    }

    // 256 colours of a half from `seed`, bit 15 set on some.
    static std::vector<uint16_t> half_colours(uint32_t seed) {
        std::vector<uint16_t> out(256);
        uint32_t x = seed * 2654435761u + 0x9E37u;
        for (uint16_t& c : out) {
            x = x * 1103515245u + 12345u;
            c = static_cast<uint16_t>(x >> 8);
        }
        return out;
    }
    void poke_half(uint32_t address, const std::vector<uint16_t>& colours) {
        for (size_t i = 0; i < colours.size(); ++i)
            machine.poke16(address + 2 * static_cast<uint32_t>(i), colours[i]);
    }
    std::vector<uint16_t> peek_half(uint32_t address, uint32_t count = 256) {
        std::vector<uint16_t> out(count);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = machine.peek16(address + 2 * i);
        return out;
    }
    void set_fading(uint32_t offset, uint8_t value) { machine.poke8(kColorFading + offset, value); }
    uint8_t fading(uint32_t offset) { return machine.peek8(kColorFading + offset); }
};

} // namespace tovaquarn::test::palette_effects
