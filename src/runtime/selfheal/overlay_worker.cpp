// Compile requests: choosing the code image, the synchronous path, the queue and the single compile
// worker thread, and the ready queue that the guest thread drains into the healed-function table.
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "hw/bus.h"
#include "runtime/console_devices.h"
#include "runtime/runtime_env.h"
#include "runtime/selfheal/overlay_callbacks.h"
#include "runtime/selfheal/overlay_compile.h"
#include "runtime/selfheal/overlay_loader_state.h"

namespace tovaquarn {
namespace {

// One finished compile.
struct ReadyEntry {
    uint64_t key = 0;
    bool ok = false;
    bool cancelled = false; // stopped by shut-down: neither healed nor a failure
    OverlayCompiled compiled;
};

std::deque<OverlayWorkItem> s_work;
std::mutex s_work_mtx;
std::condition_variable s_work_cv;
std::deque<ReadyEntry> s_ready;
std::mutex s_ready_mtx;
std::atomic<int32_t> s_ready_pending{0};
std::atomic<bool> s_stop{false};
std::atomic<bool> s_cancel{false};       // kills the compiler the worker is running (shut-down)
std::unordered_set<uint64_t> s_inflight; // guest thread only
std::unordered_set<uint64_t> s_failed;   // guest thread only

// The worker thread; a process that ends without shutting the loader down stops it here (declared
// after the queues, so it is destroyed before them).
struct WorkerThread {
    std::thread thread;
    ~WorkerThread() { stop_compile_worker(); }
};
WorkerThread s_worker;

const char* mode_text(bool thumb) {
    return thumb ? "thumb" : "arm";
}

// Chooses the code image of a request; false when the address has none that may be healed.
bool choose_image(OverlayWorkItem& item) {
    const LoaderState& s = loader_state();
    const tova::TovaBus* bus = active_bus();
    const uint32_t pc = item.pc;
    if (pc > 0x3FFFu) {
        if (bus != nullptr && bus->rom != nullptr && bus->rom_size != 0 && pc >= 0x08000000u &&
            uint64_t(pc) < 0x08000000ull + bus->rom_size) {
            item.image = bus->rom;
            item.image_size = bus->rom_size;
            item.image_base = 0x08000000u;
            return true;
        }
    } else if (!s.bios_bytes.empty()) {
        item.image = s.bios_bytes.data();
        item.image_size = s.bios_bytes.size();
        item.image_base = 0;
        return true;
    }
    if (!env_flag_on("TOVAQUARN_RAM_OVERLAY_HEAL") || bus == nullptr) return false;
    if (pc >= 0x02000000u && pc <= 0x0203FFFFu) {
        item.bytes.assign(bus->ewram.begin(), bus->ewram.end());
        item.image_base = 0x02000000u;
        return true;
    }
    if (pc >= 0x03000000u && pc <= 0x03007FFFu) {
        item.bytes.assign(bus->iwram.begin(), bus->iwram.end());
        item.image_base = 0x03000000u;
        return true;
    }
    return false;
}

void worker_main() {
    for (;;) {
        OverlayWorkItem item;
        {
            std::unique_lock<std::mutex> lock(s_work_mtx);
            s_work_cv.wait(lock, [] { return s_stop.load() || !s_work.empty(); });
            if (s_stop.load()) return; // queued work is dropped by the stopper
            item = std::move(s_work.front());
            s_work.pop_front();
        }
        const LoaderState& s = loader_state();
        ReadyEntry entry;
        entry.key = heal_key(item.pc, item.thumb);
        std::string error;
        entry.ok = overlay_compile_one(item, s.active_cache_dir, overlay_callback_record(), true, s.backend,
                                       &entry.compiled, &error, &s_cancel);
        entry.cancelled = !entry.ok && s_cancel.load();
        if (entry.ok && env_flag_on("TOVAQUARN_SELFHEAL_VERBOSE")) {
            std::fprintf(stderr,
                         "self_heal: HEALED 0x%08X (%s) -> native via %s (crc=%08X, [0x%08X,0x%08X)); the "
                         "interpreter bridge stops for this PC.\n",
                         item.pc, mode_text(item.thumb), heal_backend_name(s.backend), entry.compiled.crc,
                         item.pc, entry.compiled.end);
        } else if (!entry.ok && !s_cancel.load()) {
            std::fprintf(
                stderr,
                "self_heal: compile FAILED for 0x%08X (%s): %s - staying on the interpreter bridge this "
                "session.\n",
                item.pc, mode_text(item.thumb), error.c_str());
        }
        std::lock_guard<std::mutex> lock(s_ready_mtx);
        s_ready.push_back(std::move(entry));
        s_ready_pending.fetch_add(1, std::memory_order_seq_cst);
    }
}

} // namespace

void start_compile_worker() {
    if (s_worker.thread.joinable()) return;
    s_stop.store(false);
    s_cancel.store(false);
    s_worker.thread = std::thread(worker_main);
}

void stop_compile_worker() {
    if (!s_worker.thread.joinable()) return;
    std::deque<OverlayWorkItem> dropped;
    {
        std::lock_guard<std::mutex> lock(s_work_mtx);
        s_stop.store(true);
        dropped.swap(s_work);
    }
    s_cancel.store(true, std::memory_order_release);
    s_work_cv.notify_all();
    s_worker.thread.join();
    s_cancel.store(false);
    for (const OverlayWorkItem& item : dropped)
        s_inflight.erase(heal_key(item.pc, item.thumb));
}

size_t compile_requests_in_flight() {
    return s_inflight.size();
}

size_t compile_requests_failed() {
    return s_failed.size();
}

void reset_compile_requests() {
    s_inflight.clear();
    s_failed.clear();
    std::lock_guard<std::mutex> lock(s_ready_mtx);
    s_ready.clear();
    s_ready_pending.store(0);
}

bool overlay_request_compile(uint32_t pc, bool thumb) {
    LoaderState& s = loader_state();
    if (!s.active) return false;
    pc &= ~1u;
    const uint64_t key = heal_key(pc, thumb);
    if (s.healed.count(key) != 0) return true;
    if (s_inflight.count(key) != 0 || s_failed.count(key) != 0) return false;
    OverlayWorkItem item;
    item.pc = pc;
    item.thumb = thumb;
    if (!choose_image(item)) {
        s_failed.insert(key);
        return false;
    }
    const bool ram_copy = !item.bytes.empty();
    if (ram_copy || env_flag_on("TOVAQUARN_SYNC_OVERLAY_HEAL")) {
        OverlayCompiled compiled;
        std::string error;
        if (overlay_compile_one(item, s.active_cache_dir, overlay_callback_record(), true, s.backend,
                                &compiled, &error)) {
            install_healed(key, compiled);
            if (env_flag_on("TOVAQUARN_SELFHEAL_VERBOSE"))
                std::fprintf(stderr,
                             "self_heal: HEALED %s0x%08X (%s) -> native via %s (crc=%08X, [0x%08X,0x%08X)); "
                             "dispatching immediately.\n",
                             ram_copy ? "RAM " : "", pc, mode_text(thumb), heal_backend_name(s.backend),
                             compiled.crc, pc, compiled.end);
            return true;
        }
        s_failed.insert(key);
        std::fprintf(
            stderr,
            "self_heal: sync compile FAILED for 0x%08X (%s): %s - staying on the interpreter bridge this "
            "session.\n",
            pc, mode_text(thumb), error.c_str());
        return false;
    }
    s_inflight.insert(key);
    {
        std::lock_guard<std::mutex> lock(s_work_mtx);
        s_work.push_back(std::move(item));
    }
    s_work_cv.notify_one();
    return false;
}

void overlay_drain_ready() {
    if (s_ready_pending.load(std::memory_order_acquire) == 0) return;
    std::deque<ReadyEntry> ready;
    {
        std::lock_guard<std::mutex> lock(s_ready_mtx);
        ready.swap(s_ready);
        s_ready_pending.store(0, std::memory_order_release);
    }
    for (const ReadyEntry& entry : ready) {
        s_inflight.erase(entry.key);
        if (entry.cancelled) continue;
        if (entry.ok)
            install_healed(entry.key, entry.compiled);
        else
            s_failed.insert(entry.key);
    }
}

} // namespace tovaquarn
