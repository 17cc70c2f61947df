// The naive per-pixel reference model: every layer inserts candidate records into two priority buffers,
// then each column's colour effect is applied; no attempt at speed.
#include "hw/ppu_reference_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace ppu_reference {
namespace {

struct Candidate {
    uint16_t color = 0;
    int32_t key = 0x7FFFFFFF;
    uint8_t layer = 5;
    bool first_target = false;
    bool second_target = false;
    bool valid = false;
};

struct Model {
    uint32_t line;
    uint16_t dispcnt;
    const uint8_t* io;
    const uint8_t* vram;
    const uint8_t* oam;
    const uint8_t* pal;
    std::array<Candidate, 240> top{};
    std::array<Candidate, 240> below{};
    std::array<uint8_t, 240> objwin{};

    uint16_t reg(uint32_t off) const { return static_cast<uint16_t>(io[off] | io[off + 1] << 8); }
    uint32_t reg32(uint32_t off) const { return reg(off) | static_cast<uint32_t>(reg(off + 2)) << 16; }
    uint8_t vram8(uint32_t addr) const { return vram[addr]; }
    uint16_t bg_pal(uint32_t i) const { return static_cast<uint16_t>(pal[2 * i] | pal[2 * i + 1] << 8); }
    uint16_t obj_pal(uint32_t i) const { return bg_pal(256 + i); }
    bool bit(uint32_t value, int n) const { return (value >> n) & 1; }

    void insert(int x, const Candidate& c) {
        if (c.key < top[x].key) {
            below[x] = top[x];
            top[x] = c;
        } else if (c.key < below[x].key) {
            below[x] = c;
        }
    }

    bool windows_active() const { return (dispcnt & 0xE000) != 0; }

    bool win_v(int n) const {
        if (!bit(dispcnt, 13 + n)) return false;
        const uint16_t v = reg(0x44 + 2 * n);
        int t = v >> 8, b = v & 0xFF;
        if (b > 160 || b < t) b = 160;
        return static_cast<int>(line) >= t && static_cast<int>(line) < b;
    }
    bool win_h(int n, int x) const {
        const uint16_t h = reg(0x40 + 2 * n);
        int l = h >> 8, r = h & 0xFF;
        if (r > 240 || r < l) r = 240;
        return x >= l && x < r;
    }
    int control(int x) const {
        if (!windows_active()) return 0x3F;
        if (win_v(0) && win_h(0, x)) return reg(0x48) & 0x3F;
        if (win_v(1) && win_h(1, x)) return (reg(0x48) >> 8) & 0x3F;
        if (objwin[x]) return (reg(0x4A) >> 8) & 0x3F;
        return reg(0x4A) & 0x3F;
    }

    void put_background(int b, int x, uint16_t color, int key) {
        const int ctl = control(x);
        if (windows_active() && !bit(ctl, b)) return;
        Candidate c;
        c.color = color;
        c.key = key;
        c.layer = static_cast<uint8_t>(b);
        c.valid = true;
        c.first_target = bit(reg(0x50), b) && (!windows_active() || bit(ctl, 5));
        c.second_target = bit(reg(0x50), 8 + b);
        insert(x, c);
    }

    std::optional<uint16_t> text_pixel(int b, int x) const {
        const uint16_t cnt = reg(0x08 + 2 * b);
        const int w = bit(cnt, 14) ? 512 : 256, h = bit(cnt, 15) ? 512 : 256;
        const int hofs = reg(0x10 + 4 * b) & 0x1FF, vofs = reg(0x12 + 4 * b) & 0x1FF;
        const int mx = (hofs + x) & (w - 1), my = (vofs + static_cast<int>(line)) & (h - 1);
        const int block = (mx >= 256 ? 1 : 0) + (my >= 256 ? (w == 512 ? 2 : 1) : 0);
        const uint32_t sb = ((cnt >> 8) & 31) * 2048, cb = ((cnt >> 2) & 3) * 16384;
        const uint32_t ea = sb + 2 * (block * 1024 + ((my / 8) % 32) * 32 + ((mx / 8) % 32));
        const uint16_t e = static_cast<uint16_t>(vram8(ea) | vram8(ea + 1) << 8);
        int r = my % 8, c = mx % 8;
        if (bit(e, 11)) r = 7 - r;
        if (bit(e, 10)) c = 7 - c;
        const uint32_t tile = e & 0x3FF;
        if (bit(cnt, 7)) {
            const uint32_t a = cb + tile * 64 + r * 8 + c;
            if (a > 0x17FFF) return std::nullopt;
            if (vram8(a) == 0) return std::nullopt;
            return bg_pal(vram8(a));
        }
        const uint8_t byte = vram8(cb + tile * 32 + r * 4 + c / 2);
        const int nib = (c % 2 == 0) ? (byte & 15) : (byte >> 4);
        if (nib == 0) return std::nullopt;
        return bg_pal((e >> 12) * 16 + nib);
    }

    // Texel coordinates of column x of an affine background or bitmap, in whole pixels.
    void affine_uv(int b, int x, int64_t& u, int64_t& v) const {
        const uint32_t base = b == 2 ? 0x20 : 0x30;
        const int64_t pa = static_cast<int16_t>(reg(base)), pb = static_cast<int16_t>(reg(base + 2));
        const int64_t pc = static_cast<int16_t>(reg(base + 4)), pd = static_cast<int16_t>(reg(base + 6));
        int64_t rx = reg32(base + 8) & 0x0FFFFFFF, ry = reg32(base + 12) & 0x0FFFFFFF;
        if (rx & 0x08000000) rx -= 0x10000000;
        if (ry & 0x08000000) ry -= 0x10000000;
        const int64_t X = rx + static_cast<int64_t>(line) * pb + x * pa;
        const int64_t Y = ry + static_cast<int64_t>(line) * pd + x * pc;
        u = X >> 8; // arithmetic: floor division by 256
        v = Y >> 8;
    }

    std::optional<uint16_t> affine_pixel(int b, int x) const {
        const uint16_t cnt = reg(0x08 + 2 * b);
        const int64_t s = 128 << ((cnt >> 14) & 3);
        int64_t u, v;
        affine_uv(b, x, u, v);
        if (bit(cnt, 13)) {
            u = ((u % s) + s) % s;
            v = ((v % s) + s) % s;
        } else if (u < 0 || u >= s || v < 0 || v >= s) {
            return std::nullopt;
        }
        const uint32_t sb = ((cnt >> 8) & 31) * 2048, cb = ((cnt >> 2) & 3) * 16384;
        const uint8_t m = vram8(static_cast<uint32_t>(sb + (v / 8) * (s / 8) + u / 8));
        const uint8_t idx = vram8(static_cast<uint32_t>(cb + m * 64 + (v % 8) * 8 + (u % 8)));
        if (idx == 0) return std::nullopt;
        return bg_pal(idx);
    }

    std::optional<uint16_t> bitmap_pixel(int x) const {
        const int mode = dispcnt & 7;
        const int64_t w = mode == 5 ? 160 : 240, h = mode == 5 ? 128 : 160;
        const int64_t bytes = mode == 4 ? 1 : 2;
        const int64_t base = (mode != 3 && bit(dispcnt, 4)) ? 0xA000 : 0;
        int64_t u, v;
        affine_uv(2, x, u, v);
        if (u < 0 || u >= w || v < 0 || v >= h) return std::nullopt;
        const int64_t a = base + (u + w * v) * bytes;
        if (a + bytes > 0x18000) return std::nullopt;
        if (mode == 4) {
            if (vram8(static_cast<uint32_t>(a)) == 0) return std::nullopt;
            return bg_pal(vram8(static_cast<uint32_t>(a)));
        }
        return static_cast<uint16_t>(vram8(static_cast<uint32_t>(a)) | vram8(static_cast<uint32_t>(a + 1))
                                                                           << 8);
    }

    // The palette index (0 transparent) of object `n` at screen column x on this line, or nullopt when the
    // object is not selected, not of the wanted kind or does not cover (x, line).
    std::optional<uint32_t> object_texel(int n, int x, bool window_pass) const {
        const uint16_t a0 = static_cast<uint16_t>(oam[8 * n] | oam[8 * n + 1] << 8);
        const uint16_t a1 = static_cast<uint16_t>(oam[8 * n + 2] | oam[8 * n + 3] << 8);
        const uint16_t a2 = static_cast<uint16_t>(oam[8 * n + 4] | oam[8 * n + 5] << 8);
        if (bit(a0, 9) && !bit(a0, 8)) return std::nullopt;
        const int shape = a0 >> 14, size = a1 >> 14;
        if (shape == 3) return std::nullopt;
        const int mode = (dispcnt & 7);
        if (mode >= 3 && mode <= 5 && (a2 & 0x3FF) < 512) return std::nullopt;
        const int omode = (a0 >> 10) & 3;
        if (window_pass && omode != 2) return std::nullopt;
        if (!window_pass && (omode == 2 || omode == 3)) return std::nullopt;
        static const int kW[3][4] = {{8, 16, 32, 64}, {16, 32, 32, 64}, {8, 8, 16, 32}};
        static const int kH[3][4] = {{8, 16, 32, 64}, {8, 8, 16, 32}, {16, 32, 32, 64}};
        const int w = kW[shape][size], h = kH[shape][size];
        int y = a0 & 0xFF;
        if (y >= 160) y -= 256;
        int ox = a1 & 0x1FF;
        if (ox >= 256) ox -= 512;
        const bool aff = bit(a0, 8);
        const int bw = aff && bit(a0, 9) ? 2 * w : w, bh = aff && bit(a0, 9) ? 2 * h : h;
        const int dy = static_cast<int>(line) - y;
        if (dy < 0 || dy >= bh) return std::nullopt;
        const int j = x - ox;
        if (j < 0 || j >= bw) return std::nullopt;
        int sx, sy;
        if (!aff) {
            sy = bit(a1, 13) ? h - 1 - dy : dy;
            sx = bit(a1, 12) ? w - 1 - j : j;
        } else {
            const int g = (a1 >> 9) & 31;
            auto param = [&](int k) {
                return static_cast<int16_t>(oam[32 * g + 8 * k + 6] | oam[32 * g + 8 * k + 7] << 8);
            };
            const int pa = param(0), pb = param(1), pc = param(2), pd = param(3);
            const int iy = dy - bh / 2;
            const int jx = j - bw / 2;
            sx = w / 2 + static_cast<int>(std::floor((iy * pb + jx * pa) / 256.0));
            sy = h / 2 + static_cast<int>(std::floor((iy * pd + jx * pc) / 256.0));
            if (sx < 0 || sx >= w || sy < 0 || sy >= h) return 0u;
        }
        const bool one_d = bit(dispcnt, 6);
        const int tile = a2 & 0x3FF;
        if (bit(a0, 13)) {
            const int ti = tile + (sx / 8) * 2 + (sy / 8) * (one_d ? (w / 8) * 2 : 32);
            const int64_t byte = 0x10000 + int64_t{ti} * 32 + (sy % 8) * 8 + (sx % 8);
            if (byte >= 0x18000) return 0u;
            return vram8(static_cast<uint32_t>(byte));
        }
        const int ti = tile + sx / 8 + (sy / 8) * (one_d ? w / 8 : 32);
        const int64_t byte = 0x10000 + int64_t{ti} * 32 + (sy % 8) * 4 + (sx % 8) / 2;
        if (byte >= 0x18000) return 0u;
        const uint8_t v = vram8(static_cast<uint32_t>(byte));
        const int nib = sx % 2 == 0 ? (v & 15) : (v >> 4);
        if (nib == 0) return 0u;
        return static_cast<uint32_t>((a2 >> 12) * 16 + nib);
    }

    static int clamp16(int v) { return v > 16 ? 16 : v; }

    uint16_t effect_color(const Candidate& t, const Candidate& b) const {
        const uint16_t bld = reg(0x50);
        const int effect = (bld >> 6) & 3;
        const int eva = clamp16(reg(0x52) & 31), evb = clamp16((reg(0x52) >> 8) & 31);
        const int evy = clamp16(reg(0x54) & 31);
        const bool brightness = (effect == 2 || effect == 3) && evy != 0;
        auto ch = [](uint16_t c, int k) {
            if (k == 0) return c & 31;
            if (k == 2) return (c >> 10) & 31;
            return (((c >> 5) & 31) << 1) | (c >> 15);
        };
        auto pack = [](int r, int g6, int bl) {
            return static_cast<uint16_t>(bl << 10 | r | (g6 >> 1) << 5);
        };
        auto blend = [&]() {
            int v[3];
            for (int k = 0; k < 3; ++k) {
                v[k] = (ch(t.color, k) * eva + ch(b.color, k) * evb + 8) >> 4;
                v[k] = std::min(v[k], k == 1 ? 63 : 31);
            }
            return pack(v[0], v[1], v[2]);
        };
        auto bright = [&]() {
            int v[3];
            for (int k = 0; k < 3; ++k) {
                const int m = k == 1 ? 63 : 31, c = ch(t.color, k);
                v[k] = effect == 2 ? c + (((m - c) * evy + 8) >> 4) : c - ((c * evy + 7) >> 4);
            }
            return pack(v[0], v[1], v[2]);
        };
        if (effect == 1) {
            if (t.first_target && b.valid && b.second_target && !(t.layer == 4 && b.layer == 4))
                return blend();
            return t.color;
        }
        if (t.layer == 4) {
            if (t.first_target) {
                if (b.valid && b.second_target && b.layer != 4) return blend();
                if (brightness) return bright();
            }
            return t.color;
        }
        if (brightness && t.first_target) return bright();
        return t.color;
    }

    void run(uint8_t* out) {
        if (line > 159) return;
        if (bit(dispcnt, 7)) {
            std::fill(out, out + 720, 0xFF);
            return;
        }
        const uint16_t bld = reg(0x50);
        if (bit(dispcnt, 15)) {
            for (int x = 0; x < 240; ++x) {
                for (int n = 127; n >= 0; --n) {
                    const auto t = object_texel(n, x, true);
                    if (t && *t) objwin[x] = 1;
                }
            }
        }
        for (int x = 0; x < 240; ++x) {
            Candidate c;
            c.color = bg_pal(0);
            c.key = 0x70000000;
            c.layer = 5;
            c.valid = true;
            c.second_target = bit(bld, 13);
            c.first_target = bit(bld, 5) && bit(control(x), 5);
            top[x] = c;
            below[x] = Candidate{};
        }
        const int mode = dispcnt & 7;
        auto prio = [&](int b) { return reg(0x08 + 2 * b) & 3; };
        for (int x = 0; x < 240; ++x) {
            for (int b = 0; b < 4; ++b) {
                if (!bit(dispcnt, 8 + b)) continue;
                std::optional<uint16_t> px;
                int key = prio(b) * 256 + 128 + b;
                if (mode == 0) px = text_pixel(b, x);
                if (mode == 1) px = b < 2 ? text_pixel(b, x) : b == 2 ? affine_pixel(b, x) : std::nullopt;
                if (mode == 2 && b >= 2) px = affine_pixel(b, x);
                if (mode >= 3 && mode <= 5 && b == 2) {
                    px = bitmap_pixel(x);
                    key = prio(2) * 256 + 130;
                }
                if (px) put_background(b, x, *px, key);
            }
        }
        if (bit(dispcnt, 12)) {
            for (int n = 127; n >= 0; --n) {
                const uint16_t a0 = static_cast<uint16_t>(oam[8 * n] | oam[8 * n + 1] << 8);
                const uint16_t a2 = static_cast<uint16_t>(oam[8 * n + 4] | oam[8 * n + 5] << 8);
                for (int x = 0; x < 240; ++x) {
                    const auto t = object_texel(n, x, false);
                    if (!t || *t == 0) continue;
                    const int ctl = control(x);
                    if (windows_active() && !bit(ctl, 4)) continue;
                    Candidate c;
                    c.color = obj_pal(*t);
                    c.key = ((a2 >> 10) & 3) * 256 + n;
                    c.layer = 4;
                    c.valid = true;
                    c.second_target = bit(bld, 12);
                    c.first_target = ((a0 >> 10) & 3) == 1 && (!windows_active() || bit(ctl, 5));
                    insert(x, c);
                }
            }
        }
        for (int x = 0; x < 240; ++x) {
            const uint16_t c = effect_color(top[x], below[x]);
            const int r = c & 31, g = (c >> 5) & 31, b = (c >> 10) & 31;
            out[3 * x] = static_cast<uint8_t>(r << 3 | r >> 2);
            out[3 * x + 1] = static_cast<uint8_t>(g << 3 | g >> 2);
            out[3 * x + 2] = static_cast<uint8_t>(b << 3 | b >> 2);
        }
    }
};

} // namespace

void render_line(uint8_t* out_row, uint32_t line, uint16_t dispcnt, const uint8_t* io, const uint8_t* vram,
                 const uint8_t* oam, const uint8_t* palette) {
    Model model{line, dispcnt, io, vram, oam, palette, {}, {}, {}};
    model.run(out_row);
}

} // namespace ppu_reference
