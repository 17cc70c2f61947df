// SIGINT/SIGTERM handlers that set a lock-free flag; the handler resets itself after the first signal.
#include "platform/stop_signals.h"

#include <atomic>
#include <csignal>

namespace tovaquarn::platform {
namespace {

std::atomic<bool> g_stop_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

extern "C" void on_stop_signal(int) {
    g_stop_requested.store(true, std::memory_order_relaxed);
}

} // namespace

void install_stop_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stop_requested() {
    return g_stop_requested.load(std::memory_order_relaxed);
}

void clear_stop_request() {
    g_stop_requested.store(false, std::memory_order_relaxed);
}

void raise_stop_signal() {
    std::raise(SIGINT);
}

} // namespace tovaquarn::platform
