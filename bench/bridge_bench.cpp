// Benchmarks of the interpreter bridge (guest instructions per host second through the bus entry
// points, yield test and tick per instruction) and of the native LZ77 and Huffman decoders.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "runtime/firmware_hle_reference.h"
#include "runtime/firmware_hle_services.h"
#include "runtime/interp_bridge.h"
#include "runtime/runtime.h"
#include "runtime/runtime_devices.h"
#include "support/guest_program.h"

namespace {

using tovaquarn::test::GuestImage;
using tovaquarn::test::GuestMachine;

// A console with plain RAM and no device events, so the bridge's own cost is what is measured.
class QuietDevices final : public tovaquarn::RuntimeDevices {
  public:
    explicit QuietDevices(armv4t::Bus& bus) : bus_(bus) {}
    armv4t::Bus& memory() override { return bus_; }
    void set_fetch_context(uint32_t, bool, bool) override {}
    bool peek_code(uint32_t, uint32_t, uint32_t&) override { return false; }
    void latch_firmware_fetch(uint32_t, bool) override {}
    uint32_t cycles_until_next_event() override { return 1u << 30; }
    uint32_t tick_units(uint32_t) override { return 0; }
    uint32_t video_line() const override { return 0; }
    void render_scanline(uint32_t) override {}
    void mark_frame_latched() override {}
    void run_timed_dma(int) override {}
    uint64_t frame_count() const override { return 0; }
    uint16_t dispstat() override { return 0; }
    void request_irq(uint16_t) override {}
    uint16_t pending_irq_bits() const override { return 0; }
    bool master_irq_enabled() const override { return false; }
    bool halted() const override { return false; }
    void set_halted(bool) override {}
    uint32_t take_dma_stall_cycles() override { return 0; }

  private:
    armv4t::Bus& bus_;
};

// Runs a whole guest program through the bridge per iteration; its SWI 0 ends the run at the stop address 0.
void run_bridged(benchmark::State& bench, const char* name) {
    GuestImage image;
    std::string error;
    if (!tovaquarn::test::load_guest_image(name, image, error)) {
        bench.SkipWithError(error.c_str());
        return;
    }
    GuestMachine machine(image);
    QuietDevices devices(machine.bus());
    tovaquarn::reset_runtime_state();
    tovaquarn::clear_guest_routines();
    tovaquarn::build_dispatch_tables();
    tovaquarn::set_active_devices(&devices);
    g_bios_hle_hook = [](uint32_t service, uint32_t) {
        if (service != 0) return 0;
        g_cpu.R[15] = 0; // the bridge's stop address
        return 1;
    };
    const uint64_t before = g_interp_insns;
    for (auto _ : bench) {
        machine.reset();
        g_cpu = machine.state();
        g_cpu.R[14] = 0;
        runtime_bridge_interpret(image.entry, 0, 0, 0);
        benchmark::DoNotOptimize(g_cpu.R[0]);
    }
    bench.counters["guest_instr_per_s"] =
        benchmark::Counter(static_cast<double>(g_interp_insns - before), benchmark::Counter::kIsRate);
    g_bios_hle_hook = nullptr;
    tovaquarn::set_active_devices(nullptr);
    tovaquarn::reset_runtime_state();
}

void BM_bridge_workload_arm(benchmark::State& s) {
    run_bridged(s, "workload_arm");
}
void BM_bridge_workload_thumb(benchmark::State& s) {
    run_bridged(s, "workload_thumb");
}
BENCHMARK(BM_bridge_workload_arm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bridge_workload_thumb)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> sample_data(size_t size) {
    std::mt19937 rng(3);
    std::vector<uint8_t> data;
    while (data.size() < size) {
        if (data.size() > 64 && rng() % 2) {
            const size_t back = 1 + rng() % 64, len = 3 + rng() % 12;
            for (size_t k = 0; k < len && data.size() < size; ++k)
                data.push_back(data[data.size() - back]);
        } else {
            data.push_back(static_cast<uint8_t>(rng() % 24));
        }
    }
    return data;
}

// Decodes a 16 KiB image with service `service` per iteration; bytes per second of output.
void run_decoder(benchmark::State& bench, uint32_t service, const std::vector<uint8_t>& packed, size_t size) {
    tovaquarn::test::RamBus bus;
    bus.add_region(0x02000000, 0x40000);
    bus.load(0x02000000, packed);
    for (auto _ : bench) {
        tovaquarn::ArmCpuState cpu{};
        cpu.R[0] = 0x02000000;
        cpu.R[1] = 0x02020000;
        benchmark::DoNotOptimize(tova::run_firmware_service(service, cpu, bus));
    }
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * size));
}

void BM_hle_lz77_16k(benchmark::State& s) {
    const auto data = sample_data(16384);
    run_decoder(s, 0x11, fwref::encode_lz77(data, 1), data.size());
}
void BM_hle_huffman_16k(benchmark::State& s) {
    const auto data = sample_data(16384);
    run_decoder(s, 0x13, fwref::encode_huffman(data, 8), data.size());
}
BENCHMARK(BM_hle_lz77_16k);
BENCHMARK(BM_hle_huffman_16k);

} // namespace
