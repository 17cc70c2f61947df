// The randomised video state corpus shared by the renderer tests: memories and registers of one picture.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace ppu_corpus {

struct Memories {
    std::vector<uint8_t> io = std::vector<uint8_t>(0x400);
    std::vector<uint8_t> vram = std::vector<uint8_t>(0x18000);
    std::vector<uint8_t> oam = std::vector<uint8_t>(0x400);
    std::vector<uint8_t> pal = std::vector<uint8_t>(0x400);
    uint16_t dispcnt = 0;

    void set16(std::vector<uint8_t>& mem, uint32_t off, uint32_t v) {
        mem[off] = static_cast<uint8_t>(v);
        mem[off + 1] = static_cast<uint8_t>(v >> 8);
    }
    void set32(std::vector<uint8_t>& mem, uint32_t off, uint32_t v) {
        set16(mem, off, v & 0xFFFF);
        set16(mem, off + 2, v >> 16);
    }
};

// A random but picture-like state: sparse tile data, every register field exercised, modes in turn.
inline Memories random_state(std::mt19937& rng, int index) {
    Memories m;
    auto r = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    // Sparse tile data: about a third of the nibbles are transparent.
    for (size_t at = 0; at < m.vram.size(); at += 4) {
        uint32_t word =
            static_cast<uint32_t>(rng()) & (static_cast<uint32_t>(rng()) | static_cast<uint32_t>(rng()));
        if (r(5) == 0) word &= 0x00FF00FF;
        std::memcpy(m.vram.data() + at, &word, 4);
    }
    // Some wholly empty stretches so lower layers show through whole tiles.
    for (int k = 0; k < 24; ++k) {
        const uint32_t at = r(0x18000 - 512);
        std::memset(m.vram.data() + at, 0, 64 + r(448));
    }
    for (auto& b : m.pal)
        b = static_cast<uint8_t>(rng());
    for (uint32_t off = 0; off < 0x60; ++off)
        m.io[off] = static_cast<uint8_t>(rng());
    // Affine steps: near the identity, small, or anything.
    for (uint32_t base : {0x20u, 0x30u}) {
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t kind = r(3);
            const int32_t identity = (k == 0 || k == 3) ? 256 : 0;
            const int32_t v = kind == 0   ? identity + static_cast<int32_t>(r(65)) - 32
                              : kind == 1 ? static_cast<int32_t>(r(1025)) - 512
                                          : static_cast<int32_t>(rng());
            m.set16(m.io, base + 2 * k, static_cast<uint32_t>(v));
        }
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t v =
                r(2) ? static_cast<uint32_t>(static_cast<int32_t>(r(1 << 18)) - (1 << 16)) : rng();
            m.set32(m.io, base + 8 + 4 * k, v);
        }
    }
    m.set16(m.io, 0x52, r(32) | r(32) << 8);
    m.set16(m.io, 0x54, r(32));
    if (r(2)) { // sensible window rectangles half of the time
        m.set16(m.io, 0x40, r(240) << 8 | r(256));
        m.set16(m.io, 0x42, r(240) << 8 | r(256));
        m.set16(m.io, 0x44, r(160) << 8 | r(256));
        m.set16(m.io, 0x46, r(160) << 8 | r(256));
    }
    for (uint32_t slot = 0; slot < 128; ++slot) {
        uint32_t a0 = rng() & 0xFFFF, a1 = rng() & 0xFFFF, a2 = rng() & 0xFFFF;
        if (r(4) == 0) a0 &= ~0x0C00u; // more normal objects
        if (r(2)) a0 = (a0 & ~0xFFu) | r(160);
        m.set16(m.oam, slot * 8, a0);
        m.set16(m.oam, slot * 8 + 2, a1);
        m.set16(m.oam, slot * 8 + 4, a2);
        const uint32_t param_kind = r(3);
        const int32_t identity = (slot % 4 == 0 || slot % 4 == 3) ? 256 : 0;
        const int32_t p = param_kind == 0   ? identity + static_cast<int32_t>(r(129)) - 64
                          : param_kind == 1 ? static_cast<int32_t>(r(1025)) - 512
                                            : static_cast<int32_t>(rng());
        m.set16(m.oam, slot * 8 + 6, static_cast<uint32_t>(p));
    }
    uint32_t dispcnt = static_cast<uint32_t>(index % 8);
    dispcnt |= rng() & 0x1F50; // frame select, 1-D mapping, backgrounds, objects
    if (r(4) != 0) dispcnt |= 0x1000;
    if (r(3) == 0) dispcnt |= 0x2000;
    if (r(3) == 0) dispcnt |= 0x4000;
    if (r(3) == 0) dispcnt |= 0x8000;
    if (r(40) == 0) dispcnt |= 0x80;
    m.dispcnt = static_cast<uint16_t>(dispcnt);
    m.set16(m.io, 0, dispcnt);
    return m;
}

} // namespace ppu_corpus
