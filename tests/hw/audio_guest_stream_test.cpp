// A compiled guest program plays a square note and streams a ramp through timer 0, DMA 1 and FIFO A on the
// console model; the drained samples must equal a mix computed by hand from the program's write cycles.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "armv4t/interpreter.h"
#include "hw/bus.h"
#include "support/guest_program.h"

namespace {

using tovaquarn::test::GuestImage;

// The CPU's view of the bus: forwards everything and notes the device time of two I/O writes.
class RecordingBus : public armv4t::Bus {
  public:
    RecordingBus(tova::TovaBus& inner, const uint64_t& clock) : inner_(inner), clock_(clock) {}
    uint64_t trigger_cycle = 0;     // write of channel 1's frequency and trigger (0x04000064)
    uint64_t timer_start_cycle = 0; // write of timer 0's control (0x04000102)

    uint8_t read8(uint32_t a) override { return inner_.read8(a); }
    uint16_t read16(uint32_t a) override { return inner_.read16(a); }
    uint32_t read32(uint32_t a) override { return inner_.read32(a); }
    void write8(uint32_t a, uint8_t v) override { inner_.write8(a, v); }
    void write16(uint32_t a, uint16_t v) override {
        if (a == 0x04000064) trigger_cycle = clock_;
        if (a == 0x04000102) timer_start_cycle = clock_;
        inner_.write16(a, v);
    }
    void write32(uint32_t a, uint32_t v) override { inner_.write32(a, v); }

  private:
    tova::TovaBus& inner_;
    const uint64_t& clock_;
};

// Device ticking as the runtime does it: sound first, then the timers, never past the next event.
void tick_devices(tova::TovaBus& bus, uint32_t cycles) {
    while (cycles > 0) {
        uint32_t step =
            std::min({cycles, bus.audio.cycles_until_next_sample(), bus.io.cycles_until_next_timer_event()});
        if (step == 0) step = 1;
        bus.audio.tick(step);
        bus.io.tick_timers(step);
        cycles -= step;
    }
}

TEST(AudioGuestStream, note_and_dma_ramp_match_the_hand_mix) {
    GuestImage image;
    std::string error;
    if (!tovaquarn::test::load_guest_image("audio_stream", image, error)) GTEST_SKIP() << error;
    auto bus = std::make_unique<tova::TovaBus>();
    bus->rom = image.bytes.data();
    bus->rom_size = image.bytes.size();
    bus->matrix.configure(bus->rom, bus->rom_size);
    bus->io.bus = bus.get(); // sound DMA reads and writes through the console bus
    uint64_t clock = 0;
    RecordingBus cpu_bus(*bus, clock);
    armv4t::CPUState cpu{};
    armv4t::set_mode(cpu, 0x1F);
    cpu.R[13] = tovaquarn::test::GuestMachine::kStackTop;
    cpu.R[15] = image.entry;

    std::vector<int16_t> samples;
    int16_t block[4096];
    bool finished = false;
    for (uint64_t steps = 0; steps < 20'000'000 && !finished; ++steps) {
        const armv4t::Instr instr = tovaquarn::test::fetch_decode(cpu_bus, cpu.R[15], armv4t::is_thumb(cpu));
        uint32_t cycles = 0;
        const armv4t::StepResult outcome = armv4t::Interpreter::step(cpu, cpu_bus, instr, &cycles);
        if (outcome >= armv4t::StepResult::SoftwareInterrupt) {
            ASSERT_EQ(outcome, armv4t::StepResult::SoftwareInterrupt) << std::hex << cpu.R[15];
            finished = true;
            break;
        }
        tick_devices(*bus, cycles);
        clock += cycles;
        if (bus->audio.samples_available() > 8192) // the frame loop drains until empty
            for (size_t n; (n = bus->audio.drain_samples(block, 4096)) != 0;)
                samples.insert(samples.end(), block, block + n);
    }
    ASSERT_TRUE(finished);
    for (size_t n; (n = bus->audio.drain_samples(block, 4096)) != 0;)
        samples.insert(samples.end(), block, block + n);
    ASSERT_GT(samples.size(), 3000u);
    ASSERT_GT(cpu_bus.trigger_cycle, 0u);
    ASSERT_GT(cpu_bus.timer_start_cycle, cpu_bus.trigger_cycle);

    // Hand model at 512 cycles per sample. Sample n covers cycles [512 n, 512 n + 512).
    // Square: the trigger at cycle c sounds from sample c / 512 on; its m-th sample (m from 0) has seen
    // (m + 1) x 512 cycles of period 16 x (2048 - 1750); 50 % duty is high at steps 0, 5, 6, 7.
    // FIFO A: overflow j (j >= 1) of timer 0 comes 512 j cycles after the start and sets the sample in
    // progress; the first finds the FIFO empty and plays 0, overflow j >= 2 plays ramp byte j - 2.
    // Mix: +-12 x (7 + 7) / 14 / 1 x 600 + 24 x (2 v + 2 v).
    const uint64_t note_start = cpu_bus.trigger_cycle / 512;
    const uint64_t first_overflow = (cpu_bus.timer_start_cycle + 512) / 512;
    const uint32_t period = 16 * (2048 - 1750);
    size_t checked = 0;
    const uint64_t ramp_samples = 8192 - 8; // the DMA runs past the ramp's end after 8,192 bytes
    for (uint64_t n = 0; n < samples.size() && n < first_overflow + ramp_samples; ++n) {
        int32_t tone = 0;
        if (n >= note_start) {
            const uint64_t step = ((n - note_start + 1) * 512 / period) % 8;
            tone = ((step == 0 || step >= 5) ? 12 : -12) * 600;
        }
        int32_t fifo = 0;
        if (n > first_overflow) fifo = static_cast<int8_t>((n - first_overflow - 1) * 3 - 128);
        ASSERT_EQ(samples[n], tone + 24 * 4 * fifo) << "sample " << n << " of " << samples.size();
        ++checked;
    }
    EXPECT_GT(checked, 3000u);
}

} // namespace
