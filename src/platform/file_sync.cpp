// fsync of a file by path, retried when a signal interrupts it.
#include "platform/file_sync.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tovaquarn::platform {
namespace {

bool fail(std::string* error, const char* what, int code) {
    if (error) *error = std::string(what) + ": " + std::strerror(code);
    return false;
}

} // namespace

bool sync_file_to_storage(const std::filesystem::path& path, std::string* error) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(error, "open", errno);
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    const int sync_errno = errno;
    // close() is not retried on EINTR: on Linux the descriptor is released whatever it reports.
    const int closed = ::close(fd);
    const int close_errno = errno;
    if (result != 0) return fail(error, "fsync", sync_errno);
    if (closed != 0 && close_errno != EINTR) return fail(error, "close", close_errno);
    return true;
}

} // namespace tovaquarn::platform
