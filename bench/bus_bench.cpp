// Benchmarks of the memory bus's access paths through the virtual interface, as the interpreter and DMA
// reach them: work RAM, cartridge data and the save window, and the digests over a cartridge-sized buffer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "hw/bus.h"
#include "hw/digest.h"

namespace {

// 4,096 32-bit reads spread over external work RAM.
void bm_bus_read32_ewram(benchmark::State& state) {
    auto bus = std::make_unique<tova::TovaBus>();
    armv4t::Bus& view = *bus;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < 4096; ++i)
            sum += view.read32(0x02000000 + ((i * 68) & 0x3FFFC));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(bm_bus_read32_ewram);

// 4,096 16-bit cartridge reads (the mapper's bounds check on each).
void bm_bus_read16_rom(benchmark::State& state) {
    auto bus = std::make_unique<tova::TovaBus>();
    std::vector<uint8_t> rom(8u << 20, 0x5A);
    bus->rom = rom.data();
    bus->rom_size = rom.size();
    bus->matrix.configure(rom.data(), rom.size());
    armv4t::Bus& view = *bus;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < 4096; ++i)
            sum += view.read16(0x08000000 + ((i * 1030) & 0x7FFFFE));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(bm_bus_read16_rom);

// 4,096 16-bit writes to internal work RAM.
void bm_bus_write16_iwram(benchmark::State& state) {
    auto bus = std::make_unique<tova::TovaBus>();
    armv4t::Bus& view = *bus;
    for (auto _ : state) {
        for (uint32_t i = 0; i < 4096; ++i)
            view.write16(0x03000000 + ((i * 6) & 0x7FFE), static_cast<uint16_t>(i));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(bm_bus_write16_iwram);

// SHA-1 and CRC-32 over a 16 MiB buffer (a cartridge image is hashed once per start).
void bm_sha1_16mib(benchmark::State& state) {
    std::vector<uint8_t> data(16u << 20, 0xA5);
    for (auto _ : state)
        benchmark::DoNotOptimize(tova::sha1(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(bm_sha1_16mib)->Unit(benchmark::kMillisecond);

void bm_crc32_16mib(benchmark::State& state) {
    std::vector<uint8_t> data(16u << 20, 0xA5);
    for (auto _ : state)
        benchmark::DoNotOptimize(tova::crc32(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(bm_crc32_16mib)->Unit(benchmark::kMillisecond);

} // namespace
