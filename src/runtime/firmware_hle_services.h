// The native firmware services, each working on a guest register file and guest memory.
#pragma once

#include <cstdint>
#include <optional>

#include "armv4t/bus.h"
#include "runtime/cpu/cpu_state.h"

namespace tova {

// The 32-bit value the checksum service returns in r0: the checksum of the retail firmware image.
inline constexpr uint32_t kRetailFirmwareChecksum = 0xBAAE187Fu;
// Cost in cycles of the services whose cost is a flat figure.
inline constexpr uint32_t kFlatServiceCost = 45;

// Runs native firmware service `service` (0x00-0xFF) on `cpu` and `memory`; returns its cost in
// cycles, or nothing (registers and memory untouched) for a service without a native form.
std::optional<uint32_t> run_firmware_service(uint32_t service, tovaquarn::ArmCpuState& cpu,
                                             armv4t::Bus& memory);

// Data words of the firmware image that its register-clearing service reads (firmware addresses 0x0B3C,
// 0x0B40, 0x0B44); nothing where the image has none.
struct BootClearWords {
    std::optional<uint32_t> fill_control;
    std::optional<uint32_t> group_address;
    std::optional<uint32_t> sound_master;
};

// The I/O registers as the firmware's boot leaves them through its register-clearing service (every
// group selected; memory is zero at power-on and is left alone): display control forced blank, the
// other I/O registers zeroed with the requests acknowledged and the identity matrices of backgrounds 2
// and 3, and, when `words` hold the clearing service's data, its register group and sound registers.
// Every access goes through `memory`.
void apply_boot_register_clear(armv4t::Bus& memory, const BootClearWords& words);

// Register state the firmware leaves after its boot path, with r15 = `entry`; also clears the guest's
// interrupt handler word at 0x03007FFC through `memory`.
void apply_boot_skip(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory, uint32_t entry);

namespace hle {

// Each service reads its arguments from `cpu`, leaves its results there and returns its cost in cycles.
uint32_t divide(tovaquarn::ArmCpuState& cpu, bool reversed);
uint32_t square_root(tovaquarn::ArmCpuState& cpu);
uint32_t arc_tangent(tovaquarn::ArmCpuState& cpu);
uint32_t arc_tangent2(tovaquarn::ArmCpuState& cpu);
uint32_t copy_or_fill(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory, bool fast);
uint32_t checksum(tovaquarn::ArmCpuState& cpu);
uint32_t bg_affine_params(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory);
uint32_t obj_affine_params(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory);
uint32_t bit_unpack(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory);
uint32_t lz77_decode(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory, bool halfwords);
uint32_t huffman_decode(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory);
uint32_t run_length_decode(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory, bool halfwords);
uint32_t diff8_unfilter(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory, bool halfwords);
uint32_t diff16_unfilter(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory);
uint32_t sound_bias(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory);
uint32_t key_to_frequency(tovaquarn::ArmCpuState& cpu, armv4t::Bus& memory);

// Outputs of the arctangent polynomial for input `x` (1.0 = 0x4000).
struct ArcTanCore {
    uint32_t result; // (x * polynomial) >> 16, unsigned
    uint32_t a;      // -(x*x >> 14), or 0 when x*x overflowed to a negative value
    uint32_t r3;     // the polynomial value
    uint32_t cost;   // cycles
};
ArcTanCore arc_tan_core(uint32_t x);

// Writes bytes to guest memory one at a time, or in 16-bit pairs (the byte at an even address is
// held until its odd partner arrives; the pair goes to the even address).
class ByteSink {
  public:
    ByteSink(armv4t::Bus& memory, uint32_t address, bool halfwords)
        : memory_(memory), address_(address), halfwords_(halfwords) {}
    void put(uint8_t value);
    // Address one past the last byte put.
    uint32_t address() const { return address_; }

  private:
    armv4t::Bus& memory_;
    uint32_t address_;
    bool halfwords_;
    uint8_t held_ = 0;
};

} // namespace hle
} // namespace tova
