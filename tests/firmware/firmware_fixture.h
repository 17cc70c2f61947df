// Fixture of the translated firmware's tests: the firmware routines on the test console, a
// synthetic firmware image with the data words the routines read (stack tops, service table, hook
// and start-up words, clear words, sine table), callers that raise software interrupts from Thumb
// or ARM code in the cartridge, and a session loop that runs a halted guest on to its return.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "firmware/firmware_routines.h"
#include "runtime/firmware_hle.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

// Data words of the synthetic image (values of our own choosing, distinct per word).
inline constexpr uint32_t kUserStackTop = 0x03007F00;
inline constexpr uint32_t kIrqStackTop = 0x03007FA0;
inline constexpr uint32_t kSupervisorStackTop = 0x03007FE0;
inline constexpr uint32_t kReservedStackTop = 0x03007FF0;
inline constexpr uint32_t kHookSet = 0x08F00000;     // debug hook when header bit 0xB4.7 is set
inline constexpr uint32_t kHookClear = 0x08F00100;   // ... when it is clear
inline constexpr uint32_t kStartup = 0x08F00201;     // start-up routine (Thumb)
inline constexpr uint32_t kClearOffset = 0xFFFFFE00; // -512
inline constexpr uint32_t kFillControl = 0x01000000;
inline constexpr uint32_t kGroupA = 0x04000110;
inline constexpr uint32_t kSoundMaster = 0x0000FF77;
inline constexpr uint32_t kIwramClearWords = 0x100;
inline constexpr uint32_t kGameHandler = 0x08F00300; // the game's interrupt handler (ARM)

// Where the callers' software-interrupt instructions sit (Thumb SWI, then ARM SWI).
inline constexpr uint32_t kThumbSwiAt = 0x08E00000;
inline constexpr uint32_t kArmSwiAt = 0x08E00100;

// Entry addresses and instruction sets of the service table, numbers 0x00-0x2A.
struct ServiceEntry {
    uint32_t address;
    bool thumb;
};
inline constexpr ServiceEntry kServiceTable[43] = {
    {0x00B4, false}, {0x09C2, true},  {0x01A0, false}, {0x01A8, false}, {0x0330, false}, {0x0328, false},
    {0x03B4, false}, {0x03A8, false}, {0x0404, false}, {0x0474, false}, {0x04FC, true},  {0x0B4C, true},
    {0x0BC4, false}, {0x0378, false}, {0x0C2C, false}, {0x0CE0, false}, {0x0F60, false}, {0x10FC, false},
    {0x1194, false}, {0x1014, false}, {0x1278, true},  {0x12C0, true},  {0x1332, true},  {0x135C, true},
    {0x1398, true},  {0x0800, true},  {0x1664, true},  {0x179C, true},  {0x1DC4, true},  {0x210C, true},
    {0x1824, true},  {0x18D8, true},  {0x13C4, true},  {0x1434, true},  {0x14C0, true},  {0x14FC, true},
    {0x1514, true},  {0x28CE, true},  {0x008C, false}, {0x01AC, false}, {0x1878, true},  {0x18C8, true},
    {0x2692, true},
};

class FirmwareTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(firmware::firmware_routines());
        build_image();
        g_cpu.r13_bank[2] = kIrqStackTop;
        g_cpu.r13_bank[3] = kSupervisorStackTop;
        cart.half(kThumbSwiAt, 0xDF00);
        cart.word(kArmSwiAt, 0xEF000000);
        cart.word(0x08F0FFF0, 0); // filler so stubs' neighbours are placed
    }

    void fw_word(uint32_t address, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            machine.firmware[address + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    uint32_t fw_word(uint32_t address) const {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(machine.firmware[address + i]) << (8 * i);
        return v;
    }
    void fw_half(uint32_t address, uint16_t value) {
        machine.firmware[address] = static_cast<uint8_t>(value);
        machine.firmware[address + 1] = static_cast<uint8_t>(value >> 8);
    }

    void build_image() {
        fw_word(0x01B8, kUserStackTop);
        fw_word(0x01BC, kIrqStackTop);
        fw_word(0x01C0, kSupervisorStackTop);
        fw_word(0x01C4, kReservedStackTop);
        for (uint32_t n = 0; n < 43; ++n)
            fw_word(0x01C8 + 4 * n, kServiceTable[n].address | (kServiceTable[n].thumb ? 1u : 0u));
        fw_word(0x0274, kHookSet);
        fw_word(0x0278, kHookClear);
        fw_word(0x027C, kStartup);
        fw_word(0x0280, kClearOffset);
        fw_word(0x0B3C, kFillControl);
        fw_word(0x0B40, kGroupA);
        fw_word(0x0B44, kSoundMaster);
        fw_word(0x0B48, kIwramClearWords);
        for (uint32_t i = 0; i < 256; ++i)
            fw_half(0x0D5C + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(
                                        std::lround(std::sin(2 * std::numbers::pi * i / 256.0) * 0x4000))));
    }

    // The guest's interrupt handler: a stub at kGameHandler (ARM) installed in gInterruptCodePointer.
    StubRecord& install_handler(std::function<void()> behaviour = {}) {
        machine.poke32(0x03007FFC, kGameHandler);
        return stub(kGameHandler, false, std::move(behaviour));
    }

    // Raises software interrupt `number` as a Thumb (or ARM) caller in system mode would, from the
    // SWI instruction in the cartridge; runs halts on through the session loop until the guest is
    // back after the instruction. False when it never came back.
    bool raise(uint32_t number, bool thumb_caller = true, uint64_t max_steps = 200000) {
        if (needs_install()) install();
        const uint32_t at = thumb_caller ? kThumbSwiAt : kArmSwiAt;
        if (thumb_caller)
            cart.half(at, static_cast<uint16_t>(0xDF00 | (number & 0xFF)));
        else
            cart.word(at, 0xEF000000 | ((number & 0xFF) << 16));
        const uint32_t back = at + (thumb_caller ? 2 : 4);
        g_cpu.cpsr = (g_cpu.cpsr & ~kCpsrT) | (thumb_caller ? kCpsrT : 0u);
        g_cpu.R[15] = back;
        runtime_swi(thumb_caller ? (number & 0xFF) : ((number & 0xFF) << 16));
        return run_to(back, max_steps);
    }

    // Session loop: while r15 is not `target`, tick a halted guest to its next event or dispatch r15.
    // A return through lr to `target` comes back to the loop through the return record it holds.
    bool run_to(uint32_t target, uint64_t max_steps = 200000) {
        if (g_cpu.R[15] == target && !machine.halted()) return true;
        runtime_call_push_return(target);
        for (uint64_t step = 0; step < max_steps; ++step) {
            if (g_cpu.R[15] == 0xFFFFFFF0u) break; // the harness's dispatch-miss stop
            if (g_cpu.R[15] == target && !machine.halted()) {
                runtime_call_cancel_return(target);
                return true;
            }
            if (machine.halted())
                runtime_tick(std::max<uint32_t>(machine.cycles_until_next_event(), 1u));
            else
                runtime_dispatch(g_cpu.R[15]);
        }
        runtime_call_cancel_return(target);
        return false;
    }

    // Whether the halt-control byte was written with `value` since log position `from`.
    bool halt_written(uint8_t value, size_t from = 0) const {
        for (size_t i = from; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            if (a.write && a.width == 1 && a.address == 0x04000301 && a.value == value) return true;
        }
        return false;
    }

    bool needs_install() const { return true; }

    void use_native_services(bool on) { g_bios_hle_hook = on ? &tova::bios_hle_dispatch : nullptr; }
};

} // namespace tovaquarn::test
