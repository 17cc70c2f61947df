// Interpreter speed on compiled guest programs: guest instructions per host second, with a decoded-
// instruction cache (the interpreter alone) and with fetch and decode on every step.
#include <benchmark/benchmark.h>

#include <vector>

#include "armv4t/interpreter.h"
#include "support/guest_program.h"

namespace {

using tovaquarn::test::GuestImage;
using tovaquarn::test::GuestMachine;

// Decoded records of the whole image in both instruction sets (the image is never written).
class DecodeCache {
  public:
    DecodeCache(const GuestImage& image, armv4t::Bus& bus) : base_(image.base) {
        for (uint32_t offset = 0; offset + 4 <= image.bytes.size(); offset += 4)
            arm_.push_back(tovaquarn::test::fetch_decode(bus, base_ + offset, false));
        for (uint32_t offset = 0; offset + 2 <= image.bytes.size(); offset += 2)
            thumb_.push_back(tovaquarn::test::fetch_decode(bus, base_ + offset, true));
    }

    const armv4t::Instr& get(armv4t::Bus& bus, uint32_t pc, bool thumb) {
        const std::vector<armv4t::Instr>& table = thumb ? thumb_ : arm_;
        const size_t index = (pc - base_) >> (thumb ? 1 : 2);
        if (index < table.size()) [[likely]]
            return table[index];
        scratch_ = tovaquarn::test::fetch_decode(bus, pc, thumb);
        return scratch_;
    }

  private:
    uint32_t base_;
    std::vector<armv4t::Instr> arm_, thumb_;
    armv4t::Instr scratch_{};
};

void run_program(benchmark::State& bench, const char* name, bool cached) {
    GuestImage image;
    std::string error;
    if (!tovaquarn::test::load_guest_image(name, image, error)) {
        bench.SkipWithError(error.c_str());
        return;
    }
    GuestMachine machine(image);
    DecodeCache cache(image, machine.bus());
    uint64_t instructions = 0;
    for (auto _ : bench) {
        machine.reset();
        armv4t::CPUState& state = machine.state();
        auto& bus = machine.bus();
        uint32_t cycles = 0;
        if (cached) {
            while (armv4t::Interpreter::step(state, bus, cache.get(bus, state.R[15], armv4t::is_thumb(state)), &cycles) <
                   armv4t::StepResult::SoftwareInterrupt) {
                ++instructions;
            }
        } else {
            while (armv4t::Interpreter::step(state, bus,
                                             tovaquarn::test::fetch_decode(bus, state.R[15], armv4t::is_thumb(state)),
                                             &cycles) < armv4t::StepResult::SoftwareInterrupt) {
                ++instructions;
            }
        }
        benchmark::DoNotOptimize(state.R[0]);
    }
    bench.counters["guest_instr_per_s"] =
        benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
}

void BM_interpreter_workload_arm_cached(benchmark::State& s) {
    run_program(s, "workload_arm", true);
}
void BM_interpreter_workload_thumb_cached(benchmark::State& s) {
    run_program(s, "workload_thumb", true);
}
void BM_interpreter_workload_arm_decode_each_step(benchmark::State& s) {
    run_program(s, "workload_arm", false);
}
void BM_interpreter_workload_thumb_decode_each_step(benchmark::State& s) {
    run_program(s, "workload_thumb", false);
}

BENCHMARK(BM_interpreter_workload_arm_cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_interpreter_workload_thumb_cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_interpreter_workload_arm_decode_each_step)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_interpreter_workload_thumb_decode_each_step)->Unit(benchmark::kMillisecond);

} // namespace
