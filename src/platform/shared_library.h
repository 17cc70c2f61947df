// Shared libraries loaded at run time: opened from a file whose bytes were checked first, symbols
// looked up by name, unloaded by the owner unless released for the rest of the process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tovaquarn::platform {

// File-name suffix of a shared library on this platform.
inline constexpr const char* kSharedLibrarySuffix = ".so";

// One loaded shared library; unloaded on destruction unless `release` was called.
class SharedLibrary {
  public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the regular file `path` (never through a symbolic link), reads all its bytes, and loads
    // exactly that file through its open descriptor only when `accept(bytes)` returns true, so the
    // bytes checked are the bytes loaded. The descriptor stays open while the library is loaded (its
    // number names the library to the dynamic loader and must not be reused meanwhile). On failure
    // the result is not loaded and *error (when not null) says why.
    static SharedLibrary open_checked(const std::string& path,
                                      const std::function<bool(const std::vector<uint8_t>&)>& accept,
                                      std::string* error);

    bool loaded() const { return handle_ != nullptr; }
    // Address of the exported symbol `name`, or null.
    void* symbol(const char* name) const;
    // Keeps the library (and its descriptor) for the rest of the process; returns its handle.
    void* release();

  private:
    void reset();
    void* handle_ = nullptr;
    int fd_ = -1;
};

} // namespace tovaquarn::platform
