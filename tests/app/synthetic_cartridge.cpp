// Synthetic cartridges: instruction encodings of the test assembler and the test program's layout.
#include "synthetic_cartridge.h"

#include <algorithm>
#include <cstring>

namespace tovaquarn::test {

void ArmAssembler::load(int rd, uint32_t value) {
    // MOV rd, #byte0 then ORR rd, rd, #byte_n ror (32 - 8n) for each non-zero higher byte.
    emit(0xE3A00000u | rd << 12 | (value & 0xFF));
    static constexpr uint32_t kRotate[4] = {0, 12, 8, 4};
    for (int n = 1; n < 4; ++n) {
        const uint32_t byte = (value >> (8 * n)) & 0xFF;
        if (byte != 0) emit(0xE3800000u | rd << 16 | rd << 12 | kRotate[n] << 8 | byte);
    }
}

void ArmAssembler::store16(int rd, int rn, uint32_t post) {
    if (post == 0)
        emit(0xE1C000B0u | rn << 16 | rd << 12);
    else
        emit(0xE0C000B0u | rn << 16 | rd << 12 | (post >> 4) << 8 | (post & 15));
}

void ArmAssembler::branch(uint32_t target, uint32_t condition) {
    const uint32_t offset = ((target - (here() + 8)) >> 2) & 0xFFFFFF;
    emit(condition << 28 | 0x0A000000u | offset);
}

void expand_colour(uint16_t colour, uint8_t rgb[3]) {
    for (int channel = 0; channel < 3; ++channel) {
        const uint32_t v = (colour >> (5 * channel)) & 31;
        rgb[channel] = static_cast<uint8_t>((v << 3) | (v >> 2));
    }
}

std::vector<uint8_t> make_test_cartridge(const TestPicture& picture, const std::string& title) {
    constexpr uint32_t kCode = 0x080000C0;
    ArmAssembler a(kCode);
    a.load(0, 0x04000000);
    a.load(1, 0x0403);
    a.store16(1, 0); // DISPCNT: mode 3, background 2
    a.load(0, 0x04000020);
    a.load(1, 0x0100);
    a.store16(1, 0); // BG2PA = 1.0
    a.load(0, 0x04000026);
    a.store16(1, 0); // BG2PD = 1.0
    const uint16_t halves[2] = {picture.top, picture.bottom};
    a.load(0, 0x06000000);
    for (uint16_t colour : halves) {
        a.load(1, 240 * 80);
        a.load(2, colour);
        const uint32_t loop = a.here();
        a.store16(2, 0, 2);
        a.decrement(1);
        a.branch(loop, 0x1);
    }
    a.load(0, 0x06000000 + 2 * (10 * 240 + 10));
    a.load(2, picture.dot);
    a.store16(2, 0);
    a.load(0, 0x0E000000);
    for (char c : picture.sram_text) {
        a.load(2, static_cast<uint8_t>(c));
        a.store8(2, 0);
        a.increment(0);
    }
    a.load(0, 0x04000004);
    a.load(1, 0x0008);
    a.store16(1, 0); // DISPSTAT: vertical-blank interrupt request
    a.load(0, 0x04000200);
    a.load(1, 0x0001);
    a.store16(1, 0); // IE: vertical blank (IME stays 0: the halt ends, no handler runs)
    a.load(3, 0x04000202);
    a.load(4, 0x04000301);
    a.load(6, 0x0E000000 + static_cast<uint32_t>(picture.sram_text.size()));
    const uint32_t frame_loop = a.here();
    a.store16(1, 3); // acknowledge
    a.store8(1, 4);  // halt
    if (picture.count_frames) {
        a.load8(5, 6);
        a.increment(5);
        a.store8(5, 6);
    }
    a.branch(frame_loop);

    std::vector<uint8_t> image(0xC0 + 4 * a.words().size());
    const uint32_t entry = 0xEA000000u | ((0xC0 - 8) >> 2);
    std::memcpy(image.data(), &entry, 4);
    std::memcpy(image.data() + 0xA0, title.data(), std::min<size_t>(title.size(), 12));
    std::memcpy(image.data() + 0xAC, "TEST", 4);
    std::memcpy(image.data() + 0xB0, "01", 2);
    image[0xB2] = 0x96;
    std::memcpy(image.data() + 0xC0, a.words().data(), 4 * a.words().size());
    const char signature[12] = "SRAM_V113";
    image.insert(image.end(), signature, signature + sizeof signature);
    image.resize(image.size() + 64, 0); // the save-type scan stops 20 bytes before the end
    return image;
}

} // namespace tovaquarn::test
