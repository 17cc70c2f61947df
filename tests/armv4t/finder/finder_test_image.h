// Test helpers of the function-finder tests: a little-endian guest image builder and branch encoders.
#pragma once

#include <cstdint>
#include <vector>

namespace tovaquarn::test {

// A zero-filled guest image of `size` bytes seen at `base`, written at guest addresses.
struct TestImage {
    uint32_t base;
    std::vector<uint8_t> bytes;

    TestImage(uint32_t image_base, uint32_t size) : base(image_base), bytes(size, 0) {}
    void put16(uint32_t addr, uint16_t value) {
        bytes.at(addr - base) = static_cast<uint8_t>(value);
        bytes.at(addr - base + 1) = static_cast<uint8_t>(value >> 8);
    }
    void put32(uint32_t addr, uint32_t value) {
        put16(addr, static_cast<uint16_t>(value));
        put16(addr + 2, static_cast<uint16_t>(value >> 16));
    }
    // Writes consecutive Thumb halfwords from addr; returns the address after them.
    uint32_t thumb(uint32_t addr, std::initializer_list<uint16_t> halfwords) {
        for (uint16_t h : halfwords)
            put16(addr, h), addr += 2;
        return addr;
    }
    // Writes consecutive ARM words from addr; returns the address after them.
    uint32_t arm(uint32_t addr, std::initializer_list<uint32_t> words) {
        for (uint32_t w : words)
            put32(addr, w), addr += 4;
        return addr;
    }
    const uint8_t* data() const { return bytes.data(); }
    uint64_t size() const { return bytes.size(); }
};

// Thumb B at addr to target.
inline uint16_t thumb_b(uint32_t addr, uint32_t target) {
    return static_cast<uint16_t>(0xE000 | (((target - addr - 4) >> 1) & 0x7FF));
}
// Thumb B<cond> at addr to target (cond 0 EQ, 1 NE, 2 CS, 3 CC, 8 HI, 9 LS).
inline uint16_t thumb_bcond(uint32_t addr, unsigned cond, uint32_t target) {
    return static_cast<uint16_t>(0xD000 | cond << 8 | (((target - addr - 4) >> 1) & 0xFF));
}
// The two halves of Thumb BL at addr to target.
inline uint16_t thumb_bl_hi(uint32_t addr, uint32_t target) {
    return static_cast<uint16_t>(0xF000 | (((target - addr - 4) >> 12) & 0x7FF));
}
inline uint16_t thumb_bl_lo(uint32_t addr, uint32_t target) {
    return static_cast<uint16_t>(0xF800 | (((target - addr - 4) >> 1) & 0x7FF));
}
// ARM B / BL (always) at addr to target; `cond` in bits 28-31 (14 = always).
inline uint32_t arm_b(uint32_t addr, uint32_t target, unsigned cond = 14) {
    return cond << 28 | 0x0A000000u | (((target - addr - 8) >> 2) & 0xFFFFFF);
}
inline uint32_t arm_bl(uint32_t addr, uint32_t target) {
    return 0xEB000000u | (((target - addr - 8) >> 2) & 0xFFFFFF);
}

// Common encodings.
inline constexpr uint16_t kThumbBxLr = 0x4770;
inline constexpr uint16_t kThumbNop = 0x46C0; // mov r8, r8
inline constexpr uint16_t kThumbPushR4Lr = 0xB510;
inline constexpr uint16_t kThumbPopR4Pc = 0xBD10;
inline constexpr uint16_t kThumbMovsR0_1 = 0x2001;
inline constexpr uint32_t kArmBxLr = 0xE12FFF1E;
inline constexpr uint32_t kArmNop = 0xE1A00000; // mov r0, r0
inline constexpr uint32_t kArmPushR4Lr = 0xE92D4010;
inline constexpr uint32_t kArmPopR4Pc = 0xE8BD8010;
inline constexpr uint32_t kArmMovR0_1 = 0xE3A00001;

} // namespace tovaquarn::test
