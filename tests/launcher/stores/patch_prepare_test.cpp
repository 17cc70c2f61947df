// Patch preparation: cache names, every status text, the published copy and the untouched source ROM.
#include "launcher/stores/patch_prepare.h"

#include "launcher/stores/patch_builders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

const std::string kSrc(40, 'a');
const std::string kPat(40, 'b');

TEST(PatchCachePath, follows_the_naming_rule) {
    struct Case {
        const char* dir;
        const char* rom;
        std::string expected;
    };
    const Case cases[] = {
        {"cache\\", "roms/game.tova", "cache\\" + kSrc + "-" + kPat + ".tova"},
        {"cache/", "game.tova", "cache/" + kSrc + "-" + kPat + ".tova"},
        {"cache", "dir.x/game", "cache/" + kSrc + "-" + kPat + ".rom"},
        {"cache", "game.abcdefghijkl", "cache/" + kSrc + "-" + kPat + ".rom"},  // 13 with the dot
        {"cache", "game.abcdefghijk", "cache/" + kSrc + "-" + kPat + ".abcdefghijk"},
        {"cache", "C:\\roms\\Game.BIN", "cache/" + kSrc + "-" + kPat + ".BIN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(patch_cache_path(c.dir, kSrc, kPat, c.rom), c.expected) << c.rom;
    EXPECT_EQ(patch_cache_path(std::string(430, 'd'), kSrc, kPat, "g.tova"), "");
}

class PatchPrepare : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("patch_prepare_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "cache");
        rom_ = Bytes(64);
        for (size_t i = 0; i < rom_.size(); ++i)
            rom_[i] = static_cast<uint8_t>(i);
        write(dir_ / "game.tova", rom_);
        write(dir_ / "fix.ips", test::IpsBuilder().data(2, {0xAA}).end().bytes);
        input_.source_verified = true;
        input_.rom_path = (dir_ / "game.tova").string();
        input_.rom_sha1_hex = kSrc;
        input_.patch_path = (dir_ / "fix.ips").string();
        input_.cache_dir = (dir_ / "cache").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    static void write(const fs::path& path, const Bytes& data) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    static Bytes read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path dir_;
    Bytes rom_;
    PatchPrepareInput input_;
};

TEST_F(PatchPrepare, publishes_the_patched_copy_and_keeps_the_source) {
    const PatchPrepareResult result = prepare_patched_rom(input_);
    ASSERT_TRUE(result.ok) << result.detail;
    EXPECT_EQ(result.status, kPatchStatusPrepared);
    Bytes expected = rom_;
    expected[2] = 0xAA;
    EXPECT_EQ(read(result.patched_path), expected);
    EXPECT_EQ(read(input_.rom_path), rom_);
    uint8_t digest[20];
    quarnui_sha1_compute(expected.data(), expected.size(), digest);
    char text[41];
    quarnui_sha1_hex(digest, text);
    EXPECT_EQ(result.patched_sha1, text);
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", quarnui_crc32_compute(expected.data(), expected.size()));
    EXPECT_EQ(result.patched_crc32, crc);
    EXPECT_EQ(fs::path(result.patched_path).parent_path(), dir_ / "cache");
    EXPECT_FALSE(fs::exists(result.patched_path + ".tmp"));
    // The same pair again rebuilds the same file.
    EXPECT_EQ(prepare_patched_rom(input_).patched_path, result.patched_path);
}

TEST_F(PatchPrepare, each_failure_gives_its_status_text_and_leaves_no_temporary_file) {
    struct Case {
        const char* name;
        void (*change)(PatchPrepareInput&, const fs::path&);
        const char* status;
    };
    const Case cases[] = {
        {"unverified source", [](PatchPrepareInput& in, const fs::path&) { in.source_verified = false; }, kPatchStatusSourceUnverified},
        {"no source digest", [](PatchPrepareInput& in, const fs::path&) { in.rom_sha1_hex.clear(); }, kPatchStatusSourceUnverified},
        {"no patch", [](PatchPrepareInput& in, const fs::path&) { in.patch_path.clear(); }, kPatchStatusUnavailable},
        {"no cache folder", [](PatchPrepareInput& in, const fs::path&) { in.cache_dir.clear(); }, kPatchStatusUnavailable},
        {"missing patch", [](PatchPrepareInput& in, const fs::path& d) { in.patch_path = (d / "none.ips").string(); }, kPatchStatusUnreadable},
        {"missing ROM", [](PatchPrepareInput& in, const fs::path& d) { in.rom_path = (d / "none.tova").string(); }, kPatchStatusUnreadable},
        {"bad patch", [](PatchPrepareInput& in, const fs::path& d) {
             write(d / "bad.ips", test::bytes_of("PATCH"));
             in.patch_path = (d / "bad.ips").string();
         }, kPatchStatusRejected},
        {"other release", [](PatchPrepareInput& in, const fs::path&) { in.expected_patched_sha1 = std::string(40, '0'); }, kPatchStatusWrongRelease},
        {"long cache path", [](PatchPrepareInput& in, const fs::path&) { in.cache_dir = std::string(480, 'c'); }, kPatchStatusPathTooLong},
        {"cache folder missing", [](PatchPrepareInput& in, const fs::path& d) { in.cache_dir = (d / "absent").string(); }, kPatchStatusWriteFailed},
    };
    for (const Case& c : cases) {
        PatchPrepareInput input = input_;
        c.change(input, dir_);
        const PatchPrepareResult result = prepare_patched_rom(input);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_TRUE(result.patched_path.empty()) << c.name;
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            EXPECT_NE(entry.path().extension(), ".tmp") << c.name;
    }
    EXPECT_EQ(read(input_.rom_path), rom_);
}

TEST_F(PatchPrepare, a_publish_failure_keeps_the_previous_copy) {
    const PatchPrepareResult first = prepare_patched_rom(input_);
    ASSERT_TRUE(first.ok);
    fs::create_directory(first.patched_path + ".tmp"); // the temporary name is taken
    const PatchPrepareResult second = prepare_patched_rom(input_);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.status, kPatchStatusWriteFailed);
    EXPECT_TRUE(fs::exists(first.patched_path));
}

} // namespace
} // namespace tovaquarn
