// The self-heal compile back end: one compile request becomes a loaded host function, through the
// cache (a verified library already there) or the external C compiler (run without a shell).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/selfheal/overlay_types.h"

namespace tovaquarn {

// Longest a compiler may run before it is killed and the compile fails.
inline constexpr std::chrono::seconds kCompileTimeLimit{120};

// File names of one compiled function in a cache directory: "%08X_%08X_%c" of (start address,
// CRC-32 of its code bytes, 't' Thumb / 'a' ARM) plus these suffixes.
inline constexpr const char* kOverlaySourceSuffix = ".c";
inline constexpr const char* kOverlayLogSuffix = ".log";
inline constexpr const char* kOverlayManifestSuffix = ".manifest";
std::string overlay_base_name(uint32_t pc, uint32_t crc, bool thumb);

// Compiles (when `allow_compile`) or loads from `cache_dir` the function of `request` and hands the
// library `callbacks`. True with `*out` filled on success; false with the reason in *error (when not
// null). A cached library is used only when its manifest matches; a rejected one is removed and, when
// compiling is allowed, built again. `cancel` (optional) ends a running compiler at once.
bool overlay_compile_one(const OverlayWorkItem& request, const std::string& cache_dir, const void* callbacks,
                         bool allow_compile, HealBackend backend, OverlayCompiled* out, std::string* error,
                         const std::atomic<bool>* cancel = nullptr);

// Loads `library_path` when its manifest (same path with the manifest suffix) vouches for its bytes and
// `base_name`, checks its overlay ABI, calls its overlay_init with `callbacks` and resolves
// func_%08X of `pc`. A library of another ABI version is deleted with its manifest. True with the
// handle and function stored; false with the reason in *error (when not null).
bool load_and_resolve(const std::string& library_path, const std::string& base_name, uint32_t pc,
                      const void* callbacks, void** module, OverlayFunction* fn, std::string* error);

// The running executable's directory, or empty.
std::string exe_dir();
// The tcc shipped beside the executable ("overlay_toolchain/tcc/tcc") when it is there, else empty.
std::string bundled_tcc_path();
bool overlay_bundled_tcc_available();
// Absolute include directories for overlay sources: "overlay_toolchain/include" beside the executable
// when it holds overlay_runtime_arm.h, else the source tree's src/runtime and src/armv4t (development
// builds); empty when neither has the header. Never relative to the current directory.
std::vector<std::string> overlay_include_dirs();
// The compiler of `backend` (TOVAQUARN_HEAL_CXX or "g++"; TOVAQUARN_HEAL_TCC, the bundled tcc or "tcc"):
// a name with '/' as given, a bare name looked up in PATH; empty when not found.
std::string overlay_compiler_path(HealBackend backend, std::string* named);
// The compiler's argument vector (argv[0] is `compiler`).
std::vector<std::string> overlay_compiler_argv(HealBackend backend, const std::string& compiler,
                                               const std::vector<std::string>& include_dirs,
                                               const std::string& output, const std::string& source);

} // namespace tovaquarn
