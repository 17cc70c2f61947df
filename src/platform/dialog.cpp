// Open-file dialog and message boxes through zenity or kdialog, started with posix_spawnp.
#include "platform/dialog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tovaquarn::platform {
namespace {

bool env_non_empty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Closes a file descriptor when it goes out of scope.
class FdGuard {
  public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard() { reset(); }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

// Patterns separated by ';' become one list separated by blanks; "*.*" means every file.
std::string pattern_list(const std::string& patterns) {
    std::string out;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        if (!out.empty()) out += ' ';
        out += current == "*.*" ? "*" : current;
        current.clear();
    };
    for (char c : patterns) {
        if (c == ';' || c == ' ') {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return out;
}

std::vector<std::string> zenity_open_args(const std::string& title, const std::vector<FileFilter>& filters) {
    std::vector<std::string> argv{"zenity", "--file-selection", "--title=" + title};
    for (const FileFilter& filter : filters) {
        argv.push_back("--file-filter=" + filter.description + " | " + pattern_list(filter.patterns));
    }
    return argv;
}

std::string kdialog_filter_text(const std::vector<FileFilter>& filters) {
    std::string filter_text;
    for (const FileFilter& filter : filters) {
        if (!filter_text.empty()) filter_text += '\n';
        filter_text += pattern_list(filter.patterns) + "|" + filter.description;
    }
    return filter_text;
}

std::vector<std::string> kdialog_open_args(const std::string& title, const std::vector<FileFilter>& filters) {
    return {"kdialog", "--title", title, "--getopenfilename", ".", kdialog_filter_text(filters)};
}

std::vector<std::string> zenity_args(DialogKind kind, const std::string& title, const std::vector<FileFilter>& filters) {
    std::vector<std::string> argv = zenity_open_args(title, kind == DialogKind::Folder ? std::vector<FileFilter>{} : filters);
    if (kind == DialogKind::SaveFile) {
        argv.push_back("--save");
        argv.push_back("--confirm-overwrite");
    } else if (kind == DialogKind::Folder) {
        argv.push_back("--directory");
    }
    return argv;
}

std::vector<std::string> kdialog_args(DialogKind kind, const std::string& title, const std::vector<FileFilter>& filters) {
    switch (kind) {
    case DialogKind::SaveFile:
        return {"kdialog", "--title", title, "--getsavefilename", ".", kdialog_filter_text(filters)};
    case DialogKind::Folder: return {"kdialog", "--title", title, "--getexistingdirectory", "."};
    case DialogKind::OpenFile: break;
    }
    return kdialog_open_args(title, filters);
}

bool executable_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

} // namespace

bool display_available() {
    return env_non_empty("DISPLAY") || env_non_empty("WAYLAND_DISPLAY");
}

int run_captured(const std::vector<std::string>& argv, std::string* out) {
    if (argv.empty()) return -1;
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
    FdGuard read_end(pipe_fds[0]);
    FdGuard write_end(pipe_fds[1]);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, write_end.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        raw.push_back(const_cast<char*>(arg.c_str()));
    raw.push_back(nullptr);

    pid_t pid = -1;
    const int spawn_rc = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    write_end.reset(); // the child holds the only write end now, so reading ends when it exits
    if (spawn_rc != 0) return -1;

    std::string captured;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(read_end.get(), buffer, sizeof buffer);
        if (n > 0) {
            captured.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (out != nullptr) *out = std::move(captured);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

DialogChoice open_file_dialog(const std::string& title, const std::vector<FileFilter>& filters) {
    DialogChoice choice;
    if (!display_available()) return choice;
    for (const auto& argv : {zenity_open_args(title, filters), kdialog_open_args(title, filters)}) {
        std::string output;
        const int status = run_captured(argv, &output);
        if (status < 0) continue; // this dialog program is missing; try the next one
        if (status != 0) return choice;
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
            output.pop_back();
        choice.chosen = !output.empty();
        choice.path = std::move(output);
        return choice;
    }
    return choice;
}

DialogOutcome show_file_dialog(DialogKind kind, const std::string& title, const std::vector<FileFilter>& filters) {
    DialogOutcome outcome;
    if (!display_available()) return outcome;
    for (const auto& argv : {zenity_args(kind, title, filters), kdialog_args(kind, title, filters)}) {
        std::string output;
        const int status = run_captured(argv, &output);
        if (status < 0) continue; // this dialog program is missing; try the next one
        outcome.status = DialogStatus::Cancelled;
        if (status != 0) return outcome;
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
            output.pop_back();
        if (!output.empty()) {
            outcome.status = DialogStatus::Chosen;
            outcome.path = std::move(output);
        }
        return outcome;
    }
    return outcome;
}

bool native_dialog_available() {
    return display_available() && (executable_on_path("zenity") || executable_on_path("kdialog"));
}

void message_box(const std::string& caption, const std::string& text, MessageIcon icon) {
    if (display_available()) {
        const bool warning = icon == MessageIcon::Warning;
        const std::vector<std::string> zenity{"zenity", warning ? "--warning" : "--error", "--no-markup",
                                              "--title=" + caption, "--text=" + text};
        if (run_captured(zenity, nullptr) >= 0) return;
        const std::vector<std::string> kdialog{"kdialog", "--title", caption, warning ? "--sorry" : "--error",
                                               text};
        if (run_captured(kdialog, nullptr) >= 0) return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

} // namespace tovaquarn::platform
