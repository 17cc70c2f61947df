// Native firmware memory services: copy and fill, checksum, affine set-up, bit unpacking, sound bias.
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "runtime/firmware_hle_services.h"

namespace tova::hle {
namespace {

using tovaquarn::ArmCpuState;

constexpr uint32_t kSoundBiasRegister = 0x04000088;

// Float to signed 32-bit, truncated toward zero; values outside the range saturate.
int32_t trunc_i32(float value) {
    if (!(value > -2147483648.0f)) return INT32_MIN;
    if (value >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(value);
}

// The four matrix entries of a scale pair (8 fractional bits) and an angle (only its high byte counts).
struct Matrix {
    float pa, pb, pc, pd;
};
Matrix affine_matrix(int16_t scale_x, int16_t scale_y, uint16_t angle) {
    const float theta = static_cast<float>(angle >> 8) * std::numbers::pi_v<float> / 128.0f;
    const float sine = std::sin(theta);
    const float cosine = std::cos(theta);
    const float sx = static_cast<float>(scale_x) / 256.0f;
    const float sy = static_cast<float>(scale_y) / 256.0f;
    return {sx * cosine, -sx * sine, sy * sine, sy * cosine};
}

uint16_t fixed16(float value) {
    return static_cast<uint16_t>(trunc_i32(value * 256.0f));
}

// Cycles of a service that costs `per_record` for each of `count` records plus 10.
uint32_t record_cost(int32_t count, uint32_t per_record) {
    return count <= 0 ? 10u : per_record * static_cast<uint32_t>(count) + 10u;
}

} // namespace

uint32_t copy_or_fill(ArmCpuState& cpu, armv4t::Bus& memory, bool fast) {
    const uint32_t control = cpu.R[2];
    const uint32_t count = control & 0x1FFFFFu;
    const bool words = fast || (control & (1u << 26)) != 0;
    const bool fill = (control & (1u << 24)) != 0;
    const uint32_t unit = words ? 4u : 2u;
    uint32_t source = cpu.R[0];
    uint32_t destination = cpu.R[1];
    for (uint32_t i = 0; i < count; ++i) {
        if (words)
            memory.write32(destination, memory.read32(source));
        else
            memory.write16(destination, memory.read16(source));
        destination += unit;
        if (!fill) source += unit;
    }
    return 2u * count + 10u;
}

uint32_t checksum(ArmCpuState& cpu) {
    cpu.R[0] = kRetailFirmwareChecksum;
    cpu.R[1] = 1;
    cpu.R[3] = 0x4000;
    return kFlatServiceCost;
}

uint32_t bg_affine_params(ArmCpuState& cpu, armv4t::Bus& memory) {
    const int32_t count = static_cast<int32_t>(cpu.R[2]);
    uint32_t source = cpu.R[0];
    uint32_t destination = cpu.R[1];
    for (int32_t i = 0; i < count; ++i, source += 20, destination += 16) {
        const float centre_x = static_cast<float>(static_cast<int32_t>(memory.read32(source))) / 256.0f;
        const float centre_y = static_cast<float>(static_cast<int32_t>(memory.read32(source + 4))) / 256.0f;
        const float screen_x = static_cast<int16_t>(memory.read16(source + 8));
        const float screen_y = static_cast<int16_t>(memory.read16(source + 10));
        const Matrix m =
            affine_matrix(static_cast<int16_t>(memory.read16(source + 12)),
                          static_cast<int16_t>(memory.read16(source + 14)), memory.read16(source + 16));
        memory.write16(destination, fixed16(m.pa));
        memory.write16(destination + 2, fixed16(m.pb));
        memory.write16(destination + 4, fixed16(m.pc));
        memory.write16(destination + 6, fixed16(m.pd));
        const float start_x = centre_x - (screen_x * m.pa + screen_y * m.pb);
        const float start_y = centre_y - (screen_x * m.pc + screen_y * m.pd);
        memory.write32(destination + 8, static_cast<uint32_t>(trunc_i32(start_x * 256.0f)));
        memory.write32(destination + 12, static_cast<uint32_t>(trunc_i32(start_y * 256.0f)));
    }
    return record_cost(count, 60);
}

uint32_t obj_affine_params(ArmCpuState& cpu, armv4t::Bus& memory) {
    const int32_t count = static_cast<int32_t>(cpu.R[2]);
    const uint32_t stride = cpu.R[3];
    uint32_t source = cpu.R[0];
    uint32_t destination = cpu.R[1];
    for (int32_t i = 0; i < count; ++i, source += 8, destination += 4 * stride) {
        const Matrix m =
            affine_matrix(static_cast<int16_t>(memory.read16(source)),
                          static_cast<int16_t>(memory.read16(source + 2)), memory.read16(source + 4));
        memory.write16(destination, fixed16(m.pa));
        memory.write16(destination + stride, fixed16(m.pb));
        memory.write16(destination + 2 * stride, fixed16(m.pc));
        memory.write16(destination + 3 * stride, fixed16(m.pd));
    }
    return record_cost(count, 40);
}

uint32_t bit_unpack(ArmCpuState& cpu, armv4t::Bus& memory) {
    const uint32_t descriptor = cpu.R[2];
    const uint32_t length = memory.read16(descriptor);
    const uint32_t source_width = memory.read8(descriptor + 2);
    const uint32_t destination_width = memory.read8(descriptor + 3);
    const uint32_t offset = memory.read32(descriptor + 4);
    const bool source_ok = source_width == 1 || source_width == 2 || source_width == 4 || source_width == 8;
    const bool destination_ok =
        destination_width != 0 && destination_width <= 32 && std::has_single_bit(destination_width);
    if (!source_ok || !destination_ok) return kFlatServiceCost;
    const uint32_t source_mask = (1u << source_width) - 1u;
    const uint64_t destination_mask = (uint64_t{1} << destination_width) - 1u;
    const bool offset_zeros = (offset & 0x80000000u) != 0;
    uint32_t source = cpu.R[0];
    uint32_t destination = cpu.R[1];
    uint64_t word = 0;
    uint32_t filled = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t byte = memory.read8(source++);
        for (uint32_t shift = 0; shift < 8; shift += source_width) {
            const uint32_t unit = (byte >> shift) & source_mask;
            // A unit wider than its slot is cut to the slot, so it never spills into the next one.
            const uint64_t value =
                (unit != 0 || offset_zeros) ? ((offset & 0x7FFFFFFFu) + unit) & destination_mask : 0;
            word |= value << filled;
            filled += destination_width;
            if (filled == 32) {
                memory.write32(destination, static_cast<uint32_t>(word));
                destination += 4;
                word = 0;
                filled = 0;
            }
        }
    }
    cpu.R[0] = source;
    cpu.R[1] = destination;
    return kFlatServiceCost;
}

uint32_t sound_bias(ArmCpuState& cpu, armv4t::Bus& memory) {
    memory.write16(kSoundBiasRegister, cpu.R[0] != 0 ? 0x200 : 0);
    return kFlatServiceCost;
}

} // namespace tova::hle
