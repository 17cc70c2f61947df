// The PC sampler: a thread that samples guest r15 every 250 microseconds into a histogram.
#pragma once

#include <atomic>
#include <cstdint>

namespace tovaquarn {

// Relaxed mirrors of r15, cpsr, the clock, the frame counter and the video line that the guest
// thread stores and the sampler thread reads (the sampler never touches g_cpu or the devices).
struct SampleMirror {
    std::atomic<uint32_t> pc{0};
    std::atomic<uint32_t> cpsr{0};
    std::atomic<uint64_t> cycles{0};
    std::atomic<uint64_t> frame{0};
    std::atomic<uint32_t> line{0};
    std::atomic<bool> has_video{false};
};
extern SampleMirror g_sample_mirror;

// Stores r15 and cpsr into the mirror (called before every guest instruction).
inline void mirror_cpu(uint32_t pc, uint32_t cpsr) {
    g_sample_mirror.pc.store(pc, std::memory_order_relaxed);
    g_sample_mirror.cpsr.store(cpsr, std::memory_order_relaxed);
}

// Starts the sampler thread once per run when TOVAQUARN_SAMPLE is set; it stops, is joined and
// prints the "exit" histogram at program exit (or at stop_pc_sampler).
void start_pc_sampler_if_requested();
// Stops and joins the sampler and prints the "exit" histogram; nothing when it is not running.
void stop_pc_sampler();
bool pc_sampler_running();
// Prints the histogram with `label` to standard error.
void dump_sample_hist(const char* label);

}  // namespace tovaquarn
