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

} // namespace ppu_bench
