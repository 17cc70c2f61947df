// A synthetic firmware image that boots through the translated start-up intro, and cartridges for it:
// the vectors and the service table, the words the reset, clear, graphics and intro routines read,
// small graphics of our own (seven ring-shaped objects, compressed with the firmware's Huffman and
// LZ77 formats), short Thumb stand-ins for the sound driver and the link-port receiver, and a
// cartridge header whose logo area carries a 32 x 32 picture through the logo pipeline. Values are
// our own; only the layout follows the routines.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace tovaquarn::test::boot_image {

// RAM and register addresses the image's words name.
inline constexpr uint32_t kWorkBuffer = 0x02000000;
inline constexpr uint32_t kSecondBuffer = 0x02004000;
inline constexpr uint32_t kUnpackedGraphics = 0x02008000;
inline constexpr uint32_t kParamBlock = 0x02010000;
inline constexpr uint32_t kHeaderBuffer = 0x03000400;
inline constexpr uint32_t kLogoByte = 0x03000500;
inline constexpr uint32_t kObjectTiles = 0x06010000;
inline constexpr uint32_t kLogoTiles = 0x06000040; // BG3 character tile 1
inline constexpr uint32_t kLogoMap = 0x0600B800 + 23 * 32 + 24;
inline constexpr uint32_t kClocks = 0x03003000;
inline constexpr uint32_t kObjects = 0x03003040;
inline constexpr uint32_t kProjections = 0x03003100;
inline constexpr uint32_t kStatus = 0x03003500;
inline constexpr uint32_t kDriverFrames = 0x03003600; // counted by the driver stand-in
// Firmware data.
inline constexpr uint32_t kColourTable = 0x3000;
inline constexpr uint32_t kSprites = 0x3080;
inline constexpr uint32_t kBounce = 0x30E0;
inline constexpr uint32_t kStripTable = 0x3110;
inline constexpr uint32_t kUnpackRecord = 0x3120;
inline constexpr uint32_t kLogoUnpackRecord = 0x3128;
inline constexpr uint32_t kLogoStreamHeader = 0x3130;
inline constexpr uint32_t kParams = 0x3158;
inline constexpr uint32_t kBootGraphics = 0x3160; // 880 bytes
inline constexpr uint32_t kPlainReturn = 0x3F00;  // BX lr (Thumb)
inline constexpr uint32_t kCartridgeLoop = 0x080000D8;

inline void put32(std::vector<uint8_t>& image, uint32_t offset, uint32_t value) {
    std::memcpy(&image[offset], &value, 4);
}
inline void put16(std::vector<uint8_t>& image, uint32_t offset, uint16_t value) {
    std::memcpy(&image[offset], &value, 2);
}

// The 36-byte header of a 4-bit Huffman stream whose tree maps every 4-bit code to itself: header
// word, tree size 15, then the 31 nodes of a complete tree of depth 4 in breadth-first order.
inline std::array<uint8_t, 36> identity_stream_header(uint32_t output_bytes) {
    std::array<uint8_t, 36> h{};
    const uint32_t word = 0x24 | (output_bytes << 8);
    std::memcpy(h.data(), &word, 4);
    h[4] = 15;
    for (uint32_t b = 0; b < 31; ++b) {
        uint8_t node = 0;
        if (b < 15) {
            node = static_cast<uint8_t>(b - ((b + 1) >> 1));
            if (b >= 7) node |= 0xC0; // both children are leaves
        } else {
            node = static_cast<uint8_t>(b - 15);
        }
        h[5 + b] = node;
    }
    return h;
}

// The coded bits that decode to `bytes` (a multiple of 4) through the identity tree: each byte's low
// then high nibble, four bits each from the top, packed from bit 31 down in little-endian words.
inline std::vector<uint8_t> identity_code(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out;
    uint32_t word = 0, bits = 0;
    for (uint8_t byte : bytes)
        for (uint32_t nibble : {uint32_t{byte} & 0x0Fu, uint32_t{byte} >> 4u}) {
            word = (word << 4) | nibble;
            bits += 4;
            if (bits == 32) {
                for (int i = 0; i < 4; ++i)
                    out.push_back(static_cast<uint8_t>(word >> (8 * i)));
                word = 0;
                bits = 0;
            }
        }
    return out;
}

// LZ77 stream (type 0x10) of `data`: greedy matches of 3-18 bytes within 4 KiB, else literals.
inline std::vector<uint8_t> lz77(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    const uint32_t word = 0x10 | (static_cast<uint32_t>(data.size()) << 8);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(word >> (8 * i)));
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t flag_at = out.size();
        out.push_back(0);
        for (int unit = 0; unit < 8 && pos < data.size(); ++unit) {
            size_t best = 0, best_distance = 0;
            for (size_t d = 1; d <= std::min<size_t>(pos, 4096); ++d) {
                size_t n = 0;
                while (n < 18 && pos + n < data.size() && data[pos + n] == data[pos - d + n])
                    ++n;
                if (n > best) {
                    best = n;
                    best_distance = d;
                }
            }
            if (best >= 3) {
                out[flag_at] |= static_cast<uint8_t>(0x80 >> unit);
                const uint32_t d = static_cast<uint32_t>(best_distance - 1);
                out.push_back(static_cast<uint8_t>(((best - 3) << 4) | (d >> 8)));
                out.push_back(static_cast<uint8_t>(d & 0xFF));
                pos += best;
            } else {
                out.push_back(data[pos++]);
            }
        }
    }
    while (out.size() % 4 != 0)
        out.push_back(0);
    return out;
}

// 2 bits per pixel, 8 shapes of 4 x 4 tiles (a strip of four tiles per tile row): rings of colours
// 1, 2 and 3 from the outside in, shape k with radius 15 - k.
inline std::vector<uint8_t> object_graphics() {
    std::vector<uint8_t> data(2048, 0);
    for (uint32_t k = 0; k < 8; ++k)
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 32; ++px) {
                const int dx = 2 * px - 31, dy = 2 * py - 31;
                const int r2 = dx * dx + dy * dy;
                const int radius = 2 * (15 - static_cast<int>(k) / 2);
                uint32_t colour = 0;
                if (r2 <= radius * radius) colour = 1;
                if (r2 <= (radius - 6) * (radius - 6)) colour = 2;
                if (r2 <= (radius - 14) * (radius - 14)) colour = 3;
                const uint32_t tile = static_cast<uint32_t>(py / 8) * 4 + static_cast<uint32_t>(px / 8);
                const uint32_t pixel =
                    tile * 64 + static_cast<uint32_t>(py % 8) * 8 + static_cast<uint32_t>(px % 8);
                data[256 * k + pixel / 4] |= static_cast<uint8_t>(colour << (2 * (pixel % 4)));
            }
    return data;
}

// The 32 x 24 cartridge logo, one bit per pixel in 12 tiles (row-major 4 x 3, 8 bytes each, bit 0
// leftmost; the first band of the placement holds 13 tiles): a frame with a diagonal cross, then
// zero padding to 152 bytes.
inline std::vector<uint8_t> logo_bits() {
    std::vector<uint8_t> bits(152, 0);
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const bool on = x < 2 || y < 2 || x > 29 || y > 21 || 3 * x == 4 * y || 3 * x + 4 * y == 93;
            if (!on) continue;
            const uint32_t tile = (y / 8) * 4 + x / 8;
            bits[tile * 8 + y % 8] |= static_cast<uint8_t>(1u << (x % 8));
        }
    return bits;
}

// The 156 header logo bytes that the logo pipeline turns into logo_bits(): difference-filtered
// halfwords after a header word (overwritten by the firmware), coded through the identity tree.
inline std::vector<uint8_t> logo_area() {
    const std::vector<uint8_t> bits = logo_bits();
    std::vector<uint8_t> filtered(4, 0);
    uint16_t previous = 0;
    for (size_t i = 0; i < bits.size(); i += 2) {
        const uint16_t value = static_cast<uint16_t>(bits[i] | (bits[i + 1] << 8));
        const uint16_t delta = static_cast<uint16_t>(i == 0 ? value : value - previous);
        filtered.push_back(static_cast<uint8_t>(delta));
        filtered.push_back(static_cast<uint8_t>(delta >> 8));
        previous = value;
    }
    return identity_code(filtered);
}

// A cartridge: the logo area, header byte 0xB2 = 0x96 (or `b2`), a checksum that holds unless
// `bad_checksum`, and at 0x080000C0 a program that turns the screen red and spins.
inline std::vector<uint8_t> cartridge(bool bad_checksum, uint8_t b2 = 0x96) {
    std::vector<uint8_t> cart(0x400, 0);
    put32(cart, 0, 0xEA00002E); // B 0x080000C0
    const std::vector<uint8_t> logo = logo_area();
    std::copy(logo.begin(), logo.end(), cart.begin() + 4);
    std::memcpy(&cart[0xA0], "BOOTINTRO   ", 12);
    std::memcpy(&cart[0xAC], "TQBI01", 6);
    cart[0xB2] = b2;
    uint8_t sum = 0x19;
    for (uint32_t i = 0xA0; i <= 0xBC; ++i)
        sum = static_cast<uint8_t>(sum + cart[i]);
    cart[0xBD] = static_cast<uint8_t>(-sum + (bad_checksum ? 1 : 0));
    const uint32_t program[] = {
        0xE3A00301, // MOV r0, #0x04000000
        0xE3A01000, // MOV r1, #0: display mode 0, no layer: the backdrop
        0xE1C010B0, // STRH r1, [r0]
        0xE3A02405, // MOV r2, #0x05000000
        0xE3A0301F, // MOV r3, #0x1F: red
        0xE1C230B0, // STRH r3, [r2]
        0xEAFFFFFE, // B . (0x080000D8)
    };
    for (uint32_t i = 0; i < std::size(program); ++i)
        put32(cart, 0xC0 + 4 * i, program[i]);
    return cart;
}

// The firmware image (16 KiB).
inline std::vector<uint8_t> firmware() {
    std::vector<uint8_t> fw(0x4000, 0);
    // Vectors: B 0x0068, B 0x0140, B 0x0128.
    put32(fw, 0x0000, 0xEA000018);
    put32(fw, 0x0008, 0xEA00004C);
    put32(fw, 0x0018, 0xEA000042);
    constexpr uint32_t kServiceWords[43] = {
        0x000000B4, 0x000009C3, 0x000001A0, 0x000001A8, 0x00000330, 0x00000328, 0x000003B4, 0x000003A8,
        0x00000404, 0x00000474, 0x000004FD, 0x00000B4D, 0x00000BC4, 0x00000378, 0x00000C2C, 0x00000CE0,
        0x00000F60, 0x000010FC, 0x00001194, 0x00001014, 0x00001279, 0x000012C1, 0x00001333, 0x0000135D,
        0x00001399, 0x00000801, 0x00001665, 0x0000179D, 0x00001DC5, 0x0000210D, 0x00001825, 0x000018D9,
        0x000013C5, 0x00001435, 0x000014C1, 0x000014FD, 0x00001515, 0x000028CF, 0x0000008C, 0x000001AC,
        0x00001879, 0x000018C9, 0x00002693};
    for (uint32_t n = 0; n < 43; ++n)
        put32(fw, 0x01C8 + 4 * n, kServiceWords[n]);
    // Reset and clear: stack tops, hooks, the start-up routine, the clear words, the sine table.
    const std::pair<uint32_t, uint32_t> words[] = {
        {0x01B8, 0x03007F00},
        {0x01BC, 0x03007FA0},
        {0x01C0, 0x03007FE0},
        {0x01C4, 0x03007FF0},
        {0x0274, 0x08000000},
        {0x0278, 0x08000000},
        {0x027C, 0x00001929},
        {0x0280, 0xFFFFFE00},
        {0x0B3C, 0x01000000},
        {0x0B40, 0x04000110},
        {0x0B44, 0x0000FF77},
        {0x0B48, 0x00001F80},
        // Boot interrupt handler: serial and everything else end in a plain return.
        {0x0AB8, kPlainReturn | 1},
        {0x0ABC, kPlainReturn | 1},
        // Boot screen graphics.
        {0x0AC0, kHeaderBuffer},
        {0x0AC8, kObjects},
        {0x0ACC, kColourTable},
        {0x0AD0, 0x05000200},
        {0x0AD4, 0x04000088},
        {0x0AD8, kWorkBuffer},
        {0x0ADC, kBootGraphics},
        {0x0AE0, kLogoStreamHeader},
        {0x0AE4, kSprites},
        {0x0AE8, kParamBlock},
        {0x0AEC, kParams},
        {0x0AF0, kUnpackRecord},
        {0x0AF4, 0x08000004},
        {0x0AF8, 0x04000130},
        {0x0AFC, 0x08000010},
        {0x0B00, 0x8100006E},
        {0x0B04, kSecondBuffer},
        {0x0B08, kUnpackedGraphics},
        {0x0B0C, kStripTable},
        {0x0B10, kObjectTiles},
        {0x0B14, kLogoMap},
        {0x0B18, 0x00000202},
        {0x0B1C, 0x00000201},
        {0x0B20, kLogoByte},
        {0x0B24, kWorkBuffer + 36},
        {0x0B28, (152u << 8) | 0x82},
        {0x0B2C, kLogoUnpackRecord},
        {0x0B30, kLogoTiles},
        {0x0B34, 0x06000000},
        {0x0B38, 0x06000000},
        // The start-up intro.
        {0x1D2C, 0x04000300},
        {0x1D30, 0x04000200},
        {0x1D34, 0x00002048},
        {0x1D38, 0x04000040},
        {0x1D3C, 0x03003700},
        {0x1D40, 0x0094C500},
        {0x1D44, 0x03003800},
        {0x1D48, 0x03003900},
        {0x1D4C, 0x03003A00},
        {0x1D50, 0x03003B00},
        {0x1D54, kClocks},
        {0x1D58, kObjects},
        {0x1D5C, kProjections},
        {0x1D60, 0x07000006},
        {0x1D64, kSprites},
        {0x1D68, 0xFE00FFFF},
        {0x1D6C, kBounce},
        {0x1D70, 0x00002048},
        {0x1D74, 0x00003F3F},
        {0x1D78, 0x00001802},
        {0x1D7C, 0x00001802},
        {0x1D80, 0x03003C00},
        {0x1D84, 0x03003C40},
        {0x1D88, 0x08000000},
        {0x1D8C, 0x04000130},
        {0x1D90, 0x03003C80},
        {0x1D94, kHeaderBuffer},
        {0x1D98, kStatus},
        {0x1D9C, 0x03003CC0},
        {0x1DA0, 0x000000FF}};
    for (const auto& [address, value] : words)
        put32(fw, address, value);
    for (uint32_t i = 0; i < 256; ++i)
        put16(fw, 0x0D5C + 2 * i,
              static_cast<uint16_t>(
                  static_cast<int16_t>(std::lround(std::sin(2 * std::numbers::pi * i / 256.0) * 0x4000))));
    // Colour sets 0-9 (red, green, blue in bits 0-4, 10-14, 20-24): set 0 white, set 1 bright, growing
    // darker towards set 9; sets 6 and 7 also serve the glow.
    for (uint32_t set = 0; set < 10; ++set)
        for (uint32_t c = 0; c < 3; ++c) {
            const uint32_t level = set == 0 ? 31 : 31 - 3 * set;
            const uint32_t r = c == 0 ? level : level / 2, g = c == 1 ? level : level / 3,
                           b = c == 2 ? level : level / 4;
            put32(fw, kColourTable + 4 + 12 * set + 4 * c, r | (g << 10) | (b << 20));
        }
    // Sprites 0-6: 32 x 32, 256 colours, rotation group n, tile of shape 6 - n; 7-9 hidden.
    for (uint32_t n = 0; n < 10; ++n) {
        const uint32_t shape = 6 - std::min<uint32_t>(n, 6);
        const uint16_t attribute0 = n < 7 ? static_cast<uint16_t>(0x2000 | 160) : 0x0200;
        const uint16_t attribute1 = static_cast<uint16_t>(0x8000 | (n << 9));
        const uint16_t attribute2 = static_cast<uint16_t>(128 * (shape / 4) + 8 * (shape % 4));
        put16(fw, kSprites + 8 * n, attribute0);
        put16(fw, kSprites + 8 * n + 2, attribute1);
        put16(fw, kSprites + 8 * n + 4, attribute2);
    }
    for (uint32_t i = 0; i < 35; ++i)
        fw[kBounce + i] = static_cast<uint8_t>(i < 7    ? 256 - 3
                                               : i < 14 ? 3
                                               : i < 19 ? 256 - 2
                                               : i < 24 ? 2
                                                        : i % 2);
    for (uint32_t k = 0; k < 8; ++k)
        put16(fw, kStripTable + 2 * k, static_cast<uint16_t>(64 * (k / 4) + 4 * (k % 4)));
    put32(fw, kUnpackRecord, 256 | (2u << 16) | (8u << 24));
    put32(fw, kUnpackRecord + 4, 0);
    put32(fw, kLogoUnpackRecord, 152 | (1u << 16) | (8u << 24));
    put32(fw, kLogoUnpackRecord + 4, 0);
    const std::array<uint8_t, 36> logo_header = identity_stream_header(156);
    std::copy(logo_header.begin(), logo_header.end(), fw.begin() + kLogoStreamHeader);
    put32(fw, kParams, 0x01000100);
    put32(fw, kParams + 4, 0x00000000);
    // The boot graphics: LZ77 of the shapes inside an identity-coded Huffman stream.
    const std::vector<uint8_t> packed = lz77(object_graphics());
    const std::array<uint8_t, 36> graphics_header =
        identity_stream_header(static_cast<uint32_t>(packed.size()));
    std::copy(graphics_header.begin(), graphics_header.end(), fw.begin() + kBootGraphics);
    const std::vector<uint8_t> coded = identity_code(packed);
    std::copy(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(coded.size(), 844)),
              fw.begin() + kBootGraphics + 36);
    // Stand-ins (Thumb) for code without host routines: the sound driver's services return at once,
    // its frame counts itself in kDriverFrames; the link receiver's poll reports nothing.
    for (uint32_t entry : {0x1664u, 0x179Cu, 0x13C4u, 0x1434u, 0x1878u, 0x2D68u, kPlainReturn})
        put16(fw, entry, 0x4770); // BX lr
    put16(fw, 0x2B34, 0x2000);    // MOVS r0, #0
    put16(fw, 0x2B36, 0x4770);
    const uint16_t frame_counter[] = {0x4802, 0x6801, 0x3101, 0x6001, 0x4770, 0x46C0};
    for (uint32_t i = 0; i < 6; ++i)
        put16(fw, 0x1DC4 + 2 * i, frame_counter[i]);
    put32(fw, 0x1DC4 + 12, kDriverFrames);
    return fw;
}

// Whether the graphics fit the 880 bytes that the loader copies.
inline bool graphics_fit() {
    return lz77(object_graphics()).size() <= 844;
}

} // namespace tovaquarn::test::boot_image
