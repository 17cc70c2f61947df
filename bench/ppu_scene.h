// A typical game picture for the renderer benchmarks: four scrolled backgrounds, 64 objects, blending.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace ppu_bench {

struct Scene {
    std::vector<uint8_t> io = std::vector<uint8_t>(0x400);
    std::vector<uint8_t> vram = std::vector<uint8_t>(0x18000);
    std::vector<uint8_t> oam = std::vector<uint8_t>(0x400);
    std::vector<uint8_t> pal = std::vector<uint8_t>(0x400);
    uint16_t dispcnt = 0;

    void set16(std::vector<uint8_t>& mem, uint32_t off, uint32_t v) {
        mem[off] = static_cast<uint8_t>(v);
        mem[off + 1] = static_cast<uint8_t>(v >> 8);
    }
};

// Mode 0 with four scrolled 16-colour backgrounds (a quarter of the texels transparent), 64 objects of
// 16 x 16 and 32 x 32 spread over the screen, alpha blending of background 0 over the others; optional
// windows.
inline Scene typical_scene(bool windows) {
    Scene s;
    std::mt19937 rng(2024);
    for (size_t i = 0; i < 0x10000; ++i) {
        uint8_t b = static_cast<uint8_t>(rng());
        if (rng() % 4 == 0) b &= 0xF0;
        if (rng() % 4 == 0) b &= 0x0F;
        s.vram[i] = b;
    }
    for (uint32_t bg = 0; bg < 4; ++bg) {
        const uint32_t screen_block = 24 + bg * 2;
        s.set16(s.io, 0x08 + 2 * bg, bg | (bg & 1) << 2 | screen_block << 8 | (bg == 3 ? 0x4000 : 0));
        for (uint32_t i = 0; i < 2048; i += 2) {
            s.set16(s.vram, screen_block * 0x800 + i, (rng() & 0xFFF) | (rng() % 16) << 12);
        }
        s.set16(s.io, 0x10 + 4 * bg, rng() & 0x1FF);
        s.set16(s.io, 0x12 + 4 * bg, rng() & 0x1FF);
    }
    for (uint32_t i = 0; i < 0x8000; ++i)
        s.vram[0x10000 + i] = static_cast<uint8_t>(rng());
    for (auto& b : s.pal)
        b = static_cast<uint8_t>(rng());
    for (uint32_t slot = 0; slot < 128; ++slot) {
        if (slot >= 64) {
            s.set16(s.oam, slot * 8, 0x200); // hidden
            continue;
        }
        const uint32_t size = 1 + slot % 2;
        const uint32_t mode = slot % 8 == 0 ? 1 : 0;
        s.set16(s.oam, slot * 8, (rng() % 160) | mode << 10);
        s.set16(s.oam, slot * 8 + 2, (rng() % 240) | size << 14 | (slot % 3 == 0 ? 0x1000 : 0));
        s.set16(s.oam, slot * 8 + 4, (rng() % 512) | (rng() % 4) << 10 | (rng() % 16) << 12);
    }
    s.set16(s.io, 0x50, 0x0041 | 0x3E00); // background 0 over everything else
    s.set16(s.io, 0x52, 0x0A06);
    s.dispcnt = 0x1F40;
    if (windows) {
        s.dispcnt |= 0x2000;
        s.set16(s.io, 0x40, 40 << 8 | 200);
        s.set16(s.io, 0x44, 20 << 8 | 140);
        s.set16(s.io, 0x48, 0x003F);
        s.set16(s.io, 0x4A, 0x001E);
    }
    s.set16(s.io, 0, s.dispcnt);
    return s;
}

// The corpus's worst case: every background of the mode enabled (mode 0: four text backgrounds, two of them
// 512 x 512 and 256 colours; mode 1: two text and one affine; mode 2: two affine), all 128 objects on
// screen (large, a quarter of them affine double-size, some semi-transparent, some in window mode), all
// three windows and alpha blending with every layer a target.
inline Scene worst_case_scene(uint32_t mode) {
    Scene s = typical_scene(false);
    std::mt19937 rng(77);
    for (uint32_t bg = 0; bg < 4; ++bg) {
        const uint32_t screen_block = 16 + bg * 4;
        const bool affine = (mode == 1 && bg == 2) || (mode == 2 && bg >= 2);
        uint32_t control = bg | (bg & 1) << 2 | screen_block << 8;
        if (affine) control |= 0x2000 | 2u << 14; // wraparound, 512 x 512
        else if (bg >= 2) control |= 0x80 | 0xC000; // 256 colours, 512 x 512 map
        s.set16(s.io, 0x08 + 2 * bg, control);
        for (uint32_t i = 0; i < 0x2000; i += 2)
            s.set16(s.vram, screen_block * 0x800 + i, (rng() & 0x1FF) | (rng() % 16) << 12);
    }
    for (uint32_t base : {0x20u, 0x30u}) { // gentle rotation and zoom
        s.set16(s.io, base + 0, 230);
        s.set16(s.io, base + 2, static_cast<uint32_t>(-60));
        s.set16(s.io, base + 4, 60);
        s.set16(s.io, base + 6, 230);
        s.set16(s.io, base + 8, 0x1234);
        s.set16(s.io, base + 12, 0x2345);
    }
    for (uint32_t slot = 0; slot < 128; ++slot) {
        const bool affine = slot % 4 == 0;
        const uint32_t mode_bits = slot % 16 == 5 ? 2u : slot % 8 == 1 ? 1u : 0u;
        uint32_t a0 = (rng() % 160) | mode_bits << 10 | (slot % 3 == 0 ? 0x2000u : 0u);
        if (affine) a0 |= 0x300; // affine, double size
        s.set16(s.oam, slot * 8, a0);
        s.set16(s.oam, slot * 8 + 2, (rng() % 240) | (2 + slot % 2) << 14 | (affine ? (slot % 32) << 9 : 0));
        s.set16(s.oam, slot * 8 + 4, (rng() % 1024) | (rng() % 4) << 10 | (rng() % 16) << 12);
        s.set16(s.oam, slot * 8 + 6, slot % 4 == 0 || slot % 4 == 3 ? 200 : (slot % 4 == 1 ? 40 : -40));
    }
    s.set16(s.io, 0x50, 0x3F | 0x40 | 0x3F00);
    s.set16(s.io, 0x52, 0x0A06);
    s.set16(s.io, 0x40, 30 << 8 | 170);
    s.set16(s.io, 0x42, 90 << 8 | 230);
    s.set16(s.io, 0x44, 20 << 8 | 120);
    s.set16(s.io, 0x46, 60 << 8 | 150);
    s.set16(s.io, 0x48, 0x1F3F);
    s.set16(s.io, 0x4A, 0x372D);
    s.dispcnt = static_cast<uint16_t>(mode | 0x40 | 0xF000 | (mode == 0 ? 0x0F00 : mode == 1 ? 0x0700 : 0x0C00));
    s.set16(s.io, 0, s.dispcnt);
    return s;
}

} // namespace ppu_bench
