// The PC sampler: a thread that samples guest r15 every 250 microseconds into a histogram.
#include "runtime/pc_sampler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/dispatch.h"
#include "runtime/runtime_env.h"

namespace tovaquarn {

SampleMirror g_sample_mirror;

namespace {

// The sampler thread and its histogram; the histogram is touched only by the sampler thread, or
// by the guest thread after the join.
class PcSampler {
public:
    ~PcSampler() { stop(); }

    void start() {
        if (running_.exchange(true)) return;
        live_seconds_ = env_i64_decimal("TOVAQUARN_SAMPLE_LIVE_SECONDS", 0);
        thread_ = std::thread([this] { run(); });
    }

    void stop() {
        if (!running_.exchange(false)) return;
        if (thread_.joinable()) thread_.join();
        print("exit");
    }

    bool running() const { return running_.load(); }

    void print(const char* label) const {
        uint64_t total = 0;
        std::vector<std::pair<uint32_t, uint64_t>> entries(histogram_.begin(), histogram_.end());
        for (const auto& e : entries) total += e.second;
        if (total == 0) return;
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        std::fprintf(stderr, "[sample] %s samples=%llu current_pc=0x%08X cpsr=0x%08X cycles=%llu", label,
                     static_cast<unsigned long long>(total), g_sample_mirror.pc.load(std::memory_order_relaxed),
                     g_sample_mirror.cpsr.load(std::memory_order_relaxed),
                     static_cast<unsigned long long>(g_sample_mirror.cycles.load(std::memory_order_relaxed)));
        if (g_sample_mirror.has_video.load(std::memory_order_relaxed)) {
            std::fprintf(stderr, " ppu_frame=%llu vcount=%u",
                         static_cast<unsigned long long>(g_sample_mirror.frame.load(std::memory_order_relaxed)),
                         g_sample_mirror.line.load(std::memory_order_relaxed));
        }
        std::fputc('\n', stderr);
        size_t shown = std::min<size_t>(entries.size(), 30);
        for (size_t i = 0; i < shown; ++i) {
            uint32_t offset = 0;
            const char* name = tova_symbol_lookup(entries[i].first, &offset);
            char annotation[160] = "";
            if (name != nullptr) std::snprintf(annotation, sizeof annotation, " <%s+0x%X>", name, offset);
            std::fprintf(stderr, "  0x%08X%s  %5.2f%%  (%llu)\n", entries[i].first, annotation,
                         100.0 * static_cast<double>(entries[i].second) / static_cast<double>(total),
                         static_cast<unsigned long long>(entries[i].second));
        }
        std::fflush(stderr);
    }

private:
    void run() {
        auto next_live = std::chrono::steady_clock::now() + std::chrono::seconds(live_seconds_ > 0 ? live_seconds_ : 0);
        while (running_.load(std::memory_order_relaxed)) {
            ++histogram_[g_sample_mirror.pc.load(std::memory_order_relaxed)];
            std::this_thread::sleep_for(std::chrono::microseconds(250));
            if (live_seconds_ > 0 && std::chrono::steady_clock::now() >= next_live) {
                print("live");
                next_live = std::chrono::steady_clock::now() + std::chrono::seconds(live_seconds_);
            }
        }
    }

    std::atomic<bool> running_{false};
    int64_t live_seconds_ = 0;
    std::thread thread_;
    std::unordered_map<uint32_t, uint64_t> histogram_;
};

PcSampler& sampler() {
    static PcSampler instance;  // stopped, joined and reported at exit
    return instance;
}

}  // namespace

void start_pc_sampler_if_requested() {
    if (!env_is_set("TOVAQUARN_SAMPLE")) return;
    sampler().start();
}

void stop_pc_sampler() { sampler().stop(); }
bool pc_sampler_running() { return sampler().running(); }
void dump_sample_hist(const char* label) { sampler().print(label); }

}  // namespace tovaquarn
