// Media selection: size texts, header skipping and hash checks, the verified rule, and the sidecar files
// with their exact contents.
#include "launcher/launcher_model_init.h"
#include "launcher/launcher_model_media.h"
#include "launcher/stores/rom_hashes.h"

#include "launcher/model_test_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace tovaquarn {
namespace {

using test::ModelTestFolder;
using test::pattern_bytes;

std::string sha1_of(const uint8_t* data, size_t size) {
    uint8_t digest[20];
    quarnui_sha1_compute(data, size, digest);
    char text[41];
    quarnui_sha1_hex(digest, text);
    return text;
}

// A Tova-profile model whose sidecar writes stay inside `folder`.
std::unique_ptr<LauncherModel> tova_model(const ModelTestFolder& folder) {
    auto m = std::make_unique<LauncherModel>();
    QuarnLauncherCConfig config{};
    config.system_name = "TOVA";
    config.offer_bios = 1;
    launcher_model_init(m.get(), nullptr, &config, folder.file("none.tova").c_str(), folder.path().c_str());
    return m;
}

// The cartridge cache read at model start comes from the model's sidecar folder alone when one is given,
// never from the working directory; without one the working directory's cache is read.
TEST(ModelMedia, StartReadsTheCartridgeCacheOnlyFromItsSidecarFolder) {
    ModelTestFolder folder("tq_sidecar_start"), other("tq_sidecar_cwd"), empty("tq_sidecar_empty");
    const std::string rom = folder.write("game.tova", pattern_bytes(1024, 3));
    test::write_file(folder.path() / "rom.cfg", rom + "\n");
    const std::string stray = other.write("stray.tova", pattern_bytes(1024, 4));
    test::write_file(other.path() / "rom.cfg", stray + "\n");
    test::WorkingDirectoryScope cwd(other.path());
    QuarnLauncherCConfig config{};
    config.system_name = "TOVA";
    const struct {
        const char* sidecar_dir;
        std::string chosen;
    } cases[] = {{folder.path().c_str(), rom}, {empty.path().c_str(), ""}, {nullptr, stray}, {"", stray}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sidecar_dir != nullptr ? c.sidecar_dir : "(null)");
        auto m = std::make_unique<LauncherModel>();
        launcher_model_init(m.get(), nullptr, &config, nullptr, c.sidecar_dir);
        EXPECT_EQ(std::string(m->rom_path), c.chosen);
        EXPECT_STREQ(m->sidecar_dir_override, c.sidecar_dir != nullptr ? c.sidecar_dir : "");
    }
}

TEST(ModelMedia, SizeTextsAndNames) {
    ModelTestFolder folder("tq_media_size");
    const struct {
        const char* name;
        size_t size;
        bool create;
        const char* want;
    } cases[] = {
        {"four.tova", 4194304, true, "4.00 MB (32 Mbit)"},
        {"odd.tova", 1572864 + 512, true, "1.50 MB (12 Mbit)"},
        {"tiny.tova", 1, true, "0.00 MB (0 Mbit)"},
        {"empty.tova", 0, true, "--"},
        {"missing.tova", 0, false, "--"},
    };
    auto m = tova_model(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.create ? folder.write(c.name, pattern_bytes(c.size)) : folder.file(c.name);
        launcher_model_set_rom(m.get(), path.c_str());
        EXPECT_TRUE(m->media_chosen); // a missing file stays chosen so its name shows
        EXPECT_STREQ(m->rom_size_text, c.want);
        EXPECT_STREQ(m->rom_display_name, c.name);
    }
    launcher_model_set_rom(m.get(), "");
    EXPECT_FALSE(m->media_chosen);
    EXPECT_STREQ(m->rom_display_name, "(none)");
    EXPECT_STREQ(m->rom_size_text, "--");
    launcher_model_set_rom(nullptr, "x"); // ignored
}

TEST(ModelMedia, CopierHeaderIsSkippedAndEveryConfiguredCheckMustPass) {
    ModelTestFolder folder("tq_media_hash");
    const std::vector<uint8_t> with_header = pattern_bytes(4194304 + 512, 7);
    const std::vector<uint8_t> plain = pattern_bytes(4194304, 7);
    const std::string headed = folder.write("headed.tova", with_header);
    const std::string whole = folder.write("whole.tova", plain);
    const std::string body_sha1 = sha1_of(with_header.data() + 512, with_header.size() - 512);
    const std::string plain_sha1 = sha1_of(plain.data(), plain.size());
    ASSERT_NE(body_sha1, sha1_of(with_header.data(), with_header.size()));
    std::string upper = body_sha1;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string too_long = body_sha1 + "0";
    const uint32_t plain_crc = quarnui_crc32_compute(plain.data(), plain.size());
    uint8_t plain_sha256[1][32];
    quarnui_sha256_compute(plain.data(), plain.size(), plain_sha256[0]);

    const struct {
        const char* what;
        const std::string* file;
        const char* sha1;          // one configured SHA-1 text, or null for none
        bool crc_set;
        uint32_t crc;
        bool sha256;
        bool want_sha1_ok, want_crc_ok, want_sha256_ok, want_verified;
    } cases[] = {
        {"header skipped", &headed, body_sha1.c_str(), false, 0, false, true, false, false, true},
        {"upper-case list entry", &headed, upper.c_str(), false, 0, false, true, false, false, true},
        {"41 characters never match", &headed, too_long.c_str(), false, 0, false, false, false, false, false},
        {"no header, whole image", &whole, plain_sha1.c_str(), false, 0, false, true, false, false, true},
        {"crc and sha256 match", &whole, nullptr, true, plain_crc, true, false, true, true, true},
        {"crc configured but wrong", &whole, plain_sha1.c_str(), true, plain_crc ^ 1, false, true, false, false, false},
        {"nothing configured", &whole, nullptr, false, 0, false, false, false, false, false},
    };
    ModelTestFolder side("tq_media_hash_side");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = tova_model(side);
        const char* list[1] = {c.sha1};
        m->rom_sha1_list = c.sha1 != nullptr ? list : nullptr;
        m->rom_sha1_count = c.sha1 != nullptr ? 1 : 0;
        m->rom_crc32_set = c.crc_set;
        m->rom_crc32 = c.crc;
        m->rom_sha256_list = c.sha256 ? plain_sha256 : nullptr;
        m->rom_sha256_count = c.sha256 ? 1 : 0;
        launcher_model_set_rom(m.get(), c.file->c_str());
        EXPECT_EQ(m->sha1_ok != 0, c.want_sha1_ok);
        EXPECT_EQ(m->crc_ok != 0, c.want_crc_ok);
        EXPECT_EQ(m->sha256_ok != 0, c.want_sha256_ok);
        EXPECT_EQ(launcher_model_rom_verified(m.get()), c.want_verified);
        if (c.sha1 != nullptr) {
            EXPECT_EQ(std::strlen(m->rom_sha1_hex), 40u);
        }
    }
}

TEST(ModelMedia, SbiFileIsRefusedAndSelectionKept) {
    ModelTestFolder folder("tq_media_sbi");
    auto m = tova_model(folder);
    const std::string rom = folder.write("game.tova", pattern_bytes(1024));
    launcher_model_set_rom(m.get(), rom.c_str());
    launcher_model_set_rom(m.get(), folder.file("game.SBI").c_str());
    EXPECT_STREQ(m->rom_path, rom.c_str());
    EXPECT_STREQ(m->job_error_text, kMediaTextSbiFirst);
    EXPECT_STREQ(m->media_error, kMediaTextSbiFirst);
    launcher_model_set_rom(m.get(), rom.c_str()); // a good pick clears the refusal
    EXPECT_STREQ(m->media_error, "");
}

TEST(ModelMedia, FileHelpers) {
    const struct {
        const char* dir;
        const char* name;
        bool ok;
        const char* want;
    } candidates[] = {
        {"/d", "rom.cfg", true, "/d/rom.cfg"},   {"", "rom.cfg", true, "rom.cfg"},
        {nullptr, "rom.cfg", true, "rom.cfg"},   {"/d", "sub/rom.cfg", true, "sub/rom.cfg"},
        {"/d", "C:rom.cfg", true, "C:rom.cfg"},  {"/d", "", false, ""},
    };
    for (const auto& c : candidates) {
        char out[64] = {};
        EXPECT_EQ(lm_cache_candidate_path(c.dir, c.name, out, sizeof out), c.ok) << c.name;
        if (c.ok) {
            EXPECT_STREQ(out, c.want);
        }
    }
    char small[8];
    EXPECT_FALSE(lm_cache_candidate_path("/long/folder", "rom.cfg", small, sizeof small));

    const struct {
        const char* path;
        const char* stem;
    } stems[] = {{"/a/Game Disc 1.CUE", "game disc 1"}, {"C:\\x\\ROM.bin", "rom"}, {".hidden", ".hidden"},
                 {"noext", "noext"}, {"a.b.c", "a.b"}};
    for (const auto& s : stems) EXPECT_EQ(lm_path_stem(s.path), s.stem) << s.path;
    EXPECT_TRUE(lm_same_cache_name("/a/ROM.CFG", "b\\rom.cfg"));
    EXPECT_FALSE(lm_same_cache_name("", "rom.cfg"));
    EXPECT_FALSE(lm_same_cache_name("/a/rom.cfg", "/a/disc.cfg"));
}

TEST(ModelMedia, SidecarWriterTable) {
    ModelTestFolder folder("tq_media_sidecar");
    const std::string dir = folder.path().string();
    const std::string slash = dir + "/";
    EXPECT_TRUE(lm_write_sidecar_in_dir(dir.c_str(), "rom.cfg", "/games/a.tova"));
    EXPECT_EQ(folder.read("rom.cfg"), "/games/a.tova\n");
    EXPECT_TRUE(lm_write_sidecar_in_dir(slash.c_str(), "rom.cfg", "/games/b.tova")); // no doubled slash needed
    EXPECT_EQ(folder.read("rom.cfg"), "/games/b.tova\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("rom.cfg.tmp")));
    EXPECT_TRUE(lm_write_sidecar_in_dir(dir.c_str(), "rom.cfg", ""));
    EXPECT_EQ(folder.read("rom.cfg"), "<absent>");
    const std::string deep(1100, 'd');
    EXPECT_FALSE(lm_write_sidecar_in_dir(deep.c_str(), "rom.cfg", "x"));
}

TEST(ModelMedia, SetupSidecarsHoldTheChoicesOrAreDeleted) {
    ModelTestFolder folder("tq_media_setup_sidecars");
    auto m = tova_model(folder);
    const std::string rom = folder.write("game.tova", pattern_bytes(2048));
    launcher_model_set_rom(m.get(), rom.c_str());
    std::snprintf(m->settings.bios_path, sizeof m->settings.bios_path, "/fw/tova_bios.bin");
    lm_persist_setup_sidecars(m.get());
    EXPECT_EQ(folder.read("rom.cfg"), rom + "\n");
    EXPECT_EQ(folder.read("disc.cfg"), rom + "\n");
    EXPECT_EQ(folder.read("bios.cfg"), "/fw/tova_bios.bin\n");
    m->bios_in_use = 0; // a profile without firmware: no bios.cfg
    launcher_model_set_rom(m.get(), nullptr);
    lm_persist_setup_sidecars(m.get());
    EXPECT_EQ(folder.read("rom.cfg"), "<absent>");
    EXPECT_EQ(folder.read("disc.cfg"), "<absent>");
    EXPECT_EQ(folder.read("bios.cfg"), "<absent>");
}

TEST(ModelMedia, CartridgeCacheOnlyForAcceptedImages) {
    ModelTestFolder folder("tq_media_cart_cache");
    const std::vector<uint8_t> bytes = pattern_bytes(4096, 3);
    const std::string rom = folder.write("game.tova", bytes);
    const std::string good = sha1_of(bytes.data(), bytes.size());
    const std::string bad(40, '0');
    const struct {
        const char* what;
        const char* sha1;
        bool wizard;
        const char* cache_name;
        bool want_written;
        bool want_verified;
    } cases[] = {
        {"verified", good.c_str(), false, nullptr, true, true},
        {"no check configured", nullptr, false, nullptr, true, false},
        {"check failed", bad.c_str(), false, nullptr, false, false},
        {"wizard on", good.c_str(), true, nullptr, false, true},
        {"own cache name", good.c_str(), false, "cart.cache", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelTestFolder side("tq_media_cart_cache_side");
        auto m = tova_model(side);
        const char* list[1] = {c.sha1};
        m->rom_sha1_list = c.sha1 != nullptr ? list : nullptr;
        m->rom_sha1_count = c.sha1 != nullptr ? 1 : 0;
        m->setup_wizard_offered = c.wizard;
        m->rom_sidecar_name = c.cache_name;
        launcher_model_set_rom(m.get(), rom.c_str());
        EXPECT_EQ(launcher_model_rom_verified(m.get()), c.want_verified);
        QuarnLauncherCSettings copy{};
        m->settings.volume = 37;
        launcher_model_commit(m.get(), &copy);
        EXPECT_EQ(copy.volume, 37);
        const std::string name = c.cache_name != nullptr ? c.cache_name : "rom.cfg";
        EXPECT_EQ(side.read(name), c.want_written ? rom + "\n" : "<absent>");
    }
}

TEST(ModelMedia, EffectivePathPrefersThePreparedCopy) {
    ModelTestFolder folder("tq_media_effective");
    auto m = tova_model(folder);
    EXPECT_STREQ(launcher_model_effective_rom_path(nullptr), "");
    launcher_model_set_rom(m.get(), "/x/game.tova");
    EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), "/x/game.tova");
    std::snprintf(m->patched_rom_path, sizeof m->patched_rom_path, "/cache/p.tova");
    EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), "/cache/p.tova");
    launcher_model_set_rom(m.get(), "/x/other.tova"); // a new image forgets the copy
    EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), "/x/other.tova");
}

} // namespace
} // namespace tovaquarn
