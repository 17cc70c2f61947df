// Durable file writes with open/write/fsync/close and rename, plus a directory sync after the rename.
#include "platform/durable_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace tovaquarn::platform {
namespace {

std::string error_text(int error) {
    return std::strerror(error);
}

// Parent directory of `path` for the directory sync: "." for a bare file name.
std::string parent_directory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void sync_directory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

WriteOutcome write_file_synced(const std::string& path, const uint8_t* data, size_t size) {
    WriteOutcome outcome;
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        outcome.failed_step = WriteStep::Open;
        outcome.system_error = error_text(errno);
        return outcome;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            outcome.failed_step = WriteStep::Write;
            outcome.system_error = error_text(written < 0 ? errno : ENOSPC);
            ::close(fd);
            return outcome;
        }
        done += static_cast<size_t>(written);
    }
    if (::fsync(fd) != 0) {
        outcome.failed_step = WriteStep::Sync;
        outcome.system_error = error_text(errno);
        ::close(fd);
        return outcome;
    }
    if (::close(fd) != 0) {
        outcome.failed_step = WriteStep::Write;
        outcome.system_error = error_text(errno);
    }
    return outcome;
}

bool rename_over(const std::string& from, const std::string& to, std::string* system_error) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        if (system_error != nullptr) *system_error = error_text(errno);
        return false;
    }
    sync_directory(parent_directory(to));
    return true;
}

} // namespace tovaquarn::platform
