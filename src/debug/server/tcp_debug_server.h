// The transport of the debug and automation protocol: a loopback TCP listener that serves one client at a
// time, cuts the stream into lines and answers each line with exactly one reply line; and the Context record
// through which the session hands it the machine and its operations.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/tcp_socket.h"

struct RuntimeTraceEntry;

namespace armv4t {
struct CPUState;
}
namespace tova {
class TovaBus;
class TovaPpu;
} // namespace tova
namespace tovaquarn {
using ArmCpuState = armv4t::CPUState; // as runtime/cpu/cpu_state.h names it
}

namespace tovaquarn::debug {

// Longest unfinished request line kept in the pending buffer, in bytes; one more closes the connection.
inline constexpr size_t kMaxPendingLineBytes = 262144;
// Bytes taken from the socket per receive.
inline constexpr size_t kReceiveChunkBytes = 4096;

class TcpDebugServer {
  public:
    // Everything a command may touch. Every pointer may be null and every callable empty; the commands that
    // need a missing member answer with an error that names it. All callables run on the server's thread.
    struct Context {
        const armv4t::CPUState* interp_cpu = nullptr; // register source when `cpu` is null
        ArmCpuState* cpu = nullptr;                   // the runtime's register file
        tova::TovaBus* bus = nullptr;
        tova::TovaPpu* ppu = nullptr;
        std::function<bool()> step;      // runs one video frame; false when no vertical blank came
        std::function<bool()> step_inst; // runs one session-loop step on the calling thread
        std::function<bool(const std::string& path, std::string& error)> savestate_save;
        std::function<bool(const std::string& path, std::string& error)> savestate_load;
        std::function<uint32_t(const std::string& path)> fp_save; // records written, 0 on failure
        std::function<uint32_t(RuntimeTraceEntry* out, uint32_t capacity)> trace_copy;
        const uint64_t* irq_entries = nullptr;
        const uint64_t* swi_entries = nullptr;
        const uint64_t* halt_steps = nullptr;
        const uint64_t* vblank_irqs_raised = nullptr;
        const uint64_t* steps = nullptr;
        const uint64_t* cycles_elapsed = nullptr;
        const uint32_t* last_step_cycles = nullptr;
        const uint64_t* sync_frames = nullptr;
        std::function<std::string()> misses_query; // a complete JSON object
        std::function<void()> resume;
        std::function<void()> pause;             // waits, bounded, until the machine is parked
        std::function<std::string()> run_status; // a complete JSON object
        std::function<bool(const std::string& line, std::string& reply)> command_hook;

        // Folder that the file names of "savestate_save", "savestate_load" and "fp_save" are confined to;
        // empty refuses every command that names a file.
        std::string file_root;
        // Runs `work` where it may touch the machine (the core parked, or the frame loop between frames) and
        // returns true once it ran; false with a reason in `error` when it could not run. Empty runs the work
        // directly on the server's thread.
        std::function<bool(const std::function<void()>& work, std::string& error)> machine_access;
    };

    // A stopped server: stop flag clear, no sockets.
    TcpDebugServer() = default;
    TcpDebugServer(const TcpDebugServer&) = delete;
    TcpDebugServer& operator=(const TcpDebugServer&) = delete;

    // Serves the protocol on 127.0.0.1:`port` (0 asks for any free port, for tests) on the calling thread
    // until a client sends "quit" or `stop` is called; true after such an orderly end, false (with one
    // message on standard error) when the port is outside 0..65535 or the listening socket could not be set
    // up.
    bool run(int32_t port, const Context& context);

    // Makes a `run` in progress (or about to start) return promptly. Any thread, any time.
    void stop();

    // The port `run` listens on, 0 while it is not listening (tests wait for this).
    uint16_t listening_port() const { return listening_port_.load(std::memory_order_acquire); }

  private:
    // Serves one connection until it ends; true when the client asked to quit.
    bool serve_client(platform::Socket& client, const Context& context);

    std::atomic<bool> stop_flag_{false};
    std::atomic<uint16_t> listening_port_{0};
    platform::WakeSignal wake_;
    std::string pending_; // bytes received but not yet served, kept for the connection
    std::string reply_;   // reused reply text
};

} // namespace tovaquarn::debug
