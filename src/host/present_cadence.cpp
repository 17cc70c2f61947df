// Present-cadence diagnostics: ring, summary percentiles and the CSV dump.
#include "host/present_cadence.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace tovaquarn {
namespace {

uint32_t saturating_us(uint64_t ticks, uint64_t frequency) {
    if (frequency == 0) return 0;
    const long double us =
        static_cast<long double>(ticks) * 1'000'000.0L / static_cast<long double>(frequency);
    return us >= 4294967295.0L ? 0xFFFFFFFFu : static_cast<uint32_t>(us);
}

// Element at floor((n - 1) x p) of the sorted values (0 for none).
uint32_t percentile(std::vector<uint32_t> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(static_cast<double>(values.size() - 1) * p)];
}

} // namespace

PresentCadence::PresentCadence(uint64_t frequency, std::string dump_path)
    : ring_(kRing), frequency_(frequency), dump_path_(std::move(dump_path)) {}

std::string PresentCadence::record(uint64_t before, uint64_t after, uint64_t refresh, bool fullscreen,
                                   double refresh_hz) {
    CadenceRecord r;
    r.counter = before;
    r.refresh = refresh;
    r.block_us = saturating_us(after >= before ? after - before : 0, frequency_);
    r.gap_us = count_ == 0
                   ? 0
                   : saturating_us(before >= previous_counter_ ? before - previous_counter_ : 0, frequency_);
    r.fullscreen = fullscreen ? 1 : 0;
    ring_[count_ % kRing] = r;
    previous_counter_ = before;
    ++count_;
    if (count_ > 1 && count_ % kSummaryEvery == 0) return summary(refresh_hz);
    return {};
}

std::string PresentCadence::summary(double refresh_hz) const {
    const uint64_t n = std::min<uint64_t>(count_, kSummaryEvery);
    std::vector<uint32_t> blocks, gaps;
    uint64_t gap_sum = 0;
    uint32_t block_max = 0;
    int rdel[6] = {0, 0, 0, 0, 0, 0};
    int na = 0;
    int fs = 0;
    bool have_previous = false;
    uint64_t previous_refresh = 0;
    for (uint64_t k = count_ - n; k < count_; ++k) {
        const CadenceRecord& r = ring_[k % kRing];
        blocks.push_back(r.block_us);
        block_max = std::max(block_max, r.block_us);
        if (r.gap_us != 0) {
            gaps.push_back(r.gap_us);
            gap_sum += r.gap_us;
        }
        fs += r.fullscreen;
        if (r.refresh == 0) {
            ++na;
            have_previous = false;
            continue;
        }
        if (have_previous) {
            const int64_t d = static_cast<int64_t>(r.refresh - previous_refresh);
            ++rdel[std::clamp<int64_t>(d, 0, 5)];
        }
        have_previous = true;
        previous_refresh = r.refresh;
    }
    const double fps =
        gap_sum ? static_cast<double>(gaps.size()) * 1'000'000.0 / static_cast<double>(gap_sum) : 0;
    char line[512];
    std::snprintf(line, sizeof line,
                  "[present-cadence] n=%llu fps=%.2f block_us p50=%u p95=%u max=%u gap_us p50=%u "
                  "rdel{0:%d 1:%d 2:%d 3:%d 4:%d 5+:%d na:%d} dwm_hz=%.2f fs=%d/%d\n",
                  static_cast<unsigned long long>(count_), fps, percentile(blocks, 0.5),
                  percentile(blocks, 0.95), block_max, percentile(gaps, 0.5), rdel[0], rdel[1], rdel[2],
                  rdel[3], rdel[4], rdel[5], na, refresh_hz, fs, static_cast<int>(n));
    return line;
}

std::string PresentCadence::csv() const {
    std::string out = "idx,t_ms,gap_us,block_us,dwm_refresh,rdelta,fullscreen\n";
    const uint64_t n = std::min<uint64_t>(count_, kRing);
    if (n == 0) return out;
    const uint64_t first_counter = ring_[(count_ - n) % kRing].counter;
    bool have_previous = false;
    uint64_t previous_refresh = 0;
    char row[160];
    for (uint64_t k = count_ - n; k < count_; ++k) {
        const CadenceRecord& r = ring_[k % kRing];
        const double t_ms = frequency_ ? static_cast<double>(r.counter - first_counter) * 1000.0 /
                                             static_cast<double>(frequency_)
                                       : 0.0;
        long long rdelta = -1;
        if (r.refresh != 0) {
            if (have_previous) rdelta = static_cast<long long>(r.refresh - previous_refresh);
            have_previous = true;
            previous_refresh = r.refresh;
        }
        std::snprintf(row, sizeof row, "%llu,%.3f,%u,%u,%llu,%lld,%u\n", static_cast<unsigned long long>(k),
                      t_ms, r.gap_us, r.block_us, static_cast<unsigned long long>(r.refresh), rdelta,
                      static_cast<unsigned>(r.fullscreen));
        out += row;
    }
    return out;
}

bool PresentCadence::dump(std::string& message) const {
    std::FILE* f = std::fopen(dump_path_.c_str(), "wb");
    if (!f) {
        message = "[present-cadence] cannot write " + dump_path_ + "\n";
        return false;
    }
    const std::string text = csv();
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        message = "[present-cadence] cannot write " + dump_path_ + "\n";
        return false;
    }
    message = "[present-cadence] dumped " + std::to_string(std::min<uint64_t>(count_, kRing)) +
              " presents -> " + dump_path_ + "\n";
    return true;
}

} // namespace tovaquarn
