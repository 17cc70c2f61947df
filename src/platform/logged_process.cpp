// run_logged: posix_spawn of an argument vector in its own process group, output into a log file,
// polled wait with a deadline and a cancel switch, then a group kill.
#include "platform/logged_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tovaquarn::platform {
namespace {

// Closes a descriptor on scope exit.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Owns the spawn attribute and file-action objects.
class SpawnSetup {
  public:
    SpawnSetup() {
        ok_ = posix_spawn_file_actions_init(&actions_) == 0;
        if (ok_ && posix_spawnattr_init(&attributes_) != 0) {
            posix_spawn_file_actions_destroy(&actions_);
            ok_ = false;
        }
    }
    ~SpawnSetup() {
        if (!ok_) return;
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* actions() { return &actions_; }
    posix_spawnattr_t* attributes() { return &attributes_; }

  private:
    bool ok_ = false;
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
};

// Waits for `pid` without blocking; true once it was reaped (status stored).
bool reaped(pid_t pid, int& status) {
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return true; // not our child any more: nothing to wait for
        return false;
    }
}

} // namespace

LoggedRunResult run_logged(const std::vector<std::string>& argv, const std::string& working_directory,
                           const std::string& log_path, std::chrono::milliseconds time_limit,
                           const std::atomic<bool>* cancel) {
    LoggedRunResult result;
    if (argv.empty() || argv[0].find('/') == std::string::npos) {
        result.error = "no program path";
        return result;
    }
    Descriptor log(::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (log.get() < 0) {
        result.error = "cannot open the log " + log_path + ": " + std::strerror(errno);
        return result;
    }
    SpawnSetup setup;
    if (!setup.ok()) {
        result.error = "cannot prepare the process";
        return result;
    }
    posix_spawn_file_actions_addopen(setup.actions(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(setup.actions(), log.get(), 1);
    posix_spawn_file_actions_adddup2(setup.actions(), log.get(), 2);
    if (!working_directory.empty())
        posix_spawn_file_actions_addchdir_np(setup.actions(), working_directory.c_str());
    // Its own process group, so a kill reaches the tool's own children (compiler passes, linker).
    posix_spawnattr_setflags(setup.attributes(), POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(setup.attributes(), 0);
    sigset_t no_signals;
    sigemptyset(&no_signals);
    posix_spawnattr_setsigmask(setup.attributes(), &no_signals);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, argv[0].c_str(), setup.actions(), setup.attributes(), args.data(), environ);
    if (spawned != 0) {
        result.error = "cannot start " + argv[0] + ": " + std::strerror(spawned);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    auto pause = std::chrono::milliseconds(1);
    int status = 0;
    while (!reaped(pid, status)) {
        const bool cancelled = cancel != nullptr && cancel->load(std::memory_order_acquire);
        if (cancelled || std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            result.end = cancelled ? RunEnd::Cancelled : RunEnd::TimedOut;
            return result;
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
    if (WIFEXITED(status)) {
        result.end = RunEnd::Exited;
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.end = RunEnd::Signalled;
        result.error = strsignal(WTERMSIG(status));
    }
    return result;
}

} // namespace tovaquarn::platform
