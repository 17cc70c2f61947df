// Firmware status: every branch of the verification step as one table of callbacks, paths and expected texts.
#include "launcher/launcher_model_bios.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace tovaquarn {
namespace {

QuarnLauncherCBiosVerify g_reply;
int g_ran;
std::string g_seen_path;

int verify_stub(const char* path, QuarnLauncherCBiosVerify* out) {
    g_seen_path = path;
    EXPECT_EQ(out->verified, 0); // zeroed by the model before each call
    *out = g_reply;
    return g_ran;
}

void reply(int ran, int verified, int warning, int rebuild, const char* message) {
    g_ran = ran;
    g_reply = QuarnLauncherCBiosVerify{};
    g_reply.verified = verified;
    g_reply.warning = warning;
    g_reply.needs_rebuild = rebuild;
    std::snprintf(g_reply.message, sizeof g_reply.message, "%s", message);
}

TEST(ModelBios, StatusTable) {
    const std::string existing = (std::filesystem::temp_directory_path() / "tq_bios_status_test.bin").string();
    { std::FILE* f = std::fopen(existing.c_str(), "wb"); ASSERT_NE(f, nullptr); std::fputs("x", f); std::fclose(f); }
    const std::string missing = existing + ".missing";
    struct Case {
        const char* name;
        bool in_use;
        bool callback;
        std::string path;
        int ran, verified, warning, rebuild;
        const char* message;
        bool want_verified, want_warn, want_regen;
        const char* want_text;
    };
    const Case cases[] = {
        {"not in use", false, true, "x", 1, 0, 1, 1, "m", true, false, false, ""},
        {"empty, no callback", true, false, "", 0, 0, 0, 0, "", true, false, false, "Using OpenBIOS."},
        {"empty, check failed", true, true, "", 0, 1, 1, 1, "m", false, false, false, "BIOS verification failed."},
        {"empty, verified, no message", true, true, "", 1, 1, 0, 1, "", true, false, false, "Using OpenBIOS."},
        {"empty, verified with message", true, true, "", 1, 1, 1, 0, "Built-in ok", true, true, false, "Built-in ok"},
        {"empty, refused, no message", true, true, "", 1, 0, 0, 0, "", false, false, false, ""},
        {"path, check failed", true, true, existing, 0, 1, 0, 0, "m", false, false, false, "BIOS verification failed."},
        {"path, verified", true, true, existing, 1, 1, 0, 0, "Retail ok", true, false, false, "Retail ok"},
        {"path, needs rebuild", true, true, existing, 1, 1, 1, 1, "Rebuild", true, true, true, "Rebuild"},
        {"path, refused", true, true, missing, 1, 0, 1, 0, "Bad dump", false, true, false, "Bad dump"},
        {"path exists, no callback", true, false, existing, 0, 0, 0, 0, "", true, false, false, ""},
        {"path missing, no callback", true, false, missing, 0, 0, 0, 0, "", false, false, false, "BIOS file not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = std::make_unique<LauncherModel>();
        m->bios_in_use = c.in_use;
        m->bios_verify_fn = c.callback ? verify_stub : nullptr;
        std::snprintf(m->settings.bios_path, sizeof m->settings.bios_path, "%s", c.path.c_str());
        std::snprintf(m->bios_status_text, sizeof m->bios_status_text, "stale");
        m->bios_needs_regen = 1;
        reply(c.ran, c.verified, c.warning, c.rebuild, c.message);
        g_seen_path = "<none>";
        launcher_model_refresh_bios_status(m.get());
        EXPECT_EQ(m->bios_verified != 0, c.want_verified);
        EXPECT_EQ(m->bios_status_warn != 0, c.want_warn);
        EXPECT_EQ(m->bios_needs_regen != 0, c.want_regen);
        EXPECT_STREQ(m->bios_status_text, c.want_text);
        if (c.in_use && c.callback) {
            EXPECT_EQ(g_seen_path, c.path);
        }
    }
    std::filesystem::remove(existing);
}

TEST(ModelBios, UnterminatedMessageIsCutNotOverrun) {
    auto m = std::make_unique<LauncherModel>();
    m->bios_in_use = 1;
    m->bios_verify_fn = verify_stub;
    reply(1, 1, 0, 0, "");
    std::memset(g_reply.message, 'a', sizeof g_reply.message);
    launcher_model_refresh_bios_status(m.get());
    EXPECT_EQ(std::strlen(m->bios_status_text), sizeof g_reply.message);
    launcher_model_refresh_bios_status(nullptr);
}

TEST(ModelBios, BlocksPlay) {
    auto m = std::make_unique<LauncherModel>();
    m->bios_in_use = 1;
    m->media_chosen = 1;
    std::snprintf(m->rom_path, sizeof m->rom_path, "/r/game.tova");
    std::snprintf(m->rom_size_text, sizeof m->rom_size_text, "16 MiB");
    std::snprintf(m->settings.bios_path, sizeof m->settings.bios_path, "/b/fw.bin");
    m->bios_verified = 0;
    EXPECT_TRUE(launcher_model_bios_blocks_play(m.get()));
    m->bios_verified = 1;
    EXPECT_FALSE(launcher_model_bios_blocks_play(m.get()));
    m->bios_needs_regen = 1;
    EXPECT_TRUE(launcher_model_bios_blocks_play(m.get()));
    std::snprintf(m->rom_size_text, sizeof m->rom_size_text, "--");
    EXPECT_FALSE(launcher_model_bios_blocks_play(m.get()));
    std::snprintf(m->rom_size_text, sizeof m->rom_size_text, "1 KiB");
    m->settings.bios_path[0] = '\0';
    EXPECT_FALSE(launcher_model_bios_blocks_play(m.get()));
    m->settings.bios_path[0] = '/';
    m->bios_in_use = 0;
    EXPECT_FALSE(launcher_model_bios_blocks_play(m.get()));
    EXPECT_FALSE(launcher_model_bios_blocks_play(nullptr));
}

} // namespace
} // namespace tovaquarn
