// The service-number table of the native firmware services and the post-boot register state.
#include <cstdint>
#include <optional>

#include "runtime/firmware_hle_services.h"

namespace tova {

std::optional<uint32_t> run_firmware_service(uint32_t service, tovaquarn::ArmCpuState& cpu,
                                             armv4t::Bus& memory) {
    switch (service) {
    case 0x06:
        return hle::divide(cpu, false);
    case 0x07:
        return hle::divide(cpu, true);
    case 0x08:
        return hle::square_root(cpu);
    case 0x09:
        return hle::arc_tangent(cpu);
    case 0x0A:
        return hle::arc_tangent2(cpu);
    case 0x0B:
        return hle::copy_or_fill(cpu, memory, false);
    case 0x0C:
        return hle::copy_or_fill(cpu, memory, true);
    case 0x0D:
        return hle::checksum(cpu);
    case 0x0E:
        return hle::bg_affine_params(cpu, memory);
    case 0x0F:
        return hle::obj_affine_params(cpu, memory);
    case 0x10:
        return hle::bit_unpack(cpu, memory);
    case 0x11:
        return hle::lz77_decode(cpu, memory, false);
    case 0x12:
        return hle::lz77_decode(cpu, memory, true);
    case 0x13:
        return hle::huffman_decode(cpu, memory);
    case 0x14:
        return hle::run_length_decode(cpu, memory, false);
    case 0x15:
        return hle::run_length_decode(cpu, memory, true);
    case 0x16:
        return hle::diff8_unfilter(cpu, memory, false);
    case 0x17:
        return hle::diff8_unfilter(cpu, memory, true);
    case 0x18:
        return hle::diff16_unfilter(cpu, memory);
    case 0x19:
        return hle::sound_bias(cpu, memory);
    case 0x1F:
        return hle::key_to_frequency(cpu, memory);
    default:
        return std::nullopt;
    }
}

void apply_boot_skip(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory, uint32_t entry) {
    constexpr uint32_t kUserStack = 0x03007F00;
    constexpr uint32_t kIrqStack = 0x03007FA0;
    constexpr uint32_t kSupervisorStack = 0x03007FE0;
    constexpr uint32_t kIrqHandlerWord = 0x03007FFC;
    for (int i = 0; i <= 12; ++i)
        cpu.R[i] = 0;
    cpu.R[13] = kUserStack;
    cpu.R[14] = 0;
    cpu.R[15] = entry;
    cpu.cpsr = tovaquarn::kModeSystem;
    cpu.r13_bank[0] = kUserStack;
    cpu.r13_bank[2] = kIrqStack;
    cpu.r13_bank[3] = kSupervisorStack;
    cpu.r14_bank[2] = 0;
    cpu.r14_bank[3] = 0;
    memory.write32(kIrqHandlerWord, 0);
}

} // namespace tova
