// A whole test console for savestate tests: the real bus and video unit behind the runtime's device seam,
// a small interrupt/service firmware, a compiled guest program run by forced interpretation, and a hash of
// the machine state read straight from the units.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "debug/savestate.h"
#include "hw/bus.h"
#include "hw/ppu.h"
#include "runtime/runtime.h"
#include "runtime/runtime_devices.h"
#include "support/guest_program.h"

namespace tovaquarn::test {

// The runtime's view of a TovaBus and TovaPpu.
class RigDevices final : public RuntimeDevices {
  public:
    RigDevices(tova::TovaBus& bus, tova::TovaPpu& ppu) : bus_(bus), ppu_(ppu) {}

    armv4t::Bus& memory() override { return bus_; }
    void set_fetch_context(uint32_t pc, bool bios_readable, bool thumb) override {
        bus_.fetch_pc = pc;
        bus_.bios_readable = bios_readable;
        bus_.fetch_thumb = thumb;
    }
    bool peek_code(uint32_t address, uint32_t size, uint32_t& value) override {
        if (address < tova::kBiosSize && bus_.bios) {
            value = size == 2 ? bus_.bios->read16(address) : bus_.bios->read32(address);
            return true;
        }
        const uint32_t offset = address & 0x01FFFFFFu;
        if (address >> 24 < 0x08 || address >> 24 > 0x0D || offset + size > bus_.rom_size) return false;
        value = 0;
        for (uint32_t i = 0; i < size; ++i)
            value |= static_cast<uint32_t>(bus_.rom[offset + i]) << (8 * i);
        return true;
    }
    void latch_firmware_fetch(uint32_t pc, bool thumb) override {
        bus_.bios_latch = bus_.prefetch_word(pc, thumb);
    }
    uint32_t cycles_until_next_event() override {
        return std::min({bus_.audio.cycles_until_next_sample(), bus_.io.cycles_until_next_timer_event(),
                         bus_.io.cycles_until_next_sio_event(), ppu_.cycles_until_next_event()});
    }
    uint32_t tick_units(uint32_t cycles) override {
        bus_.audio.tick(cycles);
        bus_.io.tick_timers(cycles);
        bus_.io.tick_sio(cycles);
        return ppu_.tick(cycles, static_cast<uint16_t>(bus_.io.dispstat() >> 8));
    }
    uint32_t video_line() const override { return ppu_.line; }
    void render_scanline(uint32_t line) override {
        ppu_.render_scanline(line, static_cast<uint16_t>(bus_.io.regs[0] | bus_.io.regs[1] << 8),
                             bus_.io.regs.data(), bus_.vram.data(), bus_.oam.data(), bus_.pal.data());
    }
    void mark_frame_latched() override { ppu_.mark_framebuffer_latched(); }
    void run_timed_dma(int timing) override { bus_.io.run_timed_dma(timing); }
    uint64_t frame_count() const override { return ppu_.frame_count; }
    uint16_t dispstat() override { return bus_.io.dispstat(); }
    void request_irq(uint16_t bits) override { bus_.io.request_irq(bits); }
    uint16_t pending_irq_bits() const override { return bus_.io.ie() & bus_.io.if_reg(); }
    bool master_irq_enabled() const override { return (bus_.io.ime() & 1) != 0; }
    bool halted() const override { return bus_.io.halted; }
    void set_halted(bool halted) override { bus_.io.halted = halted; }
    uint32_t take_dma_stall_cycles() override {
        const uint32_t stall = bus_.io.dma_stall_cycles;
        bus_.io.dma_stall_cycles = 0;
        return stall;
    }

  private:
    tova::TovaBus& bus_;
    tova::TovaPpu& ppu_;
};

// FNV-1a over byte ranges.
class StateHash {
  public:
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            value_ = (value_ ^ bytes[i]) * 0x100000001b3ull;
    }
    template <typename T> void add_value(const T& value) { add(&value, sizeof value); }
    uint64_t value() const { return value_; }

  private:
    uint64_t value_ = 0xcbf29ce484222325ull;
};

// What a stretch of running produced: one hash per completed frame and every output sample.
struct RunOutput {
    std::vector<uint64_t> frames;
    std::vector<int16_t> samples;
};

// Test firmware: the IRQ vector saves r0-r3, r12 and lr, calls the handler at 0x03007FFC and returns
// with SUBS pc, lr, #4. Software interrupts are served on the host (`serve_swi`).
inline const std::pair<uint32_t, uint32_t> kRigFirmware[] = {
    {0x000, 0xEAFFFFFE}, // b .
    {0x018, 0xEA000038}, // b 0x100
    {0x100, 0xE92D500F}, // stmfd sp!, {r0-r3, r12, lr}
    {0x104, 0xE3A00301}, // mov r0, #0x04000000
    {0x108, 0xE28FE000}, // add lr, pc, #0
    {0x10C, 0xE510F004}, // ldr pc, [r0, #-4]
    {0x110, 0xE8BD500F}, // ldmfd sp!, {r0-r3, r12, lr}
    {0x114, 0xE25EF004}, // subs pc, lr, #4
};

// Firmware service 1 (comment field 1) halts the CPU until an interrupt is requested; every other service
// returns at once.
inline int serve_swi(uint32_t, uint32_t comment) {
    if (comment == 1 && active_devices() != nullptr) active_devices()->set_halted(true);
    return 1;
}

// The console with a guest program loaded, run one instruction at a time through the interpreter.
class ConsoleRig {
  public:
    static constexpr const char* kRomSha1 = "0123456789abcdef0123456789abcdef01234567";

    // Loads the guest program `name`; false (with the reason) when it was not built.
    bool load(const std::string& name, std::string& error) {
        if (!load_guest_image(name, image_, error)) return false;
        std::vector<uint8_t> firmware(tova::kBiosSize);
        for (auto [offset, word] : kRigFirmware)
            for (int i = 0; i < 4; ++i)
                firmware[offset + i] = static_cast<uint8_t>(word >> (8 * i));
        return bios_.load_from_bytes(firmware.data(), firmware.size(), "", &error);
    }

    // Power-on: fresh units, the runtime at its start state, the CPU at the program's entry.
    void reset() {
        set_active_devices(nullptr);
        reset_runtime_state();
        bus = std::make_unique<tova::TovaBus>();
        ppu = std::make_unique<tova::TovaPpu>();
        bus->bios = &bios_;
        bus->rom = image_.bytes.data();
        bus->rom_size = image_.bytes.size();
        bus->matrix.configure(bus->rom, bus->rom_size);
        bus->save.configure_sram(tova::kSramSmall);
        bus->rtc.set_emulated_clock(1'000'000'000, 0); // a clock that stands still: equal machines save equal
        bus->io.bus = bus.get();
        bus->io.ppu = ppu.get();
        bus->io.audio = &bus->audio;
        devices_ = std::make_unique<RigDevices>(*bus, *ppu);
        set_active_devices(devices_.get());
        g_force_interp = 1; // interrupt handlers run through the interpreter as well
        g_bios_hle_hook = serve_swi;
        g_cpu = ArmCpuState{};
        g_cpu.cpsr = kModeSystem;
        g_cpu.R[13] = GuestMachine::kStackTop;
        g_cpu.R[15] = image_.entry;
        g_cpu.r13_bank[2] = 0x03007FA0; // IRQ stack
        g_cpu.r13_bank[3] = 0x03007FE0; // supervisor stack
        steps = 0;
    }

    ~ConsoleRig() {
        set_active_devices(nullptr);
        g_bios_hle_hook = nullptr;
        reset_runtime_state();
    }

    // Executes `count` steps (an instruction, or the wait of a halted CPU up to the next device event),
    // draining the sound output as the frame loop does and hashing every completed frame.
    RunOutput run(uint64_t count) {
        RunOutput out;
        int16_t block[2048];
        uint64_t frame = ppu->frame_count;
        for (uint64_t i = 0; i < count; ++i, ++steps) {
            if (bus->io.halted)
                runtime_tick(static_cast<uint32_t>(g_event_budget > 0 ? g_event_budget : 1));
            else
                runtime_force_interp_step();
            if (ppu->frame_count != frame) {
                frame = ppu->frame_count;
                StateHash h;
                h.add(ppu->latched_framebuffer.get(), tova::kNativeFrameBytes);
                out.frames.push_back(h.value());
            }
            if (bus->audio.samples_available() >= 1024)
                for (size_t n; (n = bus->audio.drain_samples(block, 2048)) != 0;)
                    out.samples.insert(out.samples.end(), block, block + n);
        }
        return out;
    }

    // The snapshot context over this console, with the step count and the runtime clock as counters.
    debug::SnapshotContext context(debug::ModStateRegistry* registry = nullptr) {
        debug::SnapshotContext ctx;
        ctx.bus = bus.get();
        ctx.ppu = ppu.get();
        ctx.rom_sha1 = kRomSha1;
        ctx.step_counter = &steps;
        ctx.cycle_counter = &g_runtime_cycles;
        ctx.frame_mark = &frame_mark;
        ctx.mod_registry = registry;
        return ctx;
    }

    // Hash of everything a load must restore, read from the units' fields (the sound unit through its
    // own section bytes, since its state record has padding).
    uint64_t machine_hash() const {
        StateHash h;
        h.add_value(g_cpu);
        const uint32_t depth = runtime_call_stack_depth();
        h.add_value(depth);
        h.add(runtime_call_stack_data(), depth * 4);
        h.add(bus->ewram.data(), bus->ewram.size());
        h.add(bus->iwram.data(), bus->iwram.size());
        h.add(bus->pal.data(), bus->pal.size());
        h.add(bus->vram.data(), bus->vram.size());
        h.add(bus->oam.data(), bus->oam.size());
        h.add(bus->io.regs.data(), bus->io.regs.size());
        h.add_value(bus->io.cosim_hash());
        h.add_value(bus->io.halted);
        debug::SnapshotWriter audio;
        bus->audio.serialize(audio);
        h.add(audio.data().data(), audio.size());
        const std::vector<uint8_t> sram = bus->save.sram_bytes();
        h.add(sram.data(), sram.size());
        h.add_value(ppu->line);
        h.add_value(ppu->dot);
        h.add_value(ppu->dot_cycles);
        h.add_value(ppu->vcount);
        h.add_value(ppu->frame_count);
        h.add_value(ppu->latched_valid);
        h.add(ppu->latched_framebuffer.get(), tova::kNativeFrameBytes);
        h.add_value(steps);
        h.add_value(frame_mark);
        h.add_value(g_runtime_cycles);
        return h.value();
    }

    std::unique_ptr<tova::TovaBus> bus;
    std::unique_ptr<tova::TovaPpu> ppu;
    uint64_t steps = 0;
    uint64_t frame_mark = 0;

  private:
    GuestImage image_;
    tova::TovaBios bios_;
    std::unique_ptr<RigDevices> devices_;
};

} // namespace tovaquarn::test
