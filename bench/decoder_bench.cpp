// Decoding speed of the ARM and Thumb decoders and the cost of the IR text form.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "armv4t/arm_decoder.h"
#include "armv4t/ir_format.h"
#include "armv4t/thumb_decoder.h"

namespace {

// Typical compiled ARM code: data processing, loads and stores, branches, block transfers.
std::vector<uint32_t> arm_code_words() {
    const uint32_t kMix[] = {0xE3A000FF, 0xE0810103, 0xE5910004, 0xE5821000, 0xE1520003, 0x1AFFFFFA,
                             0xE92D4070, 0xE8BD8070, 0xE0000291, 0xE12FFF1E, 0xE1D100B2, 0xE2522001,
                             0xEB000010, 0xE7932104, 0xE1A0F00E, 0xE3100001};
    std::vector<uint32_t> words;
    for (int i = 0; i < 256; ++i)
        words.insert(words.end(), std::begin(kMix), std::end(kMix));
    std::mt19937 rng(1);
    std::shuffle(words.begin(), words.end(), rng);
    return words;
}

void BM_ArmDecodeCode(benchmark::State& state) {
    const std::vector<uint32_t> words = arm_code_words();
    for (auto _ : state) {
        uint32_t addr = 0x08000000;
        for (uint32_t word : words) {
            benchmark::DoNotOptimize(armv4t::ArmDecoder::decode(word, addr));
            addr += 4;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(words.size()));
}
BENCHMARK(BM_ArmDecodeCode);

// A 16-instruction loop body decoded over and over, as the interpreter sees a hot loop.
void BM_ArmDecodeLoop(benchmark::State& state) {
    const std::vector<uint32_t> all = arm_code_words();
    const std::vector<uint32_t> body(all.begin(), all.begin() + 16);
    for (auto _ : state) {
        uint32_t addr = 0x08000000;
        for (uint32_t word : body) {
            benchmark::DoNotOptimize(armv4t::ArmDecoder::decode(word, addr));
            addr += 4;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_ArmDecodeLoop);

void BM_ArmDecodeRandom(benchmark::State& state) {
    std::mt19937 rng(2);
    std::vector<uint32_t> words(4096);
    for (uint32_t& word : words)
        word = static_cast<uint32_t>(rng());
    for (auto _ : state) {
        for (uint32_t word : words)
            benchmark::DoNotOptimize(armv4t::ArmDecoder::decode(word, 0x08000000));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(words.size()));
}
BENCHMARK(BM_ArmDecodeRandom);

void BM_ThumbDecodeAll(benchmark::State& state) {
    for (auto _ : state) {
        for (uint32_t value = 0; value <= 0xFFFF; ++value) {
            benchmark::DoNotOptimize(armv4t::ThumbDecoder::decode(static_cast<uint16_t>(value), 0x08000000));
        }
    }
    state.SetItemsProcessed(state.iterations() * 0x10000);
}
BENCHMARK(BM_ThumbDecodeAll);

void BM_FormatIr(benchmark::State& state) {
    const std::vector<uint32_t> words = arm_code_words();
    std::vector<armv4t::Instr> records;
    for (uint32_t word : words)
        records.push_back(armv4t::ArmDecoder::decode(word, 0x08000000));
    for (auto _ : state) {
        for (const armv4t::Instr& instr : records)
            benchmark::DoNotOptimize(armv4t::format_ir(instr));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_FormatIr);

} // namespace
