// SharedLibrary over dlopen/dlsym/dlclose; a checked file is loaded through its open descriptor.
#include "platform/shared_library.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tovaquarn::platform {
namespace {

void set_error(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

// Reads the whole file behind `fd` from its start; false on a read error.
bool read_all(int fd, std::vector<uint8_t>& bytes) {
    bytes.clear();
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
        } else if (n == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

} // namespace

SharedLibrary::~SharedLibrary() {
    reset();
}

void SharedLibrary::reset() {
    if (handle_ != nullptr) ::dlclose(std::exchange(handle_, nullptr));
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), fd_(std::exchange(other.fd_, -1)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        reset();
        handle_ = std::exchange(other.handle_, nullptr);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

SharedLibrary SharedLibrary::open_checked(const std::string& path,
                                          const std::function<bool(const std::vector<uint8_t>&)>& accept,
                                          std::string* error) {
    SharedLibrary library;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        set_error(error, "cannot open " + path + ": " + std::strerror(errno));
        return library;
    }
    struct stat info {};
    std::vector<uint8_t> bytes;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !read_all(fd, bytes)) {
        ::close(fd);
        set_error(error, "cannot read " + path);
        return library;
    }
    if (!accept(bytes)) {
        ::close(fd);
        if (error != nullptr && error->empty()) *error = "rejected " + path;
        return library;
    }
    // The descriptor names the very file whose bytes were checked, whatever happens to the path.
    const std::string through_descriptor = "/proc/self/fd/" + std::to_string(fd);
    library.handle_ = ::dlopen(through_descriptor.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library.handle_ != nullptr) {
        library.fd_ = fd;
    } else {
        ::close(fd);
        const char* reason = ::dlerror();
        set_error(error, "dlopen(" + path + ") failed: " + (reason != nullptr ? reason : "unknown error"));
    }
    return library;
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

void* SharedLibrary::release() {
    fd_ = -1; // stays open with the library
    return std::exchange(handle_, nullptr);
}

} // namespace tovaquarn::platform
