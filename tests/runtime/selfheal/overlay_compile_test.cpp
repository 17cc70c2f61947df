// The compile back end with tcc on a tiny code image: a compile, then reuse of the verified library;
// tampered, foreign-ABI and older-generator libraries rejected and rebuilt; a failing compiler; cache
// and compiler paths full of shell metacharacters.
#include "runtime/selfheal/overlay_compile.h"

#include <gtest/gtest.h>

#include <functional>

#include "hw/digest.h"
#include "platform/host_paths.h"
#include "runtime/selfheal/overlay_callbacks.h"
#include "runtime/selfheal/overlay_manifest.h"
#include "selfheal_test_support.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kBase = 0x08000000;

class OverlayCompileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tcc_ = platform::find_in_path("tcc");
        if (tcc_.empty()) GTEST_SKIP() << "tcc is not installed";
        dir_ = scratch_folder("compile");
        cache_ = dir_ / "cache";
        fs::create_directories(cache_);
        fs::permissions(cache_, fs::perms::owner_all);
        counter_ = dir_ / "compiles";
        fs::create_directories(dir_ / "bin");
        write_counting_compiler(dir_ / "bin" / "cc", tcc_, counter_);
        fill_overlay_callbacks();
        // Thumb: adds r0, r0, r1; bx lr.
        image_ = {0x40, 0x18, 0x70, 0x47, 0, 0, 0, 0};
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    bool compile(bool allow, OverlayCompiled* out = nullptr, std::string* error = nullptr,
                 const fs::path& cache = {}) {
        OverlayWorkItem item;
        item.pc = kBase;
        item.thumb = true;
        item.image = image_.data();
        item.image_size = image_.size();
        item.image_base = kBase;
        OverlayCompiled local;
        return overlay_compile_one(item, (cache.empty() ? cache_ : cache).string(), overlay_callback_record(),
                                   allow, HealBackend::tcc, out != nullptr ? out : &local, error);
    }
    std::string base_name() const { return overlay_base_name(kBase, tova::crc32(image_.data(), 4), true); }
    fs::path library() const { return cache_ / (base_name() + ".so"); }
    fs::path manifest() const { return cache_ / (base_name() + ".manifest"); }

    std::string tcc_;
    fs::path dir_, cache_, counter_;
    std::vector<uint8_t> image_;
};

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(OverlayCompileTest, compiles_once_then_reuses_the_verified_library) {
    ScopedEnv compiler("TOVAQUARN_HEAL_TCC", (dir_ / "bin" / "cc").c_str());
    OverlayCompiled out;
    std::string error;
    ASSERT_TRUE(compile(true, &out, &error)) << error;
    EXPECT_EQ(count_lines(counter_), 1);
    EXPECT_EQ(out.pc, kBase);
    EXPECT_TRUE(out.thumb);
    EXPECT_EQ(out.end, kBase + 4);
    EXPECT_EQ(out.crc, tova::crc32(image_.data(), 4));
    EXPECT_NE(out.fn, nullptr);
    EXPECT_NE(out.module, nullptr);
    const std::string base = base_name();
    EXPECT_EQ(names_in(cache_),
              (std::vector<std::string>{base + ".c", base + ".log", base + ".manifest", base + ".so"}));
    const std::string source = read_text(cache_ / (base + ".c"));
    EXPECT_NE(source.find("OVL_EXPORT void func_08000000(void) {"), std::string::npos);
    EXPECT_NE(read_text(manifest()).find(std::string("generator=") + overlay_generator_version()),
              std::string::npos);

    OverlayCompiled again;
    ASSERT_TRUE(compile(true, &again, &error)) << error;
    ASSERT_TRUE(compile(false, &again, &error)) << error;
    EXPECT_EQ(count_lines(counter_), 1) << "the cached library was reused";
    EXPECT_EQ(again.fn, out.fn) << "the same library, loaded once";
}

TEST_F(OverlayCompileTest, tampered_foreign_abi_and_older_generator_libraries_are_rejected_and_rebuilt) {
    ScopedEnv compiler("TOVAQUARN_HEAL_TCC", (dir_ / "bin" / "cc").c_str());
    std::string error;
    ASSERT_TRUE(compile(true, nullptr, &error)) << error;
    const std::string good_library = read_text(library());
    const std::string good_manifest = read_text(manifest());
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // A library whose overlay_abi answers 4, built by the test from the cached source.
    const fs::path abi4_source = dir_ / "abi4.c";
    write_text(abi4_source, replace(read_text(cache_ / (base_name() + ".c")), "return 5u;", "return 4u;"));
    const fs::path abi4_library = dir_ / "abi4.so";
    const std::vector<std::string> includes = overlay_include_dirs();
    std::string command = "'" + tcc_ + "' -shared";
    for (const std::string& include : includes)
        command += " '-I" + include + "'";
    ASSERT_EQ(
        std::system((command + " -o '" + abi4_library.string() + "' '" + abi4_source.string() + "'").c_str()),
        0);
    const std::string abi4 = read_text(abi4_library);
    const std::vector<uint8_t> abi4_bytes(abi4.begin(), abi4.end());

    const struct {
        const char* name;
        std::string library, manifest, reason;
    } cases[] = {
        {"one byte of the library changed after compiling",
         std::string(good_library)
             .replace(good_library.size() / 2, 1, 1, char(good_library[good_library.size() / 2] ^ 0x5A)),
         good_manifest, "do not match"},
        {"library and manifest of overlay ABI 4", abi4,
         replace(overlay_manifest_text(base_name(), abi4_bytes), "abi=5", "abi=4"), "overlay ABI 4"},
        {"library of ABI 4 under a manifest that claims ABI 5", abi4,
         overlay_manifest_text(base_name(), abi4_bytes), "ABI mismatch"},
        {"built by an older code generator", good_library,
         replace(good_manifest, std::string("generator=") + overlay_generator_version(),
                 "generator=0123456789abcdef"),
         "code generator"},
        {"no manifest at all", good_library, "", "no manifest"},
    };
    int compiles = count_lines(counter_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(library(), c.library);
        if (c.manifest.empty())
            fs::remove(manifest());
        else
            write_text(manifest(), c.manifest);
        // Load-only (the warm start): rejected, never loaded, removed from the cache.
        error.clear();
        EXPECT_FALSE(compile(false, nullptr, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(library()));
        EXPECT_EQ(count_lines(counter_), compiles);
        // The same file met by a compile request: rejected and built again.
        write_text(library(), c.library);
        if (!c.manifest.empty()) write_text(manifest(), c.manifest);
        OverlayCompiled out;
        ASSERT_TRUE(compile(true, &out, &error)) << error;
        EXPECT_EQ(count_lines(counter_), ++compiles);
        EXPECT_EQ(read_text(manifest()).find("abi=5"), read_text(manifest()).find("abi="));
        EXPECT_TRUE(compile(false, nullptr, &error)) << "the rebuilt library loads: " << error;
    }
}

TEST_F(OverlayCompileTest, a_failing_compiler_leaves_source_and_log_and_load_only_writes_nothing) {
    const fs::path failing = dir_ / "bin" / "failing";
    write_text(failing, "#!/bin/sh\necho 'cannot compile' >&2\nexit 2\n");
    fs::permissions(failing, fs::perms::owner_all);
    ScopedEnv compiler("TOVAQUARN_HEAL_TCC", failing.c_str());
    std::string error;
    EXPECT_FALSE(compile(false, nullptr, &error));
    EXPECT_EQ(error, "no cached library (load-only)");
    EXPECT_TRUE(names_in(cache_).empty());
    EXPECT_FALSE(compile(true, nullptr, &error));
    const std::string base = (cache_ / base_name()).string();
    EXPECT_EQ(error, "tcc exit 2 compiling " + base + ".c \u2014 see " + base + ".log");
    EXPECT_EQ(names_in(cache_), (std::vector<std::string>{base_name() + ".c", base_name() + ".log"}));
    EXPECT_EQ(read_text(base + ".log"), "cannot compile\n");

    ScopedEnv missing("TOVAQUARN_HEAL_TCC", "no-such-compiler-anywhere");
    EXPECT_FALSE(compile(true, nullptr, &error));
    EXPECT_EQ(error, "compiler \"no-such-compiler-anywhere\" not found on PATH");
}

TEST_F(OverlayCompileTest, cache_and_compiler_paths_with_shell_metacharacters_run_only_the_compiler) {
    const std::string odd = "x $(touch pwned1) `touch pwned2` ; touch pwned3 'q\" & |";
    const fs::path bin = dir_ / ("bin " + odd);
    const fs::path cache = dir_ / ("cache " + odd);
    fs::create_directories(bin);
    fs::create_directories(cache);
    fs::permissions(cache, fs::perms::owner_all);
    write_counting_compiler(bin / ("tcc " + odd), tcc_, counter_);
    ScopedEnv compiler("TOVAQUARN_HEAL_TCC", (bin / ("tcc " + odd)).c_str());
    const fs::path cwd = fs::current_path();
    fs::current_path(dir_); // a command that ran "touch" relative to here would leave its file here
    std::string error;
    OverlayCompiled out;
    const bool ok = compile(true, &out, &error, cache);
    fs::current_path(cwd);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(count_lines(counter_), 1);
    EXPECT_TRUE(fs::exists(cache / (base_name() + ".so")));
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name != "pwned1" && name != "pwned2" && name != "pwned3")
            << "something other than the compiler ran: " << entry.path();
    }
}

TEST_F(OverlayCompileTest, requests_without_a_usable_image_fail_with_their_reason) {
    OverlayWorkItem item;
    item.pc = kBase;
    item.thumb = true;
    std::string error;
    OverlayCompiled out;
    EXPECT_FALSE(overlay_compile_one(item, cache_.string(), overlay_callback_record(), true, HealBackend::tcc,
                                     &out, &error));
    EXPECT_EQ(error, "no code image for the overlay function");
    item.image = image_.data();
    item.image_size = image_.size();
    item.image_base = kBase;
    item.pc = kBase + 8;
    EXPECT_FALSE(overlay_compile_one(item, cache_.string(), overlay_callback_record(), true, HealBackend::tcc,
                                     &out, &error));
    EXPECT_EQ(error, "overlay PC is outside the supplied code image");
    EXPECT_TRUE(names_in(cache_).empty());
}

} // namespace
} // namespace tovaquarn::test
