// run_process: posix_spawn with a working folder, an edited environment and both output streams captured
// through temporary files.
#include "platform/process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tovaquarn::platform {
namespace {

// An unlinked temporary file that collects one output stream.
class CaptureFile {
  public:
    CaptureFile() {
        char name[] = "/tmp/tovaquarn-capture-XXXXXX";
        fd_ = ::mkstemp(name);
        if (fd_ >= 0) ::unlink(name);
    }
    ~CaptureFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    int fd() const { return fd_; }
    std::string read_all() const {
        std::string text;
        if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) < 0) return text;
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0)
                text.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
        return text;
    }

  private:
    int fd_ = -1;
};

} // namespace

ProcessResult run_process(const ProcessRequest& request) {
    ProcessResult result;
    if (request.argv.empty()) return result;
    CaptureFile out, err;
    if (out.fd() < 0 || err.fd() < 0) return result;

    std::set<std::string> replaced(request.unset.begin(), request.unset.end());
    for (const auto& [name, value] : request.environment)
        replaced.insert(name);
    std::vector<std::string> env_text;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        const std::string name =
            equals ? std::string(*entry, static_cast<size_t>(equals - *entry)) : std::string(*entry);
        if (replaced.count(name) == 0) env_text.emplace_back(*entry);
    }
    for (const auto& [name, value] : request.environment)
        if (!name.empty()) env_text.push_back(name + "=" + value);

    std::vector<char*> argv, envp;
    for (const std::string& arg : request.argv)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& entry : env_text)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return result;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd(), 2);
    if (!request.working_directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.working_directory.c_str());
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, request.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return result;
    }
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = out.read_all();
    result.err = err.read_all();
    return result;
}

} // namespace tovaquarn::platform
