// overlay_compile_one: source emission, CRC naming, cache reuse behind the manifest check, the
// compiler run into an exclusive temporary file, the rename into place and the library load.
#include "runtime/selfheal/overlay_compile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "armv4t/codegen/overlay_source.h"
#include "hw/digest.h"
#include "platform/host_paths.h"
#include "platform/logged_process.h"
#include "platform/private_files.h"
#include "platform/shared_library.h"
#include "runtime/selfheal/overlay_callbacks.h"
#include "runtime/selfheal/overlay_manifest.h"

#ifndef TOVAQUARN_SOURCE_TREE
#define TOVAQUARN_SOURCE_TREE ""
#endif

namespace tovaquarn {
namespace {

constexpr size_t kMaxManifestBytes = 4096;
constexpr const char* kHeaderName = "overlay_runtime_arm.h";

bool fail(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
    return false;
}

std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string strip_suffix(const std::string& path, const std::string& suffix) {
    return path.size() >= suffix.size() &&
                   path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0
               ? path.substr(0, path.size() - suffix.size())
               : path;
}

// Removes a cached library and its manifest.
void forget_cached(const std::string& library_path) {
    platform::remove_file(library_path);
    platform::remove_file(strip_suffix(library_path, platform::kSharedLibrarySuffix) +
                          kOverlayManifestSuffix);
}

// File name part of `path`.
std::string file_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs the compiler on the source "<base>.c" of `cache_dir` into a fresh exclusive temporary file,
// then renames that to the library "<base>.so" and writes its manifest. The compiler runs inside the
// cache directory and names its input and output there by their plain file names, so the cache path
// itself never reaches the compiler's arguments.
bool build_library(HealBackend backend, const std::string& cache_dir, const std::string& base_name,
                   std::string* error, const std::atomic<bool>* cancel) {
    std::string named;
    std::string compiler = overlay_compiler_path(backend, &named);
    if (compiler.empty()) return fail(error, std::string("compiler \"") + named + "\" not found on PATH");
    if (compiler[0] != '/') { // a relative path names the compiler from the current directory
        std::error_code ec;
        compiler = std::filesystem::absolute(compiler, ec).string();
    }
    const std::vector<std::string> includes = overlay_include_dirs();
    if (includes.empty())
        return fail(error,
                    std::string(kHeaderName) + " not found beside the executable or in the source tree");
    const std::string base = cache_dir + "/" + base_name;
    const std::string source = base + kOverlaySourceSuffix;
    const std::string library_path = base + platform::kSharedLibrarySuffix;
    const std::string log_path = base + kOverlayLogSuffix;
    const std::string temp = platform::create_exclusive_temp(library_path + ".tmp-", error);
    if (temp.empty()) return false;
    const std::vector<std::string> argv = overlay_compiler_argv(
        backend, compiler, includes, "./" + file_name(temp), "./" + base_name + kOverlaySourceSuffix);
    const platform::LoggedRunResult run =
        platform::run_logged(argv, cache_dir, log_path, kCompileTimeLimit, cancel);
    if (run.end != platform::RunEnd::Exited || run.exit_code != 0) {
        platform::remove_file(temp);
        const std::string how = run.end == platform::RunEnd::Exited ? "exit " + std::to_string(run.exit_code)
                                : run.end == platform::RunEnd::TimedOut
                                    ? "killed after " + std::to_string(kCompileTimeLimit.count()) + " s"
                                : run.end == platform::RunEnd::Cancelled ? "cancelled at shut-down"
                                : run.end == platform::RunEnd::Signalled ? "killed by " + run.error
                                                                         : "exit -1 (" + run.error + ")";
        return fail(error, std::string(heal_backend_name(backend)) + " " + how + " compiling " + source +
                               " \u2014 see " + log_path);
    }
    std::string text;
    if (!platform::read_small_file(temp, size_t(1) << 30, text)) {
        platform::remove_file(temp);
        return fail(error, "cannot read the compiler's output " + temp);
    }
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    if (!platform::rename_file(temp, library_path, error)) {
        platform::remove_file(temp);
        return false;
    }
    if (!platform::write_file_replacing(base + kOverlayManifestSuffix,
                                        overlay_manifest_text(base_name, bytes), error)) {
        platform::remove_file(library_path);
        return false;
    }
    return true;
}

} // namespace

const char* heal_backend_name(HealBackend backend) {
    return backend == HealBackend::tcc ? "tcc" : "gcc";
}

std::string overlay_base_name(uint32_t pc, uint32_t crc, bool thumb) {
    char name[32];
    std::snprintf(name, sizeof name, "%08X_%08X_%c", pc, crc, thumb ? 't' : 'a');
    return name;
}

std::string exe_dir() {
    return platform::executable_dir();
}

std::string bundled_tcc_path() {
    const std::string dir = exe_dir();
    if (dir.empty()) return {};
    const std::string path = dir + "/overlay_toolchain/tcc/tcc";
    return platform::is_executable_file(path) ? path : std::string();
}

bool overlay_bundled_tcc_available() {
    return !bundled_tcc_path().empty();
}

std::vector<std::string> overlay_include_dirs() {
    const std::string dir = exe_dir();
    if (!dir.empty()) {
        const std::string shipped = dir + "/overlay_toolchain/include";
        if (platform::path_exists(shipped + "/" + kHeaderName)) return {shipped};
    }
    const std::string tree = TOVAQUARN_SOURCE_TREE;
    if (!tree.empty() && tree[0] == '/' && platform::path_exists(tree + "/src/runtime/" + kHeaderName))
        return {tree + "/src/runtime", tree + "/src/armv4t"};
    return {};
}

std::string overlay_compiler_path(HealBackend backend, std::string* named) {
    std::string name;
    if (backend == HealBackend::gcc) {
        name = env_text("TOVAQUARN_HEAL_CXX");
        if (name.empty()) name = "g++";
    } else {
        name = env_text("TOVAQUARN_HEAL_TCC");
        if (name.empty()) name = bundled_tcc_path();
        if (name.empty()) name = "tcc";
    }
    if (named != nullptr) *named = name;
    if (name.find('/') != std::string::npos) return name;
    return platform::find_in_path(name);
}

std::vector<std::string> overlay_compiler_argv(HealBackend backend, const std::string& compiler,
                                               const std::vector<std::string>& include_dirs,
                                               const std::string& output, const std::string& source) {
    std::vector<std::string> argv = {compiler};
    if (backend == HealBackend::gcc) {
        argv.insert(argv.end(), {"-O2", "-std=gnu++17", "-fno-exceptions", "-fno-rtti", "-shared", "-fPIC"});
    } else {
        argv.insert(argv.end(), {"-shared", "-fPIC"});
    }
    for (const std::string& dir : include_dirs)
        argv.push_back("-I" + dir);
    argv.insert(argv.end(), {"-o", output});
    if (backend == HealBackend::gcc) argv.insert(argv.end(), {"-x", "c++"});
    argv.push_back(source);
    return argv;
}

bool load_and_resolve(const std::string& library_path, const std::string& base_name, uint32_t pc,
                      const void* callbacks, void** module, OverlayFunction* fn, std::string* error) {
    const std::string manifest_path =
        strip_suffix(library_path, platform::kSharedLibrarySuffix) + kOverlayManifestSuffix;
    std::string manifest;
    if (!platform::read_small_file(manifest_path, kMaxManifestBytes, manifest))
        return fail(error, "no manifest for " + library_path + " \u2014 rejecting");
    std::string why;
    platform::SharedLibrary library = platform::SharedLibrary::open_checked(
        library_path,
        [&](const std::vector<uint8_t>& bytes) {
            return overlay_manifest_accepts(manifest, base_name, bytes, &why);
        },
        error);
    if (!library.loaded()) {
        if (!why.empty()) return fail(error, "rejecting " + library_path + ": " + why);
        return false;
    }
    using AbiFunction = uint32_t (*)();
    using InitFunction = void (*)(const void*);
    const auto abi = reinterpret_cast<AbiFunction>(library.symbol("overlay_abi"));
    const uint32_t version = abi != nullptr ? abi() : 0;
    if (version != kOverlayRuntimeAbi) {
        library = platform::SharedLibrary();
        forget_cached(library_path);
        return fail(error, "ABI mismatch in " + library_path + " (dll=" + std::to_string(version) +
                               " runtime=" + std::to_string(kOverlayRuntimeAbi) +
                               ") \u2014 rejecting + deleting stale cache entry");
    }
    const auto init = reinterpret_cast<InitFunction>(library.symbol("overlay_init"));
    if (init == nullptr) return fail(error, "no overlay_init in " + library_path);
    char export_name[32];
    std::snprintf(export_name, sizeof export_name, "func_%08X", pc);
    const auto function = reinterpret_cast<OverlayFunction>(library.symbol(export_name));
    if (function == nullptr)
        return fail(error, std::string("no ") + export_name + " export in " + library_path);
    init(callbacks);
    *fn = function;
    *module = library.release();
    return true;
}

bool overlay_compile_one(const OverlayWorkItem& request, const std::string& cache_dir, const void* callbacks,
                         bool allow_compile, HealBackend backend, OverlayCompiled* out, std::string* error,
                         const std::atomic<bool>* cancel) {
    const uint8_t* image = !request.bytes.empty() ? request.bytes.data() : request.image;
    const uint64_t size = !request.bytes.empty() ? request.bytes.size() : request.image_size;
    const uint32_t base = request.image_base;
    if (image == nullptr || size == 0) return fail(error, "no code image for the overlay function");
    if (request.pc < base || request.pc - base >= size)
        return fail(error, "overlay PC is outside the supplied code image");
    uint32_t end = 0;
    const std::string source = emit_overlay_c(request.pc, request.thumb, image, size, base, &end);
    if (source.empty() || end <= request.pc)
        return fail(error, "function finder found no entry at the miss PC");
    if (uint64_t(end - base) > size)
        return fail(error, "overlay function extends past the supplied code image");

    const uint32_t crc = tova::crc32(image + (request.pc - base), end - request.pc);
    const std::string base_name = overlay_base_name(request.pc, crc, request.thumb);
    const std::string base_path = cache_dir + "/" + base_name;
    const std::string library_path = base_path + platform::kSharedLibrarySuffix;

    void* module = nullptr;
    OverlayFunction fn = nullptr;
    bool loaded = false;
    if (platform::path_exists(library_path)) {
        std::string reason;
        loaded = load_and_resolve(library_path, base_name, request.pc, callbacks, &module, &fn, &reason);
        if (!loaded) {
            // Whatever failed the check is never run; the entry is built anew when that is allowed.
            forget_cached(library_path);
            if (!allow_compile) return fail(error, reason);
        }
    }
    if (!loaded) {
        if (!allow_compile) return fail(error, "no cached library (load-only)");
        std::string dir_error;
        if (platform::private_directory_chain(cache_dir, {}, false, &dir_error).empty())
            return fail(error, "cache directory unusable: " + dir_error);
        const std::string source_path = base_path + kOverlaySourceSuffix;
        if (!platform::write_file_replacing(source_path, source, nullptr))
            return fail(error, "cannot write " + source_path);
        if (!build_library(backend, cache_dir, base_name, error, cancel)) return false;
        if (!load_and_resolve(library_path, base_name, request.pc, callbacks, &module, &fn, error))
            return false;
    }
    if (out != nullptr) *out = OverlayCompiled{request.pc, request.thumb, crc, end, module, fn};
    return true;
}

} // namespace tovaquarn
