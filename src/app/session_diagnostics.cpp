// Session diagnostics file with retention, the frame-phase ring and its CSV, and the exit-time dumps.
#include "app/session_diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "runtime/diagnostics.h"
#include "runtime/runtime_env.h"
#include "runtime/self_heal.h"

namespace tovaquarn {
namespace fs = std::filesystem;

void FramePhaseRing::enable(const std::string& path) {
    path_ = path;
    if (!path_.empty()) entries_.assign(kCapacity, FramePhaseEntry{});
}

void FramePhaseRing::record(uint64_t frame, uint64_t t0, uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4,
                            uint64_t t5) {
    if (entries_.empty()) return;
    const auto micros = [](uint64_t from, uint64_t to) {
        return to > from ? static_cast<uint32_t>((to - from) / 1000) : 0u;
    };
    FramePhaseEntry& entry = entries_[count_ % kCapacity];
    entry.frame = frame;
    entry.guest_us = last_end_ != 0 ? micros(last_end_, t0) : 0;
    entry.render_us = micros(t0, t1);
    entry.present_us = micros(t1, t2);
    entry.audio_us = micros(t2, t3);
    entry.pump_us = micros(t3, t4);
    entry.pacer_us = micros(t4, t5);
    entry.compile_us = 0; // no background compilation exists in this program
    last_end_ = t5;
    ++count_;
}

void FramePhaseRing::dump() const {
    if (path_.empty() || count_ == 0) return;
    std::FILE* file = std::fopen(path_.c_str(), "w");
    if (file == nullptr) return;
    std::fputs("frame,guest_us,render_us,present_us,audio_us,pump_us,pacer_us,compile_us\n", file);
    const uint64_t held = std::min(count_, kCapacity);
    for (uint64_t i = count_ - held; i < count_; ++i) {
        const FramePhaseEntry& e = entries_[i % kCapacity];
        std::fprintf(file, "%llu,%u,%u,%u,%u,%u,%u,%u\n", static_cast<unsigned long long>(e.frame),
                     e.guest_us, e.render_us, e.present_us, e.audio_us, e.pump_us, e.pacer_us, e.compile_us);
    }
    std::fclose(file);
    std::fprintf(stderr, "[frame-phase] dumped %llu frames -> %s\n", static_cast<unsigned long long>(held),
                 path_.c_str());
    std::fflush(stderr);
}

void write_session_diagnostics(const RunOptions& options, const std::string& reason, uint64_t frame) {
    if (!options.touch_input && !options.game_diagnostics) return;
    if (!env_flag_on("TOVAQUARN_SESSION_DIAGNOSTICS")) return;
    std::error_code ec;
    const fs::path folder = "diagnostics";
    fs::create_directories(folder, ec);
    const long long now = static_cast<long long>(std::time(nullptr));
    char name[160];
    std::snprintf(name, sizeof name, "session-%lld-%llu-%s.json", now, static_cast<unsigned long long>(frame),
                  reason.c_str());
    std::string text;
    text.reserve(1 << 20);
    char head[256];
    std::snprintf(head, sizeof head,
                  "{\"reason\":\"%s\",\"unix_time\":%lld,\"frame\":%llu,\"touch\":", reason.c_str(), now,
                  static_cast<unsigned long long>(frame));
    text += head;
    text += "null,\"game\":"; // this program has no touch hub
    std::string game;
    if (options.game_diagnostics) {
        options.game_diagnostics(
            [](const char* data, size_t size, std::string& sink) { sink.append(data, size); }, game);
    }
    text += game.empty() ? "null" : game;
    text += "}\n";
    const fs::path final_path = folder / name;
    const fs::path temporary = final_path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) {
            std::fprintf(stderr, "[tovaquarn:runtime] session diagnostics write FAILED: %s\n",
                         temporary.c_str());
            return;
        }
    }
    fs::rename(temporary, final_path, ec);
    std::vector<fs::path> sessions;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("session-", 0) == 0 && entry.path().extension() == ".json")
            sessions.push_back(entry.path());
    }
    std::sort(sessions.begin(), sessions.end());
    for (size_t i = 0; i + 8 < sessions.size(); ++i)
        fs::remove(sessions[i], ec);
    std::fprintf(stderr, "[tovaquarn:runtime] session diagnostics (%s): %s (%zu bytes)\n", reason.c_str(),
                 final_path.c_str(), text.size());
    std::fflush(stderr);
}

void write_exit_dumps(const std::string& game_code, const uint8_t* iwram) {
    std::string id;
    for (char c : game_code)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) id.push_back(c);
    if (id.empty()) id = "unknown";
    const char* frag = std::getenv("TOVAQUARN_MISS_FRAG");
    self_heal_write_report(frag != nullptr ? frag : ("quarn_master_misses_" + id + ".toml.frag").c_str());
    const char* coverage = std::getenv("TOVAQUARN_COVERAGE_JSON");
    self_heal_write_coverage_json(coverage != nullptr ? coverage
                                                      : ("quarn_coverage_" + id + ".json").c_str());
    if (const char* path = std::getenv("TOVAQUARN_FP_SAVE")) {
        std::printf("fp_ring_saved path=\"%s\" records=%u\n", path,
                    static_cast<unsigned>(runtime_fp_save_file(path)));
    }
    if (const char* path = std::getenv("TOVAQUARN_IRQ_LOG")) {
        std::printf("irq_log_saved path=\"%s\" records=%u\n", path,
                    static_cast<unsigned>(runtime_irq_log_save_file(path)));
    }
    if (const char* path = std::getenv("TOVAQUARN_SWI_LOG")) {
        std::printf("swi_log_saved path=\"%s\" records=%u\n", path,
                    static_cast<unsigned>(runtime_swi_log_save_file(path)));
    }
    if (const char* path = std::getenv("TOVAQUARN_IWRAM_DUMP")) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(iwram), 32768);
        if (out)
            std::printf("iwram_dump_saved path=\"%s\" bytes=32768\n", path);
        else
            std::fprintf(stderr, "[tovaquarn:runtime] could not write IWRAM dump \"%s\"\n", path);
    }
}

} // namespace tovaquarn
